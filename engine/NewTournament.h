#pragma once

#include "engine/Interfaces.h"
#include "engine/TournamentState.h"

namespace armscore {

// The click of "New Tournament" (Button7). Asks first when the protocol was not
// saved; answered No, the focus goes to "Save Doc File" and nothing changes.
// Returns true when the event was reset: the window then shows the Tournament
// Info dialog, which offers the previous event's data again.
bool Button7Click(TournamentState &state, Prompter &prompter);

// A finished tournament whose protocol has not been saved: closing the program
// asks the question of New Tournament before it is dropped.
bool protocolUnsaved(const TournamentState &state);
// The unsaved-protocol question, No the default. No puts the focus on "Save
// Doc File"; true (Yes) when the event may be dropped.
bool mayDropUnsavedProtocol(TournamentState &state, Prompter &prompter);

} // namespace armscore
