#pragma once

// The board of a competition in a store: this table's picture goes to the
// store under its host and table number, the other tables' pictures come from
// there, and the finished classes and the team standings come from the
// store's current records.
//
// The store is asked on a thread of the board's own, over a connection of its
// own, so that a slow or lost server never holds up the scorer: the interface
// thread hands the latest picture over and reads the answers from memory. A
// picture that cannot be stored is dropped (only the latest one matters) and
// the next one tries again. The picture is sent again now and then, so that
// the other tables know this one is still there; a table not heard from for
// a while is left out. The store tells of changes (PostgreSQL notifications,
// a change of the file); everything is also read again now and then, for
// changes a file on a network share does not tell.

#include "competition/CompetitionStore.h"
#include "competition/StoreThread.h"
#include "live/CompetitionBoard.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QSysInfo>
#include <QTimer>

#include <memory>

namespace armscore {

class StoreBoardWorker;

// Another table's picture as it was read from the store.
struct StoredTable {
    QString host;
    LivePicture picture;
    qint64 freshForMs = 0; // from the reading until the table counts as gone
    qint64 heardAt = 0;    // when the table sent it (ms since the epoch, this computer's clock)
};

// What one reading of the store found: the parts that were asked for and
// could be read.
struct StoreReading {
    bool hasTables = false;
    QList<StoredTable> tables;
    bool hasRecords = false;
    QList<FinishedClass> finished;
    QList<TeamStanding> standings;
    qint64 readAt = 0; // when it was read (ms since the epoch)
    QString competitionName;
};

struct StoreBoardTiming {
    int staleAfterMs = 2 * 60 * 1000; // a table not heard from for this long is left out
    int heartbeatMs = 30 * 1000;      // the picture is sent again, and everything read again, this often
    int closeWaitMs = 3000;           // how long closing waits for the store to take this table off
};

class StoreBoard : public QObject, public CompetitionBoard {
    Q_OBJECT

public:
    using Timing = StoreBoardTiming;
    // Readings that find nothing new are told at most this often.
    static constexpr qint64 FreshnessToldEveryMs = 5000;

    // `store` is open, and stays open while the board is there.
    explicit StoreBoard(CompetitionStore &store, const QString &host = QSysInfo::machineHostName(),
                        const Timing &timing = Timing(), QObject *parent = nullptr);
    // Takes this table off the store (waiting at most closeWaitMs).
    ~StoreBoard() override;

    void publishTable(const LivePicture &picture) override;
    // The recorder records the tournament; the store tells when it is there.
    void classFinished(const FinishedClass &) override {}

    QList<LivePicture> tables() const override;
    QList<FinishedClass> finishedClasses() const override { return m_finished; }
    QList<TeamStanding> standings() const override { return m_standings; }
    QList<qint64> heardAt() const override;
    qint64 readAt() const override { return m_readAt; }
    qint64 staleAfterMs() const override { return m_timing.staleAfterMs; }
    qint64 heartbeatMs() const override { return m_timing.heartbeatMs; }
    QString competitionName() const override { return m_competitionName; }

private:
    struct Other {
        QString host;
        LivePicture picture;
        QDeadlineTimer until;
        qint64 heardAt = 0;
    };
    // The tables in the order of tables(), with when each was heard from.
    QList<QPair<LivePicture, qint64>> ordered() const;
    void askForRecords();
    void takeIn(const armscore::StoreReading &reading);
    bool isOwn(const Other &other) const; // this table's own row in the store
    QList<QPair<QString, LivePicture>> others() const; // those still there, without this table
    bool othersChanged(); // since the board last told
    void scheduleExpiry();
    void expire();

    QString m_host;
    Timing m_timing;
    StoreBoardWorker *m_worker;
    std::unique_ptr<StoreThread> m_thread;
    LivePicture m_own;
    QList<Other> m_others;
    QList<QPair<QString, LivePicture>> m_toldOthers; // the other tables when the board last told
    QList<FinishedClass> m_finished;
    QList<TeamStanding> m_standings;
    qint64 m_readAt = 0;
    qint64 m_toldAt = 0; // when the board last told of a change
    QString m_competitionName;
    QTimer m_expiry; // when the next table counts as gone
};

} // namespace armscore

Q_DECLARE_METATYPE(armscore::StoreReading)
