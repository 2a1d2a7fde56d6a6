#include "live/StoreBoard.h"

#include "live/PictureFromState.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QThread>

#include <algorithm>
#include <limits>
#include <memory>

namespace armscore {

namespace {

// Tables in the order of their numbers: "2" before "10", numbered ones first.
bool tableBefore(const LivePicture &a, const LivePicture &b)
{
    bool numberA = false, numberB = false;
    const int na = a.table.trimmed().toInt(&numberA);
    const int nb = b.table.trimmed().toInt(&numberB);
    if (numberA && numberB)
        return na < nb;
    if (numberA != numberB)
        return numberA;
    return a.table < b.table;
}

// The current records as the page shows them, the latest first: places 1 to
// 6 with their teams and scores.
QList<FinishedClass> finishedFrom(const QVector<RecordSummary> &summaries, const QVector<ResultLine> &lines)
{
    QHash<QString, QList<LivePlace>> places;
    for (const ResultLine &line : lines) {
        bool ok = false;
        const int place = line.place.trimmed().toInt(&ok);
        if (ok && place >= 1 && place <= 6)
            places[line.recordId].append({place, shownName(line.name), shownTeam(line.team), line.score.toInt()});
    }
    QList<FinishedClass> out;
    for (auto s = summaries.crbegin(); s != summaries.crend(); ++s) {
        if (!s->replacedBy.isEmpty())
            continue;
        FinishedClass f;
        f.table = s->tableNumber;
        f.eventName = s->eventName;
        f.weightClass = classTitle(s->division, s->weightClass);
        f.arm = armInBothLanguages(s->arm);
        f.eventType = eventTypeInBothLanguages(s->eventType);
        f.pullerCount = s->pullerCount;
        f.places = places.value(s->id);
        std::stable_sort(f.places.begin(), f.places.end(),
                         [](const LivePlace &a, const LivePlace &b) { return a.place < b.place; });
        f.endedAt = s->endedAt.toLocalTime();
        out.append(f);
    }
    return out;
}

} // namespace

// The board's side on its own thread: the connection to the store, the
// picture waiting to be stored, and what is to be read.
class StoreBoardWorker : public QObject {
    Q_OBJECT

public:
    StoreBoardWorker(const StoreAccess &access, const QString &host, const StoreBoard::Timing &timing)
        : m_access(access), m_host(host), m_timing(timing)
    {
    }

    // Everything below runs on the board's thread.
    void begin()
    {
        m_store = std::make_unique<CompetitionStore>();
        connect(m_store.get(), &CompetitionStore::changed, this, [this] { ask(true, true); });
        connect(m_store.get(), &CompetitionStore::tablesChanged, this, [this] { ask(true, false); });
        m_soon = new QTimer(this);
        m_soon->setSingleShot(true);
        m_soon->setInterval(0);
        connect(m_soon, &QTimer::timeout, this, &StoreBoardWorker::work);
        m_heartbeat = new QTimer(this);
        m_heartbeat->setInterval(m_timing.heartbeatMs);
        connect(m_heartbeat, &QTimer::timeout, this, [this] {
            m_pictureWaits = m_hasPicture;
            ask(true, true);
        });
        m_heartbeat->start();
        ask(true, true);
    }

    void publish(const QString &table, const QByteArray &picture)
    {
        m_table = table;
        m_picture = picture;
        m_hasPicture = true;
        m_pictureWaits = true;
        schedule();
    }

    void ask(bool tables, bool records)
    {
        m_readTables = m_readTables || tables;
        m_readRecords = m_readRecords || records;
        schedule();
    }

    // Takes this table off the store and ends the thread.
    void finish()
    {
        m_heartbeat->stop();
        m_soon->stop();
        if (m_stored && m_store->isOpen()) {
            QString why;
            m_store->withdrawTable(m_host, m_storedTable, &why);
        }
        m_store.reset();
        QThread::currentThread()->quit();
    }

signals:
    void reading(const armscore::StoreReading &reading);

private:
    // Whatever was asked since the last round, done once.
    void schedule()
    {
        if (!m_soon->isActive())
            m_soon->start();
    }

