// Whole tournaments through the run loop: fights per tour, places, undo by
// replay, return to entry, the draw and the other arm.

#include "engine/Captions.h"
#include "engine/NewTournament.h"
#include "tests/common/EngineHarness.h"

#include <QTest>

#include <map>
#include <set>

using namespace armscore;
using namespace armscore::test;

namespace {

// Plays a tournament of n pullers with decisions that depend only on the fight.
// With backs > 0 it presses "<<" at random showings (at most that many times),
// so the same fights are decided again after the replay.
struct Played {
    // Compared between a run with undo and one without. Equal columns are the proof that the
    // replay rebuilt the bracket.
    QVector<TextColumn> columns;
    // Holds a fight twice if it was reopened and decided again, so a run with undo gives a longer
    // list than a plain one.
    QVector<Decision> decisions;
    RunOutcome outcome;
    int backs;
};

// With maxBacks 0 and closes false the undo generator is never drawn from, so the run depends on n
// and seed alone. That makes it the reference for a run with undo on the same seed.
Played play(int n, unsigned seed, int maxBacks, unsigned undoSeed = 0, bool closes = false)
{
    Harness h(seed);
    h.addPullers(n);
    // A generator of its own: pressing "<<" must not take numbers from the one the draw uses, or
    // the two runs would start from different draws.
    std::mt19937 undo(undoSeed);
    int backsLeft = maxBacks;
    h.policy = [&](const Harness &hh, int stage) {
        // The count is tested first, so no number is drawn once the presses are used up. Until
        // then about one showing in four is a candidate.
        if (backsLeft > 0 && undo() % 4 == 0) {
            // Not at the 1st Tour's first fight of a pass: that returns to entry.
            if (!(stage == 1 && hh.state.tour.GroupBCount[2] <= 0)) {
                // Counted only when "<<" is really pressed. A press skipped at the first fight
                // leaves the budget as it was.
                --backsLeft;
                return Act::Back;
            }
        }
        if (closes && undo() % 9 == 0)
            return Act::CloseNo;
        // Depends on the seed, the stage and the pair on screen, not on how often the fight was
        // shown. A reopened fight therefore ends as it did the first time.
        return fightOutcome(seed, stage, hh.state.dialog(stage));
    };
    // start() plays every fight through the policy before it returns, so the columns and decisions
    // read below are those of the end.
    const RunOutcome outcome = h.start();
    return {h.columns(), h.decisions, outcome, h.backs};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a _data twin once for every row of it.
// The tests share no state: each builds its own Harness, sets a policy that answers every showing,
// and looks at the state after start().
class TestTournament : public QObject {
    Q_OBJECT

private slots:
    void theTableIsBusyWhileItsFightsRun();
    void fightsPerTour_data();
    void fightsPerTour();
    void placesComeFromTheRightTours_data();
    void placesComeFromTheRightTours();
    void eachPlaceHeldOnce_data();
    void eachPlaceHeldOnce();
    void undoEndsAsWithoutUndo_data();
    void undoEndsAsWithoutUndo();
    void backAtFourthFirstTourFight();
    void backAtFirstSecondTourFight();
    void backInThirdTourReopensPreviousFight();
    void backInSemifinal_data();
    void backInSemifinal();
    void backInFinalReopensSemifinal();
    void backInSuperFinalReopensFinal();
    void replayRecordsNothing();
    void closeFirstTourReturnsToEntryAndKeepsDraw();
    void closeWithNoShowsSameFightAgain();
    void closeWithYesQuits();
    void superFinalCloseReappears();
    void newDrawTakesExactly5000Steps();
    void startRemovesNamelessRows();
    void startRefusesFieldSize_data();
    void startRefusesFieldSize();
    void shading();
    void nextPairAtLastFirstTourFight();
    void finalPlacesAndScores();
    void endOfTournamentControls_data();
    void endOfTournamentControls();
    void otherArmStart();
    void abandonedOtherArmKeepsSecondArm();
    void newTournament();
};

// Tours 1..7 for the sizes whose counts are known, and for every size the
// double-elimination total: every puller but the winner loses twice.
void TestTournament::fightsPerTour_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<int>>("expected");
    // The tours add up to 2n - 4, since the semifinal and the final are counted apart. For 8
    // pullers 4+4+3+1 = 12 = 16 - 4, for 32 pullers 16+16+12+8+5+2+1 = 60 = 64 - 4. A new row must
    // keep this sum.
    const std::map<int, QList<int>> known = {
        {4, {2, 2, 0, 0, 0, 0, 0}},   {5, {2, 2, 2, 0, 0, 0, 0}},  {6, {3, 2, 2, 1, 0, 0, 0}},
        {8, {4, 4, 3, 1, 0, 0, 0}},   {9, {4, 4, 3, 2, 1, 0, 0}},  {16, {8, 8, 6, 4, 1, 1, 0}},
        {17, {8, 8, 6, 4, 3, 1, 0}},  {32, {16, 16, 12, 8, 5, 2, 1}},
    };
    for (int n = 4; n <= 32; ++n) {
        const auto it = known.find(n);
        // A size without known counts gets an empty list, which fightsPerTour() takes as "check
        // only the totals".
        QTest::addRow("%d pullers", n) << n << (it == known.end() ? QList<int>() : it->second);
    }
}

void TestTournament::theTableIsBusyWhileItsFightsRun()
{
    // Nothing else asks the scorer anything while a fight is on the table:
    // a start, and a correction of the ended tournament, run busy.
    Harness h(4);
    h.addPullers(6);
    h.fixDraw();
    h.state.info.EventType = caption(Text::OneArmEvent, true);
    int fights = 0, idle = 0;
    // The busy flag is sampled inside the policy because that is the moment a fight is on the
    // table. The checks around start() and correctFinished() see to it that the flag drops again
    // afterwards.
    h.policy = [&](const Harness &hh, int) {
        ++fights;
        idle += !hh.tournament.busy();
        return Act::Win1;
    };
    QVERIFY(!h.tournament.busy());
    QCOMPARE(h.start(), RunOutcome::Finished);
    QVERIFY(!h.tournament.busy());
    QCOMPARE(h.tournament.correctFinished(0, 2), RunOutcome::Finished);
    QVERIFY(!h.tournament.busy());
    // Six pullers make 10 fights when button 1 always wins: 3+2+2+1, the semifinal and the final.
    // A count above 10 shows that the correction put fights on the table too, so its busy state
    // was really sampled.
    QVERIFY(fights > 10);
    QCOMPARE(idle, 0);
}

void TestTournament::fightsPerTour()
{
    QFETCH(int, n);
    QFETCH(QList<int>, expected);
    // Eight seeds give different draws and results. The number of fights per tour must follow from
    // the field size alone.
    for (unsigned seed = 1; seed <= 8; ++seed) {
        Harness h(seed);
        h.addPullers(n);
        h.policy = [seed](const Harness &hh, int stage) { return fightOutcome(seed, stage, hh.state.dialog(stage)); };
        QCOMPARE(h.start(), RunOutcome::Finished);
        QList<int> tours;
        for (int t = 1; t <= 7; ++t)
            tours.append(h.liveFights(t));
        if (!expected.isEmpty())
            QCOMPARE(tours, expected);
        QCOMPARE(h.liveFights(Stage::Semifinal), 1);
        QCOMPARE(h.liveFights(Stage::Final), 1);
        const int superFinals = h.liveFights(Stage::SuperFinal);
        // With an unbeaten champion the other n - 1 pullers lose twice each, which makes 2n - 2
        // fights. A super final means the champion lost once as well and adds one fight: 14 or 15
        // for 8 pullers.
        QCOMPARE(int(h.decisions.size()), 2 * n - 2 + superFinals);
        // Nobody loses more than twice, and only the champion of a final won
        // by the unbeaten puller is never beaten.
        std::map<QString, int> losses;
        // The map makes an entry at a puller's first loss, so its size afterwards is the number of
        // pullers beaten at least once.
        for (const Decision &d : h.decisions)
            QVERIFY2(++losses[d.loser] <= 2, qPrintable(d.loser));
        // Everybody but the champion is in the map, and the champion too if a super final was
        // played: 7 or 8 entries for 8 pullers.
        QCOMPARE(int(losses.size()), n - 1 + superFinals);
    }
}

// Place 4 is given in the tour of the last Group B fight; places 5 and 6 come
// from the Group B fights whose winners meet there.
void TestTournament::placesComeFromTheRightTours_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("fourthTour");
    QTest::addColumn<int>("fifthSixthTour");
    for (int n = 4; n <= 32; ++n) {
        // The ranges are read from left to right, so each bound is the largest size of its group:
        // 17 pullers still give place 4 in the 6th Tour, 18 give it in the 7th.
        const int fourth = n == 4 ? 2 : n == 5 ? 3 : n <= 8 ? 4 : n <= 12 ? 5 : n <= 17 ? 6 : 7;
        // The value 0 stands for "never recorded". With 4 or 5 pullers the four records stay empty
        // and the watcher below leaves its counter at 0.
        const int fifthSixth = n <= 5 ? 0 : n <= 8 ? 3 : n <= 12 ? 4 : n <= 17 ? 5 : 6;
        QTest::addRow("%d pullers", n) << n << fourth << fifthSixth;
    }
}

