#pragma once

#include <QStackedWidget>
#include <QStringList>

class QPlainTextEdit;

namespace lhc {

// The operation log (Memo_Log, mirrored in Czjl.Log), the pick trace (Memo_TM) and the spare
// memo (Memo_SM), sharing one place.
class LogPane : public QStackedWidget {
    Q_OBJECT
public:
    explicit LogPane(QWidget *parent = nullptr);

    // Loads the log from the file, or starts empty when there is none.
    void load(const QString &filePath);
    // Adds one line (first or last per LOGPX) and rewrites the file.
    void addLine(const QString &text);
    // Empties the log and the file.
    void clear();
    QStringList lines() const { return m_lines; }

    void MemoVisible(int which); // 1 the log, 2 the pick trace
    void showTrace(const QString &trace);

private:
    void save() const;

    QPlainTextEdit *m_log;
    QPlainTextEdit *m_trace;
    QPlainTextEdit *m_spare;
    QString m_path;
    QStringList m_lines;
};

} // namespace lhc
