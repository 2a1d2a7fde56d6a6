/*
 * Keeps one competition's records in a PostgreSQL database or an SQLite file, over one named Qt
 * connection. open() connects, then recognises, makes or migrates the schema and reads the
 * competition's row inside one transaction; only then does m_open allow further work. The record
 * reads and writes run through withReconnect(), which may run the same work a second time on a new
 * connection, so each piece of work has to be repeatable. A record is written whole in one
 * transaction, keyed by its own id. Once watch() is called, server notifications or changes of the
 * file become this object's signals.
 */
#include "competition/CompetitionStore.h"

#include "competition/CompetitionCaptions.h"
#include "competition/StoreSchema.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QUuid>

#include <limits>
#include <map>

namespace armscore {

namespace {

// The names of the PostgreSQL notification channels. Programs that share a server hear each other
// only while they use the same names.
const QString Channel = QStringLiteral("armscore_records");
const QString TablesChannel = QStringLiteral("armscore_tables");
const QString DeskChannel = QStringLiteral("armscore_desk");
// The server-wide lock that one table's opening of the store holds until it
// has made, migrated or read it ("ARMSCORE" in ASCII).
constexpr qint64 SchemaLockKey = 0x41524D53434F5245;

// A text bound as a value; a null text would be bound as NULL.
QVariant text(const QString &s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// The opposite of text(): null and empty texts both become NULL. For columns where "none" is to be
// told from a value, such as the first arm's id or an unknown start.
QVariant nullableText(const QString &s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// UTC with milliseconds, so the texts have one width and sort in the order of time: 11:00 at UTC+2
// is written as 09:00:00.000Z. An invalid time gives a null text, which callers pass through
// text() or nullableText().
QString stamp(const QDateTime &t)
{
    return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString();
}

// NULL, an empty text and an unreadable one all come back as an invalid time.
QDateTime fromStamp(const QString &s)
{
    QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    return t.isValid() ? t.toUTC() : QDateTime();
}

QString jsonTexts(const QStringList &list)
{
    QJsonArray a;
    for (const QString &t : list)
        a.append(t);
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// A text that is not a JSON array gives an empty list, not an error.
QStringList textsFromJson(const QString &json)
{
    QStringList out;
    for (const QJsonValue &v : QJsonDocument::fromJson(json.toUtf8()).array())
        out.append(v.toString());
    return out;
}

// "(?, ?, ?), (?, ?, ?)" for `rows` rows of `columns` values.
QString placeholders(int rows, int columns)
{
    // With no rows the result would be empty and the INSERT incomplete, so writeOnce() leaves out
    // the statement for an empty list.
    QStringList one;
    for (int c = 0; c < columns; ++c)
        one.append(QStringLiteral("?"));
    const QString row = QLatin1Char('(') + one.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all.append(row);
    return all.join(QStringLiteral(", "));
}

// summaryFrom() reads these columns by position. A new column goes at the end here and gets the
// next index there; moving one shifts the values of those after it.
const char SummaryColumns[] = "id, event_type, event_name, weight_class, arm, winner, table_number, host, "
                              "puller_count, ended_at, double_event, second_arm, replaced_by, division, class_id";

RecordSummary summaryFrom(const QSqlQuery &q)
{
    RecordSummary s;
    s.id = q.value(0).toString();
    s.eventType = q.value(1).toString();
    s.eventName = q.value(2).toString();
    s.weightClass = q.value(3).toString();
    s.arm = q.value(4).toString();
    s.winner = q.value(5).toString();
    s.tableNumber = q.value(6).toString();
    s.host = q.value(7).toString();
    s.pullerCount = q.value(8).toInt();
    s.endedAt = fromStamp(q.value(9).toString());
    s.doubleEvent = q.value(10).toInt() != 0;
    s.secondArm = q.value(11).toInt() != 0;
    // NULL reads as an empty text, which is how a current record shows itself.
    s.replacedBy = q.value(12).toString();
    s.division = q.value(13).toString();
    s.classId = q.value(14).toString();
    return s;
}

} // namespace

CompetitionStore::CompetitionStore(QObject *parent) : QObject(parent) {}

CompetitionStore::~CompetitionStore()
{
    // The connection is registered with Qt under its name and would outlive this object if it were
    // not removed.
    close();
}

// Prefers the database's own message and falls back to the driver's text. The result can still be
// empty, and withReconnect() then puts a general message in its place.
QString CompetitionStore::failure(const QSqlQuery &query) const
{
    const QSqlError e = query.lastError();
    QString why = e.databaseText().trimmed();
    if (why.isEmpty())
        why = e.text().trimmed();
    return why;
}

// Whatever was open is closed first, also when the new store is then refused. On a refusal the
// object stays closed, with the kind of refusal in m_problem and its text in `why`.
bool CompetitionStore::open(const StoreAddress &address, const QString &password, Mode mode, bool english,
                            QString *why)
{
    close();
    m_english = english;
    m_problem = OpenProblem::None;
    bool madeFile = false; // the file did not exist: the connection makes it
    // The connection is closed before the file is looked at and removed, because Windows does not
    // delete a file that is still open. Only a file that was not there before and is still empty
    // is removed; one with any content stays.
    auto refuse = [&](OpenProblem problem, const QString &reason) {
        if (why)
            *why = reason;
        close();
        m_problem = problem;
        // A file this attempt made, empty, goes again.
        if (madeFile && QFileInfo(address.path).size() == 0)
            QFile::remove(address.path);
        return false;
    };
    if (address.kind == StoreAddress::Kind::File) {
        const QFileInfo file(address.path);
        if (mode == Mode::MustExist && !file.exists())
            return refuse(OpenProblem::Missing, caption(CompetitionText::FileMissing, english).arg(address.path));
        // A link is refused even when its target does not exist. exists() is false for such a
        // link, and SQLite would otherwise make a file at the place it points to.
        if (mode == Mode::CreateNew && file.isSymLink())
            return refuse(OpenProblem::Exists, caption(CompetitionText::FileExists, english).arg(address.path));
        if (file.exists() && !file.isFile())
            return refuse(OpenProblem::NotACompetition,
                          caption(CompetitionText::NotACompetition, english).arg(address.path));
        madeFile = !file.exists() && !file.isSymLink();
    }
    // connectDatabase() and prepareSchema() read the address from here; the password is kept so
    // that access() can pass it on for further connections.
    m_address = address;
    m_password = password;
    QString reason;
    OpenProblem problem = connectDatabase(password, &reason);
    if (problem != OpenProblem::None)
        return refuse(problem, reason);
    problem = prepareSchema(mode, &reason);
    if (problem != OpenProblem::None)
        return refuse(problem, reason);
    m_open = true;
    return true;
}

bool CompetitionStore::open(const StoreAccess &access, bool english, QString *why)
{
    return open(access.m_address, access.m_password, Mode::MustExist, english, why);
}

// Lets another CompetitionStore open the same store over a connection of its own. Qt allows a
// database connection to be used only in the thread that made it, so a worker cannot borrow this
// one.
StoreAccess CompetitionStore::access() const
{
    StoreAccess a;
    a.m_address = m_address;
    a.m_password = m_password;
    return a;
}

CompetitionStore::OpenProblem CompetitionStore::connectDatabase(const QString &password, QString *why)
{
    const QString driver = m_address.isServer() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        *why = caption(CompetitionText::DriverMissing, m_english).arg(driver);
        return OpenProblem::Failed;
    }
    // A fresh name for each opening: addDatabase() with a name already in use would replace the
    // other store's connection.
    m_connection = QStringLiteral("armscore-competition-") + QUuid::createUuid().toString(QUuid::Id128);
    m_db = QSqlDatabase::addDatabase(driver, m_connection);
    if (m_address.isServer()) {
        m_db.setHostName(m_address.host);
        m_db.setPort(m_address.port);
        m_db.setDatabaseName(m_address.database);
        m_db.setUserName(m_address.user);
        m_db.setPassword(password);
        // A server that goes away without a word (a cable pulled) is found
        // out in seconds, not in the quarter of an hour TCP takes by itself.
        // A statement that waits for another session's lock, or runs long,
        // is ended by the server after StatementLimitMs.
        m_db.setConnectOptions(QStringLiteral("connect_timeout=5;application_name=armscore;keepalives=1;"
                                              "keepalives_idle=10;keepalives_interval=5;keepalives_count=3;"
                                              "tcp_user_timeout=20000;"
                                              "options='-c statement_timeout=%1 -c lock_timeout=%1';sslmode=")
                                   .arg(StatementLimitMs) +
                               m_address.sslMode);
    } else {
        m_db.setDatabaseName(m_address.path);
        // A file another copy holds locked: a statement waits this long at most.
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(StatementLimitMs));
    }
    if (!m_db.open()) {
        *why = caption(CompetitionText::OpenFailed, m_english)
                   .arg(m_db.lastError().databaseText().trimmed().isEmpty() ? m_db.lastError().text()
                                                                            : m_db.lastError().databaseText().trimmed());
        return OpenProblem::Failed;
    }
    // SQLite opens a file without reading it, so open() also succeeds on a file that is no
    // database. That comes out at the first statement that needs the content, here or in
    // prepareSchemaOnce(), and is reported as "not a competition".
    if (!m_address.isServer()) {
        QSqlQuery q(m_db);
        // A record is on the disk once its transaction has committed.
        for (const char *pragma : {"PRAGMA foreign_keys = ON", "PRAGMA synchronous = FULL"}) {
            if (!q.exec(QLatin1String(pragma))) {
                *why = caption(CompetitionText::NotACompetition, m_english).arg(m_address.path);
                return OpenProblem::NotACompetition;
            }
        }
    }
    return OpenProblem::None;
}

// For statements without values. `why` may be null: the rollbacks pass none, so that the reason
// for the first failure is not overwritten.
bool CompetitionStore::exec(const QString &sql, QString *why)
{
    QSqlQuery q(m_db);
    if (q.exec(sql))
        return true;
    if (why)
        *why = failure(q);
    return false;
}

// The second pass starts again from the beginning and relies on nothing the first one saw. If two
// programs create the same file, the later one waits for the write lock, finds the store already
// made and is refused with Exists.
CompetitionStore::OpenProblem CompetitionStore::prepareSchema(Mode mode, QString *why)
{
    // A file is looked at under a read lock only: its other connections
    // (the other tables', this program's threads') write on meanwhile. Only
    // a store to be made or migrated is looked at again under the write lock.
    bool writes = false;
    const OpenProblem problem = prepareSchemaOnce(mode, false, why, &writes);
    if (!writes)
        return problem;
    return prepareSchemaOnce(mode, true, why, &writes);
}

// One attempt in one transaction. Each way out after the BEGIN has to end it with ROLLBACK or
// COMMIT; a return without either would leave the lock held and other openings waiting.
CompetitionStore::OpenProblem CompetitionStore::prepareSchemaOnce(Mode mode, bool mayWrite, QString *why,
                                                                  bool *needsWrite)
{
    *needsWrite = false;
    const bool server = m_address.isServer();
    const QString where = m_address.display();
    auto failed = [&](const QString &reason) {
        exec(QStringLiteral("ROLLBACK"), nullptr);
        *why = caption(CompetitionText::OpenFailed, m_english).arg(reason);
        return OpenProblem::Failed;
    };
    auto refused = [&](OpenProblem problem, CompetitionText fileText, CompetitionText databaseText) {
        exec(QStringLiteral("ROLLBACK"), nullptr);
        *why = caption(server ? databaseText : fileText, m_english).arg(where);
        return problem;
    };
    auto notOurs = [&] {
        return refused(OpenProblem::NotACompetition, CompetitionText::NotACompetition,
                       CompetitionText::DatabaseNotACompetition);
    };

    // One transaction from the first look to the first reads: what is
    // refused, or fails half-way, is rolled back and leaves the database as
    // it was. It holds every other table's opening off until it is done,
    // so that two tables making or migrating one store do it once.
    QString reason;
    // A plain BEGIN in SQLite takes no write lock, and BEGIN IMMEDIATE takes it at once. Taking it
    // at the start matters for a pass that will write: a transaction that has read first can be
    // refused the write lock without any waiting.
    if (!exec(server || !mayWrite ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), &reason)) {
        *why = server ? caption(CompetitionText::OpenFailed, m_english).arg(reason)
                      : caption(CompetitionText::NotACompetition, m_english).arg(where);
        return server ? OpenProblem::Failed : OpenProblem::NotACompetition;
    }
    // A lock of this kind belongs to the transaction: COMMIT or ROLLBACK lets it go, so there is
    // no unlock call. It covers the server's whole attempt, which is why the server needs no
    // second pass.
    if (server && !exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(SchemaLockKey), &reason))
        return failed(reason);

