#include "competition/ResultsBook.h"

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
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

namespace armscore {

namespace {

// The distinct non-empty texts, in order of first appearance.
QStringList distinct(const QVector<TournamentRecord> &records, QString TournamentRecord::*field)
{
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

class TitleDocument {
public:
    TitleDocument()
    {
        pugi::xml_node d = m_doc.append_child("w:document");
        d.append_attribute("xmlns:w") = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
        d.append_attribute("xmlns:r") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
        m_body = d.append_child("w:body");
    }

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
        t.append_attribute("xml:space") = "preserve";
        t.text().set(text.toUtf8().constData());
        return p;
    }

    void table(const QStringList &headings, const QVector<QStringList> &rows, const QVector<int> &widths)
    {
        pugi::xml_node tbl = m_body.append_child("w:tbl");
        pugi::xml_node pr = tbl.append_child("w:tblPr");
        pr.append_child("w:jc").append_attribute("w:val") = "center";
        pugi::xml_node borders = pr.append_child("w:tblBorders");
        for (const char *side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
            pugi::xml_node b = borders.append_child(side);
            b.append_attribute("w:val") = "single";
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
                paragraph(cells[k], 22, bold, k != 1, false, 0, tc);
            }
        };
        row(headings, true);
        for (const QStringList &r : rows)
            row(r, false);
        m_body.append_child("w:p");
    }

