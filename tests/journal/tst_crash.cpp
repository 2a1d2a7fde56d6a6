// Crash and resume of the real driver process: random events are played
// through armscore-trace, which answers like the scorer's table would; the
// same script is then cut at chosen points by `crash` (the process ends at
// once, as in a power cut), continued by a second process that begins with
// `resume`, and the two outputs together must equal the uninterrupted run but
// for the fight that was waiting, which is shown once more. Points lie inside
// every stage, in the super final, after a back button, in entry mode,
// between the arms of a double event and after the end. Also: two copies at
// once, a damaged journal in the folder, and kill -9 during a correction.

#include "documents/DocxPackage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace {

const QString Trace = QStringLiteral(ARMSCORE_TRACE);
constexpr int Wait = 60000; // a generous bound for one answer of the driver, never a speed check

// The driver started with a private temporary folder, so that its protocol
// work files go away with the test.
void prepare(QProcess &p, const QString &tmp)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp);
    p.setProcessEnvironment(env);
}

struct Run {
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

Run runTrace(const QStringList &script, const QString &journal, const QString &tmp)
{
    QProcess p;
    prepare(p, tmp);
    QStringList args;
    if (!journal.isEmpty())
        args << QStringLiteral("--journal") << journal;
    p.start(Trace, args);
    Run run;
    if (!p.waitForStarted(Wait))
        return run;
    p.write((script.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(Wait);
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(p.readAllStandardError());
    return run;
}

bool isShow(const QString &line) { return line.startsWith(QLatin1String("{\"show\":")); }

// A script made by playing the driver itself: every answer is chosen after
// seeing what the dialog shows, so the script fits the event exactly.
struct Played {
    QStringList script;
    QStringList output;                  // the uninterrupted run, the final "eof" state line included
    std::map<int, std::pair<int, int>> waiting; // command index -> (stage, fight) of the dialog it answers
    std::set<int> afterBack;             // commands answering a fight reopened by "<<"
    int betweenArms = -1;                // first command after the first arm of a double event
    int setupEnd = 0;
    QString failure;
};

class Session {
public:
    explicit Session(const QString &tmp, const QString &journal = QString())
    {
        prepare(m_process, tmp);
        QStringList args;
        if (!journal.isEmpty())
            args << QStringLiteral("--journal") << journal;
        m_process.start(Trace, args);
        m_process.waitForStarted(Wait);
    }
    ~Session()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(Wait);
        }
    }
    void send(const QString &command)
    {
        script.append(command);
        m_process.write((command + QLatin1Char('\n')).toUtf8());
    }
    // The one line the driver prints after `start` or an answer in a dialog.
    QString answer()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(Wait))
                return QString();
        }
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        output.append(line);
        return line;
    }
    Run finish()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(Wait);
        Run run;
        run.exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
        run.lines = QString::fromUtf8(m_process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        run.errors = QString::fromUtf8(m_process.readAllStandardError());
        return run;
    }
    QProcess &process() { return m_process; }

    QStringList script, output;

private:
    QProcess m_process;
};

QString drawCommand(std::mt19937 &g, int n)
{
    std::vector<int> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rows[size_t(i)] = i;
    std::shuffle(rows.begin(), rows.end(), g);
    QString command = QStringLiteral("draw");
    for (int r : rows)
        command += QStringLiteral(" %1").arg(r);
    return command;
}

