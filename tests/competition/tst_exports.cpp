// The competition's exports: the results book of several classes read back
// through LibreOffice (the title page, the standings, every class's protocol
// and the double event's result, each part on a page of its own, replaced
// results left out), and the CSV (UTF-8 with a byte order mark, quoted as
// spreadsheets read it, no cell taken for a formula).

#include "competition/ResultsBook.h"
#include "tests/common/CompetitionFixture.h"
#include "tests/common/OfficeText.h"

#include <QFile>
#include <QTest>

using namespace armscore;
using namespace armscore::test;

class TestExports : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theResultsBookReadsBackPageByPage();
    void theCsv();
    void csvCells_data();
    void csvCells();
    void theBookOrder();

private:
    QTemporaryDir m_dir;
    QString m_store;
    BookContents m_contents;
};

void TestExports::initTestCase()
{
    m_store = m_dir.filePath(QStringLiteral("cup.armscore"));
    // Three one-arm classes (one run twice, the first run replaced), and a double event.
    int seed = 1;
    for (const char *weightClass : {"90", "70", "110+", "70"}) {
        RecordedEvent e(m_store, unsigned(seed));
        e.setInfo(QStringLiteral("One Arm Event"), QLatin1String(weightClass), QStringLiteral("Right"));
        e.prompter.answers.push_back(Prompter::Answer::Yes); // the second 70 replaces the first
        addTeamPullers(e, 4 + seed, 3, QStringLiteral("Class%1 Puller").arg(QLatin1String(weightClass)));
        QCOMPARE(e.play(mixedPolicy(unsigned(seed))), RunOutcome::Finished);
        ++seed;
    }
    RecordedEvent e(m_store, 9);
    e.setInfo(QStringLiteral("Двоеборье"), QStringLiteral("80"), QStringLiteral("Правая"), false);
    addTeamPullers(e, 6, 2, QStringLiteral("Double"));
    QCOMPARE(e.play(mixedPolicy(3)), RunOutcome::Finished);
    QCOMPARE(e.play(mixedPolicy(4)), RunOutcome::Finished);
    QVERIFY(e.store.setInfo(QStringLiteral("Open Cup 2024"), QStringLiteral("Sports Hall \"Arena\""),
                            QStringLiteral("1-2 May 2024"), nullptr));
    QString why;
    QVERIFY2(readBookContents(e.store, m_contents, true, &why), qPrintable(why));
    QCOMPARE(m_contents.records.size(), 5);
}

void TestExports::theResultsBookReadsBackPageByPage()
{
    const QString book = m_dir.filePath(QStringLiteral("book.docx"));
    QString why;
    QVERIFY2(writeResultsBook(m_contents, book, true, &why), qPrintable(why));
    QString error;
    const QVector<QStringList> documents = convertToPdfPages({book}, error);
    const QStringList pages = documents.isEmpty() ? QStringList() : documents.first();
    QVERIFY2(!pages.isEmpty(), qPrintable(error));
    // Title, standings, five protocols, the double event's result.
    QCOMPARE(pages.size(), 8);
    QVERIFY(pages[0].contains(QStringLiteral("Open Cup 2024")));
    QVERIFY(pages[0].contains(QStringLiteral("Sports Hall \"Arena\"")));
    QVERIFY(pages[0].contains(QStringLiteral("1-2 May 2024")));
    QVERIFY(pages[1].contains(QStringLiteral("TEAM STANDINGS")));
    for (const TeamStanding &s : m_contents.standings)
        QVERIFY2(pages[1].contains(s.team), qPrintable(s.team));
    QVERIFY(pages[1].contains(QString::number(m_contents.standings[0].points)));
    // One class on each page, lighter first, both arms and the result together.
    const QStringList expected = {QStringLiteral("Class70 Puller"), QStringLiteral("Double"), QStringLiteral("Double"),
                                  QStringLiteral("Double"), QStringLiteral("Class90 Puller"),
                                  QStringLiteral("Class110+ Puller")};
    const QStringList classes = {QStringLiteral("70"), QStringLiteral("80"), QStringLiteral("80"), QStringLiteral("80"),
                                 QStringLiteral("90"), QStringLiteral("110+")};
    for (int k = 0; k < 6; ++k) {
        const QString &page = pages[2 + k];
        QVERIFY2(page.contains(expected[k]), qPrintable(QStringLiteral("page %1: %2").arg(3 + k).arg(page.left(400))));
        QVERIFY(page.contains(classes[k]));
        for (const QString &other : expected)
            if (other != expected[k])
                QVERIFY2(!page.contains(other + QLatin1Char(' ')), qPrintable(other));
    }
    // The double event: right arm (its Russian protocol), left arm, then the result.
    QVERIFY(pages[3].contains(QStringLiteral("Правая")));
    QVERIFY(pages[4].contains(QStringLiteral("Левая")));
    QVERIFY(pages[5].contains(QStringLiteral("«ДВОЕБОРЬЮ»")));
    // The replaced first run of the 70 class is not in the book: only one 70 protocol.
    int seventy = 0;
    for (const QString &page : pages)
        seventy += page.contains(QStringLiteral("Class70 Puller"));
    QCOMPARE(seventy, 1);
}

