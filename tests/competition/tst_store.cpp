// The competition store in a file: made only when a new one is asked for,
// migrated on open in one transaction, refusing what is not a competition
// (every kind of foreign database, left as it was), records read back as written with every text bound
// as data, a record sent twice stored once, a class and arm recorded again
// marking one of the two as replaced, and a second copy on the same file told
// of each change; the tables' live pictures, one row a table, told apart from
// records.

#include "competition/CompetitionStore.h"
#include "competition/StoreSchema.h"
#include "tests/common/CompetitionFixture.h"
#include "tests/common/TestFiles.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace armscore;
using namespace armscore::test;

namespace {

// Runs SQL on the file behind the store's back.
void onFile(const QString &path, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("behind"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString &s : statements)
            QVERIFY2(q.exec(s), qPrintable(s));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("behind"));
}

int countOf(const QString &path, const QString &sql)
{
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                n = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return n;
}

// What makes a store of this version one of an earlier version again.
QStringList backToVersion(int version)
{
    QStringList out;
    if (version < 3)
        out << QStringLiteral("DROP INDEX tournament_current") << QStringLiteral("DROP INDEX tournament_class_id")
            << QStringLiteral("ALTER TABLE tournament DROP COLUMN division")
            << QStringLiteral("ALTER TABLE tournament DROP COLUMN class_id") << QStringLiteral("DROP TABLE weight_class")
            << QStringLiteral("DROP TABLE athlete") << QStringLiteral("DROP TABLE division");
    if (version < 2)
        out << QStringLiteral("DROP TABLE table_picture");
    out << QStringLiteral("UPDATE schema_version SET version = %1").arg(version);
    return out;
}

} // namespace

class TestStore : public QObject {
    Q_OBJECT

private slots:
    void aNewFileBecomesACompetition();
    void whatIsNoCompetitionIsRefused_data();
    void whatIsNoCompetitionIsRefused();
    void aStoreOfANewerProgramIsRefused();
    void anEmptyFileBecomesACompetitionOnlyWhenANewOneIsAsked_data();
    void anEmptyFileBecomesACompetitionOnlyWhenANewOneIsAsked();
    void aMigrationThatFailsIsRolledBack();
    void aStoreOfThePreviousVersionKeepsItsRecordsAndGetsTablePictures();
    void aStoreOfTheEarlierSchemaIsMigratedWithOneCurrentRecordPerClass();
    void theMensAndTheWomensClassOfOneWeightAndArmAreTwoClasses();
    void aRecordReadsBackAsWritten();
    void aRecordSentTwiceIsStoredOnce();
    void theSameClassAndArmAgain_data();
    void theSameClassAndArmAgain();
    void aSecondCopyOnTheFileIsToldOfChanges();
    void tablePicturesAreOneRowATableToldApartFromRecords();
    void addresses_data();
    void addresses();

private:
    QString file(const QString &name) { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestStore::aNewFileBecomesACompetition()
{
    const QString path = file(QStringLiteral("new.armscore"));
    CompetitionStore store;
    QString why;
    QVERIFY(!store.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, true, &why));
    QVERIFY(why.contains(QStringLiteral("does not exist")));
    QVERIFY(!QFile::exists(path));

    QVERIFY2(store.open(fileAddress(path), {}, CompetitionStore::Mode::CreateNew, true, &why), qPrintable(why));
    QCOMPARE(store.storedVersion(), CompetitionStore::SchemaVersion);
    QVERIFY(isRecordId(store.info().id));
    QVERIFY(store.setInfo(QStringLiteral("Open Cup"), QStringLiteral("Arena"), QStringLiteral("1-2 May"), &why));
    const QString id = store.info().id;
    store.close();

    QVERIFY(!store.open(fileAddress(path), {}, CompetitionStore::Mode::CreateNew, false, &why));
    QVERIFY(why.contains(QStringLiteral("уже существует")));
    QVERIFY2(store.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, true, &why), qPrintable(why));
    QCOMPARE(store.info().id, id);
    QCOMPARE(store.info().name, QStringLiteral("Open Cup"));
    QCOMPARE(store.info().dates, QStringLiteral("1-2 May"));
    QCOMPARE(countOf(path, QStringLiteral("SELECT version FROM schema_version")), CompetitionStore::SchemaVersion);
}

