// Resume after a crash, in process: whole tournaments are played with random
// decisions, back buttons and closes; at every fight dialog the journal as it
// stood at that moment is restored into a fresh engine, which must rebuild the
// bracket by its replay, show that same fight again (PairLine = 2 x FightIndex)
// and, given the same clicks, end exactly as the uninterrupted run.

#include "journal/Journal.h"
#include "journal/JournalCaptions.h"
#include "journal/JournalDocuments.h"
#include "journal/JournalRestore.h"
#include "tests/common/DocumentFixture.h"
#include "tests/common/JournalFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <random>

using namespace armscore;
using namespace armscore::test;

namespace {

struct Recording {
    QVector<Act> acts;              // what the scorer did at showing i
    QVector<QByteArray> journalAt;  // the journal on disk while showing i waited
    QVector<Showing> showings;
    RunOutcome outcome = RunOutcome::Refused;
    TournamentState end;
    int pairLineFaults = 0;
};

bool pairLineHolds(const TournamentState &s, int stage)
{
    return stage > Stage::SeventhTour || s.tour.PairLine[stage] == 2 * s.tour.FightIndex;
}

// Random clicks: mostly decisions, now and then "<<" or a close answered No.
Act randomAct(std::mt19937 &g, const TournamentState &s, int stage, int &backsLeft)
{
    const unsigned r = g() % 100;
    // Before the 1st Tour's first decision "<<" and the close box return to
    // entry: the tournament would end there.
    if (stage == Stage::FirstTour && s.tour.GroupBCount[2] <= 0)
        return (g() & 1) ? Act::Win1 : Act::Win2;
    if (r < 12 && backsLeft > 0) {
        --backsLeft;
        return Act::Back;
    }
    if (r < 16)
        return Act::CloseNo;
    return (g() & 1) ? Act::Win1 : Act::Win2;
}

// Plays the next tournament on `h` (the first arm, or the other arm after it)
// and records it.
Recording record(Harness &h, MemoryJournal &journal, unsigned seed, int backs)
{
    Recording rec;
    std::mt19937 g(seed);
    int backsLeft = backs;
    h.showings.clear();
    h.policy = [&](const Harness &hh, int stage) {
        rec.pairLineFaults += !pairLineHolds(hh.state, stage);
        rec.journalAt.append(journal.bytes);
        const Act act = randomAct(g, hh.state, stage, backsLeft);
        rec.acts.append(act);
        return act;
    };
    rec.outcome = h.start();
    rec.showings = h.showings;
    rec.end = h.state;
    h.policy = nullptr;
    return rec;
}

bool sameShowing(const Showing &a, const Showing &b)
{
    const DialogTexts &x = a.texts, &y = b.texts;
    return a.stage == b.stage && a.fight == b.fight && x.caption == y.caption && x.label1 == y.label1
        && x.label2 == y.label2 && x.label3 == y.label3 && x.label4 == y.label4 && x.button1 == y.button1
        && x.button2 == y.button2;
}

QString describe(const Showing &s)
{
    return QStringLiteral("stage %1 fight %2: %3 / %4 (next %5 / %6)")
        .arg(s.stage)
        .arg(s.fight)
        .arg(s.texts.button1, s.texts.button2, s.texts.label3, s.texts.label4);
}

// What the event holds at the end. Left out: the undo flags, as a resumed
// run marks its waiting fight in its own (equivalent) way; the LastShownFight
// of the semifinal and the final, which nothing reads: the run loop sets it
// to 1 before the stage and only a live showing sets it to 0, so it differs
// when the stage was live before the crash and is replayed after it; and when
// the fights were decided, as the resumed run decides later.
QJsonValue endState(const TournamentState &s)
{
    TournamentState copy = s;
    copy.undo.UndoInStage.fill(false);
    copy.undo.UndoAtStageEnd.fill(false);
    copy.undo.LastShownFight[Stage::Semifinal] = 0;
    copy.undo.LastShownFight[Stage::Final] = 0;
    QVector<LoggedFight> fights = copy.log.fights();
    for (LoggedFight &f : fights)
        f.decidedAt = QDateTime();
    const bool reopened = copy.log.reopened;
    copy.log.clear();
    for (const LoggedFight &f : fights)
        copy.log.append(f);
    copy.log.reopened = reopened;
    return QJsonDocument::fromJson(encodeJournal(copy, EventStands::Over, {}, Written))
        .object()
        .value(QStringLiteral("payload"));
}

// The path of the first value in which two journal payloads differ; empty when equal.
QString firstDifference(const QJsonValue &a, const QJsonValue &b, const QString &path = {})
{
    if (a.isObject() && b.isObject()) {
        const QJsonObject x = a.toObject(), y = b.toObject();
        QStringList keys = x.keys() + y.keys();
        keys.removeDuplicates();
        for (const QString &k : keys) {
            const QString d = firstDifference(x.value(k), y.value(k), path + QLatin1Char('/') + k);
            if (!d.isEmpty())
                return d;
        }
        return {};
    }
    if (a.isArray() && b.isArray() && a.toArray().size() == b.toArray().size()) {
        for (int i = 0; i < a.toArray().size(); ++i) {
            const QString d = firstDifference(a.toArray().at(i), b.toArray().at(i), path + QStringLiteral("[%1]").arg(i));
            if (!d.isEmpty())
                return d;
        }
        return {};
    }
    if (a == b)
        return {};
    auto text = [](const QJsonValue &v) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
    };
    return path + QStringLiteral(": ") + text(a) + QStringLiteral(" instead of ") + text(b);
}

