// The record of a finished tournament is as safe as a decision. The real
// driver, recording into a competition in a file and on a real PostgreSQL
// server, is killed (SIGKILL, in a child) right after each durable write
// from the final decision on, and at random moments after it; the next start
// resumes and the class is recorded exactly once. In process: the replace
// question left open when the program is killed is asked again after the
// restore and the record lands; a full disk at the end keeps the record and
// sends it once there is room; with a table locked by another session or the
// server's backend stopped, the final decision returns at once and the
// record arrives when the store answers.

#include "competition/CompetitionCaptions.h"
#include "competition/CompetitionRecorder.h"
#include "journal/Journal.h"
#include "journal/JournalRestore.h"
#include "tests/common/CompetitionFixture.h"
#include "tests/common/PostgresServer.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TraceDriver.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>

#include <sys/resource.h>
#include <unistd.h>

using namespace armscore;
using namespace armscore::test;

namespace {

const QString Trace = QStringLiteral(ARMSCORE_TRACE);
const QString CrashPoint = QStringLiteral(ARMSCORE_CRASHPOINT);
constexpr int Wait = TraceDriver::Wait;

// One tournament of four pullers, "win 1" throughout: six fights, the last
// the final, won by the unbeaten puller ("A").
QStringList setup(const QString &weightClass)
{
    return {QStringLiteral("lang en"), QStringLiteral("event one"), QStringLiteral("class ") + weightClass,
            QStringLiteral("arm Right"), QStringLiteral("name Cup"), QStringLiteral("table 1"),
            QStringLiteral("puller A\t\tDynamo\t70"), QStringLiteral("puller B\t\tSpartak\t71"),
            QStringLiteral("puller C\t\t\t72"), QStringLiteral("puller D\t\t\t73"), QStringLiteral("draw 0 1 2 3"),
            QStringLiteral("start")};
}
constexpr int Fights = 6;

// A driver recording into `url`, its journal in `home`/journal.
class Table : public TraceDriver {
public:
    Table(const QString &url, const QString &password, const QString &home, const QStringList &environment = {})
        : TraceDriver(Trace,
                      {QStringLiteral("--journal"), home + QStringLiteral("/journal"), QStringLiteral("--competition"),
                       url},
                      QStringList{QStringLiteral("PGPASSWORD=") + password, QStringLiteral("TMPDIR=") + home,
                                  QStringLiteral("XDG_DATA_HOME=") + home} +
                          environment)
    {
    }
};

bool isShowOf(const QString &line, int stage)
{
    return line.startsWith(QStringLiteral("{\"show\": %1,").arg(stage));
}

int linesOf(const QString &path)
{
    return int(bytesOf(path).count('\n'));
}

// The next start after a kill: restores the journal, decides the final again
// when that is where it was cut off, and ends.
QString resumeAndEnd(const QString &url, const QString &password, const QString &home)
{
    Table t(url, password, home);
    t.send(QStringLiteral("resume"));
    t.send(QStringLiteral("dump"));
    const QString first = t.answer();
    if (isShowOf(first, Stage::Final)) {
        t.send(QStringLiteral("win 1"));
    } else if (first.isEmpty() || first.startsWith(QLatin1String("{\"show\""))) {
        return QStringLiteral("resumed at ") + first;
    }
    QString errors;
    if (t.finish(&errors).isEmpty())
        return QStringLiteral("the resumed run failed: ") + errors;
    return QString();
}

// The class's records in the store: exactly one, current, of the four
// pullers, won by A; empty when so, else what is wrong.
QString checkRecorded(CompetitionStore &store, const QString &weightClass)
{
    QString why;
    QVector<TournamentRecord> found;
    for (const TournamentRecord &r : store.records(false, &why))
        if (r.weightClass == weightClass)
            found.append(r);
    if (!why.isEmpty())
        return why;
    if (found.size() != 1)
        return QStringLiteral("%1 records of class %2").arg(found.size()).arg(weightClass);
    const TournamentRecord &r = found.front();
    if (!r.isCurrent() || r.pullers.size() != 4 || r.winner() != QLatin1String("A") ||
        r.decisions.size() != Fights)
        return QStringLiteral("class %1: a record of %2 pullers, won by %3").arg(weightClass).arg(r.pullers.size()).arg(r.winner());
    return QString();
}

int filesIn(const QString &folder)
{
    int n = 0;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        n += int(QDir(f.absoluteFilePath()).entryList({QStringLiteral("*.json")}, QDir::Files).size());
    return n;
}

// ---------------------------------------------------------------- children

void report(const char *key, const QString &value)
{
    std::printf("%s\t%s\n", key, value.toUtf8().constData());
    std::fflush(stdout);
}

// A prompter whose replace question is never answered: it says it asks, and
// the process waits there until it is killed.
class HangingPrompter : public ScriptedPrompter {
public:
    using Prompter::message;
    Answer message(Icon icon, const QString &caption, const QString &text, Buttons buttons,
                   Answer defaultAnswer) override
    {
        if (buttons == Buttons::YesNo && caption == armscore::caption(CompetitionText::ReplaceCaption, true)) {
            report("asking", text);
            for (;;)
                ::pause();
        }
        return ScriptedPrompter::message(icon, caption, text, buttons, defaultAnswer);
    }
};

// A table wired as the program wires it: the store at `path`, the journal
// and the outbox in `home`, the recorder told of the end before the journal.
struct JournaledTable {
    JournaledTable(DocumentEvent &event, Prompter &prompter, const QString &home)
        : journal(event.state(), home + QStringLiteral("/journal")),
          recorder(event.state(), prompter, home + QStringLiteral("/outbox"))
    {
        recorder.setRetryInterval(0);
        recorder.setDoubleEventLists([&event] { return &event.protocol.lists(); });
        event.harness.tournament.addChangeListener(&recorder);
        event.harness.tournament.addChangeListener(&journal);
        recorder.setJournal(&journal);
    }
    bool open(const QString &path, bool english)
    {
        QString why;
        if (!store.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, english, &why)) {
            report("error", why);
            return false;
        }
        recorder.setStore(&store);
        return true;
    }
    CompetitionStore store;
    Journal journal;
    CompetitionRecorder recorder;
};

