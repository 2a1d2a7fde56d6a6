#include "documents/ProtocolFit.h"

#include "documents/ProtocolLayout.h"
#include "engine/TournamentState.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace armscore {

namespace L = layout;

namespace {

const QChar Ellipsis(0x2026);

// What the page model adds to the lines of a row: the cell's borders (and a
// little room for rounding in the word processor's own layout). Measured in
// LibreOffice's PDFs: a pair box of two rows of 227 twips and its gap of 60
// take 524 twips, a row of two lines at 5.5 pt 262.
constexpr int RowAllowance = 10;
// What a line takes beyond the font's ascent and descent in the word
// processor's layout (its rounding of small sizes).
constexpr int LineAllowance = 2;
// What a column keeps beyond its caption's width.
constexpr int CaptionAllowance = 30;
// What the page keeps free below the signature lines.
constexpr int PageReserve = 40;

int lineOf(Typeface face, int halfPoints)
{
    return lineHeight(face, halfPoints) + LineAllowance;
}

bool isBracketTemplate(const QString &name)
{
    return name.compare(QLatin1String("table"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("tableEn"), Qt::CaseInsensitive) == 0;
}

bool isResultTemplate(const QString &name)
{
    return name.compare(QLatin1String("result1"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("resulten1"), Qt::CaseInsensitive) == 0;
}

QString family(const char *name, int n)
{
    return QStringLiteral("$%1%2$").arg(QLatin1String(name)).arg(n, 2, 10, QLatin1Char('0'));
}

// The bracket's families of names, with how many entries each has.
struct BracketFamily {
    const char *name;
    int count;
};
constexpr BracketFamily BracketFamilies[] = {
    {"T1G_P", 32}, {"T2GAP", 16}, {"T2GBP", 16}, {"T3GAP", 8}, {"T3GBP", 16}, {"T4GAP", 4}, {"T4GBP", 12},
    {"T5GAP", 2},  {"T5GBP", 8},  {"T6GBP", 4},  {"T7GBP", 2}, {"HFINP", 2},  {"FINP", 2},  {"SFINP", 2},
};

// ------------------------------------------------------------------ the page model

// A column of a table (or a value of the heading): its texts by row, the
// room a line has, and the size it is printed at.
struct Column {
    QStringList texts;
    Typeface face = Typeface::ArialNarrow;
    int width = 0; // of a line: the cell's width less its margins
    int largest = L::EntryHalfPoints;
    bool fitted = true; // false: printed at `largest` whatever it holds
    int size = L::EntryHalfPoints;

    int widest(int halfPoints) const
    {
        int w = 0;
        for (const QString &t : texts)
            w = std::max(w, textWidth(t, face, halfPoints));
        return w;
    }
    void startAtOneLine()
    {
        size = largest;
        if (!fitted)
            return;
        const int oneLine = oneLineSize(texts, face, width, largest, L::ReadableHalfPoints);
        size = oneLine > 0 ? oneLine : L::ReadableHalfPoints;
    }
    int height(int row) const
    {
        const QString &text = texts.value(row);
        return (text.isEmpty() ? 1 : linesOf(text, face, size, width)) * lineOf(face, size);
    }
};

struct Table {
    std::vector<Column> columns;
    int rows = 0;
    int rowMinimum = 0;
    int allowance = RowAllowance; // the heading has no borders
    int fixed = 0; // the header row, the spacer: what does not depend on the sizes

    int rowHeight(int r) const
    {
        int row = 0;
        for (const Column &c : columns)
            row = std::max(row, c.height(r));
        return std::max(rowMinimum, row + allowance);
    }
    int height() const
    {
        int total = fixed;
        for (int r = 0; r < rows; ++r)
            total += rowHeight(r);
        return total;
    }
    // The fitted columns that make some row higher than its least height.
    std::vector<Column *> raising()
    {
        std::vector<Column *> out;
        for (int r = 0; r < rows; ++r) {
            const int row = rowHeight(r);
            if (row <= rowMinimum)
                continue;
            for (Column &c : columns)
                if (c.fitted && c.height(r) + allowance == row
                    && std::find(out.begin(), out.end(), &c) == out.end())
                    out.push_back(&c);
        }
        return out;
    }
};

// The tallest tour column of the bracket: captions and pair boxes, which do
// not depend on what they hold.
int tourColumnsHeight()
{
    const int caption = lineOf(Typeface::ArialNarrowBold, L::CaptionHalfPoints);
    const int box = 2 * L::PairBoxRowHeight + RowAllowance + L::GapHeight;
    // The 2nd Tour's column: two captions, 8 + 8 boxes.
    return 2 * caption + 16 * box;
}

struct Page {
    Table heading;
    Table body;
    bool bracket = true;

    int height() const
    {
        const int signatures = 2 * lineOf(Typeface::ArialNarrow, L::SignatureHalfPoints);
        int body = this->body.height() + L::EndGapHeight;
        if (bracket)
            body = std::max(body, tourColumnsHeight());
        return heading.height() + L::EndGapHeight + body + signatures + L::EndGapHeight;
    }
};

// Makes the page fit: while it is too high, the fitted column whose one size
// smaller saves most goes down a size; where no single one saves anything
// (rows that two columns make high), all that make rows high go down
// together. First only what is above the readable size shrinks, then the
// heading's values below it, and only then the table's texts, never below
// the smallest size.
void shrinkToFit(Page &page)
{
    const int budget = L::ContentHeight - PageReserve;
    struct Pass {
        std::vector<Table *> tables;
        int floor;
    };
    const Pass passes[] = {{{&page.heading, &page.body}, L::ReadableHalfPoints},
                           {{&page.heading}, L::SmallestHalfPoints},
                           {{&page.body}, L::SmallestHalfPoints}};
    int height = page.height();
    for (const Pass &pass : passes) {
        while (height > budget) {
            Column *best = nullptr;
            int bestHeight = height;
            for (Table *table : pass.tables) {
                for (Column &c : table->columns) {
                    if (!c.fitted || c.size <= pass.floor)
                        continue;
                    --c.size;
                    const int smaller = page.height();
                    ++c.size;
                    if (smaller < bestHeight) {
                        best = &c;
                        bestHeight = smaller;
                    }
                }
            }
            if (best) {
                --best->size;
                height = bestHeight;
                continue;
            }
            bool shrunk = false;
            for (Table *table : pass.tables) {
                for (Column *c : table->raising()) {
                    if (c->size > pass.floor) {
                        --c->size;
                        shrunk = true;
                    }
                }
            }
            if (!shrunk)
                break; // as small as this pass takes it
            height = page.height();
        }
    }
}

// Ways to share the room of a table's columns of names, levels and teams
// (in this order) by what they hold; each keeps room for its caption. Where
// every text can stay on one line at a size of at least the readable one,
// the one way: each column gets what its widest text takes at the largest
// such size, and the room left goes to the names and the teams. Otherwise
// two ways to try: the names on one line and the teams on two where the
// room allows, or the room shared by the length of the widest texts.
std::vector<std::vector<int>> waysToShare(const Table &t, const std::vector<size_t> &flexible,
                                          const std::vector<int> &cells, const std::vector<int> &captions,
                                          int margin)
{
    int room = 0;
    for (size_t c : flexible)
        room += cells[c];
    const Column &names = t.columns[flexible[0]];
    const Column &levels = t.columns[flexible[1]];
    const Column &teams = t.columns[flexible[2]];

    for (int size = L::ParticipantLargestHalfPoints; size >= L::ReadableHalfPoints; --size) {
        std::vector<int> need;
        int total = 0;
        for (size_t k = 0; k < flexible.size(); ++k) {
            const Column &c = t.columns[flexible[k]];
            need.push_back(std::max(captions[k], c.widest(std::min(size, c.largest)) + margin));
            total += need.back();
        }
        if (total > room)
            continue;
        const int left = room - total;
        const int toNames = int(qint64(left) * need.front() / std::max(1, need.front() + need.back()));
        need.front() += toNames;
        need.back() += left - toNames;
        return {need};
    }

    std::vector<std::vector<int>> ways;
    // The names first: the levels on one line within a fifth of the room,
    // the teams in the least width that holds them on two lines.
    {
        const int level = std::max(captions[1], std::min(levels.widest(levels.largest) + margin, room / 5));
        auto linesAt = [&](int width) {
            int most = 1;
            for (const QString &text : teams.texts)
                if (!text.isEmpty())
                    most = std::max(most, linesOf(text, teams.face, L::ReadableHalfPoints, width - margin));
            return most;
        };
        int low = captions[2];
        int high = std::max(low, room - level - captions[0]);
        int team = high;
        if (linesAt(high) <= 2) {
            while (low < high) {
                const int middle = (low + high) / 2;
                if (linesAt(middle) <= 2)
                    high = middle;
                else
                    low = middle + 1;
            }
            team = high;
        }
        int name = room - level - team;
        const int nameNeed = std::max(captions[0], names.widest(names.largest) + margin);
        if (name > nameNeed) {
            team += name - nameNeed;
            name = nameNeed;
        }
        if (name < captions[0]) {
            team -= captions[0] - name;
            name = captions[0];
        }
        ways.push_back({name, level, team});
    }
    // The room by the widest texts at the readable size.
    {
        std::vector<int> longest;
        qint64 all = 0;
        for (size_t k = 0; k < flexible.size(); ++k) {
            longest.push_back(std::max(1, t.columns[flexible[k]].widest(L::ReadableHalfPoints)));
            all += longest.back();
        }
        int free = room;
        for (int caption : captions)
            free -= caption;
        std::vector<int> share;
        int given = 0;
        for (size_t k = 0; k < flexible.size(); ++k) {
            share.push_back(captions[k] + int(qint64(std::max(0, free)) * longest[k] / all));
            given += share.back();
        }
        share.back() += room - given;
        ways.push_back(share);
    }
    return ways;
}

// ------------------------------------------------------------------ entries

class Entries {
public:
    explicit Entries(TReplaces &list) : m_list(list)
    {
        for (int i = 0; i < list.size(); ++i)
            m_index.insert(list[i].FindText, i);
    }
    TReplace *find(const QString &placeholder)
    {
        const auto it = m_index.constFind(placeholder);
        return it == m_index.constEnd() ? nullptr : &m_list[*it];
    }
    QString value(const QString &placeholder)
    {
        const TReplace *e = find(placeholder);
        return e ? e->ReplaceText : QString();
    }
    void setSize(const QString &placeholder, int halfPoints)
    {
        if (TReplace *e = find(placeholder))
            e->HalfPoints = halfPoints;
    }

private:
    TReplaces &m_list;
    QHash<QString, int> m_index;
};

Column tableColumn(Entries &entries, const char *familyName, int width, int largest, bool fitted)
{
    Column c;
    for (int n = 1; n <= 32; ++n)
        c.texts.append(familyName ? entries.value(family(familyName, n)) : QString());
    c.width = width;
    c.largest = largest;
    c.fitted = fitted && familyName;
    return c;
}

// The heading: rows 1 and 3 (captions and values), the spacer between them.
// Each value is a column of its own, fitted within its cell.
struct HeadingValue {
    const char *placeholder;
    int cell;
    int row; // 0: the first, 1: the third
};

Table headingTable(Entries &entries, bool bracket, std::vector<std::pair<QString, size_t>> &fitted)
{
    const HeadingValue values[] = {
        {"$W$", 1, 0}, {"$TOURN$", 3, 0}, {"$PLACE$", 5, 0}, {"$ARM$", 1, 1}, {"$DATE$", 5, 1},
    };
    Table t;
    t.rows = 2;
    t.fixed = L::HeadingSpacerHeight;
    // Captions: one line at the heading's size.
    t.allowance = 0;
    t.rowMinimum = lineOf(Typeface::TimesNewRoman, L::HeadingHalfPoints);
    for (const HeadingValue &v : values) {
        if (!bracket && QLatin1String(v.placeholder) == QLatin1String("$ARM$"))
            continue;
        const TReplace *e = entries.find(QLatin1String(v.placeholder));
        if (!e)
            continue;
        Column c;
        c.face = Typeface::TimesNewRoman;
        c.width = L::HeadingCells[size_t(v.cell)] - 2 * L::CellMargin;
        c.largest = L::HeadingHalfPoints;
        c.texts = v.row == 0 ? QStringList{e->ReplaceText, QString()} : QStringList{QString(), e->ReplaceText};
        fitted.emplace_back(QLatin1String(v.placeholder), t.columns.size());
        t.columns.push_back(c);
    }
    return t;
}

// A table's columns of names, levels and teams (and others, fixed), fitted
// with the heading on one page.
struct TableSpec {
    std::vector<int> cells;                 // the template's widths
    std::vector<const char *> families;     // by column; nullptr: no text to fit
    std::vector<int> largest;               // by column
    std::vector<size_t> flexible;           // the columns that share their room
    std::vector<const L::Caption *> captions; // of the flexible columns
    int margin = 0;
    int rowMinimum = 0;
    int header = 0;
};

TableColumns fitTable(Entries &entries, Page &page, const TableSpec &spec, bool english,
                      std::vector<std::pair<QString, size_t>> &headingColumns)
{
    Table &t = page.body;
    t.rows = 32;
    t.rowMinimum = spec.rowMinimum;
    t.fixed = spec.header;
    for (size_t c = 0; c < spec.cells.size(); ++c) {
        const bool flexible = std::find(spec.flexible.begin(), spec.flexible.end(), c) != spec.flexible.end();
        t.columns.push_back(
            tableColumn(entries, spec.families[c], spec.cells[c] - spec.margin, spec.largest[c], flexible));
    }
    // A caption keeps its line, with a little to spare for the word
    // processor's rounding.
    std::vector<int> captions;
    for (const L::Caption *caption : spec.captions)
        captions.push_back(textWidth(QString::fromUtf8(english ? caption->english : caption->russian),
                                     Typeface::ArialNarrowBold, L::CaptionHalfPoints)
                           + spec.margin + CaptionAllowance);
    // Each way to share the room, fitted with the heading on the page; the
    // best: the page held, then the largest smallest size of the columns
    // shared, then the largest names (where none holds the page: the least high).
    const std::vector<std::vector<int>> ways = waysToShare(t, spec.flexible, spec.cells, captions, spec.margin);
    const int budget = L::ContentHeight - PageReserve;
    auto fitWith = [&](const std::vector<int> &way) {
        for (size_t k = 0; k < spec.flexible.size(); ++k)
            t.columns[spec.flexible[k]].width = way[k] - spec.margin;
        for (Table *table : {&page.heading, &page.body})
            for (Column &c : table->columns)
                c.startAtOneLine();
        shrinkToFit(page);
        int smallest = L::ParticipantLargestHalfPoints;
        for (size_t c : spec.flexible)
            smallest = std::min(smallest, t.columns[c].size);
        const int height = page.height();
        if (height > budget) // nearer the page is better
            return std::make_tuple(false, -height, 0);
        return std::make_tuple(true, smallest, t.columns[spec.flexible[0]].size);
    };
    size_t best = 0;
    auto bestScore = fitWith(ways[0]);
    for (size_t k = 1; k < ways.size(); ++k) {
        const auto score = fitWith(ways[k]);
        if (score > bestScore) {
            best = k;
            bestScore = score;
        }
    }
    fitWith(ways[best]);
    std::vector<int> widths = spec.cells;
    for (size_t k = 0; k < spec.flexible.size(); ++k)
        widths[spec.flexible[k]] = ways[best][k];

    for (const auto &[placeholder, column] : headingColumns)
        entries.setSize(placeholder, page.heading.columns[column].size);
    for (size_t c : spec.flexible)
        for (int n = 1; n <= 32; ++n)
            entries.setSize(family(spec.families[c], n), t.columns[c].size);
    return TableColumns{family(spec.families[spec.flexible.front()], 1), QVector<int>(widths.begin(), widths.end())};
}

bool englishTemplate(const QString &name)
{
    return name.endsWith(QLatin1String("en"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String("en1"), Qt::CaseInsensitive);
}

TableColumns fitBracket(TReplaces &list, bool english)
{
    Entries entries(list);
    Page page;
    std::vector<std::pair<QString, size_t>> headingColumns;
    page.heading = headingTable(entries, true, headingColumns);

    TableSpec spec;
    spec.cells.assign(L::ParticipantColumns.begin(), L::ParticipantColumns.end());
    spec.families = {nullptr, "F", "L", "T", "P", "I"};
    spec.largest = {L::EntryHalfPoints, L::ParticipantLargestHalfPoints, L::EntryHalfPoints,
                    L::ParticipantLargestHalfPoints, L::EntryHalfPoints, L::EntryHalfPoints};
    spec.flexible = {L::ParticipantName, L::ParticipantLevel, L::ParticipantTeam};
    for (size_t c : spec.flexible)
        spec.captions.push_back(&L::ParticipantCaptions[c]);
    spec.margin = 2 * L::ParticipantCellMargin;
    spec.rowMinimum = L::ParticipantRowHeight;
    spec.header = L::ParticipantHeaderHeight + RowAllowance;
    const TableColumns columns = fitTable(entries, page, spec, english, headingColumns);

    // The pair boxes, and the participants' numbers for the names cut there.
    QHash<QString, int> numbers;
    for (int n = 1; n <= 32; ++n) {
        const QString name = entries.value(family("F", n));
        if (!name.isEmpty() && !numbers.contains(name))
            numbers.insert(name, n);
    }
    QStringList names;
    for (const BracketFamily &f : BracketFamilies)
        for (int n = 1; n <= f.count; ++n)
            names.append(entries.value(family(f.name, n)));
    const QHash<QString, PairBoxText> boxes = pairBoxTexts(names, numbers);
    for (const BracketFamily &f : BracketFamilies) {
        for (int n = 1; n <= f.count; ++n) {
            TReplace *e = entries.find(family(f.name, n));
            if (!e || e->ReplaceText.isEmpty())
                continue;
            const PairBoxText &box = boxes[e->ReplaceText];
            e->ReplaceText = box.text;
            e->HalfPoints = box.halfPoints;
        }
    }
    return columns;
}

TableColumns fitResult(TReplaces &list, bool english)
{
    Entries entries(list);
    Page page;
    page.bracket = false;
    std::vector<std::pair<QString, size_t>> headingColumns;
    page.heading = headingTable(entries, false, headingColumns);

    TableSpec spec;
    spec.cells.assign(L::ResultColumns.begin(), L::ResultColumns.end());
    spec.families = {nullptr, "F", "L", "T", "PL", "IL", "PR", "IR", "I", "W"};
    spec.largest = std::vector<int>(10, L::EntryHalfPoints);
    spec.flexible = {L::ResultName, L::ResultLevel, L::ResultTeam};
    for (size_t c : spec.flexible)
        spec.captions.push_back(&L::ResultCaptions[c]);
    spec.margin = 2 * L::CellMargin;
    spec.rowMinimum = L::ResultRowHeight;
    // The header's captions stand on two lines.
    spec.header = 2 * lineOf(Typeface::ArialNarrowBold, L::CaptionHalfPoints) + RowAllowance;
    TableColumns columns = fitTable(entries, page, spec, english, headingColumns);
    return columns;
}

} // namespace

QString documentText(const QString &text)
{
    QString out = text;
    out.replace(NoBreakSpace, QLatin1Char(' '));
    return out;
}

int usableWidth(int width)
{
    return std::max(1, width - width / 50 - 15);
}

int linesOf(const QString &text, Typeface face, int halfPoints, int width)
{
    if (text.isEmpty())
        return 1;
    width = usableWidth(width);
    // Summed in the font's units, as the word processor sums the advances:
    // a line holds what its width does at this size.
    const FontTable &table = fontTable(face);
    const qint64 room = qint64(width) * table.unitsPerEm; // a length of u units takes u * 10 * halfPoints
    const qint64 scale = 10 * qint64(halfPoints);
    const qint64 space = advanceOf(table, U' ') * scale;
    int lines = 1;
    qint64 used = 0; // of the current line
    for (const QString &word : text.split(QLatin1Char(' '))) {
        const QList<uint> letters = QStringView(word).toUcs4();
        qint64 wordWidth = 0;
        for (const char32_t c : letters)
            wordWidth += advanceOf(table, c) * scale;
        if (used > 0 && used + space + wordWidth <= room) {
            used += space + wordWidth;
            continue;
        }
        if (used > 0) {
            ++lines;
            used = 0;
        }
        // A word longer than a line is broken within itself.
        if (wordWidth > room) {
            qint64 part = 0;
            for (const char32_t c : letters) {
                const qint64 advance = advanceOf(table, c) * scale;
                if (part > 0 && part + advance > room) {
                    ++lines;
                    part = 0;
                }
                part += advance;
            }
            wordWidth = part;
        }
        used = std::max<qint64>(wordWidth, 1);
    }
    return lines;
}

int oneLineSize(const QStringList &texts, Typeface face, int width, int largest, int smallest)
{
    width = usableWidth(width);
    int widest = 0;
    for (int size = largest; size >= smallest; --size) {
        widest = 0;
        for (const QString &t : texts)
            widest = std::max(widest, textWidth(t, face, size));
        if (widest <= width)
            return size;
    }
    return 0;
}

QString cutToWidth(const QString &text, Typeface face, int halfPoints, int width)
{
    width = usableWidth(width);
    if (textWidth(text, face, halfPoints) <= width)
        return text;
    qsizetype keep = text.size();
    while (keep > 0) {
        --keep;
        if (keep > 0 && text[keep].isLowSurrogate() && text[keep - 1].isHighSurrogate())
            --keep; // a pair is one character
        QString line = text.left(keep);
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        line += Ellipsis;
        if (textWidth(line, face, halfPoints) <= width)
            return line;
    }
    return QString(Ellipsis);
}

QHash<QString, PairBoxText> pairBoxTexts(const QStringList &names, const QHash<QString, int> &numbers)
{
    const int width = L::PairBoxWidth - 2 * L::CellMargin;
    // A name whole at the largest size its line holds, or cut at the readable
    // size, behind its number when it has one.
    auto shown = [width](const QString &name, int number) {
        const QString text = number > 0 ? QString::number(number) + QStringLiteral(". ") + name : name;
        const int size = oneLineSize({text}, Typeface::ArialNarrow, width, L::EntryHalfPoints, L::ReadableHalfPoints);
        if (size > 0)
            return PairBoxText{text, size};
        return PairBoxText{cutToWidth(text, Typeface::ArialNarrow, L::ReadableHalfPoints, width),
                           L::ReadableHalfPoints};
    };

    QHash<QString, PairBoxText> out;
    QHash<QString, bool> numbered;
    for (const QString &name : names) {
        if (name.isEmpty() || out.contains(name))
            continue;
        PairBoxText whole = shown(name, 0);
        const bool cut = whole.text != name;
        const int number = numbers.value(name, 0);
        numbered.insert(name, cut && number > 0);
        out.insert(name, cut && number > 0 ? shown(name, number) : whole);
    }
    // Two pullers never print alike: whoever shares a text with another is
    // shown behind their number too, until no text is shared. Texts behind
    // different numbers always differ.
    for (bool changed = true; changed;) {
        changed = false;
        QHash<QString, QStringList> byText;
        for (auto it = out.cbegin(); it != out.cend(); ++it)
            byText[it.value().text].append(it.key());
        for (const QStringList &sharing : std::as_const(byText)) {
            if (sharing.size() < 2)
                continue;
            for (const QString &name : sharing) {
                const int number = numbers.value(name, 0);
                if (number > 0 && !numbered.value(name)) {
                    numbered.insert(name, true);
                    out.insert(name, shown(name, number));
                    changed = true;
                }
            }
        }
    }
    return out;
}

FittedProtocol fitProtocol(const QString &templateName, const TReplaces &entries)
{
    FittedProtocol fitted{entries, {}};
    TReplaces &list = fitted.entries;
    const bool bracket = isBracketTemplate(templateName);
    if (!bracket && !isResultTemplate(templateName))
        return fitted;
    // Names and teams with ordinary spaces: a cell breaks between words.
    auto isName = [bracket](const QString &find) {
        if (find.startsWith(QLatin1String("$F")) || find.startsWith(QLatin1String("$T")))
            return find != QLatin1String("$TOURN$");
        if (!bracket)
            return false;
        for (const BracketFamily &f : BracketFamilies)
            if (find.startsWith(QLatin1Char('$') + QLatin1String(f.name)))
                return true;
        return false;
    };
    for (TReplace &e : list)
        if (isName(e.FindText))
            e.ReplaceText = documentText(e.ReplaceText);
    const bool english = englishTemplate(templateName);
    fitted.tables.append(bracket ? fitBracket(list, english) : fitResult(list, english));
    return fitted;
}

} // namespace armscore
