#pragma once

// Team standings from the places of finished classes: every team's points are
// the sum of its pullers' scores over all classes (each arm a class of its
// own); ties go to more first places, then more second places, and so on to
// sixth, then to the name. Team names are compared trimmed, with non-breaking
// spaces as spaces and without regard to case; a team is shown in the form
// written most often (of equally frequent forms, the one seen first). An empty
// team, the team filler and "-" are no team.

#include "live/CompetitionBoard.h"

namespace armscore {

QList<TeamStanding> teamStandings(const QList<FinishedClass> &classes);

// The key under which two team names are the same team; empty for no team.
QString teamKey(const QString &team);

} // namespace armscore
