#pragma once

#include <QString>
#include <QTextStream>

namespace lhc::cli {

// Whether someone can answer on the terminal: standard input and standard error are both terminals.
bool atTerminal();
// Asks "question [y/N] " on stderr and reads the answer from the terminal; yes for y, yes or 是.
bool askYes(QTextStream &err, const QString &question);
// Reads one line from the terminal without echoing it. Echo comes back also when the program is
// interrupted at the prompt (Ctrl-C).
QString readHidden(QTextStream &err, const QString &prompt);
// A new secret typed twice without echo; false when the two differ.
inline const QString kSecretsDiffer = QStringLiteral("两次输入的密码不一致，没有做任何更改。");
bool readNewSecret(QTextStream &err, const QString &prompt, const QString &againPrompt, QString *secret);
// The first line of a file ("-" reads standard input), without its line break.
bool readFirstLine(const QString &path, QString *line, QString *error);

} // namespace lhc::cli
