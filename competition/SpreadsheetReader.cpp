// The spreadsheet reader module: the first sheet of an .xlsx or .ods
// workbook, and the rows of a CSV text, read with liborcus (see
// SpreadsheetReader.h for why this is a module of its own).

#include "competition/SpreadsheetReader.h"

#include <QLocale>

#include <orcus/csv_parser.hpp>
#include <orcus/format_detection.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace armscore {

namespace {

namespace iface = orcus::spreadsheet::iface;
using orcus::spreadsheet::col_t;
using orcus::spreadsheet::row_t;

// The length is passed along because a string_view need not end in a zero byte.
QString fromUtf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A number cell as a person reads it: 75, 75.5, 1990.
QString numberText(double value)
{
    // Only whole values below 1e15 are converted to qint64, where the conversion is exact;
    // infinities, NaN and larger numbers take the general form below. So 1990.0 becomes "1990",
    // not "1990.0", and 75.5 goes on to the next return.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // The C locale keeps the decimal point whatever the system's language, and twelve significant
    // digits hide binary residue: 0.1 + 0.2 reads "0.3".
    return QLocale::c().toString(value, 'g', 12);
}

// The cells of the first sheet.
class Cells {
public:
    void set(row_t row, col_t col, const QString &value)
    {
        // Indexes are zero-based. A cell beyond the limits is dropped here, so that one stray cell
        // far down the sheet cannot make rows() pad out a huge table.
        if (row < 0 || col < 0 || row >= MaxSpreadsheetRows || col >= MaxSpreadsheetColumns)
            return;
        m_cells[{int(row), int(col)}] = value;
    }
    // Makes a dense table of the sparse cells. A single cell at row 2, column 1 gives two empty
    // rows and then a row of two texts, the first of them empty. Rows after the last stored cell
    // do not appear.
    SpreadsheetRows rows() const
    {
        SpreadsheetRows out;
        for (const auto &[at, value] : m_cells) {
            const auto [row, col] = at;
            while (out.rows.size() <= row)
                out.rows.append(QStringList());
            // Taken only after the rows have grown, since appending may move them and leave an
            // earlier reference dangling.
            QStringList &r = out.rows[row];
            while (r.size() <= col)
                r.append(QString());
            r[col] = value;
        }
        return out;
    }

private:
    // Keyed by row, then column; a second value for the same cell replaces the first.
    std::map<std::pair<int, int>, QString> m_cells;
};

// The workbook's string table. Cells name their text by the index returned from here, so entries
// keep their position once added. Text made of several formatted segments is joined, and its
// formatting is ignored.
class SharedStrings : public iface::import_shared_strings {
public:
    size_t append(std::string_view s) override
    {
        strings.emplace_back(s);
        return strings.size() - 1;
    }
    // A text already in the table gets a second entry; either index leads to the same text.
    size_t add(std::string_view s) override { return append(s); }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                                orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t) override
    {
    }
    void append_segment(std::string_view s) override { m_segments.append(s); }
    // Makes one entry of the segments gathered so far: "Iva" and "nov" become "Ivanov". Without
    // the clearing, the next segmented text would begin with this one.
    size_t commit_segments() override
    {
        const size_t at = append(m_segments);
        m_segments.clear();
        return at;
    }
    // An index outside the table reads as an empty text.
    QString at(size_t index) const { return index < strings.size() ? QString::fromStdString(strings[index]) : QString(); }

    std::vector<std::string> strings;

private:
    std::string m_segments;
};

