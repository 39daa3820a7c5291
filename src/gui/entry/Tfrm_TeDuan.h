#pragma once

#include "entry/EntryDialog.h"
#include "entry/RangeEntry.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace lhc {

// "特段输入": a run of numbers from a start to an end number with one amount, or a range bundle.
// Modeless from the main window (mode "下注"); modal from the keep/report screen (mode "吃码" or
// "上报", no bundle, closes after one input with a result text).
class Tfrm_TeDuan : public ResultDialog {
    Q_OBJECT
public:
    explicit Tfrm_TeDuan(EntryHost host, QWidget *parent = nullptr);

    // For the keep/report screen: opens the dialog modally in mode "吃码" or "上报" and returns
    // its result text ("01-24|10"), or an empty text when the operator cancelled. Uses the main
    // window's dialog when there is one.
    static QString pick(const QString &mode, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void takeName() override;

private:
    void submit(RangeButton button);
    void clearInputs();

    QLabel *m_name;
    QLineEdit *m_start;
    QLineEdit *m_end;
    QLineEdit *m_amount;
    QPushButton *m_bundle;
};

} // namespace lhc