void TestStore::whatIsNoCompetitionIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("a text file") << "text" << QStringList();
    QTest::newRow("a folder") << "folder" << QStringList();
    for (const ForeignDatabase &db : foreignDatabases())
        QTest::newRow(db.name) << "database" << db.statements;
}

void TestStore::whatIsNoCompetitionIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, statements);
    const QString path = file(QStringLiteral("other-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    if (kind == QLatin1String("text"))
        writeBytes(path, "Pullers\tLevel\tTeam\tWeight\nIvanov\t1\tTeam\t80\n");
    else if (kind == QLatin1String("database"))
        onFile(path, statements);
    else
        QVERIFY(QDir().mkpath(path));
    const QByteArray before = kind == QLatin1String("folder") ? QByteArray() : bytesOf(path);
    // Refused however it is opened, and left byte for byte as it was.
    for (const auto mode : {CompetitionStore::Mode::MustExist, CompetitionStore::Mode::CreateIfMissing,
                            CompetitionStore::Mode::CreateNew}) {
        CompetitionStore store;
        QString why;
        QVERIFY(!store.open(fileAddress(path), {}, mode, true, &why));
        QVERIFY2(why.contains(QStringLiteral("not a competition")), qPrintable(why));
        QCOMPARE(store.openProblem(), CompetitionStore::OpenProblem::NotACompetition);
        QVERIFY(!store.isOpen());
        if (kind != QLatin1String("folder"))
            QCOMPARE(bytesOf(path), before);
    }
    CompetitionStore store;
    QString why;
    QVERIFY(!store.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, false, &why));
    QVERIFY2(why.contains(QStringLiteral("не является соревнованием")), qPrintable(why));
}

void TestStore::anEmptyFileBecomesACompetitionOnlyWhenANewOneIsAsked_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("an empty file") << QStringList();
    // Left by a store whose making stopped after its version table.
    QTest::newRow("only our version table, at version 0")
        << QStringList{QLatin1String(SchemaVersionTable), QStringLiteral("INSERT INTO schema_version VALUES (1, 0)")};
}

void TestStore::anEmptyFileBecomesACompetitionOnlyWhenANewOneIsAsked()
{
    QFETCH(QStringList, statements);
    const QString path = file(QStringLiteral("empty-%1.armscore").arg(statements.size()));
    writeBytes(path, QByteArray());
    if (!statements.isEmpty())
        onFile(path, statements);
    const QByteArray before = bytesOf(path);
    CompetitionStore store;
    QString why;
    QVERIFY(!store.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, true, &why));
    QCOMPARE(store.openProblem(), CompetitionStore::OpenProblem::Empty);
    QVERIFY2(why.contains(QStringLiteral("\"New...\"")), qPrintable(why));
    QCOMPARE(bytesOf(path), before);

    QVERIFY2(store.open(fileAddress(path), {}, CompetitionStore::Mode::CreateNew, true, &why), qPrintable(why));
    QCOMPARE(store.storedVersion(), latestSchemaVersion());
    QCOMPARE(countOf(path, QStringLiteral("SELECT COUNT(*) FROM tournament")), 0);
    QCOMPARE(countOf(path, QStringLiteral("SELECT COUNT(*) FROM competition")), 1);
}

