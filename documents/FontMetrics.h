#pragma once

// The widths of printed text, for fitting the protocols' texts to their
// cells: the advance width of every character as the fonts give it, summed
// without kerning (which only narrows a line), so that a text measured to fit
// does fit. The fonts are those LibreOffice prints the templates' fonts
// with: Liberation Sans Narrow for Arial Narrow and Liberation Serif for
// Times New Roman, each the metric twin of the other (the same advance for
// every character, so Word prints the same widths). The table is made by
// tools/font-widths from the font files and checked against them by a test.
// Lengths in twips (1/20 pt); sizes in half-points, as the document counts them.

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace armscore {

enum class Typeface { ArialNarrow, ArialNarrowBold, TimesNewRoman };

struct CharRange {
    char32_t first, last;
};

// The characters the table holds; any other one counts as the widest of the font.
inline constexpr CharRange FittedRanges[] = {
    {0x0020, 0x007E}, // Basic Latin
    {0x00A0, 0x017F}, // Latin-1, Latin Extended-A
    {0x0400, 0x045F}, // Cyrillic
    {0x2010, 0x203A}, // dashes, quotation marks, the ellipsis
    {0x2116, 0x2116}, // the numero sign
};
std::span<const CharRange> fittedRanges();

constexpr int fittedCharacterCount()
{
    int n = 0;
    for (const CharRange &r : FittedRanges)
        n += int(r.last - r.first + 1);
    return n;
}

struct FontTable {
    int unitsPerEm;
    int ascent;  // above the baseline, in font units
    int descent; // below it
    int leading; // the line gap
    std::array<std::uint16_t, fittedCharacterCount()> advances;
};

namespace fonts {
extern const FontTable ArialNarrowTable;
extern const FontTable ArialNarrowBoldTable;
extern const FontTable TimesNewRomanTable;
} // namespace fonts

const FontTable &fontTable(Typeface face);

// The advance of one character in font units (the widest for one not held).
int advanceOf(const FontTable &table, char32_t c);

// The width of `text` printed at `halfPoints`, in twips, rounded up.
int textWidth(const QString &text, Typeface face, int halfPoints);
// The height of one line of single spacing at `halfPoints`, in twips, rounded up.
int lineHeight(Typeface face, int halfPoints);

} // namespace armscore
