// Builds one of the four protocol templates as a .docx package:
//   armscore-maketemplate bracket|result ru|en PARTS_DIR OUTPUT
// The fixed parts (styles, relationships, content types, empty document
// properties) are read from PARTS_DIR; the main document part is composed here
// from the tables below. The output is the same bytes at every run: the parts
// are written in a fixed order with a fixed time stamp and compression level.
//
// Like documents edited by hand, many placeholders are split over two or three
// text runs, some with proofing marks or a bookmark between the runs, so that
// the replacement has to match the visible text of a paragraph.

#include "documents/ProtocolLayout.h"

#include <zip.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace layout = armscore::layout;

// Set once in main from the arguments and read by pick and the table builders. It has to be set
// before documentXml runs.
bool english = false;
// Counts every placeholder written, including those too short to split. It starts at 0 in each run
// and the document is built in a fixed order, so the same placeholder is split the same way each
// time.
int splitCounter = 0;
int bookmarkId = 0;

// Works byte by byte, which is sound for UTF-8: the four characters replaced are ASCII and never
// occur inside a longer sequence, so Russian text passes unchanged.
std::string escaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string pick(const char *ru, const char *en) { return english ? en : ru; }

// ------------------------------------------------------------------ runs

struct Font {
    bool narrow = true; // Arial Narrow in the tables, the default font in the heading
    int halfPoints = layout::EntryHalfPoints;
    bool bold = false;
};

std::string runProperties(const Font &f, bool noProof = false)
{
    // The elements stand in the order the WordprocessingML schema asks for: fonts, bold, proofing,
    // size. A new property has to be put in at its own place and not simply at the end.
    std::string p = "<w:rPr>";
    if (f.narrow)
        p += "<w:rFonts w:ascii=\"Arial Narrow\" w:hAnsi=\"Arial Narrow\" w:cs=\"Arial Narrow\"/>";
    if (f.bold)
        p += "<w:b/><w:bCs/>";
    if (noProof)
        p += "<w:noProof/>";
    // Sizes are in half points, so 18 means 9 pt. The second element gives the same size to
    // complex scripts.
    const std::string size = std::to_string(f.halfPoints);
    p += "<w:sz w:val=\"" + size + "\"/><w:szCs w:val=\"" + size + "\"/></w:rPr>";
    return p;
}

std::string textRun(const Font &f, const std::string &text, bool noProof = false)
{
    // Without this attribute a word processor may drop spaces at the ends of the text. It is
    // written for any text with a space in it, which also covers the double space in "Chief
    // Referee".
    const bool preserve = !text.empty() && (text.find(' ') != std::string::npos);
    return "<w:r>" + runProperties(f, noProof) + (preserve ? "<w:t xml:space=\"preserve\">" : "<w:t>") +
           escaped(text) + "</w:t></w:r>";
}

// A placeholder, whole in one run or spread over two or three.
std::string placeholderRuns(const Font &f, const std::string &ph)
{
    // The three kinds take turns, and anything under five characters stays whole. In both
    // documents the heading starts with "$W$" (count 0, whole), "$TOURN$" (count 1, "$TO" and
    // "URN$") and "$PLACE$" (count 2, three runs).
    const int kind = splitCounter++ % 3;
    if (kind == 0 || ph.size() < 5)
        return textRun(f, ph);
    if (kind == 1) {
        std::string out = textRun(f, ph.substr(0, 3));
        // The counter has already moved on here. In the bracket "$DATE$" is the fifth placeholder:
        // its count 4 gives kind 1, the counter now reads 5, and the bookmark with id 0 goes
        // between "$DA" and "TE$".
        if (splitCounter % 5 == 0) {
            const std::string id = std::to_string(bookmarkId++);
            out += "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"_mark" + id + "\"/><w:bookmarkEnd w:id=\"" + id +
                   "\"/>";
        }
        return out + textRun(f, ph.substr(3), true);
    }
    // The first character, the middle and the last two characters become separate runs: "$PLACE$"
    // gives "$", "PLAC" and "E$". The length check above guarantees at least two characters in the
    // middle.
    return textRun(f, ph.substr(0, 1)) + "<w:proofErr w:type=\"spellStart\"/>" +
           textRun(f, ph.substr(1, ph.size() - 3), true) + "<w:proofErr w:type=\"spellEnd\"/>" +
           textRun(f, ph.substr(ph.size() - 2));
}

