// Whole tournaments played through the engine and saved; the saved files are
// opened by a real word processor (LibreOffice, headless) and converted to
// text, which must hold every value where the protocol puts it.

#include "tests/common/DocumentFixture.h"
#include "tests/common/OfficeText.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace armscore;
using namespace armscore::test;

namespace {

QString plain(QString s)
{
    s.replace(NoBreakSpace, QLatin1Char(' '));
    return s;
}

// The line after `caption` at or after `from`.
int lineOf(const QStringList &lines, const QString &text, int from = 0)
{
    return int(lines.indexOf(text, from));
}

} // namespace

class TestRealClient : public QObject {
    Q_OBJECT

private slots:
    void oneArmEvent();
    void doubleEventWithSuperFinal();

private:
    QTemporaryDir m_dir;
};

void TestRealClient::oneArmEvent()
{
    DocumentEvent e;
    TournamentState &s = e.state();
    s.info.EventType = QStringLiteral("Борьба на одну руку");
    s.info.EventName = QStringLiteral("Кубок «Север» & <друзья>");
    s.info.WeightClass = QStringLiteral("80");
    s.info.Arm = QStringLiteral("Правая");
    s.info.EventDate = QStringLiteral("01.02.2024");
    const QVector<PullerRow> rows = {{"Иван Петров", "КМС", "Динамо", "79"},
                                     {"Пётр Сидоров", "", "", ""},
                                     {"Олег Орлов", "МС", "Спартак Москва", "78,5"},
                                     {"Ян Ли", "1", "Динамо", "80"},
                                     {"Гоша Кац", "2", "Локо", "77"}};
    for (const PullerRow &r : rows)
        e.addPuller(r);
    QCOMPARE(e.play(), RunOutcome::Finished);
    const QString saved = m_dir.filePath(QStringLiteral("one-arm"));
    e.save(saved);
    QCOMPARE(e.prompter.errors(), 0);

    QString error;
    const QStringList lines = convertToText(saved + QStringLiteral(".docx"), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(placeholdersIn(lines), QStringList());

    // Heading with its values and fallbacks.
    const int heading = lineOf(lines, QStringLiteral("ВЕСОВАЯ КАТЕГОРИЯ"));
    QVERIFY(heading >= 0);
    QCOMPARE(lines.mid(heading, 6), QStringList({"ВЕСОВАЯ КАТЕГОРИЯ", "80", "КГ", s.info.EventName, "МЕСТО ПРОВЕДЕНИЯ",
                                                 QString(25, '_')}));
    const int arm = lineOf(lines, QStringLiteral("РУКА"));
    QCOMPARE(lines.mid(arm, 6), QStringList({"РУКА", "Правая", "", "НАЗВАНИЕ СОРЕВНОВАНИЙ", "ДАТА_", "01.02.2024"}));

    // The participant table in rating order with places and scores.
    const int header = lineOf(lines, QStringLiteral("Очки"));
    QVERIFY(header > arm);
    const QStringList scores = {"25", "17", "9", "5", "3"};
    for (int n = 1; n <= 5; ++n) {
        const int row = header + 1 + (n - 1) * 6;
        const QString name = e.harness.holderOf(QString::number(n));
        QCOMPARE(lines[row], QString::number(n));
        QCOMPARE(lines[row + 1], plain(name));
        QCOMPARE(lines[row + 4], QString::number(n));
        QCOMPARE(lines[row + 5], scores[n - 1]);
    }
    const int second = lineOf(lines, plain(nbsp(QStringLiteral("Пётр Сидоров"))), header);
    QCOMPARE(lines.mid(second + 1, 2), QStringList({"-", "-"})); // level and team fillers
    // Rows past the table show their number only.
    const int row6 = header + 1 + 5 * 6;
    QCOMPARE(lines.mid(row6, 7), QStringList({"6", "", "", "", "", "", "7"}));
    // The 1st Tour boxes hold the draw, the empty sections stay empty.
    const int tour1 = lineOf(lines, QStringLiteral("1 ТУР"));
    QCOMPARE(lines[tour1 + 1], plain(s.line(RichEdit::RichEdit7, 0)));
    QCOMPARE(lines[tour1 + 2], plain(s.line(RichEdit::RichEdit7, 1)));
    const int super = lineOf(lines, QStringLiteral("СУПЕРФИНАЛ"));
    QCOMPARE(lines.mid(super + 1, 2), QStringList({"", ""}));
    QVERIFY(lines.contains(QStringLiteral("Гл. судья _____________________________")));
}

void TestRealClient::doubleEventWithSuperFinal()
{
    DocumentEvent e(5);
    TournamentState &s = e.state();
    s.EnglishUi = true;
    s.info.EventType = QStringLiteral("Double-event");
    s.info.EventName = QStringLiteral("Spring Cup");
    s.info.WeightClass = QStringLiteral("90");
    s.info.Arm = QStringLiteral("Left");
    s.info.Venue = QStringLiteral("Hall 2");
    for (int i = 0; i < 9; ++i)
        e.addPuller({QStringLiteral("Puller No %1").arg(i + 1), QStringLiteral("II"), QStringLiteral("Club %1").arg(i % 3),
                     QStringLiteral("8%1.5").arg(i)});

    // First arm: the unbeaten puller loses the final, so a super final is fought.
    QCOMPARE(e.play([](const Harness &, int stage) { return stage == Stage::Final ? Act::Win2 : Act::Win1; }),
             RunOutcome::Finished);
    QCOMPARE(s.lineCount(RichEdit::RichEdit20), 2);
    const QStringList superPair = {plain(s.line(RichEdit::RichEdit20, 0)), plain(s.line(RichEdit::RichEdit20, 1))};
    const QString firstChampion = plain(e.harness.holderOf(QStringLiteral("1")));

    QCOMPARE(e.play(), RunOutcome::Finished);
    QCOMPARE(s.documents.ProtocolSaved, 0);
    const QString saved = m_dir.filePath(QStringLiteral("double.docx"));
    e.save(saved);
    QCOMPARE(e.prompter.errors(), 0);
    QCOMPARE(s.documents.ProtocolSaved, 1);

    QString error;
    const QStringList lines = convertToText(saved, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(placeholdersIn(lines), QStringList());

    // Both protocols, then the result table.
    const int first = lineOf(lines, QStringLiteral("ARM"));
    const int second = lineOf(lines, QStringLiteral("ARM"), first + 1);
    const int result = lineOf(lines, QStringLiteral("DOUBLE-EVENT"));
    QVERIFY(first >= 0 && first < second && second < result);
    QCOMPARE(lines[first + 1], QStringLiteral("Left"));
    QCOMPARE(lines[second + 1], QStringLiteral("Right"));
    QCOMPARE(lines.mid(lineOf(lines, QStringLiteral("WEIGHT CLASS")), 6),
             QStringList({"WEIGHT CLASS", "90", "", "Spring Cup", "VENUE", "Hall 2"}));
    const int firstSuper = lineOf(lines, QStringLiteral("SUPERFINAL"), first);
    QVERIFY(firstSuper < second);
    QCOMPARE(lines.mid(firstSuper + 1, 2), superPair);
    QCOMPARE(lines.count(QStringLiteral("Chief  Referee _____________________________")), 3);
    const int firstRow1 = lineOf(lines, QStringLiteral("Score"), first) + 1;
    QCOMPARE(lines[firstRow1], QStringLiteral("1"));
    QCOMPARE(lines[firstRow1 + 1], firstChampion);
    QCOMPARE(lines[firstRow1 + 5], QStringLiteral("25"));

    // The result table: every puller once, in rank order, with totals and weights.
    const DoubleEventLists &l = e.protocol.lists();
    const int header = lineOf(lines, QStringLiteral("Weight"), result);
    QVERIFY(header > result);
    for (int n = 1; n <= 9; ++n) {
        const int row = header + 1 + (n - 1) * 10;
        const int p = s.documents.ResultOrder[n - 1];
        QCOMPARE(lines[row], QString::number(n));
        QCOMPARE(lines[row + 1], plain(s.snapshots.SnapshotNames[p]));
        QCOMPARE(lines[row + 2], QStringLiteral("II"));
        QCOMPARE(lines[row + 5], l.FirstArmScores[p]);
        QCOMPARE(lines[row + 7], l.SecondArmScores[p]);
        QCOMPARE(lines[row + 8], QString::number(l.TotalScores[n - 1]));
        QVERIFY(lines[row + 9].contains(QLatin1Char(',')));
    }
    QCOMPARE(lines[header + 1 + 9 * 10], QStringLiteral("10"));
    QCOMPARE(lines.mid(header + 92, 9), QStringList(9, QString())); // row 10: its number only
}

QTEST_GUILESS_MAIN(TestRealClient)
#include "tst_realclient.moc"
