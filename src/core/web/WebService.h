#pragma once

#include "exposure/RefreshThrottle.h"
#include "net/LoginThrottle.h"
#include "web/WebConfig.h"
#include "web/WebSessions.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHash>
#include <QSslConfiguration>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QHttpServerResponder;

namespace lhc {

class EventStreams;
class WebListener;
struct HttpAnswer;
struct OwnerView;

// The owner's web view on the thread that serves it: the login and logout, the page and its
// files, the JSON figures and the live streams. Nothing here changes the book.
class WebService : public QAbstractHttpServer {
    Q_OBJECT
public:
    WebService(const WebConfig &config, const WebLimits &limits, std::optional<QSslConfiguration> tls,
               QObject *parent = nullptr);
    ~WebService() override;

    // Listens at the configured address and port; false with the reason.
    bool start(QString *error);
    quint16 port() const;
    // The figures may have changed: the live streams get an update within the update interval.
    void noteChange();
    // The clock sessions expire by (milliseconds); a monotonic clock unless a test sets one.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Login;
    std::optional<WebSession> sessionOf(const QHttpServerRequest &request);
    HttpAnswer answer(const QHttpServerRequest &request, const QString &path, const std::optional<WebSession> &session);
    HttpAnswer dataAnswer(const QHttpServerRequest &request, const QString &path, const WebSession &session);
    void login(const QHttpServerRequest &request, QTcpSocket *socket);
    // Checks the login once its turn has come (LoginThrottle), waiting on a timer until then.
    void loginInTurn(const Login &login, const std::shared_ptr<QHttpServerResponder> &responder, QTcpSocket *socket);
    void finishLogin(const Login &login, QHttpServerResponder &responder);
    HttpAnswer logout(const QHttpServerRequest &request);
    void openStream(const QHttpServerRequest &request, QTcpSocket *socket, const WebSession &session);
    void send(const QHttpServerRequest &request, QTcpSocket *socket, const HttpAnswer &answer);
    QByteArray figuresEvent(const OwnerView &view);
    void expireSessions();
    qint64 now() const { return m_clock(); }

    WebConfig m_config;
    WebLimits m_limits;
    std::optional<QSslConfiguration> m_tls;
    WebListener *m_listener = nullptr; // owned by the library once bound
    WebSessions m_sessions;
    LoginThrottle m_throttle;
    QElapsedTimer m_monotonic;
    std::function<qint64()> m_clock;
    std::unique_ptr<EventStreams> m_streams;
    RefreshThrottle m_updates;
    QTimer m_heartbeat;
    // Answers to logins that wait out the wrong-password delay, by connection.
    QHash<QTcpSocket *, std::shared_ptr<QHttpServerResponder>> m_waiting;
};

} // namespace lhc
