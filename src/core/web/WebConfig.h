#pragma once

#include <QHostAddress>
#include <QString>

namespace lhc {

// How the owner's web view is served.
struct WebConfig {
    quint16 port = 0; // 0: any free port
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    // PEM files; when either is named the view is served over TLS only.
    QString certificateFile;
    QString keyFile;
    int sessionHours = 12;
    int loginDelayMs = 1000; // after a wrong password, doubling with each further one

    bool tls() const { return !certificateFile.isEmpty() || !keyFile.isEmpty(); }
    // Whether browsers on other machines can reach it.
    bool beyondLoopback() const { return !address.isLoopback(); }

    // WEBPORT, WEBADDRESS, WEBCERT, WEBKEY, WEBSESSION and the network server's NETLOGINDELAY.
    // False with the reason when WEBADDRESS is no IP address.
    static bool fromSettings(WebConfig *config, QString *error);
};

// What the web view allows browsers, so that none can exhaust it.
struct WebLimits {
    int maxConnections = 256;
    int maxPerAddress = 32;
    int maxStreams = 200;               // live streams open at once
    int maxStreamsPerSession = 8;       // one login's tabs
    qint64 maxRequestBytes = 64 * 1024; // a request's head and body together
    int requestTimeoutMs = 30000;       // a connection must complete each request within this time
    int idleTimeoutMs = 120000;         // a kept-alive connection without a request this long is closed
    int heartbeatMs = 15000;            // a comment on every live stream keeps it open through proxies
    qint64 maxUnsentBytes = 1 << 20;    // a stream whose browser reads nothing is closed
    int maxSessions = 1000;
    int updateIntervalMs = 250; // live updates come at most this often
};

} // namespace lhc
