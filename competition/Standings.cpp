#include "competition/Standings.h"

#include "engine/TeamName.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <map>

namespace armscore {

int scoreValue(const QString &score)
{
    bool ok = false;
    const int v = score.trimmed().toInt(&ok);
    return ok && v > 0 ? v : 0;
}

QVector<ResultLine> resultLines(const QVector<TournamentRecord> &records)
{
    QVector<ResultLine> out;
    for (const TournamentRecord &r : records) {
        if (!r.isCurrent())
            continue;
        const QString classKey = r.classKey();
        for (const PullerEntry &p : r.pullers)
            out.append({r.id, classKey, r.eventName, r.weightClass, r.arm, p.name, p.team, p.place, p.score, 1,
                        r.division});
    }
    return out;
}

QVector<TeamStanding> computeStandings(const QVector<ResultLine> &lines, const QSet<QString> &classes)
{
    struct Tally {
        TeamStanding standing;
        std::map<QString, int> forms;
    };
    QHash<QString, Tally> teams;
    for (const ResultLine &l : lines) {
        if (!classes.isEmpty() && !classes.contains(l.classKey))
            continue;
        const QString key = teamKey(l.team);
        if (key.isEmpty())
            continue;
        Tally &t = teams[key];
        t.forms[teamDisplay(l.team)] += l.count;
        t.standing.points += scoreValue(l.score) * l.count;
        const QString place = l.place.trimmed();
        if (place.size() == 1 && place[0] >= QLatin1Char('1') && place[0] <= QLatin1Char('6'))
            t.standing.places[size_t(place[0].unicode() - '1')] += l.count;
    }
    QVector<TeamStanding> out;
    out.reserve(teams.size());
    for (Tally &t : teams) {
        // The most frequent spelling; of equally frequent ones the first in order.
        int best = -1;
        for (const auto &[form, count] : t.forms) {
            if (count > best) {
                best = count;
                t.standing.team = form;
            }
        }
        out.append(t.standing);
    }
    std::sort(out.begin(), out.end(), [](const TeamStanding &a, const TeamStanding &b) {
        if (a.points != b.points)
            return a.points > b.points;
        if (a.places != b.places)
            return std::lexicographical_compare(b.places.begin(), b.places.end(), a.places.begin(), a.places.end());
        const int byName = QString::compare(a.team.toCaseFolded(), b.team.toCaseFolded());
        return byName != 0 ? byName < 0 : a.team < b.team;
    });
    return out;
}

QVector<PullerResults> pullerResults(const QVector<ResultLine> &lines)
{
    std::map<QString, PullerResults> byName;
    for (const ResultLine &l : lines) {
        const QString key = pullerKey(l.name);
        if (key.isEmpty())
            continue;
        PullerResults &p = byName[key];
        if (p.lines.isEmpty()) {
            p.name = QString(l.name).replace(QChar(0x00A0), QLatin1Char(' ')).trimmed();
            p.team = teamDisplay(l.team);
        }
        p.lines.append(l);
    }
    QVector<PullerResults> out;
    out.reserve(int(byName.size()));
    for (auto &[key, p] : byName)
        out.append(std::move(p));
    return out;
}

QString standingsLine(const QVector<TeamStanding> &standings)
{
    // Keys in a fixed order: "event", "teams"; for each team "team", "points", "places".
    QString out = QStringLiteral("{\"event\": \"standings\", \"teams\": [");
    for (int i = 0; i < standings.size(); ++i) {
        const TeamStanding &s = standings[i];
        const QByteArray quoted = QJsonDocument(QJsonArray{s.team}).toJson(QJsonDocument::Compact);
        QStringList places;
        for (int n : s.places)
            places.append(QString::number(n));
        out += QStringLiteral("%1{\"team\": %2, \"points\": %3, \"places\": [%4]}")
                   .arg(i > 0 ? QStringLiteral(", ") : QString(),
                        QString::fromUtf8(quoted.mid(1, quoted.size() - 2)), QString::number(s.points),
                        places.join(QStringLiteral(", ")));
    }
    out += QStringLiteral("]}");
    return out;
}

} // namespace armscore
