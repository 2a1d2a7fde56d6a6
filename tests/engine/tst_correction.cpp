// Correcting a result: the engine's correction against the rule replayed in
// the test on a fresh tournament of the same draw. The rule: the decisions
// before the corrected one as they were, the corrected fight with its new
// winner, every later fight by an unused old decision of the same stage
// (tour and group, semifinal, final, super final) between the same two
// pullers, the same puller winning; a fight with none goes to the scorer.
// Also "<<" after the deciding fight, and what is refused.

#include "engine/Captions.h"
#include "engine/NewTournament.h"
#include "tests/common/EngineHarness.h"

#include <QTest>

#include <random>

using namespace armscore;
using namespace armscore::test;

namespace {

// A fight as the test saw it on the dialog: its stage, caption and pair.
struct Seen {
    int stage = 0;
    QString caption, upper, lower;
    bool operator==(const Seen &) const = default;
};

// A decision as the test saw it made.
struct Made {
    Seen fight;
    QString winner;
    bool samePairing(const Seen &s) const
    {
        return fight.stage == s.stage && fight.caption == s.caption
            && ((fight.upper == s.upper && fight.lower == s.lower) || (fight.upper == s.lower && fight.lower == s.upper));
    }
};

Seen seen(const TournamentState &s, int stage)
{
    const DialogTexts &d = s.dialog(stage);
    return {stage, d.caption, d.button1, d.button2};
}

Act actFor(const TournamentState &s, int stage, const QString &winner)
{
    return s.dialog(stage).button1 == winner ? Act::Win1 : Act::Win2;
}

QString describe(const Seen &s) { return QStringLiteral("%1 %2 - %3").arg(s.caption, s.upper, s.lower); }

// What came out of a correction: the fights the scorer was asked, and the
// event's columns and decisions at the end.
struct Result {
    QVector<Seen> asked;
    QVector<TextColumn> columns;
    QVector<Made> decisions;
    RunOutcome outcome = RunOutcome::Refused;
};

QVector<Made> decisionsOf(const FightLog &log, bool english)
{
    QVector<Made> out;
    for (const LoggedFight &f : log.fights())
        out.append({{f.stage, stageCaption(f.stage, f.groupA, english), f.upper, f.lower}, f.winnerName()});
    return out;
}

// The test's own replay of the rule: a fresh tournament of the same table
// and draw, every fight decided by the rule; the fights with no old decision
// go to `scorer`.
Result replayByTheRule(const TournamentState &before, const QVector<Made> &old, int k, const QString &newWinner,
                       unsigned scorer)
{
    Harness r(999);
    r.state.EnglishUi = before.EnglishUi;
    r.state.info.EventType = before.info.EventType;
    for (int row = 0; row < before.PullerCount; ++row)
        r.addPuller(before.line(RichEdit::RichEdit1, row));
    r.state.draw = before.draw;
    r.state.draw.LastDrawCount = before.PullerCount;
    QVector<bool> used(old.size());
    int made = 0;
    Result out;
    bool fault = false;
    r.policy = [&](const Harness &hh, int stage) {
        const Seen now = seen(hh.state, stage);
        const int i = made++;
        if (i < k) {
            fault = fault || !(old[i].fight == now);
            return actFor(hh.state, stage, old[i].winner);
        }
        if (i == k) {
            fault = fault || !(old[i].fight == now);
            return actFor(hh.state, stage, newWinner);
        }
        for (int j = k + 1; j < old.size(); ++j) {
            if (!used[j] && old[j].samePairing(now)) {
                used[j] = true;
                return actFor(hh.state, stage, old[j].winner);
            }
        }
        out.asked.append(now);
        return fightOutcome(scorer, stage, hh.state.dialog(stage));
    };
    out.outcome = r.start();
    if (fault)
        out.outcome = RunOutcome::Refused;
    out.columns = r.columns();
    out.decisions = decisionsOf(r.state.log, r.state.english());
    return out;
}

// An event played to the end (or to `stopAt` showings) with decisions that
// depend only on the fight; what the test saw decided.
struct Event {
    explicit Event(int pullers, unsigned seed) : h(seed), seed(seed)
    {
        h.addPullers(pullers);
        h.state.info.EventType = caption(Text::OneArmEvent, false);
    }
    Harness h;
    unsigned seed;
    QVector<Made> made;
};

bool sameColumns(const QVector<TextColumn> &a, const QVector<TextColumn> &b, QString *where)
{
    for (int c = 0; c < a.size(); ++c) {
        if (a[c].texts() != b[c].texts()) {
            *where = QStringLiteral("RichEdit%1: %2 instead of %3")
                         .arg(c + 1)
                         .arg(a[c].texts().join(QLatin1Char(',')), b[c].texts().join(QLatin1Char(',')));
            return false;
        }
    }
    return true;
}

// The engine's correction asked the scorer the same fights as the rule, in
// the same order, and ended with the same bracket, places and decisions.
void compareWithTheRule(const Result &engine, const Result &rule)
{
    QCOMPARE(rule.outcome, RunOutcome::Finished);
    QCOMPARE(engine.outcome, RunOutcome::Finished);
    QCOMPARE(engine.asked.size(), rule.asked.size());
    for (int i = 0; i < rule.asked.size(); ++i)
        QVERIFY2(engine.asked[i] == rule.asked[i],
                 qPrintable(QStringLiteral("asked %1: %2, the rule asks %3").arg(i).arg(describe(engine.asked[i]),
                                                                                       describe(rule.asked[i]))));
    QString where;
    QVERIFY2(sameColumns(engine.columns, rule.columns, &where), qPrintable(where));
    QCOMPARE(engine.decisions.size(), rule.decisions.size());
    for (int i = 0; i < rule.decisions.size(); ++i)
        QVERIFY(engine.decisions[i].fight == rule.decisions[i].fight && engine.decisions[i].winner == rule.decisions[i].winner);
}

} // namespace

