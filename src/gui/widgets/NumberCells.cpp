/*
 * Builds the 49 stake cells on NumberGrid, each a number button beside an amount box, and tracks a
 * mark per number and the box being edited. The event filter on every box opens an edit on
 * focus-in and closes it through leaveBox on focus-out, arrow moves or Enter. It also limits
 * typing to digits, the point and signs. leaveBox reports a changed text once, and showFigures
 * holds back a refresh for the box being edited until it is left.
 */
#include "widgets/NumberCells.h"

#include "app/DigitSound.h"
#include "app/Settings.h"
#include "numbers/CellNavigation.h"
#include "numbers/Groups.h"
#include "widgets/FigureColours.h"
#include "widgets/FigureWidths.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace lhc {

QColor selectedColour()
{
    return QColor(179, 222, 225);
}

QColor focusedColour()
{
    return QColor(221, 247, 187);
}

namespace {

QWidget *numberButton(int n, const QStringList &captions, QWidget *cell)
{
    auto *button = new QPushButton(captions.at(n - 1), cell);
    button->setObjectName(QStringLiteral("RzHmBt") + numberText(n));
    button->setFocusPolicy(Qt::NoFocus);
    fitCaptions(button, captions);
    button->setAutoFillBackground(true);
    QPalette bp = button->palette();
    bp.setColor(QPalette::ButtonText, screenColour(waveColour(n), bp));
    button->setPalette(bp);
    return button;
}

} // namespace

NumberCells::NumberCells(QWidget *parent)
    : NumberGrid({QStringLiteral("FlowPanelwjsm"),
                  [](int n) -> QString {
                      return (n == 49 ? QStringLiteral("Panw") : QStringLiteral("panw")) + numberText(n);
                  },
                  QStringLiteral("EtSm"), QStringLiteral("panelsm")},
                 numberButton, parent)
{
    for (int n = 1; n <= 49; ++n) {
        box(n)->installEventFilter(this);
        // As tall as its box: thirteen rows of cells then fit a 720-pixel-high screen.
        button(n)->setFixedHeight(box(n)->sizeHint().height());
        connect(button(n), &QPushButton::clicked, this, [this, n] { Q_EMIT numberButtonClicked(n); });
        m_marks << false;
    }
    QList<int> cellSlots;
    for (int i = 0; i <= kLastFlowIndex; ++i)
        cellSlots << (isSpacerIndex(i) ? -(i == 12 ? 1 : i == 25 ? 2 : 3) : positionOfFlowIndex(i) + 1);
    relayout(cellSlots);
    // The focus may move on while this window is inactive (a question box is up and the entry
    // returns the focus to the quick-input line): the box is left when the window has the focus
    // back somewhere else, so that its edit is posted and it shows its figure again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Only an open edit is closed, and only when the focus lands on another widget of this
        // same window; focus going to another window, such as the pad, keeps the edit open.
        if (m_editing != 0 && now && now != box(m_editing) && now->window() == window())
            leaveBox(m_editing);
    });
}

QPushButton *NumberCells::button(int n) const
{
    return static_cast<QPushButton *>(caption(n));
}

bool NumberCells::isMarked(int n) const
{
    return m_marks.at(n - 1);
}

void NumberCells::setMarked(int n, bool on)
{
    m_marks[n - 1] = on;
    cell(n)->setProperty("tag", on ? 1 : 0);
    paintCell(n);
}

void NumberCells::paintCell(int n)
{
    QPalette bp = button(n)->palette();
    // Marked numbers get the selected colour on button and box; unmarked ones fall back to the
    // grid's own palette colours.
    bp.setColor(QPalette::Button, m_marks.at(n - 1) ? selectedColour() : palette().color(QPalette::Button));
    button(n)->setPalette(bp);
    QLineEdit *b = box(n);
    QPalette p = b->palette();
    QColor base = m_marks.at(n - 1) ? selectedColour() : palette().color(QPalette::Base);
    // The box being edited shows the focused colour even when marked, so m_editing must be set or
    // cleared before this runs.
    if (m_editing == n)
        base = focusedColour();
    p.setColor(QPalette::Base, base);
    b->setPalette(p);
}

QList<int> NumberCells::markedNumbers() const
{
    QList<int> out;
    for (int n = 1; n <= 49; ++n)
        if (m_marks.at(n - 1))
            out << n;
    return out;
}

void NumberCells::EditSelect(const QString &numbers)
{
    QList<bool> want(49, false);
    // Items that numberOf reads as 0 are skipped, and only cells whose mark changes are repainted:
    // marks {1, 2} with "2,3" unmark 1, mark 3 and leave 2.
    for (const QString &item : SplitList(numbers))
        if (const int n = numberOf(item))
            want[n - 1] = true;
    for (int n = 1; n <= 49; ++n)
        if (m_marks.at(n - 1) != want.at(n - 1))
            setMarked(n, want.at(n - 1));
}

