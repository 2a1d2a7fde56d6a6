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

// A name as the table stores it: normalised, blanks up to the space (and
// the controls) removed at both ends, spaces made non-breaking. A
// non-breaking space the name begins or ends with stays.
QString tableName(const QString &text);
// A team as the table stores it: normalised, spaces made non-breaking.
QString tableTeam(const QString &text);
// Nothing but spaces and controls once normalised.
bool isBlankName(const QString &text);
// What two names are compared by: names that print alike are one name
// (non-breaking spaces as spaces, blanks at the ends not counted).
QString nameKey(const QString &name);

// Spaces become non-breaking spaces (the table's form of names and teams), and back.
// The entry field shows a name in entryFieldName(): its inner spaces plain,
// a non-breaking space at an end kept, so that an edit keeps the name.
QString toTableForm(const QString &text);
QString toEntryForm(const QString &text);
QString entryFieldName(const QString &name);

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
