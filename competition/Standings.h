#pragma once

// Team standings and each puller's results across the classes of a
// competition. A team's points are the sum of its pullers' scores over every
// current tournament (each arm a tournament of its own; a double event's
// combined ranking gives nothing more). Ties go to more first places, then
// more second places and so on to sixth; teams level on all of these share
// their rank ("1", "1", "3") and are listed in the alphabetical order of the
// interface language. Team names are compared as engine/TeamName.h says.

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
    QString team; // the form written most often; of equally frequent ones the first written
    int points = 0;
    std::array<int, 6> places{}; // how many 1st .. 6th places
    int rank = 1;                // shared by teams level on points and on every place count
    bool operator==(const TeamStanding &) const = default;
};

// The lines of the current records (replaced records count for nothing).
QVector<ResultLine> resultLines(const QVector<TournamentRecord> &records);

// `lines` in the order they were written (the records in the order they
// ended, each in its table's order). `classes`: the class keys to count;
// empty counts every class. `english`: the language whose alphabetical order
// lists teams of one rank.
QVector<TeamStanding> computeStandings(const QVector<ResultLine> &lines, const QSet<QString> &classes = {},
                                       bool english = false);

struct PullerResults {
    QString name; // as written in the first line found
    QString team;
    QVector<ResultLine> lines;
};
// Pullers compared by name as teams are; in the alphabetical order of `english`'s language.
QVector<PullerResults> pullerResults(const QVector<ResultLine> &lines, bool english = false);

// The value of a score text ("25" .. "2"); 0 for anything else.
int scoreValue(const QString &score);

// {"event": "standings", "teams": [{"team": "...", "points": N, "places": [...]}, ...]}
QString standingsLine(const QVector<TeamStanding> &standings);

} // namespace armscore
