// serve, client set: the network server without a window, and the network settings of accounts.
#include "CommandParser.h"
#include "ServeWeb.h"
#include "Vocabulary.h"

#include "admin/Accounts.h"
#include "app/Amount.h"
#include "app/OperationLog.h"
#include "app/ProgramLog.h"
#include "app/Settings.h"
#include "entry/Posting.h"
#include "net/NetServer.h"
#include "store/DataAccess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace lhc::cli {

namespace {

// Written by the signal handler and read by the timer on the main thread. Being atomic keeps that
// exchange well-defined.
std::atomic<bool> g_stopRequested{false};

extern "C" void requestStop(int)
{
    g_stopRequested = true;
}

int runServe(Invocation &inv)
{
    int port = Settings::instance().integer(Key::PORT);
    // Without --port the PORT setting applies. A given value must be an integer from 0 to 65535.
    if (inv.isSet(QStringLiteral("port")) && !inv.readInteger(QStringLiteral("port"), &port, 0, 65535))
        return kExitUsage;
    // The server listens on every address unless --address parses as an IP address.
    QHostAddress address(QHostAddress::Any);
    const QString addressText = inv.value(QStringLiteral("address"));
    if (!addressText.isEmpty() && !address.setAddress(addressText))
        return inv.usageError(QStringLiteral("--address 的值“") + addressText + QStringLiteral("”不是 IP 地址。"));

    // Logins and orders go to the operation log, as on the desktop; connections, logins, refusals
    // and database errors to lhc.log. Both are also printed on stderr with their dates.
    const bool echo = !inv.quiet();
    // Writes each line as UTF-8 with a newline directly to stderr, flushing every time so lines
    // appear immediately.
    auto print = [](const QString &line) {
        const QByteArray bytes = line.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
        std::fflush(stderr);
    };
    // Always appends to the operation log. The timestamped stderr copy appears only when not
    // quiet.
    auto operation = [echo, print](const QString &line) {
        appendOperationLog(line);
        if (echo)
            print(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                  QStringLiteral(" 操作 ") + line);
    };
    NetServer server;
    QObject::connect(&server, &NetServer::logLine, operation);
    // Reaching the automatic stop time ends the event loop, just as a signal does.
    QObject::connect(&server, &NetServer::stoppedAutomatically, QCoreApplication::instance(), &QCoreApplication::quit);
    server.setAutoStopTime(Settings::instance().time(Key::DISTIME));
    server.setLimits(NetLimits::fromSettings());
    QString error;
    if (!server.start(static_cast<quint16>(port), &error, address)) {
        // Shown as "*" when listening on all addresses, for example "*:8000".
        const QString where = (addressText.isEmpty() ? QStringLiteral("*") : addressText) + QLatin1Char(':') +
            QString::number(port);
        return inv.fail(QStringLiteral("无法在 ") + where + QStringLiteral(" 开启网络接收服务：") + error);
    }
    setOrderLogSink(operation);
    if (echo)
        setProgramLogEcho(print);
    ServeWeb web;
    int webExit = kExitOk;
    // If the web page cannot start, the network server is stopped and the echo cleared, and web's
    // own exit code is returned.
    if (!web.start(inv, &webExit)) {
        server.stop();
        setProgramLogEcho({});
        return webExit;
    }
    // Reports server.port(), the port actually bound, which matters when 0 was requested.
    inv.status(QStringLiteral("网络接收服务已开启。如果您有使用路由器，请将端口") + QString::number(server.port()) +
               QStringLiteral("转发至本机内网IP地址。"));

    // Cleared before the handlers are installed so that a stop left over from an earlier run does
    // not end this one at once.
    g_stopRequested = false;
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (g_stopRequested)
            QCoreApplication::quit();
    });
    // Polls the flag every 100 ms, so a signal stops the loop within about that time.
    watch.start(100);
    // Blocks until a signal or the automatic stop calls quit.
    QCoreApplication::exec();
    // Teardown runs in order: the web page, then the server, then the log hooks are reset. The
    // order sink goes back to writing the operation log without echo.
    web.stop();
    server.stop();
    setProgramLogEcho({});
    setOrderLogSink([](const QString &line) { appendOperationLog(line); });
    return kExitOk;
}

