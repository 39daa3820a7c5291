#pragma once

#include "settle/Settlement.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace lhc {

class DrawInputRow;

// The settlement screen (对奖统计): the draw, the result table per client and dealer with the
// summary rows, posting to the history bills, the spreadsheet export and the detail lists.
class Tfrm_DuiJian : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_DuiJian(QWidget *parent = nullptr);

    const SettleResult &result() const { return m_result; }

private:
    void settle();
    void post();
    void exportXlsx();
    void showDetails(bool baote);
    void fillTable();

    DrawInputRow *m_draw;
    QTableWidget *m_grid;
    SettleResult m_result;
};

} // namespace lhc