// One table of the program with its journal: plays the class `weightClass`
// into the store at `path` (mode "play"), or restores the journal and sends
// what it finds (mode "resume", Yes to the replace question).
int tableChild(const QString &mode, const QString &home, const QString &path, const QString &weightClass)
{
    HangingPrompter hanging;
    ScriptedPrompter answering;
    ScriptedPrompter &prompter = mode == QLatin1String("play") ? static_cast<ScriptedPrompter &>(hanging) : answering;
    DocumentEvent event(7);
    event.state().documents.TempName = QStringLiteral("safety0001"); // as the program makes it at start
    JournaledTable table(event, prompter, home);
    if (!table.open(path, true))
        return 2;
    Journal &journal = table.journal;
    CompetitionRecorder &recorder = table.recorder;
    if (mode == QLatin1String("resume")) {
        answering.answers = {Prompter::Answer::Yes, Prompter::Answer::Yes};
        const RestoreResult restored = offerRestore(journal, event.state(), answering);
        report("restored", QString::number(restored.restored));
        recorder.restoreJournalSection(journal.restoredSection(QStringLiteral("competition")));
        report("waiting", QString::number(recorder.sendWaiting()));
        report("asked", QString::number(answering.shown.size()));
        return 0;
    }
    TournamentState &s = event.state();
    s.EnglishUi = 1;
    s.info.EventType = QStringLiteral("One Arm Event");
    s.info.EventName = QStringLiteral("Cup");
    s.info.WeightClass = weightClass;
    s.info.Arm = QStringLiteral("Right");
    addTeamPullers(event, 5, 2);
    event.play(mixedPolicy(3));
    recorder.sendWaiting();
    report("ended", QStringLiteral("without a question"));
    return 0;
}

