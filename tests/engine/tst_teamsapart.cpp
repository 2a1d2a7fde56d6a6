// The 1st Tour draw that keeps team-mates apart: how teams are compared, the
// fewest pairs of one team over many random fields, every such order equally
// likely, and the draw as the start makes it (the option off draws as always).

#include "engine/TeamName.h"
#include "engine/TeamsApartDraw.h"
#include "register/ParticipantText.h"
#include "tests/common/EngineHarness.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <vector>

using namespace armscore;
using namespace armscore::test;

namespace {

// The fewest pairs of one team, by trying every way to pair the pullers up:
// the first puller left meets a puller of each team in turn. Teams are given
// by their sizes; a field of odd size first leaves each team's puller out in turn.
int fewestByPairing(std::vector<int> sizes, std::map<std::vector<int>, int> &known)
{
    sizes.erase(std::remove(sizes.begin(), sizes.end(), 0), sizes.end());
    std::sort(sizes.begin(), sizes.end());
    const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    if (total <= 1)
        return 0;
    if (const auto k = known.find(sizes); k != known.end())
        return k->second;
    int best = total;
    for (size_t j = 0; j < sizes.size(); ++j) {
        std::vector<int> rest = sizes;
        if (total % 2 == 1) {
            --rest[j]; // the odd puller
            best = std::min(best, fewestByPairing(rest, known));
            continue;
        }
        --rest[0];
        if (rest[j] == 0)
            continue;
        --rest[j];
        best = std::min(best, (j == 0 ? 1 : 0) + fewestByPairing(rest, known));
    }
    known.emplace(sizes, best);
    return best;
}

int fewestByPairing(const QVector<int> &teamOfPuller)
{
    std::map<int, int> sizes;
    int loners = 0;
    for (int t : teamOfPuller)
        t < 0 ? ++loners : ++sizes[t];
    std::vector<int> v(size_t(loners), 1);
    for (const auto &[team, size] : sizes)
        v.push_back(size);
    std::map<std::vector<int>, int> known;
    return fewestByPairing(v, known);
}

// Pairs of one team in an order, by team numbers (-1: no team).
int pairsOfOneTeam(const QVector<int> &teamOfPuller, const QVector<int> &rows)
{
    int pairs = 0;
    for (int k = 0; k + 1 < rows.size(); k += 2)
        pairs += teamOfPuller[rows[k]] >= 0 && teamOfPuller[rows[k]] == teamOfPuller[rows[k + 1]];
    return pairs;
}

bool isPermutation(QVector<int> rows, int n)
{
    std::sort(rows.begin(), rows.end());
    QVector<int> identity(n);
    std::iota(identity.begin(), identity.end(), 0);
    return rows == identity;
}

// A field written as team letters, one puller each ("AAB-C": A twice, a
// puller of no team); the pullers are named by their letter and number.
struct Field {
    QStringList names, teams;
    QVector<int> teamOf;
};
Field field(const QString &letters)
{
    Field f;
    for (int i = 0; i < letters.size(); ++i) {
        const QChar c = letters[i];
        f.names.append(QStringLiteral("%1%2").arg(c).arg(i));
        f.teams.append(c == QLatin1Char('-') ? TeamFiller : QStringLiteral("Team %1").arg(c));
        f.teamOf.append(c == QLatin1Char('-') ? -1 : c.unicode());
    }
    return f;
}

void setTeams(Harness &h, const QString &letters)
{
    const Field f = field(letters);
    for (int i = 0; i < f.names.size(); ++i) {
        h.addPuller(f.names[i]);
        h.state.column(RichEdit::RichEdit3).setText(i, toTableForm(f.teams[i]));
    }
}

} // namespace

class TestTeamsApart : public QObject {
    Q_OBJECT

private slots:
    void teamsComparedAsTheStandingsCompareThem_data();
    void teamsComparedAsTheStandingsCompareThem();
    void fewestPairsOfOneTeamOverRandomFields();
    void everyOrderWithTheFewestPairsAboutEquallyOften_data();
    void everyOrderWithTheFewestPairsAboutEquallyOften();
    void optionOffDrawsAsAlways();
    void startWithTheOptionOn_data();
    void startWithTheOptionOn();
    void otherArmDrawKeepsTeamsApartToo();
};

void TestTeamsApart::teamsComparedAsTheStandingsCompareThem_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");

    const QString nb(NoBreakSpace);
    QTest::newRow("case") << "Iron Bears" << "IRON bears" << true;
    QTest::newRow("Cyrillic case") << "Динамо" << "ДИНАМО" << true;
    QTest::newRow("non-breaking spaces as spaces") << QString(QStringLiteral("Iron") + nb + QStringLiteral("Bears"))
                                                   << "Iron Bears" << true;
    QTest::newRow("trimmed, non-breaking spaces too")
        << QString(nb + QStringLiteral(" Nord ") + nb) << "nord" << true;
    QTest::newRow("different teams") << "Nord" << "Sud" << false;
    QTest::newRow("inner spaces count") << "Iron Bears" << "IronBears" << false;
    QTest::newRow("two fillers are no team-mates") << TeamFiller << TeamFiller << false;
    QTest::newRow("two hyphens are no team-mates") << "-" << QString(nb + QStringLiteral("-")) << false;
    QTest::newRow("two empty teams are no team-mates") << "" << "  " << false;
}