    QByteArray xml()
    {
        pugi::xml_node sect = m_body.append_child("w:sectPr");
        pugi::xml_node size = sect.append_child("w:pgSz");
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

QStringList standingsHeadings(bool en)
{
    QStringList h = {caption(CompetitionText::ColumnRank, en), caption(CompetitionText::ColumnTeam, en),
                     caption(CompetitionText::ColumnPoints, en)};
    for (int p = 1; p <= 6; ++p)
        h.append(placeHeading(p, en));
    return h;
}

QStringList standingsRow(int rank, const TeamStanding &s)
{
    QStringList row = {QString::number(rank), s.team, QString::number(s.points)};
    for (int n : s.places)
        row.append(QString::number(n));
    return row;
}

QString printed(const QString &text)
{
    QString t = text;
    t.replace(NoBreakSpace, QLatin1Char(' '));
    if (t == TeamFiller || t == LevelFiller)
        return QStringLiteral("-");
    return t;
}

// One document filled from a template and entries in the work folder.
bool fillPart(const QString &path, const QString &templateName, const TReplaces &entries, bool english, QString *why)
{
    SilentPrompter silent;
    std::optional<DocumentError> failure;
    if (!ExtractRes(silent, english, RcData, templateName, path, &failure)) {
        *why = failure ? failure->message(english) : QString();
        return false;
    }
    if (!ReplaceInDocument(path, entries, WordReplaceContext())) {
        *why = caption(DocText::DocumentNotFound, english);
        return false;
    }
    return true;
}

} // namespace

bool writeRecordProtocol(const TournamentRecord &record, const QString &path, bool english, QString *why)
{
    try {
        return fillPart(path, protocolTemplate(record), protocolEntries(record), english, why);
    } catch (const DocumentError &e) {
        *why = e.message(english);
        return false;
    }
}

bool readBookContents(CompetitionStore &store, BookContents &out, QString *why)
{
    QString reason;
    out.info = store.info();
    out.records = store.records(true, &reason);
    if (reason.isEmpty())
        out.standings = computeStandings(resultLines(out.records));
    if (!reason.isEmpty()) {
        if (why)
            *why = reason;
        return false;
    }
    return true;
}

QVector<TournamentRecord> inBookOrder(QVector<TournamentRecord> records)
{
    std::stable_sort(records.begin(), records.end(), [](const TournamentRecord &a, const TournamentRecord &b) {
        const QString ea = a.eventName.simplified().toCaseFolded();
        const QString eb = b.eventName.simplified().toCaseFolded();
        if (ea != eb)
            return ea < eb;
        // Records made before divisions (none) come first, as they always stood.
        const QString da = a.division.simplified().toCaseFolded();
        const QString db = b.division.simplified().toCaseFolded();
        if (da != db)
            return da < db;
        const double wa = classWeight(a.weightClass), wb = classWeight(b.weightClass);
        if (wa != wb)
            return wa < wb;
        if (a.weightClass != b.weightClass)
            return a.weightClass < b.weightClass;
        if (a.eventId != b.eventId)
            return a.endedAt < b.endedAt;
        return a.secondArm < b.secondArm;
    });
    return records;
}

bool writeResultsBook(const BookContents &contents, const QString &path, bool en, QString *why)
{
    QTemporaryDir work;
    if (!work.isValid()) {
        *why = work.errorString();
        return false;
    }
    const QVector<TournamentRecord> records = inBookOrder(contents.records);
    try {
        // Title page and standings, on the template's styles.
        const QString title = work.filePath(QStringLiteral("title.docx"));
        SilentPrompter silent;
        std::optional<DocumentError> failure;
        if (!ExtractRes(silent, en, RcData, en ? QStringLiteral("tableEn") : QStringLiteral("table"), title,
                        &failure)) {
            *why = failure ? failure->message(en) : QString();
            return false;
        }
        TitleDocument doc;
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
        doc.paragraph(caption(CompetitionText::BookStandings, en), 32, true, true, true);
        QVector<QStringList> rows;
        for (int k = 0; k < contents.standings.size(); ++k)
            rows.append(standingsRow(k + 1, contents.standings[k]));
        doc.table(standingsHeadings(en), rows, {900, 6000, 1200, 900, 900, 900, 900, 900, 900});
        DocxPackage package(title);
        package.setPart(package.mainPartName(), doc.xml());
        package.saveAs(title);

        QStringList parts = {title};
        for (int k = 0; k < records.size(); ++k) {
            const TournamentRecord &r = records[k];
            const QString protocol = work.filePath(QStringLiteral("p%1.docx").arg(k));
            if (!fillPart(protocol, protocolTemplate(r), protocolEntries(r), en, why))
                return false;
            parts.append(protocol);
            if (!r.combined.isEmpty()) {
                const QString combined = work.filePath(QStringLiteral("c%1.docx").arg(k));
                if (!fillPart(combined, combinedTemplate(r), combinedEntries(r), en, why))
                    return false;
                parts.append(combined);
            }
        }
        if (!MergeDocumentList(parts, path, WordReplaceContext())) {
            *why = caption(DocText::DocumentNotFound, en);
            return false;
        }
    } catch (const DocumentError &e) {
        *why = e.message(en);
        return false;
    }
    return true;
}

namespace {

// A cell a spreadsheet reads as text: quoted when it must be, and never
// taken for a formula.
QString cell(const QString &value)
{
    QString v = value;
    v.replace(NoBreakSpace, QLatin1Char(' '));
    const bool formula = !v.isEmpty() &&
                         (v[0] == QLatin1Char('=') || v[0] == QLatin1Char('+') || v[0] == QLatin1Char('@') ||
                          v[0] == QLatin1Char('\t') || v[0] == QLatin1Char('\r') ||
                          (v[0] == QLatin1Char('-') && v.size() > 1 && v != QString(v.size(), QLatin1Char('-')) &&
                           !v.mid(1).at(0).isDigit()));
    if (formula)
        v.prepend(QLatin1Char('\''));
    if (v.contains(QLatin1Char('"')) || v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('\n')) ||
        v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char(';'))) {
        v.replace(QLatin1Char('"'), QLatin1String("\"\""));
        v = QLatin1Char('"') + v + QLatin1Char('"');
    }
    return v;
}

void csvRow(QString &out, const QStringList &cells)
{
    QStringList quoted;
    for (const QString &c : cells)
        quoted.append(cell(c));
    out += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

} // namespace

QByteArray resultsCsv(const BookContents &contents, bool en)
{
    using T = CompetitionText;
    QString out;
    csvRow(out, {caption(T::CsvStandings, en)});
    csvRow(out, standingsHeadings(en));
    for (int k = 0; k < contents.standings.size(); ++k)
        csvRow(out, standingsRow(k + 1, contents.standings[k]));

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
            const int pa = a.place.toInt(), pb = b.place.toInt();
            return (pa > 0 ? pa : 99) < (pb > 0 ? pb : 99);
        });
        for (const PullerEntry &p : pullers)
            csvRow(out, {r.eventName, r.division, r.weightClass, r.arm, r.eventType, p.place, p.score, p.name, printed(p.level),
                         printed(p.team), printed(p.weight), r.tableNumber,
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
    for (const TournamentRecord &r : records) {
        for (int k = 0; k < r.combined.size(); ++k) {
            const CombinedRow &c = r.combined[k];
            csvRow(out, {r.eventName, r.division, r.weightClass, QString::number(k + 1), c.name, printed(c.level), printed(c.team),
                         printed(c.weight), c.firstPlace, c.firstScore, c.secondPlace, c.secondScore,
                         QString::number(c.total)});
        }
    }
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

QByteArray csvText(const QVector<QStringList> &rows)
{
    QString out;
    for (const QStringList &r : rows)
        csvRow(out, r);
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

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
            doc.paragraph(t.heading, 28, true, true, k > 0, 240);
            if (!t.subheading.isEmpty())
                doc.paragraph(t.subheading, 22, false, true);
            QVector<QStringList> rows;
            for (const QStringList &r : t.rows) {
                QStringList printedRow;
                for (const QString &c : r)
                    printedRow.append(printed(c));
                rows.append(printedRow);
            }
            doc.table(t.headings, rows, t.widths);
        }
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
