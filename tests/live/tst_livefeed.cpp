// The live picture and the page data: what a table shows at every live
// showing, decision and "<<" of whole tournaments, the places at the end, the
// finished classes and the team standings, and the page's texts.

#include "engine/Captions.h"
#include "live/LiveCaptions.h"
#include "live/LiveFeed.h"
#include "live/LocalBoard.h"
#include "live/PictureFromState.h"
#include "live/Standings.h"
#include "tests/common/EngineHarness.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <map>

using namespace armscore;
using namespace armscore::test;

namespace {

// The engine's table and dialogs hold names with a no-break space, while the feed tells them with
// an ordinary one. Each comparison below therefore converts one side first: spaced() in one
// direction, the replace in placesAtTheEnd() in the other.
const QChar Nb = NoBreakSpace;

// Takes its text by value, so the replacement in place changes a copy and the engine's own string
// stays as it was.
QString spaced(QString text)
{
    return text.replace(Nb, QLatin1Char(' '));
}

// A harness whose tournament the feed follows, with teams for the pullers.
struct Followed {
    // Fills the table, fixes the draw and only then listens to the tournament and the feed. The
    // tests compare the size of told exactly, so nothing from the setup may get into it.
    explicit Followed(int pullers, unsigned seed = 1) : h(seed), feed(h.state, h.tournament.fightRules())
    {
        for (int i = 0; i < pullers; ++i) {
            // For i = 0 this enters "P01" + no-break space + "Name": a space inside every name
            // makes a missing conversion show up as a mismatch.
            h.addPuller(QStringLiteral("P%1%2Name").arg(i + 1, 2, 10, QLatin1Char('0')).arg(Nb));
            // Teams of four pullers each, now and then a lone dash (no team);
            // the last one without a team.
            if (i + 1 < pullers)
                h.state.column(RichEdit::RichEdit3)
                    .setText(i, i % 5 == 4 ? QString(i % 2 ? QStringLiteral("\u2014") : QStringLiteral("-"))
                                           : QStringLiteral("Team%1%2").arg(Nb).arg(i % 4));
        }
        h.fixDraw();
        h.tournament.addChangeListener(&feed);
        // Feed and receiver live in one thread, so the lambda runs inside the emit, and told
        // already holds the picture when the policy of the same showing looks at it.
        QObject::connect(&feed, &LiveFeed::pictureChanged, &feed, [this](const LivePicture &p) { told.append(p); });
    }
    // Looks a puller up by the stored name, no-break space included, and gives the team as the
    // feed should tell it: empty for the filler or a lone dash. An unknown name gives "?", which
    // can't be mistaken for a puller without a team.
    QString teamOf(const QString &name) const
    {
        for (int r = 0; r < h.state.PullerCount; ++r)
            if (h.state.line(RichEdit::RichEdit1, r) == name) {
                const QString team = h.state.line(RichEdit::RichEdit3, r);
                return team == TeamFiller || team == QLatin1String("-") || team == QStringLiteral("\u2014")
                           ? QString()
                           : spaced(team);
            }
        return QStringLiteral("?");
    }
    // The order of the members matters: feed is built from h's state and fight rules, so h must
    // come first, and it is also destroyed after feed.
    Harness h;
    LiveFeed feed;
    QList<LivePicture> told;
};

// Team points and place counts computed straight from places and teams.
std::map<QString, std::pair<int, std::array<int, 6>>> expectedStandings(const QList<FinishedClass> &classes)
{
    std::map<QString, std::pair<int, std::array<int, 6>>> out;
    for (const FinishedClass &f : classes)
        for (const LivePlace &p : f.places) {
            if (p.team.isEmpty())
                continue;
            // A team met for the first time starts from zeros, because operator[]
            // value-initialises the new pair.
            auto &team = out[p.team.toCaseFolded()];
            team.first += p.score;
            // Places count from 1 and the array from 0, so a place outside 1 to 6 would write out
            // of bounds.
            team.second[size_t(p.place - 1)] += 1;
        }
    return out;
}

} // namespace

