// watch: the change notices of the other stations, one line each as they arrive.
#include "CommandParser.h"

#include "app/Runtime.h"
#include "net/ChangeFeed.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace lhc::cli {

namespace {

// Only this flag is touched by the signal handler. A 100 ms timer in runWatch reads it and quits
// the event loop, so no Qt call happens inside the handler.
std::atomic<bool> g_stop{false};

// Uses C linkage so it can be passed to std::signal.
extern "C" void stopWatching(int)
{
    g_stop = true;
}

// Text-mode label for each change kind. A value outside the switch yields an empty label.
QString kindLabel(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::Orders:
        return QStringLiteral("注单");
    case ChangeKind::Reports:
        return QStringLiteral("上报");
    case ChangeKind::Accounts:
        return QStringLiteral("账户");
    case ChangeKind::Odds:
        return QStringLiteral("赔率");
    case ChangeKind::Settings:
        return QStringLiteral("设置");
    case ChangeKind::Settlement:
        return QStringLiteral("结算");
    case ChangeKind::Bills:
        return QStringLiteral("帐单");
    case ChangeKind::Period:
        return QStringLiteral("本期数据");
    }
    return {};
}

// Backslashes are escaped first so the escapes added after them are not doubled. Tabs and line
// breaks are escaped so they cannot split the tab-separated line; for example, a tab becomes the
// two characters \t.
QString escapeCell(QString text)
{
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"));
}

// Each change is its label plus the client, if any, joined by "，". A notice with no changes prints
// "刷新". The four columns match the header printed before the loop.
QString textLine(const StationNotice &n)
{
    QStringList what;
    for (const DataChange &c : n.changes)
        what << kindLabel(c.kind) + (c.client.isEmpty() ? QString() : QLatin1Char(' ') + c.client);
    if (what.isEmpty())
        what << QStringLiteral("刷新");
    return n.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('\t') + n.station +
        QLatin1Char('\t') +
        (n.source == StationNotice::Source::Database ? QStringLiteral("数据库") : QStringLiteral("局域网")) +
        QLatin1Char('\t') + escapeCell(what.join(QStringLiteral("，")));
}

