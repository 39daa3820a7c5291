#pragma once

#include <QList>
#include <QString>

namespace lhc {

// Czjl.Log in the data folder: the operation log, one line per operation, only ever appended:
// "yyyy-MM-dd HH:mm:ss<TAB>station<TAB>operator<TAB>text", the station being the computer's name.
// One write per line and no flush to disk, so that logging stays cheap on the user-interface
// thread; several threads and processes append to it safely.
struct OperationLogLine {
    QString time; // empty for a line an older version wrote (text only)
    QString station;
    QString operatorName;
    QString text;
};

QString operationLogPath();
// Appends one line for the current operator. Line breaks in `text` become blanks.
void appendOperationLog(const QString &text);
// The lines in the order they were written.
QList<OperationLogLine> readOperationLog(const QString &path = operationLogPath());

OperationLogLine parseOperationLogLine(const QString &line);

} // namespace lhc
