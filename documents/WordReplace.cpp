/*
 * Fills Word documents by find-and-replace entries and joins several documents into one, working
 * on the XML of their parts with pugixml. For filling, replaceInMainPart sets the table columns
 * first, then a MainPartEditor indexes the paragraphs, applies the entries in order and writes the
 * changed texts back. For joining, a Merger copies body elements into a base package and carries
 * over the relationships they refer to and the styles the base lacks. DocumentAssembly combines
 * both: templates are registered with addSource, filled to XML strings, appended, and spliced into
 * the base by finish.
 */
#include "documents/WordReplace.h"

#include "documents/DocumentTexts.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace armscore {

namespace {

const char WordNamespace[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char RelationshipsNamespace[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char PackageRelationshipsNamespace[] = "http://schemas.openxmlformats.org/package/2006/relationships";

// Stands in the searchable text for anything a match may not cross: a
// replacement already made, a tab or break, the end of a paragraph.
constexpr char16_t Barrier = 0x0001;

// The prefix the document binds to a namespace ("w" for the usual one).
std::string prefixOf(const pugi::xml_node &root, const char *uri, const char *usual)
{
    // Declarations are looked for on the root element alone; 6 is the length of "xmlns:", so
    // xmlns:w gives "w".
    for (pugi::xml_attribute a : root.attributes()) {
        const char *name = a.name();
        if (std::strncmp(name, "xmlns:", 6) == 0 && std::strcmp(a.value(), uri) == 0)
            return name + 6;
    }
    return usual;
}

// The qualified element names of one document, built from the prefix its root declares, so that
// they compare directly with pugixml's node names. `prefix` includes the colon: with "w" it is
// "w:" and `p` is "w:p". Another document may bind another prefix and needs its own WordNames.
struct WordNames {
    explicit WordNames(const pugi::xml_node &root)
    {
        const std::string w = prefixOf(root, WordNamespace, "w") + ":";
        p = w + "p";
        t = w + "t";
        tab = w + "tab";
        br = w + "br";
        cr = w + "cr";
        body = w + "body";
        sectPr = w + "sectPr";
        pPr = w + "pPr";
        r = w + "r";
        prefix = w;
    }
    std::string prefix, p, t, tab, br, cr, body, sectPr, pPr, r;
};

DocumentError partError(const QString &file, const QString &part, const QString &why)
{
    return DocumentError(DocText::BadPart, {QFileInfo(file).fileName(), part, why});
}

// Whitespace-only texts are kept, since a w:t holding just the space between two words would
// otherwise be lost. The XML declaration is kept as a node, so that serialize can write it back;
// comments are dropped, as pugixml does by default.
pugi::xml_parse_result parseXml(pugi::xml_document &doc, const QByteArray &xml)
{
    return doc.load_buffer(xml.constData(), size_t(xml.size()),
                           pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration,
                           pugi::encoding_utf8);
}

// Writes no indentation, which would add text between elements. The flag suppresses just the
// declaration pugixml would add by itself; one read by parseXml is a node of the tree and is
// written with it.
QByteArray serialize(const pugi::xml_document &doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string s = out.str();
    return QByteArray(s.data(), qsizetype(s.size()));
}

// Characters XML 1.0 does not allow are dropped from inserted texts.
QString xmlSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // A high surrogate is kept when its low one follows directly; both are copied and the
        // index moves past the second. A lone half is dropped, as it has no valid UTF-8 form.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                out += text[i];
                out += text[i + 1];
                ++i;
            }
            continue;
        }
        if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
            continue;
        // Tab, line feed and carriage return are the control characters that stay; this also keeps
        // the Barrier character out of inserted texts.
        if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D)
            continue;
        out += text[i];
    }
    return out;
}

// Folds one UTF-16 unit at a time, so the length never changes and a position in the folded text
// is also one in the original. searchable folds the same way, and the two have to agree for a
// match to be found.
QString folded(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = c.toCaseFolded();
    return out;
}

// One w:t of a paragraph (or a tab/break, which only separates).
struct Piece {
    pugi::xml_node node;
    QString text;
    // Always as long as `text`: a change to one must be made to the other at the same offset.
    QByteArray replaced; // 1 for characters put in by a replacement
    bool barrier = false;
    bool dirty = false;
};

// The pieces of one paragraph in document order, and its place in the editor's joined text.
// `slotSize` is the searchable length at construction and is never changed; a paragraph that gets
// shorter pads its slot with barriers.
struct Paragraph {
    std::vector<Piece> pieces;
    int slotStart = 0;
    int slotSize = 0;
};

// The searchable form of a paragraph: its original characters case-folded,
// each stretch of replaced text as one barrier. `where` maps every position to
// (piece, offset), or piece -1 for a barrier.
void searchable(const Paragraph &para, QString &text, std::vector<std::pair<int, int>> *where)
{
    text.clear();
    if (where)
        where->clear();
    for (int k = 0; k < int(para.pieces.size()); ++k) {
        const Piece &piece = para.pieces[size_t(k)];
        if (piece.barrier) {
            text += QChar(Barrier);
            if (where)
                where->push_back({-1, 0});
            continue;
        }
        // Reset for each piece, so replaced text that ends one piece and begins the next gives two
        // barriers, while a stretch within a piece gives one, however long it is. A replacement by
        // an empty text leaves no barrier, and the text on both sides becomes adjacent.
        bool inReplaced = false;
        for (int i = 0; i < piece.text.size(); ++i) {
            if (piece.replaced[i]) {
                if (!inReplaced) {
                    text += QChar(Barrier);
                    if (where)
                        where->push_back({-1, 0});
                }
                inReplaced = true;
                continue;
            }
            inReplaced = false;
            text += piece.text[i].toCaseFolded();
            if (where)
                where->push_back({k, i});
        }
    }
}

