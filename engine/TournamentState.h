#pragma once

// The one state a tournament works on: the participant table, the bracket
// columns, the counters of the running tour, the recorded results that make
// undo possible, the event flags and the visible state of the main window's
// controls. The windows are views of this object; the rules read and write it.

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
};

constexpr int StageCount = 10;   // stages 1..10
constexpr int FightSlots = 32;   // fight slots per stage
constexpr int TableRows = 33;    // rows 0..32 of the snapshot and draw arrays
constexpr int MaxPullers = 32;
constexpr int MinPullers = 4;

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

    // --- Participant table and tournament information ---
    int PullerCount = 0;
    QString EventType, WeightClass, Arm, EventName, Venue, EventDate, TableNumber;
    int KeepTeamsApart = 0; // 1: the 1st Tour draw keeps team-mates apart
    int EnglishUi = 0;
    bool english() const { return EnglishUi != 0; }
    bool isDoubleEvent() const;
    // One-arm only for the two one-arm texts; an empty type counts as double.
    bool isOneArmEvent() const;

    // --- Counters of the running tour (index t = tour number) ---
    std::array<int, 8> GroupACount{};
    std::array<int, 8> GroupBCount{};
    int CarryA = 0;
    int CarryB = 0;
    int NoCarry = 0;
    int LastFightIndex = 0;
    int FightIndex = 0;
    std::array<int, 8> PairLine{};
    std::array<int, 8> InGroupA{};

    // --- Recorded results and undo (index s = stage 1..10) ---
    int recorded(int stage, int fight) const;
    void setRecorded(int stage, int fight, int value); // out of range does nothing
    std::array<std::array<int, FightSlots>, StageCount + 1> RecordedResults{};
    std::array<int, StageCount + 1> LastShownFight{};
    std::array<int, StageCount + 1> UndoInStage{};
    std::array<int, StageCount + 1> UndoAtStageEnd{};
    int RestartRequested = 0;
    int ReplayMode = 0;

    // --- Snapshots, draw, five/six records ---
    QStringList SnapshotNames, SnapshotLevels, SnapshotTeams, SnapshotWeights;
    void takeSnapshots();
    QStringList DrawOrder;
    std::array<int, TableRows> DrawIndex{};
    int LastDrawCount = -1;
    QString FifthSixthWinner1, FifthSixthLoser1, FifthSixthWinner2, FifthSixthLoser2;

    // --- Event flags ---
    int FirstArmDone = 0;
    int SecondArmRun = 0;
    int TournamentFinished = 0;
    int KeepEventInfo = 0;
    int ReturnToEntry = 0;
    // The arm the first tournament of the event was run on; the other-arm start
    // always takes the other one of it.
    QString FirstTournamentArm;

    // --- Register ---
    int EditMode = 0;
    int SelectedLine = 0;
    // The line a pending edit writes into: the one chosen when Edit was
    // confirmed (SelectedLine follows the pointer at every menu opening).
    int EditedLine = -1;
    std::array<QStringList, 6> RatingBackup; // Pullers, Level, Team, Weight, Place, Score
    int RatingOtherCount = 0;

    // --- Documents ---
    QString TempName;
    QString CurrentDocument;
    int ProtocolSaved = 0;
    std::array<int, 2 * MaxPullers + 1> ResultOrder{};
    void resetResultOrder();

    // --- Main window ---
    ControlState &control(Control c) { return m_controls[int(c)]; }
    const ControlState &control(Control c) const { return m_controls[int(c)]; }
    QString WindowCaption;    // caption of the main window
    QString ApplicationTitle; // taskbar text, caption of information boxes
    Control Focus = Control::None;

    // --- Fight dialogs ---
    DialogTexts &dialog(int stage) { return m_dialogs[stage]; }
    const DialogTexts &dialog(int stage) const { return m_dialogs[stage]; }

private:
    std::array<TextColumn, ColumnCount> m_columns;
    std::array<ControlState, ControlCount> m_controls;
    std::array<DialogTexts, StageCount + 1> m_dialogs;
};

} // namespace armscore
