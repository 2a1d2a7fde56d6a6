#include "engine/TeamsApartDraw.h"

#include "engine/TeamName.h"
#include "engine/TournamentState.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace armscore {

// The draw picks one number uniformly among all the orders that hold the
// fewest pairs of one team, and lays out the order of that number pair by
// pair (unranking). Counting the orders that go on from a partial order needs
// only the shape of what is left (how many teams have how many pullers left,
// and how many pairs of one team may still come), so the counts are few and
// kept as they are found. Every order that holds the fewest pairs has exactly
// one number, so each is equally likely.

namespace {

// Counts of orders go up to 32!, about 2^118.
__extension__ typedef unsigned __int128 Count;

struct Shape {
    std::array<quint8, MaxPullers + 1> teamsWith{}; // [u]: teams with u pullers left; [0] unused
    int allowed = 0;                                 // pairs of one team the rest may still hold
    bool operator==(const Shape &) const = default;

    int left() const
    {
        int n = 0;
        for (int u = 1; u <= MaxPullers; ++u)
            n += u * teamsWith[u];
        return n;
    }
};

struct ShapeHash {
    size_t operator()(const Shape &s) const
    {
        size_t h = size_t(s.allowed);
        for (quint8 c : s.teamsWith)
            h = h * 131 + c;
        return h;
    }
};

// One puller taken from a team that had u left.
Shape taken(Shape s, int u)
{
    --s.teamsWith[u];
    if (u > 1)
        ++s.teamsWith[u - 1];
    return s;
}

// The ways to draw the next pair, grouped by the sizes of the two pullers'
// teams: the pairs of pullers in a group lead to one shape.
struct Choice {
    int first = 0;         // pullers left in the first puller's team
    int second = 0;        // pullers left in the second puller's team (a different team)
    bool sameTeam = false; // the second is a team-mate of the first
    int firsts = 0;        // pullers the first can be
    int seconds = 0;       // pullers the second can be, once the first is drawn
    Shape next;
};

// Calls visit(choice) for each choice, in one fixed order, until it returns false.
template <class Visit>
void forEachChoice(const Shape &s, Visit visit)
{
    // Few sizes occur (at most 7 different ones in 32 pullers).
    std::array<int, MaxPullers> sizes;
    int sizeCount = 0;
    for (int u = 1; u <= MaxPullers; ++u) {
        if (s.teamsWith[u] != 0)
            sizes[sizeCount++] = u;
    }
    for (int i = 0; i < sizeCount; ++i) {
        const int u = sizes[i];
        const int firsts = s.teamsWith[u] * u;
        const Shape afterFirst = taken(s, u);
        for (int j = 0; j < sizeCount; ++j) {
            const int v = sizes[j];
            const int otherTeams = s.teamsWith[v] - (v == u ? 1 : 0);
            if (otherTeams <= 0)
                continue;
            if (!visit(Choice{u, v, false, firsts, otherTeams * v, taken(afterFirst, v)}))
                return;
        }
        if (u >= 2 && s.allowed > 0) {
            Shape next = taken(afterFirst, u - 1);
            --next.allowed;
            if (!visit(Choice{u, u, true, firsts, u - 1, next}))
                return;
        }
    }
}

// The number of ways to lay out the rest of the order, first puller and
// second puller of each pair in turn, with at most `allowed` pairs of one team.
class Orders {
public:
    Count of(const Shape &s)
    {
        if (s.left() <= 1)
            return 1;
        const auto known = m_known.find(s);
        if (known != m_known.end())
            return known->second;
        Count total = 0;
        forEachChoice(s, [&](const Choice &c) {
            total += Count(c.firsts) * Count(c.seconds) * of(c.next);
            return true;
        });
        m_known.emplace(s, total);
        return total;
    }

private:
    std::unordered_map<Shape, Count, ShapeHash> m_known;
};

// A uniform number in [0, bound), from as many random bits as the bound needs;
// a number at or above the bound is drawn again.
Count uniformBelow(Count bound, RandomSource &random)
{
    int bits = 0;
    for (Count b = bound - 1; b != 0; b >>= 1)
        ++bits;
    for (;;) {
        Count x = 0;
        for (int got = 0; got < bits; got += 16) {
            const int chunk = std::min(16, bits - got);
            x = (x << chunk) | Count(random.bounded(1 << chunk));
        }
        if (x < bound)
            return x;
    }
}

// The nth team (from 0, in table order) with `size` pullers left, other than `skip`.
int nthTeam(const QVector<QVector<int>> &left, int size, int nth, int skip)
{
    for (int t = 0; t < left.size(); ++t) {
        if (t != skip && left[t].size() == size && nth-- == 0)
            return t;
    }
    Q_UNREACHABLE();
    return -1;
}

} // namespace

