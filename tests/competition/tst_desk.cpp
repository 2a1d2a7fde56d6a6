// The organiser's desk on a competition in a file: a division's limits put
// weights on both sides of every limit into the right class; divisions,
// registration (one athlete once, withdrawn athletes kept), the weigh-in and
// its question before a taken class; the import of spreadsheets made by
// LibreOffice and of messy CSV files, refused lines reported and nothing
// stored from a preview; a table taking a class in one step, another table
// told which table has it, the class given back, and a finished class.

#include "competition/AthleteImport.h"
#include "competition/DeskCaptions.h"
#include "competition/OrganiserDesk.h"
#include "competition/TableDesk.h"
#include "register/ParticipantText.h"
#include "tests/common/CompetitionFixture.h"
#include "tests/common/SpreadsheetMaker.h"
#include "tests/common/TestDoubles.h"
#include "tests/common/TestFiles.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace armscore;
using namespace armscore::test;

namespace {

// Ten limits, used for Men in the desk fixture, for the limit rows and for the CSV import.
// Changing them moves the count of 10 in divisionsAndTheirClasses and the classes that later
// weigh-ins expect. The open class repeats the last limit, 110, as parseLimits demands.
const QString Limits = QStringLiteral("60 65 70 75 80 85 90 100 110 110+");

// A competition in a file with two divisions: Men (one arm, left) and Women (both arms).
struct Desk {
    // Failures end the run through qFatal. A QVERIFY here would only return from the constructor
    // and let the test go on with a half-built competition.
    explicit Desk(const QString &path)
    {
        QString why;
        if (!store.open(fileAddress(path), {}, CompetitionStore::Mode::CreateIfMissing, true, &why))
            qFatal("store: %s", qPrintable(why));
        // These texts come back in the table's EventName and Venue once it takes a class.
        store.setInfo(QStringLiteral("Northern Cup"), QStringLiteral("Hall 2"), QStringLiteral("1-2 May"), &why);
        // The empty id marks a division not stored yet. saveDivision is handed the member itself
        // and fills the id in, so men.id and women.id can be used afterwards.
        men = {QString(), 0, QStringLiteral("Men"), parseLimits(Limits).limits, DivisionArms::Left};
        women = {QString(), 0, QStringLiteral("Women"), parseLimits(QStringLiteral("55 65 75 75+")).limits,
                 DivisionArms::Both};
        // Men is saved before Women, and classes() lists them in that order, which the checks on
        // its first and last entry need.
        if (!desk.saveDivision(men, true, &why) || !desk.saveDivision(women, true, &why))
            qFatal("divisions: %s", qPrintable(why));
    }
    // Registers an athlete and, when a weight is given, weighs him in. The returned copy carries
    // the id and the normalised texts that saveAthlete wrote back, so callers can pass its id on
    // to weigh or setWithdrawn.
    Athlete athlete(const QString &name, const QString &team, const Division &d, const QString &weight = QString())
    {
        Athlete a;
        a.name = name;
        a.team = team;
        a.level = QStringLiteral("KMS");
        a.divisionId = d.id;
        // The division's own arms, so that the athlete is not refused for an arm that is not
        // contested there.
        a.arms = d.arms;
        QString why;
        if (desk.saveAthlete(a, true, &why) != OrganiserDesk::Registered::Stored)
            qFatal("athlete: %s", qPrintable(why));
        // The first true says that the question about a taken class is already answered, so the
        // weigh-in goes through without returning AskTaken.
        if (!weight.isEmpty() && desk.weigh(a.id, weight, true, true).result != OrganiserDesk::Weighed::Result::Weighed)
            qFatal("weigh %s", qPrintable(weight));
        return a;
    }
    // Reads the classes from the store afresh on each call, so status, table and athletes are
    // those of the moment. An entry fetched earlier does not follow later changes. No return is
    // needed after the loop, as qFatal does not come back.
    ClassEntry classOf(const QString &division, const QString &weightClass)
    {
        QString why;
        for (const ClassEntry &c : desk.classes(&why))
            if (c.division == division && c.weightClass == weightClass)
                return c;
        qFatal("no class %s %s", qPrintable(division), qPrintable(weightClass));
    }

