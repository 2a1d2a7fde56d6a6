#include "engine/TeamName.h"

#include "engine/TournamentState.h"

namespace armscore {

QString teamKey(const QString &team)
{
    QString key = team;
    key.replace(NoBreakSpace, QLatin1Char(' '));
    key = key.trimmed();
    if (key == QLatin1String("-") || key == TeamFiller)
        return QString();
    return key.toCaseFolded();
}

} // namespace armscore