    void work()
    {
        QString why;
        if (!m_store->isOpen()) {
            // Tried again with the next picture or the next heartbeat.
            if (!m_store->open(m_access, true, &why))
                return;
            m_store->watch();
            m_readTables = m_readRecords = true;
        }
        if (m_pictureWaits) {
            m_pictureWaits = false;
            // A new table number: the row under the old one goes.
            if (m_stored && m_storedTable != m_table && m_store->withdrawTable(m_host, m_storedTable, &why))
                m_stored = false;
            // A picture the store does not take is dropped: the next one tries again.
            if (m_store->publishTable(m_host, m_table, m_picture, &why)) {
                m_stored = true;
                m_storedTable = m_table;
            }
        }
        StoreReading r;
        if (m_readTables) {
            QString failed;
            const QVector<TablePicture> rows = m_store->tablePictures(&failed);
            if (failed.isEmpty()) {
                m_readTables = false;
                r.hasTables = true;
                for (const TablePicture &row : rows) {
                    const qint64 age = std::max<qint64>(0, row.ageMs);
                    const QJsonDocument json = QJsonDocument::fromJson(row.picture);
                    if (age >= m_timing.staleAfterMs || !json.isObject())
                        continue;
                    StoredTable t{row.host, pictureFromJson(json.object()), m_timing.staleAfterMs - age,
                                  QDateTime::currentMSecsSinceEpoch() - age};
                    t.picture.table = row.tableNumber;
                    r.tables.append(t);
                }
            }
        }
        if (m_readRecords) {
            QString failed;
            const QVector<RecordSummary> summaries = m_store->summaries(&failed);
            const QVector<ResultLine> lines = failed.isEmpty() ? m_store->resultLines(&failed) : QVector<ResultLine>();
            if (failed.isEmpty()) {
                m_readRecords = false;
                r.hasRecords = true;
                r.finished = finishedFrom(summaries, lines);
                // From the same lines, so that the classes and the standings agree.
                r.standings = computeStandings(lines);
            }
        }
        if (r.hasTables || r.hasRecords) {
            r.readAt = QDateTime::currentMSecsSinceEpoch();
            r.competitionName = m_store->info().name;
            emit reading(r);
        }
    }

