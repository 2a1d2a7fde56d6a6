#pragma once

// The first sheet of a spreadsheet as rows of cell texts, for the import of
// athletes: .xlsx and .ods through Debian's liborcus (the import filters of
// a kept spreadsheet library, with its zip and XML readers), .csv through its
// CSV parser after the list files' decoding (UTF-8, or Windows-1251 by
// evidence), the separator (comma, semicolon or tab) found from the text.

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace armscore {

// Far beyond any entry list; a larger file is refused unread.
constexpr qint64 MaxSpreadsheetBytes = 32 * 1024 * 1024;
constexpr int MaxSpreadsheetRows = 20000;
constexpr int MaxSpreadsheetColumns = 64;

struct SpreadsheetRows {
    QVector<QStringList> rows; // every row of the first sheet, cells as text, trailing empty cells left out
};

// Empty, with the reason (in the language asked), when the file cannot be read.
std::optional<SpreadsheetRows> readSpreadsheet(const QString &path, bool english, QString *why);
// The same for the bytes of a CSV file.
SpreadsheetRows readCsv(const QByteArray &bytes);

} // namespace armscore
