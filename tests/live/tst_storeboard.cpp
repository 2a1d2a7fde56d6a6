// The live page of a competition on several tables. On a PostgreSQL server
// the suite starts itself: two tables see each other's pictures and the next
// fight of either, a table that closes is taken off at once, one not heard
// from drops out while one that lives stays, the finished classes and the
// standings are those of the current records, and a lost server drops the
// pictures without a word while the next one gets through once it is back;
// the driver's page of one table shows both. In a file: the page of one
// table, served on loopback, shows both tables and a class another recorded.

#include "competition/CompetitionStore.h"
#include "engine/Captions.h"
#include "live/LiveFeed.h"
#include "live/LiveServer.h"
#include "live/StoreBoard.h"
#include "tests/common/CompetitionFixture.h"
#include "tests/common/EngineHarness.h"
#include "tests/common/LiveClient.h"
#include "tests/common/PostgresServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace armscore;
using namespace armscore::test;

namespace {

constexpr int Wait = 15000; // a bound for one change to come through, never a speed check

LivePicture fight(const QString &table, const QString &first, const QString &second)
{
    LivePicture p;
    p.phase = LivePicture::Phase::Fight;
    p.english = true;
    p.table = table;
    p.eventName = QStringLiteral("Cup");
    p.weightClass = QStringLiteral("80");
    p.arm = {QStringLiteral("Right"), QStringLiteral("Правая")};
    p.stage = 1;
    p.stageName = {QStringLiteral("1st Tour"), QStringLiteral("1-й тур")};
    p.first = {first, QStringLiteral("Dynamo")};
    p.second = {second, QString()};
    return p;
}

LivePicture tableOf(const CompetitionBoard &board, const QString &number)
{
    for (const LivePicture &p : board.tables())
        if (p.table == number)
            return p;
    return {};
}

QStringList numbers(const CompetitionBoard &board)
{
    QStringList out;
    for (const LivePicture &p : board.tables())
        out.append(p.table);
    return out;
}

QString spaced(QString text)
{
    return text.replace(NoBreakSpace, QLatin1Char(' '));
}

// The classes as the page should show them, made straight from the records.
QList<FinishedClass> expectedClasses(QVector<TournamentRecord> records)
{
    std::sort(records.begin(), records.end(),
              [](const TournamentRecord &a, const TournamentRecord &b) { return a.endedAt > b.endedAt; });
    QList<FinishedClass> out;
    for (const TournamentRecord &r : records) {
        if (!r.isCurrent())
            continue;
        FinishedClass f;
        f.table = r.tableNumber;
        f.eventName = r.eventName;
        f.weightClass = r.weightClass;
        const Text arm = r.arm == QLatin1String("Left") ? Text::LeftArm : Text::RightArm;
        f.arm = {caption(arm, true), caption(arm, false)};
        f.eventType = {caption(Text::OneArmEvent, true), caption(Text::OneArmEvent, false)};
        f.pullerCount = int(r.pullers.size());
        for (int place = 1; place <= 6; ++place)
            for (const PullerEntry &p : r.pullers)
                if (p.place == QString::number(place))
                    f.places.append({place, spaced(p.name), p.team == TeamFiller ? QString() : spaced(p.team),
                                     p.score.toInt()});
        f.endedAt = r.endedAt.toLocalTime();
        out.append(f);
    }
    return out;
}

QJsonObject stateOf(quint16 port)
{
    return QJsonDocument::fromJson(exchange(port, getRequest("/state")).body).object();
}

// The tables of the page data, as "number: first puller".
QStringList tablesOf(const QJsonObject &page)
{
    QStringList out;
    for (const QJsonValue &t : page.value(QLatin1String("tables")).toArray()) {
        const QJsonObject table = t.toObject();
        const QJsonObject first = table.value(QLatin1String("fight")).toArray().at(0).toObject();
        out.append(table.value(QLatin1String("table")).toString() + QStringLiteral(": ") +
                   first.value(QLatin1String("name")).toString());
    }
    return out;
}

} // namespace

class TestStoreBoard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void twoTablesSeeEachOther();
    void aTableNotHeardFromDropsOut();
    void theFinishedClassesAndStandingsAreThoseOfTheRecords();
    void theDriversPageShowsEveryTable();
    void aLostServerDropsPicturesQuietly();
    void aCompetitionInAFileOnThePage();

