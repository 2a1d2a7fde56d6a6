#pragma once

// The measures of the protocol templates that the filled-in values depend on.
// Shared by the template maker and the protocol entries, so that what the
// entries fit into a cell is what the template makes. Lengths in twips
// (1/20 pt); font sizes in half-points, as the document format counts them.
// Plain constants: the template maker uses no Qt.

namespace armscore::layout {

// Every table cell keeps this much space left and right of its text, except
// in the participant table of the bracket, where room is short.
constexpr int CellMargin = 57;
constexpr int ParticipantCellMargin = 28;

// Entries (8 pt) and captions (9 pt, bold) in Arial Narrow.
constexpr int EntryHalfPoints = 16;
constexpr int CaptionHalfPoints = 18;
// The bracket's participant table prints names and teams smaller: a name of
// up to 40 letters stays on one line in its column, a team of as many in two
// lines that do not make its row higher. (Both on one line would need 4 pt in
// the 5122 twips of the table's cell.)
constexpr int ParticipantNameHalfPoints = 12;
constexpr int ParticipantTeamHalfPoints = 10;

// A pair box: one column, two rows of fixed height.
constexpr int PairBoxWidth = 1474;
constexpr int PairBoxRowHeight = 227;

// The advance of the capitals А, В, Е, Р, Х in Arial Narrow, in thousandths
// of an em. Of the lowercase letters only ж, м, ш, щ, ф, ы and ю are wider,
// so a mixed-case name of as many letters as fit at this advance stays inside
// the line; the ellipsis (820) takes the room of two.
constexpr int LetterAdvanceMilliEm = 547;

// Letters a pair box's line holds: its text width over the letter advance at
// the entry size (an em of h half-points is 10·h twips): 1360 / 87.5 → 15.
constexpr int PairBoxLetters =
    (PairBoxWidth - 2 * CellMargin) * 1000 / (LetterAdvanceMilliEm * EntryHalfPoints * 10);
static_assert(PairBoxLetters == 15);

} // namespace armscore::layout
