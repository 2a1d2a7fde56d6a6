// The competition on a real PostgreSQL server that the suite starts itself:
// the store read back and told of another table's record through the
// server's notifications; two tables (driver processes) recording ten
// tournaments each at the same time, one of them killed in the middle of a
// write and started again, every finished tournament stored exactly once and
// the standings those of the records' places; and a server stopped in the
// middle of an event, the event finished and the server started again: the
// record arrives once.

#include "competition/CompetitionStore.h"
#include "competition/OrganiserDesk.h"
#include "engine/TeamName.h"
#include "tests/common/CompetitionFixture.h"
#include "tests/common/PostgresServer.h"
#include "tests/common/TraceDriver.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <QThread>

#include <latch>
#include <random>

using namespace armscore;
using namespace armscore::test;

namespace {

// Drives the competition through two routes and checks the result from outside. Planned command
// lines go to driver processes that answer in JSON, and threads call CompetitionStore and
// OrganiserDesk directly, lined up on latches so that their writes collide. The outcome is then
// read over a separate SQL connection or a newly opened store. All the tests share one server, but
// each has databases of its own, so counts over whole tables hold. The test that stops the server
// has to start it again, because the tests after it use the same one.
const QString Trace = QStringLiteral(ARMSCORE_TRACE);
constexpr int Wait = 60000; // a bound for one answer, never a speed check

// One table: the driver recording into the competition at `url`. `fresh`:
// the competition is made when the database holds none yet.
class Table : public TraceDriver {
public:
    // The password goes in through the environment and not on the command line. The data and
    // temporary folders both lie in `home`, so a table started again with the same `home` finds
    // the files its predecessor left there.
    Table(const QString &url, const QString &password, const QString &home, bool fresh = false)
        : TraceDriver(Trace, QStringList{QStringLiteral("--competition"), url} +
                                 (fresh ? QStringList{QStringLiteral("--new")} : QStringList()),
                      {QStringLiteral("PGPASSWORD=") + password, QStringLiteral("XDG_DATA_HOME=") + home,
                       QStringLiteral("TMPDIR=") + home})
    {
    }
};

// One tournament of a table: the set-up, then the start and every answer
// (win 1 throughout: 2n - 2 fights, the unbeaten puller winning the final).
struct PlannedTournament {
    // Sent one after another without reading an answer; only the lines in `fights` are paired with
    // one.
    QStringList setup;
    QStringList fights; // "start", then the wins; each gets one line back
};

// Some names come twice, differing in case, in a trailing space or in a non-breaking space, so
// teams have to be compared through teamKey and not by their raw text. The dash and the empty
// string stand beside the real names as further team fields.
const QStringList TeamSpellings = {QStringLiteral("Dynamo"), QStringLiteral("DYNAMO "), QStringLiteral("Red\u00a0Star"),
                                   QStringLiteral("red star"), QStringLiteral("Spartak"), QStringLiteral("-"),
                                   QString()};

// Builds the whole script from the generator alone, so a fixed seed gives the same plan on every
// run. The number and order of the draws from `g` matter: one draw more or less here changes every
// plan made after it.
PlannedTournament tournament(std::mt19937 &g, int table, int k)
{
    PlannedTournament t;
    // 4 to 10 pullers, which makes 6 to 18 fights.
    const int n = 4 + int(g() % 7);
    // The class number keeps the plans apart: table 0 gets 100, 101 and so on, table 1 gets 200,
    // 201 and so on. With k below 100 no class is met twice, so no record replaces another.
    t.setup << QStringLiteral("lang en") << QStringLiteral("event one")
            << QStringLiteral("class %1").arg(100 * (table + 1) + k) << QStringLiteral("arm Right")
            << QStringLiteral("name Cup") << QStringLiteral("table %1").arg(table + 1);
    std::vector<int> rows;
    for (int i = 0; i < n; ++i) {
        t.setup << QStringLiteral("puller T%1 K%2 P%3\t\t%4\t%5")
                       .arg(table)
                       .arg(k)
                       .arg(i)
                       .arg(TeamSpellings[int(g() % unsigned(TeamSpellings.size()))])
                       .arg(70 + i);
        rows.push_back(i);
    }
    // The rows are shuffled with the same generator, so the draw is a permutation of 0 to n - 1
    // that repeats from run to run.
    std::shuffle(rows.begin(), rows.end(), g);
    QString draw = QStringLiteral("draw");
    for (int r : rows)
        draw += QStringLiteral(" %1").arg(r);
    t.setup << draw;
    t.fights << QStringLiteral("start");
    // Every puller but the winner loses twice, hence 2(n - 1) wins. With 5 pullers that is 8 wins,
    // and 9 lines together with the start.
    for (int f = 0; f < 2 * n - 2; ++f)
        t.fights << QStringLiteral("win 1");
    return t;
}

// Gives an empty string for a line that is no JSON object or has no "event", so comparing with an
// expected name fails instead of crashing.
QString eventOf(const QString &line)
{
    return QJsonDocument::fromJson(line.toUtf8()).object().value(QStringLiteral("event")).toString();
}

// A query that fails or returns no row gives -1, which can't be mistaken for a true count, not
// even where 0 is expected.
int countOf(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

// Qt runs the slots in the order they are declared, on one object, so the server started in
// initTestCase serves all of them.
class TestPgStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theStoreOnAServer();
    void aForeignDatabaseIsRefusedUnchanged_data();
    void aForeignDatabaseIsRefusedUnchanged();
    void twoTablesAtOnceOneKilledInTheMiddleOfAWrite();
    void theOutboxKeepsTheRecordWhileTheServerIsDown();
    void twoTablesFinishingOneClassAtOnceLeaveOneCurrentRecord();
    void twoDesksAndTwoTablesAtOnce();

private:
    // Precondition: the server's url for `database` must parse, since the optional is dereferenced
    // directly. The password is no part of this call; it is handed to open() separately.
    StoreAddress address(const QString &database)
    {
        return *parseStoreAddress(m_server.url(database), true, nullptr);
    }
    PostgresServer m_server;
    QTemporaryDir m_dir;
};

void TestPgStore::initTestCase()
{
    // A skip in initTestCase skips the whole suite, so a machine without the server programs
    // reports no failure.
    if (!m_server.available())
        QSKIP("the PostgreSQL server programs are not installed (scripts/bootstrap installs postgresql-15)");
    QString why;
    QVERIFY2(m_server.start(&why), qPrintable(why));
    // One database for each test that records or registers something. The refusal test makes its
    // own, one for each data row.
    for (const char *db : {"store", "tables", "outbox", "race", "desk"})
        QVERIFY2(m_server.createDatabase(QLatin1String(db), &why), qPrintable(why));
}

void TestPgStore::cleanupTestCase()
{
    m_server.stop();
}

// Two stores on one database stand for two tables: `a` creates the competition and writes, `b`
// opens the same one, is notified and reads back. Afterwards the roles are exchanged for the
// replacement.
void TestPgStore::theStoreOnAServer()
{
    CompetitionStore a, b;
    QString why;
    QVERIFY(!a.open(address(QStringLiteral("store")), QStringLiteral("wrong"), CompetitionStore::Mode::MustExist, true,
                    &why));
    // The reason may be shown to the user, so the real password must not appear in it even when
    // the login fails.
    QVERIFY(!why.contains(m_server.password()));
    // An empty database becomes a competition only when a new one is asked for.
    QVERIFY(!a.open(address(QStringLiteral("store")), m_server.password(), CompetitionStore::Mode::MustExist, true,
                    &why));
    // The caller can tell an empty database from a foreign one by this value and not only by the
    // text of the reason.
    QCOMPARE(a.openProblem(), CompetitionStore::OpenProblem::Empty);
    QVERIFY2(a.open(address(QStringLiteral("store")), m_server.password(), CompetitionStore::Mode::CreateNew, true, &why),
             qPrintable(why));
    QVERIFY2(b.open(address(QStringLiteral("store")), m_server.password(), CompetitionStore::Mode::MustExist, true, &why),
             qPrintable(why));
    QCOMPARE(b.info().id, a.info().id);
    QCOMPARE(b.storedVersion(), CompetitionStore::SchemaVersion);
    // The watch and the spy are both in place before `a` writes; otherwise the notification could
    // pass unseen and the wait below would run out.
    b.watch();
    QSignalSpy changed(&b, &CompetitionStore::changed);

    TournamentRecord r = syntheticRecord(1, 11, QStringLiteral("80"));
    // A name with quotes and an SQL statement in it must come back as plain text. The record holds
    // the name in its table columns as well, so both places are changed to keep them in agreement.
    r.pullers[2].name = QStringLiteral("O'Brien\"); DROP TABLE puller; --");
    r.columns[0][2] = r.pullers[2].name;
    // Adds a double-event row with Cyrillic text, a decimal comma and a total of 42, the sum of
    // its scores 25 and 17, so the comparison below covers these fields too.
    r.combined.append({QStringLiteral("Ivanov"), LevelFiller, QStringLiteral("Динамо"), QStringLiteral("80,5"),
                       QStringLiteral("1"), QStringLiteral("25"), QStringLiteral("2"), QStringLiteral("17"), 42});
    QCOMPARE(a.write(r, &why), CompetitionStore::Written::Stored);
    // wait() runs the event loop, through which the signal reaches `b`, and gives false if nothing
    // has come after 10 seconds.
    QVERIFY(changed.wait(10000));
    const std::optional<TournamentRecord> back = b.record(r.id, &why);
    QVERIFY2(back, qPrintable(why));
    QCOMPARE(*back, r);
    // Writing the same record again, even over another connection, is reported as already there
    // and not as a conflict or a failure.
    QCOMPARE(b.write(r, &why), CompetitionStore::Written::AlreadyThere);

    TournamentRecord again = syntheticRecord(2, 6, QStringLiteral("80"));
    // The class already has a current record, so the new one has to say that it replaces it. The
    // old record then stays stored but points to its successor: one record is current and two
    // exist in all.
    again.replaces = true;
    QCOMPARE(b.write(again, &why), CompetitionStore::Written::Stored);
    QCOMPARE(a.record(r.id, &why)->replacedBy, again.id);
    QCOMPARE(a.records(true, &why).size(), 1);
    QCOMPARE(a.records(false, &why).size(), 2);
}

void TestPgStore::aForeignDatabaseIsRefusedUnchanged_data()
{
    QTest::addColumn<QStringList>("statements");
    // One data row for each kind of foreign database, so a failure names the kind that was wrongly
    // accepted or changed.
    for (const ForeignDatabase &db : foreignDatabases())
        QTest::newRow(db.name) << db.statements;
}

void TestPgStore::aForeignDatabaseIsRefusedUnchanged()
{
    QFETCH(QStringList, statements);
    // The function runs once for each data row. The static counter gives every run a new database
    // (foreign_1, foreign_2 and so on), so the statements of one row can't affect the next.
    static int n = 0;
    const QString name = QStringLiteral("foreign_%1").arg(++n);
    QString why;
    QVERIFY2(m_server.createDatabase(name, &why), qPrintable(why));
    QSqlDatabase db = m_server.connect(name, QStringLiteral("foreign"));
    QVERIFY(db.isOpen());
    QSqlQuery q(db);
    for (const QString &statement : statements)
        QVERIFY2(q.exec(statement), qPrintable(statement));
    const QString before = databaseSnapshot(db);
    // An empty snapshot would equal another empty one and prove nothing, so the foreign content
    // must show in it first.
    QVERIFY(!before.isEmpty());
    // Even the modes that may create a competition have to refuse. The snapshot is compared after
    // each attempt, so the mode that changed something is known.
    for (const auto mode : {CompetitionStore::Mode::MustExist, CompetitionStore::Mode::CreateIfMissing,
                            CompetitionStore::Mode::CreateNew}) {
        CompetitionStore store;
        QVERIFY(!store.open(address(name), m_server.password(), mode, true, &why));
        QCOMPARE(store.openProblem(), CompetitionStore::OpenProblem::NotACompetition);
        QVERIFY2(why.contains(QStringLiteral("nothing in it was changed")), qPrintable(why));
        QCOMPARE(databaseSnapshot(db), before);
    }
    // The query and the handle must let go of the connection before removeDatabase, or Qt warns
    // that it is still in use. The next data row opens a connection under the same name.
    q = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
}

void TestPgStore::twoTablesAtOnceOneKilledInTheMiddleOfAWrite()
{
    constexpr int Tables = 2, Count = 10, Killed = 4; // the 5th tournament of table 0
    const QString url = m_server.url(QStringLiteral("tables"));
    std::mt19937 g(7);
    QVector<QVector<PlannedTournament>> plan(Tables);
    // Both tables draw from one generator, table 0 its ten plans first and then table 1.
    for (int t = 0; t < Tables; ++t)
        for (int k = 0; k < Count; ++k)
            plan[t].append(tournament(g, t, k));
    QVector<QString> homes;
    QVector<std::shared_ptr<QTemporaryDir>> keep;
    for (int t = 0; t < Tables; ++t) {
        // QTemporaryDir can't be copied and deletes its folder when destroyed. The shared pointers
        // keep the homes alive through the restart of table 0 and up to the last look into the
        // outboxes.
        keep.append(std::make_shared<QTemporaryDir>());
        homes.append(keep.last()->path());
    }
    // Both tables open the new competition at once.
    QVector<std::shared_ptr<Table>> tables;
    for (int t = 0; t < Tables; ++t)
        tables.append(std::make_shared<Table>(url, m_server.password(), homes[t], true));

    // A connection outside the tables: it holds the lock and counts the rows, so the checks don't
    // depend on what the drivers say about themselves.
    QSqlDatabase watch = m_server.connect(QStringLiteral("tables"), QStringLiteral("watch"));
    QVERIFY(watch.isOpen());
    // True for a process that has played nothing yet. Only a process that has already played a
    // tournament is told "new" before the next set-up.
    QVector<bool> fresh(Tables, true);
    for (int k = 0; k < Count; ++k) {
        for (int t = 0; t < Tables; ++t) {
            if (!fresh[t])
                tables[t]->send(QStringLiteral("new"));
            fresh[t] = false;
            for (const QString &c : plan[t][k].setup)
                tables[t]->send(c);
        }
        // The fights of both tables in turn; the last ones at the same moment.
        const int longest = int(std::max(plan[0][k].fights.size(), plan[1][k].fights.size()));
        // Plays all but the last line of both plans. With 7 and 11 lines f runs from 0 to 9; the
        // shorter table stops after f = 5 and waits with its seventh line unsent.
        for (int f = 0; f < longest - 1; ++f) {
            for (int t = 0; t < Tables; ++t) {
                const QStringList &fights = plan[t][k].fights;
                if (f < fights.size() - 1) {
                    tables[t]->send(fights[f]);
                    QVERIFY2(tables[t]->answer().startsWith(QLatin1String("{\"show\"")), qPrintable(fights[f]));
                }
            }
        }
        if (k == Killed) {
            // A write held inside its transaction: the pullers' table is locked.
            QVERIFY(watch.transaction());
            QSqlQuery lock(watch);
            // This lock mode lets others read the table but blocks inserts. The write of table 0
            // therefore stops inside its transaction as soon as it reaches the pullers.
            QVERIFY(lock.exec(QStringLiteral("LOCK TABLE puller IN EXCLUSIVE MODE")));
            tables[0]->send(plan[0][k].fights.last());
            int waiting = 0;
            // Asks the server every 25 ms whether a session of the program is waiting for a lock.
            // The loop ends on a failed count (-1) as well, and the check for exactly 1 then
            // fails.
            for (QDeadlineTimer bound(Wait); waiting == 0 && !bound.hasExpired();) {
                QTest::qWait(25);
                // The other table waits in a fight dialog: only this one can wait for the lock.
                waiting = countOf(watch, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = "
                                                        "'Lock' AND application_name = 'armscore'"));
            }
            QCOMPARE(waiting, 1);
            // The kill must come before the rollback. Were the lock released first, the write
            // could be completed and the test would no longer hit the middle of it.
            tables[0]->kill();
            QVERIFY(watch.rollback());
            // Table 0 plays class 100 + k, here 104. Nothing of the interrupted write may be
            // visible, not even the tournament's own row.
            QCOMPARE(countOf(watch, QStringLiteral("SELECT COUNT(*) FROM tournament WHERE weight_class = '%1'")
                                        .arg(100 + k)),
                     0);
            // The other table still has its last fight open; it must finish as usual after its
            // neighbour has died.
            tables[1]->send(plan[1][k].fights.last());
            QCOMPARE(eventOf(tables[1]->answer()), QStringLiteral("finished"));
            // Started again: it sends what waited, then goes on with the next class.
            // The cut-off tournament is not played again: the next starts afresh.
            tables[0] = std::make_shared<Table>(url, m_server.password(), homes[0]);
            fresh[0] = true;
            // The answer shows that the new process is up. Both tables are done with this round,
            // so the common finish below is passed over.
            tables[0]->send(QStringLiteral("dump"));
            QCOMPARE(eventOf(tables[0]->answer()), QStringLiteral("dump"));
            continue;
        }
        // Both last lines are sent before either answer is read, so the two tables finish
        // together. Reading after each send would put them one behind the other.
        for (int t = 0; t < Tables; ++t)
            tables[t]->send(plan[t][k].fights.last());
        for (int t = 0; t < Tables; ++t)
            QCOMPARE(eventOf(tables[t]->answer()), QStringLiteral("finished"));
    }