void TestTeamsApart::teamsComparedAsTheStandingsCompareThem()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    const QString ka = teamKey(a);
    QCOMPARE(!ka.isEmpty() && ka == teamKey(b), same);
    // The draw sees it the same way: a pair of these two is of one team or not.
    QCOMPARE(teamPairsIn({a, b}), same ? 1 : 0);
}

void TestTeamsApart::fewestPairsOfOneTeamOverRandomFields()
{
    // Fields of 4 to 32 with 2 to 8 teams, often one team of more than half
    // the field, some pullers of no team, each team spelt in several ways.
    std::mt19937 g(20240501);
    SeededRandom random(7);
    const QStringList noTeam = {TeamFiller, QStringLiteral("-"), QString(), QStringLiteral("  ")};
    int separated = 0, forced = 0;
    for (int round = 0; round < 1500; ++round) {
        const int n = std::uniform_int_distribution<int>(4, 32)(g);
        const int teamCount = std::uniform_int_distribution<int>(2, 8)(g);
        std::vector<double> weights(static_cast<size_t>(teamCount));
        for (double &w : weights)
            w = std::uniform_real_distribution<double>(0.1, 1.0)(g);
        if (g() % 3 == 0)
            weights[0] *= 4 * teamCount; // a dominant team
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        QStringList names, teams;
        QVector<int> teamOf;
        for (int i = 0; i < n; ++i) {
            names.append(QStringLiteral("P%1").arg(i));
            if (g() % 10 == 0) {
                teams.append(noTeam[int(g() % noTeam.size())]);
                teamOf.append(-1);
                continue;
            }
            const int t = pick(g);
            QString team = QStringLiteral("Club %1").arg(t);
            switch (g() % 4) {
            case 0: team = team.toUpper(); break;
            case 1: team = toTableForm(team); break;
            case 2: team = QString(NoBreakSpace) + team + QStringLiteral(" "); break;
            default: break;
            }
            teams.append(team);
            teamOf.append(t);
        }

        const TeamsApartDraw d = drawTeamsApart(names, teams, random);
        QVERIFY(isPermutation(d.rows, n));
        for (int k = 0; k < n; ++k)
            QCOMPARE(d.names[k], names[d.rows[k]]);
        const int fewest = fewestByPairing(teamOf);
        QCOMPARE(pairsOfOneTeam(teamOf, d.rows), fewest);
        QCOMPARE(d.teamPairs, fewest);
        ++(fewest == 0 ? separated : forced);
    }
    // Both kinds of field were seen often.
    QVERIFY2(separated > 300 && forced > 300, qPrintable(QStringLiteral("%1 %2").arg(separated).arg(forced)));
}

void TestTeamsApart::everyOrderWithTheFewestPairsAboutEquallyOften_data()
{
    QTest::addColumn<QString>("letters");
    QTest::newRow("three teams of two") << "AABBCC";
    QTest::newRow("odd field: the big team takes the odd place") << "AAAB-";
    QTest::newRow("a team of more than half the field") << "AAAABC";
    QTest::newRow("one team only") << "AAAA";
    QTest::newRow("nobody of a team") << "----";
}

void TestTeamsApart::everyOrderWithTheFewestPairsAboutEquallyOften()
{
    QFETCH(QString, letters);
    const Field f = field(letters);
    const int n = int(f.names.size());

    // Every order, by brute force: the fewest pairs of one team and the orders that have them.
    QVector<int> rows(n);
    std::iota(rows.begin(), rows.end(), 0);
    std::map<QVector<int>, int> seen;
    int fewest = n;
    do {
        const int pairs = pairsOfOneTeam(f.teamOf, rows);
        if (pairs < fewest) {
            fewest = pairs;
            seen.clear();
        }
        if (pairs == fewest)
            seen.emplace(rows, 0);
    } while (std::next_permutation(rows.begin(), rows.end()));
    const int orders = int(seen.size());

    SeededRandom random(99);
    const int perOrder = 60;
    const int draws = perOrder * orders;
    for (int i = 0; i < draws; ++i) {
        const TeamsApartDraw d = drawTeamsApart(f.names, f.teams, random);
        const auto at = seen.find(d.rows);
        QVERIFY2(at != seen.end(), "an order without the fewest pairs of one team");
        ++at->second;
    }
    // Chi-square against the uniform distribution, with a bound far beyond its
    // spread (mean: the degrees of freedom, deviation: the root of twice them).
    double chi2 = 0;
    for (const auto &[order, count] : seen) {
        QVERIFY2(count > 0, "an order never drawn");
        chi2 += double(count - perOrder) * (count - perOrder) / perOrder;
    }
    const double freedom = orders - 1;
    QVERIFY2(chi2 < freedom + 6 * std::sqrt(2 * freedom),
             qPrintable(QStringLiteral("chi-square %1 over %2 orders").arg(chi2).arg(orders)));
}

