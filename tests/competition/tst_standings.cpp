// Team standings and each puller's results: team names compared trimmed,
// with non-breaking spaces as spaces, inner runs of spaces as one, full case
// folding and "Ё" as "Е", shown in the form written most often (of equally
// frequent ones the first written); the filler and a lone dash are no team;
// ties broken by more first places, then second places and so on to sixth;
// teams level on all of it share their rank and are listed in the
// interface language's alphabetical order; replaced records and a chosen set
// of classes.

#include "competition/Standings.h"
#include "engine/TeamName.h"
#include "tests/common/CompetitionFixture.h"

#include <QTest>

using namespace armscore;
using namespace armscore::test;

namespace {

// Builds one result line from a few strings, so a test row needs only a team and a place. The
// defaults put every line in one class under one puller's name, which suits the tests that only
// add up teams.
ResultLine line(const QString &team, const QString &place, const QString &classKey = QStringLiteral("cup/80"),
                const QString &name = QStringLiteral("P"))
{
    ResultLine l;
    l.classKey = classKey;
    l.team = team;
    l.place = place;
    l.name = name;
    // An empty or non-numeric place reads as 0, and 0 like 7 or more leaves the score empty. Only
    // 1 to 6 index Scores, so "A:2" gets Scores[1] while "A:7" and "A:" give the team a line
    // without points.
    const int p = place.toInt();
    l.score = p >= 1 && p <= 6 ? QString::fromLatin1(Scores[p - 1]) : QString();
    return l;
}

} // namespace

// Qt Test runs the private slots in the order declared and, before a test, calls the slot of the
// same name ending in _data for its rows. Renaming one of such a pair without the other leaves the
// test without data. The two tests about replaced records and pullers, and the last one, build
// their input themselves.
class TestStandings : public QObject {
    Q_OBJECT

private slots:
    void teamNames_data();
    void teamNames();
    void ranking_data();
    void ranking();
    void theShownForm_data();
    void theShownForm();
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
    QTest::newRow("inner runs of spaces as one") << "Dynamo  Kyiv" << "Dynamo\u00a0 Kyiv" << true;
    QTest::newRow("a space still counts") << "Red Star" << "RedStar" << false;
    QTest::newRow("full case folding") << "Straße" << "STRASSE" << true;
    QTest::newRow("a sharp s is no single s") << "Straße" << "Strase" << false;
    QTest::newRow("Ё as Е") << "Звёзды Ёлкино" << "ЗВЕЗДЫ елкино" << true;
    // The letter before the combining mark is a Latin e here, so the word only looks like the
    // other one. The next row has the Cyrillic letter in its place and must match.
    QTest::newRow("Ё decomposed") << "Звe\u0308зды" << "Звёзды" << false;
    QTest::newRow("Cyrillic Ё decomposed") << "Зве\u0308зды" << "звезды" << true;
    QTest::newRow("different teams") << "Dynamo" << "Dinamo" << false;
    QTest::newRow("a dash inside is a team") << "Red-Star" << "Red Star" << false;
    // From here on the second name is empty and the keys must match, which also switches on the
    // extra checks in teamNames().
    QTest::newRow("the filler is no team") << TeamFiller << "" << true;
    QTest::newRow("a dash is no team") << " - " << "" << true;
    QTest::newRow("two hyphens are no team") << "--" << "" << true;
    QTest::newRow("an en dash is no team") << "\u2013" << "" << true;
    // The non-breaking space has to be trimmed away before the name can be seen as a lone dash.
    QTest::newRow("an em dash is no team") << "\u00a0\u2014 " << "" << true;
}

void TestStandings::teamNames()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(teamKey(a) == teamKey(b), same);
    // Equal keys alone would not show that both are empty. An empty key is what marks "no team",
    // and isNoTeam() and teamDisplay() have to agree with it.
    if (b.isEmpty() && same) {
        QVERIFY(teamKey(a).isEmpty());
        QVERIFY(isNoTeam(a));
        QCOMPARE(teamDisplay(a), QString());
    }
}

