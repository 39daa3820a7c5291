#pragma once

#include "web/WebConfig.h"

#include <QMutex>
#include <QString>
#include <QThread>

#include <functional>

namespace lhc {

class WebService;

// The owner's web view, served on a thread of its own so that neither the desktop's window nor
// the network server waits for a browser. Started by `lhc-cli serve --web-port` and by the
// desktop's network server when WEBPORT names a port.
class WebServer {
public:
    WebServer();
    ~WebServer();
    WebServer(const WebServer &) = delete;
    WebServer &operator=(const WebServer &) = delete;

    // Listens as configured; false with the reason (the port is taken, the address is not this
    // machine's, the certificate or key cannot be read). Logs where it listens, and warns when
    // browsers on other machines would reach it without TLS.
    bool start(const WebConfig &config, QString *error = nullptr, const WebLimits &limits = {});
    void stop();
    bool isRunning() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:8080/" (https with TLS).
    QString url() const { return m_url; }

    // The one way in for change notices, from any thread: committed changes of this process, the
    // network server's bookings, other stations' notices. Live streams get an update within the
    // update interval.
    void noteChange();

    // For tests: the clock sessions expire by, in milliseconds. Set before start().
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

private:
    QThread m_thread;
    QObject *m_context = nullptr; // lives in m_thread: queued calls run there
    QMutex m_mutex;               // guards m_service against notices from other threads
    WebService *m_service = nullptr;
    std::function<qint64()> m_clock;
    quint16 m_port = 0;
    QString m_url;
};

} // namespace lhc
