// The organiser's desk's costs over 2,000 athletes: an import from an .xlsx
// (read, previewed and registered into a new competition file), a key typed
// into the registration's search, the classes view (every class with its
// athletes and status), and a class taken at a table from a competition on a
// PostgreSQL server on the loopback (the bench starts its own).

#include "bench/BenchSupport.h"
#include "competition/AthleteImport.h"
#include "competition/OrganiserDesk.h"
#include "competition/TableDesk.h"
#include "tests/common/PostgresServer.h"
#include "tests/common/TestDoubles.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zip.h>

using namespace armscore;

namespace {

using bench::ensureApplication;

// A multiple of four, so each division gets exactly 500 athletes; over its 31 classes that makes
// about 16 in each. The benchmarks compare their results with this number.
constexpr int Athletes = 2000;

// Four divisions, their classes every 2 kg: some 16 athletes a class, as a tournament takes them.
const char *const Divisions[] = {"Men", "Women", "Juniors", "Masters"};

QString limits()
{
    // Gives "55 57 59 ... 113 113+": 30 limits two kilos apart and the open class, 31 in all,
    // separated by spaces for parseLimits().
    QStringList out;
    for (int w = 55; w <= 113; w += 2)
        out.append(QString::number(w));
    out.append(QStringLiteral("113+"));
    return out.join(QLatin1Char(' '));
}

QString nameOf(int i)
{
    // The surnames repeat every seven athletes, but the number at the end keeps each name
    // different: 0 gives "Ivanov Athlete 1", 7 gives "Ivanov Athlete 8".
    static const char *const Surnames[] = {"Ivanov", "Petrov", "Sidorov", "Smirnov", "Kuznetsov", "Popov", "Sokolov"};
    return QStringLiteral("%1 Athlete %2").arg(QLatin1String(Surnames[i % 7])).arg(i + 1);
}

// The cells of the entry list: a heading line, then the athletes.
QVector<QStringList> entryRows()
{
    QVector<QStringList> rows = {{"Name", "Team", "Level", "Division", "Year", "Weight"}};
    // The weight moves up a kilo only after four athletes, one from each division, so every
    // division is spread evenly over 55 to 114 kg. Athlete 5, for example, is in Women, Club 5,
    // born in 1975, and weighs 56.5: 55 + 5 / 4 is 56, and 5 % 10 gives the decimal.
    for (int i = 0; i < Athletes; ++i)
        rows.append({nameOf(i), QStringLiteral("Club %1").arg(i % 40), QStringLiteral("CMS"),
                     QLatin1String(Divisions[i % 4]), QString::number(1970 + i % 40),
                     QStringLiteral("%1.%2").arg(55 + (i / 4) % 60).arg(i % 10)});
    return rows;
}

QByteArray escaped(const QString &text)
{
    // The HTML escapes for <, >, & and the double quote are also valid in XML text, so a name with
    // such a character does not break the sheet.
    return text.toHtmlEscaped().toUtf8();
}

// A minimal .xlsx of one sheet, its texts shared strings, as spreadsheet programs write it.
bool writeXlsx(const QString &path, const QVector<QStringList> &rows)
{
    // The sheet and the shared strings grow side by side in one pass over the cells; count is the
    // index that the next shared string will have.
    QByteArray strings, sheet;
    int count = 0;
    // One letter for each column, so a row can have at most ten cells; the entry list has six.
    const char *columns = "ABCDEFGHIJ";
    sheet += "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
             "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (int r = 0; r < rows.size(); ++r) {
        sheet += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < rows[r].size(); ++c) {
            // Cell references count rows from 1: the first heading is A1, and the weight of the
            // first athlete (r = 1, c = 5) is F2.
            const QByteArray ref = QByteArray(1, columns[c]) + QByteArray::number(r + 1);
            bool number = false;
            rows[r][c].toDouble(&number);
            // A cell that reads as a number is stored as one, here the year and the weight. The
            // heading row is text whatever it holds.
            if (number && r > 0) {
                sheet += "<c r=\"" + ref + "\"><v>" + rows[r][c].toUtf8() + "</v></c>";
            } else {
                strings += "<si><t>" + escaped(rows[r][c]) + "</t></si>";
                // The index written is the position of the string just appended, so the two lines
                // must stay in step. Repeated texts are not merged: "CMS" is stored 2,000 times,
                // which is why count and uniqueCount are the same, 6 headings + 4 x 2,000 = 8,006.
                sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(count++) + "</v></c>";
            }
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    const QByteArray shared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                              "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
                              QByteArray::number(count) + "\" uniqueCount=\"" + QByteArray::number(count) + "\">" +
                              strings + "</sst>";
    // libzip does not copy these buffers; it reads them when the archive is closed. The array must
    // therefore live until zip_close() has returned.
    const std::pair<const char *, QByteArray> parts[] = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/sharedStrings.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Entries\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
         "Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
        {"xl/sharedStrings.xml", shared},
    };
    int error = 0;
    // An existing file at this path is emptied first, so no part of an older archive stays in it.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const auto &[name, data] : parts) {
        // The last argument, 0, leaves the bytes with the caller: libzip must not free memory that
        // belongs to a QByteArray.
        zip_source_t *source = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        if (!source || zip_file_add(z, name, source, ZIP_FL_ENC_UTF_8) < 0) {
            // A source belongs to the archive only once it has been added. After a failed add it
            // is still ours to free, and freeing a null one does nothing. Discarding the archive
            // then drops it without writing.
            zip_source_free(source);
            zip_discard(z);
            return false;
        }
    }
    // The file is actually written here, so a full disk or a bad path may show only in this
    // result.
    return zip_close(z) == 0;
}

