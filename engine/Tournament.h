#pragma once

// The start handler of "Start Tournament" (Button2): the start and draw, then
// the run loop that goes stage by stage, shows every fight that needs a live
// decision, rebuilds the bracket by replay after a back button, and finishes
// the tournament.

#include "engine/FightRules.h"
#include "engine/Interfaces.h"
#include "engine/TournamentState.h"

#include <optional>

namespace armscore {

// Why a result cannot be corrected (or the finished tournament stepped back).
enum class CorrectionRefusal {
    None,
    NoSuchFight,    // no such entry in the fight log, or no such winner
    SameWinner,     // the entry's winner already
    FirstArmOver,   // a double event's first arm after the other arm began
    NotNow,         // no tournament runs with a fight on screen and none has ended
    PullersChanged, // the register changed since the tournament ended
};

// What a correction does, found out on a copy of the state before anything
// changes: the rule's replay, until it needs the scorer or the tournament ends.
struct CorrectionPreview {
    CorrectionRefusal refusal = CorrectionRefusal::None;
    LoggedFight fight; // the decision as it stands
    int winner = 0;    // the button (as the fight was shown) that is to win
    bool finished = false;      // the tournament had ended
    bool protocolSaved = false; // ...and its protocol had been saved
    int kept = 0;      // later decisions applied again before the replay needs the scorer, or before the end
    bool ends = false; // the replay comes to the end of the tournament
    int dropped = 0;   // with `ends`: old decisions left unused
    // Without `ends`: the fight that needs the scorer, and whether an old
    // decision is still left for a fight of another pair (its pair changed).
    int waitingStage = 0;
    bool waitingGroupA = false;
    QString waitingUpper, waitingLower;
    bool pairChanged = false;
};

// The question a correction asks before anything changes, in one language.
QString correctionQuestion(const CorrectionPreview &preview, bool english);
// The message of a refused correction.
QString correctionRefusalText(CorrectionRefusal refusal, bool english);
// The question "<<" after the deciding fight asks.
QString undoFinishedQuestion(const TournamentState &state, bool english);
// The log entry (of the arm the bracket shows) of the pair a bracket line
// belongs to; -1 when that pair has no decision (the fight on screen, a
// line without a pair, an empty line).
int loggedEntryAt(const TournamentState &state, RichEdit column, int line);

enum class RunOutcome {
    Finished,        // the tournament ended: places, scores, protocol
    ReturnedToEntry, // abandoned in the 1st Tour
    Refused,         // fewer than 4 or more than 32 pullers
    Quit,            // the scorer chose to end the program in a dialog
};

class Tournament {
public:
    Tournament(TournamentState &state, Prompter &prompter, MainActions &actions, RandomSource &random);

    FightRules &fightRules() { return m_rules; }
    void setPresenter(FightPresenter *presenter)
    {
        m_presenter = presenter;
        m_rules.setPresenter(presenter);
    }
    // Told at a start, a return to entry mode and the end of a tournament, and
    // (through the dialogs) after every live decision and back button.
    void addChangeListener(ChangeListener *listener) { m_listeners.add(listener); }
    void removeChangeListener(ChangeListener *listener) { m_listeners.remove(listener); }

    // The click of Button2. Returns when the tournament has ended or was abandoned.
    RunOutcome Button2Click();
    // Whether the start handler, a resume or the protocol fill of an end is
    // under way: fight dialogs may be open, and nothing else is to ask the
    // scorer anything now.
    bool busy() const { return m_busy > 0; }

    // --- Resume after a crash ---
    // The fight that waited for the scorer when a running tournament was cut
    // off; stage 0 when every fight was decided and the end follows.
    struct WaitingFight {
        int stage = 0;
        int fight = 0;
    };
    // For a state restored in the middle of a tournament: the fight after the
    // last decision of the fight log, in the bracket's fixed order. Empty,
    // with the reason, when the log does not follow that order, the recorded
    // results are not its decisions, or the 1st Tour is not the table's draw.
    std::optional<WaitingFight> findWaitingFight(QString *why = nullptr);
    // Rebuilds the restored tournament by the replay, shows the waiting fight
    // live and carries on as Button2Click does. Refused, changing nothing,
    // when findWaitingFight() finds nothing.
    RunOutcome resume();
    // A journal written before the fight log was kept: the running arm's log
    // is made once from the recorded results, by a replay on trial (of a
    // running tournament, up to the fight that waits; of a finished one, to
    // its end). False, changing nothing, when the records do not replay.
    bool rebuildRunningLog(QString *why = nullptr);
    bool rebuildFinishedLog();
    // A tournament ends in two steps: the finished state, told to the journal
    // as the end, then the protocol fill ("Rating", "Save Doc File",
    // "Rating"). A state restored between the two (not running, its first
    // arm done, the fill not yet through) gets the fill now; any other state
    // is left as it is.
    bool endIncomplete() const;
    void completeEnd();

