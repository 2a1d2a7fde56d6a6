// The fight log: every decision that stands, in order, through whole
// tournaments with back buttons and closes, both arms of a double event, and
// the fixed order of the fights that the resume reads it by.

#include "engine/Captions.h"
#include "engine/NewTournament.h"
#include "tests/common/EngineHarness.h"

#include <QTest>

#include <random>

using namespace armscore;
using namespace armscore::test;

namespace {

// A decision as the test saw it made, independently of the engine's log.
struct Made {
    int stage, fight;
    QString upper, lower;
    int winner;
};

bool sameAs(const LoggedFight &f, const Made &m)
{
    return f.stage == m.stage && f.fight == m.fight && f.upper == m.upper && f.lower == m.lower && f.winner == m.winner;
}

QString describe(const QVector<LoggedFight> &log)
{
    QStringList out;
    for (const LoggedFight &f : log)
        out.append(QStringLiteral("%1/%2 %3-%4 %5").arg(f.stage).arg(f.fight).arg(f.upper, f.lower).arg(f.winner));
    return out.join(QStringLiteral(", "));
}

} // namespace

class TestFightLog : public QObject {
    Q_OBJECT

private slots:
    void logHoldsTheDecisionsThatStand_data();
    void logHoldsTheDecisionsThatStand();
    void scheduleIsTheOrderOfTheFights();
    void replayedDecisionsKeepTheirTime();
    void bothArmsInOneLog();
    void newTournamentEmptiesTheLog();
};

void TestFightLog::logHoldsTheDecisionsThatStand_data()
{
    QTest::addColumn<int>("pullers");
    QTest::addColumn<unsigned>("seed");
    for (int n : {4, 5, 6, 7, 8, 9, 11, 13, 16, 17, 20, 24, 27, 32})
        for (unsigned seed : {1u, 2u, 3u})
            QTest::addRow("%d pullers, seed %u", n, seed) << n << seed;
}

void TestFightLog::logHoldsTheDecisionsThatStand()
{
    // Every click a stack: a decision pushes, "<<" pops, a close changes
    // nothing. At every showing the log is the stack and the "Last:" line
    // its top.
    QFETCH(int, pullers);
    QFETCH(unsigned, seed);
    Harness h(seed);
    h.addPullers(pullers);
    std::mt19937 g(seed * 7919u + unsigned(pullers));
    QVector<Made> stack;
    int faults = 0;
    int shown = 0;
    QString firstFault;
    h.policy = [&](const Harness &hh, int stage) {
        ++shown;
        const TournamentState &s = hh.state;
        const QVector<LoggedFight> log = s.log.fights();
        bool same = log.size() == stack.size();
        for (int i = 0; same && i < log.size(); ++i)
            same = sameAs(log[i], stack[i]);
        const QString last = stack.isEmpty()
            ? QString()
            : caption(Text::LastDecision, s.english())
                  .arg(stack.back().winner == 1 ? stack.back().upper : stack.back().lower,
                       stack.back().winner == 1 ? stack.back().lower : stack.back().upper);
        if (!same || s.dialog(stage).lastDecision != last) {
            if (faults++ == 0)
                firstFault = QStringLiteral("at stage %1 fight %2: log %3, %4 made")
                                 .arg(stage)
                                 .arg(s.tour.FightIndex)
                                 .arg(describe(log))
                                 .arg(stack.size());
        }
        const DialogTexts &d = s.dialog(stage);
        const unsigned r = g() % 100;
        const bool atFirstFight = stage == Stage::FirstTour && s.tour.GroupBCount[2] <= 0;
        // At least one "<<" (the fourth showing), then now and then.
        if ((r < 15 || shown == 4) && !atFirstFight) {
            stack.removeLast();
            return Act::Back;
        }
        if (r < 20 && !atFirstFight)
            return Act::CloseNo;
        const Act act = fightOutcome(seed, stage, d);
        stack.append({stage, s.tour.FightIndex, d.button1, d.button2, act == Act::Win1 ? 1 : 2});
        return act;
    };
    QCOMPARE(h.start(), RunOutcome::Finished);
    QVERIFY2(faults == 0, qPrintable(firstFault));
    QCOMPARE(h.state.log.count(), int(stack.size()));
    for (int i = 0; i < stack.size(); ++i)
        QVERIFY(sameAs(h.state.log.at(i), stack[i]));
    QVERIFY(h.backs > 0);
}