// A competition of the two divisions, in a file or on a server.
bool addDivisions(OrganiserDesk &desk, benchmark::State &st)
{
    QString why;
    for (const char *name : Divisions) {
        Division d{QString(), 0, QLatin1String(name),
                   parseLimits(limits()).limits, DivisionArms::Left};
        // The first division that is refused marks the benchmark as skipped, and false tells the
        // caller to stop before it measures anything.
        if (!desk.saveDivision(d, true, &why)) {
            st.SkipWithError(qPrintable(why));
            return false;
        }
    }
    return true;
}

bool registerAll(OrganiserDesk &desk, benchmark::State &st)
{
    // The same steps as the timed import, but from rows in memory, without an .xlsx. The divisions
    // are read back from the desk, so addDivisions() has to come first; the list of athletes
    // already present is empty, since the callers use a new competition.
    QString why;
    const QVector<Division> divisions = desk.divisions(&why);
    SpreadsheetRows rows;
    rows.rows = entryRows();
    bool header = false;
    const QVector<ImportField> columns = guessColumns(rows, &header);
    const ImportPreview preview = previewImport(rows, columns, header, divisions, {}, true);
    // Anything short of all 2,000 would make the later timings describe a smaller competition.
    if (storeImport(desk, preview, true).stored != Athletes) {
        st.SkipWithError("import");
        return false;
    }
    return true;
}

// An import from the .xlsx, from reading the file to the athletes registered.
void BM_ImportXlsx(benchmark::State &st)
{
    ensureApplication();
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("entries.xlsx"));
    // The workbook is written once, before the loop; only reading it is part of the measured time.
    if (!writeXlsx(xlsx, entryRows())) {
        st.SkipWithError("xlsx");
        return;
    }
    int run = 0;
    for (auto _ : st) {
        // Making the store and its divisions is not timed. Each run needs a file of its own
        // (import-1, import-2, ...), because CreateNew makes a new one and athletes from an
        // earlier run would change the preview.
        st.PauseTiming();
        CompetitionStore store;
        QString why;
        store.open(fileAddress(dir.filePath(QStringLiteral("import-%1.armscore").arg(++run))), {},
                   CompetitionStore::Mode::CreateNew, true, &why);
        OrganiserDesk desk(store);
        if (!addDivisions(desk, st))
            break;
        st.ResumeTiming();
        const std::optional<SpreadsheetRows> rows = readSpreadsheet(xlsx, true, &why);
        if (!rows) {
            st.SkipWithError(qPrintable(why));
            break;
        }
        bool header = false;
        const QVector<ImportField> columns = guessColumns(*rows, &header);
        // The desk's divisions and athletes are read inside the timed part, as the preview needs
        // both. The store and the desk are also destroyed with the clock running, at the end of
        // the body.
        const ImportPreview preview = previewImport(*rows, columns, header, desk.divisions(&why), desk.athletes(&why), true);
        const ImportResult result = storeImport(desk, preview, true);
        if (result.stored != Athletes) {
            st.SkipWithError("not every athlete was registered");
            break;
        }
    }
}
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond);

