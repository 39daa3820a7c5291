#pragma once

#include "exposure/Allocation.h"

#include <QTableWidget>

namespace lhc {

// The risk list of the keep/report screen (DBGridEh3): each number's proposed keep and the
// operator's result if it is drawn, in the order chosen by a title click ("风险" ascending at
// first), the current number highlighted.
class AllocationRiskList : public QTableWidget {
    Q_OBJECT
public:
    explicit AllocationRiskList(QWidget *parent = nullptr);

    // Shows the rows in the list's own order and goes to the first row.
    void showRisk(const QList<AllocRisk> &rows);
    // Back to "风险" ascending (on every showing of the screen).
    void resetOrder();
    // A title click ("HM", "金额" or "风险").
    void clickTitle(AllocRiskColumn column);
    const QList<AllocRisk> &rows() const { return m_rows; }

private:
    void paintRows();

    QList<AllocRisk> m_rows;
    AllocRiskColumn m_column = AllocRiskColumn::Risk;
    bool m_ascending = true;
    QString m_current;
};

} // namespace lhc