    const std::optional<SchemaFinding> found = recogniseSchema(m_db, &reason);
    if (!found) {
        if (server)
            return failed(reason);
        return notOurs(); // a file that is no database
    }
    int version = found->version;
    switch (found->kind) {
    case SchemaFinding::Kind::Foreign: return notOurs();
    case SchemaFinding::Kind::Newer:
        exec(QStringLiteral("ROLLBACK"), nullptr);
        *why = caption(CompetitionText::NewerSchema, m_english).arg(version).arg(latestSchemaVersion());
        return OpenProblem::Newer;
    case SchemaFinding::Kind::Empty:
        // Only a new competition is made: an empty file or database that
        // was to be opened is refused as it is.
        if (mode == Mode::MustExist)
            return refused(OpenProblem::Empty, CompetitionText::EmptyFile, CompetitionText::EmptyDatabase);
        version = 0;
        break;
    case SchemaFinding::Kind::Ours:
        if (mode == Mode::CreateNew)
            return refused(OpenProblem::Exists, CompetitionText::FileExists, CompetitionText::DatabaseHoldsCompetition);
        break;
    }

    // The version is also the index of the next migration to run. With three migrations, a store
    // at version 1 runs migrations[1] and migrations[2] and ends at 3; a new one starts at 0 and
    // runs all of them; one at 3 is left alone.
    const bool fresh = version == 0;
    const QVector<QStringList> &migrations = schemaMigrations();
    const bool migrating = version < int(migrations.size());
    // Under the read lock nothing is changed: this pass is dropped, and prepareSchema() repeats it
    // with the write lock. The None returned here does not mean that the store is ready.
    if ((fresh || migrating) && !server && !mayWrite) {
        exec(QStringLiteral("ROLLBACK"), nullptr);
        *needsWrite = true;
        return OpenProblem::None;
    }
    QSqlQuery q(m_db);
    if (fresh) {
        if (!exec(QLatin1String(SchemaVersionTable), &reason))
            return failed(reason);
        // The row begins at version 0 and gets its real version from the UPDATE below, once the
        // migrations have run.
        q.prepare(QStringLiteral("INSERT INTO schema_version (id, version) VALUES (?, ?) ON CONFLICT DO NOTHING"));
        q.addBindValue(1);
        q.addBindValue(0);
        if (!q.exec())
            return failed(failure(q));
    }
    for (; version < int(migrations.size()); ++version)
        for (const QString &statement : migrations[version])
            if (!exec(statement, &reason))
                return failed(reason);
    // The competition's own row comes after the migrations, when its table exists. The id made
    // here identifies the competition from now on; the outbox files its waiting records under it.
    // The name, venue and dates stay empty until setInfo().
    if (fresh) {
        q.prepare(QStringLiteral("INSERT INTO competition (id, name, venue, dates, created_at) VALUES (?, ?, ?, ?, ?)"));
        q.addBindValue(newRecordId());
        q.addBindValue(text(QString()));
        q.addBindValue(text(QString()));
        q.addBindValue(text(QString()));
        q.addBindValue(stamp(QDateTime::currentDateTimeUtc()));
        if (!q.exec())
            return failed(failure(q));
    }
    if (migrating) {
        q.prepare(QStringLiteral("UPDATE schema_version SET version = ? WHERE id = ?"));
        // After the loop this equals the number of migrations. It is written in their transaction,
        // so the number and the tables cannot part.
        q.addBindValue(version);
        q.addBindValue(1);
        if (!q.exec())
            return failed(failure(q));
    }
    // The first reads, in the same transaction: a store without its
    // competition is no store of this program.
    if (!loadInfo(&reason))
        return notOurs();
    if (!exec(QStringLiteral("COMMIT"), &reason))
        return failed(reason);
    // Set only after the COMMIT has gone through.
    m_version = version;
    return OpenProblem::None;
}

