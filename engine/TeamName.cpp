#include "engine/TeamName.h"

#include "engine/TournamentState.h"

namespace armscore {

QString teamDisplay(const QString &team)
{
    QString text = team;
    text.replace(NoBreakSpace, QLatin1Char(' '));
    text = text.trimmed();
    if (text == QLatin1String("-") || text == TeamFiller)
        return QString();
    return text;
}

QString teamKey(const QString &team)
{
    return teamDisplay(team).toCaseFolded();
}

QString pullerKey(const QString &name)
{
    QString text = name;
    text.replace(NoBreakSpace, QLatin1Char(' '));
    return text.trimmed().toCaseFolded();
}

} // namespace armscore
