#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

namespace lhc {

// One running copy per data folder: the first copy holds a lock file and listens on a local
// socket; a later copy finds it there and can ask it to come to the front.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &dataDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this copy is the first one (it then listens for raise requests).
    bool claim();
    // Asks the running copy to bring its window to the front; false when it cannot be reached.
    bool raiseRunningCopy() const;
    // Whether a running copy answers on the local socket.
    bool runningCopyFound() const;

Q_SIGNALS:
    void raiseRequested();

private:
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};

} // namespace lhc