// Reads the oldest competition row. No row, or an id that is not a UUID, means that the tables are
// not those of a competition, and the opening is refused.
bool CompetitionStore::loadInfo(QString *why)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id, name, venue, dates FROM competition ORDER BY created_at, id"))) {
        *why = failure(q);
        return false;
    }
    if (!q.next() || !isRecordId(q.value(0).toString())) {
        *why = QStringLiteral("no competition");
        return false;
    }
    m_info = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    return true;
}

// May be called at any time, also twice or after an opening that stopped half-way. The timer and
// the watcher go first, so that neither can call into a connection that is being taken down.
void CompetitionStore::close()
{
    m_open = false;
    m_watching = false;
    m_reachable = true;
    m_watchedRecords = -1;
    delete m_watcher;
    m_watcher = nullptr;
    delete m_check;
    m_check = nullptr;
    m_password.fill(QLatin1Char(' '));
    m_password.clear();
    if (m_db.isValid()) {
        if (m_db.isOpen() && m_db.driver())
            disconnect(m_db.driver(), nullptr, this, nullptr);
        m_db.close();
    }
    // The member's handle has to be let go before removeDatabase(); Qt warns that the connection
    // is still in use as long as a copy of it exists.
    m_db = QSqlDatabase();
    if (!m_connection.isEmpty())
        QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    m_info = {};
    m_version = 0;
}

// isOpen() only tells that the connection was opened once, not that the server still answers, so a
// small query makes the round trip.
bool CompetitionStore::alive()
{
    if (!m_db.isOpen())
        return false;
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("SELECT 1"));
}

// Opens the same connection again with the settings it already carries. The server ties listening
// to a session, so after a new one the channels have to be subscribed again.
bool CompetitionStore::reconnect()
{
    if (!m_db.isValid())
        return false;
    m_db.close();
    if (!m_db.open())
        return false;
    if (m_watching)
        subscribe();
    return true;
}

