#include "engine/Tournament.h"

#include "engine/Captions.h"
#include "engine/TeamsApartDraw.h"
#include "engine/TourTable.h"

#include <QRandomGenerator>

namespace armscore {

using RE = RichEdit;

namespace {

constexpr int ExchangeSteps = 5000;

} // namespace

SystemRandom::SystemRandom() : m_generator(QRandomGenerator::securelySeeded()) {}

int SystemRandom::bounded(int bound)
{
    return bound > 0 ? int(m_generator.bounded(quint32(bound))) : 0;
}

QString makeTempName(RandomSource &random)
{
    static const char Alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString name;
    while (name.size() < 10)
        name.append(QLatin1Char(Alphabet[random.bounded(36)]));
    return name;
}

Tournament::Tournament(TournamentState &state, Prompter &prompter, MainActions &actions, RandomSource &random)
    : m_state(state), m_prompter(prompter), m_actions(actions), m_random(random), m_rules(state, prompter)
{
    m_rules.setChangeListener(&m_listeners);
}

QString Tournament::otherArm(const QString &arm, bool english)
{
    // The first arm may have been named in the other language.
    return caption(matches(arm, Text::RightArm) ? Text::LeftArm : Text::RightArm, english);
}

QString Tournament::composeTitle(const QString &weightClass, const QString &arm, const QString &tableNumber,
                                 bool english)
{
    QString title = weightClass + QStringLiteral(" | ") + arm;
    if (!tableNumber.isEmpty())
        title += QStringLiteral(" | ") + tableNumber + caption(Text::TableSuffix, english);
    if (title == QLatin1String(" | "))
        title = caption(Text::TournamentTitle, english);
    return title;
}

// ---------------------------------------------------------------- the start

namespace {

// Counts a handler under way for as long as it runs.
struct BusyWhile {
    explicit BusyWhile(int &count) : m_count(count) { ++m_count; }
    ~BusyWhile() { --m_count; }
    BusyWhile(const BusyWhile &) = delete;
    BusyWhile &operator=(const BusyWhile &) = delete;

private:
    int &m_count;
};

} // namespace

RunOutcome Tournament::Button2Click()
{
    const BusyWhile busy(m_busy);
    TournamentState &s = m_state;
    ControlState &startButton = s.control(Control::Button2);
    startButton.enabled = false;

    s.takeSnapshots();
    removeNamelessRows();

    if (s.PullerCount < MinPullers || s.PullerCount > MaxPullers) {
        const Text why = s.PullerCount < MinPullers ? Text::TooFewPullers : Text::TooManyPullers;
        m_prompter.information(s.window.ApplicationTitle, caption(why, s.english()));
        startButton.enabled = true;
        return RunOutcome::Refused;
    }

    if (s.flags.FirstArmDone)
        prepareOtherArm();
    enterTournamentMode();
    draw();

    for (int i = 0; i <= s.PullerCount; ++i) {
        s.column(RE::RichEdit5).append(QString());
        s.column(RE::RichEdit21).append(QString());
    }
    // Every record and undo flag starts afresh; the last shown fights stay,
    // they are only ever written by a live showing.
    const auto lastShown = s.undo.LastShownFight;
    s.undo = {};
    s.undo.LastShownFight = lastShown;
    s.fifthSixth = {};
    // The log holds the event: the other arm's tournament follows the first's.
    if (s.flags.SecondArmRun)
        s.log.takeArm(true);
    else
        s.log.clear();
    s.log.reopened = false;
    s.log.pending.clear();

    notify(ChangeListener::Change::Start);
    const RunOutcome outcome = runLoop();
    startButton.enabled = true;
    return outcome;
}

void Tournament::removeNamelessRows()
{
    TournamentState &s = m_state;
    int r = 0;
    bool removed = false;
    while (r < s.PullerCount) {
        if (!s.line(RE::RichEdit1, r).isEmpty()) {
            ++r;
            continue;
        }
        for (RE c : {RE::RichEdit1, RE::RichEdit2, RE::RichEdit3, RE::RichEdit4})
            s.column(c).removeAt(r);
        s.column(RE::RichEdit6).removeLast();
        s.PullerCount -= 1;
        removed = true;
    }
    if (removed) {
        s.takeSnapshots();
        s.shadeParticipantTable();
    }
}

void Tournament::prepareOtherArm()
{
    TournamentState &s = m_state;
    const bool en = s.english();
    s.flags.SecondArmRun = true;
    s.flags.TournamentFinished = false;
    ControlState &rating = s.control(Control::Button3);
    if (rating.text == caption(Text::Return, true))
        rating.text = caption(Text::Rating, true);
    else if (rating.text == caption(Text::Return, false))
        rating.text = caption(Text::Rating, false);
    s.column(RE::RichEdit5).clear();
    s.column(RE::RichEdit21).clear();
    for (int c = columnNumber(RE::RichEdit7); c <= columnNumber(RE::RichEdit20); ++c)
        s.column(columnAt(c)).clear();
    if (!s.info.WeightClass.isEmpty()) {
        // Always the other arm of the one the first tournament was run on, so
        // that a restarted other-arm start does not switch back.
        const QString first = s.info.FirstTournamentArm.isEmpty() ? s.info.Arm : s.info.FirstTournamentArm;
        s.info.Arm = otherArm(first, en);
    }
    s.window.ApplicationTitle = composeTitle(s.info.WeightClass, s.info.Arm, s.info.TableNumber, en);
    s.window.WindowCaption = s.window.ApplicationTitle;
    rating.visible = false;
}

void Tournament::setEntryControlsVisible(bool visible)
{
    TournamentState &s = m_state;
    s.showEntryRow(visible);
    for (Control c : {Control::Button1, Control::Button2, Control::Button6})
        s.control(c).visible = visible;
}

void Tournament::showEntryLayoutAfterEnd(bool eventOver)
{
    TournamentState &s = m_state;
    setEntryControlsVisible(true);
    for (Control c : {Control::Button5, Control::Button3})
        s.control(c).visible = true;
    s.control(Control::Button3).enabled = true;
    s.draw.LastDrawCount = -1;
    if (!eventOver)
        return;
    // After the second arm only "New Tournament" goes on.
    setEntryControlsVisible(false);
    s.control(Control::Button7).visible = true;
    s.control(Control::Button7).text = caption(Text::NewTournament, s.english());
    s.flags.KeepEventInfo = true;
    s.control(Control::Button5).visible = false;
}

void Tournament::enterTournamentMode()
{
    TournamentState &s = m_state;
    s.control(Control::Button5).visible = false;
    s.clearEntryRow();
    setEntryControlsVisible(false);
    // A pending edit does not survive a start: the next entry adds a puller.
    s.participants.EditMode = false;
    s.control(Control::Button1).text = caption(Text::AddToList, s.english());
    // "Save Doc File" waits for the end of this tournament.
    s.control(Control::Button4).enabled = false;
}

void Tournament::draw()
{
    TournamentState &s = m_state;
    const int n = s.PullerCount;
    if (n != s.draw.LastDrawCount) {
        s.draw.LastDrawCount = n;
        s.draw.DrawOrder.clear();
        for (int r = 0; r < n; ++r)
            s.draw.DrawOrder.append(s.line(RE::RichEdit1, r));
        int teamPairs = 0;
        if (s.info.KeepTeamsApart) {
            const TeamsApartDraw apart =
                drawTeamsApart(s.draw.DrawOrder, s.column(RE::RichEdit3).texts().mid(0, n), m_random);
            s.draw.DrawOrder = apart.names;
            teamPairs = apart.teamPairs;
        } else {
            for (int step = 0; step < ExchangeSteps; ++step) {
                const int i = m_random.bounded(n);
                const int j = m_random.bounded(n);
                if (i != j)
                    s.draw.DrawOrder.swapItemsAt(i, j);
            }
        }
        for (int r = 0; r < n; ++r) {
            const QString name = s.line(RE::RichEdit1, r);
            for (int k = 0; k < n; ++k) {
                if (s.draw.DrawOrder[k] == name)
                    s.draw.DrawIndex[k] = r;
            }
        }
        for (int k = 0; k < n; ++k)
            s.AppendShaded(RE::RichEdit7, s.draw.DrawOrder[k]);
        if (teamPairs > 0)
            m_prompter.information(s.window.ApplicationTitle, caption(Text::TeamMatePairs, s.english()).arg(teamPairs));
    } else {
        for (int k = 0; k < n; ++k)
            s.AppendShaded(RE::RichEdit7, s.line(RE::RichEdit1, s.draw.DrawIndex[k]));
    }
}

void Tournament::returnToEntryMode()
{
    TournamentState &s = m_state;
    s.flags.ReturnToEntry = false;
    s.log.pending.clear();
    for (RE c : {RE::RichEdit7, RE::RichEdit8, RE::RichEdit9})
        s.column(c).clear();
    setEntryControlsVisible(true);
    s.control(Control::Button5).visible = true;
    s.window.Focus = Control::Edit1;
    if (s.flags.SecondArmRun) {
        // Abandoned other-arm start: back to the state between the arms, with
        // the first arm's protocol still to be saved.
        s.flags.SecondArmRun = false;
        s.flags.TournamentFinished = true;
        s.control(Control::Button4).enabled = true;
        if (!s.info.FirstTournamentArm.isEmpty() && !s.info.WeightClass.isEmpty()) {
            s.info.Arm = s.info.FirstTournamentArm;
            s.window.ApplicationTitle = composeTitle(s.info.WeightClass, s.info.Arm, s.info.TableNumber, s.english());
            s.window.WindowCaption = s.window.ApplicationTitle;
        }
    }
}

// ---------------------------------------------------------------- the run loop

RunOutcome Tournament::runLoop()
{
    // Every way into the fights (a start, a resume, a correction of an
    // ended tournament) goes through here.
    const BusyWhile busy(m_busy);
    for (;;) {
        const PassEnd end = pass();
        if (end != PassEnd::Restart)
            m_state.window.FightLine = -1; // no fight on screen any more
        switch (end) {
        case PassEnd::Restart:
            m_state.ResetBracket();
            continue;
        case PassEnd::Entry:
            return RunOutcome::ReturnedToEntry;
        case PassEnd::Quit:
            return RunOutcome::Quit;
        case PassEnd::Completed:
            endOfTournament();
            return RunOutcome::Finished;
        }
    }
}

Tournament::PassEnd Tournament::pass()
{
    TournamentState &s = m_state;
    const int n = s.PullerCount;
    s.undo.RestartRequested = false;
    m_rules.beginPass();
    s.tour.GroupACount[2] = 0;
    s.tour.GroupBCount[2] = 0;
    s.tour.CarryA = s.tour.CarryB = s.tour.NoCarry = false;

    // 1st Tour: with an odd field the last drawn puller goes on without a fight.
    const TourRule &first = tourRule(Stage::FirstTour);
    if (n % 2 == 1) {
        s.AppendBlack(first.nextA, s.line(first.groupA, n - 1));
        s.tour.GroupACount[2] = 1;
    }
    s.tour.PairLine[1] = -2;
    s.tour.FightIndex = 0;
    PassEnd end = tourFights(Stage::FirstTour, n / 2);

    for (int t = Stage::FirstTour + 1; t <= TourCount && end == PassEnd::Completed; ++t)
        end = tourFights(t, prepareTour(t));

    if (end == PassEnd::Completed)
        end = semifinal();
    if (end == PassEnd::Completed)
        end = final();
    return end;
}

int Tournament::prepareTour(int t)
{
    TournamentState &s = m_state;
    const TourRule &rule = tourRule(t);
    const int a = s.tour.GroupACount[t];
    const int b = s.tour.GroupBCount[t];
    s.tour.GroupACount[t + 1] = 0;
    s.tour.GroupBCount[t + 1] = 0;
    s.tour.CarryA = s.tour.CarryB = false;
    if (a % 2 == 1) {
        if (rule.ownGroupAColumn)
            s.AppendBlack(rule.nextA, s.line(rule.groupA, a - 1));
        s.tour.GroupACount[t + 1] += 1;
        s.tour.CarryA = true;
    }
    if (b % 2 == 1) {
        s.AppendBlack(rule.nextB, s.line(rule.groupB, b - 1));
        s.tour.GroupBCount[t + 1] += 1;
        s.tour.CarryB = true;
    }
    s.tour.NoCarry = !s.tour.CarryA && !s.tour.CarryB;
    s.tour.PairLine[t] = -2;
    s.tour.FightIndex = 0;
    // a div 2 + b div 2 fights: the Group A pairs, then the Group B pairs.
    const int fights = (a + b) / 2 - int(s.tour.CarryA) - int(s.tour.CarryB) - int(s.tour.NoCarry) + 1;
    if (!rule.keepsLastFightIndex)
        s.tour.LastFightIndex = fights - 1;
    return fights;
}

bool Tournament::replayRecorded(int stage)
{
    TournamentState &s = m_state;
    const int button = s.recorded(stage, s.tour.FightIndex);
    if (button == 0)
        return false;
    s.undo.ReplayMode = true;
    ++m_replays;
    m_rules.replay(stage, button);
    s.tour.FightIndex += 1;
    s.undo.ReplayMode = false;
    return true;
}

bool Tournament::waitsLive(int stage, int limit) const
{
    const TournamentState &s = m_state;
    if (s.tour.FightIndex >= limit || s.recorded(stage, s.tour.FightIndex) != 0)
        return false;
    // A fight reopened in a later stage: this one stays as replayed.
    for (int k = stage + 1; k <= StageCount; ++k) {
        if (s.undo.UndoInStage[k])
            return false;
    }
    return true;
}

Tournament::PassEnd Tournament::tourFights(int t, int limit)
{
    TournamentState &s = m_state;
    while (s.tour.FightIndex < limit) {
        s.tour.PairLine[t] += 2;
        if (s.undo.RestartRequested)
            break;
        if (replayRecorded(t)) {
            // The reopened fight comes live in this same iteration: keep
            // PairLine = 2 x FightIndex for it, whether it was reopened inside
            // the tour or from the first fight of the next one.
            if (s.undo.LastShownFight[t] == s.tour.FightIndex + 1 && s.undo.UndoInStage[t] && !s.undo.UndoAtStageEnd[t])
                s.tour.PairLine[t] += 2;
            if (s.tour.FightIndex == s.undo.LastShownFight[t] && s.undo.UndoAtStageEnd[t])
                s.tour.PairLine[t] += 2;
        }
        if (!waitsLive(t, limit))
            continue;

        switch (m_rules.showLive(t)) {
        case DialogResult::Ok:
            s.tour.FightIndex += 1;
            if (tourRule(t).firstStage && s.flags.ReturnToEntry) {
                returnToEntryMode();
                notify(ChangeListener::Change::ReturnToEntry);
                return PassEnd::Entry;
            }
            break;
        case DialogResult::Cancel:
            s.tour.PairLine[t] -= 2;
            break;
        case DialogResult::Quit:
            return PassEnd::Quit;
        }
    }
    return s.undo.RestartRequested ? PassEnd::Restart : PassEnd::Completed;
}

Tournament::PassEnd Tournament::semifinal()
{
    TournamentState &s = m_state;
    s.tour.CarryA = s.tour.CarryB = s.tour.NoCarry = false;
    s.tour.FightIndex = 0;
    s.undo.LastShownFight[Stage::Semifinal] = 1;
    while (s.tour.FightIndex < 1) {
        if (s.undo.RestartRequested)
            break;
        replayRecorded(Stage::Semifinal);
        if (!waitsLive(Stage::Semifinal, 1))
            continue;
        const DialogResult r = m_rules.showLive(Stage::Semifinal);
        if (r == DialogResult::Ok)
            s.tour.FightIndex += 1;
        else if (r == DialogResult::Quit)
            return PassEnd::Quit;
    }
    return s.undo.RestartRequested ? PassEnd::Restart : PassEnd::Completed;
}

Tournament::PassEnd Tournament::final()
{
    TournamentState &s = m_state;
    s.tour.FightIndex = 0;
    s.undo.LastShownFight[Stage::Final] = 1;
    while (s.tour.FightIndex < 1) {
        if (s.undo.RestartRequested)
            break;
        DialogResult r;
        if (const int kept = m_rules.loggedButton(Stage::Final)) {
            // The final is never recorded: a resumed or corrected tournament
            // whose log holds it takes it from there (and the super final
            // after it, when the log holds that too).
            s.undo.ReplayMode = true;
            ++m_replays;
            m_rules.replay(Stage::Final, kept);
            s.undo.ReplayMode = false;
            r = DialogResult::Ok;
        } else {
            r = m_rules.showLive(Stage::Final);
        }
        if (r == DialogResult::Ok)
            s.tour.FightIndex += 1;
        else if (r == DialogResult::Quit || m_rules.quitRequested())
            return PassEnd::Quit;
    }
    if (m_rules.quitRequested())
        return PassEnd::Quit;
    return s.undo.RestartRequested ? PassEnd::Restart : PassEnd::Completed;
}

void Tournament::endOfTournament()
{
    TournamentState &s = m_state;
    const bool en = s.english();
    s.control(Control::Button4).enabled = true;
    const bool firstArm = !s.flags.FirstArmDone;

    showEntryLayoutAfterEnd(s.flags.SecondArmRun);
    if (firstArm) {
        s.control(Control::Button2).text = caption(Text::StartOtherArm, en);
        s.control(Control::Button2).enabled = true;
        s.flags.FirstArmDone = true;
        s.info.FirstTournamentArm = s.info.Arm;
        if (s.isOneArmEvent()) {
            s.control(Control::Button2).visible = false;
            s.control(Control::Button7).visible = true;
            s.control(Control::Button7).text = caption(Text::NewTournament, en);
            s.flags.KeepEventInfo = true;
            s.control(Control::Button5).visible = false;
            s.clearEntryRow();
            setEntryControlsVisible(false);
        }
    }
    // Old decisions a correction left unused no longer fit anywhere.
    s.log.pending.clear();
    // The end is kept before the protocol is filled: a crash during the fill
    // brings back the finished tournament, whose protocol is filled again
    // (completeEnd()), never the deciding fight.
    notify(ChangeListener::Change::End);
    fillProtocol();
}

void Tournament::fillProtocol()
{
    TournamentState &s = m_state;
    m_actions.button3Click();
    m_actions.button4Click(); // TournamentFinished is still 0: the fill
    // Set before the last press, whose change the journal keeps.
    s.flags.TournamentFinished = true;
    s.window.Focus = s.control(Control::Button3).visible ? Control::Button3 : Control::Button4;
    m_actions.button3Click();
}

bool Tournament::endIncomplete() const
{
    const TournamentState &s = m_state;
    return s.flags.FirstArmDone && !s.flags.TournamentFinished;
}

void Tournament::completeEnd()
{
    if (!endIncomplete())
        return;
    const BusyWhile busy(m_busy);
    // Cut off after the rating order was shown: back to the entered order first.
    if (matches(m_state.control(Control::Button3).text, Text::Return))
        m_actions.button3Click();
    fillProtocol();
}

// ---------------------------------------------------------------- journal and resume

void Tournament::notify(ChangeListener::Change change)
{
    m_listeners.tournamentChanged(change);
}

void Tournament::prepareResumePass(const WaitingFight &waiting)
{
    TournamentState &s = m_state;
    s.ResetBracket();
    s.ClearPlaces();
    // Scores exist only after the fight that ends the tournament.
    TextColumn &scores = s.column(RE::RichEdit21);
    for (int r = 0; r <= s.PullerCount; ++r)
        scores.setText(r, QString());
    s.undo.RestartRequested = false;
    s.undo.ReplayMode = false;
    s.flags.ReturnToEntry = false;
    s.undo.UndoInStage.fill(false);
    s.undo.UndoAtStageEnd.fill(false);
    // The waiting fight follows a replayed one in the same iteration of its
    // tour: mark it as a back button of the semifinal marks the fight it
    // reopens, so that the run loop keeps PairLine = 2 x FightIndex for it.
    if (isTour(waiting.stage) && waiting.fight > 0) {
        s.undo.LastShownFight[waiting.stage] = waiting.fight;
        s.undo.UndoInStage[waiting.stage] = true;
        s.undo.UndoAtStageEnd[waiting.stage] = true;
    }
}

std::optional<QString> Tournament::drawProblem() const
{
    const TournamentState &s = m_state;
    const int n = s.PullerCount;
    if (n < MinPullers || n > MaxPullers)
        return QStringLiteral("a running tournament needs 4 to 32 pullers");
    if (s.lineCount(RE::RichEdit7) != n)
        return QStringLiteral("the 1st Tour column does not hold every puller");
    // The 1st Tour column is the draw: every puller of the table once, at the
    // table row DrawIndex gives (rows that share a name share it).
    QStringList drawn, table;
    for (int k = 0; k < n; ++k) {
        const int row = s.draw.DrawIndex[k];
        if (row < 0 || row >= n || s.line(RE::RichEdit7, k) != s.line(RE::RichEdit1, row))
            return QStringLiteral("the 1st Tour column is not the draw of the table");
        drawn.append(s.line(RE::RichEdit7, k));
        table.append(s.line(RE::RichEdit1, k));
    }
    drawn.sort();
    table.sort();
    if (drawn != table)
        return QStringLiteral("the draw is not a permutation of the table");
    if (s.lineCount(RE::RichEdit5) <= n || s.lineCount(RE::RichEdit21) <= n)
        return QStringLiteral("the place and score columns are too short");
    return std::nullopt;
}

std::optional<Tournament::WaitingFight> Tournament::findWaitingFight(QString *why)
{
    const TournamentState &s = m_state;
    auto refuse = [why](const QString &reason) -> std::optional<WaitingFight> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (const std::optional<QString> problem = drawProblem())
        return refuse(*problem);

    // The running arm's log follows the bracket's fixed order of fights, and
    // the recorded results are exactly its decisions of the tours and the
    // semifinal (the final and the super final are never recorded).
    const QVector<LoggedFight> logged = s.log.ofArm(s.flags.SecondArmRun);
    const QVector<ScheduledFight> schedule = fightSchedule(s.PullerCount);
    decltype(s.undo.RecordedResults) expected{};
    for (int i = 0; i < logged.size(); ++i) {
        const LoggedFight &f = logged[i];
        ScheduledFight at;
        if (i < schedule.size())
            at = schedule[i];
        else if (i == schedule.size() && logged[i - 1].winner == 2)
            at = {Stage::SuperFinal, 0, false};
        else
            return refuse(QStringLiteral("the fight log goes on after the tournament's last fight"));
        if (f.stage != at.stage || f.fight != at.fight || f.groupA != at.groupA || (f.winner != 1 && f.winner != 2))
            return refuse(QStringLiteral("the fight log does not follow the order of the bracket"));
        if (f.stage <= Stage::Semifinal)
            expected[f.stage][f.fight] = f.winner;
    }
    for (int stage = 1; stage <= StageCount; ++stage)
        if (s.undo.RecordedResults[stage] != expected[stage])
            return refuse(QStringLiteral("the recorded results are not the fight log's decisions"));

    // The fight after the last decision waits; after the deciding fight none does.
    if (!logged.isEmpty() && logged.back().stage >= Stage::Final) {
        const LoggedFight &last = logged.back();
        if (last.stage == Stage::Final && last.winner == 2)
            return WaitingFight{Stage::SuperFinal, 0};
        return WaitingFight{0, 0};
    }
    const ScheduledFight &next = schedule[logged.size()];
    return WaitingFight{next.stage, next.fight};
}

RunOutcome Tournament::resume()
{
    const BusyWhile busy(m_busy);
    TournamentState &s = m_state;
    const std::optional<WaitingFight> waiting = findWaitingFight();
    if (!waiting)
        return RunOutcome::Refused;
    ControlState &startButton = s.control(Control::Button2);
    startButton.enabled = false;
    prepareResumePass(*waiting);
    const RunOutcome outcome = runLoop();
    startButton.enabled = true;
    return outcome;
}

namespace {

// Stands in for the scorer during a trial pass over a running tournament
// restored from a journal without a fight log: ends the pass at the first
// fight shown live. The final is never recorded; two lines in the super
// final column tell that the puller with one loss had won it.
class WaitingFightProbe : public FightPresenter {
public:
    WaitingFightProbe(const TournamentState &state, FightRules &rules, bool superFinalWaits)
        : m_state(state), m_rules(rules), m_superFinalWaits(superFinalWaits)
    {
    }
    DialogResult showLive(int stage) override
    {
        if (stage == Stage::Final && m_superFinalWaits && !shown) {
            m_superFinalWaits = false;
            return m_rules.button2Click(stage);
        }
        shown = true;
        return DialogResult::Quit;
    }
    bool shown = false;

private:
    const TournamentState &m_state;
    FightRules &m_rules;
    bool m_superFinalWaits;
};

// Plays the scorer of a finished tournament again: every fight is answered
// as the records (and, for the final stages, the columns and places) say.
class FinishedProbe : public FightPresenter {
public:
    FinishedProbe(const TournamentState &finished, TournamentState &copy, FightRules &rules)
        : m_finished(finished), m_copy(copy), m_rules(rules)
    {
    }