// Some slots run whole tournaments through Followed, others call the picture, board, standings and
// JSON functions directly with texts made by hand. Each builds its own objects and the class holds
// no data, so the slots can run alone or in any order.
class TestLiveFeed : public QObject {
    Q_OBJECT

private slots:
    void everyLiveShowingIsToldAsItStands_data();
    void everyLiveShowingIsToldAsItStands();
    void stageAndNextPair_data();
    void stageAndNextPair();
    void placesAtTheEnd_data();
    void placesAtTheEnd();
    void returnToEntryIsTold();
    void nothingIsToldBetweenTwoDialogs();
    void languageFollowsTheInterface();
    void pageDataCarriesClassesAndStandingsOfBothArms();
    void classRunAgainReplacesItsResult();
    void standingsRanking_data();
    void standingsRanking();
    void pictureRoundTripsThroughJson();
    void everyTextHasBothLanguages();
    void everyTextThePageAsksForExists();
};

void TestLiveFeed::everyLiveShowingIsToldAsItStands_data()
{
    QTest::addColumn<int>("pullers");
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("backEvery"); // "<<" at every n-th showing (0: never)
    // The seeds need their u suffix: Qt Test checks each value against the type of its column, and
    // a plain int would not match unsigned.
    QTest::newRow("4 pullers") << 4 << 1u << 0;
    QTest::newRow("5 pullers, undo") << 5 << 2u << 4;
    QTest::newRow("9 pullers, undo") << 9 << 3u << 5;
    QTest::newRow("17 pullers, undo") << 17 << 4u << 7;
    QTest::newRow("32 pullers, undo") << 32 << 5u << 6;
}

void TestLiveFeed::everyLiveShowingIsToldAsItStands()
{
    QFETCH(int, pullers);
    QFETCH(unsigned, seed);
    QFETCH(int, backEvery);
    Followed f(pullers, seed);
    int backs = 0;
    // The harness asks this for an answer at each live showing, which makes it the place to
    // compare the waiting dialog with the latest picture.
    f.h.policy = [&](const Harness &h, int stage) {
        // The feed has told the picture of this showing before the dialog waits.
        const DialogTexts &d = h.state.dialog(stage);
        // An empty picture stands in when nothing has been told, as last() must not be called on
        // an empty list. The conditional yields a temporary, which the reference keeps alive to
        // the end of the lambda.
        const LivePicture &p = f.told.isEmpty() ? LivePicture{} : f.told.last();
        if (p.phase != LivePicture::Phase::Fight || p.stage != stage || p.first.name != spaced(d.button1)
            || p.second.name != spaced(d.button2) || p.first.team != f.teamOf(d.button1)
            || p.second.team != f.teamOf(d.button2))
            qFatal("showing %lld of stage %d is not what the feed told", qlonglong(h.showings.size()), stage);
        // The test for zero comes first because it guards the modulo. The first tour is left out
        // since "<<" at its first fight returns to the entry, and the run would not end as
        // Finished. The limit of 12 bounds the extra showings.
        if (backEvery > 0 && h.showings.size() % backEvery == 0 && backs < 12 && stage != Stage::FirstTour) {
            ++backs;
            return Act::Back;
        }
        return fightOutcome(seed, stage, d);
    };
    QCOMPARE(f.h.start(), RunOutcome::Finished);
    // One picture a live showing (replays tell nothing) and one for the end;
    // a fight shown again after "<<" counts as a new one only when it differs
    // from the picture before it, which a reopened fight always does.
    QCOMPARE(f.told.size(), f.h.showings.size() + 1);
    QCOMPARE(f.told.last().phase, LivePicture::Phase::Places);
    QCOMPARE(f.feed.picture(), f.told.last());
}

