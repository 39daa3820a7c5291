/*
 * Holds the table of options that every command accepts and turns their parsed values into a
 * Globals record. readGlobals takes the options written before the command name from a
 * QCommandLineParser, and mergeGlobals then lays the ones written after it on top. A value option
 * written after the command replaces the earlier value only when it is set. Flags are ORed, so a
 * flag given on either side stays on.
 */
#include "CommonOptions.h"

#include <QCommandLineParser>

namespace lhc::cli {

const QList<Option> &commonOptions()
{
    // Built once, on the first call, and returned by reference, so parsing, help and completion
    // all read the same list. Each entry holds the names, the value name and the help text, and an
    // empty value name marks a flag. The value names 文件 and 目录 are what the bash completion
    // matches to offer files or folders.
    static const QList<Option> options = {
        {{QStringLiteral("data-dir")},
         QStringLiteral("目录"),
         QStringLiteral(
             "数据文件夹（默认取环境变量 LHC_DATA_DIR，否则为用户的应用数据文件夹），其中有 lhc.db 和 Config.ini")},
        {{QStringLiteral("db")},
         QStringLiteral("URL"),
         QStringLiteral(
             "共享的 PostgreSQL 数据库：postgresql://用户@主机:端口/库名。密码不要写进地址（进程列表里看得见），"
             "由环境变量 PGPASSWORD 或 ~/.pgpass 提供")},
        {{QStringLiteral("period")},
         QStringLiteral("文件"),
         QStringLiteral("在保存过的本期数据文件（.Lqx）上工作，而不是在数据库上")},
        {{QStringLiteral("json")}, {}, QStringLiteral("以 JSON 输出数据（默认：制表符分隔，第一行是标题）")},
        {{QStringLiteral("q"), QStringLiteral("quiet")}, {}, QStringLiteral("不显示状态和进度（错误照常显示）")},
        {{QStringLiteral("y"), QStringLiteral("yes")}, {}, QStringLiteral("会删除数据的命令不再询问，直接执行")},
        {{QStringLiteral("h"), QStringLiteral("help")}, {}, QStringLiteral("显示帮助")},
    };
    return options;
}

Globals readGlobals(const QCommandLineParser &parser)
{
    Globals g;
    // An option that was not given reads as an empty string, and openSession treats an empty db or
    // period as absent.
    g.dataDir = parser.value(QStringLiteral("data-dir"));
    g.db = parser.value(QStringLiteral("db"));
    g.period = parser.value(QStringLiteral("period"));
    g.json = parser.isSet(QStringLiteral("json"));
    // quiet and yes are looked up by their long names; QCommandLineParser reports an option as set
    // whichever of its names was used, so -q and -y count too.
    g.quiet = parser.isSet(QStringLiteral("quiet"));
    g.yes = parser.isSet(QStringLiteral("yes"));
    return g;
}

// before is taken by value and returned changed. Example: --db a before the command and --db b
// after it gives b. --json before the command with nothing after it leaves json true, because a
// flag can never be cleared here.
Globals mergeGlobals(Globals before, const Invocation &inv)
{
    if (inv.isSet(QStringLiteral("data-dir")))
        before.dataDir = inv.value(QStringLiteral("data-dir"));
    if (inv.isSet(QStringLiteral("db")))
        before.db = inv.value(QStringLiteral("db"));
    if (inv.isSet(QStringLiteral("period")))
        before.period = inv.value(QStringLiteral("period"));
    before.json = before.json || inv.isSet(QStringLiteral("json"));
    before.quiet = before.quiet || inv.isSet(QStringLiteral("quiet"));
    before.yes = before.yes || inv.isSet(QStringLiteral("yes"));
    return before;
}

} // namespace lhc::cli