void TestStore::aMigrationThatFailsIsRolledBack()
{
    // A store of the version before this one's, whose last step (the new
    // version's number) fails after every migration statement has run.
    const QString path = file(QStringLiteral("half.armscore"));
    const int previous = latestSchemaVersion() - 1;
    QStringList make{QLatin1String(SchemaVersionTable),
                     QStringLiteral("INSERT INTO schema_version VALUES (1, %1)").arg(previous)};
    for (int v = 0; v < previous; ++v)
        make += schemaMigrations()[v];
    make << QStringLiteral("INSERT INTO competition (id, name, venue, dates, created_at) VALUES "
                           "('%1', 'Cup', '', '', '2024-05-01T09:00:00.000Z')").arg(newRecordId())
         << QStringLiteral("CREATE TRIGGER no_new_version BEFORE UPDATE ON schema_version "
                           "BEGIN SELECT RAISE(ABORT, 'the version stays'); END");
    onFile(path, make);
    const QByteArray before = bytesOf(path);
    CompetitionStore store;
    QString why;
    QVERIFY(!store.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, true, &why));
    QCOMPARE(store.openProblem(), CompetitionStore::OpenProblem::Failed);
    QVERIFY2(why.contains(QStringLiteral("the version stays")), qPrintable(why));
    QCOMPARE(bytesOf(path), before);

    // Without the obstacle the same store is migrated and opened.
    onFile(path, {QStringLiteral("DROP TRIGGER no_new_version")});
    QVERIFY2(store.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, true, &why), qPrintable(why));
    QCOMPARE(store.storedVersion(), latestSchemaVersion());
    QCOMPARE(store.info().name, QStringLiteral("Cup"));
}

void TestStore::aStoreOfANewerProgramIsRefused()
{
    const QString path = file(QStringLiteral("newer.armscore"));
    {
        CompetitionStore store;
        QVERIFY(store.open(fileAddress(path), {}, CompetitionStore::Mode::CreateNew, true, nullptr));
    }
    onFile(path, {QStringLiteral("UPDATE schema_version SET version = 7")});
    CompetitionStore store;
    QString why;
    QVERIFY(!store.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, false, &why));
    QVERIFY2(why.contains(QStringLiteral("версия хранилища 7")), qPrintable(why));
    QCOMPARE(countOf(path, QStringLiteral("SELECT version FROM schema_version")), 7);
}