struct Coverage {
    std::map<int, int> points;   // stage -> resume points
    std::map<int, int> inside;   // stage -> points at a fight after the stage's first
    int afterBack = 0;           // the waiting fight was reopened by "<<"
    int secondArm = 0;
};

// An event played through the engine with the real protocol and the real
// journal on disk, as the program runs it: the journal hears the run loop,
// the window's "Rating" presses and the protocol. `crashImages` keeps the
// journal file as a crash would leave it at named moments of the end of the
// event's last tournament.
class JournalledEvent : public ChangeListener {
public:
    explicit JournalledEvent(unsigned seed) : event(seed), journal(event.state(), dir.filePath("journal"))
    {
        keepDocumentsInJournal(journal, event.protocol);
        event.harness.tournament.addChangeListener(&journal);
        event.harness.tournament.addChangeListener(this);
        event.protocol.setChangeListener(&journal);
        event.harness.actions.onButton3 = [this] {
            journal.tournamentChanged(Change::Window);
            ++ratings;
        };
        event.harness.actions.onButton4 = [this] {
            keep(QStringLiteral("at the fill"));
            event.protocol.Button4Click();
            keep(QStringLiteral("after the fill"));
        };
        static int runs = 0;
        event.state().documents.TempName = QStringLiteral("endrun%1").arg(++runs, 4, 10, QLatin1Char('0'));
        event.state().info.EventName = QStringLiteral("Cup");
        event.state().info.WeightClass = QStringLiteral("80");
    }
    void tournamentChanged(Change change) override
    {
        if (change == Change::End)
            keep(QStringLiteral("at the end"));
    }
    void keep(const QString &moment)
    {
        QFile f(journal.path());
        crashImages[moment] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    DocumentEvent event;
    Journal journal;
    std::map<QString, QByteArray> crashImages;
    int ratings = 0;
};

// The parts of an event that must come back: the state and what the
// protocol documents keep. Whether a work file of an earlier tournament is
// filled is left out: a restored one is filled again when it is saved.
QJsonObject eventImage(TournamentState &state, ProtocolDocument &protocol)
{
    QJsonObject documents = documentsSection(protocol);
    QJsonArray work = documents.value(QStringLiteral("workDocuments")).toArray();
    for (QJsonValueRef d : work) {
        QJsonObject o = d.toObject();
        o.remove(QStringLiteral("filled"));
        d = o;
    }
    documents.insert(QStringLiteral("workDocuments"), work);
    return QJsonObject{{QStringLiteral("state"), endState(state)}, {QStringLiteral("documents"), documents}};
}

} // namespace

class TestResume : public QObject {
    Q_OBJECT

private slots:
    void resumeAtEveryFight();
    void superFinalWaitingComesBackAsSuperFinal();
    void resumeRefusesRecordsBeyondTheWaitingFight();
    void resumeRefusesA1stTourThatIsNotTheDraw();
    void resumeKeepsTheRecords();
    void crashAtTheEndRestoresTheFinishedTournament_data();
    void crashAtTheEndRestoresTheFinishedTournament();

private:
    // Restores journalAt[i] of `rec` into a fresh engine, resumes with the same
    // clicks from showing i on, and compares with the uninterrupted run.
    void resumeAndCompare(const Recording &rec, int i, const QString &where, Coverage &coverage);
};