// Applies entries to the paragraphs of one parsed main part. The constructor joins their
// searchable texts in m_all, each followed by a barrier; apply searches there, changes the pieces
// in memory and refreshes the paragraph's slot; writeBack puts the changed texts into the XML. It
// holds nodes of the document, which must therefore outlive it.
class MainPartEditor {
public:
    MainPartEditor(pugi::xml_document &doc) : m_names(doc.document_element())
    {
        collect(doc.document_element());
        for (Paragraph &para : m_paragraphs) {
            QString text;
            searchable(para, text, nullptr);
            // With the paragraphs "ab" and "cd", m_all becomes "ab", barrier, "cd", barrier, and
            // the slots start at 0 and 3 with size 2 each. The closing barrier is not counted in
            // slotSize; it gives even an empty paragraph a start of its own.
            para.slotStart = int(m_all.size());
            para.slotSize = int(text.size());
            m_all += text;
            m_all += QChar(Barrier);
        }
    }

    // Replaces matches of one entry and returns how many were made; without ReplaceAll it stops
    // after the first. The search runs on folded text, so for a case-sensitive entry a hit is a
    // candidate that matches still has to confirm. An inserted value is a barrier to later
    // entries: after "A" to "B", an entry for "B" leaves that new "B" alone.
    int apply(const TReplace &entry)
    {
        // Past this point the needle has at least one character, so a replacement, which counts as
        // one barrier at most, never makes the searchable text longer than its slot.
        if (entry.FindText.isEmpty())
            return 0;
        const QString needle = folded(entry.FindText);
        const QString value = xmlSafe(entry.ReplaceText);
        const bool all = entry.Flags & ReplaceAll;
        const bool exact = entry.Flags & CaseSensitive;
        int count = 0;
        qsizetype from = 0;
        std::vector<std::pair<int, int>> where;
        QString text;
        for (;;) {
            const qsizetype hit = m_all.indexOf(needle, from);
            if (hit < 0)
                break;
            Paragraph &para = paragraphAt(int(hit));
            const int at = int(hit) - para.slotStart;
            if (at + needle.size() > para.slotSize) {
                from = hit + 1;
                continue;
            }
            // The map is rebuilt for each hit, since an earlier replacement in the same paragraph
            // has moved the offsets.
            searchable(para, text, &where);
            if (!matches(para, where, at, entry.FindText, exact)) {
                from = hit + 1;
                continue;
            }
            replace(para, where, at, int(needle.size()), value);
            // `where` describes the text before the replacement, but its piece numbers still hold,
            // because replace may empty pieces and never removes them. The size goes straight into
            // the XML and applies to the whole run, with whatever other text it has; 0 leaves the
            // run as it is.
            if (entry.HalfPoints > 0)
                setRunSize(para.pieces[size_t(where[size_t(at)].first)].node, entry.HalfPoints);
            // The slot is rewritten in place, so the starts of the other paragraphs stay right.
            // When "abc" in "xabcy" is replaced by a name, five searchable characters become three
            // ("x", barrier, "y"), and the last two positions of the slot are filled with
            // barriers.
            searchable(para, text, nullptr);
            m_all.replace(para.slotStart, text.size(), text);
            for (int i = para.slotStart + int(text.size()); i < para.slotStart + para.slotSize; ++i)
                m_all[i] = QChar(Barrier);
            ++count;
            if (!all)
                break;
            from = para.slotStart + at + (value.isEmpty() ? 0 : 1);
        }
        return count;
    }

    // Texts changed by apply reach the XML here, so this must run before the document is
    // serialized. A text that begins or ends with a space needs xml:space="preserve", without
    // which a word processor may drop that space.
    void writeBack()
    {
        for (Paragraph &para : m_paragraphs) {
            for (Piece &piece : para.pieces) {
                if (!piece.dirty)
                    continue;
                const QByteArray utf8 = piece.text.toUtf8();
                piece.node.text().set(utf8.constData());
                const bool edgeSpace = !piece.text.isEmpty() &&
                                       (piece.text.front().isSpace() || piece.text.back().isSpace());
                pugi::xml_attribute space = piece.node.attribute("xml:space");
                if (edgeSpace && !space)
                    piece.node.append_attribute("xml:space") = "preserve";
                else if (edgeSpace)
                    space = "preserve";
            }
        }
    }

private:
    // Text outside paragraphs is not searched.
    void collect(pugi::xml_node node)
    {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            if (m_names.p == child.name()) {
                m_paragraphs.emplace_back();
                collectInto(child, m_paragraphs.size() - 1);
            } else {
                collect(child);
            }
        }
    }

    // Paragraphs are kept in a vector that grows while nested ones are found,
    // so the current one is addressed by index.
    void collectInto(pugi::xml_node p, size_t index)
    {
        for (pugi::xml_node child = p.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            const char *name = child.name();
            // A paragraph inside a paragraph, as in a text box, gets an entry of its own, so a
            // match never joins its text with that of the paragraph around it.
            if (m_names.p == name) {
                m_paragraphs.emplace_back();
                collectInto(child, m_paragraphs.size() - 1);
            } else if (m_names.t == name) {
                addText(m_paragraphs[index], child);
            } else if (m_names.tab == name || m_names.br == name || m_names.cr == name) {
                Piece b;
                b.barrier = true;
                m_paragraphs[index].pieces.push_back(b);
            } else {
                // Runs, hyperlinks and other wrappers are entered, so the texts of different runs
                // become neighbouring pieces and a match may span them.
                collectInto(child, index);
            }
        }
    }

    static void addText(Paragraph &para, pugi::xml_node t)
    {
        Piece piece;
        piece.node = t;
        piece.text = QString::fromUtf8(t.text().get());
        piece.replaced = QByteArray(piece.text.size(), 0);
        para.pieces.push_back(std::move(piece));
    }

    Paragraph &paragraphAt(int position)
    {
        // Finds the first slot that begins after the position and steps one back: with starts 0
        // and 3, position 4 belongs to the second paragraph. The starts rise strictly, because
        // each paragraph adds at least its closing barrier, and the first is 0, so the step back
        // stays inside the vector.
        auto it = std::upper_bound(m_paragraphs.begin(), m_paragraphs.end(), position,
                                   [](int pos, const Paragraph &p) { return pos < p.slotStart; });
        return *(it - 1);
    }

    static bool matches(const Paragraph &para, const std::vector<std::pair<int, int>> &where, int at,
                        const QString &find, bool exact)
    {
        for (int i = 0; i < find.size(); ++i) {
            const auto [k, offset] = where[size_t(at + i)];
            if (k < 0)
                return false;
            // m_all holds folded text, so case is compared here on the original characters.
            if (exact && para.pieces[size_t(k)].text[offset] != find[i])
                return false;
        }
        return true;
    }

    // The value goes into the run holding the first character of the match;
    // the rest of the match is cut out of the following runs.
    static void replace(Paragraph &para, const std::vector<std::pair<int, int>> &where, int at, int length,
                        const QString &value)
    {
        const int firstPiece = where[size_t(at)].first;
        int i = 0;
        // Goes through the match piece by piece. With the pieces "Na" and "me!", the find text
        // "name" and the value "Bob", the first round leaves "Bob" and the second "!". Each piece
        // is changed in one go, so the offsets in `where`, taken before the change, still hold for
        // the pieces that follow.
        while (i < length) {
            const auto [k, offset] = where[size_t(at + i)];
            int run = 1;
            while (i + run < length && where[size_t(at + i + run)].first == k)
                ++run;
            Piece &piece = para.pieces[size_t(k)];
            if (k == firstPiece) {
                piece.text.replace(offset, run, value);
                piece.replaced.replace(offset, run, QByteArray(value.size(), 1));
            } else {
                piece.text.remove(offset, run);
                piece.replaced.remove(offset, run);
            }
            piece.dirty = true;
            i += run;
        }
    }

    // The size of the run that holds a text (its w:sz and w:szCs).
    void setRunSize(pugi::xml_node text, int halfPoints) const
    {
        pugi::xml_node run = text.parent();
        if (m_names.r != run.name())
            return;
        const std::string rPr = m_names.prefix + "rPr";
        pugi::xml_node properties = run.child(rPr.c_str());
        if (!properties)
            properties = run.prepend_child(rPr.c_str());
        const std::string value = std::to_string(halfPoints);
        const std::string val = m_names.prefix + "val";
        // The format keeps one size for ordinary and one for complex-script text; both are set, so
        // that a value prints at the fitted size in either.
        for (const char *local : {"sz", "szCs"}) {
            const std::string name = m_names.prefix + local;
            pugi::xml_node size = properties.child(name.c_str());
            if (!size)
                size = properties.append_child(name.c_str());
            pugi::xml_attribute a = size.attribute(val.c_str());
            if (!a)
                a = size.append_attribute(val.c_str());
            a = value.c_str();
        }
    }

    WordNames m_names;
    std::vector<Paragraph> m_paragraphs;
    QString m_all;
};

