// The four protocol templates as carried by the program, and their extraction.

#include "documents/DocumentTexts.h"
#include "documents/ProtocolLayout.h"
#include "documents/TemplateStore.h"
#include "tests/common/DocumentFixture.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace armscore;
using namespace armscore::test;

namespace {

// Pads the number to two digits with a leading zero, so 7 gives "07" and 32 gives "32". The
// placeholder names need this fixed width.
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Builds the full list of placeholders a template must hold, independently of the template itself.
// The bracket list has 5 single names, 5 families of 32 and 126 tour slots, 291 in all; the result
// list has 4 single names and 9 families of 32, 292 in all. Both totals are repeated as literals
// in catalogue(), so a changed family or count has to be changed there too.
QStringList expectedCatalogue(bool bracket)
{
    QStringList out = {"$W$", "$TOURN$", "$PLACE$", "$DATE$"};
    if (bracket)
        out.append("$ARM$");
    QStringList families = {"F", "L", "T", "I"};
    // The first four families are common to both kinds of template. The bracket adds one more, the
    // result table five.
    families += bracket ? QStringList{"P"} : QStringList{"PL", "IL", "PR", "IR", "W"};
    for (const QString &f : families)
        for (int n = 1; n <= 32; ++n)
            out.append('$' + f + two(n) + '$');
    if (bracket) {
        // Each count is the number of placeholders, which is twice the number of pair boxes listed
        // for the same family in cells(). T3GBP has 16 here and 8 boxes there.
        const QVector<QPair<QString, int>> tours = {
            {"T1G_P", 32}, {"T2GAP", 16}, {"T2GBP", 16}, {"T3GAP", 8}, {"T3GBP", 16}, {"T4GAP", 4}, {"T4GBP", 12},
            {"T5GAP", 2},  {"T5GBP", 8},  {"T6GBP", 4},  {"T7GBP", 2}, {"HFINP", 2}, {"FINP", 2},  {"SFINP", 2}};
        for (const auto &[f, count] : tours)
            for (int n = 1; n <= count; ++n)
                out.append('$' + f + two(n) + '$');
    }
    return out;
}

// Joins every w:t below the paragraph, however deep, in document order. Word may cut one visible
// string into several runs, so "$F01$" can be spread over several w:t elements and is only
// readable once they are joined.
QString paragraphText(pugi::xml_node p)
{
    QString text;
    for (pugi::xpath_node t : p.select_nodes(".//w:t"))
        text += QString::fromUtf8(t.node().text().get());
    return text;
}

// The direct paragraphs of a cell, joined by "\n".
QString cellText(pugi::xml_node tc)
{
    QStringList parts;
    // Only direct children are visited, so the text of a table nested in the cell is left out;
    // sectionItems() is the one that reads nested tables.
    for (pugi::xml_node p : tc.children("w:p"))
        parts.append(paragraphText(p));
    // Trailing empty paragraphs are dropped, so a cell that holds nothing but empty paragraphs
    // gives "". Empty paragraphs before the last text stay and show up as blank lines.
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts.join('\n');
}

QStringList rowTexts(pugi::xml_node tr)
{
    QStringList out;
    for (pugi::xml_node tc : tr.children("w:tc"))
        out.append(cellText(tc));
    return out;
}

// A body cell of the bracket: its captions and its pair boxes ("a|b"), in order.
QStringList sectionItems(pugi::xml_node tc)
{
    QStringList out;
    // Captions and boxes are siblings in the cell, so walking all children keeps their mutual
    // order, which two separate passes over paragraphs and tables would lose.
    for (pugi::xml_node n : tc.children()) {
        if (QByteArray(n.name()) == "w:p") {
            const QString t = paragraphText(n);
            // Empty paragraphs, such as spacers between boxes, are not items and would otherwise
            // break the comparison.
            if (!t.isEmpty())
                out.append(t);
        } else if (QByteArray(n.name()) == "w:tbl") {
            QStringList cells;
            for (pugi::xml_node tr : n.children("w:tr"))
                cells += rowTexts(tr);
            // The cells of all rows of a box go into one string: two rows with "$T1G_P01$" and
            // "$T1G_P02$" become "$T1G_P01$|$T1G_P02$".
            out.append(cells.join('|'));
        }
    }
    return out;
}

// One captioned group of pair boxes in a bracket column. It is filled by position in cells(), so
// the field order matters; boxes counts pairs, each of which takes two consecutive placeholder
// numbers.
struct Section {
    QString ru, en, family;
    int boxes;
};

// Opens a carried template and keeps its package and parsed main part together. Nodes taken from
// doc point into it, so the object must outlive every node a test holds.
class Loaded {
public:
    explicit Loaded(const QString &name) : package(templateResource(RcData, name))
    {
        const QByteArray xml = package.part(QStringLiteral("word/document.xml"));
        // The extra flag keeps text nodes made only of white space, which pugixml drops by
        // default; a run holding a single space would otherwise vanish and glue words together.
        // load_buffer parses a copy, so the local byte array may go away afterwards.
        ok = bool(doc.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata));
    }
    pugi::xml_node body() const { return doc.document_element().child("w:body"); }
    DocxPackage package;
    pugi::xml_document doc;
    bool ok = false;
};

} // namespace

