// The competition's exports: the results book of several classes read back
// through LibreOffice (the title page, the standings, every class's protocol
// and the double event's result, each part on a page of its own, replaced
// results left out), and the CSV (UTF-8 with a byte order mark, quoted as
// spreadsheets read it, no cell taken for a formula).

#include "competition/ResultsBook.h"
#include "tests/common/CompetitionFixture.h"
#include "tests/common/OfficeText.h"

#include "competition/CompetitionCaptions.h"
#include "documents/DocxPackage.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>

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
    void aDoubleEventsResultIsMadeFromTheArmsThatCount();
    void aBookOfAThousandCancelledHalfWayLeavesNoFile();
    void aBookOfAThousandWrittenInFull();

private:
    // A book's contents of `count` made-up tournaments, weight classes "W0001" ...
    static BookContents thousand(int count);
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

namespace {

// The record with the places and scores of two table rows exchanged, as its
// table shows them too.
TournamentRecord exchanged(TournamentRecord r, int a, int b)
{
    std::swap(r.pullers[a].place, r.pullers[b].place);
    std::swap(r.pullers[a].score, r.pullers[b].score);
    for (int column : {4, 20})
        r.columns[column].swapItemsAt(a, b);
    return r;
}

QStringList totals(const QVector<CombinedRow> &rows)
{
    QStringList out;
    for (const CombinedRow &c : rows)
        out.append(QStringLiteral("%1 %2").arg(c.name).arg(c.total));
    return out;
}

} // namespace

void TestExports::aDoubleEventsResultIsMadeFromTheArmsThatCount()
{
    QVector<TournamentRecord> records = inBookOrder(m_contents.records);
    qsizetype first = -1, second = -1;
    for (qsizetype k = 0; k < records.size(); ++k) {
        if (records[k].doubleEvent)
            (records[k].secondArm ? second : first) = k;
    }
    QVERIFY(first >= 0 && second >= 0);
    QVERIFY(!records[second].combined.isEmpty());
    // Made again from its two arms, the ranking is the one the protocol made.
    QCOMPARE(combinedRanking(records[first], records[second]), records[second].combined);
    QVector<DoubleEventArms> arms = doubleEventArms(records);
    QCOMPARE(arms.size(), 1);
    QCOMPARE(arms[0].state, DoubleEventArms::State::Recorded);
    QCOMPARE(combinedRows(records, arms[0]), records[second].combined);

    // The first arm run again, with another winner, replaced the one the
    // second arm was merged with: the ranking is made from the two that count.
    TournamentRecord again = exchanged(records[first], 0, 1);
    for (int k = 2; k < again.pullers.size() && again.pullers[0].place == again.pullers[1].place; ++k)
        again = exchanged(again, 0, k);
    again.id = newRecordId();
    again.eventId = newRecordId();
    QVector<TournamentRecord> current = records;
    current[first] = again;
    arms = doubleEventArms(current);
    QCOMPARE(arms.size(), 1);
    QCOMPARE(arms[0].state, DoubleEventArms::State::Remade);
    const QVector<CombinedRow> remade = combinedRows(current, arms[0]);
    QCOMPARE(remade, combinedRanking(again, records[second]));
    QVERIFY(totals(remade) != totals(records[second].combined));
    BookContents contents = m_contents;
    contents.records = current;
    const QString csv = QString::fromUtf8(resultsCsv(contents, true));
    const QString top = QStringLiteral(",1,%1,").arg(QString(remade[0].name).replace(QChar(0x00A0), QLatin1Char(' ')));
    QVERIFY2(csv.contains(top), qPrintable(top));
    QVERIFY(csv.contains(QStringLiteral(",%1\r\n").arg(remade[0].total)));

    // The first arm replaced by a one-arm tournament: the two arms are no
    // double event's any more; the book and the CSV say so instead.
    again.doubleEvent = false;
    again.eventType = QStringLiteral("One Arm Event");
    current[first] = again;
    arms = doubleEventArms(current);
    QCOMPARE(arms.size(), 1);
    QCOMPARE(arms[0].state, DoubleEventArms::State::NotOne);
    QVERIFY(combinedRows(current, arms[0]).isEmpty());
    contents.records = current;
    const QString notShown = caption(CompetitionText::CombinedNotShown, true).section(QLatin1Char(':'), 1).trimmed();
    QVERIFY(QString::fromUtf8(resultsCsv(contents, true)).contains(notShown));
    const QString book = m_dir.filePath(QStringLiteral("not-one.docx"));
    QString why;
    QVERIFY2(writeResultsBook(contents, book, true, &why), qPrintable(why));
    DocxPackage written(book);
    const QString xml = QString::fromUtf8(written.part(written.mainPartName()));
    QVERIFY(xml.contains(notShown));
    QVERIFY(!xml.contains(QStringLiteral("«DOUBLE-EVENT»")) && !xml.contains(QStringLiteral("«ДВОЕБОРЬЮ»")));
}

