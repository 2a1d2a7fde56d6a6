// Prints the advance widths the protocols are fitted with, as the C++ table
// of documents/FontMetrics.cpp:
//   font-widths SANS_NARROW.ttf SANS_NARROW_BOLD.ttf SERIF.ttf > documents/FontMetrics.cpp
// The fonts are the ones LibreOffice prints the templates' fonts with here:
// Liberation Sans Narrow (regular and bold) for Arial Narrow and Liberation
// Serif for Times New Roman, the metric twins of both (the same advance for
// every character).
// tests/documents/tst_fontmetrics.cpp checks the table against the fonts
// installed.

#include "documents/FontMetrics.h"

#include <QGuiApplication>
#include <QRawFont>
#include <QTextStream>

#include <cstdio>

using namespace armscore;

namespace {

void table(QTextStream &out, const char *name, const QRawFont &font)
{
    out << "const FontTable " << name << " = {\n";
    out << "    " << int(font.unitsPerEm()) << ", " << int(font.ascent()) << ", " << int(font.descent()) << ", "
        << int(font.leading()) << ",\n    {\n";
    for (const CharRange &range : FittedRanges) {
        out << "        // U+" << QString::number(range.first, 16).toUpper().rightJustified(4, QLatin1Char('0'))
            << " - U+" << QString::number(range.last, 16).toUpper().rightJustified(4, QLatin1Char('0')) << "\n";
        for (char32_t c = range.first; c <= range.last; c += 16) {
            out << "        ";
            for (char32_t k = c; k < c + 16 && k <= range.last; ++k) {
                const QString s = QString::fromUcs4(&k, 1);
                const QList<quint32> glyphs = font.glyphIndexesForString(s);
                int advance = 0;
                if (glyphs.size() == 1 && glyphs[0] != 0)
                    advance = qRound(font.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics)[0].x());
                out << advance << ",";
                if (k + 1 < c + 16 && k < range.last)
                    out << " ";
            }
            out << "\n";
        }
    }
    out << "    }};\n\n";
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: font-widths SANS_NARROW.ttf SANS_NARROW_BOLD.ttf SERIF.ttf\n");
        return 2;
    }
    const QRawFont narrow(QString::fromLocal8Bit(argv[1]), 2048, QFont::PreferNoHinting);
    const QRawFont bold(QString::fromLocal8Bit(argv[2]), 2048, QFont::PreferNoHinting);
    const QRawFont serif(QString::fromLocal8Bit(argv[3]), 2048, QFont::PreferNoHinting);
    if (!narrow.isValid() || !bold.isValid() || !serif.isValid()) {
        std::fprintf(stderr, "font-widths: cannot read the fonts\n");
        return 1;
    }
    QTextStream out(stdout);
    out << "// Made by tools/font-widths from " << narrow.familyName() << " " << narrow.styleName() << ", "
        << bold.familyName() << " " << bold.styleName() << " and " << serif.familyName() << " "
        << serif.styleName() << "; do not edit.\n"
        << "#include \"documents/FontMetrics.h\"\n\nnamespace armscore::fonts {\n\n";
    table(out, "ArialNarrowTable", narrow);
    table(out, "ArialNarrowBoldTable", bold);
    table(out, "TimesNewRomanTable", serif);
    out << "} // namespace armscore::fonts\n";
    return 0;
}