// QtTest runs the private slots as tests. A slot with a matching _data function is called once per
// row of that function and reads the row with QFETCH.
class TestTemplates : public QObject {
    Q_OBJECT

private slots:
    void catalogue_data();
    void catalogue();
    void cells_data();
    void cells();
    void rowsAndBoxes_data();
    void rowsAndBoxes();
    void reproducible();
    void lookup_data();
    void lookup();
    void extractRes();
    void tempFolderPath();
};

// The rows shared by catalogue(), cells() and rowsAndBoxes(). The flag tells the bracket templates
// from the result ones and selects the expectations in all three.
void TestTemplates::catalogue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bracket");
    QTest::newRow("table") << "table" << true;
    QTest::newRow("tableEn") << "tableEn" << true;
    QTest::newRow("result1") << "result1" << false;
    QTest::newRow("resulten1") << "resulten1" << false;
}

void TestTemplates::catalogue()
{
    QFETCH(QString, name);
    QFETCH(bool, bracket);
    Loaded t(name);
    QVERIFY(t.ok);
    const QStringList paragraphs = paragraphTexts(templateResource(RcData, name));
    QStringList found = placeholdersIn(paragraphs);
    // Checked before the full comparison so that a wrong number of placeholders is reported as a
    // plain count.
    QCOMPARE(found.size(), bracket ? 291 : 292);
    QStringList expected = expectedCatalogue(bracket);
    // The document lists placeholders in layout order and the expected list goes family by family,
    // so both are sorted first. Comparing lists, not sets, keeps repeated entries significant.
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);

    // Each placeholder stands alone in its paragraph; many are split over runs.
    int split = 0;
    for (pugi::xpath_node p : t.doc.select_nodes("//w:p")) {
        const QString text = paragraphText(p.node());
        if (!text.contains('$'))
            continue;
        // The only placeholder found must equal the whole text, so a paragraph such as "$W$ kg" or
        // one with two placeholders fails.
        QCOMPARE(placeholdersIn({text}), QStringList{text});
        split += p.node().select_nodes(".//w:t").size() > 1;
    }
    // At least a third of the placeholders must be split: 97 of 291 or 98 of 292. This guarantees
    // that the templates really exercise the joining of runs. The actual number is printed on
    // failure.
    QVERIFY2(split * 3 >= found.size(), qPrintable(QString::number(split)));

    // One A4 landscape page with 1.27 cm margins; empty document properties.
    pugi::xml_node sect = t.body().child("w:sectPr");
    // Page sizes and margins are in twentieths of a point: 16838 by 11906 is 297 by 210 mm, and
    // 720 is half an inch, or 1.27 cm.
    QCOMPARE(QByteArray(sect.child("w:pgSz").attribute("w:w").value()), QByteArray("16838"));
    QCOMPARE(QByteArray(sect.child("w:pgSz").attribute("w:h").value()), QByteArray("11906"));
    QCOMPARE(QByteArray(sect.child("w:pgSz").attribute("w:orient").value()), QByteArray("landscape"));
    for (const char *side : {"w:top", "w:left", "w:right", "w:bottom"})
        QCOMPARE(QByteArray(sect.child("w:pgMar").attribute(side).value()), QByteArray("720"));
    for (const char *part : {"docProps/core.xml", "docProps/app.xml"}) {
        const QByteArray xml = t.package.part(QString::fromLatin1(part));
        pugi::xml_document props;
        QVERIFY(props.load_buffer(xml.constData(), size_t(xml.size())));
        // The root element must be present but have no children, so no property of any kind is
        // stored.
        QVERIFY2(!props.document_element().first_child(), part);
    }
}