void TestTournament::placesComeFromTheRightTours()
{
    QFETCH(int, n);
    QFETCH(int, fourthTour);
    QFETCH(int, fifthSixthTour);
    for (unsigned seed = 1; seed <= 4; ++seed) {
        Harness h(seed);
        h.addPullers(n);
        int fourthGivenIn = 0;
        int recordedIn = 0;
        // Equal to four empty records joined with '|', so the empty start state does not count as
        // a change.
        QString lastW1 = QStringLiteral("|||"), lastW2;
        // Drive manually: decide, then look at what changed.
        struct Watch : FightPresenter {
            // A local class cannot use the variables of the function around it, so the harness,
            // the seed and the places for the results are handed in as pointers. Watch owns none
            // of them.
            Harness *h;
            unsigned seed;
            int *fourth, *recorded;
            QString *w1, *w2;
            // Stands in for the harness's own presenter: it decides the fight, adds it to
            // h->decisions itself, clicks the button and compares the state before and after the
            // click. The n == 5 check below needs those decisions.
            DialogResult showLive(int stage) override
            {
                const Act a = fightOutcome(seed, stage, h->state.dialog(stage));
                // Copied before the click, so winner and loser are named from the pair that was on
                // screen when the fight was decided.
                const DialogTexts t = h->state.dialog(stage);
                h->decisions.append({stage, a == Act::Win1 ? t.button1 : t.button2,
                                     a == Act::Win1 ? t.button2 : t.button1});
                // Sampled before the click. Only if place 4 was free then and is held afterwards
                // did this very fight give it.
                const bool hadFourth = !h->holderOf(QStringLiteral("4")).isEmpty();
                const DialogResult r = a == Act::Win1 ? h->tournament.fightRules().button1Click(stage)
                                                      : h->tournament.fightRules().button2Click(stage);
                if (!hadFourth && !h->holderOf(QStringLiteral("4")).isEmpty())
                    *fourth = stage;
                // Joining all four records makes a change in any of them visible with one
                // comparison.
                const QString records = h->state.fifthSixth.FifthSixthWinner1 + '|' + h->state.fifthSixth.FifthSixthLoser1 + '|'
                    + h->state.fifthSixth.FifthSixthWinner2 + '|' + h->state.fifthSixth.FifthSixthLoser2;
                // Only the numbered tours count. The counter is overwritten at every change, so it
                // ends with the last tour in which a record was written.
                if (stage <= 7 && records != *w1) {
                    *recorded = stage;
                    *w1 = records;
                }
                // The answer of the button handler is passed on unchanged, as the run loop goes on
                // from it.
                return r;
            }
        } watch;
        watch.h = &h;
        watch.seed = seed;
        watch.fourth = &fourthGivenIn;
        watch.recorded = &recordedIn;
        watch.w1 = &lastW1;
        watch.w2 = &lastW2;
        // The pointers must be filled in before this and before start(), because showLive() uses
        // them from the first fight on.
        h.tournament.setPresenter(&watch);
        QCOMPARE(h.start(), RunOutcome::Finished);
        QCOMPARE(fourthGivenIn, fourthTour);
        QCOMPARE(recordedIn, fifthSixthTour);
        // With 5 pullers the records stay empty, so the expected tour 0 says nothing about where
        // place 5 comes from. It is checked through the decisions instead.
        if (n == 5) {
            // Place 5 comes from the 2nd Tour's Group B fight.
            const QString fifth = h.holderOf(QStringLiteral("5"));
            bool lostInSecondTourB = false;
            for (const Decision &d : h.decisions)
                lostInSecondTourB = lostInSecondTourB || (d.stage == 2 && d.loser == fifth);
            QVERIFY(lostInSecondTourB);
        }
    }
}

void TestTournament::eachPlaceHeldOnce_data()
{
    QTest::addColumn<int>("n");
    for (int n = 4; n <= 32; ++n)
        QTest::addRow("%d pullers", n) << n;
}

