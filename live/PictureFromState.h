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

} // namespace armscore