void TestResume::resumeAndCompare(const Recording &rec, int i, const QString &where, Coverage &coverage)
{
    JournalContents contents;
    const JournalCheck check = decodeJournal(rec.journalAt[i], contents);
    QVERIFY2(check.ok(), qPrintable(where + QStringLiteral(": ") + check.detail));
    QCOMPARE(contents.stands, EventStands::Running);

    Harness h(999); // another seed: a resume draws nothing
    h.state = contents.state;
    int next = i;
    int faults = 0;
    h.policy = [&](const Harness &hh, int stage) {
        faults += !pairLineHolds(hh.state, stage);
        return next < rec.acts.size() ? rec.acts[next++] : Act::CloseYes;
    };
    const RunOutcome outcome = h.tournament.resume();

    QVERIFY2(faults == 0, qPrintable(where + QStringLiteral(": PairLine differs from 2 x FightIndex")));
    QVERIFY2(h.random.calls == 0, qPrintable(where + QStringLiteral(": the resume drew")));
    QVERIFY2(h.showings.size() == rec.showings.size() - i,
             qPrintable(where + QStringLiteral(": %1 showings after the resume, %2 expected")
                                    .arg(h.showings.size())
                                    .arg(rec.showings.size() - i)));
    for (int k = 0; k < h.showings.size(); ++k) {
        QVERIFY2(sameShowing(h.showings[k], rec.showings[i + k]),
                 qPrintable(where + QStringLiteral(": showing %1 is %2, expected %3")
                                        .arg(k)
                                        .arg(describe(h.showings[k]), describe(rec.showings[i + k]))));
    }
    QCOMPARE(outcome, rec.outcome);
    const QString difference = firstDifference(endState(h.state), endState(rec.end));
    QVERIFY2(difference.isEmpty(), qPrintable(where + QStringLiteral(": at the end ") + difference));

    const Showing &waiting = rec.showings[i];
    coverage.points[waiting.stage] += 1;
    if (waiting.fight > 0)
        coverage.inside[waiting.stage] += 1;
    if (i > 0 && rec.acts[i - 1] == Act::Back)
        coverage.afterBack += 1;
}

void TestResume::resumeAtEveryFight()
{
    struct Case {
        int pullers;
        unsigned seed;
        bool secondArm;
    };
    const Case cases[] = {
        {4, 1, false},  {5, 2, false},  {6, 3, false},  {7, 4, false},  {8, 5, false},   {9, 6, false},
        {11, 7, false}, {13, 8, false}, {16, 9, false}, {17, 10, false}, {21, 11, false}, {24, 12, false},
        {32, 13, false}, {32, 14, false}, {32, 15, false}, {9, 16, true},  {18, 17, true},  {32, 18, true},
    };
    Coverage coverage;
    for (const Case &c : cases) {
        Harness h(c.seed);
        h.addPullers(c.pullers);
        MemoryJournal journal(h.state);
        h.tournament.addChangeListener(&journal);
        Recording rec = record(h, journal, c.seed * 7919u, 10);
        if (c.secondArm) {
            QCOMPARE(rec.outcome, RunOutcome::Finished);
            rec = record(h, journal, c.seed * 104729u, 10);
            coverage.secondArm += int(rec.showings.size());
        }
        QCOMPARE(rec.pairLineFaults, 0);
        QVERIFY(!rec.showings.isEmpty());
        for (int i = 0; i < rec.showings.size(); ++i) {
            resumeAndCompare(rec, i,
                             QStringLiteral("%1 pullers, seed %2%3, showing %4")
                                 .arg(c.pullers)
                                 .arg(c.seed)
                                 .arg(c.secondArm ? QStringLiteral(", other arm") : QString())
                                 .arg(i),
                             coverage);
            if (QTest::currentTestFailed())
                return;
        }
    }
    // Points inside every stage, the super final included, and after backs.
    for (int stage = 1; stage <= StageCount; ++stage)
        QVERIFY2(coverage.points[stage] > 0, qPrintable(QStringLiteral("no resume in stage %1").arg(stage)));
    for (int stage = 1; stage <= Stage::SeventhTour; ++stage)
        QVERIFY2(coverage.inside[stage] > 0 || stage == 7,
                 qPrintable(QStringLiteral("no resume inside stage %1").arg(stage)));
    QVERIFY(coverage.afterBack > 10);
    QVERIFY(coverage.secondArm > 0);
}

