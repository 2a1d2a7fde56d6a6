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

namespace armscore {

struct BookContents {
    CompetitionInfo info;
    QVector<TeamStanding> standings;
    QVector<TournamentRecord> records; // the current ones
};

// What the store holds now; false, with the reason, when it cannot be read.
bool readBookContents(CompetitionStore &store, BookContents &out, QString *why);

// The records in the order of the book: by event, by weight class (lighter
// first, "110+" after "110"), both arms of a double event together.
QVector<TournamentRecord> inBookOrder(QVector<TournamentRecord> records);

// Writes the book to `path` (atomically). `english`: the language of the title
// page and the standings; each protocol keeps the language it was run in.
bool writeResultsBook(const BookContents &contents, const QString &path, bool english, QString *why);

// The CSV text: UTF-8 with a byte order mark, RFC 4180 quoting; the
// standings, then every result, then the double events' combined rankings.
QByteArray resultsCsv(const BookContents &contents, bool english);
// One recorded tournament's protocol, made again from its record as "Save Doc
// File" makes it, written to `path`.
bool writeRecordProtocol(const TournamentRecord &record, const QString &path, bool english, QString *why);

bool writeResultsCsv(const BookContents &contents, const QString &path, bool english, QString *why);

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
