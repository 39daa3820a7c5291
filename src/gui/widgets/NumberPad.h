#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLineEdit;

namespace lhc {

// The on-screen number pad ("软键盘"): types into the entry box that last took the focus. It
// opens where it covers no entry box, or where the operator last put it.
class NumberPad : public QWidget {
    Q_OBJECT
public:
    explicit NumberPad(QWidget *mainWindow);

    void setTarget(QLineEdit *box) { m_target = box; }
    QLineEdit *target() const { return m_target; }
    // Serves `box` and shows the pad for it when KEYBOARD is on.
    void showFor(QLineEdit *box);
    // Toggles KEYBOARD (saved at once), showing or hiding the pad.
    void toggleKeyboard();
    void syncTick();

protected:
    void moveEvent(QMoveEvent *event) override;

private:
    void press(const QString &key);

    QWidget *m_main;
    QPointer<QLineEdit> m_target;
    QCheckBox *m_follow;
    bool m_placing = false;
    QPoint m_placed;
    std::optional<QPoint> m_operatorPos; // where the operator last put the pad
};

} // namespace lhc