void limitFileSize(rlim_t bytes)
{
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// The end of a tournament on a full disk: the journal, the outbox and the
// store (a file on the same disk) all refuse; with room again the record is
// kept and sent.
int fullDiskChild(const QString &home, const QString &path, bool english)
{
    std::signal(SIGXFSZ, SIG_IGN);
    DocumentEvent event(5);
    JournaledTable table(event, event.prompter, home);
    if (!table.open(path, english))
        return 2;
    CompetitionRecorder &recorder = table.recorder;
    QString why;
    TournamentState &s = event.state();
    s.EnglishUi = english ? 1 : 0;
    s.info.EventType = QStringLiteral("One Arm Event");
    s.info.WeightClass = QStringLiteral("95");
    s.info.Arm = QStringLiteral("Left");
    addTeamPullers(event, 4, 2);
    // Room for nothing more than what there is: every file that grows fails.
    limitFileSize(1);
    event.play(mixedPolicy(2));
    report("waiting", QString::number(recorder.sendWaiting()));
    report("messages", event.prompter.texts().join(QStringLiteral(" | ")));
    report("outbox", QString::number(filesIn(home + QStringLiteral("/outbox"))));

    // Room again: the next try keeps it on the disk and sends it.
    limitFileSize(RLIM_INFINITY);
    report("waiting after", QString::number(recorder.sendWaiting()));
    report("records", QString::number(table.store.records(false, &why).size()));
    report("outbox after", QString::number(filesIn(home + QStringLiteral("/outbox"))));
    return 0;
}

std::map<QString, QString> readReport(QProcess &child)
{
    std::map<QString, QString> seen;
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab > 0)
            seen[line.left(tab)] = line.mid(tab + 1);
    }
    return seen;
}

void startChild(QProcess &child, const QStringList &arguments, const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), home);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + arguments);
}

} // namespace

class TestRecordSafety : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void aKillAfterTheFinalDecisionLosesNoRecord_data();
    void aKillAfterTheFinalDecisionLosesNoRecord();
    void theReplaceQuestionLeftOpenIsAskedAgain();
    void aFullDiskAtTheEndKeepsTheRecord_data();
    void aFullDiskAtTheEndKeepsTheRecord();
    void theStoreHeldUpHoldsUpNothing_data();
    void theStoreHeldUpHoldsUpNothing();

private:
    QString url(bool server)
    {
        return server ? m_server.url(QStringLiteral("safety")) : m_dir.filePath(QStringLiteral("safety.armscore"));
    }
    PostgresServer m_server;
    bool m_serverUp = false;
    QTemporaryDir m_dir;
};

void TestRecordSafety::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString why;
    CompetitionStore file;
    QVERIFY2(file.open(fileAddress(url(false)), {}, CompetitionStore::Mode::CreateNew, true, &why), qPrintable(why));
    if (!m_server.available())
        return;
    QVERIFY2(m_server.start(&why), qPrintable(why));
    QVERIFY2(m_server.createDatabase(QStringLiteral("safety"), &why), qPrintable(why));
    CompetitionStore server;
    QVERIFY2(server.open(*parseStoreAddress(url(true), true, nullptr), m_server.password(),
                         CompetitionStore::Mode::CreateNew, true, &why),
             qPrintable(why));
    m_serverUp = true;
}

void TestRecordSafety::cleanupTestCase()
{
    m_server.stop();
}

void TestRecordSafety::aKillAfterTheFinalDecisionLosesNoRecord_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("a competition in a file") << false;
    QTest::newRow("a competition on a PostgreSQL server") << true;
}