void TestStore::aStoreOfThePreviousVersionKeepsItsRecordsAndGetsTablePictures()
{
    // A store as the previous version made it: its schema and its records,
    // without the table pictures.
    const QString path = file(QStringLiteral("v1.armscore"));
    const TournamentRecord r = syntheticRecord(3, 8, QStringLiteral("75"));
    {
        CompetitionStore store;
        QVERIFY(store.open(fileAddress(path), {}, CompetitionStore::Mode::CreateNew, true, nullptr));
        QCOMPARE(store.write(r, nullptr), CompetitionStore::Written::Stored);
    }
    onFile(path, backToVersion(1));
    QCOMPARE(countOf(path, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'table_picture'")), 0);

    CompetitionStore store;
    QString why;
    QVERIFY2(store.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, true, &why), qPrintable(why));
    QCOMPARE(store.storedVersion(), CompetitionStore::SchemaVersion);
    QCOMPARE(countOf(path, QStringLiteral("SELECT version FROM schema_version")), CompetitionStore::SchemaVersion);
    QCOMPARE(store.record(r.id, &why), std::optional<TournamentRecord>(r));
    QVERIFY2(store.publishTable(QStringLiteral("hall-pc"), QStringLiteral("1"), "{}", &why), qPrintable(why));
    QCOMPARE(store.tablePictures(&why).size(), 1);
}

void TestStore::aStoreOfTheEarlierSchemaIsMigratedWithOneCurrentRecordPerClass()
{
    // Made before divisions, with a class that two tables finished at the
    // same moment (both current: the fault the store now stops), and another class.
    const QString path = file(QStringLiteral("v2.armscore"));
    const TournamentRecord first = syntheticRecord(11, 8, QStringLiteral("75"));
    const TournamentRecord other = syntheticRecord(12, 6, QStringLiteral("90"));
    {
        CompetitionStore store;
        QVERIFY(store.open(fileAddress(path), {}, CompetitionStore::Mode::CreateNew, true, nullptr));
        QCOMPARE(store.write(first, nullptr), CompetitionStore::Written::Stored);
        QCOMPARE(store.write(other, nullptr), CompetitionStore::Written::Stored);
    }
    QStringList statements = backToVersion(2);
    const QString twin = newRecordId();
    const QString columns = QStringLiteral(
        "event_id, first_arm_id, class_key, arm_side, event_type, double_event, second_arm, weight_class, arm, "
        "event_name, venue, event_date, table_number, english, puller_count, winner, draw_order, final_columns, "
        "started_at, ended_at, host, replaces, replaced_by");
    statements << QStringLiteral("INSERT INTO tournament (id, recorded_at, %1) SELECT '%2', '2999-01-01T00:00:00.000Z', "
                                 "%1 FROM tournament WHERE id = '%3'")
                      .arg(columns, twin, first.id)
               << QStringLiteral("INSERT INTO puller SELECT '%1', row_no, name, level, team, weight, place, score "
                                 "FROM puller WHERE tournament_id = '%2'")
                      .arg(twin, first.id);
    onFile(path, statements);
    QCOMPARE(countOf(path, QStringLiteral("SELECT COUNT(*) FROM tournament WHERE replaced_by IS NULL")), 3);

    CompetitionStore store;
    QString why;
    QVERIFY2(store.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, true, &why), qPrintable(why));
    QCOMPARE(store.storedVersion(), CompetitionStore::SchemaVersion);
    // Every record is still there, read with no division; the first recorded stays current.
    const QVector<RecordSummary> all = store.summaries(&why);
    QCOMPARE(all.size(), 3);
    for (const RecordSummary &r : all)
        QVERIFY(r.division.isEmpty() && r.classId.isEmpty());
    QCOMPARE(store.record(twin, &why)->replacedBy, first.id);
    QCOMPARE(store.record(first.id, &why)->replacedBy, QString());
    QCOMPARE(store.standings({}, false, &why), computeStandings(resultLines({first, other})));
    // The migrated class keeps its key: a new record of it is asked about the old one.
    TournamentRecord again = syntheticRecord(13, 5, QStringLiteral("75"));
    QCOMPARE(store.write(again, &why), CompetitionStore::Written::Conflict);
    QCOMPARE(store.currentOf(again.classKey(), again.armSide(), &why)->id, first.id);
}

void TestStore::theMensAndTheWomensClassOfOneWeightAndArmAreTwoClasses()
{
    // One event name, one weight class, one arm: the division tells them apart.
    const QString path = file(QStringLiteral("divisions.armscore"));
    CompetitionStore store;
    QVERIFY(store.open(fileAddress(path), {}, CompetitionStore::Mode::CreateNew, true, nullptr));
    TournamentRecord men = syntheticRecord(21, 8, QStringLiteral("75"), QStringLiteral("Left"));
    men.division = QStringLiteral("Men");
    TournamentRecord women = syntheticRecord(22, 7, QStringLiteral("75"), QStringLiteral("Левая"));
    women.division = QStringLiteral("Women");
    QVERIFY(men.classKey() != women.classKey());
    QString why;
    QVERIFY(!store.currentOf(women.classKey(), women.armSide(), &why));
    QCOMPARE(store.write(men, &why), CompetitionStore::Written::Stored);
    QVERIFY(!store.currentOf(women.classKey(), women.armSide(), &why));
    QCOMPARE(store.write(women, &why), CompetitionStore::Written::Stored);
    QCOMPARE(store.records(true, &why).size(), 2);
    QCOMPARE(store.record(women.id, &why)->division, QStringLiteral("Women"));
    // Both count, each as a class of its own.
    QCOMPARE(store.standings({}, false, &why), computeStandings(resultLines({men, women})));
    QCOMPARE(store.standings({women.classKey()}, false, &why), computeStandings(resultLines({women})));
    // The same division written otherwise is the same class.
    TournamentRecord again = syntheticRecord(23, 6, QStringLiteral("75"), QStringLiteral("Left"));
    again.division = QStringLiteral(" WOMEN ");
    QCOMPARE(store.write(again, &why), CompetitionStore::Written::Conflict);
}