void TestResume::superFinalWaitingComesBackAsSuperFinal()
{
    // Every fight won by Button1 except the final: the super final waits.
    Harness h(3);
    h.addPullers(6);
    h.fixDraw();
    MemoryJournal journal(h.state);
    h.tournament.addChangeListener(&journal);
    QByteArray atSuperFinal;
    h.policy = [&](const Harness &hh, int stage) {
        if (stage == Stage::SuperFinal) {
            atSuperFinal = journal.bytes;
            return Act::Win1;
        }
        Q_UNUSED(hh);
        return stage == Stage::Final ? Act::Win2 : Act::Win1;
    };
    QCOMPARE(h.start(), RunOutcome::Finished);
    QVERIFY(!atSuperFinal.isEmpty());

    JournalContents contents;
    QVERIFY(decodeJournal(atSuperFinal, contents).ok());
    Harness r(4);
    r.state = contents.state;
    r.policy = [](const Harness &, int) { return Act::Win1; };
    QCOMPARE(r.tournament.resume(), RunOutcome::Finished);
    QCOMPARE(r.showings.size(), 1);
    QCOMPARE(r.showings[0].stage, int(Stage::SuperFinal));
    QCOMPARE(r.columns(), h.columns());
}

void TestResume::resumeRefusesRecordsBeyondTheWaitingFight()
{
    Harness h(5);
    h.addPullers(8);
    h.fixDraw();
    MemoryJournal journal(h.state);
    h.tournament.addChangeListener(&journal);
    int shown = 0;
    QByteArray atThird;
    h.policy = [&](const Harness &, int) {
        if (++shown == 3)
            atThird = journal.bytes; // the 1st Tour's third fight waits
        return shown == 3 ? Act::CloseYes : Act::Win1;
    };
    QCOMPARE(h.start(), RunOutcome::Quit);
    JournalContents contents;
    QVERIFY(decodeJournal(atThird, contents).ok());

    struct Stray {
        const char *name;
        int stage, fight;
    };
    for (const Stray &stray : {Stray{"a later fight of the same tour", 1, 3}, Stray{"a later tour", 3, 0},
                               Stray{"the final", 9, 0}, Stray{"a slot past the tour", 1, 20}}) {
        Harness r(6);
        r.state = contents.state;
        r.state.undo.RecordedResults[stray.stage][stray.fight] = 2;
        const QJsonValue before = endState(r.state);
        QString why;
        QVERIFY2(!r.tournament.findWaitingFight(&why), stray.name);
        QVERIFY(!why.isEmpty());
        QCOMPARE(r.tournament.resume(), RunOutcome::Refused);
        QCOMPARE(endState(r.state), before);
        QVERIFY(r.showings.isEmpty());
    }
}

void TestResume::resumeRefusesA1stTourThatIsNotTheDraw()
{
    Harness h(7);
    h.addPullers(6);
    h.fixDraw();
    MemoryJournal journal(h.state);
    h.tournament.addChangeListener(&journal);
    QByteArray atSecond;
    h.policy = [&](const Harness &, int) {
        if (!h.decisions.isEmpty()) {
            atSecond = journal.bytes;
            return Act::CloseYes;
        }
        return Act::Win1;
    };
    QCOMPARE(h.start(), RunOutcome::Quit);
    JournalContents contents;
    QVERIFY(decodeJournal(atSecond, contents).ok());

    Harness r(8);
    r.state = contents.state;
    r.state.column(RichEdit::RichEdit7).setText(2, QStringLiteral("Nobody"));
    QVERIFY(!r.tournament.findWaitingFight());
    r.state = contents.state;
    r.state.draw.DrawIndex[0] = 40;
    QVERIFY(!r.tournament.findWaitingFight());
    r.state = contents.state;
    QVERIFY(r.tournament.findWaitingFight());
}

void TestResume::resumeKeepsTheRecords()
{
    // A journal written after the 1st Tour's third decision: the resumed run
    // has the three records from the start, shows the fourth fight first and
    // replays without a dialog.
    Harness h(9);
    h.addPullers(10);
    h.fixDraw();
    MemoryJournal journal(h.state);
    h.tournament.addChangeListener(&journal);
    int decided = 0;
    QByteArray afterThree;
    h.policy = [&](const Harness &, int) {
        if (decided == 3) {
            afterThree = journal.bytes;
            return Act::CloseYes;
        }
        ++decided;
        return Act::Win2;
    };
    QCOMPARE(h.start(), RunOutcome::Quit);

    JournalContents contents;
    QVERIFY(decodeJournal(afterThree, contents).ok());
    Harness r(10);
    r.state = contents.state;
    QVector<std::array<int, FightSlots>> recordsAtFirstShowing;
    r.policy = [&](const Harness &hh, int) {
        recordsAtFirstShowing.append(hh.state.undo.RecordedResults[1]);
        return Act::CloseYes;
    };
    QCOMPARE(r.tournament.resume(), RunOutcome::Quit);
    QCOMPARE(r.showings.size(), 1);
    QCOMPARE(r.showings[0].stage, 1);
    QCOMPARE(r.showings[0].fight, 3);
    QCOMPARE(recordsAtFirstShowing[0][0], 2);
    QCOMPARE(recordsAtFirstShowing[0][2], 2);
    QCOMPARE(recordsAtFirstShowing[0][3], 0);
    // The three replayed winners stand in the 2nd Tour's Group A column.
    QCOMPARE(r.state.lineCount(RichEdit::RichEdit8), 3);
}

