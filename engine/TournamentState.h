#pragma once

// The one state a tournament works on: the participant table, the bracket
// columns, the counters of the running tour, the recorded results that make
// undo possible, the event flags and the visible state of the main window's
// controls. The windows are views of this object; the rules read and write it.

#include "engine/FightLog.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

namespace armscore {

// The 21 columns of the main window, numbered as their controls.
enum class RichEdit {
    RichEdit1 = 1, // Pullers (names)
    RichEdit2,     // Level
    RichEdit3,     // Team
    RichEdit4,     // Weight
    RichEdit5,     // Place
    RichEdit6,     // "№" row numbers
    RichEdit7,     // 1st Tour
    RichEdit8,     // 2nd Tour, Group A
    RichEdit9,     // 2nd Tour, Group B
    RichEdit10,    // 3rd Tour, Group A
    RichEdit11,    // 3rd Tour, Group B
    RichEdit12,    // 4th Tour, Group A
    RichEdit13,    // 4th Tour, Group B
    RichEdit14,    // 5th Tour, Group A
    RichEdit15,    // 5th Tour, Group B
    RichEdit16,    // 6th Tour, Group B
    RichEdit17,    // 7th Tour, Group B
    RichEdit18,    // Final, 1st fight (Group A champion, semifinal winner)
    RichEdit19,    // Semifinal
    RichEdit20,    // Final, 2nd fight (super final)
    RichEdit21,    // Score
};
constexpr int ColumnCount = 21;

inline constexpr int columnNumber(RichEdit c) { return static_cast<int>(c); }
inline constexpr RichEdit columnAt(int number) { return static_cast<RichEdit>(number); }

// One line of a column: its text and whether it is drawn gray (RGB 128,128,128)
// rather than in the window text colour.
struct Line {
    QString text;
    bool gray = false;
    bool operator==(const Line &) const = default;
};

// An ordered list of lines. Every read goes through at(): past the end, or at a
// negative index, it gives the empty text.
class TextColumn {
public:
    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    QString at(int index) const;
    bool isGray(int index) const;
    const QVector<Line> &lines() const { return m_lines; }
    QStringList texts() const;

    void append(const QString &text, bool gray = false) { m_lines.append({text, gray}); }
    // Replaces the text of an existing line (its colour stays); out of range does nothing.
    void setText(int index, const QString &text);
    void setGray(int index, bool gray);
    void insert(int index, const QString &text, bool gray = false);
    void removeAt(int index);
    void removeLast();
    void clear() { m_lines.clear(); }
    void setTexts(const QStringList &texts);

