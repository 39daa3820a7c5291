#pragma once

#include <QObject>

#include <memory>

class QLabel;
class QPushButton;

namespace lhc {

class NetServer;
class RefreshListener;
class RefreshThrottle;

// The network controls of the main window: the receive service button (BtNet) with its
// status pane (RzStatusPane3), the external-address pane (RzStatusPane5) and the refresh
// notices from other stations.
class NetControl : public QObject {
    Q_OBJECT
public:
    explicit NetControl(QWidget *window);
    ~NetControl() override;

    QPushButton *button() const { return m_button; }
    QLabel *serverPane() const { return m_serverPane; }
    QLabel *addressPane() const { return m_addressPane; }

    void startRefreshListener();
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
    RefreshListener *m_listener = nullptr;
    RefreshThrottle *m_reloads = nullptr;
};

} // namespace lhc
