#pragma once

#include "settle/trend/TrendViews.h"

#include <QAbstractTableModel>

namespace lhc {

// The rows of one trend view for the grid: hit marks shown without their TAB, the colours of the
// view and the group hints.
class TrendTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(int view, const TrendTable &table);
    int view() const { return m_view; }
    const TrendTable &table() const { return m_table; }
    // The row of a period key, -1 when not shown.
    int rowOfKey(const QString &key) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int m_view = 0;
    TrendTable m_table;
};

} // namespace lhc