class TestCorrection : public QObject {
    Q_OBJECT

private slots:
    void endedTournamentAgainstTheRule_data();
    void endedTournamentAgainstTheRule();
    void runningTournamentAgainstTheRule_data();
    void runningTournamentAgainstTheRule();
    void correctionChangingNoLaterPairKeepsThemAll();
    void groupAFightMovedToGroupBAsksExactlyTheChangedFights();
    void placesAfterACorrectionAreThoseOfAFreshRun();
    void superFinalAppearsAndGoes();
    void undoAfterTheFinalReopensTheDecidingFight_data();
    void undoAfterTheFinalReopensTheDecidingFight();
    void backAfterACorrectionStepsThroughTheNewLog();
    void refusals();
    void firstArmOnlyBeforeTheOtherArmStarts();
};

void TestCorrection::endedTournamentAgainstTheRule_data()
{
    QTest::addColumn<int>("pullers");
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<QString>("which"); // first, middle or last fight of the log
    for (int n : {4, 5, 6, 7, 8, 9, 10, 12, 13, 16, 17, 18, 21, 24, 25, 29, 32})
        for (unsigned seed : {1u, 2u})
            for (const char *which : {"first", "middle", "last"})
                QTest::addRow("%d pullers, seed %u, %s fight", n, seed, which) << n << seed << QString::fromLatin1(which);
}

