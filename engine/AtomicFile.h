#pragma once

// The program's one way to write a file, and its way to read a file that
// could be anything: a list the user chose, or a work file something else
// may have replaced. A write replaces the file as a whole or not at all: the
// data go to a new file beside it, are flushed (and, for what must outlive a
// power cut, synced to the disk), and only then take the old file's place;
// on any failure the old file stays as it was and nothing is left behind. What went wrong comes back as a value
// that the caller words in the language of the moment (fileErrorText()).

#include "engine/Captions.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace armscore {

struct FileError {
    enum class Kind {
        System,     // the system refused: `code` is its error number (errno)
        IsLink,     // a symbolic link where the program follows none
        NotRegular, // a folder, a pipe, a device...
        NotOwned,   // a work file that belongs to another user
        TooLarge,   // more than the reader takes
        Missing,    // no such file
        OpenToOthers, // a private folder that other users may write in, and it could not be made private
    };
    Kind kind = Kind::System;
    int code = 0;
    QString path;
    bool operator==(const FileError &) const = default;
};

// Whether a symbolic link at the path is followed (a file the user chose) or
// refused (the program's own work folder).
enum class Links { Follow, Refuse };

// Whether the new file is on the disk when the write returns. The journal,
// the store's outbox and every file the user saves are; the work files and
// templates the program makes again whenever they are needed are not
// waited for (the replacement is atomic all the same).
enum class Sync { ToDisk, None };

// Writes `data` to `path` atomically. Empty when the file now holds exactly
// `data`.
std::optional<FileError> writeFileAtomically(const QString &path, const QByteArray &data,
                                             Links links = Links::Follow, Sync sync = Sync::ToDisk);

struct ReadRules {
    Links links = Links::Follow;
    bool ownedByUser = false; // a work file: it must be this user's
    qint64 maxBytes = -1;     // larger files are refused before reading; -1: any size
};
struct FileRead {
    QByteArray data;
    std::optional<FileError> error;
};
// Reads a whole regular file. A pipe or a device is refused without waiting
// on it, and a file over `maxBytes` without reading it.
FileRead readFileChecked(const QString &path, const ReadRules &rules = {});

// Makes a rename or a removal in `folder` durable.
void syncFolder(const QString &folder);

// --- The program's own folders in the user's data (engine/PrivateFolder.cpp) ---
// A folder only this user may enter: made (with its parents) where it is
// missing, made private where others may read or write it. Refused, and left
// as it is, when it is a symbolic link, not a folder, or another user's.
std::optional<FileError> preparePrivateFolder(const QString &folder);
// Whether `path` is a symbolic link (not followed).
bool isSymbolicLink(const QString &path);
// A regular file of this user's (not followed when it is a link).
bool isOwnRegularFile(const QString &path);
// A file `QSaveFile` left behind for `target` when the program was killed
// while writing it without an unnamed temporary file: the target's name and
// a dot and six letters or digits, beside it.
bool isLeftoverOf(const QString &fileName, const QString &targetName);

// Writes to files the user chose are noted, while they last, in a folder of
// the program's own (none until it is set): a file a killed program left
// beside such a file is found and removed at the next start.
void setWriteNotesFolder(const QString &folder);
// Removes what writes of copies of the program that are gone left behind,
// and their notes. Returns the files removed.
QStringList removeLeftoverWrites();

// A system error number in the system's own words (on Windows also the
// system's own error codes, from WindowsErrorBase on).
QString systemErrorText(int code);
constexpr int WindowsErrorBase = 1 << 20;

// The reason, in the language asked: the common system errors in the
// program's own words, any other one as the system gives it.
QString fileErrorText(const FileError &error, bool english);

enum class FileText {
    NoSpace,
    TooLargeToWrite,
    QuotaExceeded,
    AccessDenied,
    ReadOnly,
    InputOutput,
    NoSuchFile,
    IsFolder,
    IsLink,
    NotRegular,
    NotOwned,
    TooLargeToRead,
    OpenToOthers,
    Count
};

template <>
std::span<const CaptionRow<FileText>> captionTable<FileText>();

} // namespace armscore
