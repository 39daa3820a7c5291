/*
 * Starts the optional web server that runs beside serve and keeps it told of data changes. start
 * reads the web settings, lets --web-port and --web-address override them, and once the server is
 * up installs a change sink and ChangeFeed handlers that all call noteChange. stop puts back the
 * plain sink that only sends the refresh, as openSession installs it. The destructor calls stop,
 * so leaving scope cannot leave the sink capturing a destroyed object.
 */
#include "ServeWeb.h"

#include "app/Runtime.h"
#include "app/Settings.h"
#include "store/ChangeNotice.h"
#include "store/Refresh.h"

namespace lhc::cli {

ServeWeb::~ServeWeb()
{
    stop();
}

bool ServeWeb::start(Invocation &inv, int *exitCode)
{
    WebConfig config;
    QString error;
    if (!WebConfig::fromSettings(&config, &error)) {
        *exitCode = inv.fail(error);
        return false;
    }
    const bool portGiven = inv.isSet(QStringLiteral("web-port"));
    // No --web-port and port 0 in the settings mean the web view is off: the result is true with
    // nothing started and exitCode left unchanged.
    if (!portGiven && config.port == 0)
        return true;
    int port = config.port;
    // An explicit port must fall in 0..65535, and any other value ends with the usage exit code.
    if (portGiven && !inv.readInteger(QStringLiteral("web-port"), &port, 0, 65535)) {
        *exitCode = kExitUsage;
        return false;
    }
    config.port = static_cast<quint16>(port);
    const QString addressText = inv.value(QStringLiteral("web-address"));
    // An empty --web-address keeps the address from the settings.
    if (!addressText.isEmpty() && !config.address.setAddress(addressText)) {
        *exitCode = inv.usageError(QStringLiteral("--web-address 的值“") + addressText +
                                   QStringLiteral("”不是 IP 地址。"));
        return false;
    }
    if (!m_server.start(config, &error)) {
        *exitCode = inv.fail(QStringLiteral("无法在 ") + config.address.toString() + QLatin1Char(':') +
                             QString::number(port) + QStringLiteral(" 开启网页服务：") + error);
        return false;
    }
    // m_running is set only once the server is up, so stop after a failed start does nothing.
    m_running = true;
    // What this process books, and what other stations and lhc-cli runs on this database announce.
    setChangeSink([this](const QList<DataChange> &) {
        // The LAN refresh is still sent, as the plain sink sends it, and the web server is told as
        // well.
        SendRefresh();
        m_server.noteChange();
    });
    QObject::connect(&m_notices, &ChangeFeed::noticeArrived, &m_notices, [this] { m_server.noteChange(); });
    QObject::connect(&m_notices, &ChangeFeed::resynced, &m_notices, [this] { m_server.noteChange(); });
    m_notices.followDatabase();
    // When the UDP refresh port cannot be opened this only warns, and the web view keeps running
    // on this process's and the database's notices.
    if (!m_notices.listenLan(runtime().refreshPort, &error))
        inv.warn(QStringLiteral("无法接收局域网其它站点的刷新通知（UDP 端口 ") +
                 QString::number(runtime().refreshPort) + QStringLiteral("）：") + error);
    return true;
}

void ServeWeb::stop()
{
    if (!m_running)
        return;
    // The notices stop first, and the sink is put back before the server stops, so no callback can
    // reach a stopped server.
    m_notices.stop();
    setChangeSink([](const QList<DataChange> &) { SendRefresh(); });
    m_server.stop();
    m_running = false;
}

} // namespace lhc::cli
