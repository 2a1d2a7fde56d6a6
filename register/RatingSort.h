#pragma once

#include "engine/TournamentState.h"

namespace armscore {

// The click of "Rating" / "Return" (Button3): switches the participant table
// between its entered order and the rating order of a finished tournament.
// Places 1..6 take lines 0..5; the other pullers follow in entered order.
void RatingClick(TournamentState &state);

} // namespace armscore
