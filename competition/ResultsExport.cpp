/*
 * Runs one export at a time on a thread made for it, which opens its own store, reads the contents
 * and writes them as a book or as CSV. Thread and object meet in a reference-counted Shared:
 * cancellation goes in through an atomic flag, and progress and the end come back as calls queued
 * to the object. A new start() is refused until the queued end has cleared m_running.
 */
#include "competition/ResultsExport.h"

#include "competition/CompetitionCaptions.h"
#include "competition/ResultsBook.h"

#include <QThread>

#include <atomic>
#include <mutex>

namespace armscore {

// What the export's thread and the object share; the thread holds it as long
// as it runs, so that an object gone first leaves it nothing dangling.
struct ResultsExport::Shared {
    std::atomic<bool> cancelled{false};
    QThread *thread = nullptr;
    std::mutex mutex;
    ResultsExport *receiver = nullptr; // null once the object is gone

    // Runs `call` with the object on its thread, if it is still there then.
    template <class F> void tell(F call)
    {
        // Held over both the test and the posting, so the destructor cannot clear the receiver and
        // let the object go between the two.
        std::lock_guard lock(mutex);
        if (receiver)
            QMetaObject::invokeMethod(receiver, [r = receiver, call] { call(r); }, Qt::QueuedConnection);
    }
};

ResultsExport::ResultsExport(QObject *parent) : QObject(parent) {}

ResultsExport::~ResultsExport()
{
    if (!m_shared || !m_shared->thread)
        return;
    m_shared->cancelled = true;
    QThread *thread = m_shared->thread;
    const bool ended = thread->wait(QDeadlineTimer(5000));
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->receiver = nullptr;
    }
    // A QThread must not be deleted while it runs, so one still busy after the 5 seconds deletes
    // itself when it finishes.
    if (ended)
        delete thread;
    else
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
}

bool ResultsExport::start(Kind kind, const StoreAccess &access, const QString &path, bool english)
{
    if (m_running)
        return false;
    // The thread posts the call that clears m_running just before it returns, so the last one may
    // still be ending here and is waited for before it is deleted.
    if (m_shared && m_shared->thread) {
        m_shared->thread->wait();
        delete m_shared->thread;
    }
    m_shared = std::make_shared<Shared>();
    m_shared->receiver = this;
    m_running = true;
    const std::shared_ptr<Shared> shared = m_shared;
    m_shared->thread = QThread::create([shared, kind, access, path, english] {
        QString why;
        bool ok = false;
        {
            CompetitionStore store;
            BookContents contents;
            if (store.open(access, english, &why) && readBookContents(store, contents, english, &why)) {
                if (shared->cancelled) {
                    why = caption(CompetitionText::ExportCancelled, english);
                } else if (kind == Kind::Book) {
                    ExportSteps steps;
                    steps.progress = [shared](int done, int total) {
                        shared->tell([done, total](ResultsExport *e) { emit e->progress(done, total); });
                    };
                    steps.cancelled = [shared] { return shared->cancelled.load(); };
                    ok = writeResultsBook(contents, path, english, &why, steps);
                } else {
                    ok = writeResultsCsv(contents, path, english, &why);
                }
            }
        }
        shared->tell([ok, why](ResultsExport *e) {
            // Cleared before the signal, so that a slot on finished() can start the next export at
            // once.
            e->m_running = false;
            emit e->finished(ok, why);
        });
    });
    m_shared->thread->setObjectName(QStringLiteral("armscore-export"));
    m_shared->thread->start();
    return true;
}

void ResultsExport::cancel()
{
    if (m_shared)
        m_shared->cancelled = true;
}

} // namespace armscore
