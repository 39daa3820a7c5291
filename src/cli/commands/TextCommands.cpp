// eval, parse, post: the amount arithmetic, the bet text parser and receiving chat text.
#include "Command.h"

#include "app/Amount.h"
#include "entry/BetParser.h"
#include "entry/ChatImport.h"
#include "entry/Posting.h"
#include "store/DataAccess.h"

#include <QFile>

namespace lhc::cli {

namespace {

// The separator and terminator options: their first character, or the default.
QChar charOption(QStringList &args, const QString &name, QChar fallback)
{
    const QString value = takeOption(args, name);
    return value.isEmpty() ? fallback : value.at(0);
}

int runEval(CommandContext &ctx)
{
    if (ctx.args.isEmpty())
        return fail(ctx, QStringLiteral("usage: eval EXPR"));
    const QString value = EvalAmount(ctx.args.join(u' '));
    ctx.out << value << '\n';
    return value == QStringLiteral("Error") ? 1 : 0;
}

int runParse(CommandContext &ctx)
{
    QStringList args = ctx.args;
    const ChatFormat defaults;
    const QChar separator = charOption(args, QStringLiteral("--sep"), defaults.separator);
    const QChar terminator = charOption(args, QStringLiteral("--end"), defaults.terminator);
    if (args.isEmpty())
        return fail(ctx, QStringLiteral("usage: parse [--sep C] [--end C] TEXT"));
    QStringList single, bundle, linked, anyPosition;
    ParseMessage message;
    if (!ParseBetText(args.join(u' '), single, bundle, terminator, separator, false, linked, anyPosition,
                      &message))
        return fail(ctx, message.text.isEmpty() ? QStringLiteral("没有要解析的文本。") : message.text);
    ctx.out << "散码\t" << single.join(u' ') << '\n';
    ctx.out << "包特\t" << bundle.join(u' ') << '\n';
    ctx.out << "平特\t" << anyPosition.join(u' ') << '\n';
    ctx.out << "平码\t" << linked.join(u' ') << '\n';
    return 0;
}

int runPost(CommandContext &ctx)
{
    QStringList args = ctx.args;
    ChatFormat format;
    format.separator = charOption(args, QStringLiteral("--sep"), format.separator);
    format.terminator = charOption(args, QStringLiteral("--end"), format.terminator);
    format.negate = takeFlag(args, QStringLiteral("--negate"));
    const QString file = takeOption(args, QStringLiteral("--file"));
    if (args.isEmpty() || (file.isEmpty() && args.size() < 2) || (!file.isEmpty() && args.size() != 1))
        return fail(ctx, QStringLiteral("usage: post NAME [--sep C] [--end C] [--negate] (TEXT | --file F)"));
    const QString name = args.takeFirst();
    QString text = args.join(u' ');
    if (!file.isEmpty()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return fail(ctx, QStringLiteral("无法读取文件 ") + file);
        text = QString::fromUtf8(f.readAll());
    }
    if (format.separator == format.terminator)
        return fail(ctx, QStringLiteral("间隔符和结束符不能相同。"));
    if (GetKhzlByName(name).Name.isEmpty())
        return fail(ctx, QStringLiteral("没有找到客户：") + name);
    if (text.trimmed().isEmpty())
        return fail(ctx, QStringLiteral("没有要接收的文本。"));

    // Everything is checked before the first order is posted.
    const ChatOrders built = BuildChatOrders(name, text, format);
    if (!built.ok)
        return fail(ctx, built.message.text);

    int rc = 0;
    for (const ChatPostResult &posted : PostChatOrders(built.orders)) {
        if (!posted.result.Success) {
            ctx.err << "下注失败：" << posted.result.ErrInfo << '\n';
            rc = 1;
            continue;
        }
        ctx.out << posted.order.XzType << '\t' << formatAmount(posted.order.XzZe) << '\t'
                << OrderSummary(posted.order) << '\n';
    }
    return rc;
}

const bool registered = [] {
    registerCommand({QStringLiteral("eval"), QStringLiteral("eval EXPR                 the value of an amount expression"),
                     runEval, false});
    registerCommand({QStringLiteral("parse"),
                     QStringLiteral("parse [--sep C] [--end C] TEXT  the four entry lists of a bet text"), runParse,
                     false});
    registerCommand({QStringLiteral("post"),
                     QStringLiteral("post NAME [--sep C] [--end C] [--negate] (TEXT | --file F)  receive chat text "
                                    "as orders for NAME"),
                     runPost});
    return true;
}();

} // namespace

} // namespace lhc::cli
