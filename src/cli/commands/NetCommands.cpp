// serve, client set: the network server without a window, and the network settings of accounts.
#include "Command.h"

#include "app/Settings.h"
#include "entry/BetOrder.h"
#include "entry/Posting.h"
#include "net/NetServer.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/Password.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <csignal>

namespace lhc::cli {

namespace {

std::atomic<bool> g_stopRequested{false};

extern "C" void requestStop(int)
{
    g_stopRequested = true;
}

int runServe(CommandContext &ctx)
{
    QStringList args = ctx.args;
    const QString portText = takeOption(args, QStringLiteral("--port"));
    const QString addressText = takeOption(args, QStringLiteral("--address"));
    if (!args.isEmpty())
        return fail(ctx, QStringLiteral("usage: serve [--port P] [--address ADDR]"));
    bool ok = true;
    const int port = portText.isEmpty() ? Settings::instance().integer(Key::PORT) : portText.toInt(&ok);
    if (!ok || port < 0 || port > 65535)
        return fail(ctx, QStringLiteral("端口无效：") + portText);
    QHostAddress address(QHostAddress::Any);
    if (!addressText.isEmpty() && !address.setAddress(addressText))
        return fail(ctx, QStringLiteral("地址无效：") + addressText);

    auto print = [&ctx](const QString &line) {
        ctx.out << line << Qt::endl;
    };
    // Posting hands its line on the connection's thread; printing happens on this one.
    setOrderLogSink([print](const QString &line) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [print, line] { print(line); }, Qt::QueuedConnection);
    });
    NetServer server;
    QObject::connect(&server, &NetServer::logLine, print);
    QObject::connect(&server, &NetServer::stoppedAutomatically, QCoreApplication::instance(), &QCoreApplication::quit);
    server.setAutoStopTime(Settings::instance().time(Key::DISTIME));
    QString error;
    if (!server.start(static_cast<quint16>(port), &error, address)) {
        setOrderLogSink({});
        return fail(ctx, error + QLatin1Char('\n') + QStringLiteral("通常每个套接字地址(协议/网络地址/端口)只允许使用一次。"));
    }
    print(QStringLiteral("网络接收服务已开启。如果您有使用路由器，请将端口") + QString::number(server.port()) +
          QStringLiteral("转发至本机内网IP地址。"));

    g_stopRequested = false;
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (g_stopRequested)
            QCoreApplication::quit();
    });
    watch.start(100);
    QCoreApplication::exec();
    const bool automatic = !server.isRunning();
    server.stop();
    QCoreApplication::processEvents(); // the last queued log lines
    setOrderLogSink({});
    if (!automatic)
        print(QStringLiteral("网络接收服务已关闭。"));
    return 0;
}

int runClientSet(CommandContext &ctx)
{
    QStringList args = ctx.args;
    const QString network = takeOption(args, QStringLiteral("--network"));
    const bool hasUser = args.contains(QStringLiteral("--user"));
    const QString user = takeOption(args, QStringLiteral("--user"));
    const bool hasPassword = args.contains(QStringLiteral("--password"));
    const QString password = takeOption(args, QStringLiteral("--password"));
    const QString creditText = takeOption(args, QStringLiteral("--credit"));
    const bool noCredit = takeFlag(args, QStringLiteral("--no-credit"));
    const bool hasIp = args.contains(QStringLiteral("--ip"));
    const QString ip = takeOption(args, QStringLiteral("--ip"));
    if (args.size() != 1 || (!network.isEmpty() && network != QStringLiteral("on") && network != QStringLiteral("off")) ||
        (!creditText.isEmpty() && noCredit))
        return fail(ctx, QStringLiteral("usage: client set NAME [--network on|off] [--user U] [--password P] "
                                        "[--credit N|--no-credit] [--ip ADDR]"));
    const QString name = args.first();
    Tkhzl account = GetKhzlByName(name);
    if (account.ID == 0)
        return fail(ctx, QStringLiteral("没有名为 ") + name + QStringLiteral(" 的玩家或上庄。"));
    const bool dealer = account.Grade == kLevelDealer;
    if (dealer && (!creditText.isEmpty() || noCredit))
        return fail(ctx, QStringLiteral("额度只用于玩家。"));
    if (!dealer && hasIp)
        return fail(ctx, QStringLiteral("IP地址只用于上庄。"));
    bool ok = true;
    const int credit = creditText.isEmpty() ? account.Ed : creditText.toInt(&ok);
    if (!ok || credit < 0)
        return fail(ctx, QStringLiteral("额度必须是不小于0的整数：") + creditText);
    if (!dealer && hasUser && !user.trimmed().isEmpty() &&
        GetRecordCount(QStringLiteral("khlb"), QStringLiteral("级别 = ? AND 用户名 = ? AND 姓名 <> ?"),
                       {kLevelClient, user, name}) > 0)
        return fail(ctx, QStringLiteral("此用户名已经分配给其它玩家，请重新设定一个用户名。"));

    if (!network.isEmpty())
        account.Network = network == QStringLiteral("on");
    if (hasUser)
        account.UserName = user;
    if (hasIp)
        account.IPad = ip;
    if (!creditText.isEmpty())
        account.EdXz = true;
    if (noCredit)
        account.EdXz = false;
    account.Ed = credit;
    // A client's password is what this station checks (kept as a hash); a dealer's is what it sends.
    QString storedPassword = account.password;
    if (hasPassword)
        storedPassword = dealer || password.isEmpty() ? password : hashPassword(password);
    if (!ExSql(QStringLiteral("UPDATE khlb SET 网络 = ?, 用户名 = ?, 密码 = ?, IP地址 = ?, 额度限制 = ?, 额度 = ? WHERE ID = ?"),
               {yesNo(account.Network), account.UserName, storedPassword, account.IPad, yesNo(account.EdXz),
                account.Ed, account.ID}))
        return fail(ctx, QStringLiteral("保存失败。"));

    const QString on = account.Network ? QStringLiteral("开") : QStringLiteral("关");
    ctx.out << account.Grade << '\t' << account.Name << '\t' << QStringLiteral("网络=") << on << '\t'
            << QStringLiteral("用户名=") << account.UserName << '\t';
    if (dealer)
        ctx.out << QStringLiteral("IP地址=") << account.IPad << '\n';
    else
        ctx.out << QStringLiteral("额度=") << (account.EdXz ? QString::number(account.Ed) : QStringLiteral("无限制"))
                << '\n';
    return 0;
}

const bool registered = [] {
    registerCommand({QStringLiteral("serve"),
                     QStringLiteral("serve [--port P] [--address ADDR]  accept client stations' orders until "
                                    "stopped or DISTIME"),
                     runServe});
    registerCommand({QStringLiteral("client set"),
                     QStringLiteral("client set NAME [--network on|off] [--user U] [--password P] "
                                    "[--credit N|--no-credit] [--ip ADDR]  network settings of an account"),
                     runClientSet});
    return true;
}();

} // namespace

} // namespace lhc::cli
