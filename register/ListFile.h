#pragma once

// The participant list file: one puller a line, four tab-separated fields
// (name, level, team, weight), lines ended by CR LF. Written in Windows-1251;
// a list that code page cannot hold, or one whose bytes would read back as
// other text, is written as UTF-8 with a byte-order mark. A file with the mark
// is read as UTF-8; any other by evidence (register/TextEncoding.h).

#include "engine/AtomicFile.h"
#include "engine/TournamentState.h"
#include "register/RegisterCaptions.h"
#include "register/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace armscore {

struct ListEntry {
    QString name, level, team, weight; // the table's texts
    bool operator==(const ListEntry &) const = default;
};

// What the checks of a loaded list need to know of the event.
struct WeightRule {
    bool required = false; // a double event or a weight class
    QString weightClass;
    static WeightRule of(const TournamentState &state);
};

// No list of 32 pullers comes near it; a larger file is refused unread.
constexpr qint64 MaxListBytes = 1024 * 1024;

struct LoadResult {
    std::optional<RegText> error;     // the message of a refused file
    int line = 0;                     // 1-based, for a message that names its line
    std::optional<FileError> reason;  // why an unreadable file could not be read
    QVector<ListEntry> entries;       // the checked lines when the file passed
};

// Reads and checks a list file without touching any register.
LoadResult LoadListFromFile(const QString &path, const WeightRule &rule);
// The checks of a list file's bytes, line by line.
LoadResult checkListBytes(const QByteArray &bytes, const WeightRule &rule);
// The checks of a decoded list text.
LoadResult checkListText(const QString &text, const WeightRule &rule);
// The message of a refused file, in the language asked.
QString loadErrorText(const LoadResult &result, bool english);

struct SaveResult {
    bool ok = false;
    std::optional<FileError> error; // why it could not be written
};

// Replaces the file as a whole (writeFileAtomically).
SaveResult SaveListToFile(const QString &path, const QVector<ListEntry> &entries);
// The bytes Save List writes.
QByteArray listFileBytes(const QVector<ListEntry> &entries);

// Encoding of list files. Empty when the file cannot be text: a byte-order
// mark followed by bytes that are no UTF-8, or bytes that no encoding tried
// reads as names.
std::optional<QString> decodeListBytes(const QByteArray &bytes);
QByteArray encodeListText(const QString &text);
// Lines ended by CR, LF or CR LF; a final line end adds no empty line.
QStringList splitListLines(const QString &text);

} // namespace armscore