enum class Align { Left, Center, Right };

std::string paragraphProperties(Align a, const Font &f, int exactLine = 0)
{
    std::string p = "<w:pPr>";
    // The line height is in twentieths of a point, so 40 is 2 pt. Zero leaves the spacing to the
    // document's styles.
    if (exactLine > 0)
        p += "<w:spacing w:line=\"" + std::to_string(exactLine) + "\" w:lineRule=\"exact\"/>";
    if (a == Align::Center)
        p += "<w:jc w:val=\"center\"/>";
    else if (a == Align::Right)
        p += "<w:jc w:val=\"right\"/>";
    // Run properties inside the paragraph properties format the paragraph mark. They decide the
    // height of a paragraph without text, which gap depends on.
    p += runProperties(f) + "</w:pPr>";
    return p;
}

// A paragraph with a text; texts of the form $...$ are placeholders.
std::string paragraph(const std::string &text, Align a, const Font &f)
{
    std::string p = "<w:p>" + paragraphProperties(a, f);
    if (!text.empty()) {
        // The size check keeps a bare "$$" as ordinary text, since there is no name between the
        // signs.
        if (text.size() > 2 && text.front() == '$' && text.back() == '$')
            p += placeholderRuns(f, text);
        else
            p += textRun(f, text);
    }
    return p + "</w:p>";
}

// A small empty paragraph, used between nested tables of a cell.
std::string gap(int exactLine = layout::GapHeight)
{
    Font f;
    // The tiny font and the exact line keep the paragraph low. It cannot be left out: word
    // processors join tables that follow each other directly, and a table cell has to end with a
    // paragraph.
    f.halfPoints = 4;
    return "<w:p>" + paragraphProperties(Align::Left, f, exactLine) + "</w:p>";
}

// ------------------------------------------------------------------ tables

std::string cellStart(int width, int span = 1, bool vcenter = false)
{
    // Only opens the cell. The caller adds at least one paragraph and the closing tag, and for a
    // spanning cell passes the sum of the widths of the columns it covers.
    std::string c = "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(width) + "\" w:type=\"dxa\"/>";
    if (span > 1)
        c += "<w:gridSpan w:val=\"" + std::to_string(span) + "\"/>";
    if (vcenter)
        c += "<w:vAlign w:val=\"center\"/>";
    return c + "</w:tcPr>";
}

// The space beside the cells' text is given with every table: word processors
// differ in what they take for a table without it.
std::string tableStart(const std::vector<int> &widths, bool borders, int cellMargin = layout::CellMargin)
{
    // The table is as wide as its columns together, and the fixed layout below keeps long text
    // from shifting them. The function ends after the grid; rows and the closing tag are the
    // caller's.
    int total = 0;
    for (int w : widths)
        total += w;
    std::string t = "<w:tbl><w:tblPr>";
    // The lines come from the style "TableGrid", so word/styles.xml in PARTS_DIR has to define it.
    // A table without borders names each side as nil instead.
    if (borders)
        t += "<w:tblStyle w:val=\"TableGrid\"/>";
    t += "<w:tblW w:w=\"" + std::to_string(total) + "\" w:type=\"dxa\"/>";
    if (!borders)
        t += "<w:tblBorders><w:top w:val=\"nil\"/><w:left w:val=\"nil\"/><w:bottom w:val=\"nil\"/>"
             "<w:right w:val=\"nil\"/><w:insideH w:val=\"nil\"/><w:insideV w:val=\"nil\"/></w:tblBorders>";
    t += "<w:tblLayout w:type=\"fixed\"/>";
    const std::string m = std::to_string(cellMargin);
    t += "<w:tblCellMar><w:left w:w=\"" + m + "\" w:type=\"dxa\"/><w:right w:w=\"" + m +
         "\" w:type=\"dxa\"/></w:tblCellMar>";
    t += "<w:tblLook w:val=\"0000\"/></w:tblPr><w:tblGrid>";
    for (int w : widths)
        t += "<w:gridCol w:w=\"" + std::to_string(w) + "\"/>";
    return t + "</w:tblGrid>";
}

// Rows of an exact height cut what does not fit; the others grow with their text.
enum class Height { Exact, AtLeast };