void TestLiveFeed::stageAndNextPair_data()
{
    // Each row gives a dialog's caption in one language and expects the stage name in both, with "
    // | " turned into ", ". The labels give the next pair: an empty text or "--" stands for
    // nobody.
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("caption"); // as the dialog's show handler left it
    QTest::addColumn<QString>("label3");
    QTest::addColumn<QString>("label4");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QStringList>("next");
    const QString a = QStringLiteral("Adams"), b = QStringLiteral("Baker");
    QTest::newRow("1st Tour") << 1 << "1st Tour" << a << b << "1st Tour" << "1-й Тур" << QStringList{a, b};
    QTest::newRow("Group B in English") << 3 << "3rd Tour | Group B" << a << b << "3rd Tour, Group B"
                                        << "3-й Тур, Группа Б" << QStringList{a, b};
    QTest::newRow("Group A in Russian") << 4 << "4-й Тур | Группа А" << a << QString() << "4th Tour, Group A"
                                        << "4-й Тур, Группа А" << QStringList{a};
    QTest::newRow("6th Tour's last fight") << 6 << "6th Tour | Group B" << a << "--" << "6th Tour, Group B"
                                           << "6-й Тур, Группа Б" << QStringList{a};
    QTest::newRow("semifinal") << 8 << "ПОЛУФИНАЛ" << a << QString() << "SEMIFINAL" << "ПОЛУФИНАЛ" << QStringList{a};
    // In the final and super final the labels carry a name and a standing, not a waiting pair, so
    // no next puller may be told.
    QTest::newRow("final: no next pair") << 9 << "FINAL" << a + " | Underfeated" << b + " | One Loss" << "FINAL"
                                         << "ФИНАЛ" << QStringList{};
    QTest::newRow("super final") << 10 << "SUPER FINAL" << a + " | One Loss" << b + " | One Loss" << "SUPER FINAL"
                                 << "СУПЕРФИНАЛ" << QStringList{};
}

// No tournament runs here: the dialog's texts are written by hand and pictureFromState() reads
// them, so a stage can be checked without playing up to it.
void TestLiveFeed::stageAndNextPair()
{
    QFETCH(int, stage);
    QFETCH(QString, caption);
    QFETCH(QString, label3);
    QFETCH(QString, label4);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    QFETCH(QStringList, next);
    Harness h;
    // The pullers are entered in the table as well, since the dialog holds bare names and a
    // puller's team is found through the table.
    for (const char *name : {"Adams", "Baker", "Clark", "Davis"})
        h.addPuller(QString::fromLatin1(name));
    DialogTexts &d = h.state.dialog(stage);
    d.caption = caption;
    d.button1 = QStringLiteral("Clark");
    d.button2 = QStringLiteral("Davis");
    d.label3 = label3;
    d.label4 = label4;
    const LivePicture p = pictureFromState(h.state, stage);
    QCOMPARE(p.stageName, (TwoLanguages{english, russian}));
    // Empty seats are dropped, so a row with a lone next puller compares with a list of one name.
    QStringList shownNext;
    for (const LivePuller &n : {p.nextFirst, p.nextSecond})
        if (!n.isEmpty())
            shownNext.append(n.name);
    QCOMPARE(shownNext, next);
    QCOMPARE(p.first.name, QStringLiteral("Clark"));
}

void TestLiveFeed::placesAtTheEnd_data()
{
    // Places stop at six: 5 pullers give five places, 32 pullers give six.
    QTest::addColumn<int>("pullers");
    QTest::addColumn<int>("placed");
    QTest::newRow("4 pullers: places 1 to 4") << 4 << 4;
    QTest::newRow("5 pullers: places 1 to 5") << 5 << 5;
    QTest::newRow("6 pullers") << 6 << 6;
    QTest::newRow("32 pullers") << 32 << 6;
}

void TestLiveFeed::placesAtTheEnd()
{
    QFETCH(int, pullers);
    QFETCH(int, placed);
    Followed f(pullers, 7);
    f.h.policy = [](const Harness &h, int stage) { return fightOutcome(7, stage, h.state.dialog(stage)); };
    QCOMPARE(f.h.start(), RunOutcome::Finished);
    const LivePicture &p = f.feed.picture();
    QCOMPARE(p.phase, LivePicture::Phase::Places);
    QCOMPARE(p.places.size(), placed);
    // Points for places 1 to 6, indexed from 0: k = 2 is third place with 9 points.
    const int scores[] = {25, 17, 9, 5, 3, 2};
    for (int k = 0; k < placed; ++k) {
        const LivePlace &place = p.places[k];
        QCOMPARE(place.place, k + 1);
        QCOMPARE(place.score, scores[k]);
        // Back to the stored form, because placeOf() and teamOf() look names up as the table holds
        // them. The names were entered with no ordinary space, so replacing every space restores
        // them exactly.
        QString stored = place.name;
        stored.replace(QLatin1Char(' '), Nb);
        QCOMPARE(f.h.placeOf(stored), QString::number(k + 1));
        QCOMPARE(place.team, f.teamOf(stored));
    }
}