void TestExports::theCsv()
{
    BookContents contents = m_contents;
    contents.records[0].pullers[0].name = QStringLiteral("=HYPERLINK(\"x\")");
    contents.records[0].pullers[1].team = QStringLiteral("Red, \"Star\"");
    const QByteArray csv = resultsCsv(contents, true);
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines[0], QStringLiteral("Team standings"));
    QCOMPARE(lines[1], QStringLiteral("Rank,Team,Points,1st,2nd,3rd,4th,5th,6th"));
    const TeamStanding &top = contents.standings[0];
    QCOMPARE(lines[2], QStringLiteral("1,%1,%2,%3,%4,%5,%6,%7,%8")
                           .arg(top.team)
                           .arg(top.points)
                           .arg(top.places[0])
                           .arg(top.places[1])
                           .arg(top.places[2])
                           .arg(top.places[3])
                           .arg(top.places[4])
                           .arg(top.places[5]));
    int results = 0, combined = 0;
    for (const TournamentRecord &r : contents.records) {
        results += int(r.pullers.size());
        combined += int(r.combined.size());
    }
    const int resultsAt = int(lines.indexOf(QStringLiteral("Results")));
    const int combinedAt = int(lines.indexOf(QStringLiteral("Double-event results")));
    QVERIFY(resultsAt > 0 && combinedAt > resultsAt);
    QCOMPARE(combinedAt - resultsAt - 3, results);
    QCOMPARE(int(lines.size()) - combinedAt - 3, combined);
    QVERIFY(csv.contains("'=HYPERLINK(\"\"x\"\")"));
    QVERIFY(csv.contains("\"Red, \"\"Star\"\"\""));
    QVERIFY(!csv.contains("--------------------"));

    const QString path = m_dir.filePath(QStringLiteral("results.csv"));
    QString why;
    QVERIFY(writeResultsCsv(contents, path, false, &why));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("Командный зачёт"));
}

void TestExports::csvCells_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("cell");
    // What a spreadsheet could run or compute goes out as text.
    QTest::newRow("a command in a formula after a minus")
        << "-2+3+cmd|' /C calc'!A0" << "'-2+3+cmd|' /C calc'!A0";
    QTest::newRow("a sum after a minus") << "-3+4" << "'-3+4";
    QTest::newRow("equals") << "=1+1" << "'=1+1";
    QTest::newRow("plus") << "+1+1" << "'+1+1";
    QTest::newRow("at") << "@SUM(A1:A2)" << "'@SUM(A1:A2)";
    QTest::newRow("a tab first") << "\t=1" << "'\t=1";
    QTest::newRow("a carriage return first, quoted") << "\r=1" << "\"'\r=1\"";
    QTest::newRow("a formula with commas, quoted") << "=HYPERLINK(\"x\",1)" << "\"'=HYPERLINK(\"\"x\"\",1)\"";
    QTest::newRow("minus then a letter") << "-x" << "'-x";
    QTest::newRow("two hyphens") << "--" << "'--";
    // What is plain stays as it is.
    QTest::newRow("a negative number") << "-3" << "-3";
    QTest::newRow("a negative decimal") << "-3.5" << "-3.5";
    QTest::newRow("a decimal comma, quoted") << "80,5" << "\"80,5\"";
    QTest::newRow("a signed number") << "+5" << "+5";
    QTest::newRow("a score") << "25" << "25";
    QTest::newRow("an empty field's dash") << "-" << "-";
    QTest::newRow("a name") << "Ivanov Petr" << "Ivanov Petr";
    QTest::newRow("a dash inside") << "Red-Star" << "Red-Star";
    QTest::newRow("a weight class") << "110+" << "110+";
    QTest::newRow("non-breaking spaces as spaces") << "Red\u00a0Star" << "Red Star";
    QTest::newRow("empty") << "" << "";
}

void TestExports::csvCells()
{
    QFETCH(QString, value);
    QFETCH(QString, cell);
    QCOMPARE(csvCell(value), cell);
}

void TestExports::theBookOrder()
{
    QVector<TournamentRecord> records;
    for (const char *c : {"110+", "55", "110", "100", "60"})
        records.append(syntheticRecord(1, 4, QLatin1String(c)));
    QStringList order;
    for (const TournamentRecord &r : inBookOrder(records))
        order.append(r.weightClass);
    QCOMPARE(order, (QStringList{"55", "60", "100", "110", "110+"}));
}

QTEST_GUILESS_MAIN(TestExports)
#include "tst_exports.moc"
