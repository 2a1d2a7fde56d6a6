#pragma once

// How the participant table stores its texts, and the one reader of weights.

#include <QString>

#include <optional>

namespace armscore {

// Removes characters up to U+0020 at both ends. Unlike QString::trimmed() it
// keeps a non-breaking space, which the name check must still see.
QString trimBlanks(const QString &text);

// Tabs and other control characters (pasted text) would split the fields of
// a list file: each becomes a space.
QString controlsToSpaces(const QString &text);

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