void TestTemplates::cells_data()
{
    catalogue_data();
}

void TestTemplates::cells()
{
    QFETCH(QString, name);
    QFETCH(bool, bracket);
    // Picks the language from the template's name: "tableEn" and "resulten1" count as English,
    // "table" and "result1" as Russian.
    const bool en = name.endsWith(QLatin1String("en"), Qt::CaseInsensitive) ||
                    name.endsWith(QLatin1String("En1"), Qt::CaseInsensitive) || name == QLatin1String("resulten1");
    Loaded t(name);
    QVERIFY(t.ok);
    std::vector<pugi::xml_node> outer;
    for (pugi::xml_node tr : t.body().child("w:tbl").children("w:tr"))
        outer.push_back(tr);
    // The page is one outer table of three rows: the heading, the body and the signatures. The
    // indexes 0, 1 and 2 below rely on this.
    QCOMPARE(int(outer.size()), 3);

    // Heading block.
    pugi::xml_node heading = outer[0].child("w:tc").child("w:tbl");
    std::vector<pugi::xml_node> hrows;
    for (pugi::xml_node tr : heading.children("w:tr"))
        hrows.push_back(tr);
    QCOMPARE(int(hrows.size()), 3);
    // Row texts are compared cell by cell, so an empty string stands for an empty cell and must
    // keep its place. In the English heading it takes the position of the Russian unit "КГ".
    QCOMPARE(rowTexts(hrows[0]), en ? QStringList({"WEIGHT CLASS", "$W$", "", "$TOURN$", "VENUE", "$PLACE$"})
                                    : QStringList({"ВЕСОВАЯ КАТЕГОРИЯ", "$W$", "КГ", "$TOURN$", "МЕСТО ПРОВЕДЕНИЯ",
                                                   "$PLACE$"}));
    if (bracket)
        QCOMPARE(rowTexts(hrows[2]), en ? QStringList({"ARM", "$ARM$", "", "EVENT NAME", "DATE", "$DATE$"})
                                        : QStringList({"РУКА", "$ARM$", "", "НАЗВАНИЕ СОРЕВНОВАНИЙ", "ДАТА_", "$DATE$"}));
    else
        QCOMPARE(rowTexts(hrows[2]), en ? QStringList({"DOUBLE-EVENT", "EVENT NAME", "DATE", "$DATE$"})
                                        : QStringList({"РЕЗУЛЬТАТЫ ПО «ДВОЕБОРЬЮ»", "НАЗВАНИЕ СОРЕВНОВАНИЙ", "ДАТА_",
                                                       "$DATE$"}));

    // Signature lines.
    QStringList signatures;
    for (pugi::xml_node p : outer[2].child("w:tc").children("w:p"))
        signatures.append(paragraphText(p));
    if (en)
        QCOMPARE(signatures, QStringList({"Chief  Referee _____________________________",
                                          "Chief  Scorer _____________________________"}));
    else
        QCOMPARE(signatures, QStringList({bracket ? "Гл. судья _____________________________"
                                                  : "Гл. судья_____________________________",
                                          "Гл. секретарь__________________________"}));

    // Body.
    std::vector<pugi::xml_node> bodyCells;
    for (pugi::xml_node tc : outer[1].children("w:tc"))
        bodyCells.push_back(tc);
    // The bracket body has the participant table in its first cell and seven tour columns after
    // it; the result body is a single cell.
    QCOMPARE(int(bodyCells.size()), bracket ? 8 : 1);
    std::vector<pugi::xml_node> rows;
    for (pugi::xml_node tr : bodyCells[0].child("w:tbl").children("w:tr"))
        rows.push_back(tr);
    // One header row and 32 participant rows, so the row index equals the participant's number.
    QCOMPARE(int(rows.size()), 33);
    if (bracket) {
        QCOMPARE(rowTexts(rows[0]), en ? QStringList({"№", "Pullers", "Level", "Team", "Place", "Score"})
                                       : QStringList({"№", "Фамилия, Имя", "Квал.", "Команда", "Место", "Очки"}));
        for (int n = 1; n <= 32; ++n) {
            const QString i = two(n);
            QCOMPARE(rowTexts(rows[size_t(n)]), QStringList({QString::number(n), "$F" + i + "$", "$L" + i + "$",
                                                             "$T" + i + "$", "$P" + i + "$", "$I" + i + "$"}));
        }
        // The tour columns from left to right, each with its sections from top to bottom. The
        // boxes add up to 63, the number rowsAndBoxes() expects.
        const QVector<QVector<Section>> columns = {
            {{"1 ТУР", "1st Tour", "T1G_P", 16}},
            {{"2 ТУР, ГРУППА А", "2nd Tour, Group A", "T2GAP", 8}, {"2 ТУР, ГРУППА Б", "2nd Tour, Group B", "T2GBP", 8}},
            {{"3 ТУР, ГРУППА А", "3rd Tour, Group A", "T3GAP", 4}, {"3 ТУР, ГРУППА Б", "3rd Tour, Group B", "T3GBP", 8}},
            {{"4 ТУР, ГРУППА А", "4th Tour, Group A", "T4GAP", 2}, {"4 ТУР, ГРУППА Б", "4th Tour, Group B", "T4GBP", 6}},
            {{"5 ТУР, ГРУППА А", "5th Tour, Group A", "T5GAP", 1}, {"5 ТУР, ГРУППА Б", "5th Tour, Group B", "T5GBP", 4}},
            {{"ФИНАЛ", "FINAL", "FINP", 1}, {"ПОЛУФИНАЛ", "SEMIFINAL", "HFINP", 1},
             {"6 ТУР, ГРУППА Б", "6th Tour, Group B", "T6GBP", 2}},
            {{"СУПЕРФИНАЛ", "SUPERFINAL", "SFINP", 1}, {"7 ТУР, ГРУППА Б", "7th Tour, Group B", "T7GBP", 1}},
        };
        for (int c = 0; c < columns.size(); ++c) {
            QStringList expected;
            for (const Section &s : columns[c]) {
                expected.append(en ? s.en : s.ru);
                // Box k holds numbers 2k-1 and 2k: the first is 01 and 02, and box 16 of T1G_P is
                // 31 and 32.
                for (int k = 1; k <= s.boxes; ++k)
                    expected.append('$' + s.family + two(2 * k - 1) + "$|$" + s.family + two(2 * k) + '$');
            }
            // Column c sits in body cell c + 1, because cell 0 is the participant table.
            QCOMPARE(sectionItems(bodyCells[size_t(c + 1)]), expected);
        }
    } else {
        QCOMPARE(rowTexts(rows[0]),
                 en ? QStringList({"Place in Double-event", "Pullers", "Level", "Team", "Place in Left Arm Tournament",
                                   "Score", "Place in Right Arm Tournament", "Score", "Total Score", "Weight"})
                    : QStringList({"Место по\n«двоеборью»", "Фамилия, Имя", "Квалификация", "Команда",
                                   "Место в борьбе на левой руке", "Очки", "Место в борьбе на правой руке", "Очки",
                                   "Сумма очков", "Вес спортсмена"}));
        for (int n = 1; n <= 32; ++n) {
            QStringList expected{QString::number(n)};
            for (const char *f : {"F", "L", "T", "PL", "IL", "PR", "IR", "I", "W"})
                expected.append('$' + QLatin1String(f) + two(n) + '$');
            QCOMPARE(rowTexts(rows[size_t(n)]), expected);
        }
    }
}

