#pragma once

#include <QStackedWidget>
#include <QStringList>

class QPlainTextEdit;

namespace lhc {

// The operation log (Memo_Log; each line is also appended to Czjl.Log), the pick trace (Memo_TM)
// and the spare memo (Memo_SM), sharing one place. The file keeps the lines in the order they were
// written; the pane shows the newest first or last per LOGPX.
class LogPane : public QStackedWidget {
    Q_OBJECT
public:
    explicit LogPane(QWidget *parent = nullptr);

    // Shows the current period's log of the file (the lines since its last "数据清空"), or starts
    // empty when there is none.
    void load(const QString &filePath);
    // Adds one line (first or last per LOGPX) and appends it to the file. The line of an emptied
    // period ("数据清空") first empties the pane; the file keeps every line.
    void addLine(const QString &text);
    QStringList lines() const { return m_lines; }

    void MemoVisible(int which); // 1 the log, 2 the pick trace
    void showTrace(const QString &trace);

private:
    void clear();
    void flushPending();
    void showLines(QStringList lines, bool atTop);

    QPlainTextEdit *m_log;
    QPlainTextEdit *m_trace;
    QPlainTextEdit *m_spare;
    QStringList m_lines;
    QStringList m_pending; // lines of this event-loop turn not yet in the pane, oldest first
    bool m_pendingAtTop = true;
    bool m_turnOpen = false;
};

} // namespace lhc