// The visible text of a paragraph, its runs joined.
QString paragraphText(pugi::xml_node p, const WordNames &names)
{
    QString text;
    for (pugi::xml_node n = p.first_child(); n; n = n.next_sibling()) {
        // A nested paragraph is left out, so its text cannot make the outer one match a marker.
        if (n.type() != pugi::node_element || names.p == n.name())
            continue;
        if (names.t == n.name())
            text += QString::fromUtf8(n.text().get());
        else
            text += paragraphText(n, names);
    }
    return text;
}

// The innermost table holding a paragraph with `marker`.
pugi::xml_node tableHolding(pugi::xml_node node, const WordNames &names, const QString &marker)
{
    // Goes through the tree in document order. From the paragraph with the marker it climbs to the
    // nearest table above, so a table nested in a cell is returned rather than the one around it.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (names.p == child.name()) {
            if (paragraphText(child, names).contains(marker)) {
                const std::string tbl = names.prefix + "tbl";
                for (pugi::xml_node up = child.parent(); up; up = up.parent())
                    if (tbl == up.name())
                        return up;
                return {};
            }
            continue;
        }
        if (pugi::xml_node found = tableHolding(child, names, marker))
            return found;
    }
    return {};
}

void setWidth(pugi::xml_node node, const WordNames &names, int twips)
{
    const std::string w = names.prefix + "w";
    pugi::xml_attribute a = node.attribute(w.c_str());
    if (!a)
        a = node.append_attribute(w.c_str());
    a = std::to_string(twips).c_str();
}

// Gives the table that holds the marker new column widths. The grid, the table's width and the
// cells' widths are brought into agreement, since a word processor may go by any of them. Without
// such a table, or when its grid has another number of columns than there are widths, nothing is
// changed.
void setColumns(pugi::xml_document &doc, const TableColumns &columns)
{
    const WordNames names(doc.document_element());
    pugi::xml_node table = tableHolding(doc.document_element(), names, columns.marker);
    if (!table)
        return;
    const std::string grid = names.prefix + "tblGrid";
    const std::string gridCol = names.prefix + "gridCol";
    std::vector<pugi::xml_node> cols;
    for (pugi::xml_node c : table.child(grid.c_str()).children(gridCol.c_str()))
        cols.push_back(c);
    if (cols.size() != size_t(columns.widths.size()))
        return;
    int total = 0;
    for (size_t k = 0; k < cols.size(); ++k) {
        setWidth(cols[k], names, columns.widths[qsizetype(k)]);
        total += columns.widths[qsizetype(k)];
    }
    const std::string tblPr = names.prefix + "tblPr";
    const std::string tblW = names.prefix + "tblW";
    if (pugi::xml_node width = table.child(tblPr.c_str()).child(tblW.c_str()))
        setWidth(width, names, total);
    const std::string tr = names.prefix + "tr";
    const std::string tc = names.prefix + "tc";
    const std::string tcPr = names.prefix + "tcPr";
    const std::string tcW = names.prefix + "tcW";
    // Direct rows and cells alone are visited, so tables nested in the cells keep their widths.
    // Widths go to the cells by their order in the row; cells beyond the last width are left as
    // they are.
    for (pugi::xml_node row : table.children(tr.c_str())) {
        qsizetype k = 0;
        for (pugi::xml_node cell : row.children(tc.c_str())) {
            if (k >= columns.widths.size())
                break;
            if (pugi::xml_node width = cell.child(tcPr.c_str()).child(tcW.c_str()))
                setWidth(width, names, columns.widths[k]);
            ++k;
        }
    }
}

// An empty list passes, so MergeDocumentList tests for that itself. A folder does not count as a
// document.
bool allExist(const QStringList &paths)
{
    for (const QString &p : paths)
        if (!QFileInfo(p).isFile())
            return false;
    return true;
}

