#pragma once

// The competition store: every class of the event in one database, a file
// (SQLite) on one table or a PostgreSQL database for several tables, with one
// schema and one code path for both. Every statement binds its values. The
// schema carries its version and is migrated forward on open. A record is
// written in one transaction under the id made on the table, so that sending
// it again changes nothing.

#include "competition/CompetitionRecord.h"
#include "competition/Standings.h"
#include "competition/StoreAddress.h"

#include <QObject>
#include <QSet>
#include <QSqlDatabase>

#include <functional>
#include <optional>

class QFileSystemWatcher;
class QTimer;
class QSqlQuery;

namespace armscore {

struct CompetitionInfo {
    QString id; // made when the store was made
    QString name, venue, dates;
};

// One line of the list of recorded classes.
struct RecordSummary {
    QString id;
    QString eventType, eventName, weightClass, arm, winner, tableNumber, host;
    QString division, classId;
    int pullerCount = 0;
    QDateTime endedAt;
    bool doubleEvent = false;
    bool secondArm = false;
    bool hasCombined = false;
    QString replacedBy;
    ArmSide armSide() const { return armSideOf(arm); }
};

// One table's latest live picture as the store keeps it.
struct TablePicture {
    QString host, tableNumber;
    QByteArray picture; // JSON, as the table sent it
    qint64 ageMs = 0;   // since the table last sent it, by the store's clock
};

class CompetitionStore;

// What opening a store again takes (its address and the password), for a
// second connection to it on a thread of its own. The password stays inside.
class StoreAccess {
public:
    const StoreAddress &address() const { return m_address; }

private:
    friend class CompetitionStore;
    StoreAddress m_address;
    QString m_password;
};

class CompetitionStore : public QObject {
    Q_OBJECT

public:
    // The version of the schema this program writes.
    static constexpr int SchemaVersion = 3;
    // The longest a statement may take, a wait for a lock included.
    static constexpr int StatementLimitMs = 10000;
    // What open() takes. A server's database must exist; an empty file or
    // database becomes a competition only when a new one is asked for.
    enum class Mode {
        MustExist,       // a competition of this program
        CreateIfMissing, // that, or a new one where there is none yet (no file, an empty file or database)
        CreateNew,       // a new one only: a competition already there is refused
    };
    // Why the last open() was refused.
    enum class OpenProblem { None, Missing, Exists, Empty, NotACompetition, Newer, Failed };

    explicit CompetitionStore(QObject *parent = nullptr);
    ~CompetitionStore() override;

    // Connects, recognises the store as a competition of this program
    // before writing anything, migrates its schema forward and reads it, all
    // in one transaction. False, with the reason in the language asked for,
    // changing nothing.
    bool open(const StoreAddress &address, const QString &password, Mode mode, bool english, QString *why);
    // The same store again, as `access` tells it (it must exist).
    bool open(const StoreAccess &access, bool english, QString *why);
    void close();
    bool isOpen() const { return m_open; }
    StoreAccess access() const;
    const StoreAddress &address() const { return m_address; }
    int storedVersion() const { return m_version; }
    OpenProblem openProblem() const { return m_problem; }

    CompetitionInfo info() const { return m_info; }
    bool setInfo(const QString &name, const QString &venue, const QString &dates, QString *why);

    // Conflict: the class and arm have a current record the record's scorer
    // was not asked about (another table recorded it first); nothing is stored.
    enum class Written { Stored, AlreadyThere, Failed, Conflict };
    // Writes the whole record in one transaction. A record marked `replaces`
    // marks the current record of its class and arm as replaced by it; one
    // answered No (its `replacedBy` set) is stored as replaced by the current
    // record; one that was asked nothing is refused as a Conflict while its
    // class and arm have a current record.
    Written write(const TournamentRecord &record, QString *why);