Played play(unsigned seed, int pullers, bool doubleEvent, bool english, bool forceSuperFinal, const QString &tmp)
{
    std::mt19937 g(seed);
    Played played;
    Session s(tmp);
    s.send(english ? QStringLiteral("lang en") : QStringLiteral("lang ru"));
    s.send(doubleEvent ? QStringLiteral("event double") : QStringLiteral("event one"));
    s.send(QStringLiteral("class 80"));
    s.send(english ? QStringLiteral("arm Right") : QStringLiteral("arm Правая"));
    s.send(QStringLiteral("name Кубок \"Севера\""));
    s.send(QStringLiteral("table 3"));
    for (int i = 0; i < pullers; ++i) {
        const QString name = (i % 3 == 0 ? QStringLiteral("Иванов\u00a0%1") : QStringLiteral("Puller %1")).arg(i + 1);
        s.send(QStringLiteral("puller ") + name + QStringLiteral("\tКМС\tTeam %1\t%2").arg(i % 4).arg(70 + i));
    }
    played.setupEnd = int(s.script.size());

    int n = pullers;
    for (int arm = 0; arm < (doubleEvent ? 2 : 1); ++arm) {
        if (arm == 1) {
            played.betweenArms = int(s.script.size());
            if (n < 32 && g() % 2 == 0) { // a puller who joins for the other arm
                s.send(QStringLiteral("puller Newcomer\t-\t-\t90"));
                ++n;
            }
        }
        s.send(drawCommand(g, n));
        s.send(QStringLiteral("start"));
        bool backJustNow = false;
        for (int guard = 0; guard < 2000; ++guard) {
            const QString line = s.answer();
            if (line.isEmpty()) {
                played.failure = QStringLiteral("no answer from the driver: ") + s.finish().errors;
                return played;
            }
            if (!isShow(line)) {
                const QString event = QJsonDocument::fromJson(line.toUtf8()).object().value(QStringLiteral("event")).toString();
                if (event == QLatin1String("entry")) { // returned to entry mode: start again, same draw
                    s.send(QStringLiteral("start"));
                    continue;
                }
                if (event != QLatin1String("finished"))
                    played.failure = QStringLiteral("unexpected state line: ") + event;
                break;
            }
            const QJsonObject show = QJsonDocument::fromJson(line.toUtf8()).object();
            const int stage = show.value(QStringLiteral("show")).toInt();
            const int fight = show.value(QStringLiteral("fight")).toInt();
            played.waiting[int(s.script.size())] = {stage, fight};
            if (backJustNow)
                played.afterBack.insert(int(s.script.size()));
            const unsigned r = g() % 100;
            backJustNow = false;
            if (r < 10 && guard < 400) {
                s.send(QStringLiteral("back"));
                backJustNow = true;
            } else if (r < 13) {
                s.send(QStringLiteral("close no"));
            } else if (stage == 9) {
                // The puller with one loss wins: a super final follows.
                const bool superFinal = forceSuperFinal || g() % 2;
                s.send(superFinal ? QStringLiteral("win 2") : QStringLiteral("win 1"));
            } else {
                s.send((g() & 1) ? QStringLiteral("win 1") : QStringLiteral("win 2"));
            }
        }
    }
    const Run rest = s.finish();
    if (rest.exitCode != 0)
        played.failure = QStringLiteral("the uninterrupted run ended with %1: %2").arg(rest.exitCode).arg(rest.errors);
    played.script = s.script;
    played.output = s.output + rest.lines;
    return played;
}

} // namespace

class TestCrash : public QObject {
    Q_OBJECT

private slots:
    void crashAndResume_data();
    void crashAndResume();
    void twoCopiesAtOnce();
    void damagedJournalIsSetAside();
    void chosenQuitIsResumedAtTheNextStart();
    void combinedDocumentSurvivesACrash();
    void killDuringACorrectionResumesBeforeOrAfterIt_data();
    void killDuringACorrectionResumesBeforeOrAfterIt();

private:
    QTemporaryDir m_tmp;
};

void TestCrash::crashAndResume_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("pullers");
    QTest::addColumn<bool>("doubleEvent");
    QTest::addColumn<bool>("english");
    QTest::newRow("4 pullers, one arm, Russian") << 1u << 4 << false << false;
    QTest::newRow("5 pullers, double event, English") << 2u << 5 << true << true;
    QTest::newRow("9 pullers, double event, Russian") << 3u << 9 << true << false;
    QTest::newRow("13 pullers, one arm, English") << 4u << 13 << false << true;
    QTest::newRow("17 pullers, double event, English") << 5u << 17 << true << true;
    QTest::newRow("24 pullers, one arm, Russian") << 6u << 24 << false << false;
    QTest::newRow("32 pullers, double event, Russian") << 7u << 32 << true << false;
    QTest::newRow("32 pullers, one arm, English") << 8u << 32 << false << true;
}