std::string rowStart(int height = 0, Height rule = Height::Exact)
{
    // Without a height the row fits its contents, and the rule given is not used.
    if (height <= 0)
        return "<w:tr>";
    return "<w:tr><w:trPr><w:trHeight w:val=\"" + std::to_string(height) + "\" w:hRule=\"" +
           (rule == Height::Exact ? "exact" : "atLeast") + "\"/></w:trPr>";
}

std::string two(int n)
{
    // Pads to two digits, so 1 becomes "01" and 32 stays "32". snprintf is bounded by the buffer
    // whatever the number.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// ph("F", 1) gives "$F01$". That is five characters, just long enough for placeholderRuns to split
// it.
std::string ph(const std::string &family, int index) { return "$" + family + two(index) + "$"; }

// ------------------------------------------------------------------ heading block

std::string headingCell(int width, const std::string &text, Align a, int span = 1)
{
    Font f;
    // The heading is set in the document's default font, unlike the tables, whose Font keeps
    // narrow switched on.
    f.narrow = false;
    f.halfPoints = layout::HeadingHalfPoints;
    return cellStart(width, span, true) + paragraph(text, a, f) + "</w:tc>";
}

std::string heading(bool result)
{
    // The venue and date cells hold their 25-underscore fallback on one line,
    // the event name's cell its 63 underscores.
    const std::vector<int> w(layout::HeadingCells.begin(), layout::HeadingCells.end());
    std::string t = tableStart(w, false);
    t += rowStart();
    t += headingCell(w[0], pick("ВЕСОВАЯ КАТЕГОРИЯ", "WEIGHT CLASS"), Align::Left);
    t += headingCell(w[1], "$W$", Align::Center);
    t += headingCell(w[2], pick("КГ", ""), Align::Left);
    t += headingCell(w[3], "$TOURN$", Align::Center);
    t += headingCell(w[4], pick("МЕСТО ПРОВЕДЕНИЯ", "VENUE"), Align::Right);
    t += headingCell(w[5], "$PLACE$", Align::Center);
    t += "</w:tr>" + rowStart(layout::HeadingSpacerHeight);
    // Even an empty cell needs a paragraph, so the spacer row gets one of 40 twips in each column.
    for (int width : w)
        t += cellStart(width) + gap(40) + "</w:tc>";
    t += "</w:tr>" + rowStart();
    if (result) {
        // One cell covers the first three columns, where the bracket has the arm's caption, its
        // value and an empty cell. Both forms therefore fill the same six columns.
        t += headingCell(w[0] + w[1] + w[2], pick("РЕЗУЛЬТАТЫ ПО «ДВОЕБОРЬЮ»", "DOUBLE-EVENT"), Align::Left, 3);
    } else {
        t += headingCell(w[0], pick("РУКА", "ARM"), Align::Left);
        t += headingCell(w[1], "$ARM$", Align::Center);
        t += headingCell(w[2], "", Align::Left);
    }
    t += headingCell(w[3], pick("НАЗВАНИЕ СОРЕВНОВАНИЙ", "EVENT NAME"), Align::Center);
    t += headingCell(w[4], pick("ДАТА_", "DATE"), Align::Right);
    t += headingCell(w[5], "$DATE$", Align::Center);
    return t + "</w:tr></w:tbl>";
}

// ------------------------------------------------------------------ body cells

Font captionFont()
{
    // Bold captions share the narrow font of the entries and differ from them in weight and size.
    Font f;
    f.halfPoints = layout::CaptionHalfPoints;
    f.bold = true;
    return f;
}

Font entryFont() { return Font{}; }

std::string bodyCell(int width, const std::string &text, Align a, const Font &f)
{
    return cellStart(width, 1, true) + paragraph(text, a, f) + "</w:tc>";
}

std::string bodyCell(int width, const std::string &text, Align a, bool header)
{
    return bodyCell(width, text, a, header ? captionFont() : entryFont());
}

std::string participantTable()
{
    // Within the 5122 twips of its cell: the captions "Place", "Score" and
    // theirs whole in 9 pt bold. Names, levels and teams are printed at the
    // size the fitting gives them (their template size is the entries').
    const std::vector<int> w(layout::ParticipantColumns.begin(), layout::ParticipantColumns.end());
    std::string t = tableStart(w, true, layout::ParticipantCellMargin);
    t += rowStart(layout::ParticipantHeaderHeight, Height::AtLeast);
    // Widths and captions are read with the same index, so the two lists in the layout have to
    // keep the same order and length. The rows below use columns 0 to 5 directly.
    for (size_t c = 0; c < w.size(); ++c) {
        const layout::Caption &head = layout::ParticipantCaptions[c];
        t += bodyCell(w[c], pick(head.russian, head.english), Align::Center, true);
    }
    t += "</w:tr>";
    // The 32 rows agree with the first tour of the bracket, whose 16 boxes of two lines end at
    // number 32.
    for (int n = 1; n <= 32; ++n) {
        t += rowStart(layout::ParticipantRowHeight, Height::AtLeast);
        t += bodyCell(w[0], std::to_string(n), Align::Center, false);
        t += bodyCell(w[1], ph("F", n), Align::Left, false);
        t += bodyCell(w[2], ph("L", n), Align::Center, false);
        t += bodyCell(w[3], ph("T", n), Align::Left, false);
        t += bodyCell(w[4], ph("P", n), Align::Center, false);
        t += bodyCell(w[5], ph("I", n), Align::Center, false);
        t += "</w:tr>";
    }
    return t + "</w:tbl>";
}

// A pair box: the two pullers of one fight.
std::string pairBox(const std::string &family, int box)
{
    std::string t = tableStart({layout::PairBoxWidth}, true);
    for (int k = 0; k < 2; ++k) {
        // Box b holds the numbers 2b-1 and 2b: box 1 gives 01 and 02, box 3 gives 05 and 06. The
        // row height is exact, so an entry that is too tall is cut and the boxes of a column stay
        // aligned.
        t += rowStart(layout::PairBoxRowHeight) + cellStart(layout::PairBoxWidth, 1, true) +
             paragraph(ph(family, 2 * box - 1 + k), Align::Left, entryFont()) + "</w:tc></w:tr>";
    }
    return t + "</w:tbl>";
}

// One titled group of pair boxes. family is the start of its placeholders and boxes their number,
// two placeholders to a box: "T6GBP" with 2 boxes runs from $T6GBP01$ to $T6GBP04$.
struct Section {
    const char *ru;
    const char *en;
    const char *family;
    int boxes;
};

std::string sectionContent(const Section &s)
{
    std::string out = paragraph(pick(s.ru, s.en), Align::Center, captionFont());
    // The gap after each box keeps neighbouring boxes separate tables, and after the last one it
    // gives the cell its closing paragraph.
    for (int b = 1; b <= s.boxes; ++b)
        out += pairBox(s.family, b) + gap();
    return out;
}

std::string bracketBody()
{
    // The first column belongs to the participants and the seven groups below take the others,
    // which is why the loop reads w[c + 1]. The layout has to supply eight columns.
    const std::vector<int> w(layout::BracketColumns.begin(), layout::BracketColumns.end());
    const std::vector<std::vector<Section>> cells = {
        {{"1 ТУР", "1st Tour", "T1G_P", 16}},
        {{"2 ТУР, ГРУППА А", "2nd Tour, Group A", "T2GAP", 8}, {"2 ТУР, ГРУППА Б", "2nd Tour, Group B", "T2GBP", 8}},
        {{"3 ТУР, ГРУППА А", "3rd Tour, Group A", "T3GAP", 4}, {"3 ТУР, ГРУППА Б", "3rd Tour, Group B", "T3GBP", 8}},
        {{"4 ТУР, ГРУППА А", "4th Tour, Group A", "T4GAP", 2}, {"4 ТУР, ГРУППА Б", "4th Tour, Group B", "T4GBP", 6}},
        {{"5 ТУР, ГРУППА А", "5th Tour, Group A", "T5GAP", 1}, {"5 ТУР, ГРУППА Б", "5th Tour, Group B", "T5GBP", 4}},
        {{"ФИНАЛ", "FINAL", "FINP", 1},
         {"ПОЛУФИНАЛ", "SEMIFINAL", "HFINP", 1},
         {"6 ТУР, ГРУППА Б", "6th Tour, Group B", "T6GBP", 2}},
        {{"СУПЕРФИНАЛ", "SUPERFINAL", "SFINP", 1}, {"7 ТУР, ГРУППА Б", "7th Tour, Group B", "T7GBP", 1}},
    };
    std::string row = rowStart();
    row += cellStart(w[0]) + participantTable() + gap(layout::EndGapHeight) + "</w:tc>";
    for (size_t c = 0; c < cells.size(); ++c) {
        row += cellStart(w[c + 1]);
        for (const Section &s : cells[c])
            row += sectionContent(s);
        row += "</w:tc>";
    }
    return row + "</w:tr>";
}

std::string resultTable()
{
    // Every caption word whole in 9 pt bold ("«двоеборью»", "Квалификация",
    // "спортсмена"), names and teams of 40 letters on one line at 8 pt; as
    // wide as the page.
    const std::vector<int> w(layout::ResultColumns.begin(), layout::ResultColumns.end());
    std::string t = tableStart(w, true);
    t += rowStart();
    for (size_t c = 0; c < w.size(); ++c) {
        // Only the second line of this caption is in the layout table; the first is written here.
        // A change of the Russian wording therefore concerns both places.
        if (c == 0 && !english) {
            // The Russian caption stands on two lines.
            t += cellStart(w[0], 1, true) + paragraph("Место по", Align::Center, captionFont()) +
                 paragraph(layout::ResultCaptions[0].russian, Align::Center, captionFont()) + "</w:tc>";
        } else {
            const layout::Caption &head = layout::ResultCaptions[c];
            t += bodyCell(w[c], pick(head.russian, head.english), Align::Center, true);
        }
    }
    t += "</w:tr>";
    // The nine families fill columns 1 to 9 in this order, after the row number in column 0, so
    // the layout has to supply ten columns. Reordering them moves the data under other captions.
    const char *families[] = {"F", "L", "T", "PL", "IL", "PR", "IR", "I", "W"};
    for (int n = 1; n <= 32; ++n) {
        t += rowStart(layout::ResultRowHeight, Height::AtLeast);
        t += bodyCell(w[0], std::to_string(n), Align::Center, false);
        for (int k = 0; k < 9; ++k) {
            // Positions 0 and 2 are the families "F" and "T", whose texts are aligned left as in
            // the participant table. The rest are centred.
            const Align a = (k == 0 || k == 2) ? Align::Left : Align::Center;
            t += bodyCell(w[k + 1], ph(families[k], n), a, false);
        }
        t += "</w:tr>";
    }
    return t + "</w:tbl>";
}

std::string signatures(bool result)
{
    Font f;
    f.halfPoints = layout::SignatureHalfPoints;
    std::string referee, scorer;
    if (english) {
        // The line to sign on is made of underscores in the text itself, so its length changes
        // with the font size.
        referee = "Chief  Referee _____________________________";
        scorer = "Chief  Scorer _____________________________";
    } else {
        referee = result ? "Гл. судья_____________________________" : "Гл. судья _____________________________";
        scorer = "Гл. секретарь__________________________";
    }
    return paragraph(referee, Align::Right, f) + paragraph(scorer, Align::Right, f);
}

std::string documentXml(bool result)
{
    std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>";
    // The bracket needs its eight columns in the outer table, because its body is a row of that
    // table. The result protocol has a single column holding one nested table.
    const std::vector<int> outer = result ? std::vector<int>{layout::ContentWidth}
                                          : std::vector<int>(layout::BracketColumns.begin(),
                                                             layout::BracketColumns.end());
    int total = 0;
    for (int w : outer)
        total += w;
    // Heading and signatures reach over all outer columns. For the result this is 1, and cellStart
    // then writes no span.
    const int span = int(outer.size());
    // The outer table only places its parts: no space beside its cells, so
    // that the inner tables have the whole width of their cells.
    d += tableStart(outer, false, 0);
    d += rowStart() + cellStart(total, span) + heading(result) + gap(layout::EndGapHeight) + "</w:tc></w:tr>";
    if (result)
        d += rowStart() + cellStart(total) + resultTable() + gap(layout::EndGapHeight) + "</w:tc></w:tr>";
    else
        d += bracketBody();
    d += rowStart() + cellStart(total, span) + signatures(result) + "</w:tc></w:tr>";
    d += "</w:tbl>";
    // Word expects a paragraph between a table and the end of the body. This one is kept low so
    // that it takes hardly any room on the page.
    d += gap(layout::EndGapHeight);
    const std::string m = std::to_string(layout::PageMargin);
    // The section properties have to be the last element of the body. The orientation does not
    // turn the page by itself: width and height must already be those of the sheet lying on its
    // side.
    d += "<w:sectPr><w:pgSz w:w=\"" + std::to_string(layout::PageWidth) + "\" w:h=\"" +
         std::to_string(layout::PageHeight) + "\" w:orient=\"landscape\"/><w:pgMar w:top=\"" + m + "\" w:right=\"" + m +
         "\" w:bottom=\"" + m + "\" w:left=\"" + m +
         "\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/><w:cols w:space=\"708\"/><w:docGrid "
         "w:linePitch=\"360\"/></w:sectPr>";
    return d + "</w:body></w:document>";
}

bool readFile(const std::string &path, std::string &out)
{
    // Binary mode keeps the bytes as they are on every platform, which the identical output
    // depends on. Only a failure to open is reported; an empty file gives an empty part.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s bracket|result ru|en PARTS_DIR OUTPUT\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    // Any word other than "en" selects Russian, and below any kind other than "result" selects the
    // bracket. Only the number of arguments is checked.
    english = std::string(argv[2]) == "en";
    const std::string parts = argv[3];
    const bool result = kind == "result";

    struct Part {
        std::string name;
        std::string data;
    };
    std::vector<Part> package;
    // The order of the entries in the package is the order of this list, then the composed
    // document, then the second list. Changing it changes the bytes of the output.
    const char *fixedParts[] = {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml"};
    for (const char *name : fixedParts) {
        Part p{name, {}};
        if (!readFile(parts + "/" + name, p.data)) {
            std::fprintf(stderr, "maketemplate: cannot read %s/%s\n", parts.c_str(), name);
            return 1;
        }
        package.push_back(std::move(p));
    }
    package.push_back({"word/document.xml", documentXml(result)});
    for (const char *name : {"word/_rels/document.xml.rels", "word/styles.xml", "word/settings.xml"}) {
        Part p{name, {}};
        if (!readFile(parts + "/" + name, p.data)) {
            std::fprintf(stderr, "maketemplate: cannot read %s/%s\n", parts.c_str(), name);
            return 1;
        }
        package.push_back(std::move(p));
    }

    const std::string out = argv[4];
    // The package is written beside the target and renamed at the end, so a failure on the way
    // does not leave a half-written file under the final name.
    const std::string temp = out + ".part";
    int error = 0;
    // Truncating empties a .part file left by an earlier run, so none of its entries get into the
    // new package.
    zip_t *za = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) {
        std::fprintf(stderr, "maketemplate: cannot create %s\n", temp.c_str());
        return 1;
    }
    for (const Part &p : package) {
        // The last argument 0 means that libzip neither copies nor frees the data. It reads them
        // when the archive is closed, so package must stay alive and unchanged until then.
        zip_source_t *src = zip_source_buffer(za, p.data.data(), p.data.size(), 0);
        const zip_int64_t index = src ? zip_file_add(za, p.name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // After a successful add the archive owns the source; after a failed one it still
            // belongs to the caller and is freed here. A null source is accepted by this call.
            zip_source_free(src);
            std::fprintf(stderr, "maketemplate: %s\n", zip_strerror(za));
            zip_discard(za);
            return 1;
        }
        // Level 9 is given explicitly so that the result does not depend on the library's default.
        // In the date of the next call the year counts from 1980, and month 1 and day 1 give 32 +
        // 1 = 33.
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        // 1 January 1980, 00:00: the same stamp at every build.
        zip_file_set_dostime(za, zip_uint64_t(index), 0, (0 << 9) | (1 << 5) | 1, 0);
    }
    // Compression and writing happen in this call, so errors such as a full disk show up here. A
    // failed close leaves the archive open, and zip_discard releases it.
    if (zip_close(za) != 0) {
        std::fprintf(stderr, "maketemplate: %s\n", zip_strerror(za));
        zip_discard(za);
        return 1;
    }
    // Only a completely written package reaches this step. If the rename fails, the finished .part
    // file stays where it is and the exit code is 1, as for the other failures after the argument
    // check.
    if (std::rename(temp.c_str(), out.c_str()) != 0) {
        std::perror("maketemplate: rename");
        return 1;
    }
    return 0;
}
