#pragma once

// Output lines and set-up helpers of armscore-trace.

#include "engine/Interfaces.h"
#include "engine/TournamentState.h"

namespace armscore {

// {"show": STAGE, "fight": ..., "caption": ..., "button1": ..., ...}
QString showLine(const TournamentState &state, int stage);
// {"event": EVENT, "columns": {...}, "shade": {...}}
QString stateLine(const TournamentState &state, const QString &event);
// {"event": "log", "fights": [{"stage": S, "caption": ..., "fight": F,
// "button1": ..., "button2": ..., "winner": 1|2}, ...]}: the fight log, the
// decisions that stand in order, each with its stage, caption and fight as
// its showing had them.
QString logLine(const TournamentState &state);
// {"event": "corrected", "kept": N}
QString correctedLine(int kept);
// {"event": "save", "proposed": NAME, "path": PATH}: the name the save dialog
// proposed (empty when none was shown) and the file saved (empty when none).
QString saveLine(const QString &proposed, const QString &path);
// Appends one participant row as stored; missing fields get the fillers.
void appendPuller(TournamentState &state, const QString &name, const QString &level, const QString &team,
                  const QString &weight);

} // namespace armscore