void TestRecordSafety::aKillAfterTheFinalDecisionLosesNoRecord()
{
    QFETCH(bool, server);
    if (server && !m_serverUp)
        QSKIP("the PostgreSQL server programs are not installed (scripts/bootstrap installs postgresql-15)");
    const QString at = url(server);
    const QString password = server ? m_server.password() : QString();
    const QString tag = server ? QStringLiteral("pg") : QStringLiteral("file");

    // Which durable writes the end makes: counted in a run of their own,
    // from the moment the final waits for its decision to the process's end.
    QTemporaryDir counting;
    const QString log = counting.filePath(QStringLiteral("writes.log"));
    int first = 0, last = 0;
    {
        Table t(at, password, counting.path(),
                {QStringLiteral("LD_PRELOAD=") + CrashPoint, QStringLiteral("ARMSCORE_CRASH_LOG=") + log,
                 QStringLiteral("ASAN_OPTIONS=verify_asan_link_order=0")});
        t.send(setup(tag + QStringLiteral("-counted")));
        for (int f = 0; f < Fights - 1; ++f) {
            QVERIFY(t.answer().startsWith(QLatin1String("{\"show\"")));
            t.send(QStringLiteral("win 1"));
        }
        QVERIFY(isShowOf(t.answer(), Stage::Final));
        first = linesOf(log);
        t.send(QStringLiteral("win 1"));
        QString errors;
        QVERIFY2(!t.finish(&errors).isEmpty(), qPrintable(errors));
        last = linesOf(log);
    }
    QVERIFY2(last - first >= 6, qPrintable(QStringLiteral("%1 .. %2").arg(first).arg(last)));
    std::unique_ptr<CompetitionStore> store = std::make_unique<CompetitionStore>();
    QString why;
    QVERIFY2(store->open(*parseStoreAddress(at, true, nullptr), password, CompetitionStore::Mode::MustExist, true, &why),
             qPrintable(why));
    QCOMPARE(checkRecorded(*store, tag + QStringLiteral("-counted")), QString());

    // Killed right after each of them in turn (and right before the first).
    QStringList script = setup(QString());
    for (int f = 0; f < Fights; ++f)
        script << QStringLiteral("win 1");
    for (int k = first; k <= last; ++k) {
        const QString weightClass = tag + QStringLiteral("-after-%1").arg(k);
        script[2] = QStringLiteral("class ") + weightClass;
        QTemporaryDir home;
        {
            Table t(at, password, home.path(),
                    {QStringLiteral("LD_PRELOAD=") + CrashPoint, QStringLiteral("ARMSCORE_CRASH_AT=%1").arg(k),
                     QStringLiteral("ASAN_OPTIONS=verify_asan_link_order=0")});
            t.send(script);
            t.finish(); // killed, or (past its last write) ended as always
        }
        const QString resumed = resumeAndEnd(at, password, home.path());
        QVERIFY2(resumed.isEmpty(), qPrintable(weightClass + QStringLiteral(": ") + resumed));
        QVERIFY2(checkRecorded(*store, weightClass).isEmpty(), qPrintable(checkRecorded(*store, weightClass)));
        QCOMPARE(filesIn(home.filePath(QStringLiteral("outbox"))), 0);
    }

    // Killed at random moments in the first 20 ms after the final decision.
    std::mt19937 g(server ? 25u : 52u);
    for (int k = 0; k < 4; ++k) {
        const QString weightClass = tag + QStringLiteral("-random-%1").arg(k);
        QTemporaryDir home;
        {
            Table t(at, password, home.path());
            script[2] = QStringLiteral("class ") + weightClass;
            t.send(script.mid(0, script.size() - 1));
            for (int f = 0; f < Fights - 1; ++f)
                QVERIFY(t.answer().startsWith(QLatin1String("{\"show\"")));
            QVERIFY(isShowOf(t.answer(), Stage::Final));
            t.send(QStringLiteral("win 1"));
            QTest::qSleep(int(g() % 21)); // the moment of the kill, not a wait for anything
            t.kill();
        }
        const QString resumed = resumeAndEnd(at, password, home.path());
        QVERIFY2(resumed.isEmpty(), qPrintable(weightClass + QStringLiteral(": ") + resumed));
        QVERIFY2(checkRecorded(*store, weightClass).isEmpty(), qPrintable(checkRecorded(*store, weightClass)));
    }
}