private:
    // The competition in `database`, made by the first table that opens it.
    std::unique_ptr<CompetitionStore> open(const QString &database)
    {
        auto store = std::make_unique<CompetitionStore>();
        QString why;
        if (!store->open(*parseStoreAddress(m_server.url(database), true, nullptr), m_server.password(),
                         CompetitionStore::Mode::CreateIfMissing, true, &why))
            qWarning("store: %s", qPrintable(why));
        return store;
    }
    PostgresServer m_server;
    bool m_serverUp = false;
};

void TestStoreBoard::initTestCase()
{
    if (!m_server.available())
        return; // the file's test runs; the server's tests skip
    QString why;
    QVERIFY2(m_server.start(&why), qPrintable(why));
    for (const char *db : {"pair", "stale", "records", "driver", "lost"})
        QVERIFY2(m_server.createDatabase(QLatin1String(db), &why), qPrintable(why));
    m_serverUp = true;
}

void TestStoreBoard::cleanupTestCase()
{
    m_server.stop();
}

#define NEEDS_SERVER()                                                                                                 \
    if (!m_serverUp)                                                                                                   \
    QSKIP("the PostgreSQL server programs are not installed (scripts/bootstrap installs postgresql-15)")

void TestStoreBoard::twoTablesSeeEachOther()
{
    NEEDS_SERVER();
    const auto storeA = open(QStringLiteral("pair")), storeB = open(QStringLiteral("pair"));
    QVERIFY(storeA->isOpen() && storeB->isOpen());
    StoreBoard a(*storeA, QStringLiteral("hall-a"));
    auto b = std::make_unique<StoreBoard>(*storeB, QStringLiteral("hall-b"));
    int told = 0;
    a.setChangedHandler([&told] { ++told; });

    const LivePicture onA = fight(QStringLiteral("10"), QStringLiteral("Ivanov"), QStringLiteral("Petrov"));
    const LivePicture onB = fight(QStringLiteral("2"), QStringLiteral("Sidorov"), QStringLiteral("Smirnov"));
    a.publishTable(onA);
    b->publishTable(onB);
    // Each in the order of the table numbers, its own picture as it is now.
    QTRY_COMPARE_WITH_TIMEOUT(a.tables(), (QList<LivePicture>{onB, onA}), Wait);
    QTRY_COMPARE_WITH_TIMEOUT(b->tables(), (QList<LivePicture>{onB, onA}), Wait);
    QVERIFY(told > 0);

    const LivePicture next = fight(QStringLiteral("2"), QStringLiteral("Kozlov"), QStringLiteral("Popov"));
    b->publishTable(next);
    QTRY_COMPARE_WITH_TIMEOUT(a.tables().value(0), next, Wait);

    // A table that closes its competition is off the others at once, long
    // before it would count as gone.
    told = 0;
    b.reset();
    QTRY_COMPARE_WITH_TIMEOUT(a.tables(), QList<LivePicture>{onA}, Wait);
    QCOMPARE(told, 1);
}

void TestStoreBoard::aTableNotHeardFromDropsOut()
{
    NEEDS_SERVER();
    StoreBoard::Timing watching;
    watching.staleAfterMs = 2500;
    StoreBoard::Timing living;
    living.heartbeatMs = 300;
    StoreBoard::Timing silent;
    silent.heartbeatMs = 3600 * 1000;
    const auto storeA = open(QStringLiteral("stale")), storeB = open(QStringLiteral("stale")),
               storeC = open(QStringLiteral("stale"));
    StoreBoard a(*storeA, QStringLiteral("hall-a"), watching);
    StoreBoard b(*storeB, QStringLiteral("hall-b"), living);
    StoreBoard c(*storeC, QStringLiteral("hall-c"), silent);
    a.publishTable(fight(QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("A2")));
    b.publishTable(fight(QStringLiteral("2"), QStringLiteral("B1"), QStringLiteral("B2")));
    c.publishTable(fight(QStringLiteral("3"), QStringLiteral("C1"), QStringLiteral("C2")));
    QTRY_COMPARE_WITH_TIMEOUT(numbers(a), (QStringList{"1", "2", "3"}), Wait);
    int told = 0;
    a.setChangedHandler([&told] { ++told; });

    // The table that sends nothing goes; the one whose scorer is only slow
    // stays, kept by its heartbeat.
    QTRY_COMPARE_WITH_TIMEOUT(numbers(a), (QStringList{"1", "2"}), Wait);
    QTRY_VERIFY_WITH_TIMEOUT(told > 0, Wait); // the page is told, not only the next to ask
    c.publishTable(fight(QStringLiteral("3"), QStringLiteral("C3"), QStringLiteral("C4")));
    QTRY_COMPARE_WITH_TIMEOUT(numbers(a), (QStringList{"1", "2", "3"}), Wait);
}