void notFound(const WordReplaceContext &c)
{
    // The text is English only: both its forms are the same.
    if (c.prompter)
        c.prompter->message(Prompter::Icon::None, c.caption, caption(DocText::DocumentNotFound, true),
                            Prompter::Buttons::Ok);
}

void loadPart(pugi::xml_document &doc, const DocxPackage &package, const QString &name)
{
    const QByteArray xml = package.part(name);
    const pugi::xml_parse_result r = parseXml(doc, xml);
    if (!r)
        throw package.error(DocText::BadPart, name, QString::fromUtf8(r.description()));
}

// ------------------------------------------------------------------ merge

struct Relationship {
    // For an internal relationship `target` is relative to the folder of the part it belongs to,
    // or starts with a slash and counts from the package root; the mode "External" marks a target
    // outside the package.
    QString id, type, target, mode;
};

QHash<QString, Relationship> relationships(const DocxPackage &package, const QString &relsName)
{
    QHash<QString, Relationship> out;
    // A part that refers to nothing may have no relationships part; that is no error and gives an
    // empty table.
    if (!package.hasPart(relsName))
        return out;
    pugi::xml_document doc;
    loadPart(doc, package, relsName);
    for (pugi::xml_node r : doc.document_element().children()) {
        if (r.type() != pugi::node_element)
            continue;
        Relationship rel{QString::fromUtf8(r.attribute("Id").value()), QString::fromUtf8(r.attribute("Type").value()),
                         QString::fromUtf8(r.attribute("Target").value()),
                         QString::fromUtf8(r.attribute("TargetMode").value())};
        out.insert(rel.id, rel);
    }
    return out;
}

QString folderOf(const QString &part)
{
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    return slash >= 0 ? part.left(slash + 1) : QString();
}

// A relationship target relative to the source part, as a package part name.
QString resolvedPart(const QString &sourcePart, const QString &target)
{
    // For the source "word/document.xml" the target "../media/a.png" becomes "word/../media/a.png"
    // and then "media/a.png"; "/word/a.png" is taken from the package root. Steps above the root
    // are ignored.
    QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : folderOf(sourcePart) + target;
    QStringList out;
    for (const QString &seg : path.split(QLatin1Char('/'))) {
        if (seg == QLatin1String(".."))
        {
            if (!out.isEmpty())
                out.removeLast();
        } else if (!seg.isEmpty() && seg != QLatin1String(".")) {
            out.append(seg);
        }
    }
    return out.join(QLatin1Char('/'));
}

// The relationship ids the attributes of `node` and its elements refer to.
QSet<QString> referencedIds(pugi::xml_node node, const std::string &rPrefix, const QHash<QString, Relationship> &rels)
{
    QSet<QString> out;
    std::vector<pugi::xml_node> stack{node};
    while (!stack.empty()) {
        pugi::xml_node n = stack.back();
        stack.pop_back();
        // An attribute counts when it has the relationship prefix, such as r:id or r:embed, and
        // its value is a known id.
        for (pugi::xml_attribute a : n.attributes()) {
            if (std::strncmp(a.name(), rPrefix.c_str(), rPrefix.size()) != 0)
                continue;
            const QString id = QString::fromUtf8(a.value());
            if (rels.contains(id))
                out.insert(id);
        }
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                stack.push_back(c);
    }
    return out;
}

// Drops an inserted part's own section properties, gives its bookmarks names
// and ids of their own (by the part's `number`), and points its relationship
// references at the ids they have in the document (`ids`: old id -> new).
void adaptPart(pugi::xml_node node, const WordNames &names, const std::string &rPrefix,
               const QHash<QString, QString> &ids, int number)
{
    // Section properties are collected and removed after the walk, so that the tree is not changed
    // while it is being walked. They can also sit inside a paragraph's properties, which is why
    // the whole subtree is searched.
    std::vector<pugi::xml_node> drop;
    std::vector<pugi::xml_node> stack{node};
    const std::string bookmarkStart = names.prefix + "bookmarkStart";
    const std::string bookmarkEnd = names.prefix + "bookmarkEnd";
    const std::string idName = names.prefix + "id";
    const std::string nameName = names.prefix + "name";
    while (!stack.empty()) {
        pugi::xml_node n = stack.back();
        stack.pop_back();
        if (names.sectPr == n.name()) {
            drop.push_back(n);
            continue;
        }
        if (bookmarkStart == n.name() || bookmarkEnd == n.name()) {
            // In part 2 a bookmark with id 7 gets 200007. Its start and end both pass here and get
            // the same number, so the pair still belongs together. Original ids below 100000
            // cannot collide between parts of different numbers.
            pugi::xml_attribute id = n.attribute(idName.c_str());
            if (id)
                id = (std::to_string(number * 100000 + id.as_int())).c_str();
            pugi::xml_attribute nm = n.attribute(nameName.c_str());
            if (nm)
                nm = (std::string(nm.value()) + "_" + std::to_string(number)).c_str();
        }
        if (!ids.isEmpty()) {
            for (pugi::xml_attribute a : n.attributes()) {
                if (std::strncmp(a.name(), rPrefix.c_str(), rPrefix.size()) != 0)
                    continue;
                const auto found = ids.constFind(QString::fromUtf8(a.value()));
                if (found != ids.cend())
                    a = found->toUtf8().constData();
            }
        }
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                stack.push_back(c);
    }
    for (pugi::xml_node n : drop)
        n.parent().remove_child(n);
}

// The body elements a part brings: everything but its section properties,
// and without the trailing empty paragraph, which gives way to the one that
// starts the next part.
std::vector<pugi::xml_node> bodyElements(pugi::xml_node body, const WordNames &names)
{
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node n = body.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && names.sectPr != n.name())
            nodes.push_back(n);
    // A last paragraph without a run directly in it counts as empty; one such paragraph is dropped
    // at most.
    if (!nodes.empty() && names.p == nodes.back().name() && !nodes.back().child(names.r.c_str()))
        nodes.pop_back();
    return nodes;
}

