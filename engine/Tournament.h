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

    // Steps of the start, public for the window and the tests.
    void removeNamelessRows();
    void prepareOtherArm();
    void enterTournamentMode();
    void draw();
    void returnToEntryMode();

    // Arm switch and title composition, as the information dialog composes it.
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