void TestStoreBoard::theFinishedClassesAndStandingsAreThoseOfTheRecords()
{
    NEEDS_SERVER();
    const auto other = open(QStringLiteral("records")), own = open(QStringLiteral("records"));
    StoreBoard board(*own, QStringLiteral("hall-a"));
    int told = 0;
    board.setChangedHandler([&told] { ++told; });

    // Another table's classes, a small field among them.
    QVector<TournamentRecord> records{syntheticRecord(1, 9, QStringLiteral("80")),
                                      syntheticRecord(2, 7, QStringLiteral("60"), QStringLiteral("Left")),
                                      syntheticRecord(3, 4, QStringLiteral("70"))};
    QString why;
    for (const TournamentRecord &r : records)
        QCOMPARE(other->write(r, &why), CompetitionStore::Written::Stored);
    QTRY_COMPARE_WITH_TIMEOUT(board.finishedClasses(), expectedClasses(records), Wait);
    QVERIFY(told > 0);

    // This table runs the 80 again and its result replaces the first one.
    TournamentRecord again = syntheticRecord(4, 6, QStringLiteral("80"));
    again.replaces = true;
    QCOMPARE(own->write(again, &why), CompetitionStore::Written::Stored);
    records = other->records(false, &why);
    QCOMPARE(records.size(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(board.finishedClasses(), expectedClasses(records), Wait);
    QCOMPARE(board.finishedClasses().size(), 3);
    QCOMPARE(board.finishedClasses().front().pullerCount, 6); // the 80 run again, the latest
    QCOMPARE(board.finishedClasses().at(1).places.size(), 4);
    QCOMPARE(board.standings(), QList<TeamStanding>(other->standings({}, false, &why)));
    QVERIFY(!board.standings().isEmpty());
}

void TestStoreBoard::theDriversPageShowsEveryTable()
{
    NEEDS_SERVER();
    QTemporaryDir home;
    QProcess driver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), m_server.password());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("TMPDIR"), home.path());
    driver.setProcessEnvironment(env);
    driver.start(QStringLiteral(ARMSCORE_TRACE), {QStringLiteral("--competition"),
                                                  m_server.url(QStringLiteral("driver")), QStringLiteral("--new"),
                                                  QStringLiteral("--live"),
                                                  QStringLiteral("0")});
    QVERIFY(driver.waitForStarted(Wait));
    // Table 1 waits at its first fight.
    driver.write("lang en\nevent one\nclass 80\narm Right\nname Cup\ntable 1\npuller Ivanov\t\tDynamo\t70\n"
                 "puller Petrov\t\t\t71\npuller Sidorov\t\t\t72\npuller Kozlov\t\t\t73\ndraw 0 1 2 3\nstart\n");
    quint16 port = 0;
    QByteArray err, out;
    const QRegularExpression address(QStringLiteral("live page at http://127\\.0\\.0\\.1:(\\d+)/"));
    QDeadlineTimer deadline(Wait);
    while ((port == 0 || !out.contains("{\"show\"")) && !deadline.hasExpired()) {
        driver.waitForReadyRead(100);
        err += driver.readAllStandardError();
        out += driver.readAllStandardOutput();
        if (const auto m = address.match(QString::fromUtf8(err)); m.hasMatch())
            port = quint16(m.captured(1).toUInt());
    }
    QVERIFY2(port != 0 && out.contains("{\"show\""), err.constData());

    // Table 2 is a board of this test's own.
    const auto store = open(QStringLiteral("driver"));
    StoreBoard other(*store, QStringLiteral("hall-b"));
    other.publishTable(fight(QStringLiteral("2"), QStringLiteral("Smirnov"), QStringLiteral("Popov")));
    QTRY_COMPARE_WITH_TIMEOUT(tablesOf(stateOf(port)), (QStringList{"1: Ivanov", "2: Smirnov"}), Wait);
    QTRY_COMPARE_WITH_TIMEOUT(numbers(other), (QStringList{"1", "2"}), Wait);

    // The driver's script ends in the dialog: its table is taken off.
    driver.closeWriteChannel();
    QVERIFY(driver.waitForFinished(Wait));
    QCOMPARE(driver.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(numbers(other), QStringList{"2"}, Wait);
}