// Builds one document in a base package. New elements go before m_anchor: at first the base's
// first body node, so parts precede the base; after insertAfterBase its section properties, so
// parts follow it. Main part, relationships, content types and styles are held as trees and reach
// the package in finish, or through mainPartWith and writeOtherParts for an assembly; carried
// parts, such as pictures, are put into it at once. The base package must outlive the merger.
class Merger {
public:
    explicit Merger(DocxPackage &base) : m_base(base)
    {
        m_mainName = base.mainPartName();
        loadPart(m_doc, base, m_mainName);
        m_relsName = DocxPackage::relationshipsPartOf(m_mainName);
        if (base.hasPart(m_relsName))
            loadPart(m_rels, base, m_relsName);
        else
            m_rels.append_child("Relationships").append_attribute("xmlns") = PackageRelationshipsNamespace;
        if (base.hasPart(QStringLiteral("[Content_Types].xml")))
            loadPart(m_types, base, QStringLiteral("[Content_Types].xml"));
        const QString stylesName = folderOf(m_mainName) + QStringLiteral("styles.xml");
        if (base.hasPart(stylesName)) {
            loadPart(m_styles, base, stylesName);
            m_stylesName = stylesName;
        }
        // The base's own ids are noted, so that carryRelationship does not hand one out again.
        for (pugi::xml_node r : m_rels.document_element().children())
            m_usedIds.insert(QString::fromUtf8(r.attribute("Id").value()));

        const WordNames names(m_doc.document_element());
        m_w = names.prefix;
        m_body = m_doc.document_element().child(names.body.c_str());
        if (!m_body)
            throw partError(base.path(), m_mainName, QStringLiteral("w:body"));
        m_anchor = m_body.first_child();
    }

    // Inserts the body of `path` before the base's own content, after what was
    // inserted before; the part that follows starts on a new page unless
    // nothing follows (`newPageAfter` false).
    void insert(const QString &path, int number, bool newPageAfter = true)
    {
        DocxPackage part(path);
        const QString mainName = part.mainPartName();
        pugi::xml_document doc;
        loadPart(doc, part, mainName);
        const WordNames names(doc.document_element());
        pugi::xml_node body = doc.document_element().child(names.body.c_str());
        if (!body)
            throw partError(path, mainName, QStringLiteral("w:body"));

        const std::string rPrefix = prefixOf(doc.document_element(), RelationshipsNamespace, "r") + ":";
        const QHash<QString, Relationship> rels = relationships(part, DocxPackage::relationshipsPartOf(mainName));
        // Shared by the elements of this part, so a relationship used in several of them is
        // carried over once.
        QHash<QString, QString> newIds;

        for (pugi::xml_node n : bodyElements(body, names)) {
            // The copy keeps the prefixes of the part it comes from, so it is adapted with that
            // part's names, not the base's.
            pugi::xml_node copy = m_body.insert_copy_before(n, m_anchor);
            adapt(copy, names, rPrefix, rels, part, mainName, newIds, number);
        }
        if (newPageAfter)
            nextPartOnNewPage();
        copyMissingStyles(part, folderOf(mainName) + QStringLiteral("styles.xml"));
    }

    // To be called when the insertions are done: the trees are written into the package here, and
    // what is inserted later is not in the saved file.
    void finish(const QString &target, Sync sync)
    {
        setPage();
        m_base.setPart(m_mainName, serialize(m_doc));
        m_base.setPart(m_relsName, serialize(m_rels));
        if (m_types.document_element())
            m_base.setPart(QStringLiteral("[Content_Types].xml"), serialize(m_types));
        if (!m_stylesName.isEmpty())
            m_base.setPart(m_stylesName, serialize(m_styles));
        m_base.saveAs(target, sync);
    }

    // Later insertions go after the base's own content, before its section properties.
    void insertAfterBase()
    {
        pugi::xml_node sect = m_body.child(w("sectPr").c_str());
        // Section properties have to stay the last element of a body, so they are created when
        // missing and then serve as the anchor.
        m_anchor = sect ? sect : m_body.append_child(w("sectPr").c_str());
    }

    // The part inserted next starts on a new page.
    void startNewPage() { nextPartOnNewPage(); }

    // What an assembly of parts filled in memory takes of the base.
    pugi::xml_node root() const { return m_doc.document_element(); }
    const std::string &wordPrefix() const { return m_w; }
    void takeStyles(const DocxPackage &part, const QString &stylesName) { copyMissingStyles(part, stylesName); }
    void takeRelationships(pugi::xml_node node, const std::string &rPrefix, const QHash<QString, Relationship> &rels,
                           const DocxPackage &part, const QString &mainName, QHash<QString, QString> &newIds,
                           int number)
    {
        carryReferenced(node, rPrefix, rels, part, mainName, newIds, number);
    }
    // The paragraph that begins a part on a new page, as XML.
    QByteArray newPageXml()
    {
        pugi::xml_document scratch;
        pugi::xml_node holder = scratch.append_child("holder");
        // nextPartOnNewPage writes into m_body before m_anchor, so both are pointed at a scratch
        // tree for one call and then restored. The document stays unchanged, and merged and
        // assembled documents begin a part in the same way.
        pugi::xml_node saved = m_body;
        pugi::xml_node anchor = m_anchor;
        m_body = holder;
        m_anchor = holder.append_child("end");
        nextPartOnNewPage();
        m_body = saved;
        m_anchor = anchor;
        std::ostringstream out;
        holder.first_child().print(out, "", pugi::format_raw, pugi::encoding_utf8);
        const std::string xml = out.str();
        return QByteArray(xml.data(), qsizetype(xml.size()));
    }
    // The base's main part, with `bodies` (XML of body elements) after its own
    // content, on its page; and its other parts as finish() writes them.
    QByteArray mainPartWith(const QByteArray &bodies)
    {
        static const char Marker[] = "armscore-parts-go-here";
        // The bodies are spliced in as bytes, without being parsed into the tree. A comment marks
        // their place before the section properties; parseXml drops the base's own comments, so
        // none of those can be taken for it. The marker is removed from the tree and cut out of
        // the bytes.
        pugi::xml_node sect = m_body.child(w("sectPr").c_str());
        pugi::xml_node marker = sect ? m_body.insert_child_before(pugi::node_comment, sect)
                                     : m_body.append_child(pugi::node_comment);
        marker.set_value(Marker);
        setPage();
        const QByteArray xml = serialize(m_doc);
        m_body.remove_child(marker);
        const QByteArray comment = QByteArray("<!--") + Marker + "-->";
        const qsizetype at = xml.indexOf(comment);
        QByteArray out;
        out.reserve(xml.size() + bodies.size());
        out += xml.left(at);
        out += bodies;
        out += xml.mid(at + comment.size());
        return out;
    }
    void writeOtherParts()
    {
        m_base.setPart(m_relsName, serialize(m_rels));
        if (m_types.document_element())
            m_base.setPart(QStringLiteral("[Content_Types].xml"), serialize(m_types));
        if (!m_stylesName.isEmpty())
            m_base.setPart(m_stylesName, serialize(m_styles));
    }
    const QString &mainName() const { return m_mainName; }

private:
    std::string w(const char *local) const { return m_w + local; }