void TestStandings::ranking_data()
{
    // Lines "team:place"; the language; the standings as "rank team".
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("points first") << QStringList{"A:2", "A:2", "B:1"} << true << QStringList{"1 A", "2 B"};
    // 17 + 17 against 25 + 9: equal points, the first place wins.
    QTest::newRow("equal points: more first places")
        << QStringList{"A:2", "A:2", "A:7", "B:1", "B:3", "B:8"} << true << QStringList{"1 B", "2 A"};
    // A has 25 + 17 + 17 = 59; B has 25 + 17 + 9 = 51 and is level once the fourth and fifth
    // scores add 8. With one first place each, A's two seconds beat B's one.
    QTest::newRow("equal points and firsts: more seconds")
        << QStringList{"B:1", "B:2", "B:3", "B:4", "B:5", "A:1", "A:2", "A:2"} << true << QStringList{"1 A", "2 B"};
    // Neither team has a place from first to third, so those counts are 0 to 0 and the fourth
    // place is the first that differs, 1 to 0.
    QTest::newRow("on to the fourth place") << QStringList{"B:5", "B:6", "A:4"} << true << QStringList{"1 A", "2 B"};
    QTest::newRow("on to the fifth place")
        << QStringList{"B:6", "B:6", "B:6", "A:5", "A:5"} << true << QStringList{"1 A", "2 B"};
    // Three teams share rank 1, so the next rank is 1 + 3 = 4, not 2. The level ones are sorted
    // without regard to case: "beta" comes after "Alpha".
    QTest::newRow("level teams share their rank, the next one counts them")
        << QStringList{"gamma:1", "beta:1", "Alpha:1", "delta:2"} << true
        << QStringList{"1 Alpha", "1 beta", "1 gamma", "4 delta"};
    QTest::newRow("level in points only: no shared rank")
        << QStringList{"A:1", "A:7", "B:2", "B:4"} << true << QStringList{"1 A", "2 B"};
    // A ninth place and an empty one both score nothing, yet the teams stay in the list and share
    // rank 1.
    QTest::newRow("no points at all still listed, level")
        << QStringList{"B:9", "A:"} << true << QStringList{"1 A", "1 B"};
    QTest::newRow("the filler and a dash are no team")
        << QStringList{QStringLiteral("%1:1").arg(TeamFiller), "-:2", "\u2014:3", "C:3"} << true << QStringList{"1 C"};
    // One first place each makes all six level, so only the alphabet decides their order. "Ёлки"
    // comes before "Ель" because Ё counts as Е and the third letters, к before ь, settle it.
    const QStringList mixed = {"Zeta:1", "Жуки:1", "Ель:1", "Ёлки:1", "Alpha:1", "Яхта:1"};
    QTest::newRow("Russian order: Cyrillic first, Ё with Е")
        << mixed << false << QStringList{"1 Ёлки", "1 Ель", "1 Жуки", "1 Яхта", "1 Alpha", "1 Zeta"};
    QTest::newRow("English order: Latin first")
        << mixed << true << QStringList{"1 Alpha", "1 Zeta", "1 Ёлки", "1 Ель", "1 Жуки", "1 Яхта"};
    // Compared character by character, "Team 10" and "Team 100" would come before "Team 9".
    QTest::newRow("numbers by their value")
        << QStringList{"Team 10:1", "Team 9:1", "Team 100:1"} << false
        << QStringList{"1 Team 9", "1 Team 10", "1 Team 100"};
}

// Each "team:place" string is split at its first colon, so a team name in the rows can't contain
// one. The empty set of classes passed to computeStandings() means no restriction.
void TestStandings::ranking()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, english);
    QFETCH(QStringList, order);
    QVector<ResultLine> in;
    for (const QString &l : lines)
        in.append(line(l.section(':', 0, 0), l.section(':', 1)));
    QStringList got;
    for (const TeamStanding &s : computeStandings(in, {}, english))
        got.append(QStringLiteral("%1 %2").arg(s.rank).arg(s.team));
    QCOMPARE(got, order);
}

void TestStandings::theShownForm_data()
{
    // The forms in the order written; the one shown.
    QTest::addColumn<QStringList>("forms");
    QTest::addColumn<QString>("shown");
    // Forms are counted after trimming: "Dynamo" with its trailing non-breaking space and the
    // plain "Dynamo" make two, against one each for the others.
    QTest::newRow("the most frequent") << QStringList{"DYNAMO", "Dynamo\u00a0", " dynamo", "Dynamo"} << "Dynamo";
    QTest::newRow("equally frequent: the first written")
        << QStringList{"dynamo", "DYNAMO", "DYNAMO", "dynamo"} << "dynamo";
    QTest::newRow("equally frequent, the other first") << QStringList{"DYNAMO", "dynamo"} << "DYNAMO";
    QTest::newRow("spaces inside read as one") << QStringList{"Dynamo  Kyiv", "Dynamo Kyiv", "DYNAMO KYIV"}
                                                << "Dynamo Kyiv";
}

void TestStandings::theShownForm()
{
    QFETCH(QStringList, forms);
    QFETCH(QString, shown);
    QVector<ResultLine> in;
    // Places alternate 1, 2, 1, 2, so the lines carry different scores and the total shows whether
    // every spelling was added to the one team.
    for (int k = 0; k < forms.size(); ++k)
        in.append(line(forms[k], QString::number(k % 2 + 1)));
    const QVector<TeamStanding> s = computeStandings(in);
    // A failed comparison leaves the test here, so s[0] below is not reached with an empty list.
    QCOMPARE(s.size(), 1);
    QCOMPARE(s[0].team, shown);
    // Odd counts have one more first place than second: three forms give 2 * 25 + 1 * 17 = 67,
    // four give 2 * 25 + 2 * 17 = 84.
    QCOMPARE(s[0].points, (forms.size() + 1) / 2 * 25 + forms.size() / 2 * 17);
}

