/*
 * Flattens tournament records into one line per puller, then groups those lines into ranked team
 * standings or into each puller's results, and writes standings as one line of JSON. Both
 * groupings go by a key made from the name, so spellings with the same key count together, and the
 * order of the lines decides which spelling is shown where there is a choice. Nothing is kept
 * between calls.
 */
#include "competition/Standings.h"

#include "engine/TeamName.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace armscore {

// Spaces around the number are allowed: " 25 " gives 25, while "", "25a" and "-3" give 0, so
// callers can add the result unchecked.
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

QVector<TeamStanding> computeStandings(const QVector<ResultLine> &lines, const QSet<QString> &classes, bool english)
{
    struct Form {
        int count = 0;
        qsizetype first = 0; // the line it was first written on
    };
    struct Tally {
        TeamStanding standing;
        QHash<QString, Form> forms;
    };
    QHash<QString, Tally> teams;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ResultLine &l = lines[i];
        if (!classes.isEmpty() && !classes.contains(l.classKey))
            continue;
        const QString key = teamKey(l.team);
        // A puller without a team adds to no standing.
        if (key.isEmpty())
            continue;
        Tally &t = teams[key];
        const QString shown = teamDisplay(l.team);
        auto form = t.forms.find(shown);
        // The line index is stored only when a spelling first appears; it settles ties between
        // equally frequent spellings below.
        if (form == t.forms.end())
            form = t.forms.insert(shown, Form{0, i});
        form->count += l.count;
        t.standing.points += scoreValue(l.score) * l.count;
        const QString place = l.place.trimmed();
        // Only a single figure from 1 to 6 counts, "1" going to index 0. A place of "7" or "10"
        // adds to no count, though the line's score was already added.
        if (place.size() == 1 && place[0] >= QLatin1Char('1') && place[0] <= QLatin1Char('6'))
            t.standing.places[size_t(place[0].unicode() - '1')] += l.count;
    }
    QVector<TeamStanding> out;
    out.reserve(teams.size());
    for (Tally &t : teams) {
        // The most frequent spelling; of equally frequent ones the first written.
        const Form *best = nullptr;
        for (auto f = t.forms.cbegin(); f != t.forms.cend(); ++f) {
            // A QHash has no dependable order, so the tie is settled by the first line and not by
            // which spelling the loop meets first.
            if (!best || f->count > best->count || (f->count == best->count && f->first < best->first)) {
                best = &f.value();
                t.standing.team = f.key();
            }
        }
        out.append(t.standing);
    }
    // The places are compared with the arguments swapped, so that larger counts come first: on
    // equal points, {2, 0, ...} is ahead of {1, 3, ...}.
    auto ahead = [](const TeamStanding &a, const TeamStanding &b) {
        if (a.points != b.points)
            return a.points > b.points;
        return std::lexicographical_compare(b.places.begin(), b.places.end(), a.places.begin(), a.places.end());
    };
    const NameOrder byName(english);
    std::sort(out.begin(), out.end(), [&](const TeamStanding &a, const TeamStanding &b) {
        if (ahead(a, b))
            return true;
        if (ahead(b, a))
            return false;
        return byName(a.team, b.team);
    });
    // Relies on the sorting above: a team not behind its neighbour takes that rank, any other
    // takes its position, giving 1, 1, 3.
    for (qsizetype k = 0; k < out.size(); ++k)
        out[k].rank = k > 0 && !ahead(out[k - 1], out[k]) ? out[k - 1].rank : int(k + 1);
    return out;
}

QVector<PullerResults> pullerResults(const QVector<ResultLine> &lines, bool english)
{
    QHash<QString, qsizetype> byKey;
    QVector<PullerResults> out;
    for (const ResultLine &l : lines) {
        const QString key = pullerKey(l.name);
        if (key.isEmpty())
            continue;
        auto found = byKey.constFind(key);
        if (found == byKey.cend()) {
            // The position is stored, not a pointer, because `out` may move as it grows.
            found = byKey.insert(key, out.size());
            PullerResults p;
            p.name = QString(l.name).replace(QChar(0x00A0), QLatin1Char(' ')).trimmed();
            p.team = teamDisplay(l.team);
            out.append(p);
        }
        out[*found].lines.append(l);
    }
    const NameOrder byName(english);
    std::stable_sort(out.begin(), out.end(),
                     [&byName](const PullerResults &a, const PullerResults &b) { return byName(a.name, b.name); });
    return out;
}

QString standingsLine(const QVector<TeamStanding> &standings)
{
    // Keys in a fixed order: "event", "teams"; for each team "team", "points", "places".
    QString out = QStringLiteral("{\"event\": \"standings\", \"teams\": [");
    for (int i = 0; i < standings.size(); ++i) {
        const TeamStanding &s = standings[i];
        // Serialising a one-element array lets Qt escape the name; cutting off the brackets turns
        // ["A"] into "A".
        const QByteArray quoted = QJsonDocument(QJsonArray{s.team}).toJson(QJsonDocument::Compact);
        QStringList places;
        for (int n : s.places)
            places.append(QString::number(n));
        // One arg() call with all the texts fills the places in a single pass, so a team name
        // containing "%3" stays as written.
        out += QStringLiteral("%1{\"team\": %2, \"points\": %3, \"places\": [%4]}")
                   .arg(i > 0 ? QStringLiteral(", ") : QString(),
                        QString::fromUtf8(quoted.mid(1, quoted.size() - 2)), QString::number(s.points),
                        places.join(QStringLiteral(", ")));
    }
    out += QStringLiteral("]}");
    return out;
}

} // namespace armscore