void TestCorrection::endedTournamentAgainstTheRule()
{
    QFETCH(int, pullers);
    QFETCH(unsigned, seed);
    QFETCH(QString, which);
    Event e(pullers, seed);
    e.h.policy = [&](const Harness &hh, int stage) {
        const Act act = fightOutcome(seed, stage, hh.state.dialog(stage));
        const Seen now = seen(hh.state, stage);
        e.made.append({now, act == Act::Win1 ? now.upper : now.lower});
        return act;
    };
    QCOMPARE(e.h.start(), RunOutcome::Finished);
    const TournamentState before = e.h.state;
    QCOMPARE(decisionsOf(before.log, false).size(), e.made.size());

    const int k = which == QLatin1String("first") ? 0 : which == QLatin1String("last") ? int(e.made.size()) - 1
                                                                                        : int(e.made.size()) / 2;
    const Made &corrected = e.made[k];
    const QString newWinner = corrected.winner == corrected.fight.upper ? corrected.fight.lower : corrected.fight.upper;
    const int button = newWinner == corrected.fight.upper ? 1 : 2;
    const unsigned scorer = seed * 31u + 7u;

    const CorrectionPreview preview = e.h.tournament.previewCorrection(k, button);
    QCOMPARE(preview.refusal, CorrectionRefusal::None);
    Result engine;
    e.h.policy = [&](const Harness &hh, int stage) {
        engine.asked.append(seen(hh.state, stage));
        return fightOutcome(scorer, stage, hh.state.dialog(stage));
    };
    engine.outcome = e.h.tournament.correctFinished(k, button);
    engine.columns = e.h.columns();
    engine.decisions = decisionsOf(e.h.state.log, false);

    const Result rule = replayByTheRule(before, e.made, k, newWinner, scorer);
    compareWithTheRule(engine, rule);
    if (QTest::currentTestFailed())
        return;

    // Every decision after the corrected one that nobody was asked for is an
    // old one of the same stage and pair, won by the same puller; the
    // preview told how many came before the first question.
    int applied = 0;
    int asked = 0;
    int keptBeforeAsking = -1;
    QVector<bool> used(e.made.size());
    for (int i = k + 1; i < engine.decisions.size(); ++i) {
        const Made &d = engine.decisions[i];
        if (asked < engine.asked.size() && d.fight == engine.asked[asked]) {
            if (keptBeforeAsking < 0)
                keptBeforeAsking = applied;
            ++asked;
            continue;
        }
        bool found = false;
        for (int j = k + 1; j < e.made.size() && !found; ++j) {
            if (!used[j] && e.made[j].samePairing(d.fight) && e.made[j].winner == d.winner) {
                used[j] = found = true;
            }
        }
        QVERIFY2(found, qPrintable(QStringLiteral("decision %1 (%2) kept from nowhere").arg(i).arg(describe(d.fight))));
        ++applied;
    }
    QCOMPARE(asked, int(engine.asked.size()));
    QCOMPARE(preview.kept, keptBeforeAsking < 0 ? applied : keptBeforeAsking);
    QCOMPARE(preview.ends, engine.asked.isEmpty());
    // A changed end replaces its record, without a second tournament's question.
    QVERIFY(e.h.state.log.reopened);
    QVERIFY(e.h.state.flags.TournamentFinished);
    QVERIFY(e.h.state.log.pending.isEmpty());
}

void TestCorrection::runningTournamentAgainstTheRule_data()
{
    QTest::addColumn<int>("pullers");
    QTest::addColumn<unsigned>("seed");
    for (int n : {4, 6, 8, 9, 11, 16, 19, 23, 32})
        for (unsigned seed : {3u, 4u, 5u})
            QTest::addRow("%d pullers, seed %u", n, seed) << n << seed;
}