void TestTemplates::rowsAndBoxes_data()
{
    catalogue_data();
}

// The rows of the participant and result tables grow with their text; the
// pair boxes keep their fixed rows, and their width and font are the ones the
// entries shorten long names for. Every table gives its cell margins.
void TestTemplates::rowsAndBoxes()
{
    QFETCH(QString, name);
    QFETCH(bool, bracket);
    Loaded t(name);
    QVERIFY(t.ok);
    // Reads an attribute of a child element. pugixml gives an empty string when the child or the
    // attribute is missing, so absence can be compared like any other value.
    auto value = [](pugi::xml_node n, const char *child, const char *attribute) {
        return QByteArray(n.child(child).attribute(attribute).value());
    };
    // Goes to the second row of the outer table, its first cell and the table inside: the
    // participant or result table.
    pugi::xml_node table = t.body().child("w:tbl").child("w:tr").next_sibling("w:tr").child("w:tc").child("w:tbl");
    int rows = 0;
    for (pugi::xml_node tr : table.children("w:tr")) {
        // The result table's header row has no height of its own.
        const bool header = !tr.previous_sibling("w:tr");
        QCOMPARE(value(tr.child("w:trPr"), "w:trHeight", "w:hRule"),
                 header && !bracket ? QByteArray() : QByteArray("atLeast"));
        ++rows;
    }
    QCOMPARE(rows, 33);

    int boxes = 0;
    // Pair boxes are recognised by shape alone, exactly one grid column and exactly two rows.
    // Another table of that shape would be counted as a box and fail the checks here.
    for (pugi::xpath_node box : t.doc.select_nodes("//w:tbl[count(w:tblGrid/w:gridCol) = 1][count(w:tr) = 2]")) {
        // The expected sizes come from the layout constants, so a template and those constants can
        // only be changed together.
        QCOMPARE(value(box.node().child("w:tblGrid"), "w:gridCol", "w:w"), QByteArray::number(layout::PairBoxWidth));
        for (pugi::xml_node tr : box.node().children("w:tr")) {
            QCOMPARE(value(tr.child("w:trPr"), "w:trHeight", "w:val"), QByteArray::number(layout::PairBoxRowHeight));
            QCOMPARE(value(tr.child("w:trPr"), "w:trHeight", "w:hRule"), QByteArray("exact"));
            // Takes the font size of the first run in the row that sets one; w:sz is in
            // half-points, as the constant's name says.
            QCOMPARE(QByteArray(tr.select_node(".//w:r/w:rPr/w:sz").node().attribute("w:val").value()),
                     QByteArray::number(layout::EntryHalfPoints));
        }
        ++boxes;
    }
    // The bracket's 126 tour placeholders make 63 pairs; the result templates have none.
    QCOMPARE(boxes, bracket ? 63 : 0);

    for (pugi::xpath_node tbl : t.doc.select_nodes("//w:tbl"))
        QVERIFY(tbl.node().child("w:tblPr").child("w:tblCellMar").child("w:left"));
}

