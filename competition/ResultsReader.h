#pragma once

// What the results window shows, read from the competition's store on a
// thread of the reader's own, over a connection of its own, so that a slow or
// lost server never holds up the table (a fight dialog waits on the same
// interface thread). It follows the store by itself: another table's record
// is read at once; a store that cannot be reached is told and tried again
// until it answers, and then everything is read again.

#include "competition/CompetitionStore.h"
#include "competition/Standings.h"
#include "competition/StoreThread.h"

#include <QMetaType>
#include <QObject>
#include <QSet>

#include <memory>

namespace armscore {

class ResultsReaderWorker;

struct ResultsReading {
    bool ok = false;
    QString why; // when not ok: what failed
    CompetitionInfo info;
    QVector<RecordSummary> summaries; // every record, in the order they ended
    QVector<TeamStanding> standings;  // of the chosen classes (every class when none is chosen)
    QVector<PullerResults> pullers;
};

// One record asked for by its id.
struct FetchedRecord {
    QString id;
    bool found = false;
    TournamentRecord record;
    QString why; // when not found: what failed
};

struct ResultsReaderTiming {
    int retryMs = 3000;                        // a store not opened is tried again this often
    int checkMs = CompetitionStore::DefaultCheckMs; // the open connection is looked at this often
    int closeWaitMs = 3000;                    // how long closing waits for a read under way
};

class ResultsReader : public QObject {
    Q_OBJECT

public:
    using Timing = ResultsReaderTiming;

    explicit ResultsReader(const StoreAccess &access, const Timing &timing = Timing(), QObject *parent = nullptr);
    ~ResultsReader() override;

    // Reads again (soon; asks made meanwhile are read once): the standings of
    // `classes` (class keys; none: every class), in `english`'s alphabetical order.
    void read(bool english, const QSet<QString> &classes);
    // Reads one record with everything it holds; told by fetched().
    void fetch(const QString &id);
    // Whether the store answered the last time it was asked.
    bool reachable() const { return m_reachable; }

signals:
    void reading(const armscore::ResultsReading &reading);
    void fetched(const armscore::FetchedRecord &record);
    // The store stopped or started answering.
    void reachableChanged(bool reachable);

private:
    void takeIn(const armscore::ResultsReading &reading);
    void setReachable(bool reachable);

    Timing m_timing;
    ResultsReaderWorker *m_worker;
    std::unique_ptr<StoreThread> m_thread;
    bool m_reachable = true;
};

} // namespace armscore

Q_DECLARE_METATYPE(armscore::ResultsReading)
Q_DECLARE_METATYPE(armscore::FetchedRecord)
