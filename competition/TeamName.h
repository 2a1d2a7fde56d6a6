#pragma once

// How the competition compares team names: trimmed, non-breaking spaces read
// as spaces, without regard to case. The participant table's filler, "-" and
// an empty text are no team. The team standings and the team-apart draw both
// compare teams through this one function.

#include <QString>

namespace armscore {

// The key two spellings of one team share; empty for no team.
QString teamKey(const QString &team);
// The team as it reads: non-breaking spaces as spaces, trimmed; empty for no team.
QString teamDisplay(const QString &team);

// A puller's name compared the same way (trimmed, spaces, case).
QString pullerKey(const QString &name);

} // namespace armscore
