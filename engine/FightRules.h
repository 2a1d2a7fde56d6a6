#pragma once

// The handlers of the ten fight dialogs: what a showing displays, what a
// decision moves, records and places, what a back button ("<<") clears, and
// what a close request does. The seven tours follow one rule, driven by the
// tour table (engine/TourTable.h); the semifinal, final and super final have
// their own.

#include "engine/Interfaces.h"
#include "engine/TournamentState.h"

namespace armscore {

class FightRules {
public:
    FightRules(TournamentState &state, Prompter &prompter);
    void setPresenter(FightPresenter *presenter) { m_presenter = presenter; }
    // Told after every live decision, every back button and a chosen quit.
    void setChangeListener(ChangeListener *listener) { m_listener = listener; }

    // Show handler of a stage's dialog (texts, pair, next pair, LastShownFight).
    void show(int stage);
    DialogResult button1Click(int stage);
    DialogResult button2Click(int stage);
    DialogResult button3Click(int stage);
    // The window's close box, Esc or any close that is not a button's OK.
    DialogResult closeRequest(int stage);

    // A live showing: the show handler, then the modal dialog; after a
    // correction, a fight that a decision left pending in the log fits is
    // decided by it instead, with nothing shown.
    DialogResult showLive(int stage);
    // A replayed fight: the show handler and the recorded button, with nothing shown.
    void replay(int stage, int button);

    // A pass of the run loop begins: the running arm's log is made again from
    // the fights the pass decides, each replayed one keeping the time it was
    // first decided at.
    void beginPass();
    // The button (1 or 2) with which the log held before this pass decided
    // the fight of `stage` that comes next, 0 when it holds none. The final
    // and the super final are never recorded for the replay; a resumed or
    // corrected tournament takes them again from here.
    int loggedButton(int stage) const;

    // Whether the fight the stage's dialog shows is a Group A fight.
    bool shownInGroupA(int stage) const;

    // The stage whose dialog is open for a live decision, 0 when none is (the
    // super final's is open inside the final's, which is on screen again after it).
    int stageOnScreen() const { return m_onScreen; }

    // Set when the scorer chose to end the program inside a dialog.
    bool quitRequested() const { return m_quit; }
    // Forgets a quit that a trial pass (finding where a restored tournament
    // stands) answered on the scorer's behalf.
    void clearQuitRequest() { m_quit = false; }

private:
    void showTour(int tour);
    void decideTour(int tour, bool firstWon);
    // Shown inside the final's decision; taken from the log when the pass holds it.
    void superFinal();
    void backTour(int tour);
    void recordFifthSixth(int tour, const QString &winner, const QString &loser);
    DialogResult decide(int stage, bool firstWon);
    DialogResult back(int stage);
    void clearUndoFlags();
    void FinalPlacing(const QString &winner, const QString &loser);
    // A back or a close before the pass's first decision returns to entry mode.
    bool returnsToEntry(int stage) const;
    DialogResult askQuit();
    // The fight's pair in the bracket, for the main window's mark; not in a replay.
    void markFightOnScreen(RichEdit column, int line);
    void logDecision(int stage, bool firstWon);
    // The button of a pending decision of the same stage and pair as the
    // fight shown (taken out of the pending ones), 0 when none fits.
    int takePending(int stage);
    void notify(ChangeListener::Change change);

    TournamentState &m_state;
    Prompter &m_prompter;
    FightPresenter *m_presenter = nullptr;
    ChangeListener *m_listener = nullptr;
    bool m_quit = false;
    int m_onScreen = 0;
    QVector<LoggedFight> m_passBefore; // the running arm's log when the pass began
    // A pending decision is being applied: the journal hears of it with the
    // next live decision, so that a crash comes back before or after the
    // run of them, and a resumed pass applies them again.
    bool m_applyingPending = false;
    QDateTime m_pendingTime; // when the pending decision being applied was made
};

} // namespace armscore
