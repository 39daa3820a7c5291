/*
 * Owns the network receive controls and turns outside activity into throttled reloads. The button
 * or the server pane toggles a NetServer made on first start; each start reads port, auto-stop
 * time and limits afresh, then starts the owner's web view when WEBPORT is set. Orders booked by
 * the server and notices from the change feed pass through one RefreshThrottle that emits
 * refreshRequested, while the web view hears of every notice. followChanges must be called before
 * database notices arrive, and the address pane looks up the external address when clicked.
 */
#include "main/NetControl.h"

#include "app/MsgBox.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "entry/Posting.h"
#include "exposure/RefreshThrottle.h"
#include "net/ChangeFeed.h"
#include "net/ConErrorDialog.h"
#include "net/ExternalAddress.h"
#include "net/NetServer.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace lhc {

NetControl::NetControl(QWidget *window) : QObject(window), m_window(window)
{
    m_button = new QPushButton(QStringLiteral("开启网络接收"));
    m_button->setObjectName(QStringLiteral("BtNet"));
    m_button->setFocusPolicy(Qt::NoFocus);
    // The "tag" property reads 0 while stopped and 1 while running; showStopped and showRunning
    // keep it in step with the text.
    m_button->setProperty("tag", 0);
    m_serverPane = new QLabel(QStringLiteral("网络接收：已关闭"));
    m_serverPane->setObjectName(QStringLiteral("RzStatusPane3"));
    m_serverPane->setCursor(Qt::PointingHandCursor);
    m_addressPane = new QLabel(QStringLiteral("外网IP：鼠标点击此处获取"));
    m_addressPane->setObjectName(QStringLiteral("RzStatusPane5"));
    m_addressPane->setCursor(Qt::PointingHandCursor);
    // The filter makes both status labels act on a click; see eventFilter.
    m_serverPane->installEventFilter(this);
    m_addressPane->installEventFilter(this);
    connect(m_button, &QPushButton::clicked, this, &NetControl::toggleServer);
    // Reloads caused by other stations come a few times a second at most, however fast they book.
    m_reloads = new RefreshThrottle(kStationReloadIntervalMs, this);
    connect(m_reloads, &RefreshThrottle::reload, this, &NetControl::refreshRequested);
    m_feed = new ChangeFeed(this);
    // One reload for a notice however it came; none while automatic refresh (DATArefresh) is off.
    auto reloadForOthers = [this] {
        if (Settings::instance().flag(Key::DATArefresh))
            m_reloads->request();
    };
    connect(m_feed, &ChangeFeed::noticeArrived, this, reloadForOthers);
    connect(m_feed, &ChangeFeed::resynced, this, reloadForOthers);
    // The owner's web view follows every change, whatever DATArefresh says about this window.
    connect(m_feed, &ChangeFeed::noticeArrived, this, [this] { m_web.noteChange(); });
    connect(m_feed, &ChangeFeed::resynced, this, [this] { m_web.noteChange(); });
    // The controls start in the stopped look; nothing listens until startServer succeeds.
    showStopped();
    installUpstreamWindows(window);
}

NetControl::~NetControl() = default;

