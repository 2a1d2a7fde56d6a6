#pragma once

// How team names are compared wherever the program asks whether two pullers
// are of one team (the separated 1st Tour draw, the competition standings).

#include <QString>

namespace armscore {

// The form in which two team names are compared: non-breaking spaces as
// spaces, trimmed, case folded. Empty for a puller of no team: an empty team,
// "-" and the table's filler of an empty team field.
QString teamKey(const QString &team);
// The team as it reads: non-breaking spaces as spaces, trimmed; empty for no team.
QString teamDisplay(const QString &team);
// A puller's name compared the same way (trimmed, spaces, case).
QString pullerKey(const QString &name);

} // namespace armscore
