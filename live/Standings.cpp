#include "live/Standings.h"

#include "competition/Standings.h"

namespace armscore {

QList<TeamStanding> teamStandings(const QList<FinishedClass> &classes)
{
    // The competition's own rules, over the places the page knows of.
    // The classes come the latest first; the standings read them as written.
    QVector<ResultLine> lines;
    for (qsizetype k = classes.size() - 1; k >= 0; --k) {
        const FinishedClass &finished = classes[k];
        for (const LivePlace &place : finished.places) {
            ResultLine line;
            line.recordId = QString::number(k);
            line.eventName = finished.eventName;
            line.weightClass = finished.weightClass;
            line.arm = finished.arm.english;
            line.name = place.name;
            line.team = place.team;
            line.place = QString::number(place.place);
            line.score = QString::number(place.score);
            lines.append(line);
        }
    }
    return computeStandings(lines);
}

} // namespace armscore
