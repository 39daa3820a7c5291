#pragma once

#include "settle/Bills.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace lhc {

class SidePicker;

// The history bills (历史帐单): the ledger of one side, one person or everybody with its balance,
// payments received and made, deleting a row and clearing a person's bills; filters by period
// and by date narrow the rows shown.
class Tfrm_Lszd : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Lszd(QWidget *parent = nullptr);

    // Presses "玩家" or "上庄".
    void pressSide(const QString &level);
    // Selects a person of the side's list (when present) and shows the person's rows.
    void selectName(const QString &name);

private:
    enum class View { Side, Person, All };
    QString side() const;
    QString selectedName() const;
    void showView(View view);
    void fillGrid(const QList<BillRow> &rows);
    BillFilter filter() const;
    void fillPeriods();
    void recordPayment(PaymentKind kind);
    void deleteRow();
    void clearPerson();

    View m_view = View::Side;
    SidePicker *m_picker;
    QListWidget *m_names;
    QCheckBox *m_all;
    QComboBox *m_period;
    QCheckBox *m_byDate;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QTableWidget *m_grid;
    QLabel *m_balanceLabel;
    QLineEdit *m_balance;
    QLabel *m_shownSum;
};

} // namespace lhc
