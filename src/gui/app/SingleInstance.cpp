/*
 * Keeps one running copy per data folder. A lock file in the folder decides which copy owns it. A
 * local socket server, named from the folder's absolute path, lets later copies find the owner and
 * ask it to come to the front. Only a copy whose claim succeeds listens. The others connect as
 * clients, and the owner emits raiseRequested when it receives "raise".
 */
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace lhc {

SingleInstance::SingleInstance(const QString &dataDir, QObject *parent) : QObject(parent)
{
    const QString folder = QDir(dataDir).absolutePath();
    // The first 16 hex digits of the SHA-1 of the absolute path give each folder its own server
    // name, so copies using different folders don't meet.
    m_serverName = QStringLiteral("lhc-") +
        QString::fromLatin1(QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    m_lock = std::make_unique<QLockFile>(folder + QStringLiteral("/lhc.lock"));
    m_lock->setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server.nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // Any chunk of data containing "raise" triggers the signal, whatever else it
                // contains.
                if (s->readAll().contains("raise"))
                    Q_EMIT raiseRequested();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    if (!m_lock->tryLock(0))
        return false;
    QLocalServer::removeServer(m_serverName); // a socket file left by a copy that crashed
    m_server.listen(m_serverName);
    return true;
}

bool SingleInstance::runningCopyFound() const
{
    QLocalSocket s;
    s.connectToServer(m_serverName);
    // Waits up to one second; true only when a server accepted the connection.
    return s.waitForConnected(1000);
}

bool SingleInstance::raiseRunningCopy() const
{
    QLocalSocket s;
    s.connectToServer(m_serverName);
    if (!s.waitForConnected(1000))
        return false;
    s.write("raise\n");
    // The write is waited for before disconnecting, so the request isn't dropped while still
    // buffered.
    s.waitForBytesWritten(1000);
    s.disconnectFromServer();
    return true;
}

} // namespace lhc