// Runs `work`, and once more if the connection turns out to be dead and can be made again. An
// error on a live connection, such as a refused insert, is not repeated. Since `work` can run
// twice, it must clear what it collected the first time and must not count on what the lost
// connection had begun.
bool CompetitionStore::withReconnect(const std::function<bool(QString *)> &work, QString *why)
{
    if (!m_open) {
        if (why)
            *why = caption(CompetitionText::NoCompetition, m_english);
        return false;
    }
    QString reason;
    // A connection closed by a failed reconnect is tried again first.
    if (m_db.isOpen() && work(&reason))
        return true;
    if (!alive() && reconnect()) {
        // The first reason was the lost connection; if the second try fails as well, its own
        // reason is the one to report.
        reason.clear();
        if (work(&reason))
            return true;
    }
    // A failure always says so, even when the driver gives no reason.
    if (why)
        *why = reason.isEmpty() ? caption(CompetitionText::ConnectionLost, m_english).arg(m_db.lastError().text())
                                : reason;
    return false;
}

bool CompetitionStore::setInfo(const QString &name, const QString &venue, const QString &dates, QString *why)
{
    return withReconnect(
        [&](QString *reason) {
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("UPDATE competition SET name = ?, venue = ?, dates = ? WHERE id = ?"));
            q.addBindValue(text(name));
            q.addBindValue(text(venue));
            q.addBindValue(text(dates));
            q.addBindValue(m_info.id);
            if (!q.exec()) {
                *reason = failure(q);
                return false;
            }
            // The copy in memory follows only once the database has taken the change, so after a
            // failure info() still shows what is stored.
            m_info.name = name;
            m_info.venue = venue;
            m_info.dates = dates;
            return true;
        },
        why);
}

// If the connection breaks after the commit but before the reply, the second run finds the id
// there and reports AlreadyThere: the record is stored once, whatever the caller saw of the first
// attempt.
CompetitionStore::Written CompetitionStore::write(const TournamentRecord &record, QString *why)
{
    Written result = Written::Failed;
    if (!withReconnect([&](QString *reason) { return writeOnce(record, result, reason); }, why))
        return Written::Failed;
    // A conflict and a record already there have added nothing, so readers need not look again.
    if (result == Written::Stored)
        emit changed();
    return result;
}

