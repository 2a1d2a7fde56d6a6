#pragma once

// How the participant table stores its texts, and the one reader of weights.

#include <QString>

#include <optional>

namespace armscore {

// The one normaliser of a participant's texts, typed or loaded from a list:
// control characters (tabs and NUL, DEL, U+0085...), invisible format
// characters (U+FEFF, direction marks...) and line separators each become a
// space. They would split a list file's fields, or make two names that print
// the same.
QString controlsToSpaces(const QString &text);

// A name as the table stores it: normalised, blanks (the non-breaking space
// too) removed at both ends, inner spaces made non-breaking.
QString tableName(const QString &text);
// A team as the table stores it: normalised, spaces made non-breaking.
QString tableTeam(const QString &text);
// Nothing but blanks once normalised (spaces, non-breaking spaces, controls).
bool isBlankName(const QString &text);

// Spaces become non-breaking spaces (the table's form of names and teams), and back.
QString toTableForm(const QString &text);
QString toEntryForm(const QString &text);

// A weight or weight-class bound: digits with at most one decimal mark, which
// may be "," or "." whatever the locale. Nothing else is a number.
std::optional<double> parseWeight(const QString &text);

// A file name part from free text: "/", "\\", NUL and other control
// characters become "_".
QString fileNamePart(const QString &text);

// The bound of a weight class; a class that is no number counts as 0.
double classBound(const QString &weightClass);
// A class with a bound: not empty and not open upwards (a trailing "+").
bool classHasBound(const QString &weightClass);

} // namespace armscore