    // An empty, hardly one-point-high paragraph that begins the next part on a
    // page of its own. The parts start with a table, and a page break in a run
    // of the paragraph before a table is dropped by some word processors;
    // "page break before" on a paragraph of its own is kept by all of them,
    // and it never adds an empty page when the previous part fills its page.
    void nextPartOnNewPage()
    {
        pugi::xml_node p = m_body.insert_child_before(w("p").c_str(), m_anchor);
        pugi::xml_node ppr = p.append_child(w("pPr").c_str());
        ppr.append_child(w("pageBreakBefore").c_str());
        pugi::xml_node spacing = ppr.append_child(w("spacing").c_str());
        // A line of 20 twips is exactly one point, and the paragraph mark's size of 2 half-points
        // is one point as well.
        spacing.append_attribute(w("line").c_str()) = "20";
        spacing.append_attribute(w("lineRule").c_str()) = "exact";
        pugi::xml_node rpr = ppr.append_child(w("rPr").c_str());
        rpr.append_child(w("sz").c_str()).append_attribute(w("val").c_str()) = "2";
    }


    // Drops an inserted part's own section properties, gives its bookmarks
    // names and ids of their own, and carries its relationships over.
    void adapt(pugi::xml_node node, const WordNames &names, const std::string &rPrefix,
               const QHash<QString, Relationship> &rels, const DocxPackage &part, const QString &mainName,
               QHash<QString, QString> &newIds, int number)
    {
        carryReferenced(node, rPrefix, rels, part, mainName, newIds, number);
        adaptPart(node, names, rPrefix, newIds, number);
    }

    // The relationships `node` refers to, carried over once each (`newIds`: old id -> id in the document).
    void carryReferenced(pugi::xml_node node, const std::string &rPrefix, const QHash<QString, Relationship> &rels,
                         const DocxPackage &part, const QString &mainName, QHash<QString, QString> &newIds,
                         int number)
    {
        for (const QString &oldId : referencedIds(node, rPrefix, rels))
            if (!newIds.contains(oldId))
                newIds.insert(oldId, carryRelationship(rels.value(oldId), part, mainName, number));
    }

    // Adds one relationship of a part to the base and returns its new id. An internal target is
    // copied into the base package under a new name, so that equal file names in two parts do not
    // overwrite each other. An external target, or one the part's package does not hold, is kept
    // as written.
    QString carryRelationship(const Relationship &rel, const DocxPackage &part, const QString &mainName, int number)
    {
        QString id;
        int k = 1;
        // The first relationship of part 2 gets rIdM2x1, the next rIdM2x2; ids already in use are
        // stepped over.
        do
            id = QStringLiteral("rIdM%1x%2").arg(number).arg(k++);
        while (m_usedIds.contains(id));
        m_usedIds.insert(id);

        QString target = rel.target;
        if (rel.mode.compare(QLatin1String("External"), Qt::CaseInsensitive) != 0) {
            const QString source = resolvedPart(mainName, rel.target);
            if (part.hasPart(source)) {
                const int slash = int(source.lastIndexOf(QLatin1Char('/')));
                // For part 2, word/media/image1.png becomes word/media/m2_image1.png. If that is
                // taken, the next try is m2_xm2_image1.png in the same folder, and so on until a
                // name is free.
                QString name = folderOf(source) + QStringLiteral("m%1_").arg(number) + source.mid(slash + 1);
                while (m_base.hasPart(name))
                    name = folderOf(source) + QStringLiteral("m%1_").arg(number) + QLatin1Char('x') +
                           name.mid(int(name.lastIndexOf(QLatin1Char('/'))) + 1);
                m_base.setPart(name, part.part(source));
                carryContentType(part, source, name);
                // Relative to the base's main part folder.
                const QString mainFolder = folderOf(m_mainName);
                // With the main part in word/, word/media/m2_image1.png is written as
                // media/m2_image1.png; a part outside that folder gets a target with a leading
                // slash.
                target = name.startsWith(mainFolder) ? name.mid(mainFolder.size()) : QLatin1Char('/') + name;
            }
        }
        pugi::xml_node r = m_rels.document_element().append_child("Relationship");
        r.append_attribute("Id") = id.toUtf8().constData();
        r.append_attribute("Type") = rel.type.toUtf8().constData();
        r.append_attribute("Target") = target.toUtf8().constData();
        if (!rel.mode.isEmpty())
            r.append_attribute("TargetMode") = rel.mode.toUtf8().constData();
        return id;
    }

    // Declares the content type of a carried part under its new name. An Override for the source
    // part is repeated; otherwise the type goes by the file extension, and a Default the base
    // already has for that extension stays in force.
    void carryContentType(const DocxPackage &part, const QString &source, const QString &name)
    {
        if (!m_types.document_element() || !part.hasPart(QStringLiteral("[Content_Types].xml")))
            return;
        pugi::xml_document types;
        loadPart(types, part, QStringLiteral("[Content_Types].xml"));
        const QByteArray sourceName = (QLatin1Char('/') + source).toUtf8();
        for (pugi::xml_node o : types.document_element().children("Override")) {
            if (sourceName == o.attribute("PartName").value()) {
                pugi::xml_node n = m_types.document_element().append_child("Override");
                n.append_attribute("PartName") = (QLatin1Char('/') + name).toUtf8().constData();
                n.append_attribute("ContentType") = o.attribute("ContentType").value();
                return;
            }
        }
        const QByteArray ext = QFileInfo(source).suffix().toLower().toUtf8();
        for (pugi::xml_node d : m_types.document_element().children("Default"))
            if (QByteArray(d.attribute("Extension").value()).toLower() == ext)
                return;
        for (pugi::xml_node d : types.document_element().children("Default")) {
            if (QByteArray(d.attribute("Extension").value()).toLower() == ext) {
                m_types.document_element().prepend_copy(d);
                return;
            }
        }
    }