    // Every finished tournament once (the tables send their records in the
    // background: the last ones may still be on their way).
    QTRY_COMPARE_WITH_TIMEOUT(countOf(watch, QStringLiteral("SELECT COUNT(*) FROM tournament")), Tables * Count, 60000);
    // As many classes as rows: no tournament was stored twice, including the one that was cut off
    // and sent again.
    QCOMPARE(countOf(watch, QStringLiteral("SELECT COUNT(DISTINCT weight_class) FROM tournament")), Tables * Count);
    QCOMPARE(countOf(watch, QStringLiteral("SELECT COUNT(*) FROM tournament WHERE replaced_by IS NOT NULL")), 0);
    int pullers = 0;
    // Gets the number of pullers back from the script: n pullers make 2n - 1 lines, and (2n + 1) /
    // 2 rounds down to n. For 9 lines that is 11 / 2 = 5.
    for (const QVector<PlannedTournament> &t : plan)
        for (const PlannedTournament &x : t)
            pullers += int(x.fights.size() + 2) / 2;
    QCOMPARE(countOf(watch, QStringLiteral("SELECT COUNT(*) FROM puller")), pullers);

    // The standings the tables print are those of the records' places.
    CompetitionStore store;
    QString why;
    QVERIFY(store.open(address(QStringLiteral("tables")), m_server.password(), CompetitionStore::Mode::MustExist, true,
                       &why));
    // The expected standings are added up here independently of the program's own calculation;
    // places[0] counts the first places.
    struct Team {
        QString key;
        int points = 0;
        std::array<int, 6> places{};
    };
    QMap<QString, Team> byKey;
    const QVector<TournamentRecord> records = store.records(true, &why);
    QCOMPARE(records.size(), Tables * Count);
    for (const TournamentRecord &r : records) {
        QCOMPARE(r.decisions.size(), 2 * r.pullers.size() - 2);
        for (const PullerEntry &p : r.pullers) {
            const QString key = teamKey(p.team);
            const int place = p.place.toInt();
            // A place that is no number becomes 0 and drops out here, as do places after the sixth
            // and pullers whose team gives no key. The check also keeps the index into Scores
            // within 0 to 5.
            if (key.isEmpty() || place < 1 || place > 6)
                continue;
            Team &t = byKey[key];
            t.key = key;
            t.points += QString::fromLatin1(Scores[place - 1]).toInt();
            t.places[size_t(place - 1)] += 1;
        }
    }
    QVector<Team> expected = byKey.values().toVector();
    // More points first, then more first places, then more second places and so on; the key
    // decides last, so the order is fully determined. With equal points, a team with two wins
    // stands before one with a single win.
    std::sort(expected.begin(), expected.end(), [](const Team &a, const Team &b) {
        if (a.points != b.points)
            return a.points > b.points;
        for (int k = 0; k < 6; ++k)
            if (a.places[k] != b.places[k])
                return a.places[k] > b.places[k];
        return a.key < b.key;
    });
    for (int t = 0; t < Tables; ++t) {
        tables[t]->send(QStringLiteral("standings"));
        const QJsonObject line = QJsonDocument::fromJson(tables[t]->answer().toUtf8()).object();
        QCOMPARE(line.value(QStringLiteral("event")).toString(), QStringLiteral("standings"));
        const QJsonArray teams = line.value(QStringLiteral("teams")).toArray();
        QCOMPARE(teams.size(), expected.size());
        // Compared row by row, so the order of the teams is checked as well as their points and
        // places. The team name goes through teamKey because a table may print any of its
        // spellings.
        for (int i = 0; i < teams.size(); ++i) {
            const QJsonObject team = teams[i].toObject();
            QCOMPARE(teamKey(team.value(QStringLiteral("team")).toString()), expected[i].key);
            QCOMPARE(team.value(QStringLiteral("points")).toInt(), expected[i].points);
            const QJsonArray places = team.value(QStringLiteral("places")).toArray();
            for (int p = 0; p < 6; ++p)
                QCOMPARE(places[p].toInt(), expected[i].places[p]);
        }
        QString errors;
        QCOMPARE(eventOf(tables[t]->finish(&errors)), QStringLiteral("eof"));
        QVERIFY(!errors.contains(m_server.password()));
    }
    // Nothing waits any more on either table.
    for (const QString &home : homes)
        QCOMPARE(QDir(home + QStringLiteral("/armscore-trace/outbox"))
                     .entryList({QStringLiteral("*.json")}, QDir::Files).size() +
                     QDir(home + QStringLiteral("/armscore-trace/outbox/") + store.info().id)
                         .entryList({QStringLiteral("*.json")}, QDir::Files).size(),
                 0);
    watch.close();
    watch = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("watch"));
}

