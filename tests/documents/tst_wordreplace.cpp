// Find-and-replace in .docx documents and the assembly of one document from three.

#include "documents/DocumentTexts.h"
#include "documents/TemplateStore.h"
#include "documents/WordReplace.h"
#include "tests/common/DocumentFixture.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace armscore;
using namespace armscore::test;

namespace {

// Head opens the body and Tail closes it, so a test supplies just the XML in between. The "r"
// prefix has to be declared here because merge() puts an r:id attribute on its hyperlink; without
// it the prefix would be undeclared.
const char Head[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>";
// The section properties stand last in the body, as a portrait page of 11906 by 16838 with uneven
// margins. merge() expects a landscape page with margins of 720, so no size or margin it checks
// could come through unchanged from an input made here.
const char Tail[] = "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1134\" w:right=\"850\" "
                    "w:bottom=\"1134\" w:left=\"1701\"/></w:sectPr></w:body></w:document>";

// The text goes into the XML as it is, with no escaping, so a caller must not pass "<" or "&".
// xml:space="preserve" keeps the blanks at the edges, which cases such as "$ b" depend on.
QString run(const QString &text, bool bold = false)
{
    return QStringLiteral("<w:r>") + (bold ? QStringLiteral("<w:rPr><w:b/></w:rPr>") : QString()) +
           QStringLiteral("<w:t xml:space=\"preserve\">") + text + QStringLiteral("</w:t></w:r>");
}

// Takes finished XML, not plain text: several runs, marks or a hyperlink can be joined and passed
// in. para(run("")) gives a paragraph that counts as an empty string in the expected lists.
QString para(const QString &runs) { return QStringLiteral("<w:p>") + runs + QStringLiteral("</w:p>"); }

// A package made from a template with its main part replaced by `body`.
QString makeDocument(const QString &path, const QString &body, const QMap<QString, QByteArray> &extra = {})
{
    RecordingPrompter p;
    // An empty path is the sign of failure; replace() checks for it before going on.
    if (!ExtractRes(p, true, RcData, "table", path))
        return QString();
    {
        // The inner block closes the output file before the path is returned, so a test that opens
        // the path at once finds the complete content on disk.
        DocxPackage package(path);
        package.setPart("word/document.xml", QByteArray(Head) + body.toUtf8() + QByteArray(Tail));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            package.setPart(it.key(), it.value());
        // The new content is complete in memory before the file it was read from is removed and
        // written anew.
        const QByteArray bytes = package.toBytes();
        QFile::remove(path);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    return path;
}

QByteArray mainPart(const QString &path)
{
    // Opens the package from disk on each call, so a test sees what was saved and not a state kept
    // in memory.
    DocxPackage p(path);
    return p.part("word/document.xml");
}

// "find=value", "find=value/first" (only the first), "find=value/exact" (case sensitive)
TReplaces entries(const QStringList &lines)
{
    TReplaces out;
    for (const QString &s : lines) {
        // The line is split at its first "=", so the search text cannot hold one but the value
        // can. Blanks are kept: "$S$= x " searches for "$S$" and puts in " x ".
        const int eq = int(s.indexOf('='));
        QString value = s.mid(eq + 1);
        // Without a suffix every occurrence is replaced and case is ignored. One suffix at most is
        // recognised, and both are six characters long, hence chop(6): "x/exact" becomes the value
        // "x" with CaseSensitive added.
        quint8 flags = ReplaceAll;
        if (value.endsWith("/first")) {
            // No flag at all means the first occurrence only, still ignoring case.
            flags = 0;
            value.chop(6);
        } else if (value.endsWith("/exact")) {
            flags = ReplaceAll | CaseSensitive;
            value.chop(6);
        }
        out.append(TReplace{s.left(eq), value, flags});
    }
    return out;
}

} // namespace

// The tests share one temporary directory and keep apart by using different file names in it. The
// rows of replace() reuse a single name, which works because makeDocument writes the file anew
// each time.
class TestWordReplace : public QObject {
    Q_OBJECT

private slots:
    void replace_data();
    void replace();
    void valueTakesTheFirstRun();
    void progressOncePerEntry();
    void missingDocument();
    void unreadablePackages_data();
    void unreadablePackages();
    void onlyTheMainPartIsSearched();
    void writtenAsANewFile();
    void merge();
    void mergedDocumentDefinesEachStyleOnce();
    void mergeMissingInput();

private:
    // Only builds the path and creates nothing, so the tests for missing input can use it to name
    // a file that does not exist.
    QString file(const QString &name) { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestWordReplace::replace_data()
{
    // Each row gives the body XML, the replacements in the notation of entries(), and the text
    // expected of each paragraph in document order.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("expected");

    // Elements without text, put between the runs "$F", "0" and "1$". The search has to read
    // across them and still find "$F01$".
    const QString proof = "<w:proofErr w:type=\"spellStart\"/>";
    const QString mark = "<w:bookmarkStart w:id=\"0\" w:name=\"m\"/><w:bookmarkEnd w:id=\"0\"/>";
    QTest::newRow("split over runs, proofing marks and a bookmark")
        << para(run("$F", true) + proof + run("0") + mark + run("1$")) << QStringList{"$F01$=Иван\u00A0Петров"}
        << QStringList{"Иван\u00A0Петров"};
    QTest::newRow("case ignored") << para(run("$f01$")) << QStringList{"$F01$=x"} << QStringList{"x"};
    QTest::newRow("case sensitive") << para(run("$f01$")) << QStringList{"$F01$=x/exact"} << QStringList{"$f01$"};
    // The limit holds for the whole document and not for each paragraph: the "$X$" in the second
    // paragraph stays as well.
    QTest::newRow("only the first occurrence")
        << para(run("$X$ and $X$")) + para(run("$X$")) << QStringList{"$X$=1/first"}
        << QStringList{"1 and $X$", "$X$"};
    QTest::newRow("all occurrences") << para(run("$X$ and $X$")) + para(run("$X$")) << QStringList{"$X$=1"}
                                     << QStringList{"1 and 1", "1"};
    // The value must be escaped when it is written, or "<a &" would break the XML; read back, it
    // is the same text again.
    QTest::newRow("xml special characters")
        << para(run("$T01$")) << QStringList{"$T01$=<a & \"b\"> 'c'"} << QStringList{"<a & \"b\"> 'c'"};
    // The first entry writes "$F02$" into the first paragraph. The second entry must pass over
    // that and change only the "$F02$" that stood in the document from the start.
    QTest::newRow("a value is not searched again")
        << para(run("$F01$")) + para(run("$F02$")) << QStringList{"$F01$=$F02$", "$F02$=B"}
        << QStringList{"$F02$", "B"};
    // Once "$A$" has become "$", the paragraph reads "$B$", but its first character comes from a
    // value. A match may not include inserted text, so the second entry finds nothing.
    QTest::newRow("a value next to a placeholder")
        << para(run("$A$") + run("B$")) << QStringList{"$A$=$", "$B$=x"} << QStringList{"$B$"};
    QTest::newRow("empty value") << para(run("[$L01$]")) << QStringList{"$L01$="} << QStringList{"[]"};
    // XML 1.0 does not allow U+0001, U+000B or U+FFFF even in escaped form, so they are dropped
    // from the value and the letters around them close up to "abc".
    QTest::newRow("characters xml forbids")
        << para(run("$F01$")) << QStringList{QString("$F01$=a") + QChar(1) + "b" + QChar(0xB) + "c" + QChar(0xFFFF)}
        << QStringList{"abc"};
    // The tab stands inside the placeholder and prevents the match. The expected text still looks
    // like a whole placeholder because the tab adds nothing to the paragraph's text.
    QTest::newRow("a tab separates") << para(run("$F0") + "<w:r><w:tab/></w:r>" + run("1$"))
                                     << QStringList{"$F01$=x"} << QStringList{"$F01$"};
    QTest::newRow("no match is no error") << para(run("text")) << QStringList{"$Q$=x"} << QStringList{"text"};
    QTest::newRow("nested table cells")
        << "<w:tbl><w:tr><w:tc>" + para(run("$P01$")) + "</w:tc></w:tr></w:tbl>" + para(run(""))
        << QStringList{"$P01$=1"} << QStringList{"1", ""};
}

void TestWordReplace::replace()
{
    QFETCH(QString, body);
    QFETCH(QStringList, list);
    QFETCH(QStringList, expected);
    const QString path = makeDocument(file("replace.docx"), body);
    QVERIFY(!path.isEmpty());
    // The prompter records what would be shown to the user; a successful replacement, even one
    // that matches nothing, must leave it empty.
    RecordingPrompter prompter;
    WordReplaceContext context;
    context.prompter = &prompter;
    QVERIFY(ReplaceInDocument(path, entries(list), context));
    QCOMPARE(paragraphTexts(path), expected);
    QVERIFY(prompter.shown.isEmpty());
}

// The value goes into the run that holds the "$" and keeps its formatting;
// the rest of the placeholder is cut out of the following runs; spaces at
// the edges of a run are kept.
void TestWordReplace::valueTakesTheFirstRun()
{
    const QString path = makeDocument(file("runs.docx"), para(run("a $F", true) + run("01") + run("$ b")) +
                                                             para(run("$S$")));
    WordReplaceContext context;
    QVERIFY(ReplaceInDocument(path, entries({"$F01$=Ann", "$S$= x "}), context));
    const QByteArray xml = mainPart(path);
    pugi::xml_document doc;
    // pugixml by default drops text that is only white space. Without parse_ws_pcdata a second run
    // still holding a blank would read as empty and the check below would pass wrongly.
    QVERIFY(doc.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata));
    const pugi::xpath_node_set runs = doc.select_nodes("//w:p[1]/w:r");
    // The run whose text was cut out completely stays in place as an empty run, so there are still
    // three.
    QCOMPARE(int(runs.size()), 3);
    QCOMPARE(QString::fromUtf8(runs[0].node().child("w:t").text().get()), QStringLiteral("a Ann"));
    QVERIFY(runs[0].node().child("w:rPr").child("w:b"));
    QCOMPARE(QString::fromUtf8(runs[1].node().child("w:t").text().get()), QString());
    QCOMPARE(QString::fromUtf8(runs[2].node().child("w:t").text().get()), QStringLiteral(" b"));
    pugi::xml_node spaced = doc.select_node("//w:p[2]/w:r/w:t").node();
    QCOMPARE(QString::fromUtf8(spaced.text().get()), QStringLiteral(" x "));
    QCOMPARE(QByteArray(spaced.attribute("xml:space").value()), QByteArray("preserve"));
}

void TestWordReplace::progressOncePerEntry()
{
    const QString path = makeDocument(file("progress.docx"), para(run("$A$")));
    QVector<int> reported;
    WordReplaceContext context;
    context.progress = [&](int i) { reported.append(i); };
    // Progress counts entries, not matches: "$B$" and "$C$" are not in the document, and the last
    // "$A$" has nothing left to find, yet each index is reported once and in order.
    QVERIFY(ReplaceInDocument(path, entries({"$A$=1", "$B$=2", "$C$=3", "$A$=4"}), context));
    QCOMPARE(reported, QVector<int>({0, 1, 2, 3}));
}

void TestWordReplace::missingDocument()
{
    RecordingPrompter prompter;
    WordReplaceContext context;
    context.prompter = &prompter;
    context.caption = "Title";
    int progress = 0;
    context.progress = [&](int) { ++progress; };
    // A missing document is answered with one message and a false result, not with an exception,
    // and before any progress is reported.
    QVERIFY(!ReplaceInDocument(file("nothing.docx"), entries({"$A$=1"}), context));
    QCOMPARE(prompter.shown.size(), 1);
    QCOMPARE(prompter.shown[0].text, QStringLiteral("Specified Document not found."));
    QCOMPARE(prompter.shown[0].icon, Prompter::Icon::None);
    QCOMPARE(prompter.shown[0].buttons, Prompter::Buttons::Ok);
    QCOMPARE(progress, 0);
    QVERIFY(!QFile::exists(file("nothing.docx")));
}

void TestWordReplace::unreadablePackages_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("not a zip") << "garbage";
    QTest::newRow("truncated zip") << "truncated";
    QTest::newRow("no main part") << "nomain";
    QTest::newRow("broken xml") << "badxml";
}

// A clear error, the document left as it was, no file left behind.
void TestWordReplace::unreadablePackages()
{
    QFETCH(QString, kind);
    // A directory of its own for each row, so that the listing at the end can be compared as a
    // whole.
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.docx");
    QByteArray bytes;
    if (kind == "garbage") {
        bytes = "this is no document";
    } else {
        makeDocument(path, para(run("$A$")));
        bytes = bytesOf(path);
        if (kind == "truncated") {
            // A zip keeps its directory of entries at the end, so half of the file has lost it.
            bytes.truncate(bytes.size() / 2);
        } else {
            // For "nomain" the package relationship is pointed at a part that does not exist.
            // word/document.xml is still in the package, so the case holds only if the main part
            // is looked up through the relationship and not by a fixed name.
            DocxPackage package(path);
            if (kind == "badxml")
                package.setPart("word/document.xml", "<w:document><w:body><w:p>");
            else
                package.setPart("_rels/.rels",
                                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                "2006/relationships/officeDocument\" Target=\"word/missing.xml\"/></Relationships>");
            bytes = package.toBytes();
        }
    }
    QFile::remove(path);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    WordReplaceContext context;
    QString message;
    // If nothing is thrown, the message stays empty and the check for the file name fails, so a
    // silent return does not pass.
    try {
        ReplaceInDocument(path, entries({"$A$=1"}), context);
    } catch (const DocumentError &e) {
        message = e.message(true);
    }
    QVERIFY2(message.contains("bad.docx"), qPrintable(message));
    QCOMPARE(bytesOf(path), bytes);
    // Hidden files are listed too, so a temporary file left under a dotted name would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bad.docx"});
}

void TestWordReplace::onlyTheMainPartIsSearched()
{
    const QByteArray header = "<w:hdr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                              "<w:p><w:r><w:t>$A$</w:t></w:r></w:p></w:hdr>";
    // The header holds the same placeholder as the body, so leaving it byte for byte unchanged
    // shows that the search did not reach it.
    const QString path = makeDocument(file("header.docx"), para(run("$A$")), {{"word/header1.xml", header}});
    WordReplaceContext context;
    QVERIFY(ReplaceInDocument(path, entries({"$A$=1"}), context));
    DocxPackage package(path);
    QCOMPARE(package.part("word/header1.xml"), header);
    QCOMPARE(paragraphTexts(path), QStringList{"1"});
}

// The document is written as a complete new file and renamed into place: a
// second name of the old file still shows the old content.
void TestWordReplace::writtenAsANewFile()
{
    const QString path = makeDocument(file("inplace.docx"), para(run("$A$")));
    const QString alias = file("inplace-old.docx");
    QFile::remove(alias);
#ifdef Q_OS_WIN
    QVERIFY(test::makeHardLink(path, alias));
#else
    // Both names now lead to the same file data. Writing into the existing file would change what
    // the alias shows; a rename over the path leaves the alias with the old data.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(alias).constData()), 0);
#endif
    const QByteArray before = bytesOf(path);
    WordReplaceContext context;
    QVERIFY(ReplaceInDocument(path, entries({"$A$=1"}), context));
    QCOMPARE(bytesOf(alias), before);
    QCOMPARE(paragraphTexts(path), QStringList{"1"});
}

void TestWordReplace::merge()
{
    // The same bookmark id and name go into the three inputs on purpose, so that a plain
    // concatenation would clash.
    const QString mark = "<w:bookmarkStart w:id=\"1\" w:name=\"here\"/><w:bookmarkEnd w:id=\"1\"/>";
    const QString link = "<w:hyperlink r:id=\"rId9\"><w:r><w:t>site</w:t></w:r></w:hyperlink>";
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/><Relationship Id=\"rId9\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
        "Target=\"http://example.org/\" TargetMode=\"External\"/></Relationships>";
    // Only this input has a hyperlink, and its rId9 means something only together with the
    // relationships part passed here.
    const QString first = makeDocument(file("first.docx"), para(run("first") + mark) + para(link) + para(""),
                                       {{"word/_rels/document.xml.rels", rels}});
    const QString second = makeDocument(file("second.docx"), para(run("second") + mark) + para(""));
    const QString base = makeDocument(file("base.docx"), para(run("base") + mark) + para(""));
    const QString target = file("merged.docx");
    RecordingPrompter prompter;
    WordReplaceContext context;
    context.prompter = &prompter;
    QVERIFY(MergeDocuments(first, second, base, target, context));
    QVERIFY(prompter.shown.isEmpty());

    QStringList texts = paragraphTexts(target);
    // One empty text stands between two parts, although the inputs end with an empty paragraph and
    // the next part begins with one that starts the page.
    QCOMPARE(texts, QStringList({"first", "site", "", "second", "", "base", ""}));

    DocxPackage package(target);
    const QByteArray xml = package.part("word/document.xml");
    pugi::xml_document doc;
    QVERIFY(doc.load_buffer(xml.constData(), size_t(xml.size())));
    // The second and the third part each begin with an empty paragraph that
    // starts a new page; no page break stands in a run (some word processors
    // drop one in the paragraph before a table).
    QStringList startingNewPage;
    // The paragraph with the page break must have no run, and the element right after it must hold
    // the first text of the next part, which ties each break to its place.
    for (pugi::xpath_node p : doc.select_nodes("/w:document/w:body/w:p[w:pPr/w:pageBreakBefore]")) {
        QVERIFY(!p.node().child("w:r"));
        startingNewPage.append(QString::fromUtf8(p.node().next_sibling().select_node(".//w:t").node().text().get()));
    }
    QCOMPARE(startingNewPage, QStringList({"second", "base"}));
    QCOMPARE(int(doc.select_nodes("//w:br").size()), 0);
    // Each input brought its own section properties. One set may remain, directly under the body,
    // with width and height swapped for landscape.
    const pugi::xpath_node_set sections = doc.select_nodes("//w:sectPr");
    QCOMPARE(int(sections.size()), 1);
    pugi::xml_node sect = sections[0].node();
    QCOMPARE(QByteArray(sect.parent().name()), QByteArray("w:body"));
    QCOMPARE(QByteArray(sect.child("w:pgSz").attribute("w:w").value()), QByteArray("16838"));
    QCOMPARE(QByteArray(sect.child("w:pgSz").attribute("w:h").value()), QByteArray("11906"));
    QCOMPARE(QByteArray(sect.child("w:pgSz").attribute("w:orient").value()), QByteArray("landscape"));
    for (const char *side : {"w:top", "w:left", "w:right", "w:bottom"})
        QCOMPARE(QByteArray(sect.child("w:pgMar").attribute(side).value()), QByteArray("720"));

    // Bookmarks keep names and ids of their own.
    QSet<QByteArray> names, ids;
    // Sets drop duplicates, so a size of three means that no name and no id was used twice among
    // the three bookmarks.
    for (pugi::xpath_node b : doc.select_nodes("//w:bookmarkStart")) {
        names.insert(b.node().attribute("w:name").value());
        ids.insert(b.node().attribute("w:id").value());
    }
    QCOMPARE(names.size(), 3);
    QCOMPARE(ids.size(), 3);

    // The hyperlink's relationship came along.
    const QByteArray id = doc.select_node("//w:hyperlink").node().attribute("r:id").value();
    const QByteArray targetRels = package.part("word/_rels/document.xml.rels");
    pugi::xml_document r;
    QVERIFY(r.load_buffer(targetRels.constData(), size_t(targetRels.size())));
    // The id is read from the merged hyperlink and followed into the merged relationships, so the
    // merge is free to renumber it; what counts is that it still leads to the same target.
    bool found = false;
    for (pugi::xml_node rel : r.document_element().children())
        if (id == rel.attribute("Id").value())
            found = QByteArray(rel.attribute("Target").value()) == "http://example.org/";
    QVERIFY(found);
}

void TestWordReplace::mergedDocumentDefinesEachStyleOnce()
{
    // The combined document of the program: two bracket protocols (of either
    // language) into the result table. A style the result lacks comes along
    // once; a style both have stays the result's.
    RecordingPrompter p;
    const QString first = file("styles-first.docx"), second = file("styles-second.docx"),
                  base = file("styles-base.docx"), target = file("styles-merged.docx");
    QVERIFY(ExtractRes(p, true, RcData, "table", first));
    QVERIFY(ExtractRes(p, true, RcData, "tableEn", second));
    QVERIFY(ExtractRes(p, true, RcData, "result1", base));
    WordReplaceContext context;
    QVERIFY(MergeDocuments(first, second, base, target, context));

    // Returns the ids in file order with repeats kept, which the comparison with the list without
    // duplicates needs.
    auto styleIds = [](const QString &path) {
        DocxPackage package(path);
        const QByteArray xml = package.part("word/styles.xml");
        pugi::xml_document doc;
        doc.load_buffer(xml.constData(), size_t(xml.size()));
        QStringList ids;
        for (pugi::xpath_node s : doc.select_nodes("//w:style"))
            ids.append(QString::fromUtf8(s.node().attribute("w:styleId").value()));
        return ids;
    };
    const QStringList merged = styleIds(target);
    QStringList unique = merged;
    unique.removeDuplicates();
    QCOMPARE(merged, unique);
    // The other direction: no style id of an input may be missing from the result.
    for (const QString &path : {first, second, base})
        for (const QString &id : styleIds(path))
            QVERIFY2(merged.contains(id), qPrintable(id));
}

void TestWordReplace::mergeMissingInput()
{
    const QString a = makeDocument(file("a.docx"), para(run("a")));
    RecordingPrompter prompter;
    WordReplaceContext context;
    context.prompter = &prompter;
    const QString target = file("never.docx");
    // Only the second input is missing; the first and the base are the same existing file. The
    // merge must give up before it creates the target.
    QVERIFY(!MergeDocuments(a, file("absent.docx"), a, target, context));
    QCOMPARE(prompter.texts(), QStringList{"Specified Document not found."});
    QVERIFY(!QFile::exists(target));
}

// The tests need no windows, so a main without a GUI application is enough. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestWordReplace)
#include "tst_wordreplace.moc"
