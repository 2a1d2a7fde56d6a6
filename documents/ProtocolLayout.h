#pragma once

// The measures of the protocol templates that the filled-in values depend on.
// Shared by the template maker and the fitting of the values to their cells
// (ProtocolFit), so that what the fitting measures is what the template
// makes. Lengths in twips (1/20 pt); font sizes in half-points, as the
// document format counts them. Plain constants: the template maker uses no Qt.

#include <array>

namespace armscore::layout {

// A4 landscape with 1.27 cm margins: what a page holds.
constexpr int PageWidth = 16838;
constexpr int PageHeight = 11906;
constexpr int PageMargin = 720;
constexpr int ContentWidth = PageWidth - 2 * PageMargin;   // 15398
constexpr int ContentHeight = PageHeight - 2 * PageMargin; // 10466

// Every table cell keeps this much space left and right of its text, except
// in the participant table of the bracket, where room is short.
constexpr int CellMargin = 57;
constexpr int ParticipantCellMargin = 28;

// Entries (8 pt) and captions (9 pt, bold) in Arial Narrow; the heading
// block in the document's default font (Times New Roman), 9 pt; the
// signature lines in Arial Narrow, 9 pt.
constexpr int EntryHalfPoints = 16;
constexpr int CaptionHalfPoints = 18;
constexpr int HeadingHalfPoints = 18;
constexpr int SignatureHalfPoints = 18;

// The fitting's sizes: names, teams and levels are printed as large as their
// cells and the page allow, up to this size in the participant table; never
// below the readable size, unless the page could not hold the texts at it
// even in several lines (texts near the fields' limits of 100 characters:
// ordinary words of that length keep 3.5 pt), and never below the smallest,
// at which the page holds even 100 of the widest letter in every field.
constexpr int ParticipantLargestHalfPoints = 20;
constexpr int ReadableHalfPoints = 12;
constexpr int SmallestHalfPoints = 4;

// The small empty paragraph between nested tables (exact line height), and
// the smaller one that must end a cell or the document after a table.
constexpr int GapHeight = 60;
constexpr int EndGapHeight = 20;

// The heading block: six cells, its second row a thin spacer.
constexpr std::array<int, 6> HeadingCells = {2300, 1100, 500, 6750, 2100, 2450};
constexpr int HeadingSpacerHeight = 57;

// A caption of the templates, in both languages.
struct Caption {
    const char *russian;
    const char *english;
};

// The bracket's body: the participant table's cell, then the seven tour columns.
constexpr std::array<int, 8> BracketColumns = {5122, 1539, 1539, 1539, 1540, 1505, 1495, 1495};

// The participant table: №, name, level, team, place, score. The team has
// room for 48 letters on two lines at the readable size, the name for twice
// as many; rows grow with their text from their least height.
constexpr std::array<int, 6> ParticipantColumns = {230, 1930, 470, 1400, 530, 500};
// The columns of names, levels and teams share their room by what they hold
// (the fitting sets the widths of each protocol); the others keep theirs.
constexpr int ParticipantName = 1, ParticipantLevel = 2, ParticipantTeam = 3;
constexpr std::array<Caption, 6> ParticipantCaptions = {{{"№", "№"},
                                                        {"Фамилия, Имя", "Pullers"},
                                                        {"Квал.", "Level"},
                                                        {"Команда", "Team"},
                                                        {"Место", "Place"},
                                                        {"Очки", "Score"}}};
constexpr int ParticipantHeaderHeight = 260;
constexpr int ParticipantRowHeight = 240;

// A pair box: one column, two rows of fixed height, each one line.
constexpr int PairBoxWidth = 1474;
constexpr int PairBoxRowHeight = 227;

// The double-event result table: place, name, level, team, the two arms'
// place and score, total, weight; as wide as the page, so that the
// signature lines end at its right edge.
constexpr std::array<int, 10> ResultColumns = {1140, 3569, 1220, 3569, 1380, 620, 1380, 620, 900, 1000};
constexpr int ResultName = 1, ResultLevel = 2, ResultTeam = 3, ResultWeight = 9;
// The Russian first caption stands on two lines: "Место по" above "«двоеборью»".
constexpr std::array<Caption, 10> ResultCaptions = {{{"«двоеборью»", "Place in Double-event"},
                                                    {"Фамилия, Имя", "Pullers"},
                                                    {"Квалификация", "Level"},
                                                    {"Команда", "Team"},
                                                    {"Место в борьбе на левой руке", "Place in Left Arm Tournament"},
                                                    {"Очки", "Score"},
                                                    {"Место в борьбе на правой руке", "Place in Right Arm Tournament"},
                                                    {"Очки", "Score"},
                                                    {"Сумма очков", "Total Score"},
                                                    {"Вес спортсмена", "Weight"}}};
constexpr int ResultRowHeight = 240;

constexpr int sum(const auto &widths)
{
    int total = 0;
    for (int w : widths)
        total += w;
    return total;
}
static_assert(sum(HeadingCells) <= ContentWidth);
// The bracket's columns reach a little into the right margin (376 twips, of 720).
static_assert(sum(BracketColumns) <= ContentWidth + PageMargin);
static_assert(sum(ResultColumns) == ContentWidth);
static_assert(sum(ParticipantColumns) <= BracketColumns[0]);
static_assert(PairBoxWidth <= BracketColumns[7]);

} // namespace armscore::layout