    const StoreAccess m_access;
    const QString m_host;
    const StoreBoard::Timing m_timing;
    std::unique_ptr<CompetitionStore> m_store;
    QTimer *m_soon = nullptr;
    QTimer *m_heartbeat = nullptr;
    QString m_table;            // the latest picture: its table number
    QByteArray m_picture;       // and its JSON
    bool m_hasPicture = false;  // one has been given
    bool m_pictureWaits = false; // it is still to be stored
    bool m_stored = false;      // this table has a row in the store
    QString m_storedTable;      // under this table number
    bool m_readTables = false;
    bool m_readRecords = false;
};

StoreBoard::StoreBoard(CompetitionStore &store, const QString &host, const Timing &timing, QObject *parent)
    : QObject(parent), m_host(host), m_timing(timing), m_worker(new StoreBoardWorker(store.access(), host, timing))
{
    qRegisterMetaType<StoreReading>();
    connect(m_worker, &StoreBoardWorker::reading, this, &StoreBoard::takeIn);
    // This table's own record: read when the recorder has written it.
    connect(&store, &CompetitionStore::changed, this, &StoreBoard::askForRecords);
    m_expiry.setSingleShot(true);
    m_expiry.setTimerType(Qt::PreciseTimer);
    connect(&m_expiry, &QTimer::timeout, this, &StoreBoard::expire);
    m_thread = std::make_unique<StoreThread>(QStringLiteral("armscore-board"), m_worker, &StoreBoardWorker::begin);
}

StoreBoard::~StoreBoard()
{
    // The worker takes this table off the store before its thread ends.
    disconnect(m_worker, nullptr, this, nullptr);
    m_thread->stop(m_worker, &StoreBoardWorker::finish, m_timing.closeWaitMs);
}

void StoreBoard::publishTable(const LivePicture &picture)
{
    m_own = picture;
    const QByteArray json = QJsonDocument(toJson(picture)).toJson(QJsonDocument::Compact);
    StoreBoardWorker *worker = m_worker;
    const QString table = picture.table;
    QMetaObject::invokeMethod(
        m_worker, [worker, table, json] { worker->publish(table, json); }, Qt::QueuedConnection);
}

void StoreBoard::askForRecords()
{
    StoreBoardWorker *worker = m_worker;
    QMetaObject::invokeMethod(m_worker, [worker] { worker->ask(false, true); }, Qt::QueuedConnection);
}

QList<QPair<QString, LivePicture>> StoreBoard::others() const
{
    QList<QPair<QString, LivePicture>> out;
    for (const Other &o : m_others)
        if (!o.until.hasExpired() && !isOwn(o))
            out.append({o.host, o.picture});
    return out;
}

QList<QPair<LivePicture, qint64>> StoreBoard::ordered() const
{
    QList<QPair<LivePicture, qint64>> out;
    for (const Other &o : m_others)
        if (!o.until.hasExpired() && !isOwn(o))
            out.append({o.picture, o.heardAt});
    out.append({m_own, 0});
    std::stable_sort(out.begin(), out.end(),
                     [](const auto &a, const auto &b) { return tableBefore(a.first, b.first); });
    return out;
}

QList<LivePicture> StoreBoard::tables() const
{
    QList<LivePicture> out;
    for (const auto &t : ordered())
        out.append(t.first);
    return out;
}

QList<qint64> StoreBoard::heardAt() const
{
    QList<qint64> out;
    for (const auto &t : ordered())
        out.append(t.second);
    return out;
}

void StoreBoard::takeIn(const StoreReading &reading)
{
    bool differs = false;
    if (reading.hasTables) {
        m_others.clear();
        for (const StoredTable &t : reading.tables)
            m_others.append({t.host, t.picture, QDeadlineTimer(t.freshForMs), t.heardAt});
        scheduleExpiry();
    }
    if (reading.hasRecords) {
        differs = reading.finished != m_finished || reading.standings != m_standings;
        m_finished = reading.finished;
        m_standings = reading.standings;
    }
    differs = reading.competitionName != m_competitionName || differs;
    m_competitionName = reading.competitionName;
    m_readAt = std::max(m_readAt, reading.readAt);
    // Nothing new is told too now and then, so that the page knows how fresh
    // what it shows is (each table's age, the store's reading).
    if (othersChanged() || differs || m_readAt - m_toldAt >= FreshnessToldEveryMs) {
        m_toldAt = m_readAt;
        changed();
    }
}

bool StoreBoard::othersChanged()
{
    auto now = others();
    if (now == m_toldOthers)
        return false;
    m_toldOthers = std::move(now);
    return true;
}

bool StoreBoard::isOwn(const Other &other) const
{
    return other.host == m_host && other.picture.table == m_own.table;
}

void StoreBoard::scheduleExpiry()
{
    qint64 next = -1;
    for (const Other &o : m_others)
        if (next < 0 || o.until.remainingTime() < next)
            next = o.until.remainingTime();
    if (next >= 0)
        m_expiry.start(int(std::min<qint64>(next + 1, std::numeric_limits<int>::max())));
    else
        m_expiry.stop();
}

void StoreBoard::expire()
{
    m_others.removeIf([](const Other &o) { return o.until.hasExpired(); });
    scheduleExpiry();
    if (othersChanged())
        changed();
}

} // namespace armscore

#include "StoreBoard.moc"