void TestPgStore::theOutboxKeepsTheRecordWhileTheServerIsDown()
{
    QTemporaryDir home;
    std::mt19937 g(11);
    // The only tournament in this database, class 600, so the counts at the end are simply one
    // record and its pullers.
    const PlannedTournament t = tournament(g, 5, 0);
    Table table(m_server.url(QStringLiteral("outbox")), m_server.password(), home.path(), true);
    for (const QString &c : t.setup)
        table.send(c);
    for (int f = 0; f < t.fights.size() - 1; ++f) {
        table.send(t.fights[f]);
        QVERIFY(table.answer().startsWith(QLatin1String("{\"show\"")));
    }
    // The server goes away in the middle of the event.
    m_server.stop();
    // The last win is answered as finished although nothing can reach the server: the end of an
    // event must not depend on the connection.
    table.send(t.fights.last());
    QCOMPARE(eventOf(table.answer()), QStringLiteral("finished"));
    table.send(QStringLiteral("dump"));
    QCOMPARE(eventOf(table.answer()), QStringLiteral("dump"));

    QString why;
    QVERIFY2(m_server.startAgain(&why), qPrintable(why));
    // The next command finds the server back and sends what waited; once.
    table.send(QStringLiteral("standings"));
    // Teams can be listed only if the record has come through, for the database held no other.
    const QJsonArray teams =
        QJsonDocument::fromJson(table.answer().toUtf8()).object().value(QStringLiteral("teams")).toArray();
    QVERIFY(!teams.isEmpty());
    // A second command gives the table another occasion to send. If the record had stayed in the
    // outbox and been stored twice, the count of 1 below would show it.
    table.send(QStringLiteral("standings"));
    table.answer();
    QString errors;
    QCOMPARE(eventOf(table.finish(&errors)), QStringLiteral("eof"));
    // The scorer must have been told that the record is waiting; the driver writes that message to
    // its error output.
    QVERIFY2(errors.contains(QStringLiteral("waits and is sent when the connection returns")), qPrintable(errors));
    QVERIFY(!errors.contains(m_server.password()));

    QSqlDatabase db = m_server.connect(QStringLiteral("outbox"), QStringLiteral("check"));
    QCOMPARE(countOf(db, QStringLiteral("SELECT COUNT(*) FROM tournament")), 1);
    QCOMPARE(countOf(db, QStringLiteral("SELECT COUNT(*) FROM puller")), int(t.fights.size() + 2) / 2);
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

void TestPgStore::twoTablesFinishingOneClassAtOnceLeaveOneCurrentRecord()
{
    // Two tables that asked nothing (neither saw a record of the class) write
    // the same class and arm at the same moment, each on its own connection:
    // the store takes one and refuses the other, whose scorer then answers.
    constexpr int Races = 40;
    const StoreAddress at = address(QStringLiteral("race"));
    const QString password = m_server.password();
    for (int race = 0; race < Races; ++race) {
        // Each race has a weight class of its own, 40 to 79, so all forty can share one database
        // without meeting an earlier race's records.
        const QString weightClass = QString::number(40 + race);
        TournamentRecord records[2] = {syntheticRecord(1000 + race, 6, weightClass),
                                       syntheticRecord(2000 + race, 7, weightClass)};
        // One record gets a single space as its division. The conflict expected below means that
        // the store must still count both records as the same class.
        records[1].division = QStringLiteral(" ");
        // Starts as Failed, so a thread that could not open the store shows up as a failure and
        // not as an accidental success.
        CompetitionStore::Written written[2] = {CompetitionStore::Written::Failed, CompetitionStore::Written::Failed};
        QString reasons[2];
        // `opened` makes sure both threads have tried to connect, and `go` then releases them
        // together. Without it the slower connection would mostly decide the race before the
        // writes began.
        std::latch opened(2), go(1);
        QThread *tables[2];
        for (int t = 0; t < 2; ++t) {
            tables[t] = QThread::create([&, t] {
                CompetitionStore store;
                // In the first race both make the competition at once: one of them does.
                const bool ok = store.open(at, password, CompetitionStore::Mode::CreateIfMissing, true, &reasons[t]);
                // Counted down even when open() failed, or the main thread would wait here for
                // ever.
                opened.count_down();
                go.wait();
                if (ok)
                    written[t] = store.write(records[t], &reasons[t]);
                store.close();
            });
            tables[t]->start();
        }
        opened.wait();
        go.count_down();
        for (QThread *t : tables) {
            QVERIFY(t->wait(Wait));
            delete t;
        }
        using W = CompetitionStore::Written;
        // One must be stored and the other refused as a conflict. Two stored records would leave
        // two current ones, and a failure would mean that the race was lost to an error instead of
        // a rule.
        QVERIFY2((written[0] == W::Stored && written[1] == W::Conflict) ||
                     (written[0] == W::Conflict && written[1] == W::Stored),
                 qPrintable(QStringLiteral("race %1: %2 %3 (%4 %5)")
                                .arg(race)
                                .arg(int(written[0]))
                                .arg(int(written[1]))
                                .arg(reasons[0], reasons[1])));
        const int winner = written[0] == W::Stored ? 0 : 1;
        // With Yes the refused record replaces the stored one and becomes current. With No it is
        // stored as already replaced by the winner, so the result is kept but does not count.
        TournamentRecord &loser = records[1 - winner];
        // The refused table's scorer answers: Yes in every other race, No in the others.
        const bool yes = race % 2 == 0;
        if (yes)
            loser.replaces = true;
        else
            loser.replacedBy = records[winner].id;
        CompetitionStore store;
        QString why;
        QVERIFY2(store.open(at, password, CompetitionStore::Mode::MustExist, true, &why), qPrintable(why));
        QCOMPARE(store.write(loser, &why), W::Stored);
        const std::optional<RecordSummary> current = store.currentOf(loser.classKey(), loser.armSide(), &why);
        QVERIFY(current);
        QCOMPARE(current->id, yes ? loser.id : records[winner].id);
    }
    // Over all the races: one current record per class, every record kept.
    QSqlDatabase db = m_server.connect(QStringLiteral("race"), QStringLiteral("race-check"));
    // Forty races with two records each make 80 rows, of which 40 are current. The grouped query
    // then makes sure that these are not two in one class and none in another.
    QCOMPARE(countOf(db, QStringLiteral("SELECT COUNT(*) FROM tournament")), 2 * Races);
    QCOMPARE(countOf(db, QStringLiteral("SELECT COUNT(*) FROM tournament WHERE replaced_by IS NULL")), Races);
    QCOMPARE(countOf(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT class_key FROM tournament WHERE replaced_by "
                                        "IS NULL GROUP BY class_key, arm_side HAVING COUNT(*) > 1) d")),
             0);
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("race-check"));
}