    // Whether the store holds a record of this id; empty, with the reason, when it cannot tell.
    std::optional<bool> holds(const QString &recordId, QString *why);
    // The current record of a class and arm, if any.
    std::optional<RecordSummary> currentOf(const QString &classKey, ArmSide arm, QString *why);
    QVector<RecordSummary> summaries(QString *why);
    std::optional<TournamentRecord> record(const QString &id, QString *why);
    // Every record (or the current ones) with everything it holds, in the order they ended.
    QVector<TournamentRecord> records(bool currentOnly, QString *why);
    QVector<ResultLine> resultLines(QString *why);
    // `english`: the language whose alphabetical order lists teams of one rank.
    QVector<TeamStanding> standings(const QSet<QString> &classes, bool english, QString *why);

    // The live picture of a table (host and table number): its one row,
    // written with the store's time, and the other tables are told.
    bool publishTable(const QString &host, const QString &tableNumber, const QByteArray &picture, QString *why);
    // The row of a table that no longer publishes.
    bool withdrawTable(const QString &host, const QString &tableNumber, QString *why);
    // Every table's latest picture, with how long ago it came.
    QVector<TablePicture> tablePictures(QString *why);

    // Runs `work` on the store's connection, once more after a lost
    // connection is found again: the organiser's desk's statements.
    bool run(const std::function<bool(QSqlDatabase &db, QString *why)> &work, QString *why);
    bool isServer() const { return m_address.isServer(); }
    // Tells every desk and table that listens that the desk's data changed
    // (emitted here as deskChanged() too).
    void notifyDesk();

    // Emits changed() when a record is written: by another table (PostgreSQL
    // notifications; a change of the file) or by this one; tablesChanged()
    // when another table's picture changed. While watching, the connection
    // is looked at every `checkMs`: one that is lost is told
    // (reachableChanged(false)) and made again at every look until the store
    // answers; then it listens again and tells reachableChanged(true),
    // changed(), tablesChanged() and deskChanged(), for what it may have missed. A look
    // waits as long as connecting takes: watch on a thread that may wait.
    void watch(int checkMs = DefaultCheckMs);
    static constexpr int DefaultCheckMs = 3000;
    // False from a look that found the store unreachable until one that found it again.
    bool reachable() const { return m_reachable; }

signals:
    void changed();
    void tablesChanged();
    void reachableChanged(bool reachable);
    // Divisions, athletes, weights or classes changed, here or at another desk.
    void deskChanged();

private:
    OpenProblem connectDatabase(const QString &password, QString *why);
    // The schema recognised, made or migrated, and the competition read.
    OpenProblem prepareSchema(Mode mode, QString *why);
    OpenProblem prepareSchemaOnce(Mode mode, bool mayWrite, QString *why, bool *needsWrite);
    bool loadInfo(QString *why);
    bool exec(const QString &sql, QString *why);
    bool reconnect();
    bool alive();
    bool writeOnce(const TournamentRecord &record, Written &result, QString *why);
    std::optional<RecordSummary> currentOfOnce(const QString &classKey, ArmSide arm, QString *why);
    QVector<TournamentRecord> loadRecords(const QString &where, const QVariantList &values, QString *why);
    QString failure(const QSqlQuery &query) const;
    // Runs `work`; after a lost connection reconnects once and runs it again.
    bool withReconnect(const std::function<bool(QString *)> &work, QString *why);
    void subscribe();
    void checkConnection();
    // The store's clock as a stamp, in the SQL of its kind of database.
    QString clockNow() const;
    bool notify(const QString &channel, const QString &payload, QString *why);
    int recordCount();

    StoreAddress m_address;
    QString m_password; // kept only in memory, for reconnecting
    QString m_connection;
    QSqlDatabase m_db;
    bool m_open = false;
    bool m_english = false;
    int m_version = 0;
    OpenProblem m_problem = OpenProblem::None;
    CompetitionInfo m_info;
    QFileSystemWatcher *m_watcher = nullptr;
    bool m_watching = false;
    bool m_reachable = true;
    QTimer *m_check = nullptr;
    int m_watchedRecords = -1; // the file's records when it last changed
};

} // namespace armscore
