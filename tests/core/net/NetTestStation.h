#pragma once

// A remote station for tests: speaks the protocol over a blocking loopback socket.

#include "net/FrameReader.h"
#include "net/WireCodec.h"

#include <QTcpSocket>

#include <memory>

namespace lhc::test {

class NetTestStation {
public:
    static constexpr int kWaitMs = 5000;

    // How long a reply may take. Tests of many stations at once wait longer, so that a busy
    // machine slows them without failing them.
    void setPatience(int ms) { m_waitMs = ms; }

    // `from`: the local address to connect from (127.0.0.2 is another peer of the same machine).
    bool connectTo(quint16 port, const QString &from = {})
    {
        if (!from.isEmpty() && !m_socket.bind(QHostAddress(from)))
            return false;
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        return m_socket.waitForConnected(m_waitMs);
    }
    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(m_waitMs);
    }
    // The login reply line, and the odds block when the login is accepted.
    QString login(const QString &user, const QString &password, QStringList *odds = nullptr)
    {
        send(encodeLineBlock({user, password}));
        const QString reply = line();
        if (reply.contains(QStringLiteral("可用"))) {
            QStringList lines;
            m_reader.readLineBlock(&lines, m_waitMs);
            if (odds)
                *odds = lines;
        }
        return reply;
    }
    QString order(const QString &user, const TXzRec &o)
    {
        send(encodeNetOrder(user, o));
        return line();
    }
    QString line()
    {
        QString text;
        return m_reader.readLine(&text, m_waitMs) == FrameReader::Result::Ok ? text : QStringLiteral("<none>");
    }
    // Whether the server closes the connection (within the bounded wait).
    bool closedByServer()
    {
        QString text;
        return m_reader.readLine(&text, m_waitMs) == FrameReader::Result::Closed;
    }
    QTcpSocket &socket() { return m_socket; }

private:
    int m_waitMs = kWaitMs;
    QTcpSocket m_socket;
    FrameReader m_reader{m_socket, [this](int ms) {
                             if (m_socket.waitForReadyRead(ms))
                                 return FrameReader::Wait::More;
                             return m_socket.state() == QAbstractSocket::ConnectedState ? FrameReader::Wait::Quiet
                                                                                        : FrameReader::Wait::Gone;
                         }};
};

} // namespace lhc::test
