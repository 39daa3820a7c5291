#pragma once

#include "entry/EntryDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace lhc {

// "多号同额输入": many numbers and group short codes with one amount. Modeless from the main
// window (mode "下注", posts and stays open); modal from the keep/report screen (mode "吃码" or
// "上报", closes after one input with a result text).
class Tfrm_Dhte : public ResultDialog {
    Q_OBJECT
public:
    explicit Tfrm_Dhte(EntryHost host, QWidget *parent = nullptr);

    // For the keep/report screen: opens the dialog modally in mode "吃码" or "上报" and returns
    // its result text ("01,02,红波|10"), or an empty text when the operator cancelled. Uses the
    // main window's dialog when there is one.
    static QString pick(const QString &mode, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void takeName() override;

private:
    void numbersChanged();
    void numbersEnter();
    void submit(bool share);
    void clearInputs();

    QStringList m_entries;
    QLabel *m_name;
    QLineEdit *m_numbers;
    QLineEdit *m_list;
    QLabel *m_counter;
    QLineEdit *m_amount;
};

} // namespace lhc