int runClientSet(Invocation &inv)
{
    // Rejected before anything else is read, even when a value was given.
    if (inv.isSet(QStringLiteral("password")))
        return inv.usageError(QStringLiteral("密码不能写在命令行上（进程列表里看得见）：请用 --password-file 文件"
                                             "（- 为标准输入），或 --ask-password 在终端上输入。"));
    const QString network = inv.value(QStringLiteral("network"));
    // --network is optional, but when given it must be exactly "on" or "off".
    if (inv.isSet(QStringLiteral("network")) && network != QStringLiteral("on") && network != QStringLiteral("off"))
        return inv.usageError(QStringLiteral("--network 的值只能是 on 或 off，不是“") + network +
                              QStringLiteral("”。"));
    const bool hasCredit = inv.isSet(QStringLiteral("credit"));
    const bool noCredit = inv.isSet(QStringLiteral("no-credit"));
    if (hasCredit && noCredit)
        return inv.usageError(QStringLiteral("--credit 和 --no-credit 只能用一个。"));
    double credit = 0;
    // readAmount reports its own usage error, so only the exit code is returned here.
    if (hasCredit && !inv.readAmount(QStringLiteral("credit"), &credit))
        return kExitUsage;
    const QString name = inv.arg(0);
    Tkhzl account;
    int rc = kExitOk;
    if (!findAccount(inv, name, &account, &rc))
        return rc;
    QString password;
    bool hasPassword = false;
    // hasPassword is set only when a password came from the file or the terminal. Otherwise the
    // stored password is kept further down.
    if (!inv.readSecret(QStringLiteral("password-file"), QStringLiteral("ask-password"), QStringLiteral("新密码："),
                        QStringLiteral("请再输入一次新密码："), &password, &hasPassword, &rc))
        return rc;
    // The side comes from Grade. Credit options apply only to players, --ip only to dealers.
    const bool dealer = account.Grade == kLevelDealer;
    if (dealer && (hasCredit || noCredit))
        return inv.fail(name + QStringLiteral(" 是上庄：额度只用于玩家。"));
    const bool hasIp = inv.isSet(QStringLiteral("ip"));
    if (!dealer && hasIp)
        return inv.fail(name + QStringLiteral(" 是玩家：IP地址只用于上庄。"));
    const bool hasUser = inv.isSet(QStringLiteral("user"));
    const QString user = inv.value(QStringLiteral("user"));

    // An empty value means --network was not given, so the stored setting is left as it is.
    if (!network.isEmpty())
        account.Network = network == QStringLiteral("on");
    if (hasUser)
        account.UserName = user;
    if (hasIp)
        account.IPad = inv.value(QStringLiteral("ip"));
    // --credit turns the limit on and sets the amount.
    if (hasCredit) {
        account.EdXz = true;
        account.Ed = credit;
    }
    // --no-credit only turns the limit off and leaves account.Ed as it was.
    if (noCredit)
        account.EdXz = false;
    // Every field is sent. Fields the command did not touch are resent from the loaded record.
    AccountSettings settings;
    settings.network = account.Network;
    settings.ip = account.IPad;
    settings.userName = account.UserName;
    settings.password = hasPassword ? password : account.password; // the stored text keeps the stored password
    settings.creditLimit = account.EdXz;
    settings.credit = formatAmount(account.Ed);
    QString message;
    if (!saveAccountSettings(name, settings, &message))
        return inv.fail((message == kUserNameTaken ? QStringLiteral("用户名 ") + user : name) + QStringLiteral("：") +
                        message);
    // The printed row comes from the locally edited record, not from a fresh read.
    accountTable(inv.out(), dealer);
    accountRow(inv.out(), account);
    return kExitOk;
}

const bool registered = [] {
    registerCommand({
        .name = QStringLiteral("serve"),
        .task = Task::Network,
        .summary = QStringLiteral("网络接收服务：接收下线站点的注单，直到被停止或到达自动断开时间（DISTIME）"),
        .details = QStringLiteral(
            "登录、注单和停止的记录写到标准错误。SIGINT 或 SIGTERM 停止服务。\n"
            "带 --web-port（或设置了 WEBPORT）时同时开启网页：用本站操作员的密码登录，查看实时的号码金额、"
            "风险、吃码上报和最新注单；设置 WEBCERT 和 WEBKEY 时用 HTTPS。"),
        .options = {{{QStringLiteral("port")},
                     QStringLiteral("端口"),
                     QStringLiteral("监听的端口（默认取设置 PORT；0 为任意空闲端口）")},
                    {{QStringLiteral("address")},
                     QStringLiteral("地址"),
                     QStringLiteral("只在这个 IP 地址上监听（默认：所有地址）")},
                    {{QStringLiteral("web-port")},
                     QStringLiteral("端口"),
                     QStringLiteral("同时开启老板的网页（只读的实时盘口）：监听的端口（默认取设置 WEBPORT，0 为不开；"
                                    "这里的 0 为任意空闲端口）")},
                    {{QStringLiteral("web-address")},
                     QStringLiteral("地址"),
                     QStringLiteral("网页只在这个 IP 地址上监听（默认取设置 WEBADDRESS：127.0.0.1）")}},
        .run = runServe,
        .printsData = false,
    });
    registerCommand({
        .name = QStringLiteral("client set"),
        .task = Task::Accounts,
        .summary = QStringLiteral("玩家或上庄的网络设置：网络、用户名、密码、额度、IP地址"),
        .details = QStringLiteral("玩家的密码是本站检查下线登录用的（只存摘要）；上庄的密码是本站登录上庄时发送的。\n"
                                  "密码不写在命令行上：用 --password-file 或 --ask-password。"),
        .args = {{QStringLiteral("姓名"), QStringLiteral("玩家或上庄")}},
        .options = {{{QStringLiteral("network")}, QStringLiteral("on|off"), QStringLiteral("是否为网络账户")},
                    {{QStringLiteral("user")}, QStringLiteral("用户名"), QStringLiteral("网络登录的用户名")},
                    {{QStringLiteral("password-file")},
                     QStringLiteral("文件"),
                     QStringLiteral("从文件的第一行读密码（- 为标准输入）")},
                    {{QStringLiteral("ask-password")}, {}, QStringLiteral("在终端上输入密码（不显示）")},
                    {{QStringLiteral("credit")},
                     QStringLiteral("金额"),
                     QStringLiteral("玩家的额度（金额），并开启额度限制")},
                    {{QStringLiteral("no-credit")}, {}, QStringLiteral("玩家不限额度")},
                    {{QStringLiteral("ip")}, QStringLiteral("地址"), QStringLiteral("上庄站点的 IP 地址")},
                    {{QStringLiteral("password")}, QStringLiteral("密码"), {}, true}},
        .run = runClientSet,
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