void TestTournament::eachPlaceHeldOnce()
{
    QFETCH(int, n);
    // Four pullers fill places 1 to 4 and five fill 1 to 5. From six on there are always six
    // places, and the other rows stay blank.
    const int places = n == 4 ? 4 : n == 5 ? 5 : 6;
    // Indexed by place minus 1: place 1 earns 25, place 4 earns 5, place 6 earns 2.
    const char *const scores[] = {"25", "17", "9", "5", "3", "2"};
    for (unsigned seed = 1; seed <= 30; ++seed) {
        Harness h(seed);
        h.addPullers(n);
        h.policy = [seed](const Harness &hh, int stage) { return fightOutcome(seed, stage, hh.state.dialog(stage)); };
        QCOMPARE(h.start(), RunOutcome::Finished);
        std::map<QString, int> held;
        for (int r = 0; r < n; ++r) {
            // The place and the score of a puller stand on the same row of two columns, so one row
            // index reads both.
            const QString place = h.state.line(RichEdit::RichEdit5, r);
            const QString score = h.state.line(RichEdit::RichEdit21, r);
            // A puller without a place must have no score either. With 8 pullers two rows end
            // here.
            if (place.isEmpty()) {
                QVERIFY(score.isEmpty());
                continue;
            }
            ++held[place];
            QCOMPARE(score, QString::fromLatin1(scores[place.toInt() - 1]));
        }
        // Must come before the loop below, since held[] adds an entry for a place nobody holds.
        // The right number of places, each held once, leaves no room for a duplicate or a place
        // out of range.
        QCOMPARE(int(held.size()), places);
        for (int p = 1; p <= places; ++p)
            QCOMPARE(held[QString::number(p)], 1);

        // Who gets which: 1 and 2 meet in the last fight, 3 loses the semifinal,
        // 6 was beaten by the 4th on his way to the last Group B fight, 5 by
        // the other puller of that fight.
        const QString fourth = h.holderOf(QStringLiteral("4"));
        // The last decision is the final or, if there was one, the super final. Either way its
        // winner is first and its loser second.
        const Decision &last = h.decisions.last();
        QCOMPARE(h.placeOf(last.winner), QStringLiteral("1"));
        QCOMPARE(h.placeOf(last.loser), QStringLiteral("2"));
        for (const Decision &d : h.decisions) {
            if (d.stage == Stage::Semifinal)
                QCOMPARE(h.placeOf(d.loser), QStringLiteral("3"));
        }
        // Place 6 exists only from 6 pullers on.
        if (n >= 6) {
            QString groupBFinalist;
            for (const Decision &d : h.decisions)
                if (d.loser == fourth && d.stage <= 7)
                    groupBFinalist = d.winner; // the last fight he lost
            // Looks at the numbered tours only, so a meeting in the semifinal or a final cannot
            // satisfy the checks below.
            auto beat = [&h](const QString &w, const QString &l) {
                for (const Decision &d : h.decisions)
                    if (d.stage <= 7 && d.winner == w && d.loser == l)
                        return true;
                return false;
            };
            QVERIFY(beat(fourth, h.holderOf(QStringLiteral("6"))));
            QVERIFY(beat(groupBFinalist, h.holderOf(QStringLiteral("5"))));
        }
    }
}

void TestTournament::undoEndsAsWithoutUndo_data()
{
    QTest::addColumn<int>("n");
    // The sizes cover every group of placesComeFromTheRightTours_data(): 4, 5, 6 and 7, 9 and 12,
    // 16 and 17, and 18 upwards. Undo is thus tried with place 4 given in each of the tours 2 to
    // 7.
    for (int n : {4, 5, 6, 7, 9, 12, 16, 17, 18, 24, 25, 31, 32})
        QTest::addRow("%d pullers", n) << n;
}

// Undo by replay rebuilds exactly what the same decisions give without undo,
// whatever the depth and wherever "<<" and the close box are used.
void TestTournament::undoEndsAsWithoutUndo()
{
    QFETCH(int, n);
    int backs = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const Played plain = play(n, seed, 0);
        // Same size and seed, so the same draw and the same results, but with up to 40 presses of
        // "<<" and some refused closes. The factor only spreads the undo seeds, and unsigned
        // arithmetic may wrap without harm.
        const Played undone = play(n, seed, 40, seed * 7919u, true);
        QCOMPARE(undone.outcome, RunOutcome::Finished);
        backs += undone.backs;
        QCOMPARE(undone.columns, plain.columns);
        // Compares two yes/no answers: there are more decisions exactly when "<<" was used. For 8
        // pullers and 14 fights, one reopened fight makes 15 decisions.
        QCOMPARE(undone.decisions.size() > plain.decisions.size(), undone.backs > 0);
    }
    // Keeps the test from passing without having undone anything. The 12 runs must average more
    // than one "<<" each.
    QVERIFY(backs > 12);
}

void TestTournament::backAtFourthFirstTourFight()
{
    Harness h;
    h.addPullers(8);
    // The draw is fixed in order of entry: P01 meets P02, P03 meets P04, and so on. The names
    // expected below rest on it.
    h.fixDraw();
    int shown = 0;
    // The counter counts showings, not fights: 1 to 3 are decided, the 4th answers "<<", and the
    // 5th is the third fight again.
    h.policy = [&](const Harness &, int) {
        ++shown;
        if (shown == 4)
            return Act::Back;
        if (shown == 5)
            return Act::CloseYes; // stop here and look
        return Act::Win1;
    };
    QCOMPARE(h.start(), RunOutcome::Quit);
    QCOMPARE(h.showings.size(), 5);
    // The third fight is shown again after the first two were replayed unseen.
    QCOMPARE(h.showings[4].stage, 1);
    QCOMPARE(h.showings[4].fight, 2);
    QCOMPARE(h.showings[4].texts.button1, QStringLiteral("P05"));
    // Button 1 won both fights left, so the winners P01 and P03 stand here and their opponents in
    // the next column. P05 must be gone although his fight had been decided once.
    QCOMPARE(h.state.column(RichEdit::RichEdit8).texts(), (QStringList{"P01", "P03"}));
    QCOMPARE(h.state.column(RichEdit::RichEdit9).texts(), (QStringList{"P02", "P04"}));
    // The reopened fight has no result any more, while the one before it keeps the win of button
    // 1.
    QCOMPARE(h.state.recorded(1, 2), 0);
    QCOMPARE(h.state.recorded(1, 1), 1);
}

void TestTournament::backAtFirstSecondTourFight()
{
    Harness h;
    h.addPullers(8);
    h.fixDraw();
    int shown = 0;
    h.policy = [&](const Harness &, int) {
        ++shown;
        // Eight pullers have 4 fights in the 1st Tour, so the 5th showing is the first of the 2nd
        // Tour and "<<" has to cross back over the tour boundary.
        if (shown == 5)
            return Act::Back;
        if (shown == 6)
            return Act::CloseYes;
        return Act::Win1;
    };
    QCOMPARE(h.start(), RunOutcome::Quit);
    QCOMPARE(h.showings[4].stage, 2);
    QCOMPARE(h.showings[5].stage, 1);
    QCOMPARE(h.showings[5].fight, 3);
    QCOMPARE(h.showings[5].texts.button1, QStringLiteral("P07"));
    // Three winners are left of four: the replay stops before the last 1st Tour fight, and its
    // winner is taken back.
    QCOMPARE(h.state.column(RichEdit::RichEdit8).count(), 3);
    QCOMPARE(h.state.column(RichEdit::RichEdit10).count(), 0);
}