// Writes the record and its lists in one transaction. It returns true also for AlreadyThere and
// Conflict: those are answers from the store, not failures, and withReconnect() must not try again
// because of them. Which one it was stands in `result`, which counts only when true is returned.
bool CompetitionStore::writeOnce(const TournamentRecord &r, Written &result, QString *why)
{
    QSqlQuery q(m_db);
    // The reason is read before the rollback, which is a statement of its own and could replace
    // the last error.
    auto fail = [&](const QSqlQuery &query) {
        *why = failure(query);
        if (why->isEmpty())
            *why = m_db.lastError().text();
        m_db.rollback();
        return false;
    };
    if (!m_db.transaction()) {
        *why = m_db.lastError().text();
        return false;
    }
    const QString classKey = r.classKey();
    const QString armSide = armSideKey(r.armSide());
    // At most one current record per class and arm: the unique index on the
    // current records holds it, also against a table that writes the same
    // class at the same moment (its insert waits for this transaction and
    // then fails). Each statement here writes first, so that a file's
    // writers never wait for each other holding a read.
    QVariant replacedBy = QVariant(QMetaType(QMetaType::QString));
    // The old record gives way before the new one is inserted, because the index allows only one
    // current record of a class and arm at any moment. Both steps share the transaction: if the
    // insert fails, the rollback makes the old record current again.
    if (r.replaces) {
        // Yes: the current record gives way, unless this record is stored already.
        q.prepare(QStringLiteral("UPDATE tournament SET replaced_by = ? WHERE class_key = ? AND arm_side = ? "
                                 "AND replaced_by IS NULL AND id <> ? "
                                 "AND NOT EXISTS (SELECT 1 FROM tournament t WHERE t.id = ?)"));
        for (const QVariant &v : {QVariant(r.id), text(classKey), text(armSide), QVariant(r.id), QVariant(r.id)})
            q.addBindValue(v);
        if (!q.exec())
            return fail(q);
    } else if (!r.replacedBy.isEmpty()) {
        // No: this one is kept behind whichever record of the class is current.
        replacedBy = QStringLiteral("(SELECT c.id FROM tournament c WHERE c.class_key = ? AND c.arm_side = ? "
                                    "AND c.replaced_by IS NULL)");
    }
    // Decides both the SQL text and the values bound at its end. The first 26 columns take one
    // mark each; for the last, the subquery takes two, the class and the arm, and the plain form
    // takes one. Text and bindings have to change together.
    const bool answeredNo = !r.replaces && !r.replacedBy.isEmpty();
    q.prepare(QStringLiteral(
                  "INSERT INTO tournament (id, event_id, first_arm_id, class_key, arm_side, event_type, double_event, "
                  "second_arm, weight_class, arm, event_name, venue, event_date, table_number, english, puller_count, "
                  "winner, draw_order, final_columns, started_at, ended_at, host, recorded_at, replaces, division, "
                  "class_id, replaced_by) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ") +
              (answeredNo ? replacedBy.toString() : QStringLiteral("?")) +
              QStringLiteral(") ON CONFLICT (id) DO NOTHING"));
    for (const QVariant &v :
         {QVariant(r.id), text(r.eventId), nullableText(r.firstArmId), text(classKey), text(armSide),
          text(r.eventType), QVariant(int(r.doubleEvent)), QVariant(int(r.secondArm)), text(r.weightClass),
          text(r.arm), text(r.eventName), text(r.venue), text(r.eventDate), text(r.tableNumber),
          QVariant(int(r.english)), QVariant(int(r.pullers.size())), text(r.winner()), text(jsonTexts(r.draw)),
          QVariant(QString::fromUtf8(columnsToJson(r.columns, r.shades))), nullableText(stamp(r.startedAt)),
          text(stamp(r.endedAt)), text(r.host), text(stamp(QDateTime::currentDateTimeUtc())),
          QVariant(int(r.replaces)), text(r.division), nullableText(r.classId)})
        q.addBindValue(v);
    if (answeredNo) {
        q.addBindValue(text(classKey));
        q.addBindValue(text(armSide));
    } else {
        // NULL makes the record current. A record that carries no answer also comes this way, and
        // the index refuses it while its class and arm have a current record.
        q.addBindValue(QVariant(QMetaType(QMetaType::QString)));
    }
    if (!q.exec()) {
        // Rolled back before the next query: after an error PostgreSQL refuses further statements
        // in the same transaction, so the lookup below has to run outside it.
        fail(q);
        // Refused by the index: another table recorded the class first, and
        // this table's scorer was not asked about that record.
        QString ignored;
        const std::optional<RecordSummary> current = currentOfOnce(classKey, r.armSide(), &ignored);
        // Only a different current record makes this a conflict that needs the scorer. With none
        // found, the insert failed for another reason and the call reports that failure.
        if (current && current->id != r.id) {
            result = Written::Conflict;
            return true;
        }
        return false;
    }
    // An id already in the table is no error under ON CONFLICT DO NOTHING; only the count of rows
    // written tells it. The lists are not written again either.
    if (q.numRowsAffected() == 0) {
        // Sent before: the store holds it already, as it was then.
        m_db.rollback();
        result = Written::AlreadyThere;
        return true;
    }

    // All pullers go in one statement and so in one round trip: 20 pullers make 20 groups of 8
    // marks, 160 values, bound row by row in the order of the columns named.
    if (!r.pullers.isEmpty()) {
        q.prepare(QStringLiteral("INSERT INTO puller (tournament_id, row_no, name, level, team, weight, place, "
                                 "score) VALUES ") +
                  placeholders(int(r.pullers.size()), 8) + QStringLiteral(" ON CONFLICT DO NOTHING"));
        for (const PullerEntry &p : r.pullers)
            for (const QVariant &v : {QVariant(r.id), QVariant(p.row), text(p.name), text(p.level), text(p.team),
                                      text(p.weight), text(p.place), text(p.score)})
                q.addBindValue(v);
        if (!q.exec())
            return fail(q);
    }
    if (!r.decisions.isEmpty()) {
        q.prepare(QStringLiteral("INSERT INTO decision (tournament_id, seq, stage, fight, button, winner, loser) "
                                 "VALUES ") +
                  placeholders(int(r.decisions.size()), 7) + QStringLiteral(" ON CONFLICT DO NOTHING"));
        // Numbers the decisions from 0 in the order they were made. A table has no order of its
        // own, so loadRecords() sorts by this number to get the fights back in sequence.
        int seq = 0;
        for (const FightDecision &d : r.decisions)
            for (const QVariant &v : {QVariant(r.id), QVariant(seq++), QVariant(d.stage), QVariant(d.fight),
                                      QVariant(d.button), text(d.winner), text(d.loser)})
                q.addBindValue(v);
        if (!q.exec())
            return fail(q);
    }
    if (!r.combined.isEmpty()) {
        q.prepare(QStringLiteral("INSERT INTO combined_row (tournament_id, ranking_no, name, level, team, weight, "
                                 "first_place, first_score, second_place, second_score, total) VALUES ") +
                  placeholders(int(r.combined.size()), 11) + QStringLiteral(" ON CONFLICT DO NOTHING"));
        // The position in the list is the rank, counted from 0; the ranking is read back in this
        // order.
        int rank = 0;
        for (const CombinedRow &c : r.combined)
            for (const QVariant &v : {QVariant(r.id), QVariant(rank++), text(c.name), text(c.level), text(c.team),
                                      text(c.weight), text(c.firstPlace), text(c.firstScore), text(c.secondPlace),
                                      text(c.secondScore), QVariant(c.total)})
                q.addBindValue(v);
        if (!q.exec())
            return fail(q);
    }

    if (m_address.isServer()) {
        // Told to every table that listens, once this transaction has committed.
        q.prepare(QStringLiteral("SELECT pg_notify(?, ?)"));
        q.addBindValue(Channel);
        q.addBindValue(r.id);
        if (!q.exec())
            return fail(q);
        // Lets go of the SELECT's result before the transaction is committed.
        q.finish();
    }
    if (!m_db.commit()) {
        *why = m_db.lastError().text();
        m_db.rollback();
        return false;
    }
    // Set after the commit, so that Stored is reported only for a record the database has accepted
    // for good.
    result = Written::Stored;
    return true;
}

// Runs on the connection as it is, without reconnecting, because writeOnce() calls it from inside
// withReconnect(). An empty answer means either that nothing is current or that the query failed;
// `why` is written only for a failure.
std::optional<RecordSummary> CompetitionStore::currentOfOnce(const QString &classKey, ArmSide arm, QString *why)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT ") + QLatin1String(SummaryColumns) +
              QStringLiteral(" FROM tournament WHERE class_key = ? AND arm_side = ? AND replaced_by IS NULL "
                             "ORDER BY ended_at DESC, id"));
    q.addBindValue(text(classKey));
    q.addBindValue(text(armSideKey(arm)));
    if (!q.exec()) {
        *why = failure(q);
        return std::nullopt;
    }
    if (q.next())
        return summaryFrom(q);
    return std::nullopt;
}

// Three answers: true, false, and empty when the store could not be asked. A caller must not take
// the empty one for "not there".
std::optional<bool> CompetitionStore::holds(const QString &recordId, QString *why)
{
    std::optional<bool> found;
    withReconnect(
        [&](QString *reason) {
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM tournament WHERE id = ?"));
            q.addBindValue(text(recordId));
            if (!q.exec() || !q.next()) {
                *reason = failure(q);
                return false;
            }
            found = q.value(0).toInt() > 0;
            return true;
        },
        why);
    return found;
}

std::optional<RecordSummary> CompetitionStore::currentOf(const QString &classKey, ArmSide arm, QString *why)
{
    std::optional<RecordSummary> found;
    withReconnect(
        [&](QString *reason) {
            // Cleared first, because an empty reason is what tells "no current record" from a
            // failed query here.
            reason->clear();
            found = currentOfOnce(classKey, arm, reason);
            return reason->isEmpty();
        },
        why);
    return found;
}

