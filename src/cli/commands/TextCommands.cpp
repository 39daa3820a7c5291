// eval, parse, post: the amount arithmetic, the bet text parser and receiving chat text.
#include "CommandParser.h"
#include "Vocabulary.h"

#include "app/Amount.h"
#include "domain/PlayKinds.h"
#include "entry/BetParser.h"
#include "entry/ChatImport.h"
#include "entry/ChatPreview.h"
#include "entry/Posting.h"

#include <QFile>

namespace lhc::cli {

namespace {

// Shared by parse and post so that both read the same separator and terminator options.
const QList<Option> kFormatOptions = {
    {{QStringLiteral("sep")}, QStringLiteral("字符"), QStringLiteral("号码和金额之间的间隔符（默认 =）")},
    {{QStringLiteral("end")}, QStringLiteral("字符"), QStringLiteral("每注之后的结束符（默认为空格）")},
};

// Shared by parse and post; it turns on the rewrite of customary writing before strict parsing.
const Option kLenientOption{{QStringLiteral("lenient")},
                            {},
                            QStringLiteral(
                                "宽松识别：先把客户的习惯写法（01 02 03各20、5号50元、全角数字…）改写成标准格式")};

// The separator and terminator options: their first character, or the default.
QChar charOption(const Invocation &inv, const QString &name, QChar fallback)
{
    // Only the first character counts. For example, --sep "=>" uses '='. An empty or missing value
    // keeps the ChatFormat default passed as fallback.
    const QString value = inv.value(name);
    return value.isEmpty() ? fallback : value.at(0);
}

// Names every line the lenient reading rewrote, with what it became.
void reportRewrites(Invocation &inv, const ChatTextReading &reading)
{
    // Line numbers in the messages count from 1, matching the lines of the received text.
    for (qsizetype i = 0; i < reading.lines.size(); ++i) {
        const ChatLineReading &line = reading.lines.at(i);
        // Lines the lenient reading left unchanged are not reported.
        if (line.rewritten)
            inv.status(QStringLiteral("第") + QString::number(i + 1) + QStringLiteral("行 ") + line.written.trimmed() +
                       QStringLiteral(" → ") + line.reading);
    }
}

int runEval(Invocation &inv)
{
    // Arguments are joined with spaces, so "(100+50) / 4" split across several shell words is
    // evaluated as one expression.
    const QString expression = inv.args().join(u' ');
    const QString value = EvalAmount(expression);
    // EvalAmount reports failure through the literal string "Error", not through an empty value.
    if (value == QStringLiteral("Error"))
        return inv.fail(QStringLiteral("无法计算：") + expression);
    inv.out().table(QStringLiteral("值"), {QStringLiteral("值")});
    inv.out().row({amountCell(value)});
    return kExitOk;
}

int runParse(Invocation &inv)
{
    // Starts from ChatFormat's defaults and overrides only the fields that were given.
    ChatFormat format;
    format.separator = charOption(inv, QStringLiteral("sep"), format.separator);
    format.terminator = charOption(inv, QStringLiteral("end"), format.terminator);
    format.lenient = inv.isSet(QStringLiteral("lenient"));
    const ParsedChat parsed = ParseChatText(inv.args().join(u' '), format);
    if (!parsed.ok)
        return inv.fail(parsed.message.text.isEmpty() ? QStringLiteral("没有要解析的文本。") : parsed.message.text);
    // In lenient mode the rewritten lines and the resulting strict text are printed before the
    // parse table.
    if (format.lenient) {
        reportRewrites(inv, parsed.reading);
        inv.out().text(QStringLiteral("标准格式"), parsed.reading.strictText());
    }
    // The four rows are always printed, even when a list is empty. The linked list appears under
    // the Regular play name.
    inv.out().table(QStringLiteral("解析"), {QStringLiteral("玩法"), QStringLiteral("内容")});
    inv.out().row({playKindName(PlayKind::Single), parsed.single.join(u' ')});
    inv.out().row({playKindName(PlayKind::Bundle), parsed.bundle.join(u' ')});
    inv.out().row({playKindName(PlayKind::AnyPosition), parsed.anyPosition.join(u' ')});
    inv.out().row({playKindName(PlayKind::Regular), parsed.linked.join(u' ')});
    return kExitOk;
}

int runPost(Invocation &inv)
{
    ChatFormat format;
    format.separator = charOption(inv, QStringLiteral("sep"), format.separator);
    format.terminator = charOption(inv, QStringLiteral("end"), format.terminator);
    format.negate = inv.isSet(QStringLiteral("negate"));
    format.lenient = inv.isSet(QStringLiteral("lenient"));
    const QString file = inv.value(QStringLiteral("file"));
    const QString name = inv.arg(0);
    // Exactly one source of text is allowed: words after the name, or --file. Giving both, or
    // neither, is a usage error.
    if (file.isEmpty() == (inv.args().size() < 2))
        return inv.usageError(QStringLiteral("文本和 --file 需要且只能给一个。"));
    // A separator equal to the terminator would leave entries impossible to split apart.
    if (format.separator == format.terminator)
        return inv.usageError(QStringLiteral("间隔符和结束符不能相同。"));
    // When --file is set, this text is discarded and the file's contents are used instead.
    QString text = inv.args().mid(1).join(u' ');
    if (!file.isEmpty()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return inv.fail(QStringLiteral("无法读取文件 ") + file + QStringLiteral("：") + f.errorString());
        // The file is read in full and decoded as UTF-8.
        text = QString::fromUtf8(f.readAll());
    }
    Tkhzl account;
    int rc = kExitOk;
    // findAccount sets rc itself when the name has no account.
    if (!findAccount(inv, name, &account, &rc))
        return rc;
    // Text made only of whitespace is rejected before any orders are built.
    if (text.trimmed().isEmpty())
        return inv.fail(QStringLiteral("没有要接收的文本。"));

    // Everything is checked before the first order is posted.
    const ChatOrders built = BuildChatOrders(name, text, format);
    if (!built.ok)
        return inv.fail(built.message.text);
    reportRewrites(inv, built.reading);
    // --dry-run prints the orders that would be posted, plus a total row, and posts nothing.
    if (inv.isSet(QStringLiteral("dry-run"))) {
        const ChatPreview preview = PreviewChatOrders(built);
        inv.out().table(QStringLiteral("预览"),
                        {QStringLiteral("类型"), QStringLiteral("项目"), QStringLiteral("每注"),
                         QStringLiteral("总额")});
        for (const PreviewRow &row : preview.rows)
            inv.out().row({row.kind, row.items, amountCell(row.each), amountCell(row.total)});
        // The total row leaves the item and each-amount columns blank.
        inv.out().row({QStringLiteral("合计"), QString(), QVariant(), amountCell(preview.grandTotal)});
        inv.status(QStringLiteral("未过帐（--dry-run）。"));
        return kExitOk;
    }

    inv.out().table(QStringLiteral("注单"), {QStringLiteral("类型"), QStringLiteral("总额"), QStringLiteral("摘要")});
    QStringList posted;
    int failures = 0;
    // A failed order does not stop the loop, so orders after it are still posted.
    for (const ChatPostResult &p : PostChatOrders(built.orders)) {
        if (!p.result.Success) {
            inv.warn(name + QStringLiteral(" 下注失败：") + p.result.ErrInfo);
            ++failures;
            continue;
        }
        inv.out().row({p.order.XzType, p.order.XzZe, OrderSummary(p.order)});
        posted << p.order.XzType + QLatin1Char(' ') + OrderSummary(p.order);
    }
    // Success only when every order went in.
    if (failures == 0)
        return kExitOk;
    // The orders that did go in are named, since stdout stays empty for a failed command.
    for (const QString &line : posted)
        inv.warn(QStringLiteral("已过帐：") + line);
    // For example, one failure and two posted orders give a message saying 1 order failed and 2
    // were posted, with a failure exit code.
    return inv.fail(name + QStringLiteral("：") + QString::number(failures) + QStringLiteral(" 张注单下注失败，") +
                    QString::number(posted.size()) + QStringLiteral(" 张已过帐。"));
}

// eval and parse are registered with needsDatabase false, since neither touches stored accounts or
// orders.
const bool registered = [] {
    registerCommand({
        .name = QStringLiteral("eval"),
        .task = Task::Entry,
        .summary = QStringLiteral("计算金额算式，如 (100+50)/4"),
        .args = {{QStringLiteral("算式"), QStringLiteral("加减乘除和括号"), Argument::Repeated}},
        .run = runEval,
        .needsDatabase = false,
    });
    registerCommand({
        .name = QStringLiteral("parse"),
        .task = Task::Entry,
        .summary = QStringLiteral("把下注文本解析成散码、包特、平特、平码四个列表（不过帐）"),
        .details = QStringLiteral(
            "--lenient 先按客户的习惯写法识别（全角数字和符号；01 02 03各20，每个、每注、各个同样；"
            "5号50元，块、米同样；鼠马各50；以二中二、三中三或平码玩法开头的行；二十、两百、三千五百"
            "这样完整的汉字金额），打印改写后的标准格式，再按标准规则检查。"
            "有一行不能完整识别时整段不收，并指出第几行。"),
        .args = {{QStringLiteral("文本"), QStringLiteral("下注文本"), Argument::Repeated}},
        .options = kFormatOptions + QList<Option>{kLenientOption},
        .run = runParse,
        .needsDatabase = false,
    });
    // post takes the format options plus negate, file, dry-run and lenient.
    QList<Option> postOptions = kFormatOptions;
    postOptions << Option{{QStringLiteral("negate")}, {}, QStringLiteral("金额取反（冲销以前收到的文本）")}
                << Option{{QStringLiteral("file")}, QStringLiteral("文件"), QStringLiteral("从文件读文本（UTF-8）")}
                << Option{{QStringLiteral("dry-run")}, {}, QStringLiteral("只显示将要过帐的注单（预览），不过帐")}
                << kLenientOption;
    registerCommand({
        .name = QStringLiteral("post"),
        .task = Task::Entry,
        .summary = QStringLiteral("把聊天文本收为一个人的注单（全部检查无误才过帐）"),
        .details = QStringLiteral(
            "--lenient 先按客户的习惯写法识别（见 lhc-cli help parse），改写过的行在标准错误上列出；"
            "和 --dry-run 一起用只看预览。"),
        .args = {{QStringLiteral("姓名"), QStringLiteral("玩家或上庄")},
                 {QStringLiteral("文本"), QStringLiteral("下注文本（或用 --file）"), Argument::OptionalRepeated}},
        .options = postOptions,
        .run = runPost,
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
