/*
 * Sends a single UDP broadcast announcing a change from this station, using a local socket that
 * closes on return.
 */
#include "store/Refresh.h"

#include "app/Runtime.h"

#include <QHostAddress>
#include <QUdpSocket>

namespace lhc {

void SendRefresh()
{
    QUdpSocket socket;
    const QByteArray datagram = (runtime().stationId + QStringLiteral(",REFRESH")).toUtf8();
    socket.writeDatagram(datagram, QHostAddress::Broadcast, runtime().refreshPort);
}

} // namespace lhc
