#pragma once

#include "exposure/Risk.h"

#include <QTableWidget>

namespace lhc {

// The risk grid (DBGridEh1): number, keep figure, risk and position, coloured by wave,
// zeros hidden, the current row highlighted; titles sort and remember the order.
class RiskGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit RiskGrid(QWidget *parent = nullptr);

    void showTable(const RiskTable &table);
    const RiskTable &table() const { return m_table; }
    // Sizes the columns for their widest figures (again after the decimals setting changed).
    void fitColumns();
    // A title click ("HM", "金额" or "风险").
    void clickTitle(const QString &title);

Q_SIGNALS:
    void sorted();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void paintRows();
    void fitRows();

    RiskTable m_table;
    QString m_currentHM;
};

} // namespace lhc
