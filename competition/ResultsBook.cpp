/*
 * Turns the records of a competition into its printed and exported results: a Word book, a CSV
 * text, single protocols and documents of plain tables. The book and the CSV both start from
 * BookContents, put the records into one order with inBookOrder() and only then look for double
 * events, because those are told by index into the sorted list. For the book, a list of parts is
 * made first; worker threads fill the parts from templates, and the calling thread joins them in
 * order. The target file is written last, so a book that fails or is cancelled before then leaves
 * it as it was.
 */
#include "competition/ResultsBook.h"

#include "documents/ProtocolFit.h"

#include "engine/AtomicFile.h"

#include "competition/CompetitionCaptions.h"
#include "competition/StateRecord.h"
#include "documents/DocxPackage.h"
#include "documents/TemplateStore.h"
#include "documents/WordReplace.h"
#include "engine/TeamName.h"
#include "engine/TournamentState.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace armscore {

namespace {

// The distinct non-empty texts, in order of first appearance.
QStringList distinct(const QVector<TournamentRecord> &records, QString TournamentRecord::*field)
{
    // The trimmed texts are compared exactly: two spellings that differ in case both appear.
    QStringList out;
    for (const TournamentRecord &r : records) {
        const QString t = (r.*field).trimmed();
        if (!t.isEmpty() && !out.contains(t))
            out.append(t);
    }
    return out;
}

// A weight class as a number for ordering: "110+" just after "110".
double classWeight(const QString &weightClass)
{
    // Only the digits at the start count: "110" gives 110, "110+" gives 110.5, and "80,5" gives
    // 80. A text that starts otherwise, such as "+110" or a word, gives no number and goes behind
    // all the others with 1e9.
    QString digits;
    for (const QChar c : weightClass.trimmed()) {
        if (!c.isDigit())
            break;
        digits.append(c);
    }
    bool ok = false;
    const double w = digits.toDouble(&ok);
    if (!ok)
        return 1e9;
    return weightClass.contains(QLatin1Char('+')) ? w + 0.5 : w;
}

// Builds the main part of a Word document by hand: paragraphs and tables are appended to the body
// in the order of the calls. The result is taken either with xml(), as a whole document, or with
// bodyXml(), as a piece to be put into another one. WordprocessingML fixes the order of the
// elements inside the property blocks, so new properties must go in at their proper place and not
// simply at the end.
class TitleDocument {
public:
    TitleDocument()
    {
        pugi::xml_node d = m_doc.append_child("w:document");
        d.append_attribute("xmlns:w") = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
        d.append_attribute("xmlns:r") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
        m_body = d.append_child("w:body");
    }

    // Sizes are in half points and the space before in twentieths of a point: 56 and 3600 make a
    // text of 28 pt set 180 pt down. Without `into` the paragraph goes to the end of the body;
    // table() passes a cell there.
    pugi::xml_node paragraph(const QString &text, int halfPoints, bool bold, bool center, bool newPage = false,
                             int spaceBefore = 0, pugi::xml_node into = {})
    {
        pugi::xml_node p = (into ? into : m_body).append_child("w:p");
        pugi::xml_node ppr = p.append_child("w:pPr");
        if (newPage)
            ppr.append_child("w:pageBreakBefore");
        if (spaceBefore > 0) {
            pugi::xml_node spacing = ppr.append_child("w:spacing");
            spacing.append_attribute("w:before") = spaceBefore;
        }
        if (center)
            ppr.append_child("w:jc").append_attribute("w:val") = "center";
        pugi::xml_node r = p.append_child("w:r");
        pugi::xml_node rpr = r.append_child("w:rPr");
        if (bold)
            rpr.append_child("w:b");
        rpr.append_child("w:sz").append_attribute("w:val") = halfPoints;
        rpr.append_child("w:szCs").append_attribute("w:val") = halfPoints;
        pugi::xml_node t = r.append_child("w:t");
        // Without this Word drops the spaces at the start and the end of the text.
        t.append_attribute("xml:space") = "preserve";
        t.text().set(text.toUtf8().constData());
        return p;
    }

