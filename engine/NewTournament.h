#pragma once

#include "engine/Interfaces.h"
#include "engine/TournamentState.h"

namespace armscore {

// The click of "New Tournament" (Button7). Asks first when the protocol was not
// saved; answered No, the focus goes to "Save Doc File" and nothing changes.
// Returns true when the event was reset: the window then shows the Tournament
// Info dialog, which offers the previous event's data again.
bool Button7Click(TournamentState &state, Prompter &prompter);

} // namespace armscore