void TestStoreBoard::aLostServerDropsPicturesQuietly()
{
    NEEDS_SERVER();
    // The watching table reads again at its heartbeat: its connection went with the server.
    StoreBoard::Timing watching;
    watching.heartbeatMs = 300;
    const auto storeA = open(QStringLiteral("lost")), storeB = open(QStringLiteral("lost"));
    StoreBoard a(*storeA, QStringLiteral("hall-a"));
    StoreBoard b(*storeB, QStringLiteral("hall-b"), watching);
    const LivePicture first = fight(QStringLiteral("1"), QStringLiteral("Ivanov"), QStringLiteral("Petrov"));
    a.publishTable(first);
    QTRY_COMPARE_WITH_TIMEOUT(tableOf(b, QStringLiteral("1")), first, Wait);

    m_server.stop();
    for (int k = 0; k < 5; ++k) {
        const LivePicture lost = fight(QStringLiteral("1"), QStringLiteral("Lost %1").arg(k), QStringLiteral("Petrov"));
        a.publishTable(lost);
        QCOMPARE(a.tables(), QList<LivePicture>{lost}); // the table's own picture never waits for the store
    }
    QTest::qWait(500); // the board's thread meets the lost server
    QCOMPARE(tableOf(b, QStringLiteral("1")), first);

    QString why;
    QVERIFY2(m_server.startAgain(&why), qPrintable(why));
    const LivePicture back = fight(QStringLiteral("1"), QStringLiteral("Kozlov"), QStringLiteral("Petrov"));
    a.publishTable(back);
    QTRY_COMPARE_WITH_TIMEOUT(tableOf(b, QStringLiteral("1")), back, Wait);
}

void TestStoreBoard::aCompetitionInAFileOnThePage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cup.armscore"));
    CompetitionStore storeA, storeB;
    QString why;
    QVERIFY(storeA.open(fileAddress(path), {}, CompetitionStore::Mode::CreateNew, true, &why));
    QVERIFY(storeB.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, true, &why));

    // Table 1, its page on loopback.
    Harness h;
    h.state.EnglishUi = true;
    h.state.info.TableNumber = QStringLiteral("1");
    LiveFeed feed(h.state, h.tournament.fightRules());
    LiveServer server;
    QObject::connect(&feed, &LiveFeed::pageChanged, &server, &LiveServer::publish);
    StoreBoard a(storeA, QStringLiteral("hall-a"));
    feed.setBoard(&a);
    QVERIFY(server.start({QHostAddress(QHostAddress::LocalHost)}, 0));
    {
        // Table 2 shows its fight and records a class.
        StoreBoard b(storeB, QStringLiteral("hall-b"));
        b.publishTable(fight(QStringLiteral("2"), QStringLiteral("Smirnov"), QStringLiteral("Popov")));
        QCOMPARE(storeB.write(syntheticRecord(5, 8, QStringLiteral("90")), &why), CompetitionStore::Written::Stored);
        QTRY_COMPARE_WITH_TIMEOUT(tablesOf(stateOf(server.port())), (QStringList{"1: ", "2: Smirnov"}), Wait);
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(server.port()).value(QLatin1String("finished")).toArray().size(), 1, Wait);
    }
    // Table 2 has closed; the class it recorded stays.
    QTRY_COMPARE_WITH_TIMEOUT(tablesOf(stateOf(server.port())), QStringList{"1: "}, Wait);
    const QJsonObject finished = stateOf(server.port()).value(QLatin1String("finished")).toArray().at(0).toObject();
    QCOMPARE(finished.value(QLatin1String("weightClass")).toString(), QStringLiteral("90"));
    QCOMPARE(finished.value(QLatin1String("places")).toArray().size(), 6);
    feed.setBoard(nullptr);
}

QTEST_GUILESS_MAIN(TestStoreBoard)
#include "tst_storeboard.moc"