    // The widths are in twentieths of a point, one for each column. They are written twice, in the
    // grid and in each cell, and a cell beyond the end of the list gets 1000.
    void table(const QStringList &headings, const QVector<QStringList> &rows, const QVector<int> &widths)
    {
        pugi::xml_node tbl = m_body.append_child("w:tbl");
        pugi::xml_node pr = tbl.append_child("w:tblPr");
        pr.append_child("w:jc").append_attribute("w:val") = "center";
        pugi::xml_node borders = pr.append_child("w:tblBorders");
        for (const char *side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
            pugi::xml_node b = borders.append_child(side);
            b.append_attribute("w:val") = "single";
            // Border widths are in eighths of a point, so 4 is half a point.
            b.append_attribute("w:sz") = 4;
        }
        pugi::xml_node grid = tbl.append_child("w:tblGrid");
        for (int wdt : widths)
            grid.append_child("w:gridCol").append_attribute("w:w") = wdt;
        auto row = [&](const QStringList &cells, bool bold) {
            pugi::xml_node tr = tbl.append_child("w:tr");
            for (int k = 0; k < cells.size(); ++k) {
                pugi::xml_node tc = tr.append_child("w:tc");
                pugi::xml_node tcw = tc.append_child("w:tcPr").append_child("w:tcW");
                tcw.append_attribute("w:w") = widths.value(k, 1000);
                tcw.append_attribute("w:type") = "dxa";
                // A cell must hold at least one paragraph to be valid, so an empty text gets one
                // as well. The second column, which holds the team in the standings, is the only
                // one not centred.
                paragraph(cells[k], 22, bold, k != 1, false, 0, tc);
            }
        };
        row(headings, true);
        for (const QStringList &r : rows)
            row(r, false);
        // Word joins two tables that follow each other directly; the empty paragraph keeps the
        // next one apart.
        m_body.append_child("w:p");
    }

    // The body's elements as XML, for a part of a book.
    QByteArray bodyXml() const
    {
        std::ostringstream out;
        for (pugi::xml_node n : m_body.children())
            n.print(out, "", pugi::format_raw, pugi::encoding_utf8);
        const std::string s = out.str();
        return QByteArray(s.data(), qsizetype(s.size()));
    }

    QByteArray xml()
    {
        // The section's properties must be the last element of the body, and each call appends
        // them again: call this once, after all the content. bodyXml() leaves them out, so that a
        // piece brings no page settings into the book.
        pugi::xml_node sect = m_body.append_child("w:sectPr");
        pugi::xml_node size = sect.append_child("w:pgSz");
        // A4 on its side in twentieths of a point: 297 mm by 210 mm.
        size.append_attribute("w:w") = 16838;
        size.append_attribute("w:h") = 11906;
        size.append_attribute("w:orient") = "landscape";
        std::ostringstream out;
        m_doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
        const std::string s = out.str();
        return QByteArray(s.data(), qsizetype(s.size()));
    }

private:
    pugi::xml_document m_doc;
    pugi::xml_node m_body;
};

// Nine columns: rank, team, points and the places 1 to 6. standingsRow() must give its cells in
// the same order, and the widths in writeResultsBook() are nine as well.
QStringList standingsHeadings(bool en)
{
    QStringList h = {caption(CompetitionText::ColumnRank, en), caption(CompetitionText::ColumnTeam, en),
                     caption(CompetitionText::ColumnPoints, en)};
    for (int p = 1; p <= 6; ++p)
        h.append(placeHeading(p, en));
    return h;
}

QStringList standingsRow(const TeamStanding &s)
{
    QStringList row = {QString::number(s.rank), s.team, QString::number(s.points)};
    for (int n : s.places)
        row.append(QString::number(n));
    return row;
}

QString printed(const QString &text)
{
    // For showing only: no-break spaces become ordinary ones, and a text that is just a filler
    // becomes a dash. The record keeps its own text.
    QString t = text;
    t.replace(NoBreakSpace, QLatin1Char(' '));
    if (t == LevelFiller || t == WeightFiller)
        return QStringLiteral("-");
    return t;
}

// One document filled from a template and entries in the work folder.
bool fillPart(const QString &path, const QString &templateName, const TReplaces &entries, bool english, QString *why)
{
    SilentPrompter silent;
    std::optional<DocumentError> failure;
    // The template is laid down at `path` itself and then filled there, so after a failure of the
    // second step the unfilled template may still lie at that place.
    if (!ExtractRes(silent, english, RcData, templateName, path, &failure)) {
        *why = failure ? failure->message(english) : QString();
        return false;
    }
    const FittedProtocol fitted = fitProtocol(templateName, entries);
    if (!ReplaceInDocument(path, fitted.entries, WordReplaceContext(), fitted.tables)) {
        *why = caption(DocText::DocumentNotFound, english);
        return false;
    }
    return true;
}

} // namespace

