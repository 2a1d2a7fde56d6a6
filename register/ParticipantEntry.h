#pragma once

// The participant register of the main window: entry and its checks, the
// save of an edited line, Edit and Delete from the names' pop-up menu, and
// Load List / Save List. Every handler works on the state's columns and on the
// state's copies of the entry fields (TournamentState::control), reports
// through the Prompter and names the field that takes the focus.

#include "engine/Interfaces.h"
#include "engine/TournamentState.h"
#include "register/RegisterCaptions.h"

#include <QVector>

#include <optional>

namespace armscore {

struct ListEntry;

// A failed entry check: its message and the field at fault.
struct EntryFailure {
    RegText message;
    Control focus;
};

enum class EntrySource { Button, EnterKey };

// The checks of the entry row in their order. The button stops at the first
// failure; the Enter key reports every line whose name matches, then stops.
QVector<EntryFailure> checkEntry(const TournamentState &state, EntrySource source);

// The checks of a typed weight that must be given (missing, one character,
// a trailing mark, no number), with the message of the first that fails.
std::optional<RegText> weightTextProblem(const QString &weight);

// The name of the entry row as it is compared (tableName() in the entry form).
QString entryName(const TournamentState &state);

class ParticipantRegister {
public:
    ParticipantRegister(TournamentState &state, Prompter &prompter);
    // Told of every change of the register (Change::Register).
    void setChangeListener(ChangeListener *listener) { m_listener = listener; }

    // "Add To List" / "Save Changes" (Button1).
    void Button1Click();
    // Enter in Edit1, Edit3, Edit4, Edit5 or ComboBox1.
    void EnterKey();

    // The names' pop-up menu opened over table line `line` (the line count
    // when below the last line).
    void PopupMenu1Popup(int line);
    bool deleteEnabled() const;
    void Reduct1Click(); // Edit
    void delete1Click(); // Delete

    void Button5Click(); // Load List
    void Button6Click(); // Save List

    // Replaces the register by checked list lines.
    void replaceRegister(const QVector<ListEntry> &entries);
    QVector<ListEntry> entries() const;
    // The name proposed by Save List.
    QString proposedListName() const;

private:
    bool reportFailures(const QVector<EntryFailure> &failures, bool stopAtFirst);
    void add();
    void saveEdited();
    void endEdit();
    void registerChanged();
    QString levelText() const;

    void notify();

    TournamentState &m_state;
    Prompter &m_prompter;
    ChangeListener *m_listener = nullptr;
};

} // namespace armscore
