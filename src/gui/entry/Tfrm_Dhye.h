#pragma once

#include "entry/EntryDialog.h"

#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;

namespace lhc {

// "多号异额输入": an amount box per number and a quick box for "number + amount" entries; one
// "散码"/"异额" order of all entries for the main window's name.
class Tfrm_Dhye : public EntryDialog {
    Q_OBJECT
public:
    explicit Tfrm_Dhye(EntryHost host, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void takeName() override;

private:
    QWidget *buildGrid();
    bool arrowKey(int number, int key);
    void quickEnter();
    void recount();
    void confirm();
    void clearControl();

    QLabel *m_name;
    QList<QLineEdit *> m_amounts; // leSmHz01 … leSmHz49
    QLabel *m_count;
    QLabel *m_total;
    QLineEdit *m_quick;
    QLineEdit *m_quickList;
    QStringList m_gridEntries;
    QStringList m_quickEntries;
};

} // namespace lhc
