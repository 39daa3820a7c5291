#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace lhc {

class GroupPanel;
class NumberPad;

// The main window's keys, wherever the focus is in it: Esc undoes, F1…F12 pick the configured
// zodiac groups, * / D Q press their entry buttons; Enter and + post from the amount and quick
// input boxes, which take only the characters a bet can hold and share the number pad.
class WindowKeys : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> undo;
        std::function<void(bool plus)> amountKey;
        std::function<void(bool plus)> quickInputSubmit;
    };

    // Watches every key of the application (installed on qApp) and acts on those of window.
    WindowKeys(QWidget *window, QLineEdit *amount, QLineEdit *quick, NumberPad *pad, GroupPanel *groups,
               Actions actions);
    ~WindowKeys() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleWindowKey(QKeyEvent *key);
    bool handleBoxKey(QLineEdit *box, QKeyEvent *key);
    void clickButton(const char *objectName);

    QWidget *m_window;
    QLineEdit *m_amount;
    QLineEdit *m_quick;
    NumberPad *m_pad;
    GroupPanel *m_groups;
    Actions m_actions;
};

} // namespace lhc