void TestPgStore::twoDesksAndTwoTablesAtOnce()
{
    const StoreAddress at = address(QStringLiteral("desk"));
    const QString password = m_server.password();
    QString why;
    Division men{QString(), 0, QStringLiteral("Men"), parseLimits(QStringLiteral("60 70 80 90 90+")).limits,
                 DivisionArms::Left};
    {
        // The inner block closes this store before the desks start, and the division is saved
        // before list() reads its id.
        CompetitionStore store;
        QVERIFY2(store.open(at, password, CompetitionStore::Mode::CreateNew, true, &why), qPrintable(why));
        QVERIFY2(OrganiserDesk(store).saveDivision(men, true, &why), qPrintable(why));
    }
    // Two desks at once: one imports its list, the other types its athletes
    // in; a third of each list is the other's too (written otherwise). Both
    // then weigh every athlete of their list.
    constexpr int Each = 60, Shared = 20;
    // Gives the same athletes on every call, so a thread can build its list again for the
    // weighing. The first 20 are common to both desks with the same teams; desk 1 writes their
    // names in capitals, so they match only through athleteIdentity.
    auto list = [&](int desk) {
        QVector<Athlete> out;
        for (int i = 0; i < Each; ++i) {
            Athlete a;
            const bool shared = i < Shared;
            a.name = shared ? QStringLiteral("Shared %1").arg(i) : QStringLiteral("Desk %1 athlete %2").arg(desk).arg(i);
            if (shared && desk == 1)
                a.name = a.name.toUpper();
            a.team = QStringLiteral("Team %1").arg(i % 7);
            a.divisionId = men.id;
            a.arms = DivisionArms::Left;
            out.append(a);
        }
        return out;
    };
    // Each thread writes only its own element, and the main thread reads them after both have
    // ended, so no lock is needed.
    int stored[2] = {0, 0};
    bool weighedAll[2] = {false, false};
    std::latch opened(2), go(1);
    QThread *desks[2];
    for (int d = 0; d < 2; ++d) {
        desks[d] = QThread::create([&, d] {
            CompetitionStore store;
            QString reason;
            const bool ok = store.open(at, password, CompetitionStore::Mode::MustExist, true, &reason);
            opened.count_down();
            go.wait();
            if (!ok)
                return;
            OrganiserDesk desk(store);
            QVector<Athlete> athletes = list(d);
            if (d == 0) {
                // A shared athlete is counted only by the desk that got there first. Together the
                // desks must therefore store 60 + 60 - 20 = 100, whichever is faster.
                for (OrganiserDesk::Registered r : desk.registerAll(athletes, &reason))
                    stored[d] += r == OrganiserDesk::Registered::Stored;
            } else {
                for (Athlete &a : athletes)
                    stored[d] += desk.saveAthlete(a, true, &reason) == OrganiserDesk::Registered::Stored;
            }
            // Each weighs its list, finding the athletes the store holds by name and team.
            QHash<QString, QString> ids;
            // Read back after the desk's own registration, so its whole list is there by now. The
            // ids have to come from the store, since a shared athlete may have been stored by the
            // other desk.
            for (const Athlete &a : desk.athletes(&reason))
                ids.insert(athleteIdentity(a.name, a.team), a.id);
            weighedAll[d] = true;
            int k = 0;
            for (const Athlete &a : list(d))
                weighedAll[d] = weighedAll[d] &&
                                desk.weigh(ids.value(athleteIdentity(a.name, a.team)), QString::number(55 + (k++ % 40)),
                                           true, true)
                                        .result == OrganiserDesk::Weighed::Result::Weighed;
        });
        desks[d]->start();
    }
    opened.wait();
    go.count_down();
    for (QThread *t : desks) {
        QVERIFY(t->wait(Wait));
        delete t;
    }
    QCOMPARE(stored[0] + stored[1], 2 * Each - Shared);
    QVERIFY(weighedAll[0] && weighedAll[1]);
    CompetitionStore store;
    QVERIFY(store.open(at, password, CompetitionStore::Mode::MustExist, true, &why));
    OrganiserDesk desk(store);
    const QVector<Athlete> athletes = desk.athletes(&why);
    QCOMPARE(athletes.size(), 2 * Each - Shared);
    // As many identities as athletes means that no shared athlete was stored under two spellings.
    QSet<QString> identities;
    for (const Athlete &a : athletes) {
        identities.insert(athleteIdentity(a.name, a.team));
        QVERIFY2(!a.weight.isEmpty(), qPrintable(a.name));
    }
    QCOMPARE(identities.size(), athletes.size());

    // Two tables take one class at the same moment, many times: exactly one gets it.
    QString classId;
    // The class was never added by hand: it comes from the limit 70 of the division saved above.
    for (const ClassEntry &c : desk.classes(&why))
        if (c.weightClass == QLatin1String("70"))
            classId = c.id;
    QVERIFY(!classId.isEmpty());
    for (int race = 0; race < 30; ++race) {
        OrganiserDesk::Take taken[2] = {OrganiserDesk::Take::Failed, OrganiserDesk::Take::Failed};
        QString other[2];
        std::latch ready(2), start(1);
        QThread *tables[2];
        for (int t = 0; t < 2; ++t) {
            tables[t] = QThread::create([&, t] {
                CompetitionStore s;
                QString reason;
                const bool ok = s.open(at, password, CompetitionStore::Mode::MustExist, true, &reason);
                ready.count_down();
                start.wait();
                if (ok)
                    taken[t] = OrganiserDesk(s).take(classId, QString::number(t + 1), QStringLiteral("pc-%1").arg(t + 1),
                                                     &other[t], &reason);
            });
            tables[t]->start();
        }
        ready.wait();
        start.count_down();
        for (QThread *t : tables) {
            QVERIFY(t->wait(Wait));
            delete t;
        }
        using T = OrganiserDesk::Take;
        // Exactly one may succeed; != between the two results rules out both and neither.
        QVERIFY2((taken[0] == T::Taken) != (taken[1] == T::Taken), qPrintable(QString::number(race)));
        const int winner = taken[0] == T::Taken ? 0 : 1;
        QCOMPARE(taken[1 - winner], T::TakenByOther);
        // The refused table is told the number of the table that holds the class, so its scorer
        // can see who has it.
        QCOMPARE(other[1 - winner], QString::number(winner + 1));
        // Released under the same table number and computer name it was taken with, so the next
        // race starts with the class free.
        QVERIFY(desk.release(classId, QString::number(winner + 1), QStringLiteral("pc-%1").arg(winner + 1), &why));
    }
}

// The main function it supplies creates a core application without a display, which gives the
// signal wait and the timed waits above their event loop.
QTEST_GUILESS_MAIN(TestPgStore)
#include "tst_pgstore.moc"