void TestStore::aRecordReadsBackAsWritten()
{
    const QString path = file(QStringLiteral("roundtrip.armscore"));
    CompetitionStore store;
    QVERIFY(store.open(fileAddress(path), {}, CompetitionStore::Mode::CreateNew, true, nullptr));
    TournamentRecord r = syntheticRecord(3, 9, QStringLiteral("110+"));
    // Texts that would change a statement if they were spliced into it.
    r.pullers[0].name = QStringLiteral("O'Brien'); DROP TABLE tournament; --");
    r.pullers[1].team = QStringLiteral("\"Динамо\"\u00a0№1 ? :id $1 🙂");
    r.eventName = QStringLiteral("Кубок \"Севера\" ?");
    r.columns[0][0] = r.pullers[0].name;
    r.firstArmId = newRecordId();
    r.combined.append({QStringLiteral("A"), LevelFiller, TeamFiller, QStringLiteral("80,5"), QStringLiteral("1"),
                       QStringLiteral("25"), QString(), QStringLiteral("0"), 25});
    QString why;
    QCOMPARE(store.write(r, &why), CompetitionStore::Written::Stored);
    const std::optional<TournamentRecord> back = store.record(r.id, &why);
    QVERIFY2(back, qPrintable(why));
    QCOMPARE(back->pullers, r.pullers);
    QCOMPARE(back->decisions, r.decisions);
    QCOMPARE(back->columns, r.columns);
    QCOMPARE(back->combined, r.combined);
    QCOMPARE(back->eventName, r.eventName);
    QCOMPARE(back->startedAt, r.startedAt);
    QCOMPARE(back->endedAt, r.endedAt);
    QCOMPARE(*back, r);
    QCOMPARE(countOf(path, QStringLiteral("SELECT COUNT(*) FROM tournament")), 1);

    const QVector<RecordSummary> list = store.summaries(&why);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].winner, r.winner());
    QCOMPARE(list[0].pullerCount, 9);
    QVERIFY(list[0].hasCombined);
}

void TestStore::aRecordSentTwiceIsStoredOnce()
{
    const QString path = file(QStringLiteral("twice.armscore"));
    CompetitionStore store;
    QVERIFY(store.open(fileAddress(path), {}, CompetitionStore::Mode::CreateNew, true, nullptr));
    const TournamentRecord r = syntheticRecord(4, 6, QStringLiteral("70"));
    QString why;
    QCOMPARE(store.write(r, &why), CompetitionStore::Written::Stored);
    QCOMPARE(store.write(r, &why), CompetitionStore::Written::AlreadyThere);
    QCOMPARE(countOf(path, QStringLiteral("SELECT COUNT(*) FROM tournament")), 1);
    QCOMPARE(countOf(path, QStringLiteral("SELECT COUNT(*) FROM puller")), 6);
    QCOMPARE(countOf(path, QStringLiteral("SELECT COUNT(*) FROM decision")), 3);
}

void TestStore::theSameClassAndArmAgain_data()
{
    QTest::addColumn<bool>("replaces");
    QTest::newRow("the new result replaces the recorded one") << true;
    QTest::newRow("the recorded result stays") << false;
}

