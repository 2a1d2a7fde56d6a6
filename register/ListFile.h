#pragma once

// The participant list file: one puller a line, four tab-separated fields
// (name, level, team, weight), lines ended by CR LF. Written in Windows-1251;
// a list holding a character that code page lacks is written as UTF-8 with a
// byte-order mark. A file that is valid UTF-8 is read as UTF-8, any other as
// Windows-1251.

#include "engine/TournamentState.h"
#include "register/RegisterCaptions.h"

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

struct LoadResult {
    std::optional<RegText> error; // the message of a refused file
    QVector<ListEntry> entries;   // the checked lines when the file passed
};

// Reads and checks a list file without touching any register.
LoadResult LoadListFromFile(const QString &path, const WeightRule &rule);
// The checks of a decoded list text, line by line.
LoadResult checkListText(const QString &text, const WeightRule &rule);

struct SaveResult {
    bool ok = false;
    QString error; // the device's reason when not ok
};

// Replaces the file as a whole (written aside, then renamed).
SaveResult SaveListToFile(const QString &path, const QVector<ListEntry> &entries);

// Encoding of list files.
QString decodeListBytes(const QByteArray &bytes);
QByteArray encodeListText(const QString &text);
// Lines ended by CR, LF or CR LF; a final line end adds no empty line.
QStringList splitListLines(const QString &text);

} // namespace armscore