BookContents TestExports::thousand(int count)
{
    BookContents contents;
    contents.info.name = QStringLiteral("Open Cup");
    for (int k = 0; k < count; ++k) {
        TournamentRecord r = syntheticRecord(unsigned(k + 1), 8 + k % 25, QStringLiteral("W%1").arg(k + 1, 4, 10, QLatin1Char('0')));
        contents.records.append(r);
    }
    contents.standings = computeStandings(resultLines(contents.records), {}, true);
    return contents;
}

void TestExports::aBookOfAThousandCancelledHalfWayLeavesNoFile()
{
    const BookContents contents = thousand(1000);
    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("book.docx"));
    std::atomic<int> done{0};
    ExportSteps steps;
    steps.progress = [&done](int n, int total) {
        QCOMPARE(total, 1000);
        done = n;
    };
    steps.cancelled = [&done] { return done >= 500; };
    QString why;
    QVERIFY(!writeResultsBook(contents, book, true, &why, steps));
    QCOMPARE(why, caption(CompetitionText::ExportCancelled, true));
    QVERIFY(done >= 500 && done < 1000);
    // Nothing at all in the folder: no book, no part of one.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestExports::aBookOfAThousandWrittenInFull()
{
    const BookContents contents = thousand(1000);
    const QString book = m_dir.filePath(QStringLiteral("thousand.docx"));
    QString why;
    QVector<int> steps;
    QVERIFY2(writeResultsBook(contents, book, true, &why, {[&steps](int done, int) { steps.append(done); }, {}}),
             qPrintable(why));
    QCOMPARE(steps.size(), 1000);
    QVERIFY(std::is_sorted(steps.cbegin(), steps.cend()) && steps.last() == 1000);
    // Every protocol once, each on a page of its own, in the book's order.
    DocxPackage written(book);
    const QByteArray xml = written.part(written.mainPartName());
    QCOMPARE(xml.count("<w:pageBreakBefore/>"), 1 + 1000); // the standings, then each protocol
    qsizetype at = 0;
    for (int k = 1; k <= 1000; ++k) {
        const qsizetype found = xml.indexOf(QStringLiteral("W%1").arg(k, 4, 10, QLatin1Char('0')).toUtf8(), at);
        QVERIFY2(found > at, qPrintable(QStringLiteral("protocol %1").arg(k)));
        at = found;
    }

    // A word processor reads it back a page a protocol. LibreOffice takes the
    // better part of an hour for a thousand (its import names every table by
    // looking at all the others), so it reads the first ones unless asked for all.
    const int readBack = qEnvironmentVariableIsSet("ARMSCORE_FULL_BOOK") ? 1000 : 12;
    BookContents first = contents;
    first.records.resize(readBack);
    const QString part = m_dir.filePath(QStringLiteral("first.docx"));
    QVERIFY2(writeResultsBook(first, part, true, &why), qPrintable(why));
    QString error;
    const QVector<QStringList> documents = convertToPdfPages({part}, error, {}, readBack * 10000 + 600000);
    QVERIFY2(!documents.isEmpty(), qPrintable(error));
    const QStringList pages = documents.first();
    QCOMPARE(pages.size(), 2 + readBack); // title, standings, a page a protocol
    for (int k = 1; k <= readBack; ++k)
        QVERIFY2(pages[1 + k].contains(QStringLiteral("Puller W%1 ").arg(k, 4, 10, QLatin1Char('0'))),
                 qPrintable(QStringLiteral("page %1: %2").arg(2 + k).arg(pages[1 + k].left(300))));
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
