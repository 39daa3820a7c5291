// settings get/set, alert, spread, codes list/set: what the settings dialog edits.
#include "CommandParser.h"

#include "admin/AlertLines.h"
#include "admin/ShortCodes.h"
#include "admin/SpreadSettings.h"
#include "admin/SystemSettings.h"
#include "app/Settings.h"
#include "entry/Baote.h"
#include "numbers/Groups.h"

namespace lhc::cli {

namespace {

// The value a key has now, as the program reads it.
QVariant settingValue(Key key)
{
    // Flags come back as 1/0, the same form settings set accepts; times as HH:mm:ss; and the
    // text-like kinds as their stored text.
    const Settings &s = Settings::instance();
    switch (Settings::rule(key).kind) {
    case KeyKind::Flag:
        return s.flag(key) ? 1 : 0;
    case KeyKind::Integer:
        return s.integer(key);
    case KeyKind::Time:
        return s.time(key).toString(QStringLiteral("HH:mm:ss"));
    case KeyKind::Text:
    case KeyKind::SignKeys:
    case KeyKind::RiskSort:
        return s.text(key);
    }
    // Reached only for a kind value outside the cases above, and yields an empty cell.
    return {};
}

void settingsTable(Invocation &inv, const QList<Key> &keys)
{
    // Each row shows the key's section and name beside its value, as the program reads it after
    // any write.
    inv.out().table(QStringLiteral("设置"), {QStringLiteral("节"), QStringLiteral("键"), QStringLiteral("值")});
    for (Key key : keys)
        inv.out().row({Settings::section(key), Settings::name(key), settingValue(key)});
}

bool readKey(Invocation &inv, Key *key)
{
    const std::optional<Key> found = Settings::keyFromName(inv.arg(0));
    if (!found) {
        // The usage error's return value is dropped here; callers return kExitUsage themselves
        // when this returns false.
        inv.usageError(QStringLiteral("没有这个设置：") + inv.arg(0) +
                       QStringLiteral("（lhc-cli settings get 列出全部）"));
        return false;
    }
    *key = *found;
    return true;
}

// With no key every setting is listed; with one, only that key is shown, and an unknown name is a
// usage error.
int runSettingsGet(Invocation &inv)
{
    if (inv.args().isEmpty()) {
        settingsTable(inv, Settings::allKeys());
        return kExitOk;
    }
    Key key;
    if (!readKey(inv, &key))
        return kExitUsage;
    settingsTable(inv, {key});
    return kExitOk;
}

int runSettingsSet(Invocation &inv)
{
    Key key;
    if (!readKey(inv, &key))
        return kExitUsage;
    QString message, stored;
    // validate turns the input into the stored form (e.g. yes/on into a flag), and nothing is
    // written when it fails.
    if (!Settings::validate(key, inv.arg(1), &stored, &message))
        return inv.usageError(message);
    // Through the dialog's writer, so that the change is in the audit trail too.
    if (!writeSettings({{key, stored}}, nullptr, &message))
        return inv.fail(message);
    // The table is printed after the write, so it shows the value as now read back.
    settingsTable(inv, {key});
    return kExitOk;
}

void alertTable(Invocation &inv, const QList<int> &numbers)
{
    const QList<QString> lines = alertLineTexts();
    inv.out().table(QStringLiteral("警戒线"), {QStringLiteral("号码"), QStringLiteral("警戒线")});
    // Number n reads entry n-1, so the list is expected to hold at least 49 entries in number
    // order.
    for (int n : numbers)
        inv.out().row({numberText(n), amountCell(lines.at(n - 1))});
}

int runAlert(Invocation &inv)
{
    QList<int> numbers;
    // No argument or "全部" selects every number from 1 to 49.
    if (inv.args().isEmpty() || inv.arg(0) == QStringLiteral("全部")) {
        for (int n = 1; n <= 49; ++n)
            numbers << n;
    } else {
        bool ok = false;
        // toInt reads "07" as 7, so both padded and plain numbers are accepted.
        const int n = inv.arg(0).toInt(&ok);
        if (!ok || n < 1 || n > 49)
            return inv.usageError(QStringLiteral("号码“") + inv.arg(0) +
                                  QStringLiteral("”无效：需要 01 到 49，或 全部。"));
        numbers << n;
    }
    // A second argument gives the same line to every selected number, so "全部" sets all 49 at once;
    // a rejected value is a usage error.
    if (inv.args().size() == 2) {
        QList<QPair<int, QString>> lines;
        for (int n : numbers)
            lines.append({n, inv.arg(1)});
        QString message;
        if (!saveAlertLines(lines, nullptr, &message))
            return inv.usageError(message);
    }
    alertTable(inv, numbers);
    return kExitOk;
}

void spreadTable(Invocation &inv, const QString &onlyType)
{
    inv.out().table(QStringLiteral("包特摊入"), spreadFields());
    for (const SpreadRow &r : spreadRows())
        if (onlyType.isEmpty() || r.type == onlyType)
            inv.out().row({r.tie ? 1 : 0, r.type, r.tieNumber, r.tieRate, r.rate, r.even ? 1 : 0});
}

int runSpread(Invocation &inv)
{
    if (inv.args().isEmpty()) {
        spreadTable(inv, QString());
        return kExitOk;
    }
    // Only zero or three arguments are valid; one or two are rejected before anything is written.
    if (inv.args().size() != 3)
        return inv.usageError(QStringLiteral("修改时需要三个参数：包特类型 项目 值，例如 spread 大小 摊入率 30。"));
    QString message;
    if (!setSpreadField(inv.arg(0), inv.arg(1), inv.arg(2), &message))
        return inv.usageError(message);
    inv.status(QStringLiteral("正在按新的设置重新摊入本期的包特……"));
    // The new setting is already saved when the respread runs, so a failure here says the save
    // succeeded.
    if (!RespreadAll(&message))
        return inv.fail(QStringLiteral("设置已保存，但重新摊入失败：") + message);
    // Only the changed type's rows are printed after the change.
    spreadTable(inv, inv.arg(0));
    return kExitOk;
}

int runCodesList(Invocation &inv)
{
    // Codes are fetched once, and a name with no code shows an empty cell.
    const QHash<QString, QString> codes = shortCodes();
    inv.out().table(QStringLiteral("快捷代码"),
                    {QStringLiteral("分组"), QStringLiteral("名称"), QStringLiteral("代码")});
    for (const ShortCodeGroup &g : shortCodeGroups())
        for (const QString &name : g.names)
            inv.out().row({g.title.trimmed(), name, codes.value(name)});
    return kExitOk;
}

int runCodesSet(Invocation &inv)
{
    const QString name = inv.arg(0);
    // Only names that already have an entry can be set, which keeps typos from creating new codes.
    if (!shortCodes().contains(name))
        return inv.failAbout(name, QStringLiteral("没有这个分组的快捷代码。"));
    QString message;
    if (!saveShortCodes({{name, inv.arg(1)}}, nullptr, &message))
        return inv.failAbout(name, message);
    inv.out().table(QStringLiteral("快捷代码"), {QStringLiteral("名称"), QStringLiteral("代码")});
    // The code is read back after saving, so the row shows what was actually stored, including a
    // cleared code.
    inv.out().row({name, shortCodes().value(name)});
    return kExitOk;
}

const bool registered = [] {
    registerCommand({
        .name = QStringLiteral("settings get"),
        .task = Task::Settings,
        .summary = QStringLiteral("显示 Config.ini 的设置（全部或一项）"),
        .args = {{QStringLiteral("键"), QStringLiteral("设置的键名，如 DECLEN"), Argument::Optional}},
        .run = runSettingsGet,
        .needsDatabase = false,
    });
    registerCommand({
        .name = QStringLiteral("settings set"),
        .task = Task::Settings,
        .summary = QStringLiteral("修改一项设置（按该项的类型和范围检查）"),
        .details = QStringLiteral("开关用 1/0（也可 yes/no、on/off），时间如 20:25:00，KJJ 为十二个互不相同的 0 到 11，"
                                  "以逗号分隔。不认识的键和不合格的值都不写入。"),
        .args = {{QStringLiteral("键"), QStringLiteral("设置的键名，如 DECLEN")},
                 {QStringLiteral("值"), QStringLiteral("新的值")}},
        .run = runSettingsSet,
    });
    registerCommand({
        .name = QStringLiteral("alert"),
        .task = Task::Settings,
        .summary = QStringLiteral("显示或修改号码的警戒线"),
        .args = {{QStringLiteral("号码"), QStringLiteral("01 到 49，或 全部（默认全部）"), Argument::Optional},
                 {QStringLiteral("金额"), QStringLiteral("新的警戒线（整数，最多七位）"), Argument::Optional}},
        .run = runAlert,
    });
    registerCommand({
        .name = QStringLiteral("spread"),
        .task = Task::Settings,
        .summary = QStringLiteral("显示包特打和/摊入率，或修改一项（本期的包特随即重新摊入）"),
        .details = QStringLiteral(
            "项目：打和、打和码、打和码摊入率、摊入率、平均摊入。摊入率是每个号码占包特金额的千分比，"
            "打和码摊入率是打和码占普通号码摊入额的百分比。"),
        .args = {{QStringLiteral("包特类型"), QStringLiteral("如 大小、六肖、其它"), Argument::Optional},
                 {QStringLiteral("项目"), QStringLiteral("要修改的一项"), Argument::Optional},
                 {QStringLiteral("值"), QStringLiteral("新的值"), Argument::Optional}},
        .run = runSpread,
    });
    registerCommand({
        .name = QStringLiteral("codes list"),
        .task = Task::Settings,
        .summary = QStringLiteral("快捷代码：每个分组的数字代码"),
        .run = runCodesList,
    });
    registerCommand({
        .name = QStringLiteral("codes set"),
        .task = Task::Settings,
        .summary = QStringLiteral("设定或清除一个分组的快捷代码（代码不能重复）"),
        .args = {{QStringLiteral("名称"), QStringLiteral("分组名称，如 鼠、红波")},
                 {QStringLiteral("代码"), QStringLiteral("数字代码；不给则清除"), Argument::Optional}},
        .run = runCodesSet,
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
