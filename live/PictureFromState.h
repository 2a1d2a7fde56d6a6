#pragma once

// The one place where the live views read the tournament state.

#include "engine/TournamentState.h"
#include "live/CompetitionBoard.h"
#include "live/LivePicture.h"

namespace armscore {

// The picture of the table: `stageOnScreen` is the stage whose dialog is open
// for a live decision (FightRules::stageOnScreen()), 0 when none is.
LivePicture pictureFromState(const TournamentState &state, int stageOnScreen);

// The tournament that has just ended, without its end time.
FinishedClass finishedClassFromState(const TournamentState &state);

// Texts of the table as the live views show them: a name or a team with its
// non-breaking spaces made ordinary (a team as teamDisplay() shows it: the
// filler and a lone dash are no team), the arm and
// the type of event in both languages when they are the program's own.
QString shownName(const QString &stored);
QString shownTeam(const QString &stored);
TwoLanguages armInBothLanguages(const QString &arm);
TwoLanguages eventTypeInBothLanguages(const QString &eventType);

} // namespace armscore
