#pragma once

// The start handler of "Start Tournament" (Button2): the start and draw, then
// the run loop that goes stage by stage, shows every fight that needs a live
// decision, rebuilds the bracket by replay after a back button, and finishes
// the tournament.

#include "FightDialogs.h"
#include "Interfaces.h"
#include "TournamentState.h"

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

    FightDialogs &dialogs() { return m_dialogs; }
    void setPresenter(FightPresenter *presenter) { m_dialogs.setPresenter(presenter); }

    // The click of Button2. Returns when the tournament has ended or was abandoned.
    RunOutcome Button2Click();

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
    void prepareTour(int t);
    PassEnd semifinal();
    PassEnd final();
    void endOfTournament();
    void setEntryControlsVisible(bool visible);

    TournamentState &m_state;
    Prompter &m_prompter;
    MainActions &m_actions;
    RandomSource &m_random;
    FightDialogs m_dialogs;
};

} // namespace armscore