int teamPairsIn(const QStringList &teamsInOrder)
{
    int pairs = 0;
    for (int k = 0; k + 1 < teamsInOrder.size(); k += 2) {
        const QString team = teamKey(teamsInOrder[k]);
        pairs += !team.isEmpty() && team == teamKey(teamsInOrder[k + 1]);
    }
    return pairs;
}

TeamsApartDraw drawTeamsApart(const QStringList &names, const QStringList &teams, RandomSource &random)
{
    const int n = int(names.size());
    Q_ASSERT(n <= MaxPullers);

    // The pullers of each team not yet drawn, in table order; a puller of no
    // team is a team of one.
    QVector<QVector<int>> left;
    QHash<QString, int> teamIndex;
    for (int i = 0; i < n; ++i) {
        const QString key = teamKey(teams.value(i));
        const auto known = key.isEmpty() ? teamIndex.end() : teamIndex.find(key);
        if (known != teamIndex.end()) {
            left[*known].append(i);
        } else {
            if (!key.isEmpty())
                teamIndex.insert(key, int(left.size()));
            left.append(QVector<int>{i});
        }
    }

    // No order has fewer pairs of one team than a team of more than half the
    // field forces: (n + 1) / 2 places hold at most one of it each (one puller
    // of every pair, the odd place). That many is always enough: the others
    // each meet one of it, it takes the odd place, the rest of it meets itself.
    // The loop only makes the count say so.
    Shape shape;
    int largest = 0;
    for (const QVector<int> &team : left) {
        ++shape.teamsWith[team.size()];
        largest = std::max(largest, int(team.size()));
    }
    shape.allowed = std::max(0, largest - (n + 1) / 2);
    Orders orders;
    while (orders.of(shape) == 0)
        ++shape.allowed;

    Count number = uniformBelow(orders.of(shape), random);

    TeamsApartDraw out;
    while (n - out.rows.size() >= 2) {
        Shape next;
        forEachChoice(shape, [&](const Choice &c) {
            const Count ways = orders.of(c.next);
            const Count block = Count(c.firsts) * Count(c.seconds) * ways;
            if (number >= block) {
                number -= block;
                return true;
            }
            const Count pair = number / ways; // which pair of pullers of this choice
            number %= ways;                   // which order of the rest
            const int first = int(pair / Count(c.seconds));
            const int second = int(pair % Count(c.seconds));
            const int firstTeam = nthTeam(left, c.first, first / c.first, -1);
            out.rows.append(left[firstTeam].takeAt(first % c.first));
            if (c.sameTeam) {
                out.rows.append(left[firstTeam].takeAt(second));
            } else {
                const int secondTeam = nthTeam(left, c.second, second / c.second, firstTeam);
                out.rows.append(left[secondTeam].takeAt(second % c.second));
            }
            next = c.next;
            return false;
        });
        shape = next;
    }
    // An odd field: whoever is left has no pair in the 1st Tour.
    for (QVector<int> &team : left) {
        if (!team.isEmpty())
            out.rows.append(team.takeFirst());
    }

    QStringList teamsInOrder;
    for (int row : out.rows) {
        out.names.append(names[row]);
        teamsInOrder.append(teams.value(row));
    }
    out.teamPairs = teamPairsIn(teamsInOrder);
    return out;
}

} // namespace armscore