void TestCrash::crashAndResume()
{
    QFETCH(unsigned, seed);
    QFETCH(int, pullers);
    QFETCH(bool, doubleEvent);
    QFETCH(bool, english);
    QVERIFY(m_tmp.isValid());
    const Played played = play(seed, pullers, doubleEvent, english, pullers >= 24, m_tmp.path());
    QVERIFY2(played.failure.isEmpty(), qPrintable(played.failure));
    QVERIFY(played.output.size() > 1);

    // The points: one inside each stage the event reached (a later fight of
    // the stage where there is one), one after a back button, entry mode,
    // between the arms, after the end, and a few anywhere.
    std::mt19937 g(seed * 31u);
    std::map<int, std::vector<int>> byStage, insideByStage;
    for (const auto &[command, shown] : played.waiting) {
        byStage[shown.first].push_back(command);
        if (shown.second > 0)
            insideByStage[shown.first].push_back(command);
    }
    auto any = [&g](const std::vector<int> &v) { return v[g() % v.size()]; };
    std::set<int> points;
    for (const auto &[stage, commands] : byStage)
        points.insert(insideByStage.count(stage) ? any(insideByStage[stage]) : any(commands));
    if (!played.afterBack.empty())
        points.insert(any(std::vector<int>(played.afterBack.begin(), played.afterBack.end())));
    points.insert(int(g() % unsigned(played.setupEnd)) + 1);
    if (played.betweenArms >= 0)
        points.insert(played.betweenArms);
    points.insert(int(played.script.size()));
    for (int i = 0; i < 3; ++i)
        points.insert(int(g() % unsigned(played.script.size() + 1)));
    QVERIFY(byStage.count(1) && byStage.count(8) && byStage.count(9));
    if (pullers >= 24) // every tour, and the super final
        QCOMPARE(int(byStage.size()), 10);
    if (qEnvironmentVariableIsSet("ARMSCORE_SHOW_POINTS")) {
        QStringList shown;
        for (int k : points)
            shown << (played.waiting.count(k) ? QStringLiteral("%1/%2").arg(played.waiting.at(k).first).arg(played.waiting.at(k).second)
                                              : QStringLiteral("top@%1").arg(k));
        qInfo() << shown.join(QLatin1Char(' '));
    }

    // Each point is a pair of processes of its own (its own journal): the
    // pairs run side by side, a few at once, and are checked in order.
    struct CutAndResume {
        Run cut, resumed;
    };
    const int atOnce = std::clamp(QThread::idealThreadCount(), 1, 4);
    std::vector<int> order(points.begin(), points.end());
    std::vector<std::future<CutAndResume>> pairs;
    const QString tmp = m_tmp.path();
    const QStringList script = played.script;
    auto startPair = [&](int k) {
        pairs.push_back(std::async(std::launch::async, [k, tmp, script] {
            QTemporaryDir journal(tmp + QStringLiteral("/journal-XXXXXX"));
            CutAndResume r;
            r.cut = runTrace(script.mid(0, k) + QStringList{QStringLiteral("crash")}, journal.path(), tmp);
            if (r.cut.exitCode == 3)
                r.resumed = runTrace(QStringList{QStringLiteral("resume")} + script.mid(k), journal.path(), tmp);
            return r;
        }));
    };
    for (size_t i = 0; i < order.size() && i < size_t(atOnce); ++i)
        startPair(order[i]);
    for (size_t i = 0; i < order.size(); ++i) {
        const int k = order[i];
        const CutAndResume r = pairs[i].get();
        if (i + size_t(atOnce) < order.size())
            startPair(order[i + size_t(atOnce)]);
        const Run &cut = r.cut;
        const Run &resumed = r.resumed;
        const QString where = QStringLiteral("crash before command %1 of %2 ('%3')")
                                  .arg(k)
                                  .arg(played.script.size())
                                  .arg(played.script.value(k, QStringLiteral("end")));
        QVERIFY2(cut.exitCode == 3, qPrintable(where + QStringLiteral(": exit %1 %2").arg(cut.exitCode).arg(cut.errors)));
        QVERIFY2(resumed.exitCode == 0, qPrintable(where + QStringLiteral(": ") + resumed.errors));
        // Before the first command there is nothing to restore; after it, always.
        QCOMPARE(resumed.errors.contains(QLatin1String("no journal")), k == 0);

        QStringList joined = cut.lines;
        QStringList rest = resumed.lines;
        if (played.waiting.count(k)) {
            // The waiting fight is shown again, exactly as it was.
            QVERIFY2(!cut.lines.isEmpty() && isShow(cut.lines.last()), qPrintable(where));
            QVERIFY2(!rest.isEmpty() && rest.first() == cut.lines.last(),
                     qPrintable(where + QStringLiteral(": shown again ") + rest.value(0) + QStringLiteral(" instead of ") +
                                cut.lines.last()));
            rest.removeFirst();
        }
        joined += rest;
        for (int i = 0; i < qMax(joined.size(), played.output.size()); ++i) {
            QVERIFY2(joined.value(i) == played.output.value(i),
                     qPrintable(where + QStringLiteral(": line %1\n  resumed: %2\n  expected: %3")
                                            .arg(i)
                                            .arg(joined.value(i).left(400), played.output.value(i).left(400))));
        }
    }
}