    bool operator==(const TextColumn &) const = default;

private:
    QVector<Line> m_lines;
};

// Controls of the main window whose visibility, enabled state or text the
// rules change. The shell mirrors these onto its widgets.
enum class Control {
    Button1,      // "Add To List" / "Save Changes"
    Button2,      // "Start Tournament" / "Start Other Arm Tournament"
    Button3,      // "Rating" / "Return"
    Button4,      // "Save Doc File"
    Button5,      // "Load List"
    Button6,      // "Save List"
    Button7,      // "New Tournament"
    Edit1,        // puller's name
    Edit3,        // level, English interface
    Edit4,        // team
    Edit5,        // weight
    ComboBox1,    // level, Russian interface (index: selected item, -1 none)
    Label3,       // "Puller"
    Label15,      // "Level"
    Label16,      // "Team"
    Label17,      // "Weight"
    Label23,      // "Saving Results..."
    ProgressBar1, // protocol fill progress (index: value)
    None,
};
constexpr int ControlCount = int(Control::None);

struct ControlState {
    bool visible = true;
    bool enabled = true;
    QString text;   // caption of a button, text of an edit
    int index = -1; // selected item of ComboBox1, value of ProgressBar1
    int maximum = 0; // ProgressBar1: the value at the end of the fill (not kept in the journal)
};

// The fight dialog of one stage, as its show handler last set it.
struct DialogTexts {
    QString caption;
    QString label1;
    QString label2;
    QString label3;
    QString label4;
    QString button1;
    QString button2;
    // What the dialog on the screen shows besides. The next pair as shown:
    // label3 and label4, but at the last Group B fight the semifinal, whose
    // first puller is known by then, and "--" for the winner to come.
    QString shownLabel3;
    QString shownLabel4;
    // The decision before this fight ("Last: A beat B"); empty before the first.
    QString lastDecision;
};

constexpr int StageCount = 10;   // stages 1..10
constexpr int TourCount = 7;     // stages 1..7 are the tours
constexpr int FightSlots = 32;   // fight slots per stage
constexpr int TableRows = 33;    // rows 0..32 of the snapshot and draw arrays
constexpr int MaxPullers = 32;
constexpr int MinPullers = 4;

// The longest texts the program takes in, typed or loaded from a list file
// (in characters): a name, a level and a team; a weight (the filler is
// longer and is no weight); each Tournament Info text. They bound the
// journal and the protocol.
constexpr int MaxNameLength = 100;
constexpr int MaxLevelLength = 100;
constexpr int MaxTeamLength = 100;
constexpr int MaxWeightLength = 10;
constexpr int MaxInfoLength = 200;

namespace Stage {
constexpr int FirstTour = 1;
constexpr int SeventhTour = 7;
constexpr int Semifinal = 8;
constexpr int Final = 9;
constexpr int SuperFinal = 10;
} // namespace Stage

// The texts of the non-breaking space and the fillers of empty participant fields.
inline const QChar NoBreakSpace(0x00A0);
inline const QString LevelFiller = QStringLiteral("-----------");
inline const QString WeightFiller = QStringLiteral("-----------");
inline const QString TeamFiller = QStringLiteral("--------------------");

// The seven texts of the Tournament Info dialog, and the arm the event's first
// tournament was run on (the other-arm start always takes the other one of it).
struct EventInfo {
    QString EventType, WeightClass, Arm, EventName, Venue, EventDate, TableNumber;
    QString FirstTournamentArm;
    // The competition's division of the class (free text, or the division of
    // the class the table took), and the id of that class when one was taken.
    QString Division, ClassId;
    // The organiser's choice that the 1st Tour draw keeps team-mates apart.
    bool KeepTeamsApart = false;
};

// The counters of the tour being run (index t = tour number).
struct TourCounters {
    // A tour counts into the next tour's entry t + 1, the 7th Tour into entry 8
    // (never read).
    std::array<int, TourCount + 2> GroupACount{};
    std::array<int, TourCount + 2> GroupBCount{};
    // The tour's Group A (Group B) column had an odd count and its last line
    // was carried on; neither was.
    bool CarryA = false;
    bool CarryB = false;
    bool NoCarry = false;
    int LastFightIndex = 0;
    int FightIndex = 0;
    std::array<int, TourCount + 1> PairLine{};
    std::array<bool, TourCount + 1> InGroupA{}; // the fight on screen is a Group A fight
};

// The recorded results that make undo possible (index s = stage 1..10).
struct UndoRecords {
    std::array<std::array<int, FightSlots>, StageCount + 1> RecordedResults{};
    std::array<int, StageCount + 1> LastShownFight{};
    std::array<bool, StageCount + 1> UndoInStage{};
    std::array<bool, StageCount + 1> UndoAtStageEnd{};
    bool RestartRequested = false;
    bool ReplayMode = false;
};

// The draw: the names in drawn order, the table row of each draw position,
// and the field size of the last draw (-1: no draw may be re-used).
struct DrawRecords {
    QStringList DrawOrder;
    std::array<int, TableRows> DrawIndex{};
    int LastDrawCount = -1;
};

// Copies of the participant table's rows 0..PullerCount, taken at the start.
struct Snapshots {
    QStringList SnapshotNames, SnapshotLevels, SnapshotTeams, SnapshotWeights;
};

// Winner and loser of each of the two Group B fights whose winners meet in the
// last Group B fight: places 5 and 6 come from them.
struct FifthSixthCandidates {
    QString FifthSixthWinner1, FifthSixthLoser1, FifthSixthWinner2, FifthSixthLoser2;
};

// Flags that live for a whole event (one arm, or both arms of a double event).
struct EventFlags {
    bool FirstArmDone = false;
    bool SecondArmRun = false;
    bool TournamentFinished = false;
    bool KeepEventInfo = false;
    bool ReturnToEntry = false;
};

// The participant register's pending edit and the rating order's backup.
struct RegisterState {
    bool EditMode = false;
    int SelectedLine = 0;
    // The line a pending edit writes into: the one chosen when Edit was
    // confirmed (SelectedLine follows the pointer at every menu opening).
    int EditedLine = -1;
    std::array<QStringList, 6> RatingBackup; // Pullers, Level, Team, Weight, Place, Score
    int RatingOtherCount = 0;
};

// The protocol documents: the run's temporary name, the work file in use,
// whether the protocol was saved, and the double-event result's ranking.
struct DocumentState {
    QString TempName;
    QString CurrentDocument;
    bool ProtocolSaved = false;
    std::array<int, 2 * MaxPullers + 1> ResultOrder{};
    DocumentState() { resetResultOrder(); }
    void resetResultOrder();
};

// The main window: its caption, the application title and the controls whose
// visibility, enabled state or text the rules change.
struct WindowState {
    QString WindowCaption;    // caption of the main window
    QString ApplicationTitle; // taskbar text, caption of information boxes
    Control Focus = Control::None;
    std::array<ControlState, ControlCount> controls;
    // The pair of the fight on screen, marked in the bracket: its column and
    // first line (-1: no fight on screen).
    RichEdit FightColumn = RichEdit::RichEdit7;
    int FightLine = -1;
};

class TournamentState {
public:
    TournamentState();