void TestFightLog::scheduleIsTheOrderOfTheFights()
{
    // Whoever wins, a tournament of n pullers decides its fights in the order
    // fightSchedule(n) gives, the super final after a final won by Button2;
    // every fight's group is its caption's.
    for (int n = MinPullers; n <= MaxPullers; ++n) {
        for (unsigned seed : {11u, 12u}) {
            Harness h(seed);
            h.addPullers(n);
            QStringList captions;
            h.policy = [&](const Harness &hh, int stage) {
                captions.append(hh.state.dialog(stage).caption);
                return fightOutcome(seed, stage, hh.state.dialog(stage));
            };
            QCOMPARE(h.start(), RunOutcome::Finished);
            QVector<ScheduledFight> expected = fightSchedule(n);
            const FightLog &log = h.state.log;
            if (log.count() == expected.size() + 1)
                expected.append({Stage::SuperFinal, 0, false});
            QCOMPARE(log.count(), int(expected.size()));
            for (int i = 0; i < log.count(); ++i) {
                const LoggedFight &f = log.at(i);
                QVERIFY2(f.stage == expected[i].stage && f.fight == expected[i].fight && f.groupA == expected[i].groupA,
                         qPrintable(QStringLiteral("%1 pullers, fight %2").arg(n).arg(i)));
                QCOMPARE(stageCaption(f.stage, f.groupA, false), captions[i]);
                QVERIFY(f.decidedAt.isValid());
            }
        }
    }
}

void TestFightLog::replayedDecisionsKeepTheirTime()
{
    // "<<" replays the tournament from its draw; the decisions that stand
    // keep the time they were made at, the one decided again gets a new one.
    Harness h(3);
    h.addPullers(8);
    h.fixDraw();
    int shown = 0;
    QVector<QDateTime> before;
    QVector<QDateTime> after;
    h.policy = [&](const Harness &hh, int) {
        ++shown;
        if (shown == 6) {
            for (const LoggedFight &f : hh.state.log.fights())
                before.append(f.decidedAt);
            return Act::Back;
        }
        if (shown == 7) {
            QTest::qWait(5); // a later time for the decision made again
            return Act::Win2;
        }
        if (shown == 8)
            for (const LoggedFight &f : hh.state.log.fights())
                after.append(f.decidedAt);
        return Act::Win1;
    };
    QCOMPARE(h.start(), RunOutcome::Finished);
    QCOMPARE(before.size(), 5);
    QCOMPARE(after.size(), 5);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(after[i], before[i]);
    QVERIFY(after[4] > before[4]);
    QCOMPARE(h.state.log.at(4).winner, 2);
}

void TestFightLog::bothArmsInOneLog()
{
    // The other arm's decisions follow the first arm's; its first fight has
    // no "Last:" line, and "<<" in it never reaches the first arm.
    Harness h(5);
    h.addPullers(6);
    h.fixDraw();
    QCOMPARE(h.start(), RunOutcome::Finished);
    const QVector<LoggedFight> first = h.state.log.fights();
    QVERIFY(!first.isEmpty());
    QVERIFY(std::none_of(first.begin(), first.end(), [](const LoggedFight &f) { return f.secondArm; }));

    QStringList lastLines;
    int shown = 0;
    h.policy = [&](const Harness &hh, int stage) {
        lastLines.append(hh.state.dialog(stage).lastDecision);
        ++shown;
        return shown == 3 ? Act::Back : Act::Win1;
    };
    QCOMPARE(h.start(), RunOutcome::Finished);
    QVERIFY(lastLines.first().isEmpty());
    const FightLog &log = h.state.log;
    QCOMPARE(log.ofArm(false), first);
    QCOMPARE(log.firstOfArm(true), int(first.size()));
    QCOMPARE(log.ofArm(true).size(), log.count() - first.size());
    QVERIFY(std::all_of(log.fights().begin() + first.size(), log.fights().end(),
                        [](const LoggedFight &f) { return f.secondArm; }));
}

void TestFightLog::newTournamentEmptiesTheLog()
{
    Harness h(6);
    h.addPullers(5);
    h.state.info.EventType = caption(Text::OneArmEvent, false);
    QCOMPARE(h.start(), RunOutcome::Finished);
    QVERIFY(!h.state.log.isEmpty());
    h.state.documents.ProtocolSaved = true;
    QVERIFY(Button7Click(h.state, h.prompter));
    QVERIFY(h.state.log.isEmpty());
}

QTEST_GUILESS_MAIN(TestFightLog)
#include "tst_fightlog.moc"
