#pragma once

// The 1st Tour draw that keeps team-mates apart: lines 2k and 2k + 1 hold no
// two pullers of one team where the field allows it, and otherwise as few
// such pairs as the field allows. Among the orders that do so, each one is
// equally likely.

#include "engine/Interfaces.h"

#include <QStringList>
#include <QVector>

namespace armscore {

struct TeamsApartDraw {
    QStringList names; // the names in drawn order
    QVector<int> rows; // rows[k]: index, in the names given, of the puller at draw position k
    int teamPairs = 0; // pairs of one team in this order: the fewest the field allows
};

// `teams[i]` is the team of `names[i]`, compared by teamKey(); pullers of no
// team are nobody's team-mates.
TeamsApartDraw drawTeamsApart(const QStringList &names, const QStringList &teams, RandomSource &random);

// Pairs (2k, 2k + 1) of one team when the pullers stand in this order of teams.
int teamPairsIn(const QStringList &teamsInOrder);

} // namespace armscore
