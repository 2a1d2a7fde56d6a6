#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace armscore {

namespace {

// What a second copy says, and what the first answers once its window is forward.
constexpr char Request[] = "come forward\n";
constexpr char Answer[] = "forward\n";
// The longest path a local socket takes (sockaddr_un) with room to spare.
constexpr qsizetype LongestSocketPath = 100;
// How old a lock that names no process must be before it is taken for a
// cut-short one, and how long a copy may take to answer beside it.
constexpr qint64 UnreadableLockAge = 10;
constexpr int AnswerWaitMs = 1000;

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent),
      m_folder(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::lockPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("running.lock"));
}

QString SingleInstance::serverName() const
{
    // Beside the lock, in the user's own folder; where that path is too long
    // for a socket, a name made from it, which the system keeps in its
    // temporary folder.
    const QString beside = QDir(m_folder).filePath(QStringLiteral("running.socket"));
#ifdef Q_OS_UNIX
    if (QFile::encodeName(beside).size() <= LongestSocketPath)
        return beside;
#endif
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(QDir(m_folder).absolutePath()),
                                                     QCryptographicHash::Sha256);
    return QStringLiteral("armscore-") + QString::fromLatin1(hash.toHex().left(24));
}

bool SingleInstance::claim()
{
    if (!QDir().mkpath(m_folder))
        return true; // no folder to hold a lock in: nothing to guard against
    m_lock = std::make_unique<QLockFile>(lockPath());
    // A copy runs for hours: its lock is stale only when its process is gone.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0) && !(m_lock->error() == QLockFile::LockFailedError && takeUnreadableLock())) {
        const bool held = m_lock->error() == QLockFile::LockFailedError;
        m_lock.reset();
        // A lock that cannot be made (a read-only folder) refuses nobody.
        return !held;
    }
    m_server = new QLocalServer(this);
    // Only this user's copies reach it.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours: a socket left beside it is a dead copy's.
    QLocalServer::removeServer(serverName());
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
    m_server->listen(serverName()); // without it later copies are refused all the same
    return true;
}

bool SingleInstance::takeUnreadableLock()
{
    // A lock that names no process is one whose writing was cut short (the
    // power gone between making the file and writing it): it would refuse
    // every later copy for good. It is taken for stale once it is older than
    // any copy needs to write it and no copy answers beside it; a copy that
    // is only starting writes its lock at once.
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock->getLockInfo(&pid, &host, &application))
        return false;
    const QFileInfo file(lockPath());
    const QDateTime changed = file.lastModified();
    if (!changed.isValid() || qAbs(changed.secsTo(QDateTime::currentDateTime())) < UnreadableLockAge)
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (socket.waitForConnected(AnswerWaitMs))
        return false;
    return m_lock->removeStaleLockFile() && m_lock->tryLock(0);
}

void SingleInstance::answer()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(5000, socket, &QLocalSocket::abort); // a silent caller is not waited for
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            // One short request; anything else is closed unanswered.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > qint64(sizeof Request))
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(sizeof Request + 1);
            if (line == Request) {
                emit anotherCopyStarted();
                socket->write(Answer);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstance::bringRunningForward(int timeoutMs) const
{
    // The running copy may only just have taken the lock: it listens a moment later.
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(serverName());
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            socket.write(Request);
            if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
                return false;
            QByteArray reply;
            while (!reply.contains('\n') && socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                reply += socket.read(64);
            return reply.startsWith(Answer);
        }
        QThread::msleep(50);
    }
    return false;
}

} // namespace armscore
