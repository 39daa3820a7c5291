#pragma once

#include "net/WireCodec.h"

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

namespace lhc {

// Listens for the UDP refresh notices of other stations on the LAN. Lives in the owner's thread
// (the GUI thread in the desktop program); ChangeFeed puts it together with the database's notices.
class RefreshListener : public QObject {
    Q_OBJECT
public:
    explicit RefreshListener(QObject *parent = nullptr);

    // Binds the UDP port (shared with other programs on this machine); false with the error text.
    bool start(quint16 port = kRefreshPort, QString *error = nullptr,
               const QHostAddress &address = QHostAddress::AnyIPv4);
    void stop();
    quint16 port() const;

    // The sender of a datagram that is a notice of another station; empty for anything else.
    static QString otherStation(const QByteArray &datagram, const QString &ownStationId);

Q_SIGNALS:
    void noticeReceived(const QString &fromStation);

private:
    void readPending();

    QUdpSocket m_socket;
};

} // namespace lhc
