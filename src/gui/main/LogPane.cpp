#include "main/LogPane.h"

#include "app/OperationLog.h"
#include "app/Settings.h"
#include "store/PeriodData.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

namespace lhc {

namespace {

QPlainTextEdit *memo(const QString &name, QWidget *parent)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    m->setFocusPolicy(Qt::NoFocus);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Read-only text has nothing to undo; keeping every insertion for it would cost time and memory.
    m->document()->setUndoRedoEnabled(false);
    return m;
}

} // namespace

LogPane::LogPane(QWidget *parent) : QStackedWidget(parent)
{
    m_log = memo(QStringLiteral("Memo_Log"), this);
    m_trace = memo(QStringLiteral("Memo_TM"), this);
    m_spare = memo(QStringLiteral("Memo_SM"), this);
    addWidget(m_log);
    addWidget(m_trace);
    addWidget(m_spare);
    setCurrentWidget(m_log);
}

void LogPane::load(const QString &filePath)
{
    // Lines of older versions (text only) were stored as the pane showed them; later lines are in
    // the order they were written.
    // The file keeps every period; the pane shows the current one, from the line of its last clear.
    QList<OperationLogLine> lines = readOperationLog(filePath);
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (IsPeriodClearedLogLine(lines.at(i).text)) {
            lines.remove(0, i);
            break;
        }
    QStringList older, written;
    for (const OperationLogLine &line : lines)
        (line.time.isEmpty() ? older : written) << line.text;
    if (Settings::instance().integer(Key::LOGPX) == 0) {
        std::reverse(written.begin(), written.end());
        m_lines = written + older;
    } else {
        m_lines = older + written;
    }
    m_pending.clear();
    m_log->setPlainText(m_lines.join(QLatin1Char('\n')));
}

void LogPane::addLine(const QString &text)
{
    MemoVisible(1);
    QString line = text;
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // An emptied period starts the pane again with its line, as a later load does.
    if (IsPeriodClearedLogLine(line))
        clear();
    const bool atTop = Settings::instance().integer(Key::LOGPX) == 0;
    if (atTop)
        m_lines.prepend(line);
    else
        m_lines.append(line);
    appendOperationLog(line);

    // The first line of an event-loop turn shows at once; lines that follow in the same turn (a
    // burst of orders) go into the pane together when the turn ends, one insertion for all.
    if (m_turnOpen && atTop == m_pendingAtTop) {
        m_pending << line;
        return;
    }
    flushPending();
    m_pendingAtTop = atTop;
    showLines({line}, atTop);
    if (!m_turnOpen) {
        m_turnOpen = true;
        QTimer::singleShot(0, this, [this] {
            flushPending();
            m_turnOpen = false;
        });
    }
}

void LogPane::flushPending()
{
    if (m_pending.isEmpty())
        return;
    QStringList lines;
    lines.swap(m_pending);
    showLines(lines, m_pendingAtTop);
}

// One insertion at either end: the document is never laid out or copied as a whole.
void LogPane::showLines(QStringList lines, bool atTop)
{
    QScrollBar *bar = m_log->verticalScrollBar();
    if (atTop) {
        std::reverse(lines.begin(), lines.end());
        QTextCursor cursor(m_log->document());
        cursor.movePosition(QTextCursor::Start);
        const bool empty = m_log->document()->isEmpty();
        cursor.insertText(lines.join(QLatin1Char('\n')) + (empty ? QString() : QStringLiteral("\n")));
        bar->setValue(bar->minimum());
    } else {
        m_log->appendPlainText(lines.join(QLatin1Char('\n')));
        bar->setValue(bar->maximum());
    }
}

void LogPane::clear()
{
    m_pending.clear();
    m_lines.clear();
    m_log->clear();
}

void LogPane::MemoVisible(int which)
{
    setCurrentWidget(which == 2 ? m_trace : m_log);
}

void LogPane::showTrace(const QString &trace)
{
    if (trace.isEmpty()) {
        MemoVisible(1);
        return;
    }
    QString shown = trace;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_trace->setPlainText(shown);
    MemoVisible(2);
}

} // namespace lhc
