// client order, default-odds, copy-odds, enable, disable: the list order and the odds schemes.
#include "CommandParser.h"
#include "Vocabulary.h"

#include "admin/Accounts.h"
#include "admin/Odds.h"
#include "store/DefaultData.h"

namespace lhc::cli {

namespace {

// An empty filter or one containing 全部 shows every row. Otherwise only rows whose playType is
// listed are shown.
void oddsTable(Invocation &inv, const QString &name, const QStringList &onlyPlayTypes = {})
{
    inv.out().table(QStringLiteral("赔率"),
                    {QStringLiteral("姓名"), QStringLiteral("玩法"), QStringLiteral("赔率"), QStringLiteral("回水"),
                     QStringLiteral("可用")});
    for (const OddsRow &r : oddsRows(name))
        if (onlyPlayTypes.isEmpty() || onlyPlayTypes.contains(QStringLiteral("全部")) ||
            onlyPlayTypes.contains(r.playType))
            inv.out().row({name, r.playType, r.odds, r.rebate, yesNoCell(r.available)});
}

// The account named first, with every play type of the default scheme.
bool accountWithOdds(Invocation &inv, Tkhzl *account, int *exitCode)
{
    // Every odds command goes through here, so completeOdds runs before any change or display of
    // that account's odds.
    if (!findAccount(inv, inv.arg(0), account, exitCode))
        return false;
    completeOdds(account->Name);
    return true;
}

int runClientOrder(Invocation &inv)
{
    Tkhzl account;
    int rc = kExitOk;
    if (!findAccount(inv, inv.arg(0), &account, &rc))
        return rc;
    QStringList names;
    // Fills in the names on the same side as the account. Valid positions run from 1 to that
    // count.
    GetKhList(account.Grade, names);
    bool ok = false;
    const int position = inv.arg(1).toInt(&ok);
    // For example, with 5 names, "0", "6" or "x" are all usage errors.
    if (!ok || position < 1 || position > names.size())
        return inv.usageError(QStringLiteral("位置“") + inv.arg(1) + QStringLiteral("”无效：需要 1 到 ") +
                              QString::number(names.size()) + QStringLiteral(" 之间的整数。"));
    // Removes the name and inserts it at position-1. For example, moving C to 1 in [A,B,C] gives
    // [C,A,B], which renumberAccounts then stores.
    names.removeAll(account.Name);
    names.insert(position - 1, account.Name);
    renumberAccounts(names);
    QStringList shown;
    // The printed order comes from this fresh list, so it can differ from the requested position.
    GetKhList(account.Grade, shown); // network accounts stay after the others
    inv.out().table(account.Grade, {QStringLiteral("顺序"), QStringLiteral("姓名")});
    for (int i = 0; i < shown.size(); ++i)
        inv.out().row({i + 1, shown.at(i)});
    return kExitOk;
}

int runDefaultOdds(Invocation &inv)
{
    Tkhzl account;
    int rc = kExitOk;
    if (!accountWithOdds(inv, &account, &rc))
        return rc;
    QString message;
    if (!setAsDefaultScheme(account.Name, &message))
        return inv.failAbout(account.Name, message);
    // Prints the default scheme's table, not the account's, to show the result.
    oddsTable(inv, kDefaultScheme);
    return kExitOk;
}

int runCopyOdds(Invocation &inv)
{
    Tkhzl account;
    int rc = kExitOk;
    if (!accountWithOdds(inv, &account, &rc))
        return rc;
    QString message;
    // On success, lists everyone on the same side except the source account.
    if (!copyOddsToLevel(account.Name, &message))
        return inv.failAbout(account.Name, message);
    QStringList names;
    GetKhList(account.Grade, names);
    inv.out().table(QStringLiteral("复制到"), {QStringLiteral("姓名")});
    for (const QString &n : names)
        if (n != account.Name)
            inv.out().row({n});
    return kExitOk;
}

int setAvailable(Invocation &inv, bool available)
{
    Tkhzl account;
    int rc = kExitOk;
    if (!accountWithOdds(inv, &account, &rc))
        return rc;
    // Every argument after the name is a play type. The same list feeds both the setter and the
    // table filter, so only those rows are printed, or all of them with 全部.
    const QStringList playTypes = inv.args().mid(1);
    QString message;
    if (!setPlayTypesAvailable(account.Name, playTypes, available, &message))
        return inv.failAbout(account.Name, message);
    oddsTable(inv, account.Name, playTypes);
    return kExitOk;
}

const bool registered = [] {
    const Argument name{QStringLiteral("姓名"), QStringLiteral("玩家或上庄")};
    const Argument playTypes{QStringLiteral("玩法"), QStringLiteral("一种或几种玩法，如 特码 平码；全部 表示所有玩法"),
                             Argument::Repeated};
    registerCommand({
        .name = QStringLiteral("client order"),
        .task = Task::Accounts,
        .summary = QStringLiteral("把玩家或上庄移到名单中的某个位置（网络账户总在其它账户之后）"),
        .args = {name, {QStringLiteral("位置"), QStringLiteral("从 1 数起")}},
        .run = runClientOrder,
    });
    registerCommand({
        .name = QStringLiteral("client default-odds"),
        .task = Task::Accounts,
        .summary = QStringLiteral("把这个人的赔率设为默认方案（以后新增的玩家和上庄都用它）"),
        .args = {name},
        .run = runDefaultOdds,
        .destructive = Confirmation{.question = QStringLiteral(
                                        "将此方案设为默认后，以后新增加的玩家和上庄默认都将设为 %1 的赔率，确定吗？"),
                                    .target = firstArgumentIsAccount},
    });
    registerCommand({
        .name = QStringLiteral("client copy-odds"),
        .task = Task::Accounts,
        .summary = QStringLiteral("把这个人的赔率复制给同一方（玩家或上庄）的所有人"),
        .args = {name},
        .run = runCopyOdds,
        .destructive = Confirmation{.question = QStringLiteral(
                                        "执行此操作将会把同一方所有人的赔率都设为 %1 的赔率，确定吗？"),
                                    .target = firstArgumentIsAccount},
    });
    registerCommand({
        .name = QStringLiteral("client enable"),
        .task = Task::Accounts,
        .summary = QStringLiteral("接受这个人这些玩法的网络注单（可用）"),
        .args = {name, playTypes},
        .run = [](Invocation &inv) { return setAvailable(inv, true); },
    });
    registerCommand({
        .name = QStringLiteral("client disable"),
        .task = Task::Accounts,
        .summary = QStringLiteral("不接受这个人这些玩法的网络注单"),
        .args = {name, playTypes},
        .run = [](Invocation &inv) { return setAvailable(inv, false); },
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