void TestStandings::replacedRecordsAndChosenClasses()
{
    TournamentRecord men = syntheticRecord(1, 12, QStringLiteral("80"));
    TournamentRecord women = syntheticRecord(2, 12, QStringLiteral("60"));
    women.eventName = QStringLiteral("Cup Women");
    TournamentRecord replaced = syntheticRecord(3, 12, QStringLiteral("80"));
    // A record that names its successor must drop out of resultLines(): 12 + 12 lines remain of
    // the 36 pullers.
    replaced.replacedBy = men.id;
    const QVector<ResultLine> lines = resultLines({men, women, replaced});
    QCOMPARE(lines.size(), 24);

    // The expected totals come straight from the records' pullers, without resultLines() or
    // computeStandings(), so that the two ways check each other. Pullers without a team are
    // skipped by their empty key.
    auto pointsOf = [](const QVector<TournamentRecord> &records) {
        QMap<QString, int> points;
        for (const TournamentRecord &r : records)
            for (const PullerEntry &p : r.pullers)
                if (!teamKey(p.team).isEmpty())
                    points[teamKey(p.team)] += scoreValue(p.score);
        return points;
    };
    // Keyed by teamKey(), so the spelling chosen for display doesn't matter. Teams at zero are
    // left out here, and nonZero() removes them from the expected side to match.
    auto pointsIn = [](const QVector<TeamStanding> &standings) {
        QMap<QString, int> points;
        for (const TeamStanding &s : standings)
            if (s.points > 0)
                points[teamKey(s.team)] = s.points;
        return points;
    };
    // Takes its map by value because removeIf() changes it in place.
    auto nonZero = [](QMap<QString, int> m) {
        m.removeIf([](const auto &it) { return it.value() == 0; });
        return m;
    };
    QCOMPARE(pointsIn(computeStandings(lines)), nonZero(pointsOf({men, women})));
    // With one class chosen, the men's points must be gone from every team; choosing both must
    // equal choosing none.
    QCOMPARE(pointsIn(computeStandings(lines, {women.classKey()})), nonZero(pointsOf({women})));
    QCOMPARE(pointsIn(computeStandings(lines, {men.classKey(), women.classKey()})), nonZero(pointsOf({men, women})));
}

void TestStandings::pullersAcrossClasses()
{
    // The pairs differ in case, kind and number of spaces, and Ё against Е, and each must become
    // one puller with two lines from two classes.
    const QVector<ResultLine> in = {
        line(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("c/80"), QStringLiteral("Ivanov\u00a0Petr")),
        line(QStringLiteral("A"), QStringLiteral("3"), QStringLiteral("c/90"), QStringLiteral("ivanov  petr ")),
        line(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("c/80"), QStringLiteral("Sidorov")),
        line(QStringLiteral("C"), QStringLiteral("4"), QStringLiteral("c/80"), QStringLiteral("Ёжиков")),
        line(QStringLiteral("C"), QStringLiteral("5"), QStringLiteral("c/90"), QStringLiteral("ЕЖИКОВ")),
        line(QStringLiteral("D"), QStringLiteral("6"), QStringLiteral("c/80"), QStringLiteral("Андреев")),
    };
    auto names = [](const QVector<PullerResults> &p) {
        QStringList out;
        for (const PullerResults &r : p)
            out.append(QStringLiteral("%1 %2").arg(r.name).arg(r.lines.size()));
        return out;
    };
    // Order is by name, not by result: "Андреев" with a sixth place stands before "Ёжиков" with a
    // fourth. The name shown has an ordinary space for the non-breaking one it was written with.
    QCOMPARE(names(pullerResults(in, true)),
             (QStringList{"Ivanov Petr 2", "Sidorov 1", "Андреев 1", "Ёжиков 2"}));
    QCOMPARE(names(pullerResults(in, false)),
             (QStringList{"Андреев 1", "Ёжиков 2", "Ivanov Petr 2", "Sidorov 1"}));
}

void TestStandings::theStandingsLine()
{
    // Team, points, then the six counts of places from first to sixth; 42 is 25 + 17, one first
    // and one second.
    const QVector<TeamStanding> s = {{QStringLiteral("Red \"Star\""), 42, {1, 1, 0, 0, 0, 0}},
                                     {QStringLiteral("Динамо"), 9, {0, 0, 1, 0, 0, 0}}};
    // The text is compared exactly, spaces and order of fields included. Quotes in a name are
    // escaped, while Cyrillic letters stay as they are.
    QCOMPARE(standingsLine(s),
             QStringLiteral("{\"event\": \"standings\", \"teams\": [{\"team\": \"Red \\\"Star\\\"\", \"points\": 42, "
                            "\"places\": [1, 1, 0, 0, 0, 0]}, {\"team\": \"Динамо\", \"points\": 9, \"places\": "
                            "[0, 0, 1, 0, 0, 0]}]}"));
    // No teams still gives a complete line with an empty list.
    QCOMPARE(standingsLine({}), QStringLiteral("{\"event\": \"standings\", \"teams\": []}"));
}

// Needs no display, since this main creates no GUI application. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStandings)
#include "tst_standings.moc"
