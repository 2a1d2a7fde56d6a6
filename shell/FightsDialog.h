#pragma once

// The list of fights and the correction of a result. The list shows every
// decision of the fight log in order, with its stage, pair, winner and time;
// the arrow keys walk it, Enter (or "Correct...", or a double click) corrects
// the chosen fight. The correction dialog shows the fight and who won and
// offers the other puller; before anything changes the program says what
// the correction will do and asks, No being the default.

#include "engine/Interfaces.h"
#include "engine/Tournament.h"
#include "engine/TournamentState.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace armscore {

// Asks for the correction of log entry `entry`: its refusal, or the
// correction dialog and then the question of what the correction does.
// Returns the winner chosen (1 or 2, as the fight was shown), 0 when nothing
// is to change.
int askCorrection(QWidget *parent, Tournament &tournament, Prompter &prompter, const TournamentState &state,
                  int entry);

class CorrectResultDialog : public QDialog {
    Q_OBJECT

public:
    CorrectResultDialog(const LoggedFight &fight, bool english, QWidget *parent = nullptr);

    QLabel *StageLabel;
    QLabel *PairLabel;
    QLabel *WinnerLabel;
    QPushButton *OtherWinnerButton; // the puller who did not win
    QPushButton *CancelButton;      // the default: Enter changes nothing
};

class FightsDialog : public QDialog {
    Q_OBJECT

public:
    FightsDialog(const TournamentState &state, Tournament &tournament, Prompter &prompter, QWidget *parent = nullptr);

    // After it closed with Accepted: the entry and the winner the scorer chose.
    int chosenEntry() const { return m_entry; }
    int chosenWinner() const { return m_winner; }
    // The row of a log entry is chosen (the newest one when the list opens).
    void choose(int entry);

    QTableWidget *FightsList;
    QPushButton *CorrectButton;
    QPushButton *CloseButton;

private:
    void correctChosen();
    int entryAtRow(int row) const;

    const TournamentState &m_state;
    Tournament &m_tournament;
    Prompter &m_prompter;
    int m_entry = -1;
    int m_winner = 0;
};

} // namespace armscore