// One key typed into the search: the rows that still match, of 2,000.
void BM_SearchKey(benchmark::State &st)
{
    // Works on a list in memory, without a store. The list is handed to the search before the
    // loop, so that cost stays out of the time for a key.
    QVector<Athlete> athletes;
    for (int i = 0; i < Athletes; ++i) {
        Athlete a;
        a.name = nameOf(i);
        a.team = QStringLiteral("Club %1").arg(i % 40);
        athletes.append(a);
    }
    AthleteSearch search;
    search.setAthletes(athletes);
    // The keys are taken in turn, so the result is an average over short and longer ones, not the
    // cost of a single key.
    const QStringList keys = {QStringLiteral("p"), QStringLiteral("po"), QStringLiteral("pop"), QStringLiteral("popov 1"),
                              QStringLiteral("popov 12"), QStringLiteral("club 3")};
    int k = 0;
    for (auto _ : st)
        benchmark::DoNotOptimize(search.find(keys[k++ % keys.size()]).size());
}
BENCHMARK(BM_SearchKey)->Unit(benchmark::kMicrosecond);

// The classes view of 2,000 athletes weighed in, in a competition file.
void BM_ClassesView(benchmark::State &st)
{
    ensureApplication();
    QTemporaryDir dir;
    CompetitionStore store;
    QString why;
    store.open(fileAddress(dir.filePath(QStringLiteral("classes.armscore"))), {}, CompetitionStore::Mode::CreateNew,
               true, &why);
    OrganiserDesk desk(store);
    if (!addDivisions(desk, st) || !registerAll(desk, st))
        return;
    for (auto _ : st) {
        const QVector<ClassEntry> classes = desk.classes(&why);
        // The sum over all classes must come to 2,000; an athlete left out of the view or listed
        // twice would change it.
        int athletes = 0;
        for (const ClassEntry &c : classes)
            athletes += int(c.athletes.size());
        if (athletes != Athletes) {
            st.SkipWithError("classes");
            break;
        }
    }
}
BENCHMARK(BM_ClassesView)->Unit(benchmark::kMillisecond);

// "Take Class..." at a table: the classes read, the class taken on the
// server, Tournament Info and the register filled; given back between runs.
void BM_TakeClassOnPostgres(benchmark::State &st)
{
    ensureApplication();
    test::PostgresServer server;
    QString why;
    if (!server.start(&why) || !server.createDatabase(QStringLiteral("bench"), &why)) {
        st.SkipWithError(qPrintable(why));
        return;
    }
    {
        // The inner block ends the life of the store and of the desks using it before the server
        // is stopped below.
        CompetitionStore store;
        if (!store.open(*parseStoreAddress(server.url(QStringLiteral("bench")), true, nullptr), server.password(),
                        CompetitionStore::Mode::MustExist, true, &why)) {
            st.SkipWithError(qPrintable(why));
            return;
        }
        OrganiserDesk desk(store);
        if (!addDivisions(desk, st) || !registerAll(desk, st))
            return;
        TournamentState state;
        state.EnglishUi = true;
        state.info.TableNumber = QStringLiteral("1");
        state.control(Control::Button2).visible = true;
        test::ScriptedPrompter prompter;
        prompter.alwaysYes = true;
        ParticipantRegister reg(state, prompter);
        TableDesk table(store, state, prompter, reg, QStringLiteral("bench-pc"));
        QString classId;
        // Keeps the first class with 12 to MaxPullers athletes; once classId is set, the later
        // ones are passed over. With about 16 to a class, one of ordinary size is taken.
        for (const ClassEntry &c : desk.classes(&why))
            if (c.athletes.size() >= 12 && c.athletes.size() <= MaxPullers && classId.isEmpty())
                classId = c.id;
        for (auto _ : st) {
            // The chosen class has at least 12 athletes, so fewer pullers in the state means that
            // the register was not filled properly.
            if (!table.take(classId) || state.PullerCount < 12) {
                st.SkipWithError(qPrintable(QStringLiteral("take: %1 %2").arg(classId, prompter.messages.join(QLatin1Char(' ')))));
                break;
            }
            // Giving the class back is not timed, but it has to happen in each run, since the next
            // one takes the same class again.
            st.PauseTiming();
            table.release();
            st.ResumeTiming();
        }
    }
    server.stop();
}
BENCHMARK(BM_TakeClassOnPostgres)->Unit(benchmark::kMillisecond);

} // namespace