// A failure can come in two ways, as false from fillPart() or as a thrown DocumentError; both end
// as false with a text in `why`, and no DocumentError gets out to the caller.
bool writeRecordProtocol(const TournamentRecord &record, const QString &path, bool english, QString *why)
{
    try {
        return fillPart(path, protocolTemplate(record), protocolEntries(record), english, why);
    } catch (const DocumentError &e) {
        *why = e.message(english);
        return false;
    }
}

bool readBookContents(CompetitionStore &store, BookContents &out, bool english, QString *why)
{
    QString reason;
    out.info = store.info();
    // A failed read is told through `reason` alone. The standings are then not computed, though
    // `out` already has the info and whatever records came back, so it must not be used after
    // false.
    out.records = store.records(true, &reason);
    if (reason.isEmpty())
        out.standings = computeStandings(resultLines(out.records), {}, english);
    if (!reason.isEmpty()) {
        if (why)
            *why = reason;
        return false;
    }
    return true;
}

// Takes the list by value and returns the sorted copy, so the caller's stays as it is. The keys
// are compared one after the other: event, division, class, and within a class the tournament and
// its arm.
QVector<TournamentRecord> inBookOrder(QVector<TournamentRecord> records)
{
    std::stable_sort(records.begin(), records.end(), [](const TournamentRecord &a, const TournamentRecord &b) {
        // Names that differ only in case or spacing count as one event, so its classes are not
        // split into two groups.
        const QString ea = a.eventName.simplified().toCaseFolded();
        const QString eb = b.eventName.simplified().toCaseFolded();
        if (ea != eb)
            return ea < eb;
        // Records made before divisions (none) come first, as they always stood.
        const QString da = a.division.simplified().toCaseFolded();
        const QString db = b.division.simplified().toCaseFolded();
        if (da != db)
            return da < db;
        // Compared as numbers, since as texts "110" would come before "90".
        const double wa = classWeight(a.weightClass), wb = classWeight(b.weightClass);
        if (wa != wb)
            return wa < wb;
        // Different classes can give one number, as "80,5" and "80,9" both give 80; the text then
        // decides, so that their records do not mix.
        if (a.weightClass != b.weightClass)
            return a.weightClass < b.weightClass;
        if (a.eventId != b.eventId)
            return a.endedAt < b.endedAt;
        return a.secondArm < b.secondArm;
    });
    return records;
}

