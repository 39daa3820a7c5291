#pragma once

#include "web/WebConfig.h"

#include <QHash>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QTcpServer>

#include <optional>

class QTcpSocket;

namespace lhc {

// The listening socket of the web view. It admits a connection only within the limits (connections
// at once and per address), does the TLS handshake itself when configured, and hands the HTTP
// library only connections it watches: a request larger than the limit, a request not complete
// within its time and a kept-alive connection idle too long are closed. (The library bounds none
// of these itself.) Every refusal is logged with its reason.
class WebListener : public QTcpServer {
    Q_OBJECT
public:
    WebListener(const WebLimits &limits, std::optional<QSslConfiguration> tls, QObject *parent = nullptr);

    // The server read a whole request on this connection: its size count starts again and the
    // idle time runs.
    void requestRead(QTcpSocket *socket);
    // The connection carries a live stream from now on: no time limit, nothing more to read.
    void streaming(QTcpSocket *socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void admitted(QTcpSocket *socket);
    void readSome(QTcpSocket *socket);
    void timedOut(QTcpSocket *socket);
    void close(QTcpSocket *socket, const QString &reason);

    WebLimits m_limits;
    std::optional<QSslConfiguration> m_tls;
    QHash<QHostAddress, int> m_perAddress;
    int m_connections = 0;
};

} // namespace lhc
