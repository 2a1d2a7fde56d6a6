#pragma once

// Team standings and each puller's results across the classes of a
// competition. A team's points are the sum of its pullers' scores over every
// current tournament (each arm a tournament of its own; a double event's
// combined ranking gives nothing more). Ties go to more first places, then
// more second places and so on to sixth, then to the name.

#include "competition/CompetitionRecord.h"

#include <QSet>
#include <QString>
#include <QVector>

#include <array>

namespace armscore {

// One puller's line of one current tournament, as the standings read it.
struct ResultLine {
    QString recordId;
    QString classKey;
    QString eventName, weightClass, arm;
    QString name, team, place, score;
    int count = 1; // how many pullers' lines this one stands for
    QString division;
};

struct TeamStanding {
    QString team; // the form written most often
    int points = 0;
    std::array<int, 6> places{}; // how many 1st .. 6th places
    bool operator==(const TeamStanding &) const = default;
};

// The lines of the current records (replaced records count for nothing).
QVector<ResultLine> resultLines(const QVector<TournamentRecord> &records);

// `classes`: the class keys to count; empty counts every class.
QVector<TeamStanding> computeStandings(const QVector<ResultLine> &lines, const QSet<QString> &classes = {});

struct PullerResults {
    QString name; // as written in the first line found
    QString team;
    QVector<ResultLine> lines;
};
// Pullers compared by name as teams are; in order of name.
QVector<PullerResults> pullerResults(const QVector<ResultLine> &lines);

// The value of a score text ("25" .. "2"); 0 for anything else.
int scoreValue(const QString &score);

// {"event": "standings", "teams": [{"team": "...", "points": N, "places": [...]}, ...]}
QString standingsLine(const QVector<TeamStanding> &standings);

} // namespace armscore
