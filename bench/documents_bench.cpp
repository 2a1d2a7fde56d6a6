// The protocol documents: the fill of a 32-puller bracket protocol, the
// double-event result, the combined document, and beside them the floor: the
// bracket template's package read and written back unchanged with the same
// libraries (zip read, main part parsed and serialized, zip written, file saved).

#include "bench/BenchSupport.h"
#include "documents/DocxPackage.h"
#include "documents/ProtocolDocument.h"
#include "documents/TemplateStore.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <sstream>

using namespace armscore;

namespace {

// A finished 32-puller tournament as the window shows it.
void fillState(TournamentState &s, const QString &prefix)
{
    // Every column and the puller count are emptied first, because playDoubleEvent() fills the
    // same state twice and the lines are appended.
    for (int c = 1; c <= ColumnCount; ++c)
        s.column(columnAt(c)).clear();
    s.PullerCount = 0;
    s.info.EventName = QStringLiteral("Кубок города");
    s.info.WeightClass = QStringLiteral("80");
    s.info.Arm = QStringLiteral("Правая");
    s.info.Venue = QStringLiteral("Спортзал №1");
    s.info.EventDate = QStringLiteral("01.02.2024");
    const char *scores[] = {"25", "17", "9", "5", "3", "2"};
    // Only the first six pullers have a place and a score. The others get empty lines, so that
    // both columns keep 32 lines, one for each puller.
    for (int i = 0; i < 32; ++i) {
        const QString name = prefix + QStringLiteral("Фамилия\u00A0Имя\u00A0%1").arg(i + 1);
        s.appendParticipant(name, QStringLiteral("КМС"), QStringLiteral("Динамо"), QStringLiteral("7%1,5").arg(i % 10));
        s.column(RichEdit::RichEdit5).append(i < 6 ? QString::number(i + 1) : QString());
        s.column(RichEdit::RichEdit21).append(i < 6 ? QString::fromLatin1(scores[i]) : QString());
    }
    // Lines in each column from 7 to 20, found at index c - 5: column 7 has 32, column 20 has 2.
    // The first two entries only fill the offset.
    const int lines[] = {0, 0, 32, 16, 16, 8, 16, 4, 12, 2, 8, 4, 2, 2, 2, 2};
    for (int c = 7; c <= 20; ++c)
        for (int k = 0; k < lines[c - 5]; ++k)
            s.column(columnAt(c)).append(s.line(RichEdit::RichEdit1, (k * 7 + c) % 32));
}

struct Setup {
    Setup() : protocol(state, prompter)
    {
        bench::ensureApplication();
        state.documents.TempName = QStringLiteral("benchmark0");
    }
    // The order of these members matters: protocol is built from state and prompter, so they must
    // be declared before it.
    TournamentState state;
    SilentPrompter prompter;
    ProtocolDocument protocol;
};

// Both tournaments filled, so that the result and the combined document can be made.
void playDoubleEvent(Setup &b)
{
    fillState(b.state, QString());
    b.state.documents.CurrentDocument = b.protocol.workFile(QStringLiteral("Table1.docx"));
    b.protocol.fill();
    fillState(b.state, QString());
    // Raised between the two fills, so that only the second one runs as the second arm; it also
    // gets a work file of its own.
    b.state.flags.SecondArmRun = true;
    b.state.documents.CurrentDocument = b.protocol.workFile(QStringLiteral("Table2.docx"));
    b.protocol.fill();
}

void BM_PackageFloor(benchmark::State &st)
{
    Setup b;
    const QString source = templateResource(RcData, QStringLiteral("table"));
    const QString target = TempFolderPath() + QStringLiteral("floor.docx");
    // Opening, parsing and saving are all inside the loop, so each run pays for the whole round
    // trip.
    for (auto _ : st) {
        DocxPackage package(source);
        const QString main = package.mainPartName();
        const QByteArray xml = package.part(main);
        pugi::xml_document doc;
        // By default pugixml drops text that is only white space, and the XML declaration. Both
        // are kept here, so that the part can be written back unchanged.
        doc.load_buffer(xml.constData(), size_t(xml.size()),
                        pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration);
        std::ostringstream out;
        // Raw format adds no indentation. The other flag only stops pugixml from adding a
        // declaration of its own; the one that was parsed is still written.
        doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
        const std::string s = out.str();
        package.setPart(main, QByteArray(s.data(), qsizetype(s.size())));
        package.saveAs(target);
    }
}
BENCHMARK(BM_PackageFloor)->Unit(benchmark::kMillisecond);

void BM_BracketFill(benchmark::State &st)
{
    Setup b;
    fillState(b.state, QString());
    b.state.documents.CurrentDocument = b.protocol.workFile(QStringLiteral("Table1.docx"));
    // The state is filled once; each run fills the protocol again from the same data under the
    // same work file name.
    for (auto _ : st) {
        if (!b.protocol.fill()) {
            st.SkipWithError("fill failed");
            break;
        }
    }
}
BENCHMARK(BM_BracketFill)->Unit(benchmark::kMillisecond);

void BM_ResultFill(benchmark::State &st)
{
    Setup b;
    // The result draws on both tournaments, so they are filled before the clock starts.
    playDoubleEvent(b);
    for (auto _ : st) {
        if (!b.protocol.makeResultDocument()) {
            st.SkipWithError("result failed");
            break;
        }
    }
}
BENCHMARK(BM_ResultFill)->Unit(benchmark::kMillisecond);

void BM_CombinedDocument(benchmark::State &st)
{
    Setup b;
    playDoubleEvent(b);
    // The combined document needs the result document, which is made once here and not timed.
    if (!b.protocol.makeResultDocument()) {
        st.SkipWithError("result failed");
        return;
    }
    for (auto _ : st) {
        if (!b.protocol.makeCombinedDocument()) {
            st.SkipWithError("merge failed");
            break;
        }
    }
}
BENCHMARK(BM_CombinedDocument)->Unit(benchmark::kMillisecond);

} // namespace