void TestCorrection::runningTournamentAgainstTheRule()
{
    // At a random fight of a running tournament, the scorer corrects a
    // random earlier decision from the dialog.
    QFETCH(int, pullers);
    QFETCH(unsigned, seed);
    Event e(pullers, seed);
    std::mt19937 g(seed * 131u + unsigned(pullers));
    const int total = int(fightSchedule(pullers).size());
    const int at = 1 + int(g() % unsigned(total - 1)); // decisions made when the correction comes
    const unsigned scorer = seed * 17u + 3u;
    int k = -1;
    QString newWinner;
    QVector<Made> old;
    TournamentState before;
    Result engine;
    CorrectionPreview preview;
    e.h.policy = [&](const Harness &hh, int stage) {
        if (k < 0 && e.made.size() == at) {
            k = int(g() % unsigned(at));
            const Made &c = e.made[k];
            newWinner = c.winner == c.fight.upper ? c.fight.lower : c.fight.upper;
            const int button = newWinner == c.fight.upper ? 1 : 2;
            old = e.made;
            before = hh.state;
            preview = e.h.tournament.previewCorrection(k, button);
            if (!e.h.tournament.correctRunning(k, button))
                qFatal("a correction in a dialog was refused");
            return Act::Handled;
        }
        if (k >= 0) {
            engine.asked.append(seen(hh.state, stage));
            return fightOutcome(scorer, stage, hh.state.dialog(stage));
        }
        const Act act = fightOutcome(seed, stage, hh.state.dialog(stage));
        const Seen now = seen(hh.state, stage);
        e.made.append({now, act == Act::Win1 ? now.upper : now.lower});
        return act;
    };
    engine.outcome = e.h.start();
    QVERIFY(k >= 0);
    QCOMPARE(preview.refusal, CorrectionRefusal::None);
    QCOMPARE(preview.finished, false);
    engine.columns = e.h.columns();
    engine.decisions = decisionsOf(e.h.state.log, false);

    const Result rule = replayByTheRule(before, old, k, newWinner, scorer);
    compareWithTheRule(engine, rule);
    if (QTest::currentTestFailed())
        return;
    // The fight that was on screen had no decision: a correction of the last
    // decision keeps nothing, and asks that fight first.
    if (k == at - 1) {
        QCOMPARE(preview.kept, 0);
        QVERIFY(!engine.asked.isEmpty());
    }
    QVERIFY(!e.h.state.log.reopened); // never ended: its end is its first
}

void TestCorrection::correctionChangingNoLaterPairKeepsThemAll()
{
    // In the 1st Tour no fight depends on another: correcting its first
    // fight while its sixth waits keeps the four decided after it and shows
    // the sixth again.
    Harness h(8);
    h.addPullers(16);
    h.fixDraw();
    int shown = 0;
    CorrectionPreview preview;
    QVector<Seen> after;
    h.policy = [&](const Harness &hh, int stage) {
        ++shown;
        if (shown == 6) {
            preview = h.tournament.previewCorrection(0, 2);
            h.tournament.correctRunning(0, 2);
            return Act::Handled;
        }
        if (shown > 6)
            after.append(seen(hh.state, stage));
        return Act::Win1;
    };
    QCOMPARE(h.start(), RunOutcome::Finished);
    QCOMPARE(preview.kept, 4);
    QVERIFY(!preview.pairChanged);
    QCOMPARE(preview.waitingStage, 1);
    QVERIFY(correctionQuestion(preview, true).contains(QStringLiteral("Every later decision is kept.")));
    QVERIFY(correctionQuestion(preview, false).contains(QStringLiteral("Все последующие решения сохраняются.")));
    QCOMPARE(after.first(), (Seen{1, QStringLiteral("1-й Тур"), QStringLiteral("P11"), QStringLiteral("P12")}));
    // P02 won the first fight; the others stand as decided.
    QCOMPARE(h.state.log.at(0).winnerName(), QStringLiteral("P02"));
    for (int i = 1; i < 5; ++i)
        QCOMPARE(h.state.log.at(i).winner, 1);
}