void NumberCells::EditSelectAll(bool on)
{
    for (int n = 1; n <= 49; ++n)
        if (m_marks.at(n - 1) != on)
            setMarked(n, on);
}

void NumberCells::showFigures(const QList<double> &values)
{
    for (int n = 1; n <= 49 && n <= values.size(); ++n) {
        QLineEdit *b = box(n);
        const double v = values.at(n - 1);
        // Zero shows as empty text; other values use up to 15 significant digits, so 12.5 shows as
        // "12.5".
        const QString shown = v == 0 ? QString() : QString::number(v, 'g', 15);
        // The box being typed in keeps the operator's text (leaving it posts the change against the
        // figure it showed when entered); it shows the new figure when left unchanged.
        if (n == m_editing) {
            m_figureWhileEditing = shown;
            continue;
        }
        const QString current = b->text().trimmed();
        // Empty text and zero both compare as "0"; the comparison is textual, so a box reading
        // "12.50" is rewritten to "12.5".
        if ((current.isEmpty() ? QStringLiteral("0") : current) == (v == 0 ? QStringLiteral("0") : shown))
            continue;
        b->setText(shown);
    }
}

int NumberCells::focusedNumber() const
{
    for (int n = 1; n <= 49; ++n)
        if (box(n)->hasFocus())
            return n;
    return 0;
}

void NumberCells::leaveBox(int n)
{
    // m_editing is cleared first, so paintCell drops the focused colour and a later FocusOut does
    // not leave the box twice.
    m_editing = 0;
    paintCell(n);
    Q_EMIT boxLeft(n);
    const QString after = box(n)->text().trimmed();
    // std::exchange takes any pending refresh figure and clears it. Unchanged text gives way to
    // that figure: entered at "10", refreshed to 20, left at "10" shows "20". Changed text becomes
    // the saved text and is reported, e.g. boxChanged(n, "10", "15").
    const std::optional<QString> figure = std::exchange(m_figureWhileEditing, std::nullopt);
    if (after == m_savedText) {
        if (figure && *figure != after)
            box(n)->setText(*figure);
        return;
    }
    const QString before = m_savedText;
    m_savedText = after;
    Q_EMIT boxChanged(n, before, after);
}

bool NumberCells::eventFilter(QObject *watched, QEvent *event)
{
    auto *b = qobject_cast<QLineEdit *>(watched);
    // numberOfBox gives 0 for any widget that is not one of the boxes, and such events go to the
    // default filter.
    const int n = b ? numberOfBox(b) : 0;
    if (n <= 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (m_editing == n)
            break; // back from another window (the number pad): still the same edit
        if (m_editing != 0)
            leaveBox(m_editing); // left while another window was active
        m_editing = n;
        m_savedText = b->text().trimmed();
        m_figureWhileEditing.reset();
        paintCell(n);
        // Moving the cursor to the end is queued to the event loop, so it runs after the line
        // edit's own focus-in handling.
        QTimer::singleShot(0, b, [b] { b->end(false); });
        Q_EMIT boxEntered(n);
        break;
    case QEvent::FocusOut:
        // Another window taking the activation (the number pad, another program) is not leaving the box.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason && m_editing == n)
            leaveBox(n);
        break;
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_J && (k->modifiers() & Qt::ControlModifier)) {
            Q_EMIT keypadToggleRequested();
            return true;
        }
        const int flow = flowIndexOfPosition(int(flowOrder().indexOf(n)));
        // moveTo closes the edit before moving the focus, so the change is reported before the
        // next box's FocusIn; it returns true to consume the key.
        auto moveTo = [this, n](QLineEdit *to) {
            if (m_editing == n)
                leaveBox(n);
            to->setFocus();
            return true;
        };
        auto go = [&](CellMove m) { return moveTo(box(flowOrder().at(positionOfFlowIndex(moveFlowIndex(flow, m))))); };
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter moves to the next number, wrapping 49 % 49 + 1 = 1.
            return moveTo(box(n % 49 + 1));
        case Qt::Key_Up:
            return go(CellMove::Up);
        case Qt::Key_Down:
            return go(CellMove::Down);
        case Qt::Key_Left:
            // Left and Right leave the box only from the text's start or end; otherwise the line
            // edit moves its cursor.
            if (b->cursorPosition() == 0)
                return go(CellMove::Left);
            return false;
        case Qt::Key_Right:
            if (b->cursorPosition() == b->text().size())
                return go(CellMove::Right);
            return false;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return false;
        default:
            break;
        }
        const QString text = k->text();
        // Keys with no text and Ctrl combinations such as Ctrl+C pass through to the line edit.
        if (text.isEmpty() || (k->modifiers() & Qt::ControlModifier))
            return false;
        const QChar ch = text.at(0);
        if (ch.isDigit() || ch == QLatin1Char('.')) {
            PlayDigit(ch);
            return false;
        }
        if (ch == QLatin1Char('+') || ch == QLatin1Char('-'))
            return false;
        return true; // every other character is swallowed
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lhc