// The second query only finds out which records have a combined ranking, without loading the
// rankings. DISTINCT brings one row for each such record instead of one for each rank.
QVector<RecordSummary> CompetitionStore::summaries(QString *why)
{
    QVector<RecordSummary> out;
    withReconnect(
        [&](QString *reason) {
            out.clear();
            QSqlQuery q(m_db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT ") + QLatin1String(SummaryColumns) +
                        QStringLiteral(" FROM tournament ORDER BY ended_at, id"))) {
                *reason = failure(q);
                return false;
            }
            while (q.next())
                out.append(summaryFrom(q));
            QSqlQuery c(m_db);
            c.setForwardOnly(true);
            if (!c.exec(QStringLiteral("SELECT DISTINCT tournament_id FROM combined_row"))) {
                *reason = failure(c);
                return false;
            }
            QSet<QString> combined;
            while (c.next())
                combined.insert(c.value(0).toString());
            for (RecordSummary &s : out)
                s.hasCombined = combined.contains(s.id);
            return true;
        },
        why);
    return out;
}

// `where` is used twice, for the records and inside the subquery that picks their rows, and
// `values` are bound again each time. So it may name only columns of `tournament`, and data
// belongs in `values`, not in its text. An empty `where` takes all records.
QVector<TournamentRecord> CompetitionStore::loadRecords(const QString &where, const QVariantList &values,
                                                        QString *why)
{
    QVector<TournamentRecord> out;
    withReconnect(
        [&](QString *reason) {
            out.clear();
            // From a record's id to its position in `out`. The rows come sorted by id while the
            // records stand in the order they ended, so each row has to look up its record.
            // Positions are kept and not pointers, since the list moves its items as it grows.
            std::map<QString, int> index;
            QSqlQuery q(m_db);
            q.setForwardOnly(true);
            q.prepare(QStringLiteral(
                          "SELECT id, event_id, first_arm_id, event_type, double_event, second_arm, weight_class, "
                          "arm, event_name, venue, event_date, table_number, english, draw_order, final_columns, "
                          "started_at, ended_at, host, replaces, replaced_by, division, class_id FROM tournament ") +
                      where + QStringLiteral(" ORDER BY ended_at, id"));
            for (const QVariant &v : values)
                q.addBindValue(v);
            if (!q.exec()) {
                *reason = failure(q);
                return false;
            }
            while (q.next()) {
                TournamentRecord r;
                r.id = q.value(0).toString();
                r.eventId = q.value(1).toString();
                r.firstArmId = q.value(2).toString();
                r.eventType = q.value(3).toString();
                r.doubleEvent = q.value(4).toInt() != 0;
                r.secondArm = q.value(5).toInt() != 0;
                r.weightClass = q.value(6).toString();
                r.arm = q.value(7).toString();
                r.eventName = q.value(8).toString();
                r.venue = q.value(9).toString();
                r.eventDate = q.value(10).toString();
                r.tableNumber = q.value(11).toString();
                r.english = q.value(12).toInt() != 0;
                r.draw = textsFromJson(q.value(13).toString());
                columnsFromJson(q.value(14).toString().toUtf8(), r.columns, r.shades);
                r.startedAt = fromStamp(q.value(15).toString());
                r.endedAt = fromStamp(q.value(16).toString());
                r.host = q.value(17).toString();
                r.replaces = q.value(18).toInt() != 0;
                r.replacedBy = q.value(19).toString();
                r.division = q.value(20).toString();
                r.classId = q.value(21).toString();
                index[r.id] = int(out.size());
                out.append(std::move(r));
            }
            // With no record chosen there are no rows to fetch, and this is a success, not a
            // failure.
            if (out.isEmpty())
                return true;
            // The rows of the records chosen, each list in its own order.
            const QString of = QStringLiteral(" WHERE tournament_id IN (SELECT id FROM tournament ") + where +
                               QLatin1Char(')');
            // Runs one of the three list queries and gives each row to `add` together with its
            // record. The first column has to be the tournament's id.
            auto rows = [&](const QString &sql, const std::function<void(TournamentRecord &, const QSqlQuery &)> &add) {
                QSqlQuery r(m_db);
                r.setForwardOnly(true);
                r.prepare(sql);
                for (const QVariant &v : values)
                    r.addBindValue(v);
                if (!r.exec()) {
                    *reason = failure(r);
                    return false;
                }
                while (r.next()) {
                    const auto it = index.find(r.value(0).toString());
                    // A record that another table stored after the first query can bring rows
                    // whose id is not in the index; they are passed over.
                    if (it != index.end())
                        add(out[it->second], r);
                }
                return true;
            };
            // Joined by &&, so the first query that fails ends the loading and its reason stays in
            // place.
            return rows(QStringLiteral("SELECT tournament_id, row_no, name, level, team, weight, place, score "
                                       "FROM puller") + of + QStringLiteral(" ORDER BY tournament_id, row_no"),
                        [](TournamentRecord &t, const QSqlQuery &r) {
                            // Filled by position: the columns selected have to follow the order in
                            // which PullerEntry declares its fields, row first and score last. The
                            // two lists below depend on their types in the same way.
                            t.pullers.append({r.value(1).toInt(), r.value(2).toString(), r.value(3).toString(),
                                              r.value(4).toString(), r.value(5).toString(), r.value(6).toString(),
                                              r.value(7).toString()});
                        }) &&
                   rows(QStringLiteral("SELECT tournament_id, stage, fight, button, winner, loser FROM decision") +
                            of + QStringLiteral(" ORDER BY tournament_id, seq"),
                        [](TournamentRecord &t, const QSqlQuery &r) {
                            t.decisions.append({r.value(1).toInt(), r.value(2).toInt(), r.value(3).toInt(),
                                                r.value(4).toString(), r.value(5).toString()});
                        }) &&
                   rows(QStringLiteral("SELECT tournament_id, name, level, team, weight, first_place, first_score, "
                                       "second_place, second_score, total FROM combined_row") +
                            of + QStringLiteral(" ORDER BY tournament_id, ranking_no"),
                        [](TournamentRecord &t, const QSqlQuery &r) {
                            t.combined.append({r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                                               r.value(4).toString(), r.value(5).toString(), r.value(6).toString(),
                                               r.value(7).toString(), r.value(8).toString(), r.value(9).toInt()});
                        });
        },
        why);
    return out;
}

