/*
 * Carries each fight of a double-elimination bracket from display to result. show fills a stage's
 * dialog texts from the bracket columns, and a decision reads the two names back from those texts,
 * so show must have run for the fight before decide does. A decision is logged first, then moves
 * the winner and loser to their next columns or gives them places. Live clicks, pending decisions
 * kept from a correction and replays share this path; ReplayMode and m_applyingPending tell them
 * apart and limit what is recorded and announced. A back step does not reverse moves: it clears a
 * recorded result, the last log entry and the places, and requests a restart.
 */
#include "engine/FightRules.h"

#include "engine/Captions.h"
#include "engine/TourTable.h"

#include <algorithm>
#include <utility>

namespace armscore {

namespace {

using RE = RichEdit;

// Indexed by the place itself, so index 0 is a filler: place 1 scores 25, place 3 scores 9, place
// 6 scores 2. A longer list also needs a wider range check in FinalPlacing.
const char *const Scores[] = {"", "25", "17", "9", "5", "3", "2"};

} // namespace

// Both arguments are kept as references and must outlive this object. The presenter and listener
// are set separately and may stay null.
FightRules::FightRules(TournamentState &state, Prompter &prompter)
    : m_state(state), m_prompter(prompter)
{
}

DialogResult FightRules::showLive(int stage)
{
    // Must come before takePending, which finds a matching decision by the button texts that show
    // has just written.
    show(stage);
    if (const int button = takePending(stage)) {
        // The old value is restored rather than set to false, because a decided final can open the
        // super final, which comes through here again inside the outer call.
        const bool applying = m_applyingPending;
        m_applyingPending = true;
        const DialogResult r = decide(stage, button == 1);
        m_applyingPending = applying;
        return r;
    }
    // Cancel here looks the same as a closed dialog, so a caller that repeats on Cancel has to
    // check for a missing presenter itself, as superFinal does.
    if (!m_presenter)
        return DialogResult::Cancel;
    // The super final opens while the final's dialog is still on screen. Keeping the outer stage
    // lets stageOnScreen() report the final again afterwards.
    const int underneath = m_onScreen;
    m_onScreen = stage;
    // Sent after m_onScreen is set, so that a listener can ask stageOnScreen(), and before the
    // modal call, which returns only when the dialog is done.
    notify(ChangeListener::Change::Shown);
    const DialogResult r = m_presenter->showLive(stage);
    m_onScreen = underneath;
    if (r == DialogResult::Quit)
        m_quit = true;
    return r;
}

// Does not switch ReplayMode on: the caller must do that, or the decision is recorded and
// announced like a live one. A button other than 1 or 2 only refreshes the texts.
void FightRules::replay(int stage, int button)
{
    show(stage);
    if (button == 1)
        button1Click(stage);
    else if (button == 2)
        button2Click(stage);
}

// Call it before the pass decides its first fight. loggedButton and logDecision find the matching
// old entry by counting the fights logged since, so entries already in the log would shift every
// lookup.
void FightRules::beginPass()
{
    m_passBefore = m_state.log.takeArm(m_state.flags.SecondArmRun);
}

int FightRules::loggedButton(int stage) const
{
    const QVector<LoggedFight> &now = m_state.log.fights();
    const bool arm = m_state.flags.SecondArmRun;
    // The number of fights this arm has logged so far is the index of the next one in the old log.
    // After five logged fights, next is 5 and the sixth old entry is tried; it counts only if its
    // stage matches too.
    const qsizetype next = std::count_if(now.begin(), now.end(), [arm](const LoggedFight &f) { return f.secondArm == arm; });
    if (next >= m_passBefore.size() || m_passBefore[next].stage != stage)
        return 0;
    return m_passBefore[next].winner;
}

// Reads the flag that showTour stored, so it is valid only after the fight has been shown. Tours
// in which every puller fights give false here, although decideTour handles their fights as Group
// A ones.
bool FightRules::shownInGroupA(int stage) const
{
    return isTour(stage) && tourRule(stage).inGroupA && !tourRule(stage).everyPuller && m_state.tour.InGroupA[stage];
}

void FightRules::logDecision(int stage, bool firstWon)
{
    TournamentState &s = m_state;
    const DialogTexts &d = s.dialog(stage);
    LoggedFight f;
    f.stage = stage;
    f.fight = s.tour.FightIndex;
    f.groupA = shownInGroupA(stage);
    f.secondArm = s.flags.SecondArmRun;
    f.upper = d.button1;
    f.lower = d.button2;
    f.winner = firstWon ? 1 : 2;
    // A fight the pass replays, or a pending decision applied again, was
    // decided when it was first decided.
    const int index = int(s.log.ofArm(f.secondArm).size());
    // The exchange empties m_pendingTime, so one kept time serves one fight. An old entry's time
    // is reused only if both the fight and the winner agree; a changed result gets the current
    // time.
    if (m_applyingPending)
        f.decidedAt = std::exchange(m_pendingTime, QDateTime());
    else if (index < m_passBefore.size() && m_passBefore[index].sameFight(f) && m_passBefore[index].winner == f.winner)
        f.decidedAt = m_passBefore[index].decidedAt;
    else
        f.decidedAt = QDateTime::currentDateTimeUtc();
    s.log.append(f);
}

int FightRules::takePending(int stage)
{
    QVector<LoggedFight> &pending = m_state.log.pending;
    if (pending.isEmpty() || m_state.undo.ReplayMode)
        return 0;
    const DialogTexts &d = m_state.dialog(stage);
    LoggedFight shown;
    shown.stage = stage;
    shown.groupA = shownInGroupA(stage);
    shown.upper = d.button1;
    shown.lower = d.button2;
    for (int i = 0; i < pending.size(); ++i) {
        if (pending[i].samePairing(shown)) {
            // Taking the entry out means that a pending decision is applied at most once, even if
            // the same two pullers meet again.
            const LoggedFight kept = pending.takeAt(i);
            m_pendingTime = kept.decidedAt;
            // The same puller wins again, whichever button he is on now.
            return kept.winnerName() == d.button1 ? 1 : 2;
        }
    }
    return 0;
}

// ---------------------------------------------------------------- show

void FightRules::show(int stage)
{
    TournamentState &s = m_state;
    const bool en = s.english();
    DialogTexts &d = s.dialog(stage);
    if (isTour(stage)) {
        showTour(stage);
    } else if (stage == Stage::Semifinal) {
        d.caption = d.label1 = caption(Text::Semifinal, en);
        d.label2 = caption(Text::NextPair, en);
        d.button1 = s.line(RE::RichEdit19, 0);
        d.button2 = s.line(RE::RichEdit19, 1);
        d.label3 = s.line(RE::RichEdit18, 0);
        d.label4 = s.line(RE::RichEdit18, 1);
    } else if (stage == Stage::Final) {
        d.caption = d.label1 = caption(Text::Final, en);
        d.label2 = caption(Text::Score, en);
        d.button1 = s.line(RE::RichEdit18, 0);
        d.button2 = s.line(RE::RichEdit18, 1);
        d.label3 = d.button1 + caption(Text::Underfeated, en);
        d.label4 = d.button2 + caption(Text::OneLoss, en);
    } else if (stage == Stage::SuperFinal) {
        d.caption = d.label1 = caption(Text::SuperFinal, en);
        d.label2 = caption(Text::Score, en);
        d.button1 = s.line(RE::RichEdit20, 0);
        d.button2 = s.line(RE::RichEdit20, 1);
        d.label3 = d.button1 + caption(Text::OneLoss, en);
        d.label4 = d.button2 + caption(Text::OneLoss, en);
    } else {
        return;
    }
    // Tours have set these themselves in showTour, where the shown labels can differ from label3
    // and label4. The array index relies on Semifinal, Final and SuperFinal being consecutive
    // numbers in this order.
    if (!isTour(stage)) {
        d.shownLabel3 = d.label3;
        d.shownLabel4 = d.label4;
        static constexpr RichEdit PairColumns[] = {RE::RichEdit19, RE::RichEdit18, RE::RichEdit20};
        markFightOnScreen(PairColumns[stage - Stage::Semifinal], 0);
    }
    const LoggedFight *last = s.log.lastOfArm(s.flags.SecondArmRun);
    d.lastDecision = last ? caption(Text::LastDecision, en).arg(last->winnerName(), last->loserName()) : QString();
    // The back button uses this to find the fight to reopen, so a replay must not move it.
    if (!s.undo.ReplayMode)
        s.undo.LastShownFight[stage] = s.tour.FightIndex;
}

void FightRules::markFightOnScreen(RichEdit column, int line)
{
    if (m_state.undo.ReplayMode)
        return;
    m_state.window.FightColumn = column;
    m_state.window.FightLine = line;
}

void FightRules::showTour(int t)
{
    TournamentState &s = m_state;
    const TourRule &rule = tourRule(t);
    const bool en = s.english();
    DialogTexts &d = s.dialog(t);
    d.label1 = caption(Text::Fight, en);
    d.label2 = caption(Text::NextPair, en);

    const int p = s.tour.PairLine[t];
    if (rule.everyPuller) {
        d.caption = tourCaption(t, true, en);
        d.button1 = s.line(rule.groupA, p);
        d.button2 = s.line(rule.groupA, p + 1);
        if (p + 3 < s.PullerCount) {
            d.label3 = s.line(rule.groupA, p + 2);
            d.label4 = s.line(rule.groupA, p + 3);
        } else {
            d.label3 = s.line(rule.nextPair, 0);
            d.label4 = s.line(rule.nextPair, 1);
        }
        d.shownLabel3 = d.label3;
        d.shownLabel4 = d.label4;
        markFightOnScreen(rule.groupA, p);
        return;
    }

    const int a = s.tour.GroupACount[t];
    const int c = int(s.tour.CarryA);
    const bool groupA = p < a - c - 1;
    if (groupA) {
        d.caption = tourCaption(t, true, en);
        d.button1 = s.line(rule.groupA, p);
        d.button2 = s.line(rule.groupA, p + 1);
    } else {
        d.caption = tourCaption(t, false, en);
        d.button1 = s.line(rule.groupB, p + c - a);
        d.button2 = s.line(rule.groupB, p + c - a + 1);
    }
    // Kept for decideTour and shownInGroupA, which rely on it instead of working out the group
    // again.
    if (rule.inGroupA)
        s.tour.InGroupA[t] = groupA;

    // The next pair: the rules apply in order, a later one overwriting.
    if (p + 3 < a - c) {
        d.label3 = s.line(rule.groupA, p + 2);
        d.label4 = s.line(rule.groupA, p + 3);
    }
    if (a - c - 1 < p + 3) {
        d.label3 = s.line(rule.groupB, p + c - a + 2);
        d.label4 = s.line(rule.groupB, p + c - a + 3);
    }
    const bool lastFight = rule.keepsLastFightIndex || p + 3 >= 2 * s.tour.LastFightIndex + 2;
    if (lastFight) {
        d.label3 = s.line(rule.nextPair, 0);
        d.label4 = rule.nextPairDashes ? QStringLiteral("--") : s.line(rule.nextPair, 1);
    }
    d.shownLabel3 = d.label3;
    d.shownLabel4 = d.label4;
    // The last Group B fight gives the semifinal its second puller; the
    // first one, the loser of the last Group A fight, is known by then.
    const QString semifinalist = s.line(RE::RichEdit19, 0);
    // Only the shown labels change here; label3 and label4 keep the texts chosen above. With no
    // semifinalist entered yet, the shown labels stay equal to them.
    if (!groupA && isLastGroupBFight(rule.semifinal, a, s.tour.GroupBCount[t]) && !semifinalist.isEmpty()) {
        d.shownLabel3 = semifinalist;
        d.shownLabel4 = QStringLiteral("--");
    }
    if (groupA)
        markFightOnScreen(rule.groupA, p);
    else
        markFightOnScreen(rule.groupB, p + c - a);
}

// ---------------------------------------------------------------- decisions

DialogResult FightRules::button1Click(int stage) { return decide(stage, true); }
DialogResult FightRules::button2Click(int stage) { return decide(stage, false); }

DialogResult FightRules::decide(int stage, bool firstWon)
{
    TournamentState &s = m_state;
    const DialogTexts &d = s.dialog(stage);
    const QString winner = firstWon ? d.button1 : d.button2;
    const QString loser = firstWon ? d.button2 : d.button1;
    // Logging comes before any move because a lost final opens the super final inside this call.
    // The final has to stand before it in the log, and has to use up its own pending time before
    // the super final can bring another.
    logDecision(stage, firstWon);

    if (isTour(stage)) {
        decideTour(stage, firstWon);
    } else if (stage == Stage::Semifinal) {
        s.AppendBlack(RE::RichEdit18, winner);
        s.SetPlace(loser, QStringLiteral("3"));
        // A replay works from the recorded results, so it must not write them again. A pending
        // decision is not a replay and is recorded here like a click.
        if (!s.undo.ReplayMode)
            s.setRecorded(Stage::Semifinal, 0, firstWon ? 1 : 2);
        notify(ChangeListener::Change::Decision);
    } else if (stage == Stage::Final) {
        if (firstWon) {
            FinalPlacing(winner, loser);
            notify(ChangeListener::Change::Decision);
        } else {
            // The puller with one loss won: both now have one loss, and the
            // super final between the same two decides.
            s.AppendBlack(RE::RichEdit20, winner);
            s.AppendBlack(RE::RichEdit20, loser);
            // Announced before the super final opens, so the final's result is reported even if
            // the program ends while that dialog is still up.
            notify(ChangeListener::Change::Decision);
            superFinal();
        }
    } else if (stage == Stage::SuperFinal) {
        FinalPlacing(winner, loser);
        notify(ChangeListener::Change::Decision);
    }
    // Ok is returned even when the scorer quit inside the super final, whose own result is
    // dropped; quitRequested() is what reveals it.
    return DialogResult::Ok;
}

void FightRules::superFinal()
{
    TournamentState &s = m_state;
    const bool replaying = s.undo.ReplayMode;
    // The super final was already decided in the log held before this pass, so it is applied again
    // without a dialog. ReplayMode is on just for this call and then goes back to the caller's
    // value.
    if (const int kept = loggedButton(Stage::SuperFinal)) {
        s.undo.ReplayMode = true;
        replay(Stage::SuperFinal, kept);
        s.undo.ReplayMode = replaying;
        return;
    }
    // Live, also after a final the pass replayed or a pending decision gave.
    const bool applying = std::exchange(m_applyingPending, false);
    s.undo.ReplayMode = false;
    // A closed dialog gives Cancel and is shown again, since the tournament has no result without
    // this fight. A back step also returns Ok and ends the loop. Without a presenter each turn
    // would give Cancel, so the loop must stop itself.
    for (;;) {
        const DialogResult r = showLive(Stage::SuperFinal);
        if (r == DialogResult::Ok || r == DialogResult::Quit || !m_presenter)
            break;
    }
    s.undo.ReplayMode = replaying;
    m_applyingPending = applying;
}

void FightRules::decideTour(int t, bool firstWon)
{
    TournamentState &s = m_state;
    const TourRule &rule = tourRule(t);
    const DialogTexts &d = s.dialog(t);
    const QString w = firstWon ? d.button1 : d.button2;
    const QString l = firstWon ? d.button2 : d.button1;
    const int a = s.tour.GroupACount[t];
    const int b = s.tour.GroupBCount[t];

    // A tour whose rule has neither everyPuller nor inGroupA is decided wholly by the Group B
    // rules.
    const bool groupA = rule.everyPuller || (rule.inGroupA && s.tour.InGroupA[t]);
    if (groupA) {
        if (isGroupAFinal(rule.groupAFinal, a)) {
            // The last Group A fight: the champion waits in the final.
            s.AppendBlack(RE::RichEdit18, w);
            s.AppendBlack(RE::RichEdit19, l);
        } else {
            // Each count must rise together with its column: the next tour works out its pairs
            // from the counts and reads the names from the columns. The Group B count also tells
            // returnsToEntry that a fight has been decided.
            s.tour.GroupACount[t + 1] += 1;
            s.AppendShaded(rule.nextA, w);
            s.tour.GroupBCount[t + 1] += 1;
            s.AppendShaded(rule.nextB, l);
        }
    } else {
        // A Group B loser is added to no further column, so he is out. He gets a place here only
        // as the loser of the last Group B fight, or as fifth when the rule asks for it with a = 3
        // and b = 2.
        if (isLastGroupBFight(rule.semifinal, a, b)) {
            s.AppendBlack(RE::RichEdit19, w);
            s.SetPlace(l, QStringLiteral("4"));
        } else if (b != 2 || a == 3) {
            s.tour.GroupBCount[t + 1] += 1;
            if (rule.groupBShaded)
                s.AppendShaded(rule.nextB, w);
            else
                s.AppendBlack(rule.nextB, w);
            if (rule.placeFiveAtThree && b == 2 && a == 3)
                s.SetPlace(l, QStringLiteral("5"));
        }
        if (rule.recordsFifthSixth)
            recordFifthSixth(t, w, l);
    }
    if (!s.undo.ReplayMode)
        s.setRecorded(t, s.tour.FightIndex, firstWon ? 1 : 2);
    notify(ChangeListener::Change::Decision);
}

// Keeps who beat whom in the two fights that settle places five and six. The places themselves
// have to wait for FinalPlacing, when it is known which of the two winners ended fourth.
void FightRules::recordFifthSixth(int t, const QString &w, const QString &l)
{
    TournamentState &s = m_state;
    const int a = s.tour.GroupACount[t];
    const int b = s.tour.GroupBCount[t];
    const int c = int(s.tour.CarryA);
    const int p = s.tour.PairLine[t];
    if (b == 4) {
        if (p == a - c) {
            s.fifthSixth.FifthSixthWinner1 = w;
            s.fifthSixth.FifthSixthLoser1 = l;
        } else if (p == a - c + 2) {
            s.fifthSixth.FifthSixthWinner2 = w;
            s.fifthSixth.FifthSixthLoser2 = l;
        }
    } else if (b == 3) {
        s.fifthSixth.FifthSixthWinner1 = w;
        s.fifthSixth.FifthSixthLoser1 = l;
        // The puller carried on at the tour's start is looked up in the pair
        // of the previous tour's Group B column that he won.
        const int first = carriedPairLine(tourRule(t), s.tour.GroupBCount[t - 1]);
        if (first < 0)
            return;
        const QString x = s.line(tourRule(t).groupB, 2);
        const RichEdit previousB = tourRule(t - 1).groupB;
        const QString one = s.line(previousB, first);
        const QString two = s.line(previousB, first + 1);
        if (x == one) {
            s.fifthSixth.FifthSixthWinner2 = one;
            s.fifthSixth.FifthSixthLoser2 = two;
        } else if (x == two) {
            s.fifthSixth.FifthSixthWinner2 = two;
            s.fifthSixth.FifthSixthLoser2 = one;
        }
    }
}

// Expects third and fourth place to be set already, since it looks up the fourth to rank the two
// below him. Scores are then read from the place column, so they must come after the last
// SetPlace.
void FightRules::FinalPlacing(const QString &winner, const QString &loser)
{
    TournamentState &s = m_state;
    s.SetPlace(winner, QStringLiteral("1"));
    s.SetPlace(loser, QStringLiteral("2"));

    auto holdsFourth = [&s](const QString &name) {
        if (name.isEmpty())
            return false;
        for (int r = 0; r <= s.PullerCount; ++r) {
            if (s.line(RE::RichEdit5, r) == QLatin1String("4") && s.line(RE::RichEdit1, r) == name)
                return true;
        }
        return false;
    };
    auto place = [&s](const QString &name, const char *text) {
        if (!name.isEmpty())
            s.SetPlace(name, QString::fromLatin1(text));
    };
    // The puller beaten by the eventual fourth takes sixth, the other loser fifth. If A beat C, B
    // beat D and A ended fourth, C gets 6 and D gets 5. Names that were never recorded are empty
    // and place nobody.
    if (holdsFourth(s.fifthSixth.FifthSixthWinner1)) {
        place(s.fifthSixth.FifthSixthLoser1, "6");
        place(s.fifthSixth.FifthSixthLoser2, "5");
    }
    if (holdsFourth(s.fifthSixth.FifthSixthWinner2)) {
        place(s.fifthSixth.FifthSixthLoser2, "6");
        place(s.fifthSixth.FifthSixthLoser1, "5");
    }

    TextColumn &scores = s.column(RE::RichEdit21);
    for (int r = 0; r <= s.PullerCount; ++r) {
        const QString p = s.line(RE::RichEdit5, r);
        // The check keeps the index within Scores: text "3" gives index 3 and a score of 9. Rows
        // with an empty or any other place keep their score text.
        if (p.size() == 1 && p[0] >= QLatin1Char('1') && p[0] <= QLatin1Char('6'))
            scores.setText(r, QString::fromLatin1(Scores[p[0].unicode() - '0']));
    }
    s.control(Control::Button4).enabled = true;
}

// ---------------------------------------------------------------- back button

DialogResult FightRules::button3Click(int stage)
{
    return back(stage);
}

void FightRules::clearUndoFlags()
{
    m_state.undo.UndoInStage.fill(false);
    m_state.undo.UndoAtStageEnd.fill(false);
}

DialogResult FightRules::back(int stage)
{
    TournamentState &s = m_state;
    // Nothing has been decided yet, so there is no fight to step back to; the log, the records and
    // the places stay untouched.
    if (returnsToEntry(stage)) {
        s.flags.ReturnToEntry = true;
        return DialogResult::Ok;
    }
    if (isTour(stage)) {
        backTour(stage);
    } else {
        // The stage to reopen, with 0 for none. The final is never recorded, so going back to it
        // from the super final clears no record.
        int target = 0;
        if (stage == Stage::SuperFinal) {
            target = Stage::Final;
        } else if (stage == Stage::Final) {
            target = Stage::Semifinal;
            s.setRecorded(Stage::Semifinal, 0, 0);
        } else if (stage == Stage::Semifinal) {
            // Searches downwards because the bracket may have ended before the last tour. The
            // first tour found with a result for its last shown fight is the one that led to the
            // semifinal.
            for (int t = TourCount; t >= Stage::FirstTour; --t) {
                if (s.recorded(t, s.undo.LastShownFight[t]) != 0) {
                    target = t;
                    s.setRecorded(t, s.undo.LastShownFight[t], 0);
                    break;
                }
            }
            s.setRecorded(Stage::Semifinal, 0, 0);
        } else {
            return DialogResult::Ok;
        }
        clearUndoFlags();
        if (target > 0) {
            s.undo.UndoInStage[target] = true;
            s.undo.UndoAtStageEnd[target] = true;
        }
    }
    // "<<" steps back through the log as it stands; what a correction left
    // pending is no longer applied.
    s.log.removeLastOfArm(s.flags.SecondArmRun);
    s.log.pending.clear();
    s.ClearPlaces();
    // The result is Ok as after a decision; this flag is what sets a back step apart.
    s.undo.RestartRequested = true;
    notify(ChangeListener::Change::Back);
    return DialogResult::Ok;
}

void FightRules::backTour(int t)
{
    TournamentState &s = m_state;
    // Index 0 is the tour's first fight, so the one to reopen lies in the tour before, and
    // UndoAtStageEnd marks that. Otherwise the fight just before is cleared: with fight index 3 on
    // screen, record 2 is reset.
    if (s.undo.LastShownFight[t] == 0 && !tourRule(t).firstStage) {
        // The first fight of the tour: reopen the last shown fight of the tour before.
        s.setRecorded(t, 0, 0);
        s.setRecorded(t - 1, s.undo.LastShownFight[t - 1], 0);
        for (int k = 1; k <= t - 2; ++k)
            s.undo.UndoInStage[k] = false;
        s.undo.UndoInStage[t - 1] = true;
        s.undo.UndoInStage[t] = false;
        s.undo.UndoAtStageEnd.fill(false);
        s.undo.UndoAtStageEnd[t - 1] = true;
    } else {
        s.setRecorded(t, s.tour.FightIndex - 1, 0);
        for (int k = 1; k <= t - 1; ++k)
            s.undo.UndoInStage[k] = false;
        s.undo.UndoInStage[t] = true;
        s.undo.UndoAtStageEnd.fill(false);
    }
}

// ---------------------------------------------------------------- close request

bool FightRules::returnsToEntry(int stage) const
{
    // The first stage with no fight decided in this pass: a decision of it
    // counts a loser into the next tour's Group B.
    return isTour(stage) && tourRule(stage).firstStage && m_state.tour.GroupBCount[stage + 1] <= 0;
}

// Before the first decision a close leads back to entry mode without a question, as no result can
// be lost. Otherwise the scorer's answer decides between Quit and Cancel.
DialogResult FightRules::closeRequest(int stage)
{
    if (returnsToEntry(stage)) {
        m_state.flags.ReturnToEntry = true;
        return DialogResult::Ok;
    }
    if (stage == Stage::SuperFinal)
        return DialogResult::Cancel; // shown again at once, no question
    return askQuit();
}

DialogResult FightRules::askQuit()
{
    const bool en = m_state.english();
    // Yes loses the tournament on screen: No is the default, so that Esc and
    // then Enter do not end the program.
    const bool yes = m_prompter.askYesNo(Prompter::Icon::Warning, caption(Text::ExitCaption, en),
                                         caption(Text::ExitQuestion, en), Prompter::Answer::No);
    if (yes) {
        // Set before the listener is told, so that quitRequested() is already true when it reacts.
        m_quit = true;
        notify(ChangeListener::Change::Quit);
        return DialogResult::Quit;
    }
    return DialogResult::Cancel;
}

// ---------------------------------------------------------------- journal

void FightRules::notify(ChangeListener::Change change)
{
    // A replay re-applies what is already recorded; only the scorer's own
    // clicks change the event.
    if (m_listener && !m_state.undo.ReplayMode && !m_applyingPending)
        m_listener->tournamentChanged(change);
}

} // namespace armscore
