// The spreadsheet reader in a build without its library (a Windows build
// where liborcus is not built): every file is refused with the reason.

#include "competition/DeskCaptions.h"
#include "competition/Spreadsheet.h"

namespace armscore {

std::optional<SpreadsheetRows> readSpreadsheet(const QString &, bool english, QString *why)
{
    *why = caption(DeskText::NoSpreadsheetReader, english);
    return std::nullopt;
}

} // namespace armscore