void TestTournament::backInThirdTourReopensPreviousFight()
{
    // 16 pullers: the 3rd Tour has 6 fights.
    for (const int backAt : {0, 2}) {
        Harness h;
        h.addPullers(16);
        h.fixDraw();
        bool pressed = false;
        h.policy = [&](const Harness &hh, int stage) {
            if (!pressed && stage == 3 && hh.state.tour.FightIndex == backAt) {
                pressed = true;
                return Act::Back;
            }
            // The first showing after "<<" closes the program, so the last entry in h.showings is
            // the reopened fight.
            if (pressed)
                return Act::CloseYes;
            return Act::Win1;
        };
        QCOMPARE(h.start(), RunOutcome::Quit);
        const Showing &again = h.showings.last();
        if (backAt == 0) {
            QCOMPARE(again.stage, 2);
            // The 2nd Tour of 16 pullers has 8 fights, numbered 0 to 7.
            QCOMPARE(again.fight, 7); // the last 2nd Tour fight
        } else {
            QCOMPARE(again.stage, 3);
            QCOMPARE(again.fight, 1);
        }
        // The pair on screen is the one that was decided there before.
        bool same = false;
        // Stops short of the last showing. That is the reopened fight itself and would always
        // match.
        for (int i = 0; i + 1 < h.showings.size(); ++i)
            same = same || (h.showings[i].stage == again.stage && h.showings[i].fight == again.fight
                            && h.showings[i].texts.button1 == again.texts.button1
                            && h.showings[i].texts.button2 == again.texts.button2);
        QVERIFY(same);
    }
}

void TestTournament::backInSemifinal_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("stage");
    // The stage is the last tour that has a fight at this size, as in fightsPerTour_data(): 32
    // pullers reach the 7th Tour, 4 pullers only the 2nd.
    QTest::addRow("32 pullers: the 7th Tour") << 32 << 7;
    QTest::addRow("17 pullers: the 6th Tour") << 17 << 6;
    QTest::addRow("16 pullers: the 6th Tour") << 16 << 6;
    QTest::addRow("9 pullers: the 5th Tour") << 9 << 5;
    QTest::addRow("4 pullers: the 2nd Tour") << 4 << 2;
}

void TestTournament::backInSemifinal()
{
    QFETCH(int, n);
    QFETCH(int, stage);
    Harness h;
    h.addPullers(n);
    bool pressed = false;
    h.policy = [&](const Harness &, int s) {
        if (s == Stage::Semifinal && !pressed) {
            pressed = true;
            return Act::Back;
        }
        if (pressed)
            return Act::CloseYes;
        return Act::Win2;
    };
    QCOMPARE(h.start(), RunOutcome::Quit);
    const Showing &again = h.showings.last();
    QCOMPARE(again.stage, stage);
    // It is the last fight shown in that tour, with the same pair.
    int lastFight = -1;
    // Leaves out the last two showings, the semifinal where "<<" was pressed and the reopened
    // fight. What remains ends with the first showing of the fight that should come back.
    for (int i = 0; i + 2 < h.showings.size(); ++i)
        if (h.showings[i].stage == stage)
            lastFight = h.showings[i].fight;
    QCOMPARE(again.fight, lastFight);
    // Place 4 is given by the last Group B fight. With that fight open again, nobody may hold the
    // place.
    QVERIFY(h.holderOf(QStringLiteral("4")).isEmpty());
}

void TestTournament::backInFinalReopensSemifinal()
{
    Harness h;
    h.addPullers(6);
    bool pressed = false;
    h.policy = [&](const Harness &, int s) {
        if (s == Stage::Final && !pressed) {
            pressed = true;
            return Act::Back;
        }
        return Act::Win1;
    };
    QCOMPARE(h.start(), RunOutcome::Finished);
    QList<int> tail;
    // Only the last three showings matter: the final where "<<" was pressed, the reopened
    // semifinal and the final again.
    for (int i = h.showings.size() - 3; i < h.showings.size(); ++i)
        tail.append(h.showings[i].stage);
    QCOMPARE(tail, (QList<int>{Stage::Final, Stage::Semifinal, Stage::Final}));
    // The showings end with semifinal, final, semifinal, final, so these two are the second and
    // the first showing of the semifinal.
    QCOMPARE(h.showings[h.showings.size() - 2].texts.button1, h.showings[h.showings.size() - 4].texts.button1);
}

void TestTournament::backInSuperFinalReopensFinal()
{
    Harness h;
    h.addPullers(5);
    h.fixDraw();
    int finals = 0;
    bool backed = false;
    QVector<TextColumn> atFinal;
    QStringList placesAtSecondFinal;
    // The first final is won by button 2, which leaves both finalists with one loss and calls for
    // the super final. "<<" there brings the final back, and this time button 1 wins it and ends
    // the tournament.
    h.policy = [&](const Harness &hh, int s) {
        if (s == Stage::Final) {
            ++finals;
            if (finals == 2) {
                // Taken before the second final is decided, when only the replayed fights can have
                // given places.
                placesAtSecondFinal = hh.state.column(RichEdit::RichEdit5).texts();
                return Act::Win1;
            }
            return Act::Win2;
        }
        if (s == Stage::SuperFinal && !backed) {
            backed = true;
            return Act::Back;
        }
        return Act::Win1;
    };
    QCOMPARE(h.start(), RunOutcome::Finished);
    QCOMPARE(finals, 2);
    // Reopened with the same two pullers, the 2nd fight column empty again,
    // and only the places of the replayed fights: 3, 4 and, with 5, place 5.
    const Showing &second = h.showings.last();
    QCOMPARE(second.stage, Stage::Final);
    QStringList placed = placesAtSecondFinal;
    // The two finalists have no place yet and leave empty rows. The rest is sorted because the
    // column is in table order, not in order of place.
    placed.removeAll(QString());
    placed.sort();
    QCOMPARE(placed, (QStringList{"3", "4", "5"}));
    // The second final needed no super final, so anything left in this column would come from the
    // run that was undone.
    QCOMPARE(h.state.column(RichEdit::RichEdit20).count(), 0);
    QCOMPARE(h.placeOf(second.texts.button1), QStringLiteral("1"));
    QCOMPARE(h.placeOf(second.texts.button2), QStringLiteral("2"));
}

void TestTournament::replayRecordsNothing()
{
    Harness h;
    h.addPullers(12);
    // decltype takes over the types of the undo fields, so whole copies can be kept and later
    // compared with ==.
    auto results = std::make_shared<decltype(h.state.undo.RecordedResults)>();
    auto shown = std::make_shared<decltype(h.state.undo.LastShownFight)>();
    bool pressed = false;
    bool checked = false;
    h.policy = [&](const Harness &hh, int s) {
        // FightIndex 2 is the third fight of the 4th Tour, so "<<" reopens the one with index 1.
        if (s == 4 && hh.state.tour.FightIndex == 2 && !pressed) {
            pressed = true;
            *results = hh.state.undo.RecordedResults;
            *shown = hh.state.undo.LastShownFight;
            return Act::Back;
        }
        if (pressed && !checked) {
            checked = true;
            // Everything but the reopened fight is as it was.
            auto expected = *results;
            // Indexed by tour and fight. The reopened fight is the only one whose result may be
            // missing after the replay.
            expected[4][1] = 0;
            auto expectedShown = *shown;
            // The last fight shown in the 4th Tour is now the reopened one, with index 1 instead
            // of 2.
            expectedShown[4] = 1;
            // The policy has to return an Act, so the Qt Test macros, which return without a
            // value, cannot be used in it. A mismatch quits the program instead, and the check for
            // Finished below then fails.
            if (hh.state.undo.RecordedResults != expected || hh.state.undo.LastShownFight != expectedShown)
                return Act::CloseYes;
        }
        return Act::Win2;
    };
    QCOMPARE(h.start(), RunOutcome::Finished);
    // Without this the test would also pass if the 4th Tour never got to its third fight.
    QVERIFY(checked);
}

