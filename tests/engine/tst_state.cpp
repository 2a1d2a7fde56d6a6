// The state's operations and the Rating sort.

#include "engine/Captions.h"
#include "register/RatingSort.h"
#include "tests/common/EngineHarness.h"

#include <QTest>

using namespace armscore;
using namespace armscore::test;

// Checks the tournament state's column and place operations, and the Rating click that sorts the
// table and puts it back. Each test builds its own state or harness, so none depends on another
// having run. The sorting tests fill the place and score columns by hand instead of playing a
// tournament, then compare the table with a snapshot taken before the click.
class TestState : public QObject {
    Q_OBJECT

private slots:
    void appendShadedByLineIndex();
    void readingPastTheEnd();
    void setPlace();
    void resetBracketKeepsDraw();
    void tempName();
    void ratingSortAndReturn_data();
    void ratingSortAndReturn();
    void ratingCaptionsInBothLanguages();
};

void TestState::appendShadedByLineIndex()
{
    TournamentState s;
    for (int i = 0; i < 6; ++i)
        s.AppendShaded(RichEdit::RichEdit7, QString::number(i));
    QString shade;
    for (int i = 0; i < 6; ++i)
        shade += s.column(RichEdit::RichEdit7).isGray(i) ? 'g' : 'b';
    QCOMPARE(shade, QStringLiteral("bbggbb"));
    s.AppendBlack(RichEdit::RichEdit7, QStringLiteral("carried"));
    QVERIFY(!s.column(RichEdit::RichEdit7).isGray(6));
    s.AppendShaded(RichEdit::RichEdit7, QStringLiteral("next"));
    QVERIFY(s.column(RichEdit::RichEdit7).isGray(7));
}

void TestState::readingPastTheEnd()
{
    TournamentState s;
    s.AppendBlack(RichEdit::RichEdit9, QStringLiteral("x"));
    QCOMPARE(s.line(RichEdit::RichEdit9, 0), QStringLiteral("x"));
    QVERIFY(s.line(RichEdit::RichEdit9, 1).isEmpty());
    QVERIFY(s.line(RichEdit::RichEdit9, -1).isEmpty());
    QCOMPARE(s.recorded(1, -1), 0);
    s.setRecorded(1, -1, 2); // does nothing
    s.setRecorded(11, 0, 2);
    // Slot (1, 0) is read last to show that neither rejected write landed in a neighbouring slot.
    QCOMPARE(s.recorded(1, 0), 0);
}

// A place goes to every row whose name matches exactly, so both rows of the repeated name get "2".
// A name that differs in case or isn't in the table changes nothing. RichEdit21 stays empty
// throughout.
void TestState::setPlace()
{
    Harness h;
    h.addPuller(QStringLiteral("Ivanov\u00a0Ivan"));
    h.addPuller(QStringLiteral("Petrov"));
    h.addPuller(QStringLiteral("Ivanov\u00a0Ivan")); // a loaded list may repeat a name
    // Four lines for three pullers: the last belongs to nobody and must stay empty.
    for (int i = 0; i <= 3; ++i) {
        h.state.column(RichEdit::RichEdit5).append(QString());
        h.state.column(RichEdit::RichEdit21).append(QString());
    }
    h.state.SetPlace(QStringLiteral("Ivanov\u00a0Ivan"), QStringLiteral("2"));
    h.state.SetPlace(QStringLiteral("petrov"), QStringLiteral("1")); // exact comparison
    h.state.SetPlace(QStringLiteral("Nobody"), QStringLiteral("3"));
    QCOMPARE(h.state.column(RichEdit::RichEdit5).texts(), (QStringList{"2", "", "2", ""}));
    QCOMPARE(h.state.column(RichEdit::RichEdit21).texts(), (QStringList{"", "", "", ""}));
    // Clearing blanks the texts but keeps the four lines, so rows still match the pullers.
    h.state.ClearPlaces();
    QCOMPARE(h.state.column(RichEdit::RichEdit5).texts(), (QStringList{"", "", "", ""}));
}

void TestState::resetBracketKeepsDraw()
{
    TournamentState s;
    for (int c = 5; c <= 21; ++c)
        s.AppendBlack(columnAt(c), QStringLiteral("x"));
    // Columns 5, 7 and 21 keep their line; 8 to 20 lose theirs.
    s.ResetBracket();
    QCOMPARE(s.lineCount(RichEdit::RichEdit7), 1);
    QCOMPARE(s.lineCount(RichEdit::RichEdit5), 1);
    QCOMPARE(s.lineCount(RichEdit::RichEdit21), 1);
    for (int c = 8; c <= 20; ++c)
        QCOMPARE(s.lineCount(columnAt(c)), 0);
}