void TestResume::crashAtTheEndRestoresTheFinishedTournament_data()
{
    QTest::addColumn<bool>("doubleEvent");
    QTest::addColumn<bool>("superFinal");
    QTest::addColumn<QString>("moment");
    for (const char *moment : {"at the end", "at the fill", "after the fill"}) {
        QTest::addRow("one arm, final, %s", moment) << false << false << moment;
        QTest::addRow("one arm, super final, %s", moment) << false << true << moment;
        QTest::addRow("double event, second arm, %s", moment) << true << false << moment;
    }
}

void TestResume::crashAtTheEndRestoresTheFinishedTournament()
{
    // The program stops while the protocol of a just finished tournament is
    // filled: the next start shows that tournament finished, asks for no
    // fight again, and fills the protocol.
    QFETCH(bool, doubleEvent);
    QFETCH(bool, superFinal);
    QFETCH(QString, moment);
    JournalledEvent run(31);
    TournamentState &s = run.event.state();
    s.info.EventType = caption(doubleEvent ? Text::DoubleEvent : Text::OneArmEvent, false);
    for (int i = 0; i < 7; ++i)
        run.event.addPuller({QStringLiteral("Puller %1").arg(i + 1), {}, {}, QStringLiteral("7%1").arg(i)});
    auto policy = [superFinal](const Harness &, int stage) {
        return stage == Stage::Final && superFinal ? Act::Win2 : Act::Win1;
    };
    QCOMPARE(run.event.play(policy), RunOutcome::Finished);
    if (doubleEvent)
        QCOMPARE(run.event.play(policy), RunOutcome::Finished);
    const QByteArray image = run.crashImages[moment];
    QVERIFY(!image.isEmpty());
    const QString workFile = run.event.workFile(doubleEvent ? QStringLiteral("Table2.docx") : QStringLiteral("Table1.docx"));
    const QStringList filled = paragraphTexts(workFile);
    QVERIFY(placeholdersIn(filled).isEmpty());

    JournalContents contents;
    const JournalCheck check = decodeJournal(image, contents);
    QVERIFY2(check.ok(), qPrintable(problemText(check, true)));
    QCOMPARE(contents.stands, EventStands::Over);

    // The next start, with the work file gone as in a fresh temporary folder.
    QVERIFY(QFile::remove(workFile));
    QTemporaryDir again;
    QVERIFY(QDir().mkpath(again.filePath("journal")));
    QFile copy(again.filePath("journal/journal-crashed.json"));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(image);
    copy.close();
    DocumentEvent restored(77);
    restored.harness.actions.onButton4 = [&restored] { restored.protocol.Button4Click(); };
    restored.prompter.answers = {Prompter::Answer::Yes}; // restore the tournament?
    Journal journal(restored.state(), again.filePath("journal"));
    const RestoreResult result = offerRestore(journal, restored.state(), restored.prompter);
    QVERIFY(result.restored);
    QVERIFY(restoreDocumentsFromJournal(journal, restored.protocol));
    QVERIFY(restored.harness.tournament.endIncomplete());
    restored.harness.tournament.completeEnd();

    QVERIFY(restored.harness.showings.isEmpty());
    QCOMPARE(restored.prompter.errors(), 0);
    // As the journal left by the uninterrupted run would restore it (the start
    // button's handler was still running when it was written).
    run.keep(QStringLiteral("after the run"));
    JournalContents uninterrupted;
    QVERIFY(decodeJournal(run.crashImages[QStringLiteral("after the run")], uninterrupted).ok());
    QVERIFY(uninterrupted.state.flags.TournamentFinished);
    QCOMPARE(uninterrupted.state.column(RichEdit::RichEdit1), s.column(RichEdit::RichEdit1));
    const QString difference = firstDifference(eventImage(restored.state(), restored.protocol),
                                               eventImage(uninterrupted.state, run.event.protocol));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(paragraphTexts(workFile), filled);
    // Nothing is left to do at a later start.
    QVERIFY(!restored.harness.tournament.endIncomplete());
}

QTEST_GUILESS_MAIN(TestResume)
#include "tst_resume.moc"
