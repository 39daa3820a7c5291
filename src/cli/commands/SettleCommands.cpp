// settle, bills, pay, statement: settling a draw, the history bills and the client statements.
#include "CommandParser.h"
#include "Pictures.h"
#include "Terminal.h"
#include "Vocabulary.h"

#include "entry/EntryLimit.h"
#include "settle/Bills.h"
#include "settle/Settlement.h"
#include "settle/SettlementExport.h"
#include "settle/Statement.h"
#include "store/DataAccess.h"

#include <QDir>
#include <QFileInfo>

namespace lhc::cli {

namespace {

void resultTable(Output &out, const SettleResult &result)
{
    out.table(QStringLiteral("结算"), resultFieldNames());
    for (const ResultRow &row : result.rows) {
        QVariantList cells{row.name};
        for (double v : row.values)
            cells << v;
        out.row(cells);
    }
}

// Why a file cannot be written there, checked before anything is settled; empty when it can.
QString unwritable(const QString &path)
{
    // file gives the target path; folder is the directory that would hold it, resolved to an
    // absolute path so the message names it in full.
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    // For a path such as out/r.xlsx where out does not exist, this first message is returned and
    // the permission check below is skipped.
    if (!folder.isDir())
        return QStringLiteral("无法写入文件 ") + path + QStringLiteral("：文件夹 ") + folder.absoluteFilePath() +
            QStringLiteral(" 不存在。");
    // An existing file must itself be writable. A file that does not exist yet needs a writable
    // folder so it can be created.
    if (file.exists() ? !file.isWritable() : !folder.isWritable())
        return QStringLiteral("无法写入文件 ") + path + QStringLiteral("：没有写入权限。");
    return {};
}

// Gives the Grade of the account looked up by name. Callers in this file treat an empty result as
// "no such account", so an account stored with an empty grade would look absent here.
QString levelOf(const QString &name)
{
    return GetKhzlByName(name).Grade;
}

// The settled rows of one person or of everybody: the bundle-special list and the regular-number list.
void detailTables(Output &out, const QString &name)
{
    // The nine columns shared by both detail tables. Each table appends two columns of its own, so
    // every row below carries eleven cells in this order.
    const QStringList head = {QStringLiteral("姓名"), QStringLiteral("方法"),     QStringLiteral("项目"),
                              QStringLiteral("金额"), QStringLiteral("回水点数"), QStringLiteral("应付回水"),
                              QStringLiteral("赔率"), QStringLiteral("应付赔金"), QStringLiteral("是否中奖")};
    // Yes/no texts for the boolean columns won and tied.
    const QString yes = QStringLiteral("是"), no = QStringLiteral("否");
    // The bundle-special table ends with a tie column and the win/loss column.
    out.table(QStringLiteral("包特明细"), head + QStringList{QStringLiteral("是否打和"), QStringLiteral("输赢")});
    for (const DetailRow &r : BaoteDetails(name))
        out.row({r.name, r.method, r.item, r.amount, r.rebatePercent, r.rebate, r.odds, r.payout, r.won ? yes : no,
                 r.tied ? yes : no, r.result});
    // The regular-number table puts a win-type column in place of the tie column. The row cells
    // follow the same order.
    out.table(QStringLiteral("平码明细"), head + QStringList{QStringLiteral("中奖类型"), QStringLiteral("输赢")});
    for (const DetailRow &r : PlmDetails(name))
        out.row({r.name, r.method, r.item, r.amount, r.rebatePercent, r.rebate, r.odds, r.payout, r.won ? yes : no,
                 r.winType, r.result});
}

// Works in a fixed order. Listing mode comes first. Then arguments and options are checked, the
// xlsx target is tested, the draw is checked, and only then is the draw settled. After that come
// the export, posting, and printing. Every check that can fail cheaply runs before Settle.
int runSettle(Invocation &inv)
{
    // --details either lists the last settlement on its own or adds the detail tables after a
    // fresh settlement, depending on how many arguments are given.
    const bool details = inv.isSet(QStringLiteral("details"));
    const bool post = inv.isSet(QStringLiteral("post"));
    // The number of positional arguments decides between listing (0 or 1) and settling (3, or 4
    // with --details).
    const qsizetype given = inv.args().size();
    // --details alone lists the rows as the last settlement left them: of everybody or of NAME.
    if (details && given <= 1) {
        // Listing mode does not settle, so options that only make sense after settling are refused
        // here rather than ignored.
        if (post || inv.isSet(QStringLiteral("xlsx")) || inv.isSet(QStringLiteral("replace")))
            return inv.usageError(QStringLiteral("不结算时只能用 --details。"));
        // With one argument the name must belong to an account. With none, every settled row is
        // listed.
        if (given == 1 && levelOf(inv.arg(0)).isEmpty())
            return inv.fail(noSuchAccount(inv.arg(0)));
        detailTables(inv.out(), inv.arg(0));
        return kExitOk;
    }
    // Accepted argument counts are exactly 3 (year, period, numbers), or 4 when --details is set
    // and the fourth is a name. For example, "settle 2026 1 1,2,3,4,5,6,7 NAME" without --details
    // is a usage error.
    if (given != 3 && !(details && given == 4))
        return inv.usageError(QStringLiteral("需要年份、期数和开奖号码（用 --details 时可再加一个姓名）。"));
    // --replace only changes how posting treats existing bills, so it is meaningless without
    // --post.
    if (inv.isSet(QStringLiteral("replace")) && !post)
        return inv.usageError(QStringLiteral("--replace 只能和 --post 一起用。"));
    // Empty when only three arguments were given, so the account check below runs only for a named
    // fourth argument.
    const QString detailName = inv.arg(3);
    if (!detailName.isEmpty() && levelOf(detailName).isEmpty())
        return inv.fail(noSuchAccount(detailName));
    // Only the count is checked here. "1,2,3,4,5,6,7" gives seven pieces and passes, while
    // "1,2,3,4,5,6" gives six and fails. The values themselves are left to CheckDraw.
    const QStringList numbers = inv.arg(2).split(QLatin1Char(','));
    if (numbers.size() != 7)
        return inv.usageError(QStringLiteral("开奖号码须为六个平码和一个特码，以逗号分隔。"));
    const QString xlsx = inv.value(QStringLiteral("xlsx"));
    // Tested before settling so that an unwritable path fails without any settlement work being
    // done.
    if (!xlsx.isEmpty())
        if (const QString why = unwritable(xlsx); !why.isEmpty())
            return inv.fail(why);
    // The first six pieces are the regular numbers and the seventh is the special number.
    // CheckDraw returns the draw that Settle works on.
    const DrawCheck check = CheckDraw(inv.arg(0), inv.arg(1), numbers.mid(0, 6), numbers[6]);
    if (!check.ok)
        return inv.fail(check.message);

    inv.status(QStringLiteral("正在结算……"));
    const SettleResult result = Settle(check.draw);
    if (!result.ok)
        return inv.fail(result.message);
    // The export runs before posting. A failed export therefore stops the command before any bill
    // is posted.
    if (!xlsx.isEmpty()) {
        QString message;
        if (!ExportSettlementXlsx(result, xlsx, &message))
            return inv.failAbout(xlsx, QStringLiteral("导出失败：") + message);
        inv.status(QStringLiteral("已导出：") + xlsx);
    }
    // By this point the xlsx file, if one was asked for, has already been written.
    if (post) {
        // Replacing a posted bill cannot be undone: only on request.
        const QStringList posted = BillsToReplace(result);
        // BillsToReplace names the people who already hold bills for this period. Without
        // --replace the command stops here with nothing posted.
        if (!posted.isEmpty() && !inv.isSet(QStringLiteral("replace")))
            return inv.fail(posted.join(QStringLiteral("、")) + QStringLiteral(" 已经有第 ") + result.draw.periodKey() +
                            QStringLiteral(" 期的帐单，没有过帐；要替换这些帐单请加 --replace。"));
        // Every question PostToBills asks is answered yes, because --replace has already been
        // checked above for the one case that needs consent.
        const PostBillsResult done = PostToBills(result, [](const QString &) { return true; });
        if (!done.ok)
            return inv.fail(done.message);
        inv.status(done.message);
    }
    // The result table is printed after posting, so a failed post leaves stdout without it.
    resultTable(inv.out(), result);
    // detailName is empty unless a fourth argument was given.
    if (details)
        detailTables(inv.out(), detailName);
    return kExitOk;
}

// Prints the view's label and balance as a one-row table.
void balanceTable(Output &out, const BillView &view)
{
    QString label = view.label;
    // Drops one trailing ASCII colon from the label. For example, "余额:" is shown as "余额". A
    // full-width colon is kept.
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    out.table(QStringLiteral("余额"), {QStringLiteral("说明"), QStringLiteral("余额")});
    out.row({label, view.balance});
}

void billTables(Output &out, const BillView &view, bool withName, bool withLevel)
{
    // Column order is ID, then optional level, then optional name, then the fixed columns.
    QStringList header{QStringLiteral("ID")};
    if (withLevel)
        header << QStringLiteral("级别");
    if (withName)
        header << QStringLiteral("姓名");
    header << QStringLiteral("日期") << QStringLiteral("期号") << QStringLiteral("开奖号码")
           << QStringLiteral("操作摘要") << QStringLiteral("金额");
    out.table(QStringLiteral("帐单"), header);
    // Cells are appended under the same two conditions and in the same order as the header, so
    // each cell lines up with its column.
    for (const BillRow &r : view.rows) {
        QVariantList cells{r.id};
        if (withLevel)
            cells << r.level;
        if (withName)
            cells << r.name;
        cells << r.date << r.period << r.drawText << r.summary << r.amount;
        out.row(cells);
    }
    // Every bill listing ends with the balance table of the same view.
    balanceTable(out, view);
}

// Has three modes: --all shows both sides in full; no name shows one side's bills; a name shows
// that person's bills and balance.
int runBills(Invocation &inv)
{
    QString level;
    // readLevel reads --level into level. When it returns false the command exits with the usage
    // code.
    if (!readLevel(inv, &level))
        return kExitUsage;
    if (inv.isSet(QStringLiteral("all"))) {
        // --all already covers every name and side, so combining it with a name or --level is
        // refused.
        if (!inv.args().isEmpty() || !level.isEmpty())
            return inv.usageError(QStringLiteral("--all 不能和姓名或 --level 一起用。"));
        billTables(inv.out(), AllBills(), true, true);
        return kExitOk;
    }
    if (inv.args().isEmpty()) {
        // With no name, --level picks the side, defaulting to kLevelClient. The name column is
        // shown because the rows belong to many people.
        billTables(inv.out(), SideBills(level.isEmpty() ? kLevelClient : level), true, false);
        return kExitOk;
    }
    const QString name = inv.arg(0);
    const QString stored = levelOf(name);
    // The command fails only when the name has no account and no --level was given. An explicit
    // --level therefore still lists bills for a name without an account.
    if (stored.isEmpty() && level.isEmpty())
        return inv.fail(noSuchAccount(name));
    // An explicit --level overrides the stored grade when choosing which side's balance to show.
    billTables(inv.out(), PersonBills(name, level.isEmpty() ? stored : level), false, false);
    return kExitOk;
}

int runPay(Invocation &inv)
{
    const bool receive = inv.isSet(QStringLiteral("receive"));
    // The two flags are equal both when neither is set and when both are set. Each of those cases
    // is a usage error.
    if (receive == inv.isSet(QStringLiteral("pay")))
        return inv.usageError(QStringLiteral("需要 --receive（收款）或 --pay（付款）中的一个。"));
    if (!inv.isSet(QStringLiteral("amount")))
        return inv.usageError(QStringLiteral("缺少 --amount 金额。"));
    int amount = 0;
    // Rejects amounts outside 1 to kMaxLineAmount, for example 0 or a negative number.
    if (!inv.readInteger(QStringLiteral("amount"), &amount, 1, static_cast<int>(kMaxLineAmount)))
        return kExitUsage;
    const QString name = inv.arg(0);
    const QString level = levelOf(name);
    if (level.isEmpty())
        return inv.fail(noSuchAccount(name));
    // A payment beyond the balance is asked about as the history bills screen asks.
    int rc = kExitOk;
    // rc is written only by the question callback. With --yes the answer is always yes. With no
    // terminal the answer is no and a usage error is recorded. At a terminal the user decides, and
    // a refusal records a failure.
    const PaymentResult r = RecordPayment(level, name, receive ? PaymentKind::Receive : PaymentKind::Pay,
                                          QString::number(amount), [&](const QString &question) {
                                              if (inv.isSet(QStringLiteral("yes")))
                                                  return true;
                                              if (!atTerminal())
                                                  rc = inv.usageError(
                                                      question + QStringLiteral("\n没有终端可以确认时请加 --yes。"));
                                              else if (askYes(inv.err(), question))
                                                  return true;
                                              else
                                                  rc = inv.fail(QStringLiteral("已取消，没有做任何更改。"));
                                              return false;
                                          });
    // Checked before r.error so that a declined or unanswerable question reports its own message
    // and exit code.
    if (rc != kExitOk)
        return rc;
    if (r.error)
        return inv.failAbout(name, r.message);
    // A payment can succeed with no message, in which case no status line is printed.
    if (!r.message.isEmpty())
        inv.status(r.message);
    // The new balance is shown under the account's stored grade.
    balanceTable(inv.out(), PersonBills(name, level));
    return kExitOk;
}

// The bill numbered by the first argument; nothing after an error (*exitCode).
std::optional<BillRow> billOfArgument(Invocation &inv, int *exitCode)
{
    // The argument must parse as an integer before it is looked up. *exitCode is written only on
    // error, so callers start rc at kExitOk.
    bool ok = false;
    const int id = inv.arg(0).toInt(&ok);
    if (!ok) {
        *exitCode = inv.usageError(QStringLiteral("帐单编号“") + inv.arg(0) +
                                   QStringLiteral("”无效：需要 bills 列出的 ID。"));
        return std::nullopt;
    }
    // A well-formed ID that matches no bill also fails, and the empty optional is passed on.
    std::optional<BillRow> row = FindBill(id);
    if (!row)
        *exitCode = inv.fail(QStringLiteral("没有编号为 ") + inv.arg(0) + QStringLiteral(" 的帐单。"));
    return row;
}

// How many bills the person named by the first argument has; 0 after an error (*exitCode).
int billsOfArgument(Invocation &inv, int *exitCode)
{
    // A zero count is treated as an error. A name with no account reaches the same "no bills"
    // message, since only billCount is consulted.
    const QString name = inv.arg(0);
    const int rows = billCount(name);
    if (rows == 0)
        *exitCode = inv.fail(name + QStringLiteral(" 没有帐单。"));
    return rows;
}

// The bill is looked up before deletion so its name, summary and amount can still be reported
// afterwards.
int runBillsDelete(Invocation &inv)
{
    int rc = kExitOk;
    const std::optional<BillRow> row = billOfArgument(inv, &rc);
    if (!row)
        return rc;
    const int id = row->id;
    // On failure nothing is printed to stdout.
    if (!DeleteBillRow(id))
        return inv.failAbout(inv.arg(0), QStringLiteral("删除帐单失败。"));
    inv.status(QStringLiteral("已删除 ") + row->name + QLatin1Char(' ') + row->summary + QLatin1Char(' ') +
               billAmountText(row->amount));
    // Uses the person's current account grade, or the grade stored on the bill when the account no
    // longer exists.
    const QString level = levelOf(row->name).isEmpty() ? row->level : levelOf(row->name);
    // Shows the person's remaining balance after the deletion.
    balanceTable(inv.out(), PersonBills(row->name, level));
    return kExitOk;
}

int runBillsClear(Invocation &inv)
{
    const QString name = inv.arg(0);
    int rc = kExitOk;
    // The count is taken before clearing, and that count is what the table below reports.
    const int rows = billsOfArgument(inv, &rc);
    if (rows == 0)
        return rc;
    QString message;
    // ClearBills gives its message both on failure and on success.
    if (!ClearBills(name, &message))
        return inv.failAbout(name, message);
    inv.status(message);
    inv.out().table(QStringLiteral("清空"), {QStringLiteral("姓名"), QStringLiteral("笔数")});
    inv.out().row({name, rows});
    return kExitOk;
}

int runStatement(Invocation &inv)
{
    const QString name = inv.arg(0);
    // Statements are only produced for existing accounts. The grade also decides the dealer flag
    // below.
    const QString level = levelOf(name);
    if (level.isEmpty())
        return inv.fail(noSuchAccount(name));
    const QString pdf = inv.value(QStringLiteral("pdf"));
    // Tested before the statement is built, so an unwritable path fails before any work is done.
    if (!pdf.isEmpty())
        if (const QString why = unwritable(pdf); !why.isEmpty())
            return inv.fail(why);
    // level equal to kLevelDealer switches the statement to its dealer form. Loose numbers are
    // grouped by zodiac unless --by-amount is set.
    const QStringList lines = ClientStatement(name, level == kLevelDealer,
                                              inv.isSet(QStringLiteral("by-amount")) ? StatementLayout::ByAmount
                                                                                     : StatementLayout::ByZodiac);
    if (!pdf.isEmpty()) {
        QString message;
        if (!writeStatementFile(lines, QStringLiteral("客户清单 – ") + name, pdf, &message))
            return inv.failAbout(pdf, message);
        inv.status(QStringLiteral("已保存：") + pdf);
    }
    // The statement text is printed even when it was also saved to a PDF.
    inv.out().text(QStringLiteral("对帐单"), lines.join(QLatin1Char('\n')));
    return kExitOk;
}

// The lambda runs once while this file's globals are initialised, registering each command listed
// here. The bool only gives it something to initialise.
const bool registered = [] {
    // Shared label for the name argument of several commands.
    const QString name = QStringLiteral("姓名");
    // All four settle arguments are declared optional because runSettle counts them itself to tell
    // listing from settling.
    registerCommand({
        .name = QStringLiteral("settle"),
        .task = Task::Settlement,
        .summary = QStringLiteral("按开奖号码结算本期，显示每个人的输赢"),
        .details = QStringLiteral("只用 --details [姓名] 时不结算，列出上次结算后每笔包特和平码的结果。"),
        .args = {{QStringLiteral("年份"), QStringLiteral("四位数字"), Argument::Optional},
                 {QStringLiteral("期数"), QStringLiteral("本年的第几期（1 到 999）"), Argument::Optional},
                 {QStringLiteral("号码"), QStringLiteral("六个平码和特码，以逗号分隔，如 1,2,3,4,5,6,7"),
                  Argument::Optional},
                 {name, QStringLiteral("--details 只列这个人的"), Argument::Optional}},
        .options = {{{QStringLiteral("post")}, {}, QStringLiteral("把结果过帐到历史帐单")},
                    {{QStringLiteral("replace")}, {}, QStringLiteral("过帐时替换这一期已有的帐单（结果为 0 的删去）")},
                    {{QStringLiteral("xlsx")}, QStringLiteral("文件"), QStringLiteral("另存为 Excel 文件")},
                    {{QStringLiteral("details")}, {}, QStringLiteral("再列出每笔包特和平码的结算结果")}},
        .run = runSettle,
    });
    // --all and --level are mutually exclusive; runBills enforces this.
    registerCommand({
        .name = QStringLiteral("bills"),
        .task = Task::Settlement,
        .summary = QStringLiteral("历史帐单及余额：一个人的、一方的或全部"),
        .args = {{name, QStringLiteral("只看这个人的帐单"), Argument::Optional}},
        .options = {levelOption(QStringLiteral("哪一方（默认 玩家；和姓名一起用时按这一方算余额）")),
                    {{QStringLiteral("all")}, {}, QStringLiteral("双方全部的帐单")}},
        .run = runBills,
    });
    // Positional form "pay NAME" with the amount given as an option.
    registerCommand({
        .name = QStringLiteral("pay"),
        .task = Task::Settlement,
        .summary = QStringLiteral("在历史帐单里记一笔收款或付款"),
        .args = {{name, QStringLiteral("玩家或上庄")}},
        .options = {{{QStringLiteral("receive")}, {}, QStringLiteral("收款")},
                    {{QStringLiteral("pay")}, {}, QStringLiteral("付款")},
                    {{QStringLiteral("amount")},
                     QStringLiteral("金额"),
                     QStringLiteral("大于 0、不超过 9999999 的整数；超出余额时先问（或 --yes）")}},
        .run = runPay,
        .oldSpellings =
            [](Invocation &inv) {
                // Rewrites only when there are exactly two arguments and no --amount. For example,
                // "pay NAME 500" becomes "pay NAME --amount 500" with a note about the older
                // spelling.
                if (inv.args().size() != 2 || inv.isSet(QStringLiteral("amount")))
                    return;
                inv.noteOldSpelling(QStringLiteral("pay 姓名 金额"), QStringLiteral("pay 姓名 --amount 金额"));
                inv.setOption(QStringLiteral("amount"), inv.arg(1));
                inv.setArgs({inv.arg(0)});
            },
    });
    // The target lambda validates the ID before the question is asked, so a bad or unknown ID
    // fails without prompting.
    registerCommand({
        .name = QStringLiteral("bills delete"),
        .task = Task::Settlement,
        .summary = QStringLiteral("删除历史帐单中的一笔"),
        .args = {{QStringLiteral("ID"), QStringLiteral("bills 列出的帐单编号")}},
        .run = runBillsDelete,
        .destructive = Confirmation{.question = QStringLiteral("确实要删除编号为 %1 的帐单吗？"),
                                    .target =
                                        [](Invocation &inv) {
                                            // Returns kExitOk when the bill exists; otherwise
                                            // returns the exit code billOfArgument recorded.
                                            int rc = kExitOk;
                                            billOfArgument(inv, &rc);
                                            return rc;
                                        }},
    });
    // Clearing removes bills on both sides, player and dealer, for one name.
    registerCommand({
        .name = QStringLiteral("bills clear"),
        .task = Task::Settlement,
        .summary = QStringLiteral("清空一个人（玩家和上庄两方）的所有帐单"),
        .args = {{name, QStringLiteral("玩家或上庄")}},
        .run = runBillsClear,
        .destructive = Confirmation{.question = QStringLiteral("确定要清空 %1 的所有帐单吗？"),
                                    .target =
                                        [](Invocation &inv) {
                                            // A name with no bills fails here, before any
                                            // confirmation question is shown.
                                            int rc = kExitOk;
                                            billsOfArgument(inv, &rc);
                                            return rc;
                                        }},
    });
    // --pdf is optional; the statement text is printed in either case.
    registerCommand({
        .name = QStringLiteral("statement"),
        .task = Task::Settlement,
        .summary = QStringLiteral("一个玩家或上庄本期的对帐单"),
        .args = {{name, QStringLiteral("玩家或上庄")}},
        .options = {{{QStringLiteral("by-amount")}, {}, QStringLiteral("散码按金额分组（默认按生肖）")},
                    {{QStringLiteral("pdf")},
                     QStringLiteral("文件"),
                     QStringLiteral("另存为 PDF 文件（可打印后交给客户）")}},
        .run = runStatement,
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
