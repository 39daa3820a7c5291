#pragma once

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
// notices from other stations (through the shared database and the LAN).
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

    QWidget *m_window;
    QPushButton *m_button;
    QLabel *m_serverPane;
    QLabel *m_addressPane;
    std::unique_ptr<NetServer> m_server;
    ChangeFeed *m_feed = nullptr;
    bool m_lanStarted = false;
    RefreshThrottle *m_reloads = nullptr;
};

} // namespace lhc
