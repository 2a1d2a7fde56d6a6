// Correcting a decided result, and "<<" after the deciding fight: both run
// the tournament again from its draw by the replay of the run loop.

#include "engine/Captions.h"
#include "engine/TourTable.h"
#include "engine/Tournament.h"

namespace armscore {

using RE = RichEdit;

namespace {

// Ends a trial pass at the first fight that comes to the scorer.
class FirstLiveFight : public FightPresenter {
public:
    // Only a reference to the rules is kept, so the tournament they belong to must outlive this
    // presenter.
    explicit FirstLiveFight(const FightRules &rules) : m_rules(rules) {}
    DialogResult showLive(int stage) override
    {
        // Stage numbers start at 1, so 0 means that no fight has come yet. Only the first fight is
        // noted; a later call would otherwise overwrite the one the preview reports.
        if (this->stage == 0) {
            this->stage = stage;
            groupA = m_rules.shownInGroupA(stage);
        }
        return DialogResult::Quit;
    }
    // Still 0 after the pass when no fight needed the scorer; previewCorrection tells the two
    // outcomes apart by it.
    int stage = 0;
    bool groupA = false;

private:
    const FightRules &m_rules;
};

// Makes lists comparable without regard to order, while repeated names still count: "B, A" and "A,
// B" give the same string, "A, A, B" another.
QString sorted(QStringList names)
{
    names.sort();
    return names.join(QLatin1Char('\n'));
}

} // namespace

bool Tournament::finishedShown() const
{
    const TournamentState &s = m_state;
    return m_rules.stageOnScreen() == 0 && s.flags.FirstArmDone && s.flags.TournamentFinished;
}

// Tells whether the bracket still belongs to the pullers now in the table. The line counts are
// compared first, then the names of RichEdit7 with the first PullerCount names of RichEdit1. Order
// is ignored, so a table that was only sorted differently still passes, while a renamed or
// replaced puller does not.
bool Tournament::bracketHoldsTheTable() const
{
    const TournamentState &s = m_state;
    const int n = s.PullerCount;
    if (n < MinPullers || n > MaxPullers || s.lineCount(RE::RichEdit7) != n || s.lineCount(RE::RichEdit5) <= n
        || s.lineCount(RE::RichEdit21) <= n)
        return false;
    return sorted(s.column(RE::RichEdit7).texts()) == sorted(s.column(RE::RichEdit1).texts().mid(0, n));
}

// The order of the checks decides which reason is reported, and the index is tested before the log
// is read with it. The state of the table matters only after the end; a running tournament skips
// that part.
CorrectionRefusal Tournament::correctionRefusal(int index, int winner) const
{
    const TournamentState &s = m_state;
    if (index < 0 || index >= s.log.count() || (winner != 1 && winner != 2))
        return CorrectionRefusal::NoSuchFight;
    const LoggedFight &f = s.log.at(index);
    if (f.secondArm != s.flags.SecondArmRun)
        return CorrectionRefusal::FirstArmOver;
    const bool running = m_rules.stageOnScreen() != 0;
    if (!running && !finishedShown())
        return CorrectionRefusal::NotNow;
    if (winner == f.winner)
        return CorrectionRefusal::SameWinner;
    if (!running) {
        // An other-arm start that was abandoned has emptied the first arm's bracket.
        if (s.lineCount(RE::RichEdit7) == 0)
            return CorrectionRefusal::FirstArmOver;
        if (!bracketHoldsTheTable())
            return CorrectionRefusal::PullersChanged;
    }
    return CorrectionRefusal::None;
}

// Expects an index and winner that correctionRefusal has accepted. The arm's log is split at the
// corrected fight: what came before it and the fight itself stand, and what came later becomes
// pending for the replay to use where the pairs still match.
void Tournament::applyCorrection(int index, int winner)
{
    TournamentState &s = m_state;
    const bool arm = s.flags.SecondArmRun;
    const QVector<LoggedFight> old = s.log.ofArm(arm);
    // The index counts over both arms, k within one. With 12 first-arm fights logged, index 15 of
    // the second arm gives k = 3.
    const int k = index - s.log.firstOfArm(arm);

    QVector<LoggedFight> standing = old.mid(0, k);
    LoggedFight corrected = old[k];
    corrected.winner = winner;
    corrected.decidedAt = QDateTime::currentDateTimeUtc();
    standing.append(corrected);
    // What an earlier correction left pending stays so, after this one's.
    QVector<LoggedFight> pending = old.mid(k + 1);
    pending += s.log.pending;
    s.log.replaceArm(arm, standing);
    s.log.pending = pending;

    // The recorded buttons are rebuilt from the standing fights alone, otherwise the replay would
    // still press the old button for the corrected fight and those after it. The final and super
    // final are left out, as they are not recorded.
    s.undo.RecordedResults = {};
    for (const LoggedFight &f : standing)
        if (f.stage <= Stage::Semifinal)
            s.setRecorded(f.stage, f.fight, f.winner);

    // The replay comes to the fight after the corrected one first.
    WaitingFight next;
    // A final won by the lower puller leads to a super final, won by the upper one to no further
    // fight. Neither case can be read from the schedule, which ends with the final.
    if (corrected.stage == Stage::Final)
        next = corrected.winner == 2 ? WaitingFight{Stage::SuperFinal, 0} : WaitingFight{0, 0};
    else if (corrected.stage != Stage::SuperFinal) {
        // The order of fights depends on the field size alone, so the number of standing fights is
        // the index of the next one. With 8 pullers and the fourth fight corrected, entry 4 is the
        // first fight of the 2nd Tour.
        const ScheduledFight after = fightSchedule(s.PullerCount).value(standing.size());
        next = {after.stage, after.fight};
    }
    prepareResumePass(next);
}

CorrectionPreview Tournament::previewCorrection(int index, int winner)
{
    CorrectionPreview p;
    p.refusal = correctionRefusal(index, winner);
    if (p.refusal != CorrectionRefusal::None)
        return p;
    const TournamentState &s = m_state;
    p.fight = s.log.at(index);
    p.winner = winner;
    p.finished = m_rules.stageOnScreen() == 0;
    p.protocolSaved = p.finished && s.documents.ProtocolSaved;

    // The same correction on a copy, its pass played until a fight needs the scorer.
    TournamentState copy = s;
    // The trial gets its own prompter, actions and random source as well as its own state, so the
    // pass does not go through those of the live tournament.
    SilentPrompter prompter;
    NoActions actions;
    NoRandom random;
    Tournament trial(copy, prompter, actions, random);
    FirstLiveFight probe(trial.fightRules());
    trial.setPresenter(&probe);
    trial.applyCorrection(index, winner);
    // Must be counted after applyCorrection, which fills the pending list, and before the pass,
    // which uses it up. With 5 pending before and 2 after, 3 decisions are kept.
    const int pendingBefore = int(copy.log.pending.size());
    const PassEnd end = trial.pass();
    p.kept = pendingBefore - int(copy.log.pending.size());
    if (probe.stage > 0) {
        const DialogTexts &d = copy.dialog(probe.stage);
        p.waitingStage = probe.stage;
        p.waitingGroupA = probe.groupA;
        p.waitingUpper = d.button1;
        p.waitingLower = d.button2;
        // An old decision still waits for a fight: this one had another pair.
        p.pairChanged = !copy.log.pending.isEmpty();
    } else {
        p.ends = end == PassEnd::Completed;
        p.dropped = int(copy.log.pending.size());
    }
    return p;
}

// A refusal returns false before anything is changed. The listeners are told last, when the log
// and the restart request are both in place.
bool Tournament::correctRunning(int index, int winner)
{
    if (m_rules.stageOnScreen() == 0 || correctionRefusal(index, winner) != CorrectionRefusal::None)
        return false;
    applyCorrection(index, winner);
    // The dialog closes with OK; the run loop then replays as after "<<".
    m_state.undo.RestartRequested = true;
    notify(ChangeListener::Change::Correction);
    return true;
}

RunOutcome Tournament::correctFinished(int index, int winner)
{
    if (m_rules.stageOnScreen() != 0 || correctionRefusal(index, winner) != CorrectionRefusal::None)
        return RunOutcome::Refused;
    // Reopening has to come first: it clears the pending decisions, and would throw away those
    // that applyCorrection sets aside.
    reopenFinished();
    applyCorrection(index, winner);
    return runReopened();
}

bool Tournament::mayUndoFinished() const
{
    const TournamentState &s = m_state;
    return finishedShown() && s.log.lastOfArm(s.flags.SecondArmRun) && bracketHoldsTheTable();
}

RunOutcome Tournament::undoFinished()
{
    if (!mayUndoFinished())
        return RunOutcome::Refused;
    TournamentState &s = m_state;
    reopenFinished();
    const bool arm = s.flags.SecondArmRun;
    // Copied, not pointed to: lastOfArm returns a pointer into the log, and the removal on the
    // next line would leave it invalid.
    const LoggedFight last = *s.log.lastOfArm(arm);
    s.log.removeLastOfArm(arm);
    s.setRecorded(last.stage, last.fight, 0); // the final stages are never recorded
    prepareResumePass(WaitingFight{last.stage, last.fight});
    return runReopened();
}

// Brings an ended tournament back to the state of a running one, for both the correction and the
// undo. Callers test their conditions beforehand, because those read the finished flags that are
// reset here.
void Tournament::reopenFinished()
{
    TournamentState &s = m_state;
    // The table in the order it was entered, as a running tournament has it.
    if (matches(s.control(Control::Button3).text, Text::Return))
        m_actions.button3Click();
    s.flags.TournamentFinished = false;
    if (!s.flags.SecondArmRun) {
        // The first (or only) tournament of the event ends once more.
        s.flags.FirstArmDone = false;
        s.control(Control::Button2).text = caption(Text::StartTournamentBang, s.english());
    }
    // Abandoned in its 1st Tour, it would start again with its draw.
    s.draw.LastDrawCount = s.PullerCount;
    enterTournamentMode();
    for (Control c : {Control::Button3, Control::Button7, Control::Label23, Control::ProgressBar1})
        s.control(c).visible = false;
    s.takeSnapshots();
    // A protocol saved earlier shows the results before the change, so it no longer counts as
    // saved.
    s.documents.ProtocolSaved = false;
    s.log.pending.clear();
}

RunOutcome Tournament::runReopened()
{
    TournamentState &s = m_state;
    s.log.reopened = true;
    // One write of the journal holds the whole correction.
    notify(ChangeListener::Change::Correction);
    ControlState &startButton = s.control(Control::Button2);
    // The start button stays disabled while the loop runs, so no second start can come from it,
    // and is enabled again whatever the outcome.
    startButton.enabled = false;
    const RunOutcome outcome = runLoop();
    startButton.enabled = true;
    return outcome;
}

// ---------------------------------------------------------------- texts

QString correctionQuestion(const CorrectionPreview &p, bool en)
{
    const LoggedFight &f = p.fight;
    const QString newWinner = p.winner == 1 ? f.upper : f.lower;
    QStringList parts;
    parts.append(caption(Text::CorrectedWinner, en)
                     .arg(newWinner, f.winnerName(), stageName(f.stage, f.groupA, en)));
    // Three cases: the tournament ends with decisions left over, nothing is lost, or a changed
    // pair stops the replay. Ending with 3 kept and 2 dropped takes the first; ending with none
    // dropped takes the second.
    if (p.ends && p.dropped > 0)
        parts.append(caption(Text::KeptThenEnds, en).arg(QString::number(p.kept), QString::number(p.dropped)));
    else if (p.ends || !p.pairChanged)
        parts.append(caption(Text::EveryLaterKept, en));
    else
        parts.append(caption(p.kept == 1 ? Text::KeptOneBeforeChange : Text::KeptManyBeforeChange, en)
                         .arg(QString::number(p.kept), stageName(p.waitingStage, p.waitingGroupA, en), p.waitingUpper,
                              p.waitingLower));
    if (p.finished)
        parts.append(caption(Text::RemadeAtEnd, en));
    if (p.protocolSaved)
        parts.append(caption(Text::SavedProtocolAgain, en));
    return parts.join(QLatin1Char(' ')) + QStringLiteral("\n\n") + caption(Text::CorrectQuestion, en);
}

QString undoFinishedQuestion(const TournamentState &s, bool en)
{
    const LoggedFight *last = s.log.lastOfArm(s.flags.SecondArmRun);
    if (!last)
        return QString();
    QStringList parts{caption(Text::UndoQuestion, en)
                          .arg(stageName(last->stage, last->groupA, en), last->winnerName(), last->loserName()),
                      caption(Text::RemadeAtEnd, en)};
    if (s.documents.ProtocolSaved)
        parts.append(caption(Text::SavedProtocolAgain, en));
    return parts.join(QLatin1Char(' '));
}

// Finds the log entry for a clicked line of a bracket column, or -1 when the line has no full pair
// or the pair has no logged decision in the current arm.
int loggedEntryAt(const TournamentState &s, RichEdit column, int line)
{
    const int first = line - line % 2;
    const QString a = s.line(column, first);
    const QString b = s.line(column, first + 1);
    if (line < 0 || a.isEmpty() || b.isEmpty())
        return -1;
    // The stages whose pairs the column holds.
    QVector<std::pair<int, bool>> stages;
    if (column == RE::RichEdit19)
        stages.append({Stage::Semifinal, false});
    else if (column == RE::RichEdit18)
        stages.append({Stage::Final, false});
    else if (column == RE::RichEdit20)
        stages.append({Stage::SuperFinal, false});
    // One column may serve several tours, so every stage that uses it is collected. A tour's
    // groupA column counts as Group A only when the rule marks it as the tour's own.
    for (int t = Stage::FirstTour; t <= TourCount; ++t) {
        const TourRule &rule = tourRule(t);
        if (rule.everyPuller && column == rule.groupA)
            stages.append({t, false});
        else if (rule.ownGroupAColumn && column == rule.groupA)
            stages.append({t, true});
        else if (!rule.everyPuller && column == rule.groupB)
            stages.append({t, false});
    }
    const bool arm = s.flags.SecondArmRun;
    for (int i = 0; i < s.log.count(); ++i) {
        const LoggedFight &f = s.log.at(i);
        // The names may stand in the column in the opposite order to the dialog's buttons, so both
        // orders match.
        if (f.secondArm != arm || ((f.upper != a || f.lower != b) && (f.upper != b || f.lower != a)))
            continue;
        for (const auto &[stage, groupA] : stages)
            if (f.stage == stage && f.groupA == groupA)
                return i;
    }
    return -1;
}

QString correctionRefusalText(CorrectionRefusal refusal, bool en)
{
    switch (refusal) {
    case CorrectionRefusal::None: return QString();
    case CorrectionRefusal::NoSuchFight: return caption(Text::NoSuchDecision, en);
    case CorrectionRefusal::SameWinner: return caption(Text::AlreadyTheWinner, en);
    case CorrectionRefusal::FirstArmOver: return caption(Text::FirstArmOver, en);
    case CorrectionRefusal::NotNow: return caption(Text::CorrectNotNow, en);
    case CorrectionRefusal::PullersChanged: return caption(Text::PullersChanged, en);
    }
    return QString();
}

} // namespace armscore
