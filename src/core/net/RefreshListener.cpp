#include "net/RefreshListener.h"

#include "app/Runtime.h"

#include <QNetworkDatagram>

namespace lhc {

RefreshListener::RefreshListener(QObject *parent) : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &RefreshListener::readPending);
}

bool RefreshListener::start(quint16 port, QString *error, const QHostAddress &address)
{
    stop();
    if (m_socket.bind(address, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        return true;
    if (error)
        *error = m_socket.errorString();
    return false;
}

void RefreshListener::stop()
{
    m_socket.close();
}

quint16 RefreshListener::port() const
{
    return m_socket.localPort();
}

QString RefreshListener::otherStation(const QByteArray &datagram, const QString &ownStationId)
{
    const QString sender = refreshSender(datagram);
    return sender == ownStationId ? QString() : sender;
}

void RefreshListener::readPending()
{
    // Several notices of one station in one burst are one notice; a flood of made-up senders is
    // cut short (anyone on the LAN can send these).
    constexpr qsizetype kMaxSenders = 64;
    QStringList senders;
    while (m_socket.hasPendingDatagrams()) {
        const QString from = otherStation(m_socket.receiveDatagram(1024).data(), runtime().stationId);
        if (!from.isEmpty() && !senders.contains(from) && senders.size() < kMaxSenders)
            senders << from;
    }
    for (const QString &from : senders)
        Q_EMIT noticeReceived(from);
}

} // namespace lhc
