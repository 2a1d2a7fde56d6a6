#pragma once

// What the spreadsheet reader module offers the programs. liborcus makes its
// tables of XML names when it is loaded (some 4 ms), so a program linked with
// it would pay that at every start; the reader is a module of its own,
// loaded by readSpreadsheet() when an import first needs it.

#include "competition/Spreadsheet.h"

#include <QByteArray>
#include <QString>

namespace armscore {

// Raised whenever what the module offers changes; a module of another
// version is not used.
constexpr int SpreadsheetReaderVersion = 1;

enum class WorkbookRead {
    Read,
    UnknownFormat, // neither .xlsx nor .ods
    Failed,        // the reader's reason in `error`
};

struct SpreadsheetReader {
    int version;
    // The first sheet of a zipped workbook.
    WorkbookRead (*readWorkbook)(const QByteArray &bytes, SpreadsheetRows *rows, QString *error);
    // The rows of a CSV text in UTF-8, with its separator.
    SpreadsheetRows (*readCsv)(const QByteArray &utf8, char separator);
};

// The module's one entry point, "armscore_spreadsheet_reader" (extern "C").
using SpreadsheetReaderEntry = const SpreadsheetReader *(*)();

} // namespace armscore
