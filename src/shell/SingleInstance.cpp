/*
 * Keeps one running instance per user, using a lock file and a local socket that sit side by side
 * in a given folder. A start first calls AnotherInstanceRuns, which tries the lock without
 * waiting. The instance that holds the lock then calls ListenForWakeUps. A later start that finds
 * the lock held calls WakeRunningInstance, which keeps retrying the socket until the first
 * instance listens. A connection whose read starts with the wake message raises wakeUpRequested
 * once.
 */
#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {
constexpr QByteArrayView kWakeMessage("wake\n");
// A first instance may hold the lock a moment before it listens.
constexpr int kWakeDeadlineMs = 3000;
} // namespace

SingleInstance::SingleInstance(const QString &runtimeFolder, QObject *parent)
    : QObject(parent),
      m_socketPath(runtimeFolder + QStringLiteral("/corvane.socket")),
      m_lock(runtimeFolder + QStringLiteral("/corvane.lock"))
{
    // Only a lock whose owner is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

QString SingleInstance::DefaultRuntimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

bool SingleInstance::AnotherInstanceRuns()
{
    // A zero timeout tries once without waiting; success means this instance now holds the lock.
    if (m_lock.tryLock(0))
        return false;
    // Only a lock held by someone else counts; any other failure, such as an unwritable folder,
    // lets this start run as the first.
    return m_lock.error() == QLockFile::LockFailedError;
}

void SingleInstance::ListenForWakeUps()
{
    QLocalServer::removeServer(m_socketPath); // left by an instance that crashed
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().startsWith(kWakeMessage.toByteArray()))
                    emit wakeUpRequested();
                // One message per connection: disconnecting here fires disconnected, which deletes
                // the peer later.
                peer->disconnectFromServer();
            });
        }
    });
    m_server.listen(m_socketPath);
}

bool SingleInstance::WakeRunningInstance()
{
    const QDeadlineTimer deadline(kWakeDeadlineMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        // Each wait gets only what is left of the three seconds, so all the retries together stay
        // within them.
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(kWakeMessage.data(), kWakeMessage.size());
            const bool sent = socket.waitForBytesWritten(int(deadline.remainingTime()));
            socket.disconnectFromServer();
            return sent;
        }
        // Nothing is listening yet, so wait briefly and try again.
        QThread::msleep(50);
    }
    return false;
}
