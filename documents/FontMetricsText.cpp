#include "documents/FontMetrics.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <utility>

namespace armscore {

std::span<const CharRange> fittedRanges()
{
    return FittedRanges;
}

const FontTable &fontTable(Typeface face)
{
    switch (face) {
    case Typeface::ArialNarrow: return fonts::ArialNarrowTable;
    case Typeface::ArialNarrowBold: return fonts::ArialNarrowBoldTable;
    case Typeface::TimesNewRoman: break;
    }
    return fonts::TimesNewRomanTable;
}

namespace {

// The widest advance of a font, found once for each of the program's fonts:
// a name of characters no font holds asks for it at every character of every
// fitting step.
int widestAdvance(const FontTable &table)
{
    auto widest = [](const FontTable &t) { return int(*std::max_element(t.advances.begin(), t.advances.end())); };
    static const std::pair<const FontTable *, int> known[] = {
        {&fonts::ArialNarrowTable, widest(fonts::ArialNarrowTable)},
        {&fonts::ArialNarrowBoldTable, widest(fonts::ArialNarrowBoldTable)},
        {&fonts::TimesNewRomanTable, widest(fonts::TimesNewRomanTable)},
    };
    for (const auto &[font, advance] : known) {
        if (font == &table)
            return advance;
    }
    return widest(table);
}

} // namespace

int advanceOf(const FontTable &table, char32_t c)
{
    int offset = 0;
    for (const CharRange &r : FittedRanges) {
        if (c >= r.first && c <= r.last) {
            const int advance = table.advances[size_t(offset + int(c - r.first))];
            if (advance > 0)
                return advance;
            break; // a character the font lacks: printed in another, counted as the widest
        }
        offset += int(r.last - r.first + 1);
    }
    return widestAdvance(table);
}

int textWidth(const QString &text, Typeface face, int halfPoints)
{
    const FontTable &table = fontTable(face);
    qint64 units = 0;
    for (const char32_t c : QStringView(text).toUcs4())
        units += advanceOf(table, c);
    // An em of h half-points is 10 * h twips.
    const qint64 scaled = units * 10 * halfPoints;
    return int((scaled + table.unitsPerEm - 1) / table.unitsPerEm);
}

int lineHeight(Typeface face, int halfPoints)
{
    const FontTable &table = fontTable(face);
    const qint64 units = qint64(table.ascent + table.descent + table.leading) * 10 * halfPoints;
    return int((units + table.unitsPerEm - 1) / table.unitsPerEm);
}

} // namespace armscore
