#pragma once

// The import of athletes from a spreadsheet: its columns mapped to the
// athlete's fields (guessed from a heading line in either language, or in
// the order name, team, level, division, year, weight, arms), every line
// checked as the registration window checks it, the same athlete twice (in
// the file, or registered already) refused, and the whole shown before
// anything is stored.

#include "competition/OrganiserDesk.h"
#include "competition/Spreadsheet.h"

#include <QString>
#include <QVector>

namespace armscore {

enum class ImportField { Ignore, Name, Team, Level, Division, Year, Weight, Arms };
constexpr int ImportFieldCount = 8;
QString importFieldName(ImportField field, bool english);

struct ImportLine {
    int line = 0; // 1-based, as the spreadsheet numbers its rows
    Athlete athlete; // with its weight, when the file gives one
};

struct ImportRefusal {
    int line = 0;
    QString reason;
};

struct ImportPreview {
    QVector<ImportField> columns;
    bool headerRow = false;
    QVector<ImportLine> accepted;
    QVector<ImportRefusal> refused;
};

// The columns of the first row, and whether it is a heading line.
QVector<ImportField> guessColumns(const SpreadsheetRows &rows, bool *headerRow);

ImportPreview previewImport(const SpreadsheetRows &rows, const QVector<ImportField> &columns, bool headerRow,
                            const QVector<Division> &divisions, const QVector<Athlete> &registered, bool english);

struct ImportResult {
    bool ok = false;  // false: nothing stored, `why` says why
    QString why;
    int stored = 0;
    QVector<ImportRefusal> refused; // the preview's and those another desk registered meanwhile
};

// Registers the preview's accepted lines in one transaction.
ImportResult storeImport(OrganiserDesk &desk, const ImportPreview &preview, bool english);

} // namespace armscore