void TestTeamsApart::optionOffDrawsAsAlways()
{
    // A field the separated draw would change; off, it is drawn by the 5000
    // exchange steps exactly, with the same random numbers.
    Harness h(31);
    setTeams(h, QStringLiteral("AAAAAAB-C"));
    h.policy = [](const Harness &, int) { return Act::CloseNo; };
    QCOMPARE(h.start(), RunOutcome::ReturnedToEntry);
    QCOMPARE(h.random.calls, 10000);

    SeededRandom same(31);
    QStringList expected = h.state.column(RichEdit::RichEdit1).texts();
    for (int step = 0; step < 5000; ++step) {
        const int i = same.bounded(9);
        const int j = same.bounded(9);
        if (i != j)
            expected.swapItemsAt(i, j);
    }
    QCOMPARE(h.state.draw.DrawOrder, expected);
    QVERIFY(h.prompter.messages.isEmpty());
}

void TestTeamsApart::startWithTheOptionOn_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("message");

    QTest::newRow("separable: nothing said") << "AAAABBCC-" << true << "";
    QTest::newRow("dominant team, English")
        << "AAAAAAB" << true << "Pairs of team-mates in the 1st Tour: 2 (no fewer are possible with this field)";
    QTest::newRow("dominant team, Russian")
        << "AAAAAAAA-B" << false << "Пар одноклубников в 1-м туре: 3 (меньше при таком составе участников невозможно)";
}

void TestTeamsApart::startWithTheOptionOn()
{
    QFETCH(QString, letters);
    QFETCH(bool, english);
    QFETCH(QString, message);

    Harness h(5);
    h.state.EnglishUi = english ? 1 : 0;
    h.state.info.KeepTeamsApart = true;
    setTeams(h, letters);
    const Field f = field(letters);
    h.policy = [](const Harness &, int) { return Act::CloseNo; };
    QCOMPARE(h.start(), RunOutcome::ReturnedToEntry);

    // The 1st Tour column is the draw of the table, with the fewest pairs of one team.
    QCOMPARE(h.showings.first().texts.button1, h.state.draw.DrawOrder[0]);
    QCOMPARE(h.showings.first().texts.button2, h.state.draw.DrawOrder[1]);
    QVector<int> rows;
    for (int k = 0; k < h.state.PullerCount; ++k) {
        QCOMPARE(h.state.line(RichEdit::RichEdit1, h.state.draw.DrawIndex[k]), h.state.draw.DrawOrder[k]);
        rows.append(h.state.draw.DrawIndex[k]);
    }
    QVERIFY(isPermutation(rows, h.state.PullerCount));
    QCOMPARE(pairsOfOneTeam(f.teamOf, rows), fewestByPairing(f.teamOf));
    QCOMPARE(h.prompter.messages, message.isEmpty() ? QStringList() : QStringList{message});

    // Started again after the return to entry: the same draw, nothing drawn or said again.
    const QStringList firstDraw = h.state.draw.DrawOrder;
    const int calls = h.random.calls;
    h.showings.clear();
    QCOMPARE(h.start(), RunOutcome::ReturnedToEntry);
    QCOMPARE(h.random.calls, calls);
    QCOMPARE(h.showings.first().texts.button1, firstDraw[0]);
    QCOMPARE(h.showings.first().texts.button2, firstDraw[1]);
    QCOMPARE(h.prompter.messages.size(), message.isEmpty() ? 0 : 1);
}

void TestTeamsApart::otherArmDrawKeepsTeamsApartToo()
{
    // Two teams of four: a draw that ignores teams mixes every pair only about
    // once in four.
    const QString letters = QStringLiteral("AAAABBBB");
    const Field f = field(letters);
    Harness h(8);
    h.state.info.KeepTeamsApart = true;
    setTeams(h, letters);
    h.policy = [](const Harness &hh, int s) { return fightOutcome(1, s, hh.state.dialog(s)); };
    QCOMPARE(h.start(), RunOutcome::Finished);
    QCOMPARE(h.state.flags.FirstArmDone, 1);

    h.policy = [](const Harness &, int) { return Act::CloseNo; };
    for (int start = 0; start < 5; ++start) {
        // As after the first arm's protocol fill: the draw is not re-used.
        h.state.draw.LastDrawCount = -1;
        const int calls = h.random.calls;
        QCOMPARE(h.start(), RunOutcome::ReturnedToEntry);
        QVERIFY(h.random.calls > calls);
        const QVector<int> rows(h.state.draw.DrawIndex.begin(), h.state.draw.DrawIndex.begin() + f.names.size());
        QVERIFY(isPermutation(rows, int(f.names.size())));
        QCOMPARE(pairsOfOneTeam(f.teamOf, rows), 0);
    }
}

QTEST_GUILESS_MAIN(TestTeamsApart)
#include "tst_teamsapart.moc"
