#include "main/LogPane.h"

#include "app/PrivateFiles.h"
#include "app/Settings.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollBar>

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
    m_path = filePath;
    m_lines.clear();
    QFile f(filePath);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString text = QString::fromUtf8(f.readAll());
        m_lines = text.split(QLatin1Char('\n'));
        while (!m_lines.isEmpty() && m_lines.last().isEmpty())
            m_lines.removeLast();
    }
    m_log->setPlainText(m_lines.join(QLatin1Char('\n')));
}

void LogPane::addLine(const QString &text)
{
    MemoVisible(1);
    QString line = text;
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    const bool atTop = Settings::instance().integer(Key::LOGPX) == 0;
    if (atTop)
        m_lines.prepend(line);
    else
        m_lines.append(line);
    m_log->setPlainText(m_lines.join(QLatin1Char('\n')));
    QScrollBar *bar = m_log->verticalScrollBar();
    bar->setValue(atTop ? bar->minimum() : bar->maximum());
    save();
}

void LogPane::clear()
{
    m_lines.clear();
    m_log->clear();
    save();
}

void LogPane::save() const
{
    if (m_path.isEmpty())
        return;
    createOwnerOnlyFile(m_path);
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    f.write(m_lines.join(QLatin1Char('\n')).toUtf8());
    if (!m_lines.isEmpty())
        f.write("\n");
    f.commit();
    makeOwnerOnly(m_path);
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
