/*
 * Keeps the finished classes newest first, the order teamStandings() expects, and recomputes the
 * standings on each call.
 */
#include "live/LocalBoard.h"

#include "live/Standings.h"

namespace armscore {

void LocalBoard::classFinished(const FinishedClass &finished)
{
    // Must come before the prepend, or the new result would match and go too.
    m_finished.removeIf([&finished](const FinishedClass &f) {
        return f.eventName == finished.eventName && f.weightClass == finished.weightClass && f.arm == finished.arm;
    });
    m_finished.prepend(finished);
}

QList<TeamStanding> LocalBoard::standings() const
{
    return teamStandings(m_finished);
}

} // namespace armscore