// Made again from the reviewable source, each template is the same bytes as
// the one the program carries.
void TestTemplates::reproducible()
{
    QTemporaryDir dir;
    const QVector<QStringList> made = {
        {"table", "bracket", "ru"}, {"tableEn", "bracket", "en"}, {"result1", "result", "ru"}, {"resulten1", "result", "en"}};
    // Each entry gives the carried name, then the kind and the language handed to the generator
    // program.
    for (const QStringList &entry : made) {
        const QString out = dir.filePath(entry[0] + ".docx");
        QProcess make;
        make.start(QStringLiteral(ARMSCORE_MAKETEMPLATE), {entry[1], entry[2], QStringLiteral(ARMSCORE_TEMPLATE_PARTS), out});
        // False if the program could not be started or ran longer than 30 seconds; only after this
        // is the exit code meaningful.
        QVERIFY(make.waitForFinished(30000));
        QCOMPARE(make.exitCode(), 0);
        QCOMPARE(bytesOf(out), bytesOf(templateResource(RcData, entry[0])));
    }
}

// Name and type must match regardless of letter case, and the file found carries the stored
// spelling. An empty last column means that nothing may be found.
void TestTemplates::lookup_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found");
    QTest::newRow("as asked") << "RCDATA" << "tableEn" << "tableEn";
    QTest::newRow("upper case") << "RCDATA" << "TABLEEN" << "tableEn";
    QTest::newRow("mixed case") << "RCDATA" << "ReSuLtEn1" << "resulten1";
    QTest::newRow("type case") << "rcdata" << "table" << "table";
    QTest::newRow("unknown name") << "RCDATA" << "tables" << "";
    QTest::newRow("empty name") << "RCDATA" << "" << "";
    QTest::newRow("other type") << "ICON" << "table" << "";
}