void TestCrash::twoCopiesAtOnce()
{
    QTemporaryDir journal;
    // The first copy runs a tournament and waits in a dialog.
    Session first(m_tmp.path(), journal.path());
    for (const char *command : {"lang en", "class 75", "arm Left", "puller A", "puller B", "puller C", "puller D",
                                "puller E", "puller F", "draw 5 4 3 2 1 0", "start"})
        first.send(QString::fromLatin1(command));
    QVERIFY(isShow(first.answer()));
    first.send(QStringLiteral("win 2"));
    const QString waiting = first.answer();
    QVERIFY(isShow(waiting));
    const QStringList journals = QDir(journal.path()).entryList({QStringLiteral("journal-*.json")});
    QCOMPARE(journals.size(), 1);
    QFile held(journal.filePath(journals[0]));
    QVERIFY(held.open(QIODevice::ReadOnly));
    const QByteArray before = held.readAll();
    held.close();

    // A second copy at the same time finds nothing to restore: the journal is held.
    const Run second = runTrace({QStringLiteral("resume"), QStringLiteral("puller Z")}, journal.path(), m_tmp.path());
    QCOMPARE(second.exitCode, 0);
    QVERIFY2(second.errors.contains(QLatin1String("no journal to restore")), qPrintable(second.errors));
    QVERIFY(!second.lines.last().contains(QLatin1String("\"A\"")));
    QVERIFY(held.open(QIODevice::ReadOnly));
    QCOMPARE(held.readAll(), before);
    held.close();
    // Each copy keeps its own: the second one's is beside the first one's.
    QCOMPARE(QDir(journal.path()).entryList({QStringLiteral("journal-*.json")}).size(), 2);

    // The first copy decides once more, then loses its power; the next start
    // restores its tournament, the newest journal, at the fight that waited.
    first.send(QStringLiteral("win 1"));
    const QString waitingAtCrash = first.answer();
    QVERIFY(isShow(waitingAtCrash));
    first.send(QStringLiteral("crash"));
    first.process().waitForFinished(Wait);
    QCOMPARE(first.process().exitCode(), 3);
    const Run third = runTrace({QStringLiteral("resume")}, journal.path(), m_tmp.path());
    QCOMPARE(third.exitCode, 0);
    QVERIFY(!third.lines.isEmpty());
    QCOMPARE(third.lines.first(), waitingAtCrash);
}

void TestCrash::damagedJournalIsSetAside()
{
    QTemporaryDir journal;
    Session s(m_tmp.path(), journal.path());
    for (const char *command : {"puller A", "puller B", "puller C", "puller D", "start"})
        s.send(QString::fromLatin1(command));
    QVERIFY(isShow(s.answer()));
    s.send(QStringLiteral("crash"));
    s.process().waitForFinished(Wait);

    const QStringList journals = QDir(journal.path()).entryList({QStringLiteral("journal-*.json")});
    QCOMPARE(journals.size(), 1);
    QFile f(journal.filePath(journals[0]));
    QVERIFY(f.open(QIODevice::ReadWrite));
    const QByteArray bytes = f.readAll();
    f.resize(bytes.size() / 2); // cut short, as by a disk that filled up
    f.close();

    const Run run = runTrace({QStringLiteral("resume"), QStringLiteral("dump")},
                             journal.path(), m_tmp.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.errors.contains(QStringLiteral("файл обрезан")), qPrintable(run.errors));
    QVERIFY(run.errors.contains(QLatin1String("damaged-")));
    QVERIFY(!run.lines.first().contains(QLatin1String("\"A\""))); // started afresh
    QCOMPARE(QDir(journal.path()).entryList({QStringLiteral("damaged-*.json")}).size(), 1);
}

