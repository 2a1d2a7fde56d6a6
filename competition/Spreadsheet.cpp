#include "competition/Spreadsheet.h"

#include "competition/DeskCaptions.h"
#include "competition/SpreadsheetReader.h"
#include "register/ListFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

namespace armscore {

namespace {

#ifdef ARMSCORE_SPREADSHEET_MODULE
// The folder of the running program.
QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
#ifdef Q_OS_LINUX
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
#else
    return QString();
#endif
}
#endif

// Where the reader module is: beside the installed programs (a path from
// their folder), and for a program of a build folder in that build folder,
// which alone is looked in only then: an installed program never loads a
// module from a folder where a build once was.
QStringList readerPlaces()
{
    QStringList places;
#ifdef ARMSCORE_SPREADSHEET_MODULE
    const QString folder = programFolder();
    if (folder.isEmpty())
        return places;
    const QString build = QFileInfo(QStringLiteral(ARMSCORE_BUILD_DIR)).canonicalFilePath();
    const QString program = QFileInfo(folder).canonicalFilePath();
    if (!build.isEmpty() && (program == build || program.startsWith(build + QLatin1Char('/'))))
        places << QStringLiteral(ARMSCORE_SPREADSHEET_MODULE_BUILT);
    places << QDir::cleanPath(folder + QLatin1Char('/') + QStringLiteral(ARMSCORE_SPREADSHEET_MODULE_INSTALLED));
#endif
    return places;
}

// The reader, loaded once for the run; null when there is none.
const SpreadsheetReader *spreadsheetReader()
{
    static const SpreadsheetReader *const reader = []() -> const SpreadsheetReader * {
        for (const QString &place : readerPlaces()) {
            if (!QFileInfo::exists(place))
                continue;
            // Kept loaded to the end of the run, and held here so that it
            // is not taken for lost memory at the end.
            static QLibrary *module = nullptr;
            module = new QLibrary(place);
            const auto entry = reinterpret_cast<SpreadsheetReaderEntry>(module->resolve("armscore_spreadsheet_reader"));
            const SpreadsheetReader *found = entry ? entry() : nullptr;
            if (found && found->version == SpreadsheetReaderVersion)
                return found;
            module->unload();
            delete module;
            module = nullptr;
        }
        return nullptr;
    }();
    return reader;
}

// The separator a CSV file uses: the one of comma, semicolon and tab found
// most often outside quotes in its first lines.
char csvSeparator(const QString &text)
{
    int counts[3] = {0, 0, 0};
    const char candidates[3] = {';', ',', '\t'};
    bool quoted = false;
    int lines = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('\n') && ++lines >= 20)
            break;
        else if (!quoted)
            for (int k = 0; k < 3; ++k)
                counts[k] += c == QLatin1Char(candidates[k]);
    }
    int best = 0;
    for (int k = 1; k < 3; ++k)
        if (counts[k] > counts[best])
            best = k;
    return candidates[best];
}

void dropEmptyTails(SpreadsheetRows &rows)
{
    for (QStringList &r : rows.rows)
        while (!r.isEmpty() && r.last().trimmed().isEmpty())
            r.removeLast();
}

} // namespace

SpreadsheetRows readCsv(const QByteArray &bytes)
{
    const SpreadsheetReader *reader = spreadsheetReader();
    if (!reader)
        return {};
    QString text = decodeListBytes(bytes).value_or(QString::fromUtf8(bytes));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    SpreadsheetRows rows = reader->readCsv(text.toUtf8(), csvSeparator(text));
    dropEmptyTails(rows);
    return rows;
}

std::optional<SpreadsheetRows> readSpreadsheet(const QString &path, bool en, QString *why)
{
    const SpreadsheetReader *reader = spreadsheetReader();
    if (!reader) {
        *why = caption(DeskText::NoSpreadsheetReader, en);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = caption(DeskText::ReadFailed, en).arg(file.errorString());
        return std::nullopt;
    }
    if (file.size() > MaxSpreadsheetBytes) {
        *why = caption(DeskText::ReadFailed, en).arg(caption(RegText::FileTooLarge, en));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool zip = bytes.startsWith("PK\x03\x04");
    if (!zip) {
        if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("ods")) {
            *why = caption(DeskText::UnknownFormat, en).arg(QFileInfo(path).fileName());
            return std::nullopt;
        }
        return readCsv(bytes);
    }
    SpreadsheetRows rows;
    QString error;
    switch (reader->readWorkbook(bytes, &rows, &error)) {
    case WorkbookRead::Read:
        break;
    case WorkbookRead::UnknownFormat:
        *why = caption(DeskText::UnknownFormat, en).arg(QFileInfo(path).fileName());
        return std::nullopt;
    case WorkbookRead::Failed:
        *why = caption(DeskText::ReadFailed, en).arg(error);
        return std::nullopt;
    }
    dropEmptyTails(rows);
    return rows;
}

} // namespace armscore