void TestTournament::closeFirstTourReturnsToEntryAndKeepsDraw()
{
    Harness h(5);
    h.addPullers(9);
    // A pending edit does not survive the start; "Save Doc File" waits for the end.
    h.state.participants.EditMode = true;
    h.state.control(Control::Button1).text = QStringLiteral("Принять");
    h.state.control(Control::Button4).enabled = true;
    int starts = 0;
    bool saveDocFileEnabled = true;
    // Reads the counter by reference, so the same policy closes the first start at its first fight
    // and plays the second one to the end.
    h.policy = [&](const Harness &hh, int) {
        saveDocFileEnabled = hh.state.control(Control::Button4).enabled;
        return starts == 1 ? Act::CloseNo : Act::Win1;
    };
    ++starts;
    QCOMPARE(h.start(), RunOutcome::ReturnedToEntry);
    QVERIFY(!saveDocFileEnabled);
    QCOMPARE(h.state.participants.EditMode, 0);
    QCOMPARE(h.state.control(Control::Button1).text, QStringLiteral("Добавить"));
    QVERIFY(h.prompter.messages.isEmpty()); // no question
    // A copy, kept to compare with the draw of the second start further down.
    const QStringList firstDraw = h.state.draw.DrawOrder;
    QCOMPARE(h.showings.first().texts.button1, firstDraw[0]);
    QVERIFY(h.state.column(RichEdit::RichEdit7).isEmpty());
    QVERIFY(h.state.column(RichEdit::RichEdit8).isEmpty());
    QVERIFY(h.state.control(Control::Button2).visible);
    QVERIFY(h.state.control(Control::Edit1).visible);
    QVERIFY(h.state.control(Control::ComboBox1).visible);
    QVERIFY(!h.state.control(Control::Edit3).visible);
    QCOMPARE(h.state.window.Focus, Control::Edit1);

    // The same field again: the same draw by table row, no random numbers.
    const int calls = h.random.calls;
    ++starts;
    QCOMPARE(h.start(), RunOutcome::Finished);
    QCOMPARE(h.random.calls, calls);
    QStringList firstTour = h.state.column(RichEdit::RichEdit7).texts();
    QCOMPARE(firstTour, firstDraw);

    // The "<<" at the first fight returns to entry as well.
    Harness b;
    b.addPullers(4);
    b.policy = [](const Harness &, int) { return Act::Back; };
    QCOMPARE(b.start(), RunOutcome::ReturnedToEntry);
}

void TestTournament::closeWithNoShowsSameFightAgain()
{
    for (const int stage : {1, 3, Stage::Semifinal, Stage::Final}) {
        Harness h;
        h.addPullers(8);
        bool closed = false;
        h.policy = [&](const Harness &hh, int s) {
            // In the 1st Tour the second fight is used, since closing at the first one returns to
            // entry without a question. The flag allows one close only, or the tournament would
            // never end.
            if (s == stage && !closed && (s != 1 || hh.state.tour.FightIndex == 1)) {
                closed = true;
                return Act::CloseNo;
            }
            return Act::Win1;
        };
        QCOMPARE(h.start(), RunOutcome::Finished);
        int at = -1;
        for (int i = 0; i < h.showings.size(); ++i)
            if (h.showings[i].stage == stage && (stage != 1 || h.showings[i].fight == 1)) {
                // The first showing of the chosen fight is the one that was closed, so the entry
                // after it must be the same fight again.
                at = i;
                break;
            }
        QVERIFY(at >= 0);
        QCOMPARE(h.showings[at + 1].stage, stage);
        QCOMPARE(h.showings[at + 1].fight, h.showings[at].fight);
        QCOMPARE(h.showings[at + 1].texts.button1, h.showings[at].texts.button1);
        QCOMPARE(h.showings[at + 1].texts.button2, h.showings[at].texts.button2);
        // The whole list is compared, so the question was asked exactly once in the tournament.
        QCOMPARE(h.prompter.messages,
                 QStringList{QStringLiteral("Вы действительно хотите закрыть программу? Данные будут утеряны!")});
    }
}

void TestTournament::closeWithYesQuits()
{
    Harness h;
    h.state.EnglishUi = true;
    h.addPullers(6);
    h.policy = [](const Harness &hh, int s) { return s == 2 ? Act::CloseYes : fightOutcome(3, s, hh.state.dialog(s)); };
    QCOMPARE(h.start(), RunOutcome::Quit);
    QCOMPARE(h.prompter.messages,
             QStringList{QStringLiteral("Do you really want to close this program? Data won`t be saved!")});
    QCOMPARE(h.showings.last().stage, 2);
}

void TestTournament::superFinalCloseReappears()
{
    Harness h;
    h.addPullers(4);
    int superShown = 0;
    h.policy = [&](const Harness &, int s) {
        // Button 2 has to win the final, or there would be no super final to close.
        if (s == Stage::Final)
            return Act::Win2;
        // The counter goes up only when the super final is shown, because && stops before it at
        // other stages. Its first showing is closed, the second is decided.
        if (s == Stage::SuperFinal && ++superShown == 1)
            return Act::CloseYes; // no question is asked: the answer is never read
        return Act::Win1;
    };
    QCOMPARE(h.start(), RunOutcome::Finished);
    QCOMPARE(superShown, 2);
    QVERIFY(h.prompter.messages.isEmpty());
}

void TestTournament::newDrawTakesExactly5000Steps()
{
    for (int n : {4, 17, 32}) {
        Harness h(11);
        h.addPullers(n);
        // Closing at the first fight returns to entry, so the random numbers counted are those of
        // the draw alone.
        h.policy = [](const Harness &, int) { return Act::CloseNo; };
        QCOMPARE(h.start(), RunOutcome::ReturnedToEntry);
        // Each of the 5000 steps takes two random numbers, whatever the size of the field.
        QCOMPARE(h.random.calls, 10000);
        // A permutation of the table, and DrawIndex points at each puller's row.
        QStringList sorted = h.state.draw.DrawOrder;
        // Two lists that are equal after sorting hold the same names equally often: nobody was
        // lost or drawn twice.
        sorted.sort();
        QStringList names = h.state.column(RichEdit::RichEdit1).texts();
        names.sort();
        QCOMPARE(sorted, names);
        for (int k = 0; k < n; ++k)
            QCOMPARE(h.state.line(RichEdit::RichEdit1, h.state.draw.DrawIndex[k]), h.state.draw.DrawOrder[k]);
    }
    // Adding a puller between two starts makes a new draw.
    Harness h;
    h.addPullers(6);
    h.fixDraw();
    h.policy = [](const Harness &, int) { return Act::CloseNo; };
    h.start();
    // The fixed draw was made for these six pullers, so the start takes it over without a random
    // number.
    QCOMPARE(h.random.calls, 0);
    h.addPuller(QStringLiteral("Late"));
    h.start();
    QCOMPARE(h.random.calls, 10000);
}

