/*
 * Keeps a worker on a thread of its own that reads the whole results from the store, computes
 * standings and pullers, and sends them back by signals. read() and fetch() only queue calls to
 * the worker. A read is noted as asked and done from a timer; it stays asked until it succeeds,
 * with a retry after each failure, and a change in the store asks again. The worker's answers pass
 * through ResultsReader, which keeps the last known reachability.
 */
#include "competition/ResultsReader.h"

#include <QThread>
#include <QTimer>

#include <memory>

namespace armscore {

// The reader's side on its own thread: the connection, and what is to be read.
class ResultsReaderWorker : public QObject {
    Q_OBJECT

public:
    ResultsReaderWorker(const StoreAccess &access, const ResultsReader::Timing &timing)
        : m_access(access), m_timing(timing)
    {
    }

    // Everything below runs on the reader's thread.
    void begin()
    {
        // Made here and not in the constructor, because a timer can be started and stopped only on
        // the thread it belongs to.
        m_soon = new QTimer(this);
        m_soon->setSingleShot(true);
        m_soon->setInterval(0);
        connect(m_soon, &QTimer::timeout, this, &ResultsReaderWorker::work);
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        m_retry->setInterval(m_timing.retryMs);
        connect(m_retry, &QTimer::timeout, this, &ResultsReaderWorker::work);
    }

    void ask(bool english, const QSet<QString> &classes)
    {
        m_english = english;
        m_classes = classes;
        m_asked = true;
        // Asks that come close together end in one read with the last values: of three before the
        // timer fires, the first starts it and the other two only replace the language and
        // classes.
        if (!m_soon->isActive())
            m_soon->start();
    }

    void fetch(const QString &id)
    {
        FetchedRecord f;
        f.id = id;
        // A store that cannot be opened is answered too, with found false and the reason; unlike a
        // read, a fetch is not tried again.
        if (ensureOpen(&f.why)) {
            const std::optional<TournamentRecord> r = m_store->record(id, &f.why);
            f.found = r.has_value();
            if (r)
                f.record = *r;
        }
        emit fetched(f);
    }

    void finish()
    {
        m_soon->stop();
        m_retry->stop();
        m_store.reset();
        QThread::currentThread()->quit();
    }

signals:
    void reading(const armscore::ResultsReading &reading);
    void fetched(const armscore::FetchedRecord &record);
    void reachableChanged(bool reachable);

private:
    bool ensureOpen(QString *why)
    {
        if (m_store && m_store->isOpen())
            return true;
        m_store = std::make_unique<CompetitionStore>();
        if (!m_store->open(m_access, false, why)) {
            m_store.reset();
            return false;
        }
        // A change repeats the last ask with its language and classes. These connections end with
        // the store object, so each opening makes them anew.
        connect(m_store.get(), &CompetitionStore::changed, this, [this] { ask(m_english, m_classes); });
        connect(m_store.get(), &CompetitionStore::reachableChanged, this, &ResultsReaderWorker::reachableChanged);
        m_store->watch(m_timing.checkMs);
        return true;
    }

    void work()
    {
        // Both timers lead here. When a new ask was read successfully before a pending retry
        // fires, the retry finds nothing asked and returns.
        if (!m_asked)
            return;
        ResultsReading r;
        QString why;
        if (ensureOpen(&why)) {
            r.info = m_store->info();
            r.summaries = m_store->summaries(&why);
            QVector<ResultLine> lines;
            // An empty why is the sign of success here, so the lines are read and the standings
            // computed only while no step has left a reason.
            if (why.isEmpty())
                lines = m_store->resultLines(&why);
            if (why.isEmpty()) {
                r.standings = computeStandings(lines, m_classes, m_english);
                r.pullers = pullerResults(lines, m_english);
                r.ok = true;
            }
        }
        if (r.ok) {
            m_asked = false;
        } else {
            r.why = why;
            // Read again when the store answers again, or at the next try.
            m_retry->start();
        }
        emit reachableChanged(r.ok);
        emit reading(r);
    }

    const StoreAccess m_access;
    const ResultsReader::Timing m_timing;
    std::unique_ptr<CompetitionStore> m_store;
    QTimer *m_soon = nullptr;
    QTimer *m_retry = nullptr;
    // Stays set until a read succeeds, which is what lets the retry past the test at the top of
    // work().
    bool m_asked = false;
    bool m_english = false;
    QSet<QString> m_classes;
};

ResultsReader::ResultsReader(const StoreAccess &access, const Timing &timing, QObject *parent)
    : QObject(parent), m_timing(timing), m_worker(new ResultsReaderWorker(access, timing))
{
    qRegisterMetaType<ResultsReading>();
    qRegisterMetaType<FetchedRecord>();
    connect(m_worker, &ResultsReaderWorker::reading, this, &ResultsReader::takeIn);
    connect(m_worker, &ResultsReaderWorker::reachableChanged, this, &ResultsReader::setReachable);
    connect(m_worker, &ResultsReaderWorker::fetched, this, &ResultsReader::fetched);
    m_thread = std::make_unique<StoreThread>(QStringLiteral("armscore-results"), m_worker, &ResultsReaderWorker::begin);
}

ResultsReader::~ResultsReader()
{
    // Cut off first, so that nothing the worker emits while it is stopping reaches an object under
    // destruction.
    disconnect(m_worker, nullptr, this, nullptr);
    m_thread->stop(m_worker, &ResultsReaderWorker::finish, m_timing.closeWaitMs);
}

void ResultsReader::read(bool english, const QSet<QString> &classes)
{
    ResultsReaderWorker *worker = m_worker;
    QMetaObject::invokeMethod(
        m_worker, [worker, english, classes] { worker->ask(english, classes); }, Qt::QueuedConnection);
}

void ResultsReader::fetch(const QString &id)
{
    ResultsReaderWorker *worker = m_worker;
    QMetaObject::invokeMethod(m_worker, [worker, id] { worker->fetch(id); }, Qt::QueuedConnection);
}

void ResultsReader::takeIn(const ResultsReading &reading)
{
    emit this->reading(reading);
}

void ResultsReader::setReachable(bool reachable)
{
    // The worker tells its state after every read, and only a change is passed on. As the state
    // begins as true, a first good read signals nothing, and three failures in a row signal once.
    if (reachable == m_reachable)
        return;
    m_reachable = reachable;
    emit reachableChanged(reachable);
}

} // namespace armscore

#include "ResultsReader.moc"
