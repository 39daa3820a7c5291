/*
 * Holds a process-wide list of command records that registerCommand appends to, plus helpers that
 * report a failure and pull named options and flags out of an argument list.
 */
#include "Command.h"

namespace lhc::cli {

namespace {
QList<CommandInfo> &registry()
{
    static QList<CommandInfo> list;
    return list;
}
} // namespace

bool registerCommand(CommandInfo info)
{
    registry().append(std::move(info));
    return true;
}

const QList<CommandInfo> &commands()
{
    return registry();
}

int fail(CommandContext &ctx, const QString &message)
{
    ctx.err << message << Qt::endl;
    return 1;
}

QString takeOption(QStringList &args, const QString &name)
{
    const qsizetype i = args.indexOf(name);
    // A name in last place has no value after it, so it stays in args and the result is empty.
    if (i < 0 || i + 1 >= args.size())
        return {};
    const QString value = args.at(i + 1);
    args.remove(i, 2);
    return value;
}

bool takeFlag(QStringList &args, const QString &name)
{
    return args.removeAll(name) > 0;
}

} // namespace lhc::cli