namespace {

// One part of the book after its title pages.
struct BookPart {
    // Points into the sorted list of records, as `current` does. That list must outlive the parts
    // and must not be changed while they are in use.
    const TournamentRecord *record = nullptr;
    enum class Kind { Protocol, Combined, NoCombined } kind = Kind::Protocol;
    const QVector<TournamentRecord> *current = nullptr; // for Combined: the records `arms` points into
    DoubleEventArms arms;
};

// A NoCombined part has no template: callers must deal with that kind before they ask, or they get
// the combined one.
QString templateOf(const BookPart &part)
{
    return part.kind == BookPart::Kind::Protocol ? protocolTemplate(*part.record) : combinedTemplate(*part.record);
}

// Every part in the order of the book: each current tournament's protocol,
// and after the later arm of a double event its result, made from the two
// arms that count (or a page that says why there is none).
std::vector<BookPart> bookParts(const QVector<TournamentRecord> &records)
{
    // With arms at 3 and 4 the entry is kept under 4, so the result follows the protocol of record
    // 4. The larger index is taken because either arm may stand first.
    QHash<qsizetype, DoubleEventArms> after; // by the later arm's index
    for (const DoubleEventArms &arms : doubleEventArms(records))
        after.insert(std::max(arms.first, arms.second), arms);
    std::vector<BookPart> parts;
    for (qsizetype k = 0; k < records.size(); ++k) {
        parts.push_back({&records[k], BookPart::Kind::Protocol, &records, {}});
        const auto arms = after.constFind(k);
        if (arms == after.cend())
            continue;
        const bool none = arms->state == DoubleEventArms::State::NotOne;
        // The combined part carries the second arm's record, wherever that arm stands; event,
        // class and template are taken from it.
        parts.push_back({&records[arms->second], none ? BookPart::Kind::NoCombined : BookPart::Kind::Combined,
                         &records, *arms});
    }
    return parts;
}

QString classNamed(const TournamentRecord &r)
{
    // The last trim removes the space that an empty event name or class title would leave at
    // either end.
    return QStringList{r.eventName.trimmed(), classTitle(r.division, r.weightClass).trimmed()}.join(QLatin1Char(' ')).trimmed();
}

// Runs make(k) for every k below `count` on `threads` threads and hands the
// results to take(k, result) in the order of k on the calling thread, with a
// few results at most waiting. Ends early when stop() says so; a failure of
// make() ends it and is thrown again on the calling thread.
void inParallelInOrder(int count, int threads, const std::function<QByteArray(int)> &make,
                       const std::function<void(int, QByteArray &&)> &take, const std::function<bool()> &stop)
{
    if (count <= 0)
        return;
    // Guards everything declared below up to `failure`. `ready` tells the calling thread that a
    // result or a failure has come, `room` tells the workers that they may start another k.
    // `threads` must be at least 1, as otherwise nothing would ever fill `done`.
    std::mutex mutex;
    std::condition_variable ready, room;
    std::map<int, QByteArray> done;
    int next = 0;      // the next k to make
    int taken = 0;     // how many were taken
    bool ending = false;
    std::exception_ptr failure;
    // How far the making may run ahead of the taking, which bounds the results held in memory.
    // With 4 threads it is 8: while none is taken, k = 0 to 7 may be made, and 8 waits until
    // result 0 is taken.
    const int ahead = 2 * threads;
    auto worker = [&] {
        for (;;) {
            int k;
            {
                std::unique_lock lock(mutex);
                room.wait(lock, [&] { return ending || next >= count || next < taken + ahead; });
                if (ending || next >= count)
                    return;
                // Taken under the lock, so each k goes to one worker only.
                k = next++;
            }
            QByteArray result;
            try {
                // Runs without the lock; held here, it would let just one worker make something at
                // a time.
                result = make(k);
            } catch (...) {
                // An exception that leaves a thread's function ends the program, so it is kept for
                // the calling thread. Only the first is kept, and both conditions are woken so
                // that nobody goes on waiting for a result that will not come.
                std::lock_guard lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                ending = true;
                ready.notify_all();
                room.notify_all();
                return;
            }
            std::lock_guard lock(mutex);
            done.emplace(k, std::move(result));
            ready.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(worker);
    // Only this thread changes `taken`, so it can read it here without the lock; the change itself
    // is made under the lock because the workers read it.
    while (taken < count) {
        std::unique_lock lock(mutex);
        // Looks at stop() now and then while it waits.
        while (!ending && done.count(taken) == 0) {
            if (stop && stop()) {
                ending = true;
                break;
            }
            // The time limit is there for stop(): no worker signals a cancelling, so without it
            // the wait would last until the next result.
            ready.wait_for(lock, std::chrono::milliseconds(50));
        }
        // Results that are made but not yet taken are dropped. The workers must be woken here, or
        // those waiting for room would never end and the join below would hang.
        if (ending) {
            room.notify_all();
            break;
        }
        QByteArray result = std::move(done[taken]);
        done.erase(taken);
        // take() runs without the lock, so that workers can hand in their results meanwhile. The
        // order holds all the same, as take() is called from this thread alone.
        lock.unlock();
        take(taken, std::move(result));
        lock.lock();
        ++taken;
        room.notify_all();
    }
    for (std::thread &t : pool)
        t.join();
    // Only after the joins: the workers use this function's local variables and must have ended
    // before it is left.
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

bool writeResultsBook(const BookContents &contents, const QString &path, bool en, QString *why,
                      const ExportSteps &steps)
{
    auto cancelled = [&steps] { return steps.cancelled && steps.cancelled(); };
    // Sets the message and gives the false to return, so that each place that finds the export
    // cancelled is a single line.
    auto stopped = [&] {
        *why = caption(CompetitionText::ExportCancelled, en);
        return false;
    };
    // Holds the title page and the extracted templates; the folder and its files go when the
    // function is left.
    QTemporaryDir work;
    if (!work.isValid()) {
        *why = work.errorString();
        return false;
    }
    // The parts point into this list, so it is const and declared before them.
    const QVector<TournamentRecord> records = inBookOrder(contents.records);
    const std::vector<BookPart> parts = bookParts(records);
    // A DocumentError thrown on a worker thread arrives here too, since inParallelInOrder() throws
    // it again on this thread.
    try {
        SilentPrompter silent;
        std::optional<DocumentError> failure;
        auto extract = [&](const QString &templateName, const QString &file) {
            if (ExtractRes(silent, en, RcData, templateName, file, &failure))
                return true;
            *why = failure ? failure->message(en) : QString();
            return false;
        };
        // Title page and standings, on the template's styles.
        const QString title = work.filePath(QStringLiteral("title.docx"));
        if (!extract(en ? QStringLiteral("tableEn") : QStringLiteral("table"), title))
            return false;
        TitleDocument doc;
        // What the competition's own data leaves empty is put together from the records: events
        // "A", "B" and "A" again give "A / B". Venue and dates below go the same way, and their
        // lines are left out when the records have none either.
        const QString name = contents.info.name.trimmed().isEmpty()
                                 ? distinct(records, &TournamentRecord::eventName).join(QStringLiteral(" / "))
                                 : contents.info.name.trimmed();
        const QString venue = contents.info.venue.trimmed().isEmpty()
                                  ? distinct(records, &TournamentRecord::venue).join(QStringLiteral(", "))
                                  : contents.info.venue.trimmed();
        const QString dates = contents.info.dates.trimmed().isEmpty()
                                  ? distinct(records, &TournamentRecord::eventDate).join(QStringLiteral(", "))
                                  : contents.info.dates.trimmed();
        doc.paragraph(name, 56, true, true, false, 3600);
        if (!venue.isEmpty())
            doc.paragraph(caption(CompetitionText::BookVenue, en).arg(venue), 32, false, true, false, 600);
        if (!dates.isEmpty())
            doc.paragraph(caption(CompetitionText::BookDates, en).arg(dates), 32, false, true, false, 200);
        // Starts a new page, so that the name, venue and dates stand alone on the first one.
        doc.paragraph(caption(CompetitionText::BookStandings, en), 32, true, true, true);
        QVector<QStringList> rows;
        for (const TeamStanding &s : contents.standings)
            rows.append(standingsRow(s));
        doc.table(standingsHeadings(en), rows, {900, 6000, 1200, 900, 900, 900, 900, 900, 900});
        {
            // Only the main part of the extracted template is replaced; its other parts, the
            // styles among them, stay in the package.
            DocxPackage package(title);
            package.setPart(package.mainPartName(), doc.xml());
            package.saveAs(title);
        }

        // Every template the parts are filled from, once.
        DocumentAssembly book(title);
        // From a template's name to the number the book gave it. Filled here completely before the
        // threads start, as they only read it.
        QHash<QString, int> sources;
        for (const BookPart &part : parts) {
            if (part.kind == BookPart::Kind::NoCombined)
                continue;
            const QString templateName = templateOf(part);
            // Many parts share a template, so each is extracted and added at its first use only.
            if (sources.contains(templateName))
                continue;
            const QString file = work.filePath(templateName + QStringLiteral(".docx"));
            if (!extract(templateName, file))
                return false;
            sources.insert(templateName, book.addSource(file));
        }

        // The parts filled on every core, put into the book in order.
        const int total = int(parts.size());
        // Called on several threads at once: it only reads the parts and the sources, and leaves
        // the joining to take(). Parts are numbered from 1 for the filling, so that each has a
        // number of its own.
        auto make = [&](int k) {
            const BookPart &part = parts[size_t(k)];
            switch (part.kind) {
            case BookPart::Kind::Protocol:
                return book.fill(sources.value(templateOf(part)), protocolEntries(*part.record), k + 1);
            case BookPart::Kind::Combined: {
                // A copy, because the record belongs to the shared list. Its combined rows are
                // replaced by ones made now from the two arms that count.
                TournamentRecord second = *part.record;
                second.combined = combinedRows(*part.current, part.arms);
                return book.fill(sources.value(templateOf(part)), combinedEntries(second), k + 1);
            }
            case BookPart::Kind::NoCombined: {
                TitleDocument note;
                // A line of 14 pt, 120 pt down, that names the class whose combined result is not
                // shown.
                note.paragraph(caption(CompetitionText::CombinedNotShown, en).arg(classNamed(*part.record)), 28,
                               false, true, false, 2400);
                return note.bodyXml();
            }
            }
            return QByteArray();
        };
        auto take = [&](int k, QByteArray &&body) {
            // A guess from the first part, with a tenth on top: 40,000 bytes and 50 parts reserve
            // 2,200,000. It spares the book from growing again and again.
            if (k == 0)
                book.reserve(qsizetype(double(body.size()) * total * 1.1));
            book.append(body);
            if (steps.progress)
                steps.progress(k + 1, total);
        };
        // No more threads than parts: 8 cores and 3 parts make 3 threads. With no parts it is 1,
        // and the call below returns at once.
        const int threads = std::clamp(QThread::idealThreadCount(), 1, std::max(1, total));
        inParallelInOrder(total, threads, make, take, cancelled);
        // The call above returns normally when it was stopped, and it asks only while it waits for
        // a result. So it is asked again here, and once more after finish(), the last moment
        // before the target is written.
        if (cancelled())
            return stopped();
        const QByteArray bytes = book.finish();
        if (cancelled())
            return stopped();
        if (const auto failed = writeFileAtomically(path, bytes)) {
            *why = fileErrorText(*failed, en);
            return false;
        }
    } catch (const DocumentError &e) {
        *why = e.message(en);
        return false;
    }
    return true;
}

namespace {

// Whether a spreadsheet would read the text as a plain number ("-3", "80,5").
bool plainNumber(const QString &v)
{
    static const QRegularExpression Number(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)?$"));
    return Number.match(v).hasMatch();
}

} // namespace

// Makes one cell of a CSV line from any text. A spreadsheet takes a text that starts like a
// formula for one, so such a text gets an apostrophe in front: "=A1" becomes "'=A1". A lone dash
// and plain numbers such as "-3" stay as they are.
QString csvCell(const QString &value)
{
    QString v = value;
    v.replace(NoBreakSpace, QLatin1Char(' '));
    static const QString FormulaStarts = QStringLiteral("=+-@\t\r");
    const bool formula = !v.isEmpty() && FormulaStarts.contains(v[0]) && v != QLatin1String("-") && !plainNumber(v);
    if (formula)
        v.prepend(QLatin1Char('\''));
    // Done after the apostrophe, which so ends up inside the quotes. A comma separates the cells
    // here, and a semicolon does so for spreadsheets in some languages, so both call for quotes:
    // 80,5 is written as "80,5".
    if (v.contains(QLatin1Char('"')) || v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('\n')) ||
        v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char(';'))) {
        // Quotes inside are doubled before the outer ones are added; the other way round, the
        // outer ones would be doubled too.
        v.replace(QLatin1Char('"'), QLatin1String("\"\""));
        v = QLatin1Char('"') + v + QLatin1Char('"');
    }
    return v;
}

namespace {

// Quotes each cell itself, so callers pass the plain texts; a cell quoted before would be quoted
// twice.
void csvRow(QString &out, const QStringList &cells)
{
    QStringList quoted;
    for (const QString &c : cells)
        quoted.append(csvCell(c));
    out += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

} // namespace

QByteArray resultsCsv(const BookContents &contents, bool en)
{
    using T = CompetitionText;
    // Three tables in one text, each with a title line and a headings line, and an empty line
    // between them. Headings and cells are matched by position only, so a new column must go into
    // both lists at the same place.
    QString out;
    csvRow(out, {caption(T::CsvStandings, en)});
    csvRow(out, standingsHeadings(en));
    for (int k = 0; k < contents.standings.size(); ++k)
        csvRow(out, standingsRow(contents.standings[k]));

    const QVector<TournamentRecord> records = inBookOrder(contents.records);
    out += QStringLiteral("\r\n");
    csvRow(out, {caption(T::CsvResults, en)});
    csvRow(out, {caption(T::ColumnEvent, en), caption(T::ColumnDivision, en), caption(T::ColumnClass, en),
                 caption(T::ColumnArm, en), caption(T::ColumnType, en),
                 caption(T::ColumnPlace, en), caption(T::ColumnScore, en),
                 caption(T::ColumnName, en), caption(T::ColumnLevel, en),
                 caption(T::ColumnTeam, en), caption(T::ColumnWeight, en),
                 caption(T::ColumnTable, en), caption(T::ColumnEndedAt, en),
                 caption(T::CsvTournament, en)});
    for (const TournamentRecord &r : records) {
        QVector<PullerEntry> pullers = r.pullers;
        // In place order, the unplaced after in table order.
        std::stable_sort(pullers.begin(), pullers.end(), [](const PullerEntry &a, const PullerEntry &b) {
            // A place that is not a number reads as 0 and counts as 99: places "2", "" and "1"
            // come out as "1", "2" and "". The sort is stable, which keeps the unplaced in their
            // order.
            const int pa = a.place.toInt(), pb = b.place.toInt();
            return (pa > 0 ? pa : 99) < (pb > 0 ? pb : 99);
        });
        for (const PullerEntry &p : pullers)
            csvRow(out, {r.eventName, r.division, r.weightClass, r.arm, r.eventType, p.place, p.score, p.name, printed(p.level),
                         teamDisplay(p.team), printed(p.weight), r.tableNumber,
                         r.endedAt.toUTC().toString(Qt::ISODate), r.id});
    }

    out += QStringLiteral("\r\n");
    csvRow(out, {caption(T::CsvCombined, en)});
    csvRow(out, {caption(T::ColumnEvent, en), caption(T::ColumnDivision, en), caption(T::ColumnClass, en),
                 caption(T::ColumnRank, en), caption(T::ColumnName, en),
                 caption(T::ColumnLevel, en), caption(T::ColumnTeam, en),
                 caption(T::ColumnWeight, en),
                 caption(T::CsvFirstArm, en) + QLatin1Char(' ') + caption(T::ColumnPlace, en),
                 caption(T::CsvFirstArm, en) + QLatin1Char(' ') + caption(T::ColumnScore, en),
                 caption(T::CsvSecondArm, en) + QLatin1Char(' ') + caption(T::ColumnPlace, en),
                 caption(T::CsvSecondArm, en) + QLatin1Char(' ') + caption(T::ColumnScore, en),
                 caption(T::CsvTotal, en)});
    // Each made from the two arm records that count; a class whose two arms
    // are not one double event's says so in its line.
    for (const DoubleEventArms &arms : doubleEventArms(records)) {
        // The indexes hold for this sorted list only, the one doubleEventArms() was given. The
        // event and the class are taken from the second arm's record.
        const TournamentRecord &r = records[arms.second];
        if (arms.state == DoubleEventArms::State::NotOne) {
            csvRow(out, {r.eventName, r.division, r.weightClass,
                         caption(T::CombinedNotShown, en).arg(classNamed(r))});
            continue;
        }
        const QVector<CombinedRow> rows = combinedRows(records, arms);
        for (int k = 0; k < rows.size(); ++k) {
            const CombinedRow &c = rows[k];
            // The rank is the row's position, so the rows must come from combinedRows() in the
            // order of the result.
            csvRow(out, {r.eventName, r.division, r.weightClass, QString::number(k + 1), c.name, printed(c.level),
                         teamDisplay(c.team), printed(c.weight), c.firstPlace, c.firstScore, c.secondPlace,
                         c.secondScore, QString::number(c.total)});
        }
    }
    // The byte order mark lets spreadsheets see that the text is UTF-8; without it some read
    // accented and Cyrillic letters wrongly.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

bool writeResultsCsv(const BookContents &contents, const QString &path, bool english, QString *why)
{
    if (const auto failure = writeFileAtomically(path, resultsCsv(contents, english))) {
        *why = fileErrorText(*failure, english);
        return false;
    }
    return true;
}

// For tables that callers have put together themselves: the same quoting, line ends and byte order
// mark as in the results, with no title or headings added.
QByteArray csvText(const QVector<QStringList> &rows)
{
    QString out;
    for (const QStringList &r : rows)
        csvRow(out, r);
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

// The tables are built in memory and then take the place of the template's main part. Each has a
// heading, may have a subheading, and brings its own column widths.
bool writeTablesDocument(const QString &title, const QVector<DocumentTable> &tables, const QString &path,
                         bool en, QString *why)
{
    QTemporaryDir work;
    if (!work.isValid()) {
        *why = work.errorString();
        return false;
    }
    try {
        // On the styles of the protocol's template, as the results book's title page.
        const QString document = work.filePath(QStringLiteral("tables.docx"));
        SilentPrompter silent;
        std::optional<DocumentError> failure;
        if (!ExtractRes(silent, en, RcData, en ? QStringLiteral("tableEn") : QStringLiteral("table"), document,
                        &failure)) {
            *why = failure ? failure->message(en) : QString();
            return false;
        }
        TitleDocument doc;
        doc.paragraph(title, 36, true, true);
        for (int k = 0; k < tables.size(); ++k) {
            const DocumentTable &t = tables[k];
            // The first table stays on the page of the title; each later one starts a new page.
            doc.paragraph(t.heading, 28, true, true, k > 0, 240);
            if (!t.subheading.isEmpty())
                doc.paragraph(t.subheading, 22, false, true);
            QVector<QStringList> rows;
            for (const QStringList &r : t.rows) {
                // Fillers and no-break spaces are replaced in the cells only; the headings go in
                // as they are given.
                QStringList printedRow;
                for (const QString &c : r)
                    printedRow.append(printed(c));
                rows.append(printedRow);
            }
            doc.table(t.headings, rows, t.widths);
        }
        // Comes after the last table, because xml() closes the body with the page settings. The
        // extracted template is only read here, and the finished document goes to `path`.
        DocxPackage package(document);
        package.setPart(package.mainPartName(), doc.xml());
        package.saveAs(path);
    } catch (const DocumentError &e) {
        *why = e.message(en);
        return false;
    }
    return true;
}

} // namespace armscore
