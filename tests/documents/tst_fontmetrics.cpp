// The advance widths the protocols are fitted with are those of the fonts
// LibreOffice prints them with here: the table is checked, character by
// character, against the font files installed (fonts-liberation).

#include "documents/FontMetrics.h"

#include <QFileInfo>
#include <QRawFont>
#include <QtTest>

using namespace armscore;

class TestFontMetrics : public QObject {
    Q_OBJECT

private slots:
    void tableIsTheFonts_data();
    void tableIsTheFonts();
};

void TestFontMetrics::tableIsTheFonts_data()
{
    QTest::addColumn<int>("face");
    QTest::addColumn<QString>("file");
    const QString folder = QStringLiteral("/usr/share/fonts/truetype/liberation/");
    QTest::newRow("Arial Narrow") << int(Typeface::ArialNarrow) << folder + "LiberationSansNarrow-Regular.ttf";
    QTest::newRow("Arial Narrow bold") << int(Typeface::ArialNarrowBold) << folder + "LiberationSansNarrow-Bold.ttf";
    QTest::newRow("Times New Roman") << int(Typeface::TimesNewRoman) << folder + "LiberationSerif-Regular.ttf";
}

void TestFontMetrics::tableIsTheFonts()
{
    QFETCH(int, face);
    QFETCH(QString, file);
    if (!QFileInfo::exists(file))
        QSKIP("the Liberation fonts are not installed");
    const QRawFont font(file, 2048, QFont::PreferNoHinting);
    QVERIFY(font.isValid());
    const FontTable &table = fontTable(Typeface(face));
    QCOMPARE(table.unitsPerEm, int(font.unitsPerEm()));
    QCOMPARE(table.ascent, int(font.ascent()));
    QCOMPARE(table.descent, int(font.descent()));
    QCOMPARE(table.leading, int(font.leading()));
    QStringList differ;
    int held = 0;
    for (const CharRange &range : fittedRanges()) {
        for (char32_t c = range.first; c <= range.last; ++c) {
            const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&c, 1));
            if (glyphs.size() != 1 || glyphs[0] == 0)
                continue; // not in the font: counted as its widest
            ++held;
            const int advance = qRound(font.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics)[0].x());
            if (advanceOf(table, c) != advance)
                differ << QStringLiteral("U+%1: %2, the font %3")
                              .arg(QString::number(c, 16).toUpper())
                              .arg(advanceOf(table, c))
                              .arg(advance);
        }
    }
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QLatin1String("; "))));
    // Latin, Cyrillic and the punctuation the protocols print.
    QVERIFY(held > 400);
}

QTEST_MAIN(TestFontMetrics)
#include "tst_fontmetrics.moc"
