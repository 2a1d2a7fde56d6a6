#include "documents/FontMetrics.h"

#include <QList>
#include <QStringView>

#include <algorithm>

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
    return *std::max_element(table.advances.begin(), table.advances.end());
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