    // --- Columns ---
    TextColumn &column(RichEdit c) { return m_columns[columnNumber(c) - 1]; }
    const TextColumn &column(RichEdit c) const { return m_columns[columnNumber(c) - 1]; }
    QString line(RichEdit c, int index) const { return column(c).at(index); }
    int lineCount(RichEdit c) const { return column(c).count(); }

    // Bracket columns: the colour of a line is fixed when it is appended.
    void AppendShaded(RichEdit c, const QString &name);
    void AppendBlack(RichEdit c, const QString &name);
    // Gives the place text to every row 0..PullerCount whose name equals `name`.
    void SetPlace(const QString &name, const QString &place);
    // Empties RichEdit8..RichEdit20; RichEdit7 keeps the draw.
    void ResetBracket();
    // Empties rows 0..PullerCount of the Place column (every back button).
    void ClearPlaces();

    // Redraws the participant columns black/gray by row parity.
    void shadeParticipantTable();
    // Appends one puller as the last row of the participant table, texts as
    // given (the callers have made them the table's form), and counts him.
    void appendParticipant(const QString &name, const QString &level, const QString &team, const QString &weight);

    // --- The participant table and the language ---
    int PullerCount = 0;
    bool EnglishUi = false;
    bool english() const { return EnglishUi; }
    bool isDoubleEvent() const;
    // One-arm only for the two one-arm texts; an empty type counts as double.
    bool isOneArmEvent() const;

    // --- The parts, as the event journal keeps them ---
    EventInfo info;
    TourCounters tour;
    UndoRecords undo;
    DrawRecords draw;
    Snapshots snapshots;
    FifthSixthCandidates fifthSixth;
    EventFlags flags;
    RegisterState participants;
    DocumentState documents;
    WindowState window;

    // Recorded results, bounds-checked: out of range reads 0 and writes nothing.
    int recorded(int stage, int fight) const;
    void setRecorded(int stage, int fight, int value);
    void takeSnapshots();

    ControlState &control(Control c) { return window.controls[size_t(c)]; }
    const ControlState &control(Control c) const { return window.controls[size_t(c)]; }

    // The entry row under the participant table: the name, weight, level and
    // team fields with their labels, shown or hidden together (the level
    // field of the interface's language: free text in English, the list in
    // Russian), and emptied.
    void showEntryRow(bool visible);
    bool entryRowShown() const { return control(Control::Edit1).visible; }
    void clearEntryRow();

    // Every decision that stands, in order (both arms of a double event).
    FightLog log;

    // --- Fight dialogs ---
    DialogTexts &dialog(int stage) { return m_dialogs[stage]; }
    const DialogTexts &dialog(int stage) const { return m_dialogs[stage]; }

private:
    std::array<TextColumn, ColumnCount> m_columns;
    std::array<DialogTexts, StageCount + 1> m_dialogs;
};

} // namespace armscore
