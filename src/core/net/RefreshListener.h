#pragma once

#include "net/WireCodec.h"

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

namespace lhc {

// Listens for the refresh notices of other stations that share the database and asks the owner
// to reload its figures. Lives in the owner's thread (the GUI thread in the desktop program).
class RefreshListener : public QObject {
    Q_OBJECT
public:
    explicit RefreshListener(QObject *parent = nullptr);

    // Binds the UDP port (shared with other programs on this machine); false with the error text.
    bool start(quint16 port = kRefreshPort, QString *error = nullptr,
               const QHostAddress &address = QHostAddress::AnyIPv4);
    void stop();
    quint16 port() const;

    // Whether a datagram is a notice of another station that this one acts on.
    static bool wantsReload(const QByteArray &datagram, const QString &ownStationId, bool dataRefreshOn);

Q_SIGNALS:
    void refreshRequested(const QString &fromStation);

private:
    void readPending();

    QUdpSocket m_socket;
};

} // namespace lhc