void TestRecordSafety::theReplaceQuestionLeftOpenIsAskedAgain()
{
    // The class recorded before by another table.
    const QString path = url(false);
    {
        CompetitionStore other;
        QString why;
        QVERIFY(other.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, true, &why));
        TournamentRecord theirs = syntheticRecord(9, 5, QStringLiteral("open-question"));
        theirs.tableNumber = QStringLiteral("4");
        QCOMPARE(other.write(theirs, &why), CompetitionStore::Written::Stored);
    }
    QTemporaryDir home;
    QProcess play;
    startChild(play, {QStringLiteral("table"), QStringLiteral("play"), home.path(), path, QStringLiteral("open-question")},
               home.path());
    // The question is on screen: the program is killed there.
    QByteArray out;
    QDeadlineTimer deadline(Wait);
    while (!out.contains("asking\t") && !deadline.hasExpired() && play.state() != QProcess::NotRunning) {
        play.waitForReadyRead(100);
        out += play.readAllStandardOutput();
    }
    QVERIFY2(out.contains("asking\t"), out.constData());
    QVERIFY(QString::fromUtf8(out).contains(QStringLiteral("table 4")));
    play.kill();
    play.waitForFinished(Wait);

    // The next start restores the journal, asks again, and the record lands.
    QProcess resume;
    startChild(resume, {QStringLiteral("table"), QStringLiteral("resume"), home.path(), path, QString()}, home.path());
    QVERIFY(resume.waitForFinished(Wait));
    const auto seen = readReport(resume);
    QCOMPARE(seen.at(QStringLiteral("restored")), QStringLiteral("1"));
    QCOMPARE(seen.at(QStringLiteral("waiting")), QStringLiteral("0"));
    QCOMPARE(seen.at(QStringLiteral("asked")), QStringLiteral("2")); // the restore, then the replace question
    CompetitionStore store;
    QString why;
    QVERIFY(store.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, true, &why));
    int current = 0, all = 0;
    for (const TournamentRecord &r : store.records(false, &why)) {
        if (r.weightClass != QLatin1String("open-question"))
            continue;
        ++all;
        if (r.isCurrent()) {
            ++current;
            QCOMPARE(r.pullers.size(), 5); // Yes: the one that was asked about is replaced
        }
    }
    QCOMPARE(all, 2);
    QCOMPARE(current, 1);
}

void TestRecordSafety::aFullDiskAtTheEndKeepsTheRecord_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("English") << true;
    QTest::newRow("Russian") << false;
}

void TestRecordSafety::aFullDiskAtTheEndKeepsTheRecord()
{
    QFETCH(bool, english);
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("full.armscore"));
    {
        CompetitionStore fresh;
        QVERIFY(fresh.open(fileAddress(path), {}, CompetitionStore::Mode::CreateNew, true, nullptr));
    }
    QProcess child;
    startChild(child, {QStringLiteral("full"), home.path(), path, english ? QStringLiteral("en") : QStringLiteral("ru")},
               home.path());
    QVERIFY(child.waitForFinished(Wait));
    QCOMPARE(child.exitCode(), 0);
    const auto seen = readReport(child);
    // Kept, in memory, and said so: not "it waits" alone.
    QCOMPARE(seen.at(QStringLiteral("waiting")), QStringLiteral("1"));
    QCOMPARE(seen.at(QStringLiteral("outbox")), QStringLiteral("0"));
    QVERIFY2(seen.at(QStringLiteral("messages"))
                 .contains(english ? QStringLiteral("It is held in memory") : QStringLiteral("Он хранится в памяти")),
             qPrintable(seen.at(QStringLiteral("messages"))));
    // With room again it is on the disk and in the store.
    QCOMPARE(seen.at(QStringLiteral("waiting after")), QStringLiteral("0"));
    QCOMPARE(seen.at(QStringLiteral("records")), QStringLiteral("1"));
    QCOMPARE(seen.at(QStringLiteral("outbox after")), QStringLiteral("0"));
}

