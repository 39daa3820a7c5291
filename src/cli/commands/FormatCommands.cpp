// format list, add, edit, delete, lenient: the chat-text formats that the chat dialog reads texts under.
#include "CommandParser.h"

#include "entry/TextFormats.h"

namespace lhc::cli {

namespace {

// Shared by format add and format edit. Their values are passed to SaveTextFormat exactly as
// given.
const QList<Option> kCharacters = {
    {{QStringLiteral("sep")}, QStringLiteral("字符"), QStringLiteral("间隔符：号码和金额之间（只取第一个字符）")},
    {{QStringLiteral("end")},
     QStringLiteral("字符"),
     QStringLiteral("结束符：每注之后，空格写作 \" \"（只取第一个字符）")},
};

// Scans every stored format on each call and returns the first exact, untrimmed, case-sensitive
// name match, or nullopt when there is none.
std::optional<TextFormat> findFormat(const QString &name)
{
    for (const TextFormat &f : LoadTextFormats())
        if (f.name == name)
            return f;
    return std::nullopt;
}

void formatTable(Invocation &inv)
{
    // The header columns must stay in the same order as the five cells written by formatRow.
    inv.out().table(QStringLiteral("格式"),
                    {QStringLiteral("格式名称"), QStringLiteral("间隔符"), QStringLiteral("结束符"),
                     QStringLiteral("格式举例"), QStringLiteral("宽松识别")});
}

void formatRow(Invocation &inv, const TextFormat &f)
{
    inv.out().row(
        {f.name, f.separator, f.terminator, f.example, f.lenient ? QStringLiteral("是") : QStringLiteral("否")});
}

int runFormatList(Invocation &inv)
{
    formatTable(inv);
    for (const TextFormat &f : LoadTextFormats())
        formatRow(inv, f);
    return kExitOk;
}

int saveFormat(Invocation &inv, bool adding)
{
    const QString name = inv.arg(0);
    // Only editing requires an existing format. For adding, the adding flag leaves duplicate
    // handling to SaveTextFormat.
    if (!adding && !findFormat(name))
        return inv.failAbout(name, QStringLiteral("没有这个格式。"));
    QString message;
    if (!SaveTextFormat(name, inv.value(QStringLiteral("sep")), inv.value(QStringLiteral("end")), adding, &message))
        return inv.failAbout(name, message);
    formatTable(inv);
    // The lookup uses the trimmed name, so it relies on the saved format being stored under that
    // trimmed name.
    formatRow(inv, *findFormat(name.trimmed()));
    return kExitOk;
}

int noSuchFormat(Invocation &inv)
{
    return inv.failAbout(inv.arg(0), QStringLiteral("没有这个格式。"));
}

int runFormatDelete(Invocation &inv)
{
    const QString name = inv.arg(0);
    // The format is captured before deleting so the removed row can still be printed afterwards.
    const std::optional<TextFormat> f = findFormat(name);
    if (!f)
        return noSuchFormat(inv);
    if (!DeleteTextFormat(name))
        return inv.failAbout(name, QStringLiteral("删除失败。"));
    formatTable(inv);
    formatRow(inv, *f);
    return kExitOk;
}

int runFormatLenient(Invocation &inv)
{
    const QString name = inv.arg(0);
    const QString value = inv.arg(1);
    // The switch is checked before the name lookup, so a bad switch is reported even when the
    // format is unknown.
    if (value != QStringLiteral("on") && value != QStringLiteral("off"))
        return inv.usageError(QStringLiteral("开关只能是 on 或 off。"));
    if (!findFormat(name))
        return inv.failAbout(name, QStringLiteral("没有这个格式。"));
    if (!SetTextFormatLenient(name, value == QStringLiteral("on")))
        return inv.failAbout(name, QStringLiteral("保存失败。"));
    formatTable(inv);
    formatRow(inv, *findFormat(name));
    return kExitOk;
}

const bool registered = [] {
    // One argument description is shared by the add, edit, lenient and delete commands.
    const Argument name{QStringLiteral("格式名称"), QStringLiteral("格式的名称")};
    registerCommand({
        .name = QStringLiteral("format list"),
        .task = Task::Entry,
        .summary = QStringLiteral("聊天文本的接收格式"),
        .run = runFormatList,
    });
    registerCommand({
        .name = QStringLiteral("format add"),
        .task = Task::Entry,
        .summary = QStringLiteral("增加一个接收格式"),
        .args = {name},
        .options = kCharacters,
        .run = [](Invocation &inv) { return saveFormat(inv, true); },
    });
    registerCommand({
        .name = QStringLiteral("format edit"),
        .task = Task::Entry,
        .summary = QStringLiteral("修改接收格式的间隔符和结束符（名称不变）"),
        .args = {name},
        .options = kCharacters,
        .run = [](Invocation &inv) { return saveFormat(inv, false); },
    });
    registerCommand({
        .name = QStringLiteral("format lenient"),
        .task = Task::Entry,
        .summary = QStringLiteral("打开或关闭一个接收格式的宽松识别（聊天对话框的“宽松识别”）"),
        .args = {name, {QStringLiteral("开关"), QStringLiteral("on 或 off")}},
        .run = runFormatLenient,
    });
    registerCommand({
        .name = QStringLiteral("format delete"),
        .task = Task::Entry,
        .summary = QStringLiteral("删除一个接收格式"),
        .args = {name},
        .run = runFormatDelete,
        .destructive = Confirmation{.question = QStringLiteral("确实要删除 %1 吗？"),
                                    .target =
                                        [](Invocation &inv) {
                                            // Returns kExitOk when the format exists. Otherwise it
                                            // returns the failure code from noSuchFormat, so a
                                            // missing name is reported before the confirmation
                                            // question.
                                            return findFormat(inv.arg(0)) ? kExitOk : noSuchFormat(inv);
                                        }},
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
