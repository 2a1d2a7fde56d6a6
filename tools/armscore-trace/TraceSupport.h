#pragma once

// Output lines and set-up helpers of armscore-trace.

#include "Interfaces.h"
#include "TournamentState.h"

#include <functional>

namespace armscore {

// {"show": STAGE, "fight": ..., "caption": ..., "button1": ..., ...}
QString showLine(const TournamentState &state, int stage);
// {"event": EVENT, "columns": {...}, "shade": {...}}
QString stateLine(const TournamentState &state, const QString &event);
// Appends one participant row as stored; missing fields get the fillers.
void appendPuller(TournamentState &state, const QString &name, const QString &level, const QString &team,
                  const QString &weight);

// Connects "Save Doc File": `button4` is what the run loop presses at the end of
// a tournament, `save` what the `save` command does. Left empty when the build
// has no protocol documents.
void installDocuments(TournamentState &state, Prompter &prompter, std::function<void()> &button4,
                      std::function<void()> &save);

class Journal;
// The protocol documents' part of the event (the double-event lists, the
// work documents' entries) goes into `journal` with every entry; after a
// restore it is given back to the protocol installDocuments made. Nothing
// without protocol documents.
void keepDocumentsIn(Journal &journal);
void restoreDocumentsFrom(const Journal &journal);

} // namespace armscore