    void copyMissingStyles(const DocxPackage &part, const QString &stylesName)
    {
        if (m_stylesName.isEmpty() || !part.hasPart(stylesName))
            return;
        pugi::xml_document styles;
        loadPart(styles, part, stylesName);
        const std::string prefix = prefixOf(styles.document_element(), WordNamespace, "w") + ":";
        const std::string styleTag = prefix + "style";
        const std::string idAttr = prefix + "styleId";
        // The names outlive the loop: children() keeps a pointer to its name.
        const std::string ownStyle = w("style");
        const std::string ownId = w("styleId");
        // Where both documents have a style of the same id the base's stays, and the inserted text
        // takes on its look. Added ids are noted, so a part that lists one twice adds it once.
        QSet<QByteArray> have;
        for (pugi::xml_node s : m_styles.document_element().children(ownStyle.c_str()))
            have.insert(s.attribute(ownId.c_str()).value());
        for (pugi::xml_node s : styles.document_element().children(styleTag.c_str())) {
            const QByteArray id = s.attribute(idAttr.c_str()).value();
            if (!have.contains(id)) {
                m_styles.document_element().append_copy(s);
                have.insert(id);
            }
        }
    }

    // A4 landscape, 1.27 cm (720 twips) margins on all sides.
    void setPage()
    {
        // Works on the body's own section properties, whose page the inserted parts share once
        // theirs are dropped. Page size and the four margins are overwritten; header, footer and
        // gutter are filled in when missing.
        pugi::xml_node sect = m_body.child(w("sectPr").c_str());
        if (!sect)
            sect = m_body.append_child(w("sectPr").c_str());
        pugi::xml_node size = sect.child(w("pgSz").c_str());
        if (!size)
            size = sect.prepend_child(w("pgSz").c_str());
        // The values set below repeat PageWidth, PageHeight and PageMargin of ProtocolLayout.h and
        // have to change with them.
        auto set = [this](pugi::xml_node n, const char *name, const char *value) {
            const std::string full = w(name);
            pugi::xml_attribute a = n.attribute(full.c_str());
            if (!a)
                a = n.append_attribute(full.c_str());
            a = value;
        };
        set(size, "w", "16838");
        set(size, "h", "11906");
        set(size, "orient", "landscape");
        pugi::xml_node margins = sect.child(w("pgMar").c_str());
        if (!margins)
            margins = sect.insert_child_after(w("pgMar").c_str(), size);
        for (const char *side : {"top", "left", "right", "bottom"})
            set(margins, side, "720");
        if (!margins.attribute(w("header").c_str()))
            set(margins, "header", "708");
        if (!margins.attribute(w("footer").c_str()))
            set(margins, "footer", "708");
        if (!margins.attribute(w("gutter").c_str()))
            set(margins, "gutter", "0");
    }

    DocxPackage &m_base;
    // m_stylesName stays empty when the base has no style part; then styles are neither copied nor
    // written.
    QString m_mainName, m_relsName, m_stylesName;
    pugi::xml_document m_doc, m_rels, m_types, m_styles;
    std::string m_w;
    pugi::xml_node m_body, m_anchor;
    QSet<QString> m_usedIds;
};

} // namespace

// Joins the documents in list order: the first is the base, and each further one goes before its
// section properties, behind a paragraph that begins a new page. The parts are numbered from 1,
// which keeps their ids and file names apart. An empty list or a missing file gives the message
// and false; a part that cannot be parsed throws.
bool MergeDocumentList(const QStringList &documents, const QString &target, const WordReplaceContext &context)
{
    if (documents.isEmpty() || !allExist(documents)) {
        notFound(context);
        return false;
    }
    DocxPackage basePackage(documents.front());
    Merger merger(basePackage);
    merger.insertAfterBase();
    for (int k = 1; k < documents.size(); ++k) {
        merger.startNewPage();
        merger.insert(documents[k], k, false);
    }
    merger.finish(target, Sync::ToDisk); // a file of the user's
    return true;
}

QByteArray replaceInMainPart(const QByteArray &xml, const TReplaces &list, const WordReplaceContext &context,
                             const QString &partName, const QString &sourceName, const QVector<TableColumns> &columns)
{
    for (const TReplace &e : list)
        if (e.Flags & Wildcards)
            throw DocumentError(DocText::WildcardsUnsupported);
    pugi::xml_document doc;
    const pugi::xml_parse_result r = parseXml(doc, xml);
    if (!r)
        throw partError(sourceName, partName, QString::fromUtf8(r.description()));
    // Set before the editor runs, while the marker can still be found even if an entry is going to
    // replace it.
    for (const TableColumns &c : columns)
        setColumns(doc, c);
    MainPartEditor editor(doc);
    for (int i = 0; i < list.size(); ++i) {
        editor.apply(list[i]);
        if (context.progress)
            context.progress(i);
    }
    editor.writeBack();
    return serialize(doc);
}

bool ReplaceInDocument(const QString &path, const TReplaces &list, const WordReplaceContext &context,
                       const QVector<TableColumns> &columns)
{
    return fillDocument(path, path, list, context, columns);
}

// Entries are applied to the main part alone, so texts in headers and footers, which are parts of
// their own, are not replaced. A missing source gives the message and false; a main part that
// cannot be parsed throws.
bool fillDocument(const QString &source, const QString &target, const TReplaces &list,
                  const WordReplaceContext &context, const QVector<TableColumns> &columns)
{
    if (!allExist({source})) {
        notFound(context);
        return false;
    }
    DocxPackage package(source);
    const QString main = package.mainPartName();
    const QByteArray xml = package.part(main);
    package.setPart(main, replaceInMainPart(xml, list, context, main, source, columns));
    // A work file, filled again from its template whenever it is needed.
    package.saveAs(target, Sync::None);
    return true;
}

