#pragma once

#include "admin/OrderHistory.h"
#include "store/AuditChain.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace lhc {

// The audit trail ("审计记录"): who changed what, when and from which station, filtered like
// `lhc-cli audit`, with its export and the check of the hash chain.
class Tfrm_Sjjl : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Sjjl(QWidget *parent = nullptr);

    // The most records the page lists at once: the latest that pass the filter.
    static constexpr int kShownAtMost = 10000;

    // What the export button does after its file dialog (as on the order history page).
    void exportTo(const QString &name, ExportFormat format);

private:
    void query();
    void verify();
    void exportClicked();
    void rowChanged();

    QLineEdit *m_since;
    QLineEdit *m_until;
    QComboBox *m_operator;
    QComboBox *m_client;
    QComboBox *m_action;
    QTableWidget *m_grid;
    QPlainTextEdit *m_before;
    QPlainTextEdit *m_after;
    QLabel *m_count;
    QLabel *m_verdict;
    QList<AuditRecord> m_records;
};

} // namespace lhc
