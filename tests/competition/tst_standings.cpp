// Team standings and each puller's results: team names compared trimmed,
// with non-breaking spaces as spaces and without regard to case, shown in the
// form written most often; the filler and "-" are no team; ties broken by
// more first places, then second places and so on to sixth, then by name;
// replaced records and a chosen set of classes.

#include "competition/Standings.h"
#include "engine/TeamName.h"
#include "tests/common/CompetitionFixture.h"

#include <QTest>

using namespace armscore;
using namespace armscore::test;

namespace {

ResultLine line(const QString &team, const QString &place, const QString &classKey = QStringLiteral("cup/80"),
                const QString &name = QStringLiteral("P"))
{
    ResultLine l;
    l.classKey = classKey;
    l.team = team;
    l.place = place;
    l.name = name;
    const int p = place.toInt();
    l.score = p >= 1 && p <= 6 ? QString::fromLatin1(Scores[p - 1]) : QString();
    return l;
}

} // namespace

class TestStandings : public QObject {
    Q_OBJECT

private slots:
    void teamNames_data();
    void teamNames();
    void ranking_data();
    void ranking();
    void theFormWrittenMostOftenIsShown();
    void replacedRecordsAndChosenClasses();
    void pullersAcrossClasses();
    void theStandingsLine();
};

void TestStandings::teamNames_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("case") << "Dynamo" << "DYNAMO" << true;
    QTest::newRow("Cyrillic case") << "Динамо" << "дИНАМО" << true;
    QTest::newRow("non-breaking spaces") << "Red\u00a0Star" << "Red Star" << true;
    QTest::newRow("trimmed") << "  Red Star\u00a0" << "red star" << true;
    QTest::newRow("inner spacing counts") << "Red  Star" << "Red Star" << false;
    QTest::newRow("different teams") << "Dynamo" << "Dinamo" << false;
    QTest::newRow("the filler is no team") << TeamFiller << "" << true;
    QTest::newRow("a dash is no team") << " - " << "" << true;
}

void TestStandings::teamNames()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(teamKey(a) == teamKey(b), same);
    if (b.isEmpty() && same)
        QVERIFY(teamKey(a).isEmpty());
}

void TestStandings::ranking_data()
{
    // Lines "team:place" ; the expected order of teams.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("points first") << QStringList{"A:2", "A:2", "B:1"} << QStringList{"A", "B"};
    // 17 + 17 against 25 + 9: equal points, the first place wins.
    QTest::newRow("equal points: more first places")
        << QStringList{"A:2", "A:2", "A:7", "B:1", "B:3", "B:8"} << QStringList{"B", "A"};
    QTest::newRow("equal points and firsts: more seconds")
        << QStringList{"B:1", "B:2", "B:3", "B:4", "B:5", "A:1", "A:2", "A:2"} << QStringList{"A", "B"};
    QTest::newRow("on to the fourth place") << QStringList{"B:5", "B:6", "A:4"} << QStringList{"A", "B"};
    QTest::newRow("on to the fifth place")
        << QStringList{"B:6", "B:6", "B:6", "A:5", "A:5"} << QStringList{"A", "B"};
    QTest::newRow("everything equal: by name")
        << QStringList{"beta:1", "Alpha:1", "gamma:1"} << QStringList{"Alpha", "beta", "gamma"};
    QTest::newRow("no points at all still listed") << QStringList{"B:9", "A:"} << QStringList{"A", "B"};
    QTest::newRow("the filler and a dash are no team")
        << QStringList{QStringLiteral("%1:1").arg(TeamFiller), "-:2", "C:3"} << QStringList{"C"};
}

void TestStandings::ranking()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, order);
    QVector<ResultLine> in;
    for (const QString &l : lines)
        in.append(line(l.section(':', 0, 0), l.section(':', 1)));
    QStringList got;
    for (const TeamStanding &s : computeStandings(in))
        got.append(s.team);
    QCOMPARE(got, order);
}