void TestLiveFeed::returnToEntryIsTold()
{
    // Answering "<<" at the very first showing ends the run, so exactly two pictures are told: the
    // fight, then the entry.
    Followed f(6);
    f.h.policy = [](const Harness &, int) { return Act::Back; }; // "<<" at the first fight
    QCOMPARE(f.h.start(), RunOutcome::ReturnedToEntry);
    QCOMPARE(f.told.size(), 2);
    QCOMPARE(f.told[0].phase, LivePicture::Phase::Fight);
    QCOMPARE(f.told[1].phase, LivePicture::Phase::Entry);
}

void TestLiveFeed::nothingIsToldBetweenTwoDialogs()
{
    // The window refreshes while the run loop fills the protocol after the
    // final: the end has been told already (before the fill), and the
    // refresh tells nothing more.
    Followed f(6);
    // Stays at -1 if the hook is never called, and the comparison below then fails instead of
    // passing unnoticed.
    int toldAtFill = -1;
    f.h.actions.onButton4 = [&] {
        f.feed.refresh();
        toldAtFill = int(f.told.size());
    };
    QCOMPARE(f.h.start(), RunOutcome::Finished);
    QCOMPARE(toldAtFill, int(f.h.showings.size()) + 1);
    QCOMPARE(f.told.size(), f.h.showings.size() + 1);
    QCOMPARE(f.told.last().phase, LivePicture::Phase::Places);
}

void TestLiveFeed::languageFollowsTheInterface()
{
    Followed f(4);
    // The arm is stored as one text, here the Russian one, yet the picture must carry it in both
    // languages whatever the interface speaks.
    f.h.state.info.Arm = caption(Text::RightArm, false);
    f.feed.refresh();
    QCOMPARE(f.told.size(), 1);
    QVERIFY(!f.told.last().english);
    QCOMPARE(f.told.last().arm, (TwoLanguages{QStringLiteral("Right"), QStringLiteral("Правая")}));
    // Nothing but the interface language changes, and that alone must be enough for a new picture.
    f.h.state.EnglishUi = true;
    f.feed.refresh();
    QCOMPARE(f.told.size(), 2);
    QVERIFY(f.told.last().english);
    f.feed.refresh(); // nothing changed: nothing told
    QCOMPARE(f.told.size(), 2);
}

void TestLiveFeed::pageDataCarriesClassesAndStandingsOfBothArms()
{
    Followed f(9, 3);
    f.h.state.info.EventName = QStringLiteral("Cup");
    f.h.state.info.WeightClass = QStringLiteral("80");
    // The first run is pulled with the left arm; the second start on the same harness goes on with
    // the right, so the board ends with two classes.
    f.h.state.info.Arm = caption(Text::LeftArm, true);
    f.h.policy = [](const Harness &h, int stage) { return fightOutcome(3, stage, h.state.dialog(stage)); };
    QSignalSpy pages(&f.feed, &LiveFeed::pageChanged);
    QCOMPARE(f.h.start(), RunOutcome::Finished);
    QCOMPARE(f.h.start(), RunOutcome::Finished); // the other arm

    // Every update numbered one after the other.
    QVERIFY(pages.size() > 2);
    // The signal's first argument is the sequence number. A gap or a repeat between two updates
    // fails here.
    for (int k = 1; k < pages.size(); ++k)
        QCOMPARE(pages[k][0].toULongLong(), pages[k - 1][0].toULongLong() + 1);
    const QJsonObject page = QJsonDocument::fromJson(f.feed.page()).object();
    QCOMPARE(page.value(QLatin1String("seq")).toInteger(), qint64(f.feed.sequence()));
    QCOMPARE(page.value(QLatin1String("tables")).toArray().size(), 1);
    QCOMPARE(page.value(QLatin1String("tables")).toArray()[0].toObject(), toJson(f.feed.picture()));

    const QList<FinishedClass> classes = f.feed.board().finishedClasses();
    QCOMPARE(classes.size(), 2);
    QCOMPARE(classes[0].arm.english, QStringLiteral("Right")); // the latest first
    QCOMPARE(classes[1].arm.english, QStringLiteral("Left"));
    QCOMPARE(classes[0].pullerCount, 9);
    QCOMPARE(page.value(QLatin1String("finished")).toArray().size(), 2);

    // Computed from the same finished classes by separate code, so this checks how places are
    // added up across both arms, not the places themselves.
    const auto expected = expectedStandings(classes);
    const QJsonArray standings = page.value(QLatin1String("standings")).toArray();
    QCOMPARE(standings.size(), qsizetype(expected.size()));
    // Starting at the largest int lets the first team pass. The loop checks that points never rise
    // from one team to the next; the order of equal teams is the matter of standingsRanking().
    int before = std::numeric_limits<int>::max();
    for (const QJsonValue &v : standings) {
        const QJsonObject t = v.toObject();
        // at() throws for a team that is not expected, so a stray team can't slip through as a row
        // of zeros.
        const auto &e = expected.at(t.value(QLatin1String("team")).toString().toCaseFolded());
        QCOMPARE(t.value(QLatin1String("points")).toInt(), e.first);
        for (int k = 0; k < 6; ++k)
            QCOMPARE(t.value(QLatin1String("places")).toArray()[k].toInt(), e.second[size_t(k)]);
        QVERIFY(e.first <= before);
        before = e.first;
    }
}

