#pragma once

// Team standings from the places of the classes the page knows of, by the
// competition's rules (competition/Standings.h).

#include "live/CompetitionBoard.h"

namespace armscore {

QList<TeamStanding> teamStandings(const QList<FinishedClass> &classes);

} // namespace armscore
