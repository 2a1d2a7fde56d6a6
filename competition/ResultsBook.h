#pragma once

// The competition's exports: the results book as one .docx (a title page with
// the competition, venue and dates; the team standings; then every current
// tournament's protocol and every double event's result, each on its own
// page, made again from the records with the templates and fill of "Save Doc
// File"), and the standings and all results as CSV for spreadsheets.

#include "competition/CompetitionRecord.h"
#include "competition/CompetitionStore.h"
#include "competition/Standings.h"

#include <QString>
#include <QVector>

#include <functional>

namespace armscore {

struct BookContents {
    CompetitionInfo info;
    QVector<TeamStanding> standings;
    QVector<TournamentRecord> records; // the current ones
};

// What the store holds now, the standings in `english`'s alphabetical order;
// false, with the reason, when it cannot be read.
bool readBookContents(CompetitionStore &store, BookContents &out, bool english, QString *why);

// The records in the order of the book: by event, by weight class (lighter
// first, "110+" after "110"), both arms of a double event together.
QVector<TournamentRecord> inBookOrder(QVector<TournamentRecord> records);

// How a long export tells how far it has come and learns that it is no longer
// wanted; both are called on the thread that runs the export.
struct ExportSteps {
    std::function<void(int done, int total)> progress;
    std::function<bool()> cancelled;
};

// Writes the book to `path` (atomically: a book cancelled or failed leaves no
// file). `english`: the language of the title page and the standings; each
// protocol keeps the language it was run in. The protocols are filled on
// every core and put in the book in order. A double event's result is made
// from the two arm records that count; where the two arms' current records
// are not one double event's, a page says so instead.
bool writeResultsBook(const BookContents &contents, const QString &path, bool english, QString *why,
                      const ExportSteps &steps = {});

// The CSV text: UTF-8 with a byte order mark, RFC 4180 quoting; the
// standings, then every result, then the double events' combined rankings.
QByteArray resultsCsv(const BookContents &contents, bool english);
// One recorded tournament's protocol, made again from its record as "Save Doc
// File" makes it, written to `path`.
bool writeRecordProtocol(const TournamentRecord &record, const QString &path, bool english, QString *why);

bool writeResultsCsv(const BookContents &contents, const QString &path, bool english, QString *why);

// One CSV cell that a spreadsheet reads as text: quoted when it must be, and
// never taken for a formula. What a spreadsheet could read as one (beginning
// with "=", "+", "-", "@", a tab or a carriage return) goes out after an
// apostrophe, except a plain number ("-3", "80,5") and the lone "-" of an
// empty field.
QString csvCell(const QString &value);

// CSV rows as the results' CSV writes them (UTF-8 with a byte order mark,
// quoted, never a formula).
QByteArray csvText(const QVector<QStringList> &rows);

// A document of tables (landscape, the protocol's styles): a title, then each
// table with its heading on a page of its own.
struct DocumentTable {
    QString heading, subheading;
    QStringList headings;
    QVector<QStringList> rows;
    QVector<int> widths; // in twentieths of a point, one a column
};
bool writeTablesDocument(const QString &title, const QVector<DocumentTable> &tables, const QString &path,
                         bool english, QString *why);

} // namespace armscore