// Yes to "Do you really want to close this program?" in a fight dialog ends
// the program, but the tournament stays in the journal: the next start goes
// on at the fight that was on screen, the decision before it kept.
void TestCrash::chosenQuitIsResumedAtTheNextStart()
{
    QTemporaryDir journal;
    const QStringList setup = {"puller A", "puller B", "puller C", "puller D", "draw 0 1 2 3", "start", "win 1"};
    const Run run = runTrace(setup + QStringList{"close yes"}, journal.path(), m_tmp.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.lines.last().startsWith(QLatin1String("{\"event\": \"quit\"")));
    QCOMPARE(QDir(journal.path()).entryList({QStringLiteral("journal-*.json")}, QDir::Files).size(), 1);

    const Run resumed = runTrace({QStringLiteral("resume")}, journal.path(), m_tmp.path());
    QVERIFY2(resumed.exitCode == 0, qPrintable(resumed.errors));
    QVERIFY(!resumed.lines.isEmpty());
    // The 1st Tour's second fight waits again, the first one decided.
    QVERIFY2(resumed.lines.first().startsWith(QLatin1String("{\"show\": 1, \"fight\": 1,")),
             qPrintable(resumed.lines.first()));
    QVERIFY(resumed.lines.last().contains(QLatin1String("\"RichEdit8\": [\"A\"]")));
}

void TestCrash::combinedDocumentSurvivesACrash()
{
    // The first arm's results and its protocol live in the protocol
    // documents until the combined document is made: a crash between the
    // arms or in the second arm must not lose them.
    const Played played = play(21, 7, true, true, false, m_tmp.path());
    QVERIFY2(played.failure.isEmpty(), qPrintable(played.failure));
    QVERIFY(played.betweenArms > 0);
    const QString expectedPath = m_tmp.filePath(QStringLiteral("uninterrupted.docx"));
    const Run whole = runTrace(played.script + QStringList{QStringLiteral("save ") + expectedPath}, QString(),
                               m_tmp.path());
    QCOMPARE(whole.exitCode, 0);
    const QByteArray expected = armscore::DocxPackage(expectedPath).part(QStringLiteral("word/document.xml"));
    QVERIFY(expected.contains("Puller 2"));

    int secondArmFight = -1;
    for (const auto &[command, shown] : played.waiting) {
        if (command > played.betweenArms && shown.first == 2)
            secondArmFight = command;
    }
    QVERIFY(secondArmFight > 0);
    for (int k : {played.betweenArms, secondArmFight}) {
        QTemporaryDir journal;
        const Run cut = runTrace(played.script.mid(0, k) + QStringList{QStringLiteral("crash")}, journal.path(),
                                 m_tmp.path());
        QCOMPARE(cut.exitCode, 3);
        const QString path = m_tmp.filePath(QStringLiteral("resumed-%1.docx").arg(k));
        const Run resumed = runTrace(QStringList{QStringLiteral("resume")} + played.script.mid(k)
                                         + QStringList{QStringLiteral("save ") + path},
                                     journal.path(), m_tmp.path());
        QVERIFY2(resumed.exitCode == 0, qPrintable(resumed.errors));
        QVERIFY2(!resumed.errors.contains(QLatin1String("message")), qPrintable(resumed.errors));
        QCOMPARE(armscore::DocxPackage(path).part(QStringLiteral("word/document.xml")), expected);
    }
}

void TestCrash::killDuringACorrectionResumesBeforeOrAfterIt_data()
{
    QTest::addColumn<bool>("ended"); // the tournament had ended; otherwise a fight dialog waits
    QTest::newRow("ended tournament") << true;
    QTest::newRow("running tournament") << false;
}