void TestStandings::theFormWrittenMostOftenIsShown()
{
    const QVector<ResultLine> in = {line(QStringLiteral("DYNAMO"), QStringLiteral("1")),
                                    line(QStringLiteral("Dynamo\u00a0"), QStringLiteral("2")),
                                    line(QStringLiteral(" dynamo"), QStringLiteral("3")),
                                    line(QStringLiteral("Dynamo"), QStringLiteral(""))};
    const QVector<TeamStanding> s = computeStandings(in);
    QCOMPARE(s.size(), 1);
    QCOMPARE(s[0].team, QStringLiteral("Dynamo"));
    QCOMPARE(s[0].points, 25 + 17 + 9);
    QCOMPARE(s[0].places, (std::array<int, 6>{1, 1, 1, 0, 0, 0}));
}

void TestStandings::replacedRecordsAndChosenClasses()
{
    TournamentRecord men = syntheticRecord(1, 12, QStringLiteral("80"));
    TournamentRecord women = syntheticRecord(2, 12, QStringLiteral("60"));
    women.eventName = QStringLiteral("Cup Women");
    TournamentRecord replaced = syntheticRecord(3, 12, QStringLiteral("80"));
    replaced.replacedBy = men.id;
    const QVector<ResultLine> lines = resultLines({men, women, replaced});
    QCOMPARE(lines.size(), 24);

    auto pointsOf = [](const QVector<TournamentRecord> &records) {
        QMap<QString, int> points;
        for (const TournamentRecord &r : records)
            for (const PullerEntry &p : r.pullers)
                if (!teamKey(p.team).isEmpty())
                    points[teamKey(p.team)] += scoreValue(p.score);
        return points;
    };
    auto pointsIn = [](const QVector<TeamStanding> &standings) {
        QMap<QString, int> points;
        for (const TeamStanding &s : standings)
            if (s.points > 0)
                points[teamKey(s.team)] = s.points;
        return points;
    };
    auto nonZero = [](QMap<QString, int> m) {
        m.removeIf([](const auto &it) { return it.value() == 0; });
        return m;
    };
    QCOMPARE(pointsIn(computeStandings(lines)), nonZero(pointsOf({men, women})));
    QCOMPARE(pointsIn(computeStandings(lines, {women.classKey()})), nonZero(pointsOf({women})));
    QCOMPARE(pointsIn(computeStandings(lines, {men.classKey(), women.classKey()})), nonZero(pointsOf({men, women})));
}

void TestStandings::pullersAcrossClasses()
{
    const QVector<ResultLine> in = {
        line(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("c/80"), QStringLiteral("Ivanov\u00a0Petr")),
        line(QStringLiteral("A"), QStringLiteral("3"), QStringLiteral("c/90"), QStringLiteral("ivanov petr ")),
        line(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("c/80"), QStringLiteral("Sidorov")),
    };
    const QVector<PullerResults> p = pullerResults(in);
    QCOMPARE(p.size(), 2);
    QCOMPARE(p[0].name, QStringLiteral("Ivanov Petr"));
    QCOMPARE(p[0].lines.size(), 2);
    QCOMPARE(p[1].name, QStringLiteral("Sidorov"));
}

void TestStandings::theStandingsLine()
{
    const QVector<TeamStanding> s = {{QStringLiteral("Red \"Star\""), 42, {1, 1, 0, 0, 0, 0}},
                                     {QStringLiteral("Динамо"), 9, {0, 0, 1, 0, 0, 0}}};
    QCOMPARE(standingsLine(s),
             QStringLiteral("{\"event\": \"standings\", \"teams\": [{\"team\": \"Red \\\"Star\\\"\", \"points\": 42, "
                            "\"places\": [1, 1, 0, 0, 0, 0]}, {\"team\": \"Динамо\", \"points\": 9, \"places\": "
                            "[0, 0, 1, 0, 0, 0]}]}"));
    QCOMPARE(standingsLine({}), QStringLiteral("{\"event\": \"standings\", \"teams\": []}"));
}

QTEST_GUILESS_MAIN(TestStandings)
#include "tst_standings.moc"