void TestTemplates::lookup()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, found);
    const QString path = templateResource(type, name);
    // For the rows with no match this requires a path without a file name, which an empty path
    // satisfies.
    QCOMPARE(QFileInfo(path).fileName(), found);
}

void TestTemplates::extractRes()
{
    RecordingPrompter prompter;
    // The names below are appended directly, which relies on the trailing slash that
    // tempFolderPath() checks.
    const QString folder = TempFolderPath();
    const QByteArray stored = bytesOf(templateResource(RcData, "table"));

    // A leftover work file gives way to a fresh copy.
    const QString target = folder + "leftoverTable1.docx";
    {
        // The inner block closes the file before the extraction, so the old content is on disk and
        // no open handle gets in the way of its removal.
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("filled long ago");
    }
    QVERIFY(ExtractRes(prompter, false, RcData, "TABLE", target));
    QCOMPARE(bytesOf(target), stored);

    // A link left in its place is replaced, not followed.
    QTemporaryDir other;
    // The link's target lies in a separate temporary folder, so that its content shows whether the
    // extraction wrote through the link.
    const QString victim = other.filePath("victim");
    {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    const QString linked = folder + "linkedTable1.docx";
    ARMSCORE_SYMLINK(victim, linked);
    QVERIFY(ExtractRes(prompter, false, RcData, "table", linked));
    // All three checks are needed: the link is gone, the new file has the template's bytes, and
    // the old target still reads "keep".
    QVERIFY(!QFileInfo(linked).isSymLink());
    QCOMPARE(bytesOf(linked), stored);
    QCOMPARE(bytesOf(victim), QByteArray("keep"));
    QVERIFY(prompter.shown.isEmpty());

    // A target that cannot be deleted: false and no message.
    const QString blocked = folder + "blockedTable1.docx";
    // A folder with something in it stands at the target path, so deleting it as a file fails.
    QVERIFY(QDir().mkpath(blocked + "/inside"));
    std::optional<DocumentError> why;
    QVERIFY(!ExtractRes(prompter, false, RcData, "table", blocked, &why));
    QVERIFY(prompter.shown.isEmpty());
    // The reason is handed back through the optional argument instead of being shown, and its
    // message has to name the path.
    QVERIFY(why && why->message(false).contains(blocked));

    // A missing resource: the "ExtractRes" error, false, no file.
    const QString missing = folder + "missing.docx";
    QVERIFY(!ExtractRes(prompter, true, RcData, "table2", missing));
    // Nothing was shown by the earlier calls, so the single message belongs to this one.
    QCOMPARE(prompter.shown.size(), 1);
    QCOMPARE(prompter.shown[0].caption, QStringLiteral("ExtractRes"));
    QCOMPARE(prompter.shown[0].icon, Prompter::Icon::Error);
    // The expected text is built with the same flag that was passed to ExtractRes, so both use the
    // same wording, with type and name filled in.
    QCOMPARE(prompter.shown[0].text, caption(DocText::ResourceMissing, true).arg("RCDATA", "table2"));
    QVERIFY(!QFileInfo::exists(missing));
}

void TestTemplates::tempFolderPath()
{
    const QString path = TempFolderPath();
    QVERIFY(path.endsWith('/'));
    // A second call must give the same folder, since files placed there are looked up again by
    // path.
    QCOMPARE(TempFolderPath(), path);
    const QFileInfo info(path);
    QVERIFY(info.isDir());
    QVERIFY(path.startsWith(QDir::tempPath() + '/'));
    // The folder must lie below the system's temporary folder and not be that shared folder
    // itself.
    QVERIFY(path != QDir::tempPath() + '/');
#ifndef Q_OS_WIN
    // (On Windows the user's temporary folder is the user's own by its access rights.)
    QCOMPARE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                   QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
             QFileDevice::Permissions());
#endif
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
