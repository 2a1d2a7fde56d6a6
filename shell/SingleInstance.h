#pragma once

// One copy of the program for each user. The first copy holds a lock in the
// user's data folder (the folder of the journal; it follows XDG_DATA_HOME, so
// that tests and other users each have their own) and listens beside it. A
// second copy finds the lock held, asks the running copy to bring its
// window forward, and ends instead of opening an empty program over it. A
// lock left by a copy that is gone (a crash, a power cut) holds nothing.

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace armscore {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `folder` empty: the program's folder in the user's data folder.
    explicit SingleInstance(const QString &folder = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy: it holds the lock and listens for
    // later copies from now on.
    bool claim();
    // A second copy's request that the running one come forward; true when
    // it answered within `timeoutMs`.
    bool bringRunningForward(int timeoutMs = 5000) const;

    QString lockPath() const;
    QString serverName() const;

signals:
    // Another copy was started: the window is to come forward.
    void anotherCopyStarted();

private:
    bool takeUnreadableLock();
    void answer();

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace armscore
