// website list, add, edit, delete, script: the sites of the web-site reporting, their field maps,
// and the scripts that the screen runs in a site's page.
#include "CommandParser.h"

#include "webreport/FieldScripts.h"
#include "webreport/WebSites.h"

#include <optional>

namespace lhc::cli {

namespace {

// Shared by add and edit. In --fields, {NN} and {N} stand for the number with and without a
// leading zero.
const QList<Option> kSiteOptions = {
    {{QStringLiteral("address")}, QStringLiteral("网址"), QStringLiteral("网站的网址（http 或 https）")},
    {{QStringLiteral("name")}, QStringLiteral("名称"), QStringLiteral("网站列表中的名称，不填则用网址的主机名")},
    {{QStringLiteral("fields")},
     QStringLiteral("选择器"),
     QStringLiteral("号码输入框的 CSS 选择器，{NN} 为两位号码、{N} 为不补零的号码，如 input[name=\"n{NN}\"]")},
    {{QStringLiteral("submit")}, QStringLiteral("选择器"), QStringLiteral("提交按钮的 CSS 选择器（可空）")},
};

const Argument kId{QStringLiteral("编号"), QStringLiteral("网站的编号（website list 的第一列）")};

// The id is trimmed and parsed as an int, so " 3 " finds site 3. Non-numeric text leaves `ok`
// false and matches nothing. A copy of the site is returned.
std::optional<WebSite> findSite(const QString &id)
{
    bool ok = false;
    const int wanted = id.trimmed().toInt(&ok);
    for (const WebSite &s : webSites())
        if (ok && s.ID == wanted)
            return s;
    return std::nullopt;
}

void siteTable(Invocation &inv)
{
    inv.out().table(QStringLiteral("网站"),
                    {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("网址"),
                     QStringLiteral("号码输入框"), QStringLiteral("提交按钮")});
}

// Cells are in the same order as the siteTable columns.
void siteRow(Invocation &inv, const WebSite &s)
{
    inv.out().row({s.ID, s.SzName, s.DoName, s.map.numberPattern, s.map.submitSelector});
}

int runList(Invocation &inv)
{
    siteTable(inv);
    for (const WebSite &s : webSites())
        siteRow(inv, s);
    return kExitOk;
}

// `site` is taken by value and only the options given overwrite its fields. So add starts from an
// empty WebSite, while edit keeps every field not named. The printed row shows the site as
// saveWebSite left it.
int save(Invocation &inv, WebSite site)
{
    auto take = [&](const char *option, QString &field) {
        if (inv.isSet(QString::fromLatin1(option)))
            field = inv.value(QString::fromLatin1(option));
    };
    take("address", site.DoName);
    take("name", site.SzName);
    take("fields", site.map.numberPattern);
    take("submit", site.map.submitSelector);
    QString message;
    if (!saveWebSite(&site, &message))
        return inv.failAbout(site.DoName, message);
    siteTable(inv);
    siteRow(inv, site);
    return kExitOk;
}

// Only --address is required; the name, fields and submit selector are optional.
int runAdd(Invocation &inv)
{
    if (!inv.isSet(QStringLiteral("address")))
        return inv.usageError(QStringLiteral("请用 --address 给出网址。"));
    return save(inv, WebSite{});
}

int runEdit(Invocation &inv)
{
    const std::optional<WebSite> site = findSite(inv.arg(0));
    if (!site)
        return inv.failAbout(inv.arg(0), QStringLiteral("没有这个网站。"));
    return save(inv, *site);
}

// The row printed is the copy found before deletion, so it shows what was removed.
int runDelete(Invocation &inv)
{
    const std::optional<WebSite> site = findSite(inv.arg(0));
    if (!site)
        return inv.failAbout(inv.arg(0), QStringLiteral("没有这个网站。"));
    QString message;
    if (!deleteWebSite(site->ID, &message))
        return inv.failAbout(inv.arg(0), message);
    siteTable(inv);
    siteRow(inv, *site);
    return kExitOk;
}

// Refuses sites without a number map, and --fill and --submit cannot be combined. With neither
// option it prints the check script. Otherwise the option's "号码=金额" list, e.g. "07=200 12=150", is
// parsed, and a parse failure is a usage error.
int runScript(Invocation &inv)
{
    const std::optional<WebSite> site = findSite(inv.arg(0));
    if (!site)
        return inv.failAbout(inv.arg(0), QStringLiteral("没有这个网站。"));
    if (!site->map.isSet())
        return inv.failAbout(site->SzName, QStringLiteral("该网站还没有设置号码输入框（website edit --fields）。"));
    const bool fill = inv.isSet(QStringLiteral("fill"));
    const bool submit = inv.isSet(QStringLiteral("submit"));
    if (fill && submit)
        return inv.usageError(QStringLiteral("--fill 和 --submit 只能选一个。"));
    if (!fill && !submit) {
        inv.out().text(QStringLiteral("检测"), buildCheckScript(site->map));
        return kExitOk;
    }
    QList<WebReportItem> items;
    QString message;
    if (!parseWebReportItems(inv.value(fill ? QStringLiteral("fill") : QStringLiteral("submit")), &items, &message))
        return inv.usageError(message);
    inv.out().text(fill ? QStringLiteral("填入") : QStringLiteral("提交"),
                   fill ? buildFillScript(site->map, items) : buildSubmitScript(site->map, items));
    return kExitOk;
}

// Runs once during static initialisation and registers all five website commands; the stored value
// itself is never read.
const bool registered = [] {
    registerCommand({
        .name = QStringLiteral("website list"),
        .task = Task::KeepReport,
        .summary = QStringLiteral("上报至网站的网站列表及各站的号码输入框"),
        .run = runList,
    });
    registerCommand({
        .name = QStringLiteral("website add"),
        .task = Task::KeepReport,
        .summary = QStringLiteral("增加一个上报网站"),
        .options = kSiteOptions,
        .run = runAdd,
    });
    registerCommand({
        .name = QStringLiteral("website edit"),
        .task = Task::KeepReport,
        .summary = QStringLiteral("修改上报网站（只改给出的项）"),
        .args = {kId},
        .options = kSiteOptions,
        .run = runEdit,
    });
    // Delete is marked destructive, so it goes through the given confirmation question before
    // runDelete.
    registerCommand({
        .name = QStringLiteral("website delete"),
        .task = Task::KeepReport,
        .summary = QStringLiteral("删除一个上报网站"),
        .args = {kId},
        .run = runDelete,
        .destructive = Confirmation{QStringLiteral("确实要删除网站 %1 吗？")},
    });
    registerCommand({
        .name = QStringLiteral("website script"),
        .task = Task::KeepReport,
        .summary = QStringLiteral("显示在网页中检测、填入或提交用的脚本"),
        .details = QStringLiteral("不加选项为检测脚本（找 49 个号码输入框，不改动网页）；--fill 为填入脚本"
                                  "（各号码金额填入其输入框、其余清空，有输入框找不到时一个也不填）；--submit "
                                  "为提交脚本（各输入框仍是所填金额时点击提交按钮）。脚本最后得到一段 JSON 结果。"),
        .args = {kId},
        .options = {{{QStringLiteral("fill")},
                     QStringLiteral("号码=金额 …"),
                     QStringLiteral("要填入的散码，如 \"07=200 12=150\"")},
                    {{QStringLiteral("submit")}, QStringLiteral("号码=金额 …"), QStringLiteral("已填入的散码")}},
        .run = runScript,
        .printsData = false,
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
