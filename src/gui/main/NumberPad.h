#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace lhc {

// The on-screen number pad ("软键盘"): types into the entry box that last took the focus.
class NumberPad : public QWidget {
    Q_OBJECT
public:
    explicit NumberPad(QWidget *mainWindow);

    void setTarget(QLineEdit *box) { m_target = box; }
    QLineEdit *target() const { return m_target; }
    // Shows the pad at a screen position when KEYBOARD is on.
    void showAt(const QPoint &globalTopLeft);
    // Toggles KEYBOARD (saved at once), showing or hiding the pad.
    void toggleKeyboard();
    void syncTick();

private:
    void press(const QString &key);

    QWidget *m_main;
    QPointer<QLineEdit> m_target;
    QCheckBox *m_follow;
};

} // namespace lhc
