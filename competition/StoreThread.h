#pragma once

// The store's work off the interface thread, one way for all of it (the live
// board, the results window's reader, the sending of records): a worker
// object on a thread of its own, which makes a connection of its own to the
// store (CompetitionStore's way of connecting and reconnecting), so that a
// slow, locked or lost server never holds up the table. Stopping waits a
// bounded while for the work under way; a thread held up by a store that
// does not answer is left to end by itself, and deletes what it holds then.

#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

namespace armscore {

class StoreThread {
public:
    // Moves `worker` (without a parent) to a new thread, starts it and has
    // `begin` run there first. The worker is deleted when the thread ends.
    template <class Worker>
    StoreThread(const QString &name, Worker *worker, void (Worker::*begin)()) : m_thread(new QThread)
    {
        m_thread->setObjectName(name);
        worker->moveToThread(m_thread);
        QObject::connect(m_thread, &QThread::finished, worker, &QObject::deleteLater);
        m_thread->start();
        QMetaObject::invokeMethod(worker, begin, Qt::QueuedConnection);
    }
    StoreThread(const StoreThread &) = delete;
    StoreThread &operator=(const StoreThread &) = delete;
    ~StoreThread() = default; // stop() is the owner's to call, before its worker's signals go

    // Has `finish` run on the thread (it lets the connection go and quits
    // the thread's loop) and waits at most `waitMs` for it.
    template <class Worker>
    void stop(Worker *worker, void (Worker::*finish)(), int waitMs)
    {
        if (!m_thread)
            return;
        QMetaObject::invokeMethod(worker, finish, Qt::QueuedConnection);
        QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        if (m_thread->wait(QDeadlineTimer(waitMs)))
            delete m_thread;
        m_thread = nullptr;
    }

private:
    QThread *m_thread;
};

} // namespace armscore