    // --- Correcting a result ---
    // Any decision of the running arm's fight log can get the other winner:
    // while a fight dialog is on screen, and after the tournament ended (until
    // the other arm starts or a new tournament). The tournament is replayed
    // from its draw: the decisions before the corrected one as logged, the
    // corrected fight with its new winner, and every later fight that comes
    // by an unused old decision of the same stage between the same two
    // (either order), the same puller winning again; a fight with no such
    // decision comes to the scorer, and after his decision the replay goes on
    // by the same rule. Old decisions still unused at the end are dropped.
    CorrectionRefusal correctionRefusal(int index, int winner) const;
    CorrectionPreview previewCorrection(int index, int winner);
    // With a fight dialog on screen: the correction is made, and the restart
    // that follows the dialog's OK carries it out. False, changing nothing,
    // when refused.
    bool correctRunning(int index, int winner);
    // After the end: the tournament runs again from the first fight that
    // needs the scorer, or ends again at once; its places, scores, protocol
    // and record are made again. Returns as Button2Click does.
    RunOutcome correctFinished(int index, int winner);
    // "<<" after the deciding fight: the final (or super final) is shown
    // again, as "<<" in its dialog would show it.
    bool mayUndoFinished() const;
    RunOutcome undoFinished();
    // A tournament that has ended is shown (its protocol filled), with its log.
    bool finishedShown() const;

    // Steps of the start, public for the window and the tests.
    void removeNamelessRows();
    void prepareOtherArm();
    void enterTournamentMode();
    void draw();
    void returnToEntryMode();

    // The arm not yet contested, named in the language given (the first arm
    // may be named in either); the title as the information dialog composes it.
    static QString otherArm(const QString &arm, bool english);
    static QString composeTitle(const QString &weightClass, const QString &arm, const QString &tableNumber,
                                bool english);

private:
    enum class PassEnd { Restart, Entry, Quit, Completed };
    RunOutcome runLoop();
    PassEnd pass();
    PassEnd tourFights(int t, int limit);
    // Tours 2..7: carries the last line of an odd group on and counts the
    // tour's fights, from the tour table. Returns the number of fights.
    int prepareTour(int t);
    // Re-applies the recorded result of fight FightIndex of the stage, if it
    // has one, by the recorded button with ReplayMode set. True when it did.
    bool replayRecorded(int stage);
    // Whether fight FightIndex of the stage is to be shown for a live decision.
    bool waitsLive(int stage, int limit) const;
    PassEnd semifinal();
    PassEnd final();
    void endOfTournament();
    void fillProtocol();
    // The entry row with "Add To List", "Start Tournament" and "Save List".
    void setEntryControlsVisible(bool visible);
    // The layout after a tournament's protocol fill: entry again, or after
    // the event's last tournament only "New Tournament".
    void showEntryLayoutAfterEnd(bool eventOver);
    void notify(ChangeListener::Change change);
    void prepareResumePass(const WaitingFight &waiting);
    // Why the table, the draw and the columns cannot hold a running tournament.
    std::optional<QString> drawProblem() const;
    // The 1st Tour column holds every puller of the table once, in whatever
    // order the table stands (the rating order after the end).
    bool bracketHoldsTheTable() const;
    // The decisions before `index` as logged, the corrected one with its new
    // winner, the later ones pending; the state made ready for the replay.
    void applyCorrection(int index, int winner);
    // The state of a finished tournament made that of a running one again:
    // the end's flags and the window's layout undone, the table in entered
    // order, the protocol to be saved again.
    void reopenFinished();
    RunOutcome runReopened();

    TournamentState &m_state;
    Prompter &m_prompter;
    MainActions &m_actions;
    RandomSource &m_random;
    FightRules m_rules;
    FightPresenter *m_presenter = nullptr;
    ChangeListeners m_listeners;
    int m_busy = 0;    // handlers under way (busy())
    int m_replays = 0; // replayed fights, counted for rebuildRunningLog()
};

} // namespace armscore
