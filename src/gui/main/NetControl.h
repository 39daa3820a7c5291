#pragma once

#include "web/WebServer.h"

#include <QObject>

#include <memory>

class QLabel;
class QPushButton;

namespace lhc {

class ChangeFeed;
class NetServer;
class RefreshThrottle;

// The network controls of the main window: the receive service button (BtNet) with its
// status pane (RzStatusPane3), the external-address pane (RzStatusPane5) and the change
// notices from other stations (through the shared database and the LAN). The owner's web view
// runs while the service does.
class NetControl : public QObject {
    Q_OBJECT
public:
    explicit NetControl(QWidget *window);
    ~NetControl() override;

    QPushButton *button() const { return m_button; }
    QLabel *serverPane() const { return m_serverPane; }
    QLabel *addressPane() const { return m_addressPane; }

    // Listens for other stations' changes: the LAN from the first call on, the open database
    // anew after it changed. Called on every show of the main window.
    void followChanges();
    ChangeFeed *changeFeed() const { return m_feed; }
    void lookUpExternalAddress();
    void toggleServer();
    // A committed change of this station's data, from any thread: the owner's web view follows it.
    void noteChange() { m_web.noteChange(); }
    // The owner's web view beside the network server (WEBPORT); not running when WEBPORT is 0.
    const WebServer &webView() const { return m_web; }

Q_SIGNALS:
    void refreshRequested();
    void logLine(const QString &line);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showStopped();
    void showRunning();
    void startServer();
    void stopServer();
    void startWebView();

    QWidget *m_window;
    QPushButton *m_button;
    QLabel *m_serverPane;
    QLabel *m_addressPane;
    std::unique_ptr<NetServer> m_server;
    WebServer m_web;
    ChangeFeed *m_feed = nullptr;
    bool m_lanStarted = false;
    RefreshThrottle *m_reloads = nullptr;
};

} // namespace lhc