void TestStore::theSameClassAndArmAgain()
{
    QFETCH(bool, replaces);
    const QString path = file(QStringLiteral("again-%1.armscore").arg(replaces));
    CompetitionStore store;
    QVERIFY(store.open(fileAddress(path), {}, CompetitionStore::Mode::CreateNew, true, nullptr));
    const TournamentRecord first = syntheticRecord(5, 8, QStringLiteral("80"), QStringLiteral("Right"));
    // The other arm, and the same class of another event, are other tournaments.
    const TournamentRecord left = syntheticRecord(6, 8, QStringLiteral("80"), QStringLiteral("Левая"));
    TournamentRecord women = syntheticRecord(7, 8, QStringLiteral("80"), QStringLiteral("Right"));
    women.eventName = QStringLiteral("Cup Women");
    // The same class and arm, written in the other language and spacing.
    TournamentRecord again = syntheticRecord(8, 8, QStringLiteral(" 80"), QStringLiteral("Правая"));
    again.eventName = QStringLiteral("cup");
    QString why;
    for (const TournamentRecord *r : std::initializer_list<const TournamentRecord *>{&first, &left, &women})
        QCOMPARE(store.write(*r, &why), CompetitionStore::Written::Stored);
    const std::optional<RecordSummary> current = store.currentOf(again.classKey(), again.armSide(), &why);
    QVERIFY(current);
    QCOMPARE(current->id, first.id);
    // Asked nothing, the second record of the class is refused: its table asks first.
    QCOMPARE(store.write(again, &why), CompetitionStore::Written::Conflict);
    QCOMPARE(store.summaries(&why).size(), 3);
    if (replaces)
        again.replaces = true;       // the answer Yes
    else
        again.replacedBy = first.id; // the answer No
    QCOMPARE(store.write(again, &why), CompetitionStore::Written::Stored);
    QCOMPARE(store.write(again, &why), CompetitionStore::Written::AlreadyThere);

    QHash<QString, QString> replacedBy;
    for (const RecordSummary &s : store.summaries(&why))
        replacedBy.insert(s.id, s.replacedBy);
    QCOMPARE(replacedBy.size(), 4); // nothing is ever deleted
    QCOMPARE(replacedBy.value(left.id), QString());
    QCOMPARE(replacedBy.value(women.id), QString());
    QCOMPARE(replacedBy.value(first.id), replaces ? again.id : QString());
    QCOMPARE(replacedBy.value(again.id), replaces ? QString() : first.id);
    QCOMPARE(store.currentOf(again.classKey(), again.armSide(), &why)->id, replaces ? again.id : first.id);
    // Only current records count.
    QCOMPARE(store.records(true, &why).size(), 3);
    QCOMPARE(store.resultLines(&why).size(), 3 * 8);
    // The store's grouped standings are those of its current lines, for every class or a chosen set.
    QCOMPARE(store.standings({}, true, &why), computeStandings(store.resultLines(&why), {}, true));
    QCOMPARE(store.standings({women.classKey()}, false, &why),
             computeStandings(store.resultLines(&why), {women.classKey()}, false));
    QVERIFY(store.standings({women.classKey()}, true, &why) != store.standings({}, true, &why));

    // A team written in two forms equally often: the store shows the one
    // written first, as the standings of its lines do (not the first by code).
    TournamentRecord later = syntheticRecord(9, 4, QStringLiteral("90"));
    TournamentRecord earlier = syntheticRecord(10, 4, QStringLiteral("95"));
    earlier.endedAt = first.endedAt.addSecs(-3600);
    for (PullerEntry &p : later.pullers)
        p.team = QStringLiteral("DYNAMO");
    for (PullerEntry &p : earlier.pullers)
        p.team = QStringLiteral("dynamo");
    QCOMPARE(store.write(later, &why), CompetitionStore::Written::Stored);
    QCOMPARE(store.write(earlier, &why), CompetitionStore::Written::Stored);
    const QVector<TeamStanding> standings = store.standings({}, true, &why);
    QCOMPARE(standings, computeStandings(store.resultLines(&why), {}, true));
    QVERIFY(std::any_of(standings.cbegin(), standings.cend(),
                        [](const TeamStanding &t) { return t.team == QLatin1String("dynamo") && t.points == 2 * (25 + 17 + 9 + 5); }));
}

void TestStore::aSecondCopyOnTheFileIsToldOfChanges()
{
    const QString path = file(QStringLiteral("watched.armscore"));
    CompetitionStore writer, reader;
    QVERIFY(writer.open(fileAddress(path), {}, CompetitionStore::Mode::CreateNew, true, nullptr));
    QVERIFY(reader.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, true, nullptr));
    reader.watch();
    QSignalSpy changed(&reader, &CompetitionStore::changed);
    QString why;
    QCOMPARE(writer.write(syntheticRecord(9, 5, QStringLiteral("60")), &why), CompetitionStore::Written::Stored);
    QVERIFY(changed.wait(10000));
    QCOMPARE(reader.summaries(&why).size(), 1);
}

