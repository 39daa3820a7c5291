#pragma once

#include "exposure/GroupStats.h"

#include <QDialog>

#include <optional>

class QTableWidget;

namespace lhc {

// "分组统计（单击表标题可排序）": the operator's kept single-number stake summed over each of the 154
// number groups, in three grids (rows 1–35, 36–70, 71–154 of the current order). Reads only.
class Tfrm_FzTj : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_FzTj(QWidget *parent = nullptr);

    // A title click on any of the three grids: descending first, then ascending, alternating.
    void sortBy(GroupColumn column);
    const QList<GroupTotal> &totals() const { return m_totals; }

private:
    void showTotals();

    QList<GroupTotal> m_totals;
    QList<QTableWidget *> m_grids;
    std::optional<GroupColumn> m_sort;
    bool m_descending = true;
};

} // namespace lhc