// Empty both for an unknown id and for a failed read; only the failure writes a reason to `why`.
std::optional<TournamentRecord> CompetitionStore::record(const QString &id, QString *why)
{
    const QVector<TournamentRecord> found = loadRecords(QStringLiteral("WHERE id = ?"), {QVariant(id)}, why);
    if (found.isEmpty())
        return std::nullopt;
    return found.front();
}

// The condition is the database's form of isCurrent(): a record whose place was taken is left out
// when only current ones are wanted.
QVector<TournamentRecord> CompetitionStore::records(bool currentOnly, QString *why)
{
    return loadRecords(currentOnly ? QStringLiteral("WHERE replaced_by IS NULL") : QString(), {}, why);
}

QVector<ResultLine> CompetitionStore::resultLines(QString *why)
{
    QVector<ResultLine> out;
    withReconnect(
        [&](QString *reason) {
            out.clear();
            QSqlQuery q(m_db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral(
                    "SELECT t.id, t.class_key, t.event_name, t.weight_class, t.arm, p.name, p.team, p.place, p.score, t.division "
                    "FROM puller p JOIN tournament t ON t.id = p.tournament_id WHERE t.replaced_by IS NULL "
                    "ORDER BY t.ended_at, t.id, p.row_no"))) {
                *reason = failure(q);
                return false;
            }
            // One line for each puller of a current record, so the count is the fixed 1;
            // standings() fills the same field with the size of a group. A tournament without
            // pullers gives no line, because of the join.
            while (q.next())
                out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                            q.value(8).toString(), 1, q.value(9).toString()});
            return true;
        },
        why);
    return out;
}

// An empty set of classes means all of them. The sort key is compared as text, and this is why 100
// is added to the row: rows 7 and 12 become "107" and "112" and sort rightly, while "7" would come
// after "12".
QVector<TeamStanding> CompetitionStore::standings(const QSet<QString> &classes, bool english, QString *why)
{
    // The pullers' lines grouped by what the standings read of them: a few
    // dozen lines however many tournaments there are, in the order their
    // first line was written (the records in the order they ended, each in
    // its table's order), so that the spelling written first is known.
    QVector<ResultLine> lines;
    const bool ok = withReconnect(
        [&](QString *reason) {
            lines.clear();
            QSqlQuery q(m_db);
            q.setForwardOnly(true);
            QString chosen;
            if (!classes.isEmpty()) {
                QStringList marks;
                for (int k = 0; k < classes.size(); ++k)
                    marks.append(QStringLiteral("?"));
                chosen = QStringLiteral(" AND t.class_key IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
            }
            // ended_at and id are of fixed width; 100 + row_no is three digits.
            q.prepare(QStringLiteral("SELECT p.team, p.place, p.score, COUNT(*), "
                                     "MIN(t.ended_at || t.id || CAST(100 + p.row_no AS TEXT)) AS first_written "
                                     "FROM puller p JOIN tournament t ON t.id = p.tournament_id "
                                     "WHERE t.replaced_by IS NULL") +
                      chosen + QStringLiteral(" GROUP BY p.team, p.place, p.score ORDER BY first_written"));
            // The same set gives the marks and the values, so their numbers agree; within IN the
            // order makes no difference.
            for (const QString &c : classes)
                q.addBindValue(text(c));
            if (!q.exec()) {
                *reason = failure(q);
                return false;
            }
            while (q.next()) {
                ResultLine l;
                l.team = q.value(0).toString();
                l.place = q.value(1).toString();
                l.score = q.value(2).toString();
                l.count = q.value(3).toInt();
                lines.append(l);
            }
            return true;
        },
        why);
    // After a failed read there are no standings at all, not ones computed from the lines that had
    // arrived by then.
    return ok ? computeStandings(lines, {}, english) : QVector<TeamStanding>();
}

// Gives a piece of SQL, not a time: the store works it out when the statement runs. In PostgreSQL
// clock_timestamp() is the real moment, whereas now() stands still at the start of the
// transaction.
QString CompetitionStore::clockNow() const
{
    // The same form as stamp(): "2024-05-01T09:00:00.000Z".
    return m_address.isServer()
               ? QStringLiteral("to_char(clock_timestamp() AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')")
               : QStringLiteral("strftime('%Y-%m-%dT%H:%M:%fZ', 'now')");
}

// Sends at once when no transaction is open; inside one, PostgreSQL holds the message back until
// the commit. For a file there is nothing to send, and that counts as success.
bool CompetitionStore::notify(const QString &channel, const QString &payload, QString *why)
{
    if (!m_address.isServer())
        return true; // the file's watchers see the change
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT pg_notify(?, ?)"));
    q.addBindValue(channel);
    q.addBindValue(text(payload));
    if (!q.exec()) {
        *why = failure(q);
        return false;
    }
    return true;
}

// One row for each host and table number: a new picture overwrites the last, so the table does not
// grow with every update. If only the notification fails, the caller gets a failure although the
// picture is stored; publishing it again does no harm.
bool CompetitionStore::publishTable(const QString &host, const QString &tableNumber, const QByteArray &picture,
                                    QString *why)
{
    // Stamped by the store's clock, so that the tables' own clocks never
    // decide which of them are still there.
    return withReconnect(
        [&](QString *reason) {
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("INSERT INTO table_picture (host, table_number, picture, updated_at) "
                                     "VALUES (?, ?, ?, ") +
                      clockNow() +
                      QStringLiteral(") ON CONFLICT (host, table_number) DO UPDATE SET picture = excluded.picture, "
                                     "updated_at = excluded.updated_at"));
            q.addBindValue(text(host));
            q.addBindValue(text(tableNumber));
            q.addBindValue(QString::fromUtf8(picture));
            if (!q.exec()) {
                *reason = failure(q);
                return false;
            }
            return notify(TablesChannel, host, reason);
        },
        why);
}