    DialogResult showLive(int stage) override
    {
        if (++m_shown > 4 * FightSlots * StageCount) {
            failed = true;
            return DialogResult::Quit;
        }
        const DialogTexts &d = m_copy.dialog(stage);
        int button = 0;
        if (stage <= Stage::Semifinal)
            button = m_finished.recorded(stage, m_copy.tour.FightIndex);
        else if (stage == Stage::Final)
            button = m_finished.lineCount(RE::RichEdit20) >= 2 ? 2 : 1;
        else
            button = placeOf(d.button1) == QLatin1String("1") ? 1 : placeOf(d.button2) == QLatin1String("1") ? 2 : 0;
        if (button != 1 && button != 2) {
            failed = true;
            return DialogResult::Quit;
        }
        return button == 1 ? m_rules.button1Click(stage) : m_rules.button2Click(stage);
    }
    bool failed = false;

private:
    QString placeOf(const QString &name) const
    {
        for (int r = 0; r < m_finished.PullerCount; ++r)
            if (m_finished.line(RE::RichEdit1, r) == name)
                return m_finished.line(RE::RichEdit5, r);
        return QString();
    }

    const TournamentState &m_finished;
    TournamentState &m_copy;
    FightRules &m_rules;
    int m_shown = 0;
};

} // namespace

bool Tournament::rebuildRunningLog(QString *why)
{
    TournamentState &s = m_state;
    if (const std::optional<QString> problem = drawProblem()) {
        if (why)
            *why = *problem;
        return false;
    }
    int records = 0;
    for (int stage = 1; stage <= StageCount; ++stage) {
        for (int f = 0; f < FightSlots; ++f) {
            const int r = s.undo.RecordedResults[stage][f];
            if (r < 0 || r > 2) {
                if (why)
                    *why = QStringLiteral("a recorded result is not 0, 1 or 2");
                return false;
            }
            records += r != 0;
        }
    }
    // A trial pass with no undo pending: every record lies before the fight
    // that waits, so the pass replays them all and then shows that fight.
    const bool arm = s.flags.SecondArmRun;
    const bool superFinalWaits = !s.undo.RestartRequested && s.lineCount(RE::RichEdit20) >= 2;
    const TournamentState saved = s;
    WaitingFightProbe probe(s, m_rules, superFinalWaits);
    m_rules.setPresenter(&probe);
    m_rules.setChangeListener(nullptr);
    s.log.takeArm(arm);
    prepareResumePass(WaitingFight{});
    m_replays = 0;
    pass();
    const int replayed = m_replays;
    QVector<LoggedFight> rebuilt = s.log.ofArm(arm);
    s = saved;
    m_rules.clearQuitRequest();
    m_rules.setPresenter(m_presenter);
    m_rules.setChangeListener(&m_listeners);

    auto refuse = [why](const char *reason) {
        if (why)
            *why = QString::fromLatin1(reason);
        return false;
    };
    if (!probe.shown)
        return refuse("no fight waits for a decision");
    if (replayed != records)
        return refuse("recorded results lie beyond the fight that waits");
    // When each was decided is not known.
    for (LoggedFight &f : rebuilt)
        f.decidedAt = QDateTime();
    s.log.replaceArm(arm, rebuilt);
    return true;
}

bool Tournament::rebuildFinishedLog()
{
    const TournamentState &finished = m_state;
    const int n = finished.PullerCount;
    if (n < MinPullers || n > MaxPullers || finished.lineCount(RE::RichEdit7) != n)
        return false;
    TournamentState copy;
    copy.EnglishUi = finished.EnglishUi;
    copy.info.EventType = finished.info.EventType;
    copy.flags.SecondArmRun = finished.flags.SecondArmRun;
    copy.PullerCount = n;
    for (RE c : {RE::RichEdit1, RE::RichEdit2, RE::RichEdit3, RE::RichEdit4, RE::RichEdit6})
        copy.column(c) = finished.column(c);
    // The draw as the 1st Tour column shows it, re-used by the start.
    for (int k = 0; k < n; ++k) {
        const QString name = finished.line(RE::RichEdit7, k);
        int row = -1;
        for (int r = 0; r < n && row < 0; ++r)
            if (finished.line(RE::RichEdit1, r) == name)
                row = r;
        if (row < 0)
            return false;
        copy.draw.DrawIndex[k] = row;
    }
    copy.draw.LastDrawCount = n;

    SilentPrompter prompter;
    NoActions actions;
    NoRandom random;
    Tournament tournament(copy, prompter, actions, random);
    FinishedProbe probe(finished, copy, tournament.fightRules());
    tournament.setPresenter(&probe);
    if (tournament.Button2Click() != RunOutcome::Finished || probe.failed)
        return false;
    // The same bracket and places, or the records did not tell the whole story.
    for (int c = columnNumber(RE::RichEdit7); c <= columnNumber(RE::RichEdit20); ++c)
        if (copy.column(columnAt(c)).texts() != finished.column(columnAt(c)).texts())
            return false;
    for (int r = 0; r < n; ++r)
        if (copy.line(RE::RichEdit5, r) != finished.line(RE::RichEdit5, r))
            return false;
    QVector<LoggedFight> rebuilt = copy.log.ofArm(copy.flags.SecondArmRun);
    for (LoggedFight &f : rebuilt)
        f.decidedAt = QDateTime();
    m_state.log.replaceArm(m_state.flags.SecondArmRun, rebuilt);
    return true;
}

} // namespace armscore