// One compact JSON object per line, with time in ISO format with milliseconds. The "client" key
// appears only when the change names one.
QString jsonLine(const StationNotice &n)
{
    QJsonArray changes;
    for (const DataChange &c : n.changes) {
        QJsonObject o{{QStringLiteral("kind"), changeKindName(c.kind)}};
        if (!c.client.isEmpty())
            o[QStringLiteral("client")] = c.client;
        changes.append(o);
    }
    const QJsonObject o{
        {QStringLiteral("time"), n.time.toString(Qt::ISODateWithMs)},
        {QStringLiteral("station"), n.station},
        {QStringLiteral("source"),
         n.source == StationNotice::Source::Database ? QStringLiteral("database") : QStringLiteral("lan")},
        {QStringLiteral("changes"), changes},
    };
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Writes straight to stdout and flushes each line, so a reader on a pipe sees every notice as it
// arrives.
void printLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

int runWatch(Invocation &inv)
{
    // Zero means no limit for both. The options accept 1 to 1e9 notices and 1 second to 365 days.
    int count = 0;
    int timeout = 0;
    if (inv.isSet(QStringLiteral("count")) && !inv.readInteger(QStringLiteral("count"), &count, 1, 1000000000))
        return kExitUsage;
    if (inv.isSet(QStringLiteral("timeout")) && !inv.readInteger(QStringLiteral("timeout"), &timeout, 1, 86400 * 365))
        return kExitUsage;
    // The port only matters on the LAN path; on PostgreSQL it is read but unused.
    int port = runtime().refreshPort;
    if (inv.isSet(QStringLiteral("port")) && !inv.readInteger(QStringLiteral("port"), &port, 1, 65535))
        return kExitUsage;
    const bool json = inv.isSet(QStringLiteral("json"));

    ChangeFeed feed;
    // On PostgreSQL the feed follows database notifications and reconnects itself. On any other
    // engine it listens for UDP broadcasts.
    const bool onDatabase = Database::instance().engine() == Engine::Postgres;
    if (onDatabase) {
        // `again` distinguishes a reconnect from the first listen. The reconnect message warns
        // that changes made during the outage were not announced.
        QObject::connect(&feed, &ChangeFeed::databaseListening, [&inv](bool again) {
            inv.status(again ? QStringLiteral("已重新连接数据库，继续监听变更通知（中断期间的变更没有通知）。")
                             : QStringLiteral("正在监听数据库 ") + Database::instance().displayTarget() +
                               QStringLiteral(" 的变更通知。"));
        });
        QObject::connect(&feed, &ChangeFeed::databaseLost, [&inv](const QString &reason) {
            inv.status(QStringLiteral("数据库连接中断，正在重新连接：") + reason);
        });
        feed.followDatabase();
    } else {
        QString error;
        // A bind failure ends the command before the event loop starts.
        if (!feed.listenLan(static_cast<quint16>(port), &error))
            return inv.fail(QStringLiteral("无法监听 UDP 端口 ") + QString::number(port) + QStringLiteral("：") +
                            error);
        inv.status(QStringLiteral("正在监听局域网 UDP 端口 ") + QString::number(port) +
                   QStringLiteral(" 的刷新通知。"));
    }
    // The header is printed only in text mode, so JSON output stays one object per line.
    if (!json)
        printLine(QStringLiteral("时间\t站点\t来源\t变更"));

    int exitCode = kExitOk;
    int heard = 0;
    QTimer quiet;
    quiet.setSingleShot(true);
    // The single-shot timer fires only after `timeout` seconds with no notice. It then warns, sets
    // the exit code to kExitFailure and ends the loop.
    QObject::connect(&quiet, &QTimer::timeout, [&] {
        inv.warn(QStringLiteral("%1 秒内没有收到变更通知。").arg(timeout));
        exitCode = kExitFailure;
        QCoreApplication::quit();
    });
    // Every notice restarts the quiet timer. With --count 3, the third notice quits with kExitOk
    // without restarting it.
    QObject::connect(&feed, &ChangeFeed::noticeArrived, [&](const StationNotice &n) {
        printLine(json ? jsonLine(n) : textLine(n));
        if (count > 0 && ++heard >= count)
            QCoreApplication::quit();
        else if (timeout > 0)
            quiet.start(timeout * 1000);
    });
    if (timeout > 0)
        quiet.start(timeout * 1000);

    // Cleared first so a stop left over from an earlier run cannot end this one at once.
    g_stop = false;
    std::signal(SIGINT, stopWatching);
    std::signal(SIGTERM, stopWatching);
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, [] {
        if (g_stop)
            QCoreApplication::quit();
    });
    // Polling every 100 ms means SIGINT or SIGTERM ends the watch within about a tenth of a
    // second, with exit code kExitOk.
    stopCheck.start(100);
    QCoreApplication::exec();
    // Stops the feed after the loop returns, before `feed` and the timers it talks to are
    // destroyed.
    feed.stop();
    return exitCode;
}

const bool registered = registerCommand({
    .name = QStringLiteral("watch"),
    .task = Task::Network,
    .summary = QStringLiteral("显示其它站点的变更通知，一条一行（时间、站点、来源、变更）"),
    .details = QStringLiteral("在 PostgreSQL 数据库上（--db）收听数据库的通知，跨网段、路由器和 VPN 也收得到；\n"
                              "在本机 SQLite 数据库上收听局域网的 UDP 刷新通知（端口 59237，或 --port）。\n"
                              "--count N：收到 N 条后退出（0）；--timeout 秒：这么久没有通知就退出（1）。\n"
                              "SIGINT 或 SIGTERM 结束（0）。--json 每行一个 JSON 对象。"),
    .options = {{{QStringLiteral("count")}, QStringLiteral("N"), QStringLiteral("收到 N 条通知后退出")},
                {{QStringLiteral("timeout")}, QStringLiteral("秒"), QStringLiteral("这么多秒内没有通知就以 1 退出")},
                {{QStringLiteral("port")},
                 QStringLiteral("端口"),
                 QStringLiteral("局域网通知的 UDP 端口（SQLite；默认 59237）")}},
    .run = runWatch,
});

} // namespace

} // namespace lhc::cli
