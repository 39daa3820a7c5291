/*
 * Keeps the main window's keyboard and number-pad behaviour in one application-wide event filter,
 * installed on qApp by the constructor and removed by the destructor. Key presses from any widget
 * in the window go first to Ctrl+J, which toggles the pad's keyboard from a box. They then go to
 * window keys, and last to the box filter for the amount and quick input boxes. Focus changes tint
 * the boxes and retarget the pad, a mouse press shows the pad for the box, and a double click on
 * any line edit in the window hides it.
 */
#include "main/WindowKeys.h"

#include "app/DigitSound.h"
#include "app/Settings.h"
#include "domain/Signs.h"
#include "main/GroupPanel.h"
#include "widgets/NumberCells.h"
#include "widgets/NumberPad.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace lhc {

WindowKeys::WindowKeys(QWidget *window, QLineEdit *amount, QLineEdit *quick, NumberPad *pad, GroupPanel *groups,
                       Actions actions)
    : m_window(window), m_amount(amount), m_quick(quick), m_pad(pad), m_groups(groups), m_actions(std::move(actions))
{
    // On qApp the filter sees every object's events before the object does, which is why each
    // branch checks the watched widget's window.
    qApp->installEventFilter(this);
}

WindowKeys::~WindowKeys()
{
    qApp->removeEventFilter(this);
}

bool WindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    const bool box = watched == m_amount || watched == m_quick;
    // Only widgets inside this window are handled, so key presses in other windows pass through.
    if (event->type() == QEvent::KeyPress && w && w->window() == m_window) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (box && key->key() == Qt::Key_J && (key->modifiers() & Qt::ControlModifier)) {
            m_pad->setTarget(static_cast<QLineEdit *>(watched));
            m_pad->toggleKeyboard();
            return true;
        }
        // Window keys come before the box filter, so typing "d" or "*" in either box presses a
        // button instead of entering text.
        if (handleWindowKey(key))
            return true;
        if (box)
            return handleBoxKey(static_cast<QLineEdit *>(watched), key);
    } else if (event->type() == QEvent::FocusIn && box) {
        auto *line = static_cast<QLineEdit *>(watched);
        m_pad->setTarget(line);
        QPalette p = line->palette();
        p.setColor(QPalette::Base, focusedColour());
        line->setPalette(p);
    } else if (event->type() == QEvent::FocusOut && box) {
        auto *line = static_cast<QLineEdit *>(watched);
        QPalette p = line->palette();
        // On focus out, the box's base colour goes back to the window's base colour.
        p.setColor(QPalette::Base, m_window->palette().color(QPalette::Base));
        line->setPalette(p);
        // The pad stays open while the mouse is over it, so pressing a pad key does not close it.
        if (!m_pad->underMouse())
            m_pad->hide();
    } else if (event->type() == QEvent::MouseButtonPress && box) {
        m_pad->showFor(static_cast<QLineEdit *>(watched));
    } else if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QLineEdit *>(watched) &&
               w->window() == m_window) {
        // Double clicking any line edit in the window hides the pad.
        m_pad->hide();
    }
    // Events not consumed above go on to their widget.
    return QObject::eventFilter(watched, event);
}

// Returns true to swallow a key and false to let the box handle it. The boxes accept editing keys,
// digits, dots and minus signs, and the quick input also accepts spaces.
bool WindowKeys::handleBoxKey(QLineEdit *box, QKeyEvent *key)
{
    const bool amount = box == m_amount;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter posts without plus (false); "+" posts the same way with true.
        amount ? m_actions.amountKey(false) : m_actions.quickInputSubmit(false);
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Editing and navigation keys reach the box unchanged.
        return false;
    default:
        break;
    }
    const QString text = key->text();
    // Keys with no text, or with Ctrl or Alt held, reach the box unchanged.
    if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar ch = text.at(0);
    if (ch == QLatin1Char('+')) {
        amount ? m_actions.amountKey(true) : m_actions.quickInputSubmit(true);
        return true;
    }
    if (ch.isDigit() || ch == QLatin1Char('.')) {
        // Digits and dots play their sound and are still typed.
        PlayDigit(ch);
        return false;
    }
    if (ch == QLatin1Char('-'))
        return false;
    if (!amount && ch == QLatin1Char(' '))
        return false; // blanks are ignored by the line's reading
    // Any other character, such as a letter, is swallowed.
    return true;
}

bool WindowKeys::handleWindowKey(QKeyEvent *key)
{
    // Window keys are skipped while another modal window is active and this window is not.
    if (!m_window->isActiveWindow() && QApplication::activeModalWidget())
        return false;
    const int k = key->key();
    if (k == Qt::Key_Escape) {
        m_actions.undo();
        return true;
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) {
        // F1 to F12 give slots 0 to 11 in the comma-separated KJJ setting. For example, "3,0"
        // makes F1 pick sign 3 and F2 pick sign 0, while F3 to F12 pick nothing.
        const QStringList &signs = zodiacSigns();
        const QStringList kjj = Settings::instance().text(Key::KJJ).split(QLatin1Char(','));
        const int slot = k - Qt::Key_F1;
        bool ok = false;
        const int index = slot < kjj.size() ? kjj.at(slot).trimmed().toInt(&ok) : -1;
        // A key without a valid entry does nothing.
        if (ok && index >= 0 && index < 12)
            m_groups->clickGroup(signs.at(index));
        // An F key is consumed even when its slot picks nothing.
        return true;
    }
    const QString text = key->text();
    if (text == QStringLiteral("*")) {
        clickButton("xzbtn_dhte");
        return true;
    }
    if (text == QStringLiteral("/")) {
        clickButton("xzbtn_dhye");
        return true;
    }
    // "d" and "q" match in either case.
    if (text.compare(QStringLiteral("d"), Qt::CaseInsensitive) == 0) {
        clickButton("xzbtn_ds");
        return true;
    }
    if (text.compare(QStringLiteral("q"), Qt::CaseInsensitive) == 0) {
        clickButton("xzbtn_qq");
        return true;
    }
    return false;
}

void WindowKeys::clickButton(const char *objectName)
{
    // The button is looked up by object name among the window's children at each press.
    m_window->findChild<QPushButton *>(QString::fromLatin1(objectName))->click();
}

} // namespace lhc
