#include "main/LogPane.h"

#include "app/OperationLog.h"
#include "app/Settings.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace lhc {

namespace {

QPlainTextEdit *memo(const QString &name, QWidget *parent)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    m->setFocusPolicy(Qt::NoFocus);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

} // namespace

LogPane::LogPane(QWidget *parent)
    : QStackedWidget(parent)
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
    QStringList older, written;
    for (const OperationLogLine &line : readOperationLog(filePath))
        (line.time.isEmpty() ? older : written) << line.text;
    if (Settings::instance().integer(Key::LOGPX) == 0) {
        std::reverse(written.begin(), written.end());
        m_lines = written + older;
    } else {
        m_lines = older + written;
    }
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
    const bool atTop = Settings::instance().integer(Key::LOGPX) == 0;
    // One block more at either end: the document is never laid out or copied as a whole.
    QScrollBar *bar = m_log->verticalScrollBar();
    if (atTop) {
        QTextCursor cursor(m_log->document());
        cursor.movePosition(QTextCursor::Start);
        cursor.insertText(m_lines.isEmpty() ? line : line + QLatin1Char('\n'));
        m_lines.prepend(line);
        bar->setValue(bar->minimum());
    } else {
        m_log->appendPlainText(line);
        m_lines.append(line);
        bar->setValue(bar->maximum());
    }
    appendOperationLog(line);
}

void LogPane::clear()
{
    m_lines.clear();
    m_log->clear();
    clearOperationLog();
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