    // Must stay above desk: members are built in the order of their declaration, and desk is built
    // from the store.
    CompetitionStore store;
    OrganiserDesk desk{store};
    Division men, women;
};

// A table of the competition: its state, register and desk.
struct Table {
    // Works on the store of the Desk fixture, so a class taken here shows as taken there at once.
    // In the tests a Table is declared after its Desk and is therefore destroyed before it.
    Table(CompetitionStore &store, const QString &number, const QString &host)
        : reg(state, prompter), desk(store, state, prompter, reg, host)
    {
        // The checks on this table's messages compare them with the English captions.
        state.EnglishUi = true;
        // The number by which the others know this table: it is returned as takenBy, stands in the
        // refusal another table gets, and names the queue.
        state.info.TableNumber = number;
        state.control(Control::Button2).visible = true;
    }
    // The order of these members matters: reg is built from state and prompter, and desk from all
    // three before it.
    TournamentState state;
    ScriptedPrompter prompter;
    ParticipantRegister reg;
    TableDesk desk;
};

// Keeps the order of the class's list, so a comparison checks the order as well as the names.
QStringList namesIn(const ClassEntry &c)
{
    QStringList out;
    for (const Athlete &a : c.athletes)
        out.append(a.name);
    return out;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration; a slot ending in _data fills
// the rows for the slot of the same name and is not run as a test itself. As the class sits in a
// .cpp file, its moc output has to be included at the end.
class TestDesk : public QObject {
    Q_OBJECT

private slots:
    void limitsPutWeightsOnBothSidesOfEveryLimit_data();
    void limitsPutWeightsOnBothSidesOfEveryLimit();
    void badLimitsAreRefused_data();
    void badLimitsAreRefused();
    void divisionsAndTheirClasses();
    void registrationKeepsEveryAthleteOnce();
    void theWeighInPutsTheAthleteIntoHisClass();
    void importOfSpreadsheetsMadeByLibreOffice();
    void importOfMessyCsvFiles_data();
    void importOfMessyCsvFiles();
    void aTableTakesAClassInOneStep();

private:
    // All tests share one temporary folder, removed with the test object, so each competition
    // needs a file name of its own.
    QString file(const QString &name) { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestDesk::limitsPutWeightsOnBothSidesOfEveryLimit_data()
{
    QTest::addColumn<QString>("limits");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("weightClass");
    const QStringList classes = parseLimits(Limits).limits;
    QString below = QStringLiteral("0.5");
    // Three rows a limit: the limit itself, just above it and just above the limit before. For 65
    // these are 65 into 65, 65.1 into 70 and 60,01 into 65. The loop stops before 110+, which has
    // no class above it and is not a number to build weights from.
    for (int i = 0; i + 1 < classes.size(); ++i) {
        // A limit belongs to its own class: exactly 60 is still class 60.
        const QString &limit = classes[i];
        QTest::addRow("%s: %s", qPrintable(limit), qPrintable(limit)) << Limits << limit << limit;
        QTest::addRow("%s: %s.1", qPrintable(limit), qPrintable(limit))
            << Limits << limit + QStringLiteral(".1") << classes[i + 1];
        QTest::addRow("%s: %s,9 below it", qPrintable(limit), qPrintable(below)) << Limits << below << limit;
        // Carried into the next round as the lightest weight of the next class. The comma here and
        // the point in the row above show that both are read as decimal marks.
        below = limit + QStringLiteral(",01");
    }
    QTest::newRow("open class: far above") << Limits << QStringLiteral("180") << QStringLiteral("110+");
    // Without an open class a weight over the last limit has no class, which classOfWeight tells
    // by an empty string.
    QTest::newRow("no open class: above the last") << QStringLiteral("50 55 60") << QStringLiteral("60.05") << QString();
    // Weights are compared as numbers, not as text: 60,0 is equal to the limit 60 and stays in it.
    QTest::newRow("no open class: the last") << QStringLiteral("50 55 60") << QStringLiteral("60,0") << QStringLiteral("60");
    // 52.6 is over 52.5 and so falls into the next class. That limit was typed as 57,5 but comes
    // back as 57.5, since parseLimits writes its limits with a point.
    QTest::newRow("decimal limits") << QStringLiteral("52.5 57,5 57.5+") << QStringLiteral("52.6") << QStringLiteral("57.5");
}

void TestDesk::limitsPutWeightsOnBothSidesOfEveryLimit()
{
    QFETCH(QString, limits);
    QFETCH(QString, weight);
    QFETCH(QString, weightClass);
    const LimitsCheck check = parseLimits(limits);
    QVERIFY(!check.problem);
    // The result of parseWeight is dereferenced without a check, so a row's weight must be one
    // that parseWeight accepts; otherwise the behaviour is undefined.
    QCOMPARE(classOfWeight(check.limits, *parseWeight(weight)), weightClass);
}

void TestDesk::badLimitsAreRefused_data()
{
    QTest::addColumn<QString>("limits");
    // The enum travels as an int, so that the column and the printout of a failed comparison need
    // nothing more for its type.
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("offending");
    QTest::newRow("nothing") << QStringLiteral("  ") << int(LimitsProblem::Empty) << QString();
    QTest::newRow("a word") << QStringLiteral("60 sixty") << int(LimitsProblem::NotANumber) << QStringLiteral("sixty");
    // Zero has no problem of its own: a limit must be above it, and it is reported like a word.
    QTest::newRow("zero") << QStringLiteral("0 60") << int(LimitsProblem::NotANumber) << QStringLiteral("0");
    QTest::newRow("falling") << QStringLiteral("60 70 65") << int(LimitsProblem::NotIncreasing) << QStringLiteral("65");
    // Limits must rise strictly, so an equal one is refused too. Only the open class may repeat
    // the number before it.
    QTest::newRow("twice") << QStringLiteral("60 60") << int(LimitsProblem::NotIncreasing) << QStringLiteral("60");
    // An open class takes everybody above its limit, so no limit may follow it: here 70 comes
    // after 60+, and the open one is named as the offender, not the 70.
    QTest::newRow("open in the middle") << QStringLiteral("60 60+ 70") << int(LimitsProblem::OpenNotLast)
                                        << QStringLiteral("60+");
    // Here the open class does stand last, but its number must equal the limit before it: 65+
    // after 70 does not, 70+ would.
    QTest::newRow("open above another limit") << QStringLiteral("60 70 65+") << int(LimitsProblem::OpenNotAtLast)
                                              << QStringLiteral("65+");
    // With no limit before it there is nothing for the open class to repeat, so it gets the same
    // problem as a wrong number.
    QTest::newRow("open alone") << QStringLiteral("110+") << int(LimitsProblem::OpenNotAtLast) << QStringLiteral("110+");
}

void TestDesk::badLimitsAreRefused()
{
    QFETCH(QString, limits);
    QFETCH(int, problem);
    QFETCH(QString, offending);
    const LimitsCheck check = parseLimits(limits);
    QVERIFY(check.problem);
    // Safe to dereference only after the QVERIFY above, which leaves the test when there is no
    // problem.
    QCOMPARE(int(*check.problem), problem);
    QCOMPARE(check.offending, offending);
    // On a problem no limits are returned, not even the good ones before the offender, so a caller
    // cannot store half a list.
    QVERIFY(check.limits.isEmpty());
    // Separated by commas and semicolons as well as spaces.
    QCOMPARE(parseLimits(QStringLiteral("60, 65;70  75,5 75,5+")).limits,
             QStringList({"60", "65", "70", "75.5", "75.5+"}));
}

void TestDesk::divisionsAndTheirClasses()
{
    Desk d(file(QStringLiteral("divisions.armscore")));
    QString why;
    QCOMPARE(d.desk.divisions(&why).size(), 2);
    // Men: one class a limit on the left arm; Women: one double event a limit.
    const QVector<ClassEntry> classes = d.desk.classes(&why);
    // Ten limits for Men and four for Women. The double event counts as one class, not as one for
    // each arm.
    QCOMPARE(classes.size(), 10 + 4);
    QCOMPARE(classes.first().division, QStringLiteral("Men"));
    QCOMPARE(classes.first().arm, DivisionArms::Left);
    QCOMPARE(classes.last().weightClass, QStringLiteral("75+"));
    QCOMPARE(classes.last().arm, DivisionArms::Both);

    // Names are compared trimmed and without regard to case, so this one clashes with Men. The
    // message quotes the name as typed, only trimmed: men.
    Division again{QString(), 0, QStringLiteral(" men "), {QStringLiteral("70")}, DivisionArms::Right};
    QVERIFY(!d.desk.saveDivision(again, true, &why));
    QCOMPARE(why, caption(DeskText::DivisionNameTaken, true).arg(QStringLiteral("men")));
    // Limits handed over as a list are checked as well, not only those read by parseLimits. The
    // message names the first limit that does not rise, 60 after 70.
    Division bad{QString(), 0, QStringLiteral("Juniors"), {QStringLiteral("70"), QStringLiteral("60")}, DivisionArms::Right};
    QVERIFY(!d.desk.saveDivision(bad, false, &why));
    QCOMPARE(why, caption(DeskText::LimitsNotIncreasing, false).arg(QStringLiteral("60")));

    // A class taken by a table fixes the division's limits; its name may change.
    Table t(d.store, QStringLiteral("1"), QStringLiteral("pc-1"));
    // Nobody is registered in this class: an empty class can be taken too.
    QVERIFY(t.desk.take(d.classOf(QStringLiteral("Women"), QStringLiteral("65")).id));
    Division women = d.women;
    women.limits = {QStringLiteral("60"), QStringLiteral("70")};
    QVERIFY(!d.desk.saveDivision(women, true, &why));
    QCOMPARE(why, caption(DeskText::DivisionInUse, true).arg(QStringLiteral("Women")));
    // Starts again from the stored division, so that the name is the only change. With the new
    // limits still in it the save would be refused once more.
    women = d.women;
    women.name = QStringLiteral("Women 18+");
    QVERIFY2(d.desk.saveDivision(women, true, &why), qPrintable(why));
    // The table keeps its class through the new name, so the class is not tied to the table by the
    // division's name.
    QCOMPARE(d.classOf(QStringLiteral("Women 18+"), QStringLiteral("65")).takenBy, QStringLiteral("1"));
    // Women cannot go while a table has one of its classes. Men, with none taken, can, and the
    // four classes of Women are left.
    QVERIFY(!d.desk.removeDivision(women.id, true, &why));
    QVERIFY(d.desk.removeDivision(d.men.id, true, &why));
    QCOMPARE(d.desk.classes(&why).size(), 4);

    // A new competition's starting set, offered once.
    CompetitionStore fresh;
    QVERIFY(fresh.open(fileAddress(file(QStringLiteral("fresh.armscore"))), {}, CompetitionStore::Mode::CreateNew, false,
                       &why));
    OrganiserDesk desk(fresh);
    QVERIFY(desk.addStartingDivisions(false, &why));
    // The second call succeeds as well but adds nothing: the number of divisions below is still
    // that of one starting set.
    QVERIFY(desk.addStartingDivisions(false, &why));
    QCOMPARE(desk.divisions(&why).size(), startingDivisions(false).size());
    QCOMPARE(desk.divisions(&why).first().name, QStringLiteral("Мужчины"));
}

void TestDesk::registrationKeepsEveryAthleteOnce()
{
    Desk d(file(QStringLiteral("registration.armscore")));
    // The tab and the outer spaces are there for the normaliser. The id is kept for the weigh-in
    // and the withdrawal below.
    const Athlete ivan = d.athlete(QStringLiteral("  Ivan\tPetrov "), QStringLiteral("Dynamo"), d.men);
    QString why;
    // The register's normaliser: controls become spaces, the ends trimmed.
    QCOMPARE(ivan.name, QStringLiteral("Ivan Petrov"));

    using R = OrganiserDesk::Registered;
    // Differs from the stored athlete in case, in a doubled space and in a space before the team,
    // none of which makes him another person.
    Athlete twice;
    twice.name = QStringLiteral("IVAN  PETROV");
    twice.team = QStringLiteral(" dynamo");
    twice.divisionId = d.men.id;
    twice.arms = DivisionArms::Left;
    QCOMPARE(d.desk.saveAthlete(twice, true, &why), R::Duplicate);
    // The name is quoted with its doubled space and the team without its leading one: the
    // comparison joins spaces inside a name, the normaliser does not.
    QCOMPARE(why, caption(DeskText::AlreadyRegistered, true).arg(QStringLiteral("IVAN  PETROV"), QStringLiteral("dynamo")));
    // As the standings compare teams: Ё as Е too.
    Athlete yo;
    yo.name = QStringLiteral("Пётр Ёлкин");
    yo.divisionId = d.men.id;
    yo.arms = DivisionArms::Left;
    QCOMPARE(d.desk.saveAthlete(yo, true, &why), R::Stored);
    Athlete ye = yo;
    // The copy was taken after the save and so carries the stored id. With it the call would be an
    // edit of the same athlete; cleared, it is a new registration.
    ye.id.clear();
    ye.name = QStringLiteral("петр елкин");
    QCOMPARE(d.desk.saveAthlete(ye, true, &why), R::Duplicate);
    // The same name of another team is another athlete.
    twice.team = QStringLiteral("Spartak");
    // The save gives twice an id, so the next call with it edits this athlete instead of
    // registering one more.
    QCOMPARE(d.desk.saveAthlete(twice, true, &why), R::Stored);
    // An edit that makes him the first one is refused as well.
    twice.team = QStringLiteral("DYNAMO");
    QCOMPARE(d.desk.saveAthlete(twice, true, &why), R::Duplicate);

    // Each case has one thing wrong: a name of nothing but a space and a no-break space, a name of
    // 101 characters, an arm the division does not contest, and a birth year of 2999.
    struct Case {
        const char *name;
        QString athleteName;
        DivisionArms arms;
        int year;
        DeskText problem;
    } cases[] = {
        {"no name", QStringLiteral(" \u00a0"), DivisionArms::Left, 0, DeskText::AthleteNameMissing},
        {"a name too long", QString(101, QLatin1Char('x')), DivisionArms::Left, 0, DeskText::AthleteTooLong},
        {"the right arm in a left-arm division", QStringLiteral("Oleg"), DivisionArms::Right, 0,
         DeskText::ArmsNotContested},
        {"born in the future", QStringLiteral("Oleg"), DivisionArms::Both, 2999, DeskText::BadYear},
    };
    for (const Case &c : cases) {
        Athlete a;
        a.name = c.athleteName;
        a.divisionId = d.men.id;
        a.birthYear = c.year;
        a.arms = c.arms;
        QVERIFY2(d.desk.saveAthlete(a, false, &why) == R::Refused, c.name);
        // Only the first five characters are compared, as the rest of a message may hold values
        // filled in where the caption has its placeholders.
        QVERIFY2(why.startsWith(caption(c.problem, false).left(5)), c.name);
    }
    // Ivan of Dynamo, Ivan of Spartak and Пётр. The refused saves have left nothing behind.
    QCOMPARE(d.desk.athletes(&why).size(), 3);

    // Withdrawn: kept and marked, out of the class, back when reinstated.
    QVERIFY(d.desk.weigh(ivan.id, QStringLiteral("74"), false, true).result == OrganiserDesk::Weighed::Result::Weighed);
    QCOMPARE(namesIn(d.classOf(QStringLiteral("Men"), QStringLiteral("75"))), QStringList{QStringLiteral("Ivan Petrov")});
    QVERIFY(d.desk.setWithdrawn(ivan.id, true, &why));
    QCOMPARE(d.desk.athletes(&why).size(), 3);
    for (const Athlete &a : d.desk.athletes(&why))
        QCOMPARE(a.withdrawn, a.id == ivan.id);
    // Ivan was the only one weighed into this class, so it is empty without him.
    QVERIFY(d.classOf(QStringLiteral("Men"), QStringLiteral("75")).athletes.isEmpty());
    QVERIFY(d.desk.setWithdrawn(ivan.id, false, &why));
    // His weight has outlasted the withdrawal: he is back in the class without a new weigh-in.
    QCOMPARE(d.classOf(QStringLiteral("Men"), QStringLiteral("75")).athletes.size(), 1);

    // The search as one types: every word, in the name or the team, case aside.
    AthleteSearch search;
    // find() returns positions in the list given to setAthletes, not athletes, so the same list
    // has to be kept to look them up.
    const QVector<Athlete> all = d.desk.athletes(&why);
    search.setAthletes(all);
    // Part of a word is enough: both Ivans match.
    QCOMPARE(search.find(QStringLiteral("petro")).size(), 2);
    // The words may match in different fields, petrov in the name and SPART in the team, but each
    // of them has to match.
    QCOMPARE(search.find(QStringLiteral("petrov SPART")).size(), 1);
    // Only one team matches, since the edit to DYNAMO was refused and the second Ivan is still of
    // Spartak.
    QCOMPARE(all[search.find(QStringLiteral("dyn"))[0]].team, QStringLiteral("Dynamo"));
    // An empty search finds everybody, so the full list shows before anything is typed.
    QCOMPARE(search.find(QStringLiteral("")).size(), 3);
    QVERIFY(search.find(QStringLiteral("zzz")).isEmpty());
}

void TestDesk::theWeighInPutsTheAthleteIntoHisClass()
{
    Desk d(file(QStringLiteral("weigh.armscore")));
    const Athlete a = d.athlete(QStringLiteral("Anna"), QStringLiteral("Spartak"), d.women);
    using W = OrganiserDesk::Weighed::Result;
    OrganiserDesk::Weighed w = d.desk.weigh(a.id, QStringLiteral("64,9"), false, true);
    QCOMPARE(w.result, W::Weighed);
    QCOMPARE(w.weightClass, QStringLiteral("65"));
    QCOMPARE(namesIn(d.classOf(QStringLiteral("Women"), QStringLiteral("65"))), QStringList{QStringLiteral("Anna")});
    // Weighed again, she moves.
    w = d.desk.weigh(a.id, QStringLiteral("65.1"), false, true);
    QCOMPARE(w.weightClass, QStringLiteral("75"));
    QVERIFY(d.classOf(QStringLiteral("Women"), QStringLiteral("65")).athletes.isEmpty());
    // The weight is kept as the text that was typed.
    QCOMPARE(d.classOf(QStringLiteral("Women"), QStringLiteral("75")).athletes.first().weight, QStringLiteral("65.1"));
    // What the register refuses, the weigh-in refuses, changing nothing.
    for (const char *bad : {"", "9", "75.", "7,5,5", "seventy", "12345678901"}) {
        // Refused are nothing at all, a single digit, a mark with no digit after it, two marks, a
        // word and eleven digits. She must still be in 75 after the loop.
        w = d.desk.weigh(a.id, QLatin1String(bad), false, false);
        QVERIFY2(w.result == W::Refused && !w.message.isEmpty(), bad);
    }
    QCOMPARE(d.classOf(QStringLiteral("Women"), QStringLiteral("75")).athletes.size(), 1);

    // A class a table has taken: asked first (the table's list does not change).
    Table t(d.store, QStringLiteral("4"), QStringLiteral("pc-4"));
    // The class is taken while empty, so the table's list has nobody on it.
    QVERIFY(t.desk.take(d.classOf(QStringLiteral("Women"), QStringLiteral("55")).id));
    // The first false means that nobody has been asked yet. The answer is AskTaken with the
    // table's number, and nothing is stored until weigh is called again with true.
    w = d.desk.weigh(a.id, QStringLiteral("54"), false, true);
    QCOMPARE(w.result, W::AskTaken);
    QCOMPARE(w.takenBy, QStringLiteral("4"));
    QCOMPARE(d.classOf(QStringLiteral("Women"), QStringLiteral("75")).athletes.size(), 1);
    QCOMPARE(d.desk.weigh(a.id, QStringLiteral("54"), true, true).result, W::Weighed);
    QCOMPARE(d.classOf(QStringLiteral("Women"), QStringLiteral("55")).athletes.size(), 1);
    // The table got its list when it took the class, so a later weigh-in changes the class at the
    // desk but not the table's list.
    QCOMPARE(t.state.PullerCount, 0);

    // Over every class of a division without an open class.
    Division juniors{QString(), 0, QStringLiteral("Juniors"), {QStringLiteral("50"), QStringLiteral("60")},
                     DivisionArms::Right};
    QString why;
    // Fills in the id that the athlete below is registered under.
    QVERIFY(d.desk.saveDivision(juniors, true, &why));
    const Athlete j = d.athlete(QStringLiteral("Petya"), QString(), juniors);
    // 60.5 is over the last limit, 60, and there is no 60+ to catch it. The weight is refused, not
    // put into the heaviest class.
    w = d.desk.weigh(j.id, QStringLiteral("60.5"), false, true);
    QCOMPARE(w.result, W::Refused);
    QCOMPARE(w.message, caption(DeskText::OverLastClass, true).arg(QStringLiteral("60.5"), QStringLiteral("Juniors")));
}

void TestDesk::importOfSpreadsheetsMadeByLibreOffice()
{
    if (officePython().isEmpty())
        QSKIP("LibreOffice Calc with python3-uno is not installed (scripts/bootstrap installs them)");
    QTemporaryDir folder;
    // Russian headings in another order, a number and a text weight, and
    // four lines that cannot be registered.
    QString csv = QStringLiteral("Команда,Фамилия Имя,Группа,Вес,Год рождения,Руки,Разряд\n");
    // Athlete i stands on line i + 2 of the file, after the headings. Odd ones go to Women, even
    // ones to men. Every third weight is text with a comma, quoted because the comma also parts
    // the cells: Athlete 0 has 56,2 and Athlete 3 has 59,2. The others are numbers, such as 56.5
    // for Athlete 1.
    for (int i = 0; i < 30; ++i)
        csv += QStringLiteral("Team %1,Athlete %2,%3,%4,%5,,КМС\n")
                   .arg(i % 5)
                   .arg(i)
                   .arg(i % 2 ? QStringLiteral("Women") : QStringLiteral("men"))
                   .arg(i % 3 ? QStringLiteral("%1.5").arg(55 + i) : QStringLiteral("\"%1,2\"").arg(56 + i))
                   .arg(1980 + i);
    csv += QStringLiteral("TEAM 3,athlete  3,Women,60,,,\n");  // the same as line 5
    csv += QStringLiteral("Team 9,Someone,Masters,80,,,\n");   // no such division
    csv += QStringLiteral("Team 9,Light,Women,8,,,\n");        // no weight the register takes
    csv += QStringLiteral(",,,,,,\n");                          // empty: skipped
    csv += QStringLiteral("Team 9,Lefty,Women,60,,left,\n");   // Women is a double event
    writeBytes(folder.filePath(QStringLiteral("entries.csv")), csv.toUtf8());
    QString why;
    // Makes entries.xlsx and entries.ods from the CSV file in the folder, so that file must be
    // written first.
    QVERIFY2(makeSpreadsheets(folder.path(), &why), qPrintable(why));

    for (const char *kind : {"xlsx", "ods"}) {
        // A new competition for each kind: the first round stores its athletes, and with them the
        // second would refuse every line.
        Desk d(file(QStringLiteral("import-%1.armscore").arg(QLatin1String(kind))));
        const std::optional<SpreadsheetRows> rows =
            readSpreadsheet(folder.filePath(QStringLiteral("entries.") + QLatin1String(kind)), true, &why);
        QVERIFY2(rows, qPrintable(why));
        bool header = false;
        const QVector<ImportField> columns = guessColumns(*rows, &header);
        QVERIFY(header);
        QCOMPARE(columns, QVector<ImportField>({ImportField::Team, ImportField::Name, ImportField::Division,
                                                 ImportField::Weight, ImportField::Year, ImportField::Arms,
                                                 ImportField::Level}));
        const ImportPreview preview =
            previewImport(*rows, columns, header, d.desk.divisions(&why), d.desk.athletes(&why), true);
        QCOMPARE(preview.accepted.size(), 30);
        QCOMPARE(preview.accepted[1].athlete.name, QStringLiteral("Athlete 1"));
        // A number cell is read with a point, while the text cell of the next check keeps its
        // comma. Both are weights the register takes.
        QCOMPARE(preview.accepted[1].athlete.weight, QStringLiteral("56.5"));
        QCOMPARE(preview.accepted[3].athlete.weight, QStringLiteral("59,2"));
        QCOMPARE(preview.accepted[0].athlete.birthYear, 1980);
        QCOMPARE(preview.accepted[0].athlete.level, QStringLiteral("КМС"));
        // The cell for the arms is empty, so the arms come from the division, and Men pulls with
        // the left.
        QCOMPARE(preview.accepted[0].athlete.arms, DivisionArms::Left); // the division's
        QCOMPARE(preview.refused.size(), 4);
        // Lines are counted from 1 with the headings included, so that the organiser finds them in
        // his own spreadsheet.
        QCOMPARE(preview.refused[0].line, 32);
        QCOMPARE(preview.refused[0].reason, caption(DeskText::ReasonTwiceInFile, true).arg(5));
        QCOMPARE(preview.refused[1].reason, caption(DeskText::ReasonUnknownDivision, true).arg(QStringLiteral("Masters")));
        QCOMPARE(preview.refused[2].reason, caption(DeskText::ReasonBadWeight, true).arg(QStringLiteral("8")));
        QCOMPARE(preview.refused[3].line, 36);
        // A preview stores nothing.
        QVERIFY(d.desk.athletes(&why).isEmpty());
        // Stores the lines accepted by the preview through the desk. Those with a weight land in
        // their classes without a separate weigh-in.
        const ImportResult stored = storeImport(d.desk, preview, true);
        QVERIFY2(stored.ok, qPrintable(stored.why));
        QCOMPARE(stored.stored, 30);
        QCOMPARE(d.desk.athletes(&why).size(), 30);
        // Weighed at once: Athlete 0 (55.2) into Men 60, Athlete 1 (56.5) into Women 65.
        QVERIFY(namesIn(d.classOf(QStringLiteral("Men"), QStringLiteral("60"))).contains(QStringLiteral("Athlete 0")));
        QVERIFY(namesIn(d.classOf(QStringLiteral("Women"), QStringLiteral("65"))).contains(QStringLiteral("Athlete 1")));
        // The same file again registers nobody twice.
        const ImportPreview again =
            previewImport(*rows, columns, header, d.desk.divisions(&why), d.desk.athletes(&why), true);
        // The athletes are read again for this preview, so the 30 just stored are now known and
        // every line is refused.
        QVERIFY(again.accepted.isEmpty());
        QCOMPARE(again.refused[0].reason, caption(DeskText::ReasonAlreadyRegistered, true));
    }
}

void TestDesk::importOfMessyCsvFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("refused"); // "line: reason"
    // The blank third line counts, so the line without a name is the fifth. Ещё Один has no weight
    // and is still accepted, as an athlete may be weighed later. The semicolon in his team is
    // inside quotes and does not end the cell.
    const QString ru = QStringLiteral("ФИО;Команда;Группа;Вес\r\nПётр Иванов;Динамо;Men;70,5\r\n\r\n"
                                      "Ещё Один;\"Клуб; «Сила»\";Men;\r\n;Без имени;Men;70\r\n");
    QTest::newRow("Windows-1251, semicolons, quoted, blank lines")
        << QByteArray(QStringEncoder("windows-1251").encode(ru))
        << QStringList{QStringLiteral("Пётр Иванов"), QStringLiteral("Ещё Один")}
        << QStringList{QStringLiteral("5: ") + caption(DeskText::ReasonNoName, true)};
    // A line here is a record, not a line of text: the name broken over two lines is record 3, so
    // Ann is on 4. A doubled quote inside a quoted cell stands for one.
    QTest::newRow("UTF-8 with a byte order mark, commas, quotes inside quotes, a line break in a cell")
        << QByteArray("\xEF\xBB\xBF") +
               QStringLiteral("name,team,division,weight,year\n\"O'Neil, \"\"Big\"\" Tom\",Red Star,Men,80,1990\n"
                              "\"Two\nLines\",X,Men,abc,\nAnn,,Men,70,19x0\n")
                   .toUtf8()
        << QStringList{QStringLiteral("O'Neil, \"Big\" Tom")}
        << QStringList{QStringLiteral("3: ") + caption(DeskText::ReasonBadWeight, true).arg(QStringLiteral("abc")),
                       QStringLiteral("4: ") + caption(DeskText::ReasonBadYear, true).arg(QStringLiteral("19x0"))};
    // With no headings the first line is already an athlete, number 1. The second is the same one,
    // since BLUE is Blue and the level is not compared. Women is unknown because the test below
    // stores only Men.
    QTest::newRow("tabs, no headings: name, team, level, division")
        << QStringLiteral("Zoe\tBlue\t1\tmen\nZoe\tBLUE\t\tMen\nMax\t\t\tWomen\n").toUtf8()
        << QStringList{QStringLiteral("Zoe")}
        << QStringList{QStringLiteral("2: ") + caption(DeskText::ReasonTwiceInFile, true).arg(1),
                       QStringLiteral("3: ") + caption(DeskText::ReasonUnknownDivision, true).arg(QStringLiteral("Women"))};
}

void TestDesk::importOfMessyCsvFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, names);
    QFETCH(QStringList, refused);
    CompetitionStore store;
    QString why;
    // Named after the row's tag, so that every row creates a competition of its own.
    QVERIFY(store.open(fileAddress(file(QStringLiteral("csv-%1.armscore").arg(QTest::currentDataTag()).replace(' ', '_'))),
                       {}, CompetitionStore::Mode::CreateNew, true, &why));
    OrganiserDesk desk(store);
    Division men{QString(), 0, QStringLiteral("Men"), parseLimits(Limits).limits, DivisionArms::Right};
    QVERIFY(desk.saveDivision(men, true, &why));
    const QString path = file(QStringLiteral("list.csv"));
    writeBytes(path, bytes);
    const std::optional<SpreadsheetRows> rows = readSpreadsheet(path, true, &why);
    QVERIFY2(rows, qPrintable(why));
    bool header = false;
    const QVector<ImportField> columns = guessColumns(*rows, &header);
    // No athletes are passed as registered: the competition is new, so a line can only clash with
    // another line of the file.
    const ImportPreview preview = previewImport(*rows, columns, header, desk.divisions(&why), {}, true);
    QStringList accepted, refusals;
    for (const ImportLine &l : preview.accepted)
        accepted.append(l.athlete.name);
    // The same form as the expected texts, the line number and then the reason.
    for (const ImportRefusal &r : preview.refused)
        refusals.append(QStringLiteral("%1: %2").arg(r.line).arg(r.reason));
    QCOMPARE(accepted, names);
    QCOMPARE(refusals, refused);
    QVERIFY(desk.athletes(&why).isEmpty());
    // Stored one by one through the desk, exactly the accepted names and none of the refused
    // lines.
    QCOMPARE(storeImport(desk, preview, true).stored, int(names.size()));
    QCOMPARE(desk.athletes(&why).size(), names.size());
}

void TestDesk::aTableTakesAClassInOneStep()
{
    Desk d(file(QStringLiteral("take.armscore")));
    d.athlete(QStringLiteral("Ivan Petrov"), QStringLiteral("Red Star"), d.men, QStringLiteral("74,5"));
    // Exactly on the limit, so he belongs to 75 and makes the third of the class. Boris with 80 is
    // in the next one and must not reach the table's list.
    d.athlete(QStringLiteral("Oleg Smirnov"), QString(), d.men, QStringLiteral("75"));
    d.athlete(QStringLiteral("Anton Popov"), QStringLiteral("Dynamo"), d.men, QStringLiteral("71"));
    d.athlete(QStringLiteral("Boris Kim"), QStringLiteral("Dynamo"), d.men, QStringLiteral("80")); // the 80
    const ClassEntry men75 = d.classOf(QStringLiteral("Men"), QStringLiteral("75"));
    QCOMPARE(men75.athletes.size(), 3);

    Table one(d.store, QStringLiteral("1"), QStringLiteral("pc-1"));
    Table two(d.store, QStringLiteral("2"), QStringLiteral("pc-2"));
    QVERIFY(one.desk.take(men75.id));
    // A reference into the table's state, so it shows what take has written there.
    const EventInfo &info = one.state.info;
    QCOMPARE(info.EventName, QStringLiteral("Northern Cup"));
    QCOMPARE(info.Venue, QStringLiteral("Hall 2"));
    QCOMPARE(info.Division, QStringLiteral("Men"));
    QCOMPARE(info.WeightClass, QStringLiteral("75"));
    QCOMPARE(info.Arm, QStringLiteral("Left"));
    QCOMPARE(info.EventType, QStringLiteral("One Arm Event"));
    // The id ties the table's tournament to the class; its name alone would not outlast a renamed
    // division.
    QCOMPARE(info.ClassId, men75.id);
    QCOMPARE(one.state.PullerCount, 3);
    // The columns are read row by row, so all four must hold the athletes in the same order, which
    // is not the order of registration. Spaces inside a name or a team become no-break spaces.
    QCOMPARE(one.state.column(RichEdit::RichEdit1).texts(),
             QStringList({"Anton\u00a0Popov", "Ivan\u00a0Petrov", "Oleg\u00a0Smirnov"}));
    // Oleg has no team. A filler takes its place, since a missing line would move the teams of
    // those after him.
    QCOMPARE(one.state.column(RichEdit::RichEdit3).texts(), QStringList({"Dynamo", "Red\u00a0Star", TeamFiller}));
    QCOMPARE(one.state.column(RichEdit::RichEdit4).texts(), QStringList({"71", "74,5", "75"}));
    QCOMPARE(one.state.column(RichEdit::RichEdit2).texts(), QStringList({"KMS", "KMS", "KMS"}));
    QCOMPARE(d.classOf(QStringLiteral("Men"), QStringLiteral("75")).status, ClassEntry::Status::Taken);

    // The other table is told which table has it, and changes nothing.
    QVERIFY(!two.desk.take(men75.id));
    QCOMPARE(two.prompter.messages.last(), caption(DeskText::TakenByOther, true).arg(men75.title(true), QStringLiteral("1")));
    QCOMPARE(two.state.PullerCount, 0);
    // The table with a class takes no other before it has given it back.
    QVERIFY(!one.desk.take(d.classOf(QStringLiteral("Men"), QStringLiteral("80")).id));
    QCOMPARE(one.prompter.messages.last(), caption(DeskText::TableHasClass, true).arg(QStringLiteral("Men 75")));

    // Given back before its start: the list empties, and the other table takes it.
    one.prompter.answers.push_back(Prompter::Answer::Yes);
    QVERIFY(one.desk.release());
    QVERIFY(one.state.info.ClassId.isEmpty());
    QCOMPARE(one.state.PullerCount, 0);
    // The class can also be named by division, weight class and arm; it is the one that table 1
    // has just given back.
    QVERIFY(two.desk.take(QStringLiteral("Men"), QStringLiteral("75"), DivisionArms::Left));
    QCOMPARE(two.state.PullerCount, 3);

    // The queue of table 1: the next open class of it, Women 65 a double event.
    QString why;
    const ClassEntry women65 = d.classOf(QStringLiteral("Women"), QStringLiteral("65"));
    // Men 75 stands first in the queue but table 2 has it, so takeNext passes over it and takes
    // Women 65.
    QVERIFY(d.desk.setQueue(QStringLiteral("1"), {men75.id, women65.id}, &why));
    one.state.PullerCount = 0;
    QVERIFY(one.desk.takeNext());
    QCOMPARE(one.state.info.ClassId, women65.id);
    QCOMPARE(one.state.info.EventType, QStringLiteral("Double-event"));
    // A double event begins with the right arm.
    QCOMPARE(one.state.info.Arm, QStringLiteral("Right"));
    // With its class taken, the queue of table 1 is empty.
    one.prompter.answers.push_back(Prompter::Answer::Yes);
    QVERIFY(one.desk.release());
    // The new list replaces the whole queue. Women 65 is open again after the release, so it must
    // not be left in the queue for takeNext to find.
    QVERIFY(d.desk.setQueue(QStringLiteral("1"), {}, &why));
    QVERIFY(!one.desk.takeNext());
    QCOMPARE(one.prompter.messages.last(), caption(DeskText::QueueEmpty, true).arg(QStringLiteral("1")));

    // A finished tournament's record is tied to its class: finished, with its winner.
    TournamentRecord r = syntheticRecord(5, 3, QStringLiteral("75"), QStringLiteral("Left"));
    r.division = QStringLiteral("Men");
    // This id is what finishes the class when the record is written, even though table 2 still has
    // it.
    r.classId = men75.id;
    QCOMPARE(d.store.write(r, &why), CompetitionStore::Written::Stored);
    const ClassEntry finished = d.classOf(QStringLiteral("Men"), QStringLiteral("75"));
    QCOMPARE(finished.status, ClassEntry::Status::Finished);
    QCOMPARE(finished.winner, r.winner());
    // Names in a record have no-break spaces and the status text has plain ones. The winner is
    // copied first, because replace changes the string it is called on.
    QCOMPARE(statusText(finished, true), QStringLiteral("finished: ") + QString(r.winner()).replace(QChar(0xa0), ' '));
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestDesk)
#include "tst_desk.moc"
