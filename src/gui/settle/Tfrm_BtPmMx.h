#pragma once

#include "settle/Settlement.h"

#include <QDialog>

class QTableWidget;

namespace lhc {

// The settled rows of one person (包特明细 or 平码明细): a read-only list sorted by a click on a
// column title.
class Tfrm_BtPmMx : public QDialog {
    Q_OBJECT
public:
    Tfrm_BtPmMx(const QString &name, bool baote, const QList<DetailRow> &rows, QWidget *parent = nullptr);

    // Shows the list of the person's rows, or says that there are none.
    static void showFor(const QString &name, bool baote, QWidget *parent);

private:
    QTableWidget *m_grid;
};

} // namespace lhc