void TestTournament::startRemovesNamelessRows()
{
    Harness h;
    h.addPullers(7);
    // Two neighbouring rows lose their names. A removal that moved on after deleting row 2 would
    // skip the row that had just moved up into its place.
    h.state.column(RichEdit::RichEdit1).setText(2, QString());
    h.state.column(RichEdit::RichEdit1).setText(3, QString());
    int drawn = 0;
    h.policy = [&](const Harness &hh, int) {
        // Read while the first fight is shown, because the return to entry empties this column.
        drawn = hh.state.lineCount(RichEdit::RichEdit7);
        return Act::CloseNo;
    };
    h.start();
    QCOMPARE(drawn, 5);
    QCOMPARE(h.state.PullerCount, 5);
    QCOMPARE(h.state.column(RichEdit::RichEdit1).texts(), (QStringList{"P01", "P02", "P05", "P06", "P07"}));
    // The row numbers are given anew after the removal, without gaps where P03 and P04 stood.
    QCOMPARE(h.state.column(RichEdit::RichEdit6).texts(), (QStringList{"1", "2", "3", "4", "5"}));
    // Six entries are taken for five pullers. The empty sixth shows that no old name was left
    // behind the last one.
    QCOMPARE(h.state.snapshots.SnapshotNames.mid(0, 6), (QStringList{"P01", "P02", "P05", "P06", "P07", ""}));
}

void TestTournament::startRefusesFieldSize_data()
{
    QTest::addColumn<int>("named");
    QTest::addColumn<int>("nameless");
    QTest::addColumn<QString>("message");
    QTest::addRow("3 pullers") << 3 << 0 << "Для начала турнира нужно не менее 4 участников";
    // Four rows are entered but only three have a name. Nameless rows go before the field is
    // counted, so the start is refused.
    QTest::addRow("4 rows, one without a name") << 3 << 1 << "Для начала турнира нужно не менее 4 участников";
    QTest::addRow("33 pullers") << 33 << 0 << "В турнире может участвовать не более 32 участников";
}

void TestTournament::startRefusesFieldSize()
{
    QFETCH(int, named);
    QFETCH(int, nameless);
    QFETCH(QString, message);
    Harness h;
    h.addPullers(named);
    for (int i = 0; i < nameless; ++i)
        h.addPuller(QString());
    const QVector<TextColumn> before = h.columns();
    QCOMPARE(h.start(), RunOutcome::Refused);
    QCOMPARE(h.prompter.messages, QStringList{message});
    QVERIFY(h.showings.isEmpty());
    // The nameless row is removed although the start is refused, so only the named pullers count.
    QCOMPARE(h.state.PullerCount, named);
    QCOMPARE(h.random.calls, 0);
    QVERIFY(h.state.control(Control::Button2).visible);
    QVERIFY(h.state.control(Control::Button2).enabled);
    QVERIFY(h.state.control(Control::Edit1).visible);
    // Only a start that had no row to remove leaves every column as it was.
    if (nameless == 0)
        QCOMPARE(h.columns(), before);
}

void TestTournament::shading()
{
    // One letter per line, g for gray and b for black, so a whole column can be compared as one
    // string.
    auto shade = [](const TextColumn &c) {
        QString s;
        for (int i = 0; i < c.count(); ++i)
            s += c.isGray(i) ? 'g' : 'b';
        return s;
    };
    Harness h;
    h.addPullers(6);
    h.fixDraw();
    QStringList seen;
    h.policy = [&](const Harness &hh, int s) {
        // Runs at each showing of the 3rd Tour. With 6 pullers there are two, so the list ends
        // with eight strings, and the check below takes the first four.
        if (s == 3) { // 3rd Tour: Group B has a carried line
            seen << shade(hh.state.column(RichEdit::RichEdit7)) << shade(hh.state.column(RichEdit::RichEdit8))
                 << shade(hh.state.column(RichEdit::RichEdit9)) << shade(hh.state.column(RichEdit::RichEdit11));
        }
        return Act::Win1;
    };
    h.start();
    // The shading changes with every pair: two black, two gray, two black. A column of three lines
    // ends with a gray one from the second pair.
    QCOMPARE(seen.mid(0, 4), (QStringList{"bbggbb", "bbg", "bbg", "bbg"}));
    // 2nd Tour Group A of 3 lines: line 2 is carried on, black, as line 0 of the 3rd Tour.
    QCOMPARE(h.state.column(RichEdit::RichEdit10).at(0), h.state.column(RichEdit::RichEdit8).at(2));
    QVERIFY(!h.state.column(RichEdit::RichEdit10).isGray(0));
    for (RichEdit c : {RichEdit::RichEdit17, RichEdit::RichEdit18, RichEdit::RichEdit19, RichEdit::RichEdit20})
        QVERIFY(!shade(h.state.column(c)).contains('g'));

    // 32 pullers: the 6th Tour appends to the 7th Tour column in black.
    Harness big;
    big.addPullers(32);
    big.policy = [](const Harness &hh, int s) { return fightOutcome(9, s, hh.state.dialog(s)); };
    big.start();
    QCOMPARE(shade(big.state.column(RichEdit::RichEdit17)), QStringLiteral("bb"));
    // The pattern is cut to the number of lines the column really has, so only the alternation by
    // pairs is checked, not the length.
    QCOMPARE(shade(big.state.column(RichEdit::RichEdit16)), QStringLiteral("bbggbbgg").left(big.state.lineCount(RichEdit::RichEdit16)));
}

void TestTournament::nextPairAtLastFirstTourFight()
{
    Harness h;
    h.addPullers(9);
    h.fixDraw();
    h.start();
    // The 1st Tour's last dialog shows the puller without a pair and the first winner.
    const Showing &last = h.showings[3];
    QCOMPARE(last.stage, 1);
    QCOMPARE(last.texts.label3, QStringLiteral("P09"));
    QCOMPARE(last.texts.label4, QStringLiteral("P01"));
    // The 2nd Tour's last fight shows the 3rd Tour's Group A lines as they are then.
    int secondTourLast = -1;
    // Overwritten on every match, so it ends at the last showing of the 2nd Tour.
    for (int i = 0; i < h.showings.size(); ++i)
        if (h.showings[i].stage == 2)
            secondTourLast = i;
    QCOMPARE(h.showings[secondTourLast].texts.label3, h.state.line(RichEdit::RichEdit10, 0));
    // The semifinal shows the Group A champion and an empty second line.
    for (const Showing &s : h.showings)
        if (s.stage == Stage::Semifinal) {
            QCOMPARE(s.texts.label3, h.state.line(RichEdit::RichEdit18, 0));
            QVERIFY(s.texts.label4.isEmpty());
        }
}

