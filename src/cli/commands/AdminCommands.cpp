// client rename/delete/list, odds, period clear/save/open/restore.
#include "CommandParser.h"
#include "Vocabulary.h"

#include "admin/Accounts.h"
#include "admin/Odds.h"
#include "app/Runtime.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"
#include "store/PeriodData.h"

#include <QFileInfo>

namespace lhc::cli {

namespace {

// Looks the account up before renaming. When findAccount gives no account, rc holds the exit code
// it chose and nothing is renamed. The grade printed afterwards comes from this earlier read.
int runClientRename(Invocation &inv)
{
    Tkhzl account;
    int rc = kExitOk;
    if (!findAccount(inv, inv.arg(0), &account, &rc))
        return rc;
    QString message;
    // renameAccount's message becomes the failure text as it stands.
    if (!renameAccount(inv.arg(0), inv.arg(1), &message))
        return inv.fail(message);
    // The level comes from the record read before the rename, and the name printed is the new one,
    // inv.arg(1).
    levelAndName(inv.out(), account.Grade, inv.arg(1));
    return kExitOk;
}

// Follows the same order as rename. The account is read before deleteAccount runs, so its grade
// can still be printed once the account is gone.
int runClientDelete(Invocation &inv)
{
    Tkhzl account;
    int rc = kExitOk;
    if (!findAccount(inv, inv.arg(0), &account, &rc))
        return rc;
    QString message;
    if (!deleteAccount(inv.arg(0), &message))
        return inv.fail(message);
    levelAndName(inv.out(), account.Grade, inv.arg(0));
    return kExitOk;
}

// readLevel falls back to kLevelClient when no level is given. When it returns false, the command
// ends with the usage exit code.
int runClientList(Invocation &inv)
{
    QString level;
    if (!readLevel(inv, &level, kLevelClient))
        return kExitUsage;
    QStringList names;
    // GetKhList fills only the names for that level. Each row then reads its full account again by
    // name through GetKhzlByName.
    GetKhList(level, names);
    // accountTable is told whether the listing is of dealers, before any row is written.
    accountTable(inv.out(), level == kLevelDealer);
    for (const QString &name : names)
        accountRow(inv.out(), GetKhzlByName(name));
    return kExitOk;
}

// The name 默认 (kDefaultScheme) skips the account check. Any other name needs an account with an ID
// above zero. There are two modes: with --play one play is changed and shown, and without it every
// row is shown.
int runOdds(Invocation &inv)
{
    const QString name = inv.arg(0);
    if (name != kDefaultScheme && GetKhzlByName(name).ID <= 0)
        return inv.fail(noSuchAccount(name));
    // --play decides the mode. --odds or --rebate without --play is a usage error, and so is
    // --play with neither of them.
    const bool setting = inv.isSet(QStringLiteral("play"));
    if (!setting && (inv.isSet(QStringLiteral("odds")) || inv.isSet(QStringLiteral("rebate"))))
        return inv.usageError(QStringLiteral("--odds 和 --rebate 需要 --play 指明玩法。"));
    if (setting && !inv.isSet(QStringLiteral("odds")) && !inv.isSet(QStringLiteral("rebate")))
        return inv.usageError(QStringLiteral("--play 需要 --odds 或 --rebate。"));
    // Missing plays are filled in only for a named account, never for the default scheme.
    if (name != kDefaultScheme)
        completeOdds(name);
    const QString play = inv.value(QStringLiteral("play"));
    if (setting) {
        // The current row is found so that a value not given keeps its stored number. For example,
        // --play 特码 --odds 42 changes the odds and keeps the current rebate.
        const QList<OddsRow> rows = oddsRows(name);
        const auto current = std::find_if(rows.begin(), rows.end(),
                                          [&](const OddsRow &r) { return r.playType == play; });
        if (current == rows.end())
            return inv.fail(name + QStringLiteral(" 没有玩法“") + play + QStringLiteral("”。"));
        double odds = current->odds;
        double rebate = current->rebate;
        // readAmount returning false ends the command with the usage exit code, before anything is
        // stored.
        if (inv.isSet(QStringLiteral("odds")) && !inv.readAmount(QStringLiteral("odds"), &odds))
            return kExitUsage;
        if (inv.isSet(QStringLiteral("rebate")) && !inv.readAmount(QStringLiteral("rebate"), &rebate))
            return kExitUsage;
        QString message;
        if (!setOdds(name, play, odds, rebate, &message))
            return inv.failAbout(name, message);
    }
    // The rows are read again after setOdds, so the table shows what is now stored. When a play
    // was set, only that play's row is printed.
    inv.out().table(QStringLiteral("赔率"),
                    {QStringLiteral("玩法"), QStringLiteral("赔率"), QStringLiteral("回水"), QStringLiteral("可用")});
    for (const OddsRow &r : oddsRows(name))
        if (!setting || r.playType == play)
            inv.out().row({r.playType, r.odds, r.rebate, yesNoCell(r.available)});
    return kExitOk;
}

int runPeriodClear(Invocation &inv)
{
    // The counts are read before ClearPeriodData and reported as the deleted rows. Row i pairs
    // periodTables().at(i) with counts.at(i), so both lists must keep the same order, and
    // periodTables() needs at least counts.size() entries.
    const QList<int> counts = periodRowCounts();
    QString message, archive;
    if (!ClearPeriodData(&message, &archive))
        return inv.fail(message);
    // ClearPeriodData may leave archive empty. The note about the saved copy appears only when it
    // names a file.
    if (!archive.isEmpty())
        inv.status(QStringLiteral("清空前的数据已保存为 ") + archive + QStringLiteral("（可用 --period 打开）"));
    inv.out().table(QStringLiteral("清空"), {QStringLiteral("表"), QStringLiteral("删除行数")});
    for (int i = 0; i < counts.size(); ++i)
        inv.out().row({periodTables().at(i), counts.at(i)});
    return kExitOk;
}

int runPeriodSave(Invocation &inv)
{
    // The path is made absolute against the current directory. That same absolute path is written
    // and printed.
    const QString path = QFileInfo(inv.arg(0)).absoluteFilePath();
    QString message;
    if (!SavePeriodFile(path, inv.isSet(QStringLiteral("replace")), &message))
        return inv.failAbout(path, message);
    inv.out().table(QStringLiteral("文件"), {QStringLiteral("文件")});
    inv.out().row({path});
    return kExitOk;
}

// What a period file holds: its orders and stakes per level.
int runPeriodOpen(Invocation &inv)
{
    const QString path = QFileInfo(inv.arg(0)).absoluteFilePath();
    QString message;
    // The file is opened first, and periodContents() then reports on it. The command is registered
    // with needsDatabase false, so no database is opened beforehand.
    if (!OpenPeriodFile(path, &message))
        return inv.failAbout(path, message);
    const PeriodContents held = periodContents();
    inv.out().table(QStringLiteral("本期文件"),
                    {QStringLiteral("文件"), QStringLiteral("账户"), QStringLiteral("注单"), kLevelClient,
                     kLevelDealer});
    inv.out().row({path, held.accounts, held.orders, held.clientStake, held.dealerStake});
    return kExitOk;
}

int runPeriodRestore(Invocation &inv)
{
    QString message;
    // A failure is reported about the default database path. Success prints
    // runtime().currentDbPath instead.
    if (!RestoreMainData(&message))
        return inv.failAbout(runtime().defaultDbPath, message);
    inv.out().table(QStringLiteral("数据库"), {QStringLiteral("数据库")});
    inv.out().row({runtime().currentDbPath});
    return kExitOk;
}

// The lambda runs while this file's statics are initialized, and it registers every command here.
// The bool only gives it something to initialize.
const bool registered = [] {
    const QString name = QStringLiteral("姓名");
    registerCommand({
        .name = QStringLiteral("client rename"),
        .task = Task::Accounts,
        .summary = QStringLiteral("玩家或上庄改名（注单、帐单一起改）"),
        .args = {{QStringLiteral("原姓名"), QStringLiteral("现在的姓名")},
                 {QStringLiteral("新姓名"), QStringLiteral("改成的姓名")}},
        .run = runClientRename,
    });
    // Marked destructive. The Confirmation holds a question with a %1 placeholder and
    // firstArgumentIsAccount as its target.
    registerCommand({
        .name = QStringLiteral("client delete"),
        .task = Task::Accounts,
        .summary = QStringLiteral("删除玩家或上庄，连同其赔率、注单和帐单"),
        .args = {{name, QStringLiteral("要删除的玩家或上庄")}},
        .run = runClientDelete,
        .destructive = Confirmation{.question = QStringLiteral(
                                        "删除 %1 将导致所有关于他的设置及下注资料都被删除，确定吗？"),
                                    .target = firstArgumentIsAccount},
    });
    // The extra --dealers entry is kept only for the oldSpellings hook below.
    registerCommand({
        .name = QStringLiteral("client list"),
        .task = Task::Accounts,
        .summary = QStringLiteral("玩家（或上庄）列表及其网络设置"),
        .options = {levelOption(QStringLiteral("列出哪一方（默认 玩家）")),
                    {{QStringLiteral("dealers")}, {}, {}, true}},
        .run = runClientList,
        .oldSpellings =
            [](Invocation &inv) {
                // The old flag --dealers is noted and rewritten to --level 上庄 before runClientList
                // reads the level.
                if (inv.isSet(QStringLiteral("dealers"))) {
                    inv.noteOldSpelling(QStringLiteral("--dealers"), QStringLiteral("--level 上庄"));
                    inv.setOption(QStringLiteral("level"), kLevelDealer);
                }
            },
    });
    registerCommand({
        .name = QStringLiteral("odds"),
        .task = Task::Accounts,
        .summary = QStringLiteral("显示赔率和回水（补齐缺少的玩法），或改一种玩法的赔率、回水"),
        .args = {{name, QStringLiteral("玩家、上庄，或 默认（默认方案）")}},
        .options = {{{QStringLiteral("play")}, QStringLiteral("玩法"), QStringLiteral("要修改的玩法，如 特码")},
                    {{QStringLiteral("odds")}, QStringLiteral("赔率"), QStringLiteral("新的赔率（含本金，如 41.5）")},
                    {{QStringLiteral("rebate")}, QStringLiteral("回水"), QStringLiteral("新的回水（百分数，如 9.5）")}},
        .run = runOdds,
        .oldSpellings =
            [](Invocation &inv) {
                // Only the four-argument form is rewritten. For example, "odds 张三 特码 41.5 9.5"
                // becomes args {张三} with --play 特码 --odds 41.5 --rebate 9.5.
                if (inv.args().size() != 4)
                    return;
                // The arguments are copied first, because setArgs replaces them before the options
                // are filled from a[1] to a[3].
                const QStringList a = inv.args();
                inv.noteOldSpelling(QStringLiteral("odds 姓名 玩法 赔率 回水"),
                                    QStringLiteral("odds 姓名 --play 玩法 --odds 赔率 --rebate 回水"));
                inv.setArgs({a[0]});
                inv.setOption(QStringLiteral("play"), a[1]);
                inv.setOption(QStringLiteral("odds"), a[2]);
                inv.setOption(QStringLiteral("rebate"), a[3]);
            },
    });
    registerCommand({
        .name = QStringLiteral("period clear"),
        .task = Task::Period,
        .summary = QStringLiteral("清空本期的注单和上报记录（操作记录文件 Czjl.Log 只追加，不清空）"),
        .run = runPeriodClear,
        .destructive = Confirmation{QStringLiteral("确定要清空本期的全部注单和上报记录吗？")},
    });
    registerCommand({
        .name = QStringLiteral("period save"),
        .task = Task::Period,
        .summary = QStringLiteral("把数据库保存为本期数据文件"),
        .args = {{QStringLiteral("文件"), QStringLiteral("要写入的文件（如 2026001.Lqx）")}},
        .options = {{{QStringLiteral("replace")}, {}, QStringLiteral("文件已存在时替换它")}},
        .run = runPeriodSave,
    });
    // needsDatabase is false, so the file's numbers are read without opening the data folder's
    // database. Working on the file goes through --period instead.
    registerCommand({
        .name = QStringLiteral("period open"),
        .task = Task::Period,
        .summary = QStringLiteral("查看一个本期数据文件：账户数、注单数和双方下注总额"),
        .details = QStringLiteral("只读出文件里的数字。要在这个文件上继续工作（录入、查看、结算），"
                                  "在命令前加通用选项 --period 文件，例如：lhc-cli --period 2026001.Lqx orders"),
        .args = {{QStringLiteral("文件"), QStringLiteral("保存过的本期数据文件")}},
        .run = runPeriodOpen,
        .needsDatabase = false,
    });
    registerCommand({
        .name = QStringLiteral("period restore"),
        .task = Task::Period,
        .summary = QStringLiteral("检查主数据库能否打开"),
        .run = runPeriodRestore,
        .needsDatabase = false,
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
