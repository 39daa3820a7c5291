#include "net/RefreshListener.h"

#include "app/Runtime.h"
#include "app/Settings.h"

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

bool RefreshListener::wantsReload(const QByteArray &datagram, const QString &ownStationId, bool dataRefreshOn)
{
    if (!dataRefreshOn)
        return false;
    const QString sender = refreshSender(datagram);
    return !sender.isEmpty() && sender != ownStationId;
}

void RefreshListener::readPending()
{
    bool reload = false;
    QString from;
    // Several notices in one burst ask for one reload.
    while (m_socket.hasPendingDatagrams()) {
        const QByteArray data = m_socket.receiveDatagram(1024).data();
        if (wantsReload(data, runtime().stationId, Settings::instance().flag(Key::DATArefresh))) {
            reload = true;
            from = refreshSender(data);
        }
    }
    if (reload)
        Q_EMIT refreshRequested(from);
}

} // namespace lhc