// A result is replaced when event, class and arm are the same. The third call takes the place of
// the first and moves to the front, while the left arm's result stays: 25 + 25 = 50 points, where
// keeping all three would give 75.
void TestLiveFeed::classRunAgainReplacesItsResult()
{
    LocalBoard board;
    const auto finished = [](const QString &cls, const QString &arm, const QString &winner) {
        FinishedClass f;
        f.eventName = QStringLiteral("Cup");
        f.weightClass = cls;
        f.arm = {arm, arm};
        f.places = {{1, winner, QStringLiteral("Dynamo"), 25}};
        return f;
    };
    board.classFinished(finished(QStringLiteral("80"), QStringLiteral("Right"), QStringLiteral("A")));
    board.classFinished(finished(QStringLiteral("80"), QStringLiteral("Left"), QStringLiteral("A")));
    board.classFinished(finished(QStringLiteral("80"), QStringLiteral("Right"), QStringLiteral("B")));
    QCOMPARE(board.finishedClasses().size(), 2);
    QCOMPARE(board.finishedClasses()[0].places[0].name, QStringLiteral("B"));
    QCOMPARE(board.standings().size(), 1);
    QCOMPARE(board.standings()[0].points, 50);
}

void TestLiveFeed::standingsRanking_data()
{
    // Each class: "team:place" entries between "|"; the expected ranking "team points".
    QTest::addColumn<QStringList>("classes");
    QTest::addColumn<QStringList>("ranking");
    // B has 17 + 17 = 34 and C has 9 + 25 = 34; both pass A's 25, and C leads B through its first
    // place.
    QTest::newRow("points first") << QStringList{"A:1|B:2|C:3", "C:1|B:2"} << QStringList{"C 34", "B 34", "A 25"};
    QTest::newRow("equal points: more first places") << QStringList{"A:1|B:2", "B:1|A:3", "C:2|C:3|C:4|C:5"}
                                                     << QStringList{"B 42", "A 34", "C 34"};
    QTest::newRow("equal points and places: the name")
        << QStringList{"Zeta:1|Alpha:2", "Alpha:1|Zeta:2"} << QStringList{"Alpha 42", "Zeta 42"};
    // Case and outer spaces, the no-break one too, don't make a new team: 25 + 9 + 5 + 3 + 2 = 44.
    // "Dynamo" is written three times, the other two forms once each, so it gives the name shown.
    QTest::newRow("one team however written, in its most written form")
        << QStringList{"dynamo:1|Titan:2", " Dynamo :3|DYNAMO\u00a0:4", "Dynamo:5|Dynamo:6"}
        << QStringList{"Dynamo 44", "Titan 17"};
    QTest::newRow("no team is no team") << QStringList{"-:1|--------------------:2|:3| :5|Titan:4"}
                                        << QStringList{"Titan 5"};
}

void TestLiveFeed::standingsRanking()
{
    QFETCH(QStringList, classes);
    QFETCH(QStringList, ranking);
    // The leading 0 makes the index equal to the place, so entries must name places up to 6.
    const int scores[] = {0, 25, 17, 9, 5, 3, 2};
    QList<FinishedClass> finished;
    for (const QString &c : classes) {
        FinishedClass f;
        for (const QString &entry : c.split(QLatin1Char('|'))) {
            // Splits at the last colon and leaves the team untrimmed: " Dynamo :3" gives the team
            // " Dynamo " with both spaces, place 3 and 9 points. Tidying the name is left to
            // teamStandings(), which is under test.
            const int colon = int(entry.lastIndexOf(QLatin1Char(':')));
            const int place = entry.mid(colon + 1).toInt();
            f.places.append({place, QStringLiteral("puller"), entry.left(colon), scores[place]});
        }
        finished.append(f);
    }
    QStringList got;
    for (const TeamStanding &t : teamStandings(finished))
        got.append(QStringLiteral("%1 %2").arg(t.team).arg(t.points));
    QCOMPARE(got, ranking);
}

