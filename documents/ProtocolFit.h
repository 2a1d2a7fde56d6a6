#pragma once

// The protocols' texts fitted to their cells before they are filled in, so
// that the official reads every name in every box and every protocol stays
// on its page. Texts are measured with the fonts' own advance widths
// (FontMetrics) against the cells of the templates (ProtocolLayout):
//
// - A pair box prints a name whole, as large as its line allows, from the
//   entries' 8 pt down to the readable 6 pt; a name that is longer still is
//   cut with "…" behind the puller's number in the participant table
//   ("12. Konstantinopolsk…"), so that two pullers never print alike.
// - The participant table (and the double event's result table) shares the
//   room of its columns of names, levels and teams by what they hold, and
//   prints each at one size, the largest at which every text of the column
//   stays on one line, from 10 pt (8 pt) down to the readable 6 pt; below
//   that the column's texts are broken between words over several lines.
//   Where even then the page could not hold the table with the heading and
//   the signatures, the columns that make the rows high are made smaller
//   until it does: every one down to the readable size first, then the
//   heading's values and last the tables' texts below it, to 2 pt at the
//   least (only texts no event has reach that).
// - The heading's values (event name, venue, date, class, arm) shrink the
//   same way within their cells.
//
// Names and teams get ordinary spaces in the documents: the register keeps
// non-breaking ones, with which a word processor could only break a line
// inside a word.

#include "documents/FontMetrics.h"
#include "documents/WordReplace.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace armscore {

// A name or team as the documents print it: its non-breaking spaces ordinary.
QString documentText(const QString &text);

// What of a line's width the fitting lets a text take: a little less than
// all of it, for the word processor's rounding of each letter's place (a
// text measured to the last twip may break where the measure says it fits).
int usableWidth(int width);

// The lines a text takes in a line `width` wide at a size, broken between
// words as a word processor breaks them; a word longer than the line is
// broken within itself.
int linesOf(const QString &text, Typeface face, int halfPoints, int width);
// The largest size from `largest` down to `smallest` at which every text
// stays on one line of `width`; 0 when there is none.
int oneLineSize(const QStringList &texts, Typeface face, int width, int largest, int smallest);
// The beginning of `text` followed by "…", as much of it as one line of
// `width` holds at the size.
QString cutToWidth(const QString &text, Typeface face, int halfPoints, int width);

struct PairBoxText {
    QString text;
    int halfPoints = 0;
};
// What the pair boxes print for each of `names`. `numbers` gives a name's
// row in the participant table (its number there), for the names that have
// to be cut.
QHash<QString, PairBoxText> pairBoxTexts(const QStringList &names, const QHash<QString, int> &numbers);

// A protocol's entries as the document is filled with them, and the widths
// of its tables' columns.
struct FittedProtocol {
    TReplaces entries;
    QVector<TableColumns> tables;
};
// The entries of a protocol filled from `templateName`, fitted: names and
// teams with ordinary spaces, the pair boxes' texts, the size of every fitted
// value and the columns' widths. The entries themselves (as kept in the
// journal) stay as the window gave them. Any other template's entries come
// back as they are.
FittedProtocol fitProtocol(const QString &templateName, const TReplaces &entries);

} // namespace armscore
