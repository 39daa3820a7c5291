/*
 * A floating number pad types into its target box by sending it synthetic key presses and
 * releases, then reactivates the main window. showFor records the target and, while the KEYBOARD
 * setting is on, places the pad at the operator's last spot or at padPlacement's choice. moveEvent
 * tells its own moves, bracketed by m_placing, apart from the operator's drags. Both the checkbox
 * and toggleKeyboard write KEYBOARD, and unticking hides the pad.
 */
#include "widgets/NumberPad.h"

#include "app/Settings.h"
#include "widgets/PadPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace lhc {

NumberPad::NumberPad(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus), m_main(mainWindow)
{
    setObjectName(QStringLiteral("Tfrm_Keyboard"));
    setWindowTitle(QStringLiteral("软键盘"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(2);
    const QStringList keys = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("←"),
                              QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("C"),
                              QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("+"),
                              QStringLiteral("0"), QStringLiteral("-"), QStringLiteral("<┘")};
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = keys.at(i);
        auto *b = new QPushButton(key, this);
        b->setObjectName(QStringLiteral("PadKey_") + QString::number(i));
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(36, 30);
        connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
        // Keys run four per row; "<┘", index 14, sits at row 3, column 2 and spans two columns.
        if (key == QStringLiteral("<┘"))
            grid->addWidget(b, i / 4, i % 4, 1, 2);
        else
            grid->addWidget(b, i / 4, i % 4);
    }
    m_follow = new QCheckBox(QStringLiteral("键盘跟随(Ctrl + J)"), this);
    m_follow->setObjectName(QStringLiteral("CheckBoxFollow"));
    m_follow->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_follow, 4, 0, 1, 4);
    syncTick();
    connect(m_follow, &QCheckBox::clicked, this, [this](bool on) {
        Settings::instance().set(Key::KEYBOARD, on);
        if (!on)
            hide();
    });
}

void NumberPad::syncTick()
{
    m_follow->setChecked(Settings::instance().flag(Key::KEYBOARD));
}

void NumberPad::showFor(QLineEdit *box)
{
    m_target = box;
    // The target is kept even when the pad stays hidden, so toggleKeyboard can show the pad for it
    // later.
    if (!Settings::instance().flag(Key::KEYBOARD) || !box)
        return;
    QPoint at;
    if (m_operatorPos) {
        at = *m_operatorPos;
    } else {
        const QRect available = m_main->screen()->availableGeometry();
        // A hidden pad is measured by its size hint.
        const QSize frame = isVisible() ? frameGeometry().size() : sizeHint();
        at = padPlacement(frame, m_main->frameGeometry(), available, box->mapToGlobal(QPoint(0, 0)).y());
    }
    m_placing = true;
    move(at);
    m_placed = pos();
    m_placing = false;
    show();
    raise();
}

void NumberPad::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A move that is not ours (the window manager settling a frame aside) is the operator's.
    const int settle = frameGeometry().height() - height();
    // The allowance is the frame's extra height: with a 30-pixel title bar, a 20-pixel shift is
    // ignored and a 50-pixel drag is remembered.
    if (!m_placing && isVisible() && (pos() - m_placed).manhattanLength() > settle)
        m_operatorPos = pos();
}

void NumberPad::toggleKeyboard()
{
    const bool on = !Settings::instance().flag(Key::KEYBOARD);
    Settings::instance().set(Key::KEYBOARD, on);
    syncTick();
    if (!on)
        hide();
    else if (m_target)
        showFor(m_target);
}

void NumberPad::press(const QString &key)
{
    QLineEdit *box = m_target;
    if (!box)
        return;
    if (key == QStringLiteral("C")) {
        box->clear();
    } else {
        int code = 0;
        QString text = key;
        if (key == QStringLiteral("←")) {
            code = Qt::Key_Backspace;
            text.clear();
        } else if (key == QStringLiteral("<┘")) {
            code = Qt::Key_Return;
            text = QStringLiteral("\r");
        } else if (key == QStringLiteral("+")) {
            code = Qt::Key_Plus;
        } else if (key == QStringLiteral("-")) {
            code = Qt::Key_Minus;
        } else {
            // Digit key codes are consecutive, so "7" sends Qt::Key_7 with text "7".
            code = Qt::Key_0 + key.toInt();
        }
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        // Going through the box's event filters, these keys are handled like typed ones.
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(box, &release);
    }
    // Activation returns to the main window after every key, including C.
    m_main->activateWindow();
}

} // namespace lhc
