#include "live/Standings.h"

#include "engine/TournamentState.h"

#include <QHash>

#include <algorithm>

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

QList<TeamStanding> teamStandings(const QList<FinishedClass> &classes)
{
    struct Team {
        TeamStanding standing;
        QList<QPair<QString, int>> forms; // written forms and how often, in the order first seen
    };
    QHash<QString, int> index;
    QList<Team> teams;
    for (const FinishedClass &finished : classes) {
        for (const LivePlace &place : finished.places) {
            const QString key = teamKey(place.team);
            if (key.isEmpty() || place.place < 1 || place.place > 6)
                continue;
            auto found = index.constFind(key);
            if (found == index.constEnd()) {
                found = index.insert(key, int(teams.size()));
                teams.append(Team{});
            }
            Team &team = teams[*found];
            team.standing.points += place.score;
            team.standing.places[size_t(place.place - 1)] += 1;
            QString form = place.team;
            form.replace(NoBreakSpace, QLatin1Char(' '));
            form = form.trimmed();
            auto f = std::find_if(team.forms.begin(), team.forms.end(),
                                  [&form](const QPair<QString, int> &p) { return p.first == form; });
            if (f == team.forms.end())
                team.forms.append({form, 1});
            else
                f->second += 1;
        }
    }
    QList<TeamStanding> out;
    out.reserve(teams.size());
    for (Team &team : teams) {
        // The first of the most frequent forms: max_element keeps the first of equals.
        const auto most = std::max_element(team.forms.cbegin(), team.forms.cend(),
                                           [](const auto &a, const auto &b) { return a.second < b.second; });
        team.standing.team = most->first;
        out.append(team.standing);
    }
    std::sort(out.begin(), out.end(), [](const TeamStanding &a, const TeamStanding &b) {
        if (a.points != b.points)
            return a.points > b.points;
        if (a.places != b.places)
            return a.places > b.places; // more first places, then more second places, ...
        const int byName = QString::compare(a.team, b.team, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.team < b.team;
    });
    return out;
}

} // namespace armscore
