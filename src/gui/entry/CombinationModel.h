#pragma once

#include "entry/Combinations.h"

#include <QAbstractListModel>

namespace lhc {

// The combination list of the linked-number dialog as a list model: a row per combination,
// shown as its comma text; a million rows cost no widget items.
class CombinationModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setList(CombinationList list);
    const CombinationList &list() const { return m_list; }
    void removeRows(const QList<qsizetype> &rows);
    void clear() { setList({}); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    CombinationList m_list;
};

} // namespace lhc