void TestCorrection::groupAFightMovedToGroupBAsksExactlyTheChangedFights()
{
    // 8 pullers in table order, every fight to Button1 but the final: P01
    // beats P03 in the 2nd Tour's Group A. Corrected, P03 goes on in Group A
    // and P01 drops to Group B: exactly the fights where either now meets
    // someone else are asked, nothing else.
    Harness h(9);
    h.addPullers(8);
    h.fixDraw();
    h.state.EnglishUi = true;
    h.state.info.EventType = caption(Text::OneArmEvent, true);
    QCOMPARE(h.start(), RunOutcome::Finished);
    const FightLog old = h.state.log;
    QCOMPARE(old.at(4).upper, QStringLiteral("P01"));
    QCOMPARE(old.at(4).lower, QStringLiteral("P03"));
    QVERIFY(old.at(4).groupA);

    const CorrectionPreview preview = h.tournament.previewCorrection(4, 2);
    QVector<Seen> asked;
    h.policy = [&](const Harness &hh, int stage) {
        asked.append(seen(hh.state, stage));
        return Act::Win1;
    };
    QCOMPARE(h.tournament.correctFinished(4, 2), RunOutcome::Finished);
    const QVector<Seen> expected = {
        {3, QStringLiteral("3rd Tour | Group A"), QStringLiteral("P03"), QStringLiteral("P05")},
        {3, QStringLiteral("3rd Tour | Group B"), QStringLiteral("P01"), QStringLiteral("P07")},
        {4, QStringLiteral("4th Tour | Group B"), QStringLiteral("P01"), QStringLiteral("P02")},
        {8, QStringLiteral("SEMIFINAL"), QStringLiteral("P05"), QStringLiteral("P01")},
        {9, QStringLiteral("FINAL"), QStringLiteral("P03"), QStringLiteral("P05")},
    };
    QCOMPARE(asked.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(asked[i] == expected[i], qPrintable(describe(asked[i])));
    // The three other 2nd Tour fights and the 3rd Tour's other Group B fight were kept.
    QCOMPARE(preview.kept, 3);
    QVERIFY(preview.pairChanged);
    QCOMPARE(correctionQuestion(preview, true),
             QStringLiteral("P03 beats P01 in the 2nd Tour, Group A (was: P01). 3 later decisions are kept before the "
                            "first fight whose pair changed: 3rd Tour, Group A, P03 - P05. The places, the scores and the "
                            "protocol are made again when the tournament ends.\n\nCorrect the result?"));
    // Kept after the first question: the 3rd Tour's other Group B fight.
    QCOMPARE(h.state.log.at(10).upper, QStringLiteral("P02"));
    QCOMPARE(h.state.log.at(10).lower, QStringLiteral("P06"));
    QCOMPARE(h.state.log.at(10).winner, 1);
}

void TestCorrection::placesAfterACorrectionAreThoseOfAFreshRun()
{
    // After a correction of the ended tournament, places and scores are
    // those of a tournament played afresh with the new decisions.
    for (int n : {5, 6, 9, 14, 18, 27, 32}) {
        Harness h{unsigned(n)};
        h.addPullers(n);
        h.policy = [n](const Harness &hh, int stage) { return fightOutcome(unsigned(n), stage, hh.state.dialog(stage)); };
        QCOMPARE(h.start(), RunOutcome::Finished);
        const int k = h.state.log.count() / 3;
        h.policy = [n](const Harness &hh, int stage) { return fightOutcome(unsigned(n) + 1, stage, hh.state.dialog(stage)); };
        QCOMPARE(h.tournament.correctFinished(k, 3 - h.state.log.at(k).winner), RunOutcome::Finished);

        Harness fresh(1000);
        for (int row = 0; row < n; ++row)
            fresh.addPuller(h.state.line(RichEdit::RichEdit1, row));
        fresh.state.draw = h.state.draw;
        fresh.state.draw.LastDrawCount = n;
        const FightLog log = h.state.log;
        int i = 0;
        fresh.policy = [&](const Harness &hh, int stage) {
            const LoggedFight &f = log.at(i++);
            return hh.state.dialog(stage).button1 == f.winnerName() ? Act::Win1 : Act::Win2;
        };
        QCOMPARE(fresh.start(), RunOutcome::Finished);
        QCOMPARE(i, log.count());
        QCOMPARE(h.state.column(RichEdit::RichEdit5).texts(), fresh.state.column(RichEdit::RichEdit5).texts());
        QCOMPARE(h.state.column(RichEdit::RichEdit21).texts(), fresh.state.column(RichEdit::RichEdit21).texts());
    }
}

void TestCorrection::superFinalAppearsAndGoes()
{
    // The final won by the unbeaten puller, corrected: the super final is a
    // new fight and is asked. Corrected back, the super final is dropped.
    Harness h(10);
    h.addPullers(6);
    h.fixDraw();
    QCOMPARE(h.start(), RunOutcome::Finished);
    const int final = h.state.log.count() - 1;
    QCOMPARE(h.state.log.at(final).stage, int(Stage::Final));
    QVector<int> asked;
    h.policy = [&](const Harness &, int stage) {
        asked.append(stage);
        return Act::Win2;
    };
    CorrectionPreview p = h.tournament.previewCorrection(final, 2);
    QCOMPARE(p.waitingStage, int(Stage::SuperFinal));
    QCOMPARE(h.tournament.correctFinished(final, 2), RunOutcome::Finished);
    QCOMPARE(asked, QVector<int>{Stage::SuperFinal});
    QCOMPARE(h.state.log.fights().back().stage, int(Stage::SuperFinal));
    const QString superWinner = h.state.log.fights().back().winnerName();
    QCOMPARE(h.holderOf(QStringLiteral("1")), superWinner);

    p = h.tournament.previewCorrection(final, 1);
    QVERIFY(p.ends);
    QCOMPARE(p.kept, 0);
    QCOMPARE(p.dropped, 1);
    QVERIFY(correctionQuestion(p, true).contains(QStringLiteral("later decisions kept: 0, dropped as they no longer fit the bracket: 1")));
    asked.clear();
    QCOMPARE(h.tournament.correctFinished(final, 1), RunOutcome::Finished);
    QVERIFY(asked.isEmpty());
    QCOMPARE(h.state.log.count(), final + 1);
    QCOMPARE(h.holderOf(QStringLiteral("1")), h.state.log.at(final).upper);
    QCOMPARE(h.state.lineCount(RichEdit::RichEdit20), 0);
}

void TestCorrection::undoAfterTheFinalReopensTheDecidingFight_data()
{
    QTest::addColumn<bool>("superFinal");
    QTest::addColumn<bool>("doubleEvent");
    QTest::newRow("final, one arm") << false << false;
    QTest::newRow("super final, one arm") << true << false;
    QTest::newRow("final, first arm of a double event") << false << true;
}

void TestCorrection::undoAfterTheFinalReopensTheDecidingFight()
{
    // A wrong click on the final's winner: "<<" on the finished tournament
    // shows the deciding fight again, as "<<" in its dialog would, and the
    // new decision gives the places.
    QFETCH(bool, superFinal);
    QFETCH(bool, doubleEvent);
    Harness h(11);
    h.addPullers(7);
    h.fixDraw();
    h.state.info.EventType = caption(doubleEvent ? Text::DoubleEvent : Text::OneArmEvent, false);
    h.policy = [&](const Harness &, int stage) { return stage == Stage::Final && superFinal ? Act::Win2 : Act::Win1; };
    QCOMPARE(h.start(), RunOutcome::Finished);
    const TournamentState ended = h.state;
    const LoggedFight deciding = h.state.log.fights().back();
    QCOMPARE(deciding.stage, superFinal ? int(Stage::SuperFinal) : int(Stage::Final));
    QVERIFY(h.tournament.mayUndoFinished());
    QVERIFY(undoFinishedQuestion(h.state, true).contains(QStringLiteral("goes on from that fight")));

    QVector<int> shownStages;
    QStringList buttons;
    h.policy = [&](const Harness &hh, int stage) {
        shownStages.append(stage);
        buttons.append(hh.state.dialog(stage).button1 + QLatin1Char('/') + hh.state.dialog(stage).button2);
        // While it waits, the tournament runs again: no places 1 and 2.
        if (!hh.holderOf(QStringLiteral("1")).isEmpty() || hh.state.flags.TournamentFinished)
            return Act::CloseYes;
        return Act::Win2;
    };
    QCOMPARE(h.tournament.undoFinished(), RunOutcome::Finished);
    QCOMPARE(shownStages.first(), deciding.stage);
    QCOMPARE(buttons.first(), deciding.upper + QLatin1Char('/') + deciding.lower);
    // Button2 won the reopened fight.
    const LoggedFight now = h.state.log.fights().at(ended.log.count() - 1);
    QCOMPARE(now.sameFight(deciding), true);
    QCOMPARE(now.winner, 2);
    // A final won by Button2 goes on to a super final, which ends it.
    QCOMPARE(h.state.log.count(), ended.log.count() + (superFinal ? 0 : 1));
    QCOMPARE(h.holderOf(QStringLiteral("1")), h.state.log.fights().back().winnerName());
    QVERIFY(h.state.flags.TournamentFinished);
    QVERIFY(h.state.log.reopened);
    QCOMPARE(h.state.flags.FirstArmDone, true);
    QCOMPARE(h.state.control(Control::Button7).visible, !doubleEvent);
    QCOMPARE(h.state.control(Control::Button2).text, ended.control(Control::Button2).text);
}

void TestCorrection::backAfterACorrectionStepsThroughTheNewLog()
{
    // "<<" after a correction takes back the last decision of the new log,
    // and the decisions the correction left pending are no longer applied.
    Harness h(12);
    h.addPullers(8);
    h.fixDraw();
    QCOMPARE(h.start(), RunOutcome::Finished);
    const int entries = h.state.log.count();
    int shown = 0;
    bool pendingAtFirst = false;
    QVector<Seen> seenAfter;
    h.policy = [&](const Harness &hh, int stage) {
        ++shown;
        if (shown == 1) {
            pendingAtFirst = !hh.state.log.pending.isEmpty();
            return Act::Back;
        }
        seenAfter.append(seen(hh.state, stage));
        return Act::Win1;
    };
    // P01 - P03 of the 2nd Tour's Group A: the 3rd Tour's pairs change.
    QCOMPARE(h.tournament.correctFinished(4, 2), RunOutcome::Finished);
    QVERIFY(pendingAtFirst);
    // The back reopened the last kept decision (the 2nd Tour's last fight);
    // from there every fight came to the scorer.
    QCOMPARE(seenAfter.first().stage, 2);
    QCOMPARE(seenAfter.size(), entries - 7);
    QVERIFY(h.state.log.pending.isEmpty());
}

void TestCorrection::refusals()
{
    Harness h(13);
    h.addPullers(6);
    h.fixDraw();
    // Before any tournament there is nothing to correct.
    QCOMPARE(h.tournament.correctionRefusal(0, 1), CorrectionRefusal::NoSuchFight);
    CorrectionRefusal inDialog = CorrectionRefusal::None;
    CorrectionRefusal sameInDialog = CorrectionRefusal::None;
    int shown = 0;
    h.policy = [&](const Harness &, int) {
        if (++shown == 4) {
            inDialog = h.tournament.correctionRefusal(3, 1);
            sameInDialog = h.tournament.correctionRefusal(0, h.state.log.at(0).winner);
        }
        return Act::Win1;
    };
    QCOMPARE(h.start(), RunOutcome::Finished);
    QCOMPARE(inDialog, CorrectionRefusal::NoSuchFight); // three decisions then
    QCOMPARE(sameInDialog, CorrectionRefusal::SameWinner);
    const int n = h.state.log.count();
    QCOMPARE(h.tournament.correctionRefusal(n, 1), CorrectionRefusal::NoSuchFight);
    QCOMPARE(h.tournament.correctionRefusal(-1, 1), CorrectionRefusal::NoSuchFight);
    QCOMPARE(h.tournament.correctionRefusal(0, 3), CorrectionRefusal::NoSuchFight);
    QCOMPARE(h.tournament.correctionRefusal(0, 3 - h.state.log.at(0).winner), CorrectionRefusal::None);
    QCOMPARE(h.tournament.correctRunning(0, 2), false); // no dialog on screen

    // A puller added after the end: the bracket no longer holds the table.
    TournamentState ended = h.state;
    h.addPuller(QStringLiteral("Late"));
    QCOMPARE(h.tournament.correctionRefusal(0, 3 - h.state.log.at(0).winner), CorrectionRefusal::PullersChanged);
    QVERIFY(!h.tournament.mayUndoFinished());
    QCOMPARE(h.tournament.undoFinished(), RunOutcome::Refused);
    QCOMPARE(h.tournament.correctFinished(0, 2), RunOutcome::Refused);
    h.state = ended;
    h.state.flags.TournamentFinished = false; // the protocol fill not through
    QCOMPARE(h.tournament.correctionRefusal(0, 3 - h.state.log.at(0).winner), CorrectionRefusal::NotNow);
    for (CorrectionRefusal r : {CorrectionRefusal::NoSuchFight, CorrectionRefusal::SameWinner, CorrectionRefusal::FirstArmOver,
                                CorrectionRefusal::NotNow, CorrectionRefusal::PullersChanged})
        for (bool en : {true, false})
            QVERIFY(!correctionRefusalText(r, en).isEmpty());
}

void TestCorrection::firstArmOnlyBeforeTheOtherArmStarts()
{
    // A double event: the first arm can be corrected between the arms (and
    // ends again as the first arm); once the other arm has begun, its
    // entries are refused with the message, the other arm's are not.
    Harness h(14);
    h.addPullers(6);
    h.fixDraw();
    QCOMPARE(h.start(), RunOutcome::Finished);
    const int firstArm = h.state.log.count();
    QCOMPARE(h.tournament.correctFinished(firstArm - 2, 3 - h.state.log.at(firstArm - 2).winner), RunOutcome::Finished);
    QVERIFY(h.state.flags.FirstArmDone);
    QVERIFY(!h.state.flags.SecondArmRun);
    QCOMPARE(h.state.control(Control::Button2).text, caption(Text::StartOtherArm, false));

    CorrectionRefusal firstInSecond = CorrectionRefusal::None;
    CorrectionRefusal secondInSecond = CorrectionRefusal::None;
    int shown = 0;
    h.policy = [&](const Harness &, int) {
        if (++shown == 3) {
            firstInSecond = h.tournament.correctionRefusal(0, 3 - h.state.log.at(0).winner);
            secondInSecond = h.tournament.correctionRefusal(firstArm, 3 - h.state.log.at(firstArm).winner);
        }
        return Act::Win1;
    };
    QCOMPARE(h.start(), RunOutcome::Finished);
    QCOMPARE(firstInSecond, CorrectionRefusal::FirstArmOver);
    QCOMPARE(secondInSecond, CorrectionRefusal::None);
    QCOMPARE(h.tournament.correctionRefusal(0, 3 - h.state.log.at(0).winner), CorrectionRefusal::FirstArmOver);
    QCOMPARE(correctionRefusalText(CorrectionRefusal::FirstArmOver, true),
             QStringLiteral("The first arm's results can be corrected only before the second arm starts"));
    // The other arm's own results can be corrected after its end.
    const int last = h.state.log.count() - 1;
    QCOMPARE(h.tournament.correctFinished(last, 3 - h.state.log.at(last).winner), RunOutcome::Finished);
    QCOMPARE(h.state.log.ofArm(false).size(), firstArm);
}

QTEST_GUILESS_MAIN(TestCorrection)
#include "tst_correction.moc"
