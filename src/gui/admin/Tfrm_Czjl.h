#pragma once

#include "admin/OrderHistory.h"

#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;

namespace lhc {

// The period's orders by client or dealer, with withdrawal of one order and export
// ("历史操作记录").
class Tfrm_Czjl : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Czjl(QWidget *parent = nullptr);

    // Writes the grid as shown; the name gets the format's extension when it lacks it, and an
    // existing file is replaced only after the question. What the export button does after its
    // file dialog.
    void exportTo(const QString &name, ExportFormat format);

Q_SIGNALS:
    // An order was withdrawn: the main window logs the line and reloads its figures.
    void orderWithdrawn(const QString &logLine);

private:
    void switchMode();
    void showOrders(const QString &level, const QString &name);
    void showAll();
    void withdraw();
    void exportClicked();
    GridData shownGrid() const;
    void rowChanged();

    QToolButton *m_client;
    QToolButton *m_dealer;
    QListWidget *m_names;
    QTableWidget *m_grid;
    QPlainTextEdit *m_summary;
    QList<OrderHeader> m_orders;
};

} // namespace lhc
