/*
 * Runs the web service on its own thread and controls it from the caller's thread. start loads the
 * TLS files, starts the thread and creates the service there with a blocking call, so its result
 * is known on return. stop deletes the service on that thread in the same way before ending the
 * thread. m_mutex guards m_service, which noteChange reads from any thread to post a change
 * notice.
 */
#include "web/WebServer.h"

#include "app/ProgramLog.h"
#include "web/TlsFiles.h"
#include "web/WebService.h"

#include <utility>

namespace lhc {

WebServer::WebServer()
{
    m_thread.setObjectName(QStringLiteral("web"));
}

WebServer::~WebServer()
{
    stop();
}

bool WebServer::start(const WebConfig &config, QString *error, const WebLimits &limits)
{
    // A running service is stopped first, so start may be called again.
    stop();
    std::optional<QSslConfiguration> tls;
    QString reason;
    if (config.tls()) {
        tls = loadTlsFiles(config.certificateFile, config.keyFile, &reason);
        if (!tls) {
            if (error)
                *error = reason;
            return false;
        }
    }
    // The context object is moved to the web thread so that invokeMethod runs the lambda there;
    // the service is created inside it and belongs to that thread.
    m_thread.start();
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    bool ok = false;
    // BlockingQueuedConnection waits for the lambda to finish, which is why the lambda may capture
    // locals by reference. It would deadlock if called from the web thread itself.
    QMetaObject::invokeMethod(
        m_context,
        [&] {
            auto *service = new WebService(config, limits, tls);
            if (m_clock)
                service->setClock(m_clock);
            ok = service->start(&reason);
            if (ok) {
                const QMutexLocker lock(&m_mutex);
                m_service = service;
                m_port = service->port();
            } else {
                delete service;
            }
        },
        Qt::BlockingQueuedConnection);
    if (!ok) {
        // A failed start still runs stop, to end the thread and delete the context.
        stop();
        if (error)
            *error = reason;
        return false;
    }
    QString host = config.address.toString();
    if (config.address.protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    m_url = (tls ? QStringLiteral("https://") : QStringLiteral("http://")) + host + QLatin1Char(':') +
        QString::number(m_port) + QLatin1Char('/');
    programLog(LogLevel::Info, QStringLiteral("网页服务已开启：") + m_url);
    if (!tls && config.beyondLoopback())
        programLog(LogLevel::Warning,
                   QStringLiteral("警告：网页服务在 ") + host + QLatin1Char(':') + QString::number(m_port) +
                       QStringLiteral(
                           " 上不加密监听，其它电脑可以连接：密码和数据在网络上可被窃听。请设置 WEBCERT 和 WEBKEY "
                           "（证书和私钥文件）使用 HTTPS，或只在 127.0.0.1 上监听（WEBADDRESS）。"));
    return true;
}

void WebServer::stop()
{
    WebService *service = nullptr;
    {
        const QMutexLocker lock(&m_mutex);
        // The pointer is taken out and cleared under the lock, so noteChange posts nothing more;
        // the deletion then runs outside the lock, on the web thread.
        std::swap(service, m_service);
    }
    if (service) {
        QMetaObject::invokeMethod(
            m_context, [service] { delete service; }, Qt::BlockingQueuedConnection);
        programLog(LogLevel::Info, QStringLiteral("网页服务已关闭。"));
    }
    if (m_thread.isRunning()) {
        // The thread ends only after the service is gone, and the context is deleted after wait,
        // when none of its events can still run.
        m_thread.quit();
        m_thread.wait();
    }
    delete m_context;
    m_context = nullptr;
    m_port = 0;
    m_url.clear();
}

void WebServer::noteChange()
{
    // Posted under the lock, so the service is not deleted meanwhile; a notice still queued when it
    // is deleted goes with it.
    const QMutexLocker lock(&m_mutex);
    if (m_service)
        QMetaObject::invokeMethod(m_service, &WebService::noteChange, Qt::QueuedConnection);
}

} // namespace lhc