// Receives one sheet's cells, turns each kind of value into text and hands it to Cells. A shared
// string is looked up as its cell arrives, so the table has to hold it by then; otherwise the cell
// becomes empty.
class Sheet : public iface::import_sheet {
public:
    Sheet(Cells *cells, const SharedStrings &strings) : m_cells(cells), m_strings(strings) {}
    void set_auto(row_t row, col_t col, std::string_view s) override { put(row, col, fromUtf8(s)); }
    void set_string(row_t row, col_t col, orcus::spreadsheet::string_id_t id) override
    {
        put(row, col, m_strings.at(id));
    }
    void set_value(row_t row, col_t col, double value) override { put(row, col, numberText(value)); }
    void set_bool(row_t row, col_t col, bool value) override
    {
        put(row, col, value ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // The time of day is dropped and the date zero-padded: 7 March 1990 becomes "1990-03-07".
    void set_date_time(row_t row, col_t col, int year, int month, int day, int, int, double) override
    {
        put(row, col, QStringLiteral("%1-%2-%3").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'))
                          .arg(day, 2, 10, QLatin1Char('0')));
    }
    void set_format(row_t, col_t, size_t) override {}
    void set_format(row_t, col_t, row_t, col_t, size_t) override {}
    void fill_down_cells(row_t, col_t, row_t) override {}
    // Rows, then columns, the full size of an .xlsx sheet; the much smaller limits of the import
    // are applied in Cells::set().
    orcus::spreadsheet::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

private:
    void put(row_t row, col_t col, const QString &value)
    {
        if (m_cells)
            m_cells->set(row, col, value);
    }
    Cells *m_cells; // null for every sheet after the first
    const SharedStrings &m_strings;
};

// The A1 references of a sheet's cells ("B7", "$C$2"; a range "A1:G40").
class References : public iface::import_reference_resolver {
public:
    // Letters are read as base-26 digits with A as 1, figures as a decimal row, and other
    // characters such as '$' are passed over. "$AB$12" gives column 1 * 26 + 2 = 28 and row 12,
    // returned zero-based as 27 and 11. The caps keep the int arithmetic from overflowing on long
    // input.
    orcus::spreadsheet::src_address_t resolve_address(std::string_view address) override
    {
        orcus::spreadsheet::src_address_t out{0, 0, 0};
        int column = 0, row = 0;
        for (const char c : address) {
            if (c >= 'A' && c <= 'Z')
                column = std::min(column * 26 + (c - 'A' + 1), 1 << 20);
            else if (c >= 'a' && c <= 'z')
                column = std::min(column * 26 + (c - 'a' + 1), 1 << 20);
            else if (c >= '0' && c <= '9')
                row = std::min(row * 10 + (c - '0'), 1 << 24);
        }
        // A reference without letters or without figures leaves 0 here, which stays 0 instead of
        // becoming -1.
        out.column = std::max(column - 1, 0);
        out.row = std::max(row - 1, 0);
        return out;
    }
    orcus::spreadsheet::src_range_t resolve_range(std::string_view range) override
    {
        // Without a colon, substr() takes the whole text and both ends become the same cell.
        const size_t colon = range.find(':');
        const std::string_view first = range.substr(0, colon);
        const std::string_view last = colon == std::string_view::npos ? first : range.substr(colon + 1);
        return {resolve_address(first), resolve_address(last)};
    }
};

// The document that liborcus fills through its import interface. It owns the string table and the
// sheets, and the sheets point into `cells` and `m_strings`, so it has to outlive the reading and
// stay in place.
class Factory : public iface::import_factory {
public:
    iface::import_reference_resolver *get_reference_resolver(orcus::spreadsheet::formula_ref_context_t) override
    {
        return &m_references;
    }
    iface::import_shared_strings *get_shared_strings() override { return &m_strings; }
    iface::import_sheet *append_sheet(orcus::spreadsheet::sheet_t index, std::string_view name) override
    {
        // Sheets after the first get null, so their cells are read and discarded. Holding each
        // sheet by unique_ptr keeps the returned address valid when the vector grows.
        m_sheets.push_back(std::make_unique<Sheet>(index == 0 ? &cells : nullptr, m_strings));
        m_names.emplace_back(name);
        return m_sheets.back().get();
    }
    iface::import_sheet *get_sheet(std::string_view name) override
    {
        // Names and sheets are appended together, so one index serves both lists.
        for (size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == name)
                return m_sheets[i].get();
        return nullptr;
    }
    iface::import_sheet *get_sheet(orcus::spreadsheet::sheet_t index) override
    {
        return index >= 0 && size_t(index) < m_sheets.size() ? m_sheets[size_t(index)].get() : nullptr;
    }
    void finalize() override {}

    Cells cells;

private:
    SharedStrings m_strings;
    References m_references;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
    std::vector<std::string> m_names;
};

// The handler that csv_parser calls as it reads. Cells gather in m_row and reach `out` only at
// end_row(), so a row broken off by a parse error is not kept.
class CsvRows {
public:
    void begin_parse() {}
    void end_parse() {}
    void begin_row() { m_row.clear(); }
    void end_row()
    {
        // Rows past the limit are still parsed but not stored; cell() treats surplus columns the
        // same way.
        if (out.rows.size() < MaxSpreadsheetRows)
            out.rows.append(m_row);
    }
    void cell(const char *p, size_t n, bool)
    {
        if (m_row.size() < MaxSpreadsheetColumns)
            m_row.append(QString::fromUtf8(p, qsizetype(n)));
    }
    SpreadsheetRows out;

private:
    QStringList m_row;
};

SpreadsheetRows csvRows(const QByteArray &utf8, char separator)
{
    // The qualifier lets a cell contain the separator: with ';', the text "Ivanov; Ivan";75 is two
    // cells. Spaces around a value are kept.
    orcus::csv::parser_config config;
    config.delimiters = std::string(1, separator);
    config.text_qualifier = '"';
    config.trim_cell_value = false;
    CsvRows handler;
    try {
        orcus::csv_parser<CsvRows> parser(utf8.constData(), size_t(utf8.size()), handler, config);
        parser.parse();
    } catch (const std::exception &) {
        // What was read before the fault stands; the preview shows it.
    }
    return handler.out;
}

// `rows` is set only on Read and `error` only on Failed; UnknownFormat leaves both as they were.
WorkbookRead workbookRows(const QByteArray &bytes, SpreadsheetRows *rows, QString *error)
{
    Factory factory;
    try {
        // The format is judged from the bytes, so a file's extension plays no part here.
        const orcus::format_t format =
            orcus::detect(reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()));
        const std::string_view stream(bytes.constData(), size_t(bytes.size()));
        if (format == orcus::format_t::xlsx) {
            orcus::orcus_xlsx reader(&factory);
            reader.read_stream(stream);
        } else if (format == orcus::format_t::ods) {
            orcus::orcus_ods reader(&factory);
            reader.read_stream(stream);
        } else {
            return WorkbookRead::UnknownFormat;
        }
    } catch (const std::exception &e) {
        *error = QString::fromLocal8Bit(e.what());
        return WorkbookRead::Failed;
    }
    *rows = factory.cells.rows();
    return WorkbookRead::Read;
}

constexpr SpreadsheetReader Reader{SpreadsheetReaderVersion, &workbookRows, &csvRows};

} // namespace

} // namespace armscore

// C linkage keeps the exported name unmangled, so the module can be searched for it by that plain
// name; the definition below takes its linkage from this declaration.
extern "C" Q_DECL_EXPORT const armscore::SpreadsheetReader *armscore_spreadsheet_reader();
const armscore::SpreadsheetReader *armscore_spreadsheet_reader()
{
    return &armscore::Reader;
}