bool CompetitionStore::withdrawTable(const QString &host, const QString &tableNumber, QString *why)
{
    return withReconnect(
        [&](QString *reason) {
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("DELETE FROM table_picture WHERE host = ? AND table_number = ?"));
            q.addBindValue(text(host));
            q.addBindValue(text(tableNumber));
            if (!q.exec()) {
                *reason = failure(q);
                return false;
            }
            // If no row was deleted, nothing has changed for the others and no notification goes
            // out.
            return q.numRowsAffected() == 0 || notify(TablesChannel, host, reason);
        },
        why);
}

QVector<TablePicture> CompetitionStore::tablePictures(QString *why)
{
    QVector<TablePicture> out;
    withReconnect(
        [&](QString *reason) {
            out.clear();
            QSqlQuery q(m_db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT host, table_number, picture, updated_at, ") + clockNow() +
                        QStringLiteral(" FROM table_picture ORDER BY table_number, host"))) {
                *reason = failure(q);
                return false;
            }
            while (q.next()) {
                const QDateTime updated = fromStamp(q.value(3).toString());
                const QDateTime now = fromStamp(q.value(4).toString());
                TablePicture t;
                t.host = q.value(0).toString();
                t.tableNumber = q.value(1).toString();
                t.picture = q.value(2).toString().toUtf8();
                // Both times come from the store's clock: updated at 09:00:00.000 and read at
                // 09:00:02.500 gives 2500. If either cannot be read, the picture gets the greatest
                // possible age, so it cannot pass for a fresh one.
                t.ageMs = updated.isValid() && now.isValid() ? updated.msecsTo(now)
                                                             : std::numeric_limits<qint64>::max();
                out.append(t);
            }
            return true;
        },
        why);
    return out;
}

// Gives other code this connection under the same rules: `work` may be called twice and has to
// bear it, and on a failure it should leave a reason in the text it is given.
bool CompetitionStore::run(const std::function<bool(QSqlDatabase &, QString *)> &work, QString *why)
{
    return withReconnect([&](QString *reason) { return work(m_db, reason); }, why);
}

void CompetitionStore::notifyDesk()
{
    QString ignored;
    // A lost notification costs only a late refresh at another desk.
    if (m_open && m_address.isServer())
        notify(DeskChannel, m_info.id, &ignored);
    // Told here directly, because subscribe() passes over desk notifications that this connection
    // sent itself. It is also sent when the notification failed or the store is a file.
    emit deskChanged();
}

// Returns -1 when the store cannot be read, which no real count can be; the file's watcher takes
// it as a change.
int CompetitionStore::recordCount()
{
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM tournament")) && q.next() ? q.value(0).toInt() : -1;
}

void CompetitionStore::subscribe()
{
    QSqlDriver *driver = m_db.driver();
    if (!driver)
        return;
    // Called again after each reconnect, so the earlier link is cut first; otherwise one
    // notification would emit its signal several times.
    disconnect(driver, &QSqlDriver::notification, this, nullptr);
    const bool records = driver->subscribeToNotification(Channel);
    const bool tables = driver->subscribeToNotification(TablesChannel);
    const bool desk = driver->subscribeToNotification(DeskChannel);
    if (records || tables || desk)
        connect(driver, &QSqlDriver::notification, this,
                [this](const QString &name, QSqlDriver::NotificationSource source) {
                    // A stored record counts whoever sent the notification, this connection
                    // included. Pictures and the desk's changes count only when they come from
                    // another connection.
                    if (name == Channel)
                        emit changed();
                    else if (name == TablesChannel && source == QSqlDriver::OtherSource)
                        emit tablesChanged();
                    else if (name == DeskChannel && source == QSqlDriver::OtherSource)
                        emit deskChanged();
                });
}

// Runs at each tick of the check timer. reachableChanged(false) is sent once when the connection
// is lost, not at every tick while it stays away.
void CompetitionStore::checkConnection()
{
    if (alive()) {
        if (!m_reachable) {
            // Answered again after a failed read made the connection again.
            m_reachable = true;
            emit reachableChanged(true);
            // The server does not keep notifications for a session that was away, so what happened
            // meanwhile is unknown. All three signals are sent, and the readers load everything
            // again; the same is done after the reconnect below.
            emit changed();
            emit tablesChanged();
            emit deskChanged();
        }
        return;
    }
    if (m_reachable) {
        m_reachable = false;
        emit reachableChanged(false);
    }
    // Made again, it listens again (reconnect() subscribes).
    if (reconnect() && alive()) {
        m_reachable = true;
        emit reachableChanged(true);
        emit changed();
        emit tablesChanged();
        emit deskChanged();
    }
}

// Needs an open store; a second call does nothing and leaves the first interval in force. A server
// tells of changes by itself, so there the timer only looks after the connection; for a file, the
// watcher is added to it.
void CompetitionStore::watch(int checkMs)
{
    if (!m_open || m_watching)
        return;
    m_watching = true;
    m_check = new QTimer(this);
    m_check->setInterval(checkMs);
    connect(m_check, &QTimer::timeout, this, &CompetitionStore::checkConnection);
    m_check->start();
    if (m_address.isServer()) {
        subscribe();
        return;
    }
    m_watcher = new QFileSystemWatcher(this);
    m_watcher->addPath(m_address.path);
    // The count to compare with is taken before the first change can be reported.
    m_watchedRecords = recordCount();
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString &path) {
        // A file replaced as a whole leaves the watch: take it up again.
        if (!m_watcher->files().contains(path) && QFileInfo::exists(path))
            m_watcher->addPath(path);
        // Records are only ever added: a change that adds none is a table's picture.
        // Any change may be the desk's: its windows read again.
        emit deskChanged();
        const int records = recordCount();
        // With 12 records known, a count of 12 means a table's picture and 13 a new record. A
        // failed count of -1 is treated as a new record, since nothing is known; it is also
        // remembered, so the next count that succeeds differs from it and makes the readers load
        // once more.
        if (records < 0 || records != m_watchedRecords) {
            m_watchedRecords = records;
            emit changed();
        } else {
            emit tablesChanged();
        }
    });
}

} // namespace armscore
