#pragma once

#include "exposure/ReportReview.h"

#include <QDialog>

class QPlainTextEdit;
class QTableWidget;

namespace lhc {

// "已上报数据": the report batches posted to built-in dealers with their posted text; withdraws one
// batch or all of them from this station's database.
class Tfrm_Ysbsj : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Ysbsj(QWidget *parent = nullptr);

Q_SIGNALS:
    // A withdrawal changed bet data: the keep/report screen and the main window reload.
    void withdrawn();

private:
    void loadList();
    void showDetail();
    void withdrawCurrent();
    void withdrawAll();
    void afterWithdrawal(bool ok, const QString &error);

    QList<ReportBatchRow> m_rows;
    QTableWidget *m_grid;
    QPlainTextEdit *m_detail;
};

} // namespace lhc