bool NetControl::eventFilter(QObject *watched, QEvent *event)
{
    // Only the release acts; returning true swallows it, and every other event goes on as usual.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_addressPane) {
            lookUpExternalAddress();
            return true;
        }
        if (watched == m_serverPane) {
            toggleServer();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void NetControl::showStopped()
{
    m_button->setText(QStringLiteral("开启网络接收"));
    m_button->setStyleSheet(QStringLiteral("color: green"));
    m_button->setProperty("tag", 0);
    m_serverPane->setText(QStringLiteral("网络接收：已关闭"));
    // An empty style sheet drops the running colour.
    m_serverPane->setStyleSheet(QString());
    m_serverPane->setToolTip(QStringLiteral("点击开启或断开网络接收"));
}

// The tooltip is left alone here; startWebView adds the web address to it when the web view
// starts.
void NetControl::showRunning()
{
    m_button->setText(QStringLiteral("断开网络接收"));
    m_button->setStyleSheet(QStringLiteral("color: red"));
    m_button->setProperty("tag", 1);
    m_serverPane->setText(QStringLiteral("网络接收：已开启"));
    m_serverPane->setStyleSheet(QStringLiteral("color: fuchsia"));
}

void NetControl::toggleServer()
{
    // A server never created, or one no longer running, is started; only a running one is stopped.
    if (m_server && m_server->isRunning())
        stopServer();
    else
        startServer();
}

void NetControl::startServer()
{
    // The server and its connections are made once, so later starts reuse them without connecting
    // the signals twice.
    if (!m_server) {
        m_server = std::make_unique<NetServer>();
        connect(m_server.get(), &NetServer::logLine, this, &NetControl::logLine);
        // Queued from the connection threads: the posting has released the database by then.
        connect(m_server.get(), &NetServer::orderBooked, m_reloads, &RefreshThrottle::request);
        // An automatic stop also stops the web view and returns to the stopped look without
        // asking.
        connect(m_server.get(), &NetServer::stoppedAutomatically, this, [this] {
            m_web.stop();
            showStopped();
        });
    }
    // Auto-stop time, limits and port come from the settings at each start, so a change applies
    // from the next start.
    m_server->setAutoStopTime(Settings::instance().time(Key::DISTIME));
    m_server->setLimits(NetLimits::fromSettings());
    const int port = Settings::instance().integer(Key::PORT);
    QString error;
    if (!m_server->start(static_cast<quint16>(port), &error)) {
        // A failed start puts the stopped look back and explains that the address is most likely
        // in use.
        showStopped();
        showWarning(error + QLatin1Char('\n') +
                        QStringLiteral("通常每个套接字地址(协议/网络地址/端口)只允许使用一次。"),
                    QStringLiteral("服务开启失败"));
        return;
    }
    showRunning();
    showInfo(QStringLiteral("网络接收服务已开启。如果您有使用路由器，请将端口") + QString::number(port) +
             QStringLiteral("转发至本机内网IP地址。"));
    // The web view starts only after the receive service is up.
    startWebView();
}

void NetControl::startWebView()
{
    // A WEBPORT of 0 means no web view at all.
    if (Settings::instance().integer(Key::WEBPORT) == 0)
        return;
    WebConfig config;
    QString error;
    // A bad configuration and a failed start give the same warning; the receive service keeps
    // running either way.
    if (!WebConfig::fromSettings(&config, &error) || !m_web.start(config, &error)) {
        showWarning(QStringLiteral("网页服务开启失败：") + error, QStringLiteral("服务开启失败"));
        return;
    }
    m_serverPane->setToolTip(QStringLiteral("点击开启或断开网络接收\n老板网页：") + m_web.url());
}

void NetControl::stopServer()
{
    // Declining the question keeps both the service and the web view running.
    if (!askYesNo(QStringLiteral("断开网络接收服务将会导致下庄无法在线下注，确定要断开吗？"), QStringLiteral("提问")))
        return;
    // m_server is set here, because toggleServer calls stopServer only for a running server.
    m_server->stop();
    m_web.stop();
    showStopped();
    showInfo(QStringLiteral("网络接收服务已关闭。"));
}

void NetControl::followChanges()
{
    // The database is followed again on every call; the LAN port is tried only on the first.
    m_feed->followDatabase();
    if (m_lanStarted)
        return;
    // The flag is set before the attempt, so a failed listen is not retried and its message shows
    // only once.
    m_lanStarted = true;
    QString error;
    if (!m_feed->listenLan(runtime().refreshPort, &error))
        showInfo(error + QLatin1Char('\n') + QStringLiteral("端口已被另一个程序占用，此程序将无法自动刷新网络数据。"));
}

void NetControl::lookUpExternalAddress()
{
    m_addressPane->setText(QStringLiteral("正在获取外网IP,请稍候..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The lookup runs on this thread under a wait cursor; an empty result means no page gave an
    // address.
    const QString address = LookupExternalAddress(lookupPages());
    QApplication::restoreOverrideCursor();
    if (address.isEmpty()) {
        m_addressPane->setText(QStringLiteral("无法获取外网IP"));
        showInfo(QStringLiteral("无法获取外网IP，请从其它渠道获取。"));
        return;
    }
    m_addressPane->setText(QStringLiteral("外网IP：") + address);
    // A found address is shown in the pane and put on the clipboard as well.
    QApplication::clipboard()->setText(address);
    showInfo(QStringLiteral("您的外网IP是：") + address + QStringLiteral("，已复制至剪贴板。"));
}

} // namespace lhc