void TestTournament::finalPlacesAndScores()
{
    // 4 pullers: 1-4 only; the final won by the unbeaten puller needs no super final.
    Harness h;
    h.addPullers(4);
    h.fixDraw();
    QStringList scoresDuringRun;
    h.policy = [&](const Harness &hh, int) {
        // Looks at the score column at every showing. Scores may appear only when the last fight
        // is decided.
        for (const QString &s : hh.state.column(RichEdit::RichEdit21).texts())
            if (!s.isEmpty())
                scoresDuringRun << s;
        return Act::Win1;
    };
    h.start();
    QVERIFY(scoresDuringRun.isEmpty());
    QStringList places = h.state.column(RichEdit::RichEdit5).texts();
    QStringList scores = h.state.column(RichEdit::RichEdit21).texts();
    places.sort();
    scores.sort();
    // The column has one empty line more than there are pullers, hence the empty string in front.
    QCOMPARE(places, (QStringList{"", "1", "2", "3", "4"}));
    // Sorted as text and not by value, so 17 and 25 come before 5 and 9.
    QCOMPARE(scores, (QStringList{"", "17", "25", "5", "9"}));
    QCOMPARE(h.liveFights(Stage::SuperFinal), 0);
    QVERIFY(h.state.column(RichEdit::RichEdit20).isEmpty());
    QCOMPARE(h.placeOf(h.state.line(RichEdit::RichEdit18, 0)), QStringLiteral("1"));
    QCOMPARE(h.placeOf(h.state.line(RichEdit::RichEdit18, 1)), QStringLiteral("2"));

    // Super final: the 2nd fight column holds the semifinal winner first.
    Harness s;
    s.addPullers(4);
    s.fixDraw();
    // Button 1 wins up to the final, button 2 wins the final and the super final. The first puller
    // drawn thus comes unbeaten to the final and loses it, then stands second in the super final
    // and wins it.
    s.policy = [](const Harness &, int st) { return st == Stage::Final || st == Stage::SuperFinal ? Act::Win2 : Act::Win1; };
    s.start();
    QCOMPARE(s.state.line(RichEdit::RichEdit20, 0), s.state.line(RichEdit::RichEdit18, 1));
    QCOMPARE(s.state.line(RichEdit::RichEdit20, 1), s.state.line(RichEdit::RichEdit18, 0));
    const Showing &sf = s.showings.last();
    QCOMPARE(sf.texts.label3, sf.texts.button1 + QStringLiteral(" | 1 Поражение"));
    QCOMPARE(sf.texts.label4, sf.texts.button2 + QStringLiteral(" | 1 Поражение"));
    QCOMPARE(s.placeOf(s.state.line(RichEdit::RichEdit20, 1)), QStringLiteral("1"));
    // DrawIndex[0] is the table row of the first puller drawn, who wins the super final and with
    // it the 25 points.
    QCOMPARE(s.state.line(RichEdit::RichEdit21, s.state.draw.DrawIndex[0]), QStringLiteral("25"));
}

void TestTournament::endOfTournamentControls_data()
{
    QTest::addColumn<bool>("oneArm");
    QTest::addRow("one arm event") << true;
    QTest::addRow("double event") << false;
}

void TestTournament::endOfTournamentControls()
{
    QFETCH(bool, oneArm);
    Harness h;
    h.state.EnglishUi = true;
    h.state.info.EventType = oneArm ? QStringLiteral("One Arm Event") : QStringLiteral("Double-event");
    h.addPullers(10);
    // A log of what the engine does at the end of the tournament, in order. The two handlers note
    // the state at the moment they are called, which cannot be seen any more once start() has
    // returned.
    QStringList seen;
    h.actions.onButton3 = [&] { seen << QStringLiteral("3:") + h.state.control(Control::Button3).text; };
    h.actions.onButton4 = [&] {
        // Expected to be 0: the flag is set only after the protocol has been written.
        seen << QStringLiteral("4:finished=%1").arg(h.state.flags.TournamentFinished);
        // Rating order while the protocol is written.
        seen << h.holderOf(QStringLiteral("1")) + QLatin1Char('=') + h.state.line(RichEdit::RichEdit1, 0);
    };
    h.policy = [](const Harness &hh, int s) { return fightOutcome(5, s, hh.state.dialog(s)); };
    QCOMPARE(h.start(), RunOutcome::Finished);
    // One entry from each of the two Button3 calls and two from the single Button4 call between
    // them.
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen[0], QStringLiteral("3:Return"));
    QCOMPARE(seen[1], QStringLiteral("4:finished=0"));
    // Both halves of the entry name the same puller, so the holder of place 1 stood in row 0 while
    // the protocol was written.
    QVERIFY(seen[2].section('=', 0, 0) == seen[2].section('=', 1));
    QCOMPARE(seen[3], QStringLiteral("3:Rating"));
    QCOMPARE(h.state.flags.TournamentFinished, 1);
    QCOMPARE(h.state.flags.FirstArmDone, 1);
    QVERIFY(h.state.control(Control::Button4).enabled);
    QCOMPARE(h.state.control(Control::Button2).text, QStringLiteral("Start Other Arm Tournament"));
    if (oneArm)
        QVERIFY(!h.state.control(Control::Button2).visible);
    // A one arm event offers a new tournament. A double event hides that button, since the other
    // arm is still to come.
    QCOMPARE(h.state.control(Control::Button7).visible, oneArm);
    QCOMPARE(h.state.flags.KeepEventInfo, oneArm ? 1 : 0);
    if (oneArm)
        QCOMPARE(h.state.control(Control::Button7).text, QStringLiteral("New Tournament"));
    // Entered order again, places and scores with their lines.
    for (int r = 0; r < 10; ++r)
        QCOMPARE(h.state.line(RichEdit::RichEdit1, r), QStringLiteral("P%1").arg(r + 1, 2, 10, QLatin1Char('0')));
}