void TestRecordSafety::theStoreHeldUpHoldsUpNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a table locked by another session") << "lock";
    QTest::newRow("the server's backend stopped") << "stop";
}

void TestRecordSafety::theStoreHeldUpHoldsUpNothing()
{
    QFETCH(QString, how);
    if (!m_serverUp)
        QSKIP("the PostgreSQL server programs are not installed (scripts/bootstrap installs postgresql-15)");
    if (how == QLatin1String("stop") && ::geteuid() != 0)
        QSKIP("stopping the server's backend needs the server's user or root");
    const QString weightClass = QStringLiteral("held-") + how;
    RecordedEvent event(m_dir.filePath(QStringLiteral("unused-%1.armscore").arg(how)), 11);
    QString why;
    event.recorder.setStore(nullptr);
    event.store.close();
    QVERIFY2(event.store.open(*parseStoreAddress(url(true), true, nullptr), m_server.password(),
                              CompetitionStore::Mode::MustExist, true, &why),
             qPrintable(why));
    event.recorder.setStore(&event.store);
    event.recorder.setRetryInterval(200); // tried again while the store does not answer
    event.setInfo(QStringLiteral("One Arm Event"), weightClass, QStringLiteral("Right"));
    addTeamPullers(event, 6, 2);

    QSqlDatabase watch = m_server.connect(QStringLiteral("safety"), QStringLiteral("held"));
    QVERIFY(watch.isOpen());
    QSqlQuery q(watch);
    QList<qint64> stopped;
    if (how == QLatin1String("lock")) {
        QVERIFY(watch.transaction());
        QVERIFY(q.exec(QStringLiteral("LOCK TABLE tournament IN ACCESS EXCLUSIVE MODE")));
    } else {
        // Every backend of this program's connections (the sender's among them).
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                return q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = 'armscore'")) &&
                       q.next() && q.value(0).toInt() >= 2;
            }(),
            Wait);
        QVERIFY(q.exec(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE application_name = 'armscore'")));
        while (q.next())
            stopped.append(q.value(0).toLongLong());
        for (qint64 pid : stopped)
            QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    }
    // The final decision returns, the tournament ends and its protocol is
    // filled, while the store does not answer.
    event.harness.policy = mixedPolicy(2);
    event.harness.fixDraw();
    QCOMPARE(event.harness.start(), RunOutcome::Finished);
    QVERIFY(event.state().flags.TournamentFinished);
    QCOMPARE(event.recorder.waiting(), 1);

    // The store answers again: the record arrives.
    if (how == QLatin1String("lock"))
        QVERIFY(watch.rollback());
    for (qint64 pid : stopped)
        ::kill(pid_t(pid), SIGCONT);
    QTRY_COMPARE_WITH_TIMEOUT(event.recorder.waiting(), 0, Wait);
    int records = 0;
    for (const TournamentRecord &r : event.store.records(false, &why))
        records += r.weightClass == weightClass;
    QCOMPARE(records, 1);
    q = QSqlQuery();
    watch.close();
    watch = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("held"));
}

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        const QStringList a = QCoreApplication::arguments().mid(2);
        if (a.value(0) == QLatin1String("table") && a.size() == 5)
            return tableChild(a[1], a[2], a[3], a[4]);
        if (a.value(0) == QLatin1String("full") && a.size() == 4)
            return fullDiskChild(a[1], a[2], a[3] == QLatin1String("en"));
        return 2;
    }
    QCoreApplication app(argc, argv);
    TestRecordSafety test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recordsafety.moc"