void TestStore::tablePicturesAreOneRowATableToldApartFromRecords()
{
    const QString path = file(QStringLiteral("tables.armscore"));
    CompetitionStore writer, reader;
    QVERIFY(writer.open(fileAddress(path), {}, CompetitionStore::Mode::CreateNew, true, nullptr));
    // A second connection, as a board makes its own.
    QVERIFY(reader.open(writer.access(), true, nullptr));
    reader.watch();
    QSignalSpy records(&reader, &CompetitionStore::changed);
    QSignalSpy tables(&reader, &CompetitionStore::tablesChanged);

    // Texts of a table are data, whatever they hold.
    const QString host = QStringLiteral("pc'); DROP TABLE tournament; --");
    const QString table = QStringLiteral("1\"; DELETE FROM table_picture; --");
    QString why;
    for (const QByteArray &picture : {QByteArray(R"({"phase":"entry"})"), QByteArray(R"({"phase":"fight"})")})
        QVERIFY2(writer.publishTable(host, table, picture, &why), qPrintable(why));
    QVERIFY(writer.publishTable(QStringLiteral("pc-2"), QStringLiteral("2"), R"({"phase":"places"})", &why));
    QVERIFY(tables.wait(10000));
    QCOMPARE(records.size(), 0);

    const QVector<TablePicture> both = reader.tablePictures(&why);
    QCOMPARE(both.size(), 2);
    QCOMPARE(both[0].host, host);
    QCOMPARE(both[0].tableNumber, table);
    QCOMPARE(both[0].picture, QByteArray(R"({"phase":"fight"})"));
    // Stamped by the store just now.
    for (const TablePicture &t : both)
        QVERIFY2(t.ageMs >= 0 && t.ageMs < 60000, qPrintable(QString::number(t.ageMs)));

    QVERIFY(writer.withdrawTable(host, table, &why));
    QCOMPARE(reader.tablePictures(&why).size(), 1);
    QCOMPARE(reader.tablePictures(&why).front().host, QStringLiteral("pc-2"));

    // A record is a change of records.
    tables.clear();
    QCOMPARE(writer.write(syntheticRecord(4, 5, QStringLiteral("60")), &why), CompetitionStore::Written::Stored);
    QVERIFY(records.wait(10000));
    QCOMPARE(countOf(path, QStringLiteral("SELECT COUNT(*) FROM tournament")), 1);
}

void TestStore::addresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("display");
    QTest::newRow("a file") << "/tmp/cup.armscore" << false << "/tmp/cup.armscore";
    QTest::newRow("a server") << "postgresql://scorer@10.0.0.5:5433/cup" << true << "scorer@10.0.0.5:5433/cup";
    QTest::newRow("the default port, TLS asked") << "postgres://scorer@hall/cup?sslmode=require" << true
                                                 << "scorer@hall:5432/cup";
    QTest::newRow("a password in the address") << "postgresql://scorer:secret@hall/cup" << true << "";
    QTest::newRow("no database") << "postgresql://scorer@hall/" << true << "";
    QTest::newRow("no user") << "postgresql://hall/cup" << true << "";
    QTest::newRow("an unknown option") << "postgresql://scorer@hall/cup?host=/tmp" << true << "";
    QTest::newRow("another scheme") << "mysql://scorer@hall/cup" << false << "";
}

void TestStore::addresses()
{
    QFETCH(QString, text);
    QFETCH(bool, server);
    QFETCH(QString, display);
    QString why;
    const std::optional<StoreAddress> a = parseStoreAddress(text, true, &why);
    QCOMPARE(bool(a), !display.isEmpty());
    if (!a) {
        QVERIFY(!why.isEmpty());
        QVERIFY(!why.contains(QStringLiteral("secret")));
        return;
    }
    QCOMPARE(a->isServer(), server);
    QCOMPARE(a->display(), display);
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