void TestLiveFeed::pictureRoundTripsThroughJson()
{
    // The texts hold markup, quotes, a line break and Cyrillic letters, which must all survive
    // unchanged. nextSecond stays unset, so an empty puller makes the round trip too.
    LivePicture p;
    p.phase = LivePicture::Phase::Fight;
    p.english = true;
    p.table = QStringLiteral("3");
    p.eventName = QStringLiteral("<b>Cup</b>");
    p.venue = QStringLiteral("Hall \"A\"");
    p.date = QStringLiteral("01.02.2025");
    p.weightClass = QStringLiteral("80+");
    p.arm = {QStringLiteral("Right"), QStringLiteral("Правая")};
    p.eventType = {QStringLiteral("Double-event"), QStringLiteral("Двоеборье")};
    p.stage = 5;
    p.stageName = {QStringLiteral("5th Tour, Group B"), QStringLiteral("5-й Тур, Группа Б")};
    p.first = {QStringLiteral("<img src=x onerror=alert(1)>"), QStringLiteral("Team\nTwo")};
    p.second = {QStringLiteral("Ёлкин"), QString()};
    p.nextFirst = {QStringLiteral("C"), QStringLiteral("T")};
    p.lastWinner = {QStringLiteral("D"), QString()};
    p.lastLoser = {QStringLiteral("E"), QStringLiteral("U")};
    p.places = {{1, QStringLiteral("A"), QStringLiteral("T"), 25}};
    QCOMPARE(pictureFromJson(toJson(p)), p);
    // A picture of another table that arrives damaged shows as an empty one.
    const QJsonObject damaged{{QStringLiteral("phase"), 7}, {QStringLiteral("fight"), QStringLiteral("x")},
                              {QStringLiteral("places"), QJsonArray{1, QStringLiteral("a")}}};
    const LivePicture empty = pictureFromJson(damaged);
    QCOMPARE(empty.phase, LivePicture::Phase::Entry);
    QVERIFY(empty.first.isEmpty());
    // Damaged places are not dropped: both entries stay, each read as an empty place, so the
    // number is 0.
    QCOMPARE(empty.places.size(), 2);
    QCOMPARE(empty.places[0].place, 0);
}

void TestLiveFeed::everyTextHasBothLanguages()
{
    // Walks the enum by number, which relies on its values running from 0 without gaps and Count
    // being last. A text added without a caption fails here, with its number as the message.
    for (int t = 0; t < int(LiveText::Count); ++t) {
        QVERIFY2(!caption(LiveText(t), true).isEmpty(), qPrintable(QString::number(t)));
        QVERIFY2(!caption(LiveText(t), false).isEmpty(), qPrintable(QString::number(t)));
    }
}

void TestLiveFeed::everyTextThePageAsksForExists()
{
    // The page's script has no texts of its own: each one it asks for comes
    // from the caption table in both languages.
    QFile script(QStringLiteral(":/live/page/app.js"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    const QString source = QString::fromUtf8(script.readAll());
    // Finds calls with a single-quoted name made of letters, such as text('name'). A name put
    // together at run time or holding digits is not seen by this check.
    const QRegularExpression asked(QStringLiteral(R"(text\('([A-Za-z]+)'\))"));
    QStringList names;
    for (auto m = asked.globalMatch(source); m.hasNext();)
        names.append(m.next().captured(1));
    // Guards the loop below: were the calls written differently, the pattern would find nothing
    // and the check would pass without testing a single text.
    QVERIFY(names.size() >= 10);
    for (bool en : {true, false}) {
        const QJsonObject texts = pageTexts(en);
        // A missing key reads as an undefined value, whose string is empty, so an absent text and
        // an empty one both fail.
        for (const QString &name : names)
            QVERIFY2(!texts.value(name).toString().isEmpty(), qPrintable(name));
    }
}

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestLiveFeed)
#include "tst_livefeed.moc"