bool MergeDocuments(const QString &first, const QString &second, const QString &base, const QString &target,
                    const WordReplaceContext &context)
{
    if (!allExist({first, second, base})) {
        notFound(context);
        return false;
    }
    DocxPackage basePackage(base);
    Merger merger(basePackage);
    // Both parts go before the base's own content and are each followed by a new-page paragraph,
    // so the result reads first, second, base.
    merger.insert(first, 1);
    merger.insert(second, 2);
    merger.finish(target, Sync::None); // the combined work file, made again at every save
    return true;
}


// ------------------------------------------------------------------ assembly

struct DocumentAssembly::Impl {
    // A registered template. `xml` stays unfilled, so that fill can parse it afresh for each body;
    // the filled copies share `ids`, so a picture of the template is in the package once, however
    // many bodies show it.
    struct Source {
        QString name;
        QByteArray xml;            // the template's main part
        QHash<QString, QString> ids; // its relationships as the document has them
    };

    explicit Impl(const QString &base) : package(base), merger(package) {}

    // Must stay declared before `merger`, which reads the package in its constructor and keeps a
    // reference to it.
    DocxPackage package;
    Merger merger;
    std::vector<Source> sources;
    QByteArray newPage;
    QByteArray bodies;
};

DocumentAssembly::DocumentAssembly(const QString &base) : m(std::make_unique<Impl>(base))
{
    m->newPage = m->merger.newPageXml();
}

DocumentAssembly::~DocumentAssembly() = default;

// Registers a template and returns its index for fill. The base is prepared here for the bodies to
// come: namespaces, relationships, carried parts and missing styles are added once, so fill has
// nothing to add to it.
int DocumentAssembly::addSource(const QString &templatePath)
{
    DocxPackage part(templatePath);
    Impl::Source source;
    source.name = templatePath;
    const QString mainName = part.mainPartName();
    source.xml = part.part(mainName);
    pugi::xml_document doc;
    loadPart(doc, part, mainName);
    const pugi::xml_node root = doc.document_element();
    const WordNames names(root);
    const pugi::xml_node body = root.child(names.body.c_str());
    if (!body)
        throw partError(templatePath, mainName, QStringLiteral("w:body"));
    // The filled bodies are inserted as text, so their prefix has to mean the same in the base; a
    // template with another prefix is refused.
    if (names.prefix != m->merger.wordPrefix())
        throw partError(templatePath, mainName, QStringLiteral("xmlns:w"));
    // The parts' XML goes into the document as it is: every namespace it
    // uses is declared by the document's root, under the same prefix.
    pugi::xml_node baseRoot = m->merger.root();
    for (pugi::xml_attribute a : root.attributes()) {
        if (std::strncmp(a.name(), "xmlns", 5) != 0)
            continue;
        pugi::xml_attribute have = baseRoot.attribute(a.name());
        if (!have)
            baseRoot.append_attribute(a.name()) = a.value();
        else if (std::strcmp(have.value(), a.value()) != 0)
            throw partError(templatePath, mainName, QString::fromUtf8(a.name()));
    }
    // Gives carried relationships ids such as rIdM900000x1. This number goes into ids and file
    // names of carried parts alone; bookmarks are numbered by the `number` passed to fill.
    const int number = 900000 + int(m->sources.size());
    const std::string rPrefix = prefixOf(root, RelationshipsNamespace, "r") + ":";
    m->merger.takeRelationships(body, rPrefix, relationships(part, DocxPackage::relationshipsPartOf(mainName)), part,
                                mainName, source.ids, number);
    m->merger.takeStyles(part, folderOf(mainName) + QStringLiteral("styles.xml"));
    m->sources.push_back(std::move(source));
    return int(m->sources.size()) - 1;
}

// Makes the XML of one filled body and changes nothing in the assembly, so bodies can be made in
// any order; append fixes their place. `number` has to differ between the bodies of a document, as
// adaptPart builds bookmark ids and names from it. An index that addSource did not return throws
// from at().
QByteArray DocumentAssembly::fill(int sourceIndex, const TReplaces &entries, int number) const
{
    const Impl::Source &source = m->sources.at(size_t(sourceIndex));
    for (const TReplace &e : entries)
        if (e.Flags & Wildcards)
            throw DocumentError(DocText::WildcardsUnsupported);
    pugi::xml_document doc;
    const pugi::xml_parse_result r = parseXml(doc, source.xml);
    if (!r)
        throw partError(source.name, QStringLiteral("document.xml"), QString::fromUtf8(r.description()));
    MainPartEditor editor(doc);
    for (const TReplace &e : entries)
        editor.apply(e);
    editor.writeBack();
    const pugi::xml_node root = doc.document_element();
    const WordNames names(root);
    const std::string rPrefix = prefixOf(root, RelationshipsNamespace, "r") + ":";
    std::ostringstream out;
    // The elements are printed one after another without a root; the namespaces declared by the
    // template's root are declared by the base too, as addSource made sure.
    for (pugi::xml_node n : bodyElements(root.child(names.body.c_str()), names)) {
        adaptPart(n, names, rPrefix, source.ids, number);
        n.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    }
    const std::string xml = out.str();
    return QByteArray(xml.data(), qsizetype(xml.size()));
}

void DocumentAssembly::reserve(qsizetype bytes)
{
    m->bodies.reserve(bytes);
}

void DocumentAssembly::append(const QByteArray &body)
{
    // The first body gets the new-page paragraph too, so it does not share a page with the base's
    // own content.
    m->bodies += m->newPage;
    m->bodies += body;
}

// Splices the appended bodies into the base and returns the whole document as bytes. The bodies
// are released once the main part holds them, and the local copy of that part once it is handed to
// the package, before the package is turned into bytes. A second call would find no bodies.
QByteArray DocumentAssembly::finish()
{
    QByteArray main = m->merger.mainPartWith(m->bodies);
    m->bodies = QByteArray();
    m->package.setPart(m->merger.mainName(), main);
    main = QByteArray();
    m->merger.writeOtherParts();
    return m->package.toBytes();
}

} // namespace armscore