void TestState::tempName()
{
    SystemRandom random;
    const QString a = makeTempName(random);
    const QString b = makeTempName(random);
    QCOMPARE(a.size(), 10);
    QVERIFY(a != b);
    for (const QChar c : a + b)
        QVERIFY(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789").contains(c));
}

// Pullers without a place follow the placed ones in their entry order: in the first row P01, P03,
// P06 and P09 come after P05, who has place 6.
void TestState::ratingSortAndReturn_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("places");
    QTest::addColumn<QStringList>("sortedNames");
    QTest::addRow("10 pullers")
        << 10 << QStringList{"", "3", "", "1", "6", "", "2", "5", "", "4"}
        << QStringList{"P04", "P07", "P02", "P10", "P08", "P05", "P01", "P03", "P06", "P09"};
    QTest::addRow("4 pullers") << 4 << QStringList{"4", "2", "1", "3"} << QStringList{"P03", "P02", "P04", "P01"};
    QTest::addRow("5 pullers") << 5 << QStringList{"5", "2", "1", "3", "4"}
                               << QStringList{"P03", "P02", "P04", "P05", "P01"};
}

void TestState::ratingSortAndReturn()
{
    QFETCH(int, n);
    QFETCH(QStringList, places);
    QFETCH(QStringList, sortedNames);
    Harness h;
    h.addPullers(n);
    TournamentState &s = h.state;
    const char *const scores[] = {"25", "17", "9", "5", "3", "2"};
    // One line more than there are pullers; value() gives an empty string for the row past the
    // list. Place 1 scores 25 and place 6 scores 2, so places in the data must stay within 1 to 6.
    for (int r = 0; r <= n; ++r) {
        const QString p = places.value(r);
        s.column(RichEdit::RichEdit5).append(p);
        s.column(RichEdit::RichEdit21).append(p.isEmpty() ? QString() : QString::fromLatin1(scores[p.toInt() - 1]));
    }
    // A value in one row only, so the sort must carry it along with its puller.
    s.column(RichEdit::RichEdit4).setText(0, QStringLiteral("81,5"));
    const QVector<TextColumn> before = h.columns();
    s.control(Control::Button3).text = QStringLiteral("Rating");

    RatingClick(s);
    QCOMPARE(s.control(Control::Button3).text, QStringLiteral("Вернуть"));
    QCOMPARE(s.column(RichEdit::RichEdit1).texts(), sortedNames);
    for (int r = 0; r < n; ++r) {
        const QString name = s.line(RichEdit::RichEdit1, r);
        // The name gives the original row: "P04" came from row 3. The snapshot is indexed from 0,
        // so before[20] is RichEdit21 and before[3] is RichEdit4.
        const int from = name.mid(1).toInt() - 1;
        // The line moves whole; "№" stays.
        QCOMPARE(s.line(RichEdit::RichEdit5, r), places[from]);
        QCOMPARE(s.line(RichEdit::RichEdit21, r), before[20].at(from));
        QCOMPARE(s.line(RichEdit::RichEdit4, r), before[3].at(from));
        QCOMPARE(s.line(RichEdit::RichEdit6, r), QString::number(r + 1));
    }
    // No column grows: nothing is written past the end.
    for (int c = 1; c <= ColumnCount; ++c)
        QCOMPARE(s.lineCount(columnAt(c)), before[c - 1].count());

    // The second click must restore every column exactly, not just the names.
    RatingClick(s);
    QCOMPARE(s.control(Control::Button3).text, QStringLiteral("Сортировать"));
    QCOMPARE(h.columns(), before);
}

// The caption decides whether a click sorts or returns, and is recognised in either language; the
// interface language at the click decides only the caption that follows.
void TestState::ratingCaptionsInBothLanguages()
{
    Harness h;
    h.addPullers(6);
    for (int r = 0; r <= 6; ++r) {
        // Places run backwards, 6 down to 1, so sorting brings P06 to the top and returning brings
        // back P01.
        h.state.column(RichEdit::RichEdit5).append(r < 6 ? QString::number(6 - r) : QString());
        h.state.column(RichEdit::RichEdit21).append(QString());
    }
    // Russian caption, English interface at the click: the English form follows.
    h.state.control(Control::Button3).text = QStringLiteral("Сортировать");
    h.state.EnglishUi = true;
    RatingClick(h.state);
    QCOMPARE(h.state.control(Control::Button3).text, QStringLiteral("Return"));
    QCOMPARE(h.state.line(RichEdit::RichEdit1, 0), QStringLiteral("P06"));
    h.state.EnglishUi = false;
    RatingClick(h.state);
    QCOMPARE(h.state.control(Control::Button3).text, QStringLiteral("Сортировать"));
    QCOMPARE(h.state.line(RichEdit::RichEdit1, 0), QStringLiteral("P01"));
    // Any other caption does nothing.
    h.state.control(Control::Button3).text = QStringLiteral("Something");
    const QVector<TextColumn> before = h.columns();
    RatingClick(h.state);
    QCOMPARE(h.columns(), before);
}

QTEST_GUILESS_MAIN(TestState)
#include "tst_state.moc"
