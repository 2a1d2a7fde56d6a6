#pragma once

// The start-up step of the journal: when runs that did not end normally left
// journals behind, each is checked and offered in turn ("The program was not
// closed properly. Restore the tournament ...?"). Yes restores it into the
// state and makes it this copy's journal; No sets it aside under the date and
// time; a damaged one is set aside with a message saying what is wrong. The
// program starts afresh unless a journal was restored.

#include "engine/Interfaces.h"
#include "engine/TournamentState.h"
#include "journal/Journal.h"

#include <QStringList>

namespace armscore {

struct RestoreResult {
    bool restored = false;
    EventStands stands = EventStands::Entry; // of the restored event
    QStringList setAside;                   // where declined and damaged journals went
    int damaged = 0;
};

// Asks through `prompter`; damaged journals are reported in the language of
// `state` as it is at start-up, the question in the journal's own language.
// When the restored event was running a tournament, the caller shows the
// window and then calls Tournament::resume().
RestoreResult offerRestore(Journal &journal, TournamentState &state, Prompter &prompter);

} // namespace armscore