void TestTournament::otherArmStart()
{
    Harness h;
    h.state.EnglishUi = true;
    h.state.info.WeightClass = QStringLiteral("80");
    h.state.info.Arm = QStringLiteral("Right");
    h.state.info.TableNumber = QStringLiteral("3");
    h.addPullers(6);
    h.policy = [](const Harness &hh, int s) { return fightOutcome(2, s, hh.state.dialog(s)); };
    QCOMPARE(h.start(), RunOutcome::Finished);
    // Set by hand as if the rating were on display, so the start of the other arm has to bring the
    // caption back.
    h.state.control(Control::Button3).text = QStringLiteral("Return");
    h.state.control(Control::Button3).visible = true;
    int calls = h.random.calls;
    bool checked = false;
    h.policy = [&](const Harness &hh, int s) {
        // Checked once, at the first showing of the second run. A leftover line quits the program,
        // and the check for Finished below fails.
        if (!checked) {
            checked = true;
            // The other arm starts from an empty bracket, Place and Score columns.
            for (int c = 8; c <= 20; ++c)
                if (!hh.state.column(columnAt(c)).isEmpty())
                    return Act::CloseYes;
            // This column keeps one line per puller, so it is not empty itself. Joining the lines
            // shows that they hold no text.
            if (!hh.state.column(RichEdit::RichEdit5).texts().join(QString()).isEmpty())
                return Act::CloseYes;
        }
        return fightOutcome(3, s, hh.state.dialog(s));
    };
    QCOMPARE(h.start(), RunOutcome::Finished);
    QCOMPARE(h.state.info.Arm, QStringLiteral("Left"));
    QCOMPARE(h.state.window.ApplicationTitle, QStringLiteral("80 | Left | 3th Table"));
    QCOMPARE(h.state.window.WindowCaption, h.state.window.ApplicationTitle);
    QCOMPARE(h.state.flags.SecondArmRun, 1);
    QCOMPARE(h.state.control(Control::Button3).text, QStringLiteral("Rating"));
    QVERIFY(h.random.calls > calls || h.state.draw.LastDrawCount == 6);

    // Without a weight class the arm stays; Russian arms switch among themselves.
    QCOMPARE(Tournament::otherArm(QStringLiteral("Правая"), false), QStringLiteral("Левая"));
    QCOMPARE(Tournament::otherArm(QStringLiteral("Левая"), false), QStringLiteral("Правая"));
    QCOMPARE(Tournament::otherArm(QString(), true), QStringLiteral("Right"));
    QCOMPARE(Tournament::composeTitle(QString(), QString(), QString(), true), QStringLiteral("Tournament"));
    QCOMPARE(Tournament::composeTitle(QStringLiteral("70"), QStringLiteral("Левая"), QString(), false),
             QStringLiteral("70 | Левая"));
    Harness n;
    n.state.info.Arm = QStringLiteral("Правая");
    n.addPullers(4);
    // Set by hand, so the start counts as that of the other arm without a first one being played.
    n.state.flags.FirstArmDone = true;
    n.policy = [](const Harness &, int) { return Act::CloseNo; };
    n.start();
    QCOMPARE(n.state.info.Arm, QStringLiteral("Правая"));
    // The arm is unchanged because there is no weight class. The title still puts the separator
    // before it, after an empty weight.
    QCOMPARE(n.state.window.ApplicationTitle, QStringLiteral(" | Правая"));
}

void TestTournament::abandonedOtherArmKeepsSecondArm()
{
    Harness h;
    h.state.info.WeightClass = QStringLiteral("90");
    h.state.info.Arm = QStringLiteral("Правая");
    h.addPullers(5);
    h.policy = [](const Harness &hh, int s) { return fightOutcome(4, s, hh.state.dialog(s)); };
    QCOMPARE(h.start(), RunOutcome::Finished);
    // Repeated, because an arm switched at the start and not switched back would alternate between
    // the attempts.
    for (int attempt = 0; attempt < 3; ++attempt) {
        h.policy = [](const Harness &, int) { return Act::CloseNo; };
        QCOMPARE(h.start(), RunOutcome::ReturnedToEntry);
        // Back between the arms: the first arm's protocol can still be saved.
        QCOMPARE(h.state.flags.SecondArmRun, 0);
        QCOMPARE(h.state.flags.TournamentFinished, 1);
        QVERIFY(h.state.control(Control::Button4).enabled);
        QCOMPARE(h.state.info.Arm, QStringLiteral("Правая"));
    }
    bool sawLeft = false;
    h.policy = [&](const Harness &hh, int s) {
        // Assigned at every showing, so it holds what the last fight saw.
        sawLeft = hh.state.info.Arm == QStringLiteral("Левая");
        return fightOutcome(4, s, hh.state.dialog(s));
    };
    QCOMPARE(h.start(), RunOutcome::Finished);
    QVERIFY(sawLeft);
    QCOMPARE(h.state.info.Arm, QStringLiteral("Левая"));
    QVERIFY(!h.state.control(Control::Button4).enabled || h.state.flags.TournamentFinished);
}

void TestTournament::newTournament()
{
    Harness h;
    h.state.EnglishUi = true;
    h.state.info.EventType = QStringLiteral("One Arm Event");
    h.addPullers(7);
    h.policy = [](const Harness &hh, int s) { return fightOutcome(6, s, hh.state.dialog(s)); };
    QCOMPARE(h.start(), RunOutcome::Finished);
    // A document name set by hand, to see that only a confirmed new tournament clears it.
    h.state.documents.CurrentDocument = QStringLiteral("/tmp/xTable1.docx");

    // Not saved: No keeps everything and points at "Save Doc File".
    const QVector<TextColumn> before = h.columns();
    h.prompter.answers = {Prompter::Answer::No};
    // Refusing returns false, and the caller can tell from it that nothing was cleared.
    QVERIFY(!Button7Click(h.state, h.prompter));
    QCOMPARE(h.prompter.messages.last(),
             QStringLiteral("You didn`t save the protocol of tournament in doc-file! Do you really want to continue "
                            "without saving?"));
    QCOMPARE(h.state.window.Focus, Control::Button4);
    QCOMPARE(h.columns(), before);
    QCOMPARE(h.state.PullerCount, 7);

    h.prompter.answers = {Prompter::Answer::Yes};
    QVERIFY(Button7Click(h.state, h.prompter));
    QCOMPARE(h.state.PullerCount, 0);
    for (int c = 1; c <= ColumnCount; ++c)
        QVERIFY(h.state.column(columnAt(c)).isEmpty());
    QVERIFY(h.state.control(Control::Button2).visible);
    // The start button is back in view but disabled, as the table has no pullers yet.
    QVERIFY(!h.state.control(Control::Button2).enabled);
    QVERIFY(!h.state.control(Control::Button3).visible);
    QVERIFY(h.state.control(Control::Button3).enabled);
    QVERIFY(!h.state.control(Control::Button4).enabled);
    QVERIFY(h.state.control(Control::Button4).visible);
    QVERIFY(!h.state.control(Control::Button7).visible);
    QVERIFY(h.state.control(Control::Edit3).visible);
    QCOMPARE(h.state.flags.FirstArmDone, 0);
    // No field can have -1 pullers, so the next start cannot take the old draw for one that still
    // fits.
    QCOMPARE(h.state.draw.LastDrawCount, -1);
    QCOMPARE(h.state.flags.KeepEventInfo, 1);
    QVERIFY(h.state.documents.CurrentDocument.isEmpty());
    QCOMPARE(h.state.info.EventType, QStringLiteral("One Arm Event")); // offered again

    // Saved: no question.
    h.state.documents.ProtocolSaved = true;
    // The number of questions so far. It must be the same after the call, since a saved protocol
    // needs no confirmation.
    const int asked = h.prompter.messages.size();
    QVERIFY(Button7Click(h.state, h.prompter));
    QCOMPARE(h.prompter.messages.size(), asked);
    // The flag belongs to the tournament just cleared. If it stayed set, the next one could be
    // dropped without a question.
    QCOMPARE(h.state.documents.ProtocolSaved, 0);
}

// The guiless main runs the tests on a QCoreApplication, so no display is needed. The moc file has
// to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestTournament)
#include "tst_tournament.moc"