void TestCrash::killDuringACorrectionResumesBeforeOrAfterIt()
{
    // kill -9 at random moments after `correct` reached the driver: the next
    // start comes back either to the event before the correction (its log,
    // and the fight that waited, if one did) or to the corrected one (the
    // first fight that needs the scorer and the log as the uninterrupted
    // correction has it), never to anything between.
    QFETCH(bool, ended);
    QVERIFY(m_tmp.isValid());
    QStringList setup = {QStringLiteral("lang en"), QStringLiteral("event one"), QStringLiteral("class 80"),
                         QStringLiteral("arm Right")};
    for (int i = 0; i < 8; ++i)
        setup.append(QStringLiteral("puller P%1").arg(i + 1));
    setup.append(QStringLiteral("draw 0 1 2 3 4 5 6 7"));
    setup.append(QStringLiteral("start"));
    // Every fight to Button1: 14 fights to the end; running, the 3rd Tour's first fight waits.
    const int decisions = ended ? 14 : 8;
    for (int i = 0; i < decisions; ++i)
        setup.append(QStringLiteral("win 1"));
    // The 2nd Tour's first fight (P01 - P03) goes to P03: the 3rd Tour's pairs change.
    const QString correction = QStringLiteral("correct 4 2");

    // The uninterrupted correction, and the event before it.
    const Run reference = runTrace(setup + QStringList{QStringLiteral("log"), correction, QStringLiteral("log")}, {},
                                   m_tmp.path());
    QCOMPARE(reference.exitCode, 0);
    auto lineOf = [](const QStringList &lines, const QString &event, int nth = 0) {
        for (const QString &line : lines)
            if (line.startsWith(QStringLiteral("{\"event\": \"%1\"").arg(event)) && nth-- == 0)
                return line;
        return QString();
    };
    const QString logBefore = lineOf(reference.lines, QStringLiteral("log"), 0);
    const QString logAfter = lineOf(reference.lines, QStringLiteral("log"), 1);
    const int corrected = int(reference.lines.indexOf(lineOf(reference.lines, QStringLiteral("corrected"))));
    QVERIFY(corrected > 0);
    const QString waitingBefore = reference.lines[corrected - 2]; // the show line, the log before it
    const QString waitingAfter = reference.lines[corrected + 1];
    QVERIFY(isShow(waitingAfter));
    QVERIFY(ended != isShow(waitingBefore));
    QVERIFY(logBefore != logAfter);

    // How long the driver takes for the correction here and now (with the
    // journal's writes to the disk): the kills are spread over twice that.
    qint64 span = 0;
    {
        QTemporaryDir journal;
        Session s(m_tmp.path(), journal.path());
        for (const QString &command : setup)
            s.send(command);
        for (int lines = 0; lines < decisions + 1; ++lines)
            QVERIFY(!s.answer().isEmpty());
        QElapsedTimer took;
        took.start();
        s.send(correction);
        QCOMPARE(s.answer(), reference.lines[corrected]);
        QCOMPARE(s.answer(), waitingAfter);
        span = std::max<qint64>(took.nsecsElapsed() / 1000, 1000);
    }

    std::mt19937 g(ended ? 71 : 72);
    int before = 0, after = 0;
    for (int trial = 0; trial < 16; ++trial) {
        QTemporaryDir journal;
        QVERIFY(journal.isValid());
        {
            Session s(m_tmp.path(), journal.path());
            for (const QString &command : setup)
                s.send(command);
            // The line that tells the last decision was taken in.
            for (int lines = 0; lines < decisions + 1; ++lines)
                QVERIFY(!s.answer().isEmpty());
            s.send(correction);
            s.process().waitForBytesWritten(Wait); // the command on its way, not in our buffer
            // Anywhere from before the command is read to after the replay.
            std::this_thread::sleep_for(std::chrono::microseconds(qint64(g()) % (2 * span)));
            s.process().kill(); // SIGKILL
            s.process().waitForFinished(Wait);
        }
        const Run resumed = runTrace({QStringLiteral("resume"), QStringLiteral("log")}, journal.path(), m_tmp.path());
        QCOMPARE(resumed.exitCode, 0);
        const QString log = lineOf(resumed.lines, QStringLiteral("log"));
        const QString first = resumed.lines.value(0);
        if (log == logBefore) {
            ++before;
            if (!ended)
                QCOMPARE(first, waitingBefore); // the fight that waited, shown again
            else
                QVERIFY(!isShow(first));
        } else {
            ++after;
            QCOMPARE(log, logAfter);
            QCOMPARE(first, waitingAfter);
        }
    }
    qInfo("%d resumed before the correction, %d after it (the correction took %lld us)", before, after, span);
}

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
