// The help texts of lhc-cli, made from the registered commands.
#include "CommandParser.h"
#include "CommonOptions.h"

#include <QCoreApplication>

namespace lhc::cli {

namespace {

// The groups of programHelp appear in this fixed order, and a command whose task is not in this
// list does not show in the overview.
constexpr Task kTasks[] = {Task::Accounts,   Task::Entry,  Task::Exposure, Task::KeepReport,
                           Task::Settlement, Task::Period, Task::Network,  Task::Settings};

// Columns on a terminal: CJK characters take two.
int displayWidth(const QString &text)
{
    int width = 0;
    // Every code point from U+1100 upward counts as two columns and every other one as one, so
    // "数据" is 4 wide and "db" is 2.
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

QString optionLabel(const Option &o)
{
    QStringList names;
    for (const QString &n : o.names)
        names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    QString label = names.join(QStringLiteral(", "));
    if (!o.valueName.isEmpty())
        label += QLatin1Char(' ') + o.valueName;
    return label;
}

// "  label   text", the text on the next line when the label is long.
QString item(const QString &label, const QString &text, int column = 24)
{
    // width includes the two-space indent. When it plus a gap of two columns would pass column,
    // the text moves to the next line, indented to column.
    const int width = displayWidth(label) + 2;
    // Example with column 24: "--data-dir 目录" is 10+1+4=15 wide, width 17, so it is padded with 7
    // spaces; a label 21 wide gives width 23, and since 25 > 24 it wraps.
    if (width + 2 > column)
        return QStringLiteral("  ") + label + QLatin1Char('\n') + QString(column, QLatin1Char(' ')) + text +
            QLatin1Char('\n');
    return QStringLiteral("  ") + label + QString(column - width, QLatin1Char(' ')) + text + QLatin1Char('\n');
}

// Options are aligned at column 28 instead of the default 24, and hidden options are skipped.
QString optionItems(const QList<Option> &options)
{
    QString text;
    for (const Option &o : options)
        if (!o.hidden)
            text += item(optionLabel(o), o.help, 28);
    return text;
}

// This decides whether the usage line shows [选项] and whether the help has an options section; a
// command whose options are all hidden shows neither.
bool hasVisibleOptions(const CommandSpec &spec)
{
    for (const Option &o : spec.options)
        if (!o.hidden)
            return true;
    return false;
}

// The common options as they apply to one command: --json is dropped unless the command prints
// data. The match is on the last name, which is the long one.
QList<Option> commonOptionsOf(const CommandSpec &spec)
{
    QList<Option> list;
    for (const Option &o : commonOptions())
        if (spec.printsData || o.names.last() != QStringLiteral("json"))
            list << o;
    return list;
}

// The closing notes of programHelp, which it appends in the order output, exit codes, database,
// after the common options.
const QString kOutputText = QStringLiteral(
    "输出：\n"
    "  数据写到标准输出：制表符分隔，第一行是标题（单元格里的制表符、换行和反斜杠写成 \\t、\\n、\\\\）；\n"
    "  --json 则输出 JSON。状态、进度和错误写到标准错误；失败的命令不在标准输出写任何东西。\n");
const QString kExitText = QStringLiteral(
    "退出码：\n"
    "  0 成功；1 运行失败（标准错误上有一行说明对象和原因）；2 用法错误（同时显示用法）。\n");
const QString kDatabaseText = QStringLiteral(
    "数据库：\n"
    "  默认打开数据文件夹里的 lhc.db（SQLite）。--db 连接共享的 PostgreSQL 数据库，\n"
    "  其密码由环境变量 PGPASSWORD 或 ~/.pgpass（每行 主机:端口:库名:用户:密码，权限 0600）提供。\n"
    "  密码一类的机密不写在命令行上：用 --password-file 文件（- 为标准输入）或在终端上输入。\n"
    "  --period 文件 在保存过的本期数据文件上工作（如数据清空前自动保存的“清空前备份-….Lqx”）。\n");

} // namespace

QString usageLine(const CommandSpec &spec)
{
    QString line = QStringLiteral("lhc-cli ") + spec.name;
    if (hasVisibleOptions(spec))
        line += QStringLiteral(" [选项]");
    for (const Argument &a : spec.args) {
        // The arity picks the bracket form: Required gives 名, Optional [名], Repeated 名... and
        // OptionalRepeated [名...].
        switch (a.arity) {
        case Argument::Required:
            line += QLatin1Char(' ') + a.name;
            break;
        case Argument::Optional:
            line += QStringLiteral(" [") + a.name + QLatin1Char(']');
            break;
        case Argument::Repeated:
            line += QLatin1Char(' ') + a.name + QStringLiteral("...");
            break;
        case Argument::OptionalRepeated:
            line += QStringLiteral(" [") + a.name + QStringLiteral("...]");
            break;
        }
    }
    return line;
}

// A section appears only when it has content: details, arguments, visible options and the warning
// for destructive commands. The common options always come last.
QString commandHelp(const CommandSpec &spec)
{
    QString text = QStringLiteral("用法：") + usageLine(spec) + QLatin1Char('\n') + spec.summary + QLatin1Char('\n');
    if (!spec.details.isEmpty())
        text += QLatin1Char('\n') + spec.details + QLatin1Char('\n');
    if (!spec.args.isEmpty()) {
        text += QStringLiteral("\n参数：\n");
        for (const Argument &a : spec.args)
            text += item(a.name, a.help);
    }
    if (hasVisibleOptions(spec))
        text += QStringLiteral("\n选项：\n") + optionItems(spec.options);
    if (spec.destructive)
        text += QStringLiteral("\n这个命令会删除数据：在终端上先询问，没有终端时需要 --yes。\n");
    text += QStringLiteral("\n通用选项：\n") + optionItems(commonOptionsOf(spec));
    return text;
}

// Lists the commands grouped by task in kTasks order, sorted by name within each group and aligned
// at column 20, then the common options and the fixed notes.
QString programHelp()
{
    QString text = QStringLiteral("lhc-cli ") + QCoreApplication::applicationVersion() +
        QStringLiteral("：lhc 的命令行，用于脚本、网络接收服务和检查，与桌面程序共用同一个数据库。\n\n"
                       "用法：lhc-cli [通用选项] 命令 [参数和选项]\n"
                       "      lhc-cli help 命令      一个命令的说明（也可以用：lhc-cli 命令 --help）\n"
                       "      lhc-cli --version\n");
    QList<const CommandSpec *> sorted;
    for (const CommandSpec &c : commands())
        sorted << &c;
    // Pointers are sorted instead of copies of the specs, and the order is by name alone.
    std::sort(sorted.begin(), sorted.end(),
              [](const CommandSpec *a, const CommandSpec *b) { return a->name < b->name; });
    for (Task task : kTasks) {
        QString group;
        for (const CommandSpec *c : sorted)
            if (c->task == task)
                group += item(c->name, c->summary, 20);
        // A task with no commands is left out entirely, its title included.
        if (!group.isEmpty())
            text += QLatin1Char('\n') + taskTitle(task) + QStringLiteral("：\n") + group;
    }
    text += QStringLiteral("\n通用选项（命令前后都可以写）：\n") + optionItems(commonOptions());
    // The notes are separated by empty lines and end the text with no further summary.
    text += QLatin1Char('\n') + kOutputText + QLatin1Char('\n') + kExitText + QLatin1Char('\n') + kDatabaseText;
    return text;
}

} // namespace lhc::cli
