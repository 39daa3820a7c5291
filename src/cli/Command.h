#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>

namespace lhc::cli {

// What a command gets: its own arguments (after the command word) and the two output streams.
struct CommandContext {
    QStringList args;
    QTextStream &out;
    QTextStream &err;
};

using CommandFn = std::function<int(CommandContext &)>;

struct CommandInfo {
    QString name;    // first word, e.g. "init", "client"
    QString usage;   // one line for --help
    CommandFn run;
    bool needsDatabase = true;
};

// Commands register themselves from their own source file:
//   static const bool registered = lhc::cli::registerCommand({...});
bool registerCommand(CommandInfo info);
const QList<CommandInfo> &commands();

// Prints "message" on stderr and returns exit code 1.
int fail(CommandContext &ctx, const QString &message);

// Removes "--name VALUE" from args and returns VALUE (empty when absent).
QString takeOption(QStringList &args, const QString &name);
// Removes "--name" from args and returns whether it was there.
bool takeFlag(QStringList &args, const QString &name);

} // namespace lhc::cli
