#pragma once

// The event journal as it stands on disk: everything that rebuilds the event
// (tournament information and language, the participant table as stored, the
// draw, the recorded results and undo flags, the fight log, the event flags,
// the window's state, and what other parts of the program add), in a versioned JSON
// document whose payload carries a SHA-256 checksum.

#include "engine/TournamentState.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace armscore {

// Where the event stood when the journal was written.
enum class EventStands {
    Entry,       // entering pullers, no tournament run yet (or abandoned in the 1st Tour)
    Running,     // a tournament is being run
    BetweenArms, // the first arm of a double event is over, the other arm not started
    Over,        // the event is over
};

// From the event flags, for a moment when no tournament is running.
EventStands standsWhenIdle(const TournamentState &state);

// Why a journal cannot be restored.
enum class JournalProblem {
    None,
    Unreadable,     // the file cannot be read
    CutShort,       // empty, or its JSON ends early
    NotAJournal,    // JSON, but not this program's journal
    UnknownVersion, // a format version this program does not know
    WrongChecksum,  // the payload does not match its checksum
    BadContents,    // a field is missing, of the wrong kind or out of range
    BadDraw,        // the draw is not a permutation of the participant table
    NotReplayable,  // the recorded results do not replay into the bracket
};

// Version 2 keeps the fight log; a journal of version 1 has none, and its
// log is made once at restore by replaying its recorded results.
constexpr int JournalVersion = 2;
constexpr int OldestJournalVersion = 1;
// A file larger than this is not read: no journal comes near it.
constexpr qint64 MaxJournalBytes = 16 * 1024 * 1024;

struct JournalContents {
    TournamentState state;
    EventStands stands = EventStands::Entry;
    QDateTime written;
    // What other parts of the program keep in the journal, by their own names.
    QJsonObject sections;
};

struct JournalCheck {
    JournalProblem problem = JournalProblem::None;
    QString detail; // the field or the reason, for the message
    bool ok() const { return problem == JournalProblem::None; }
};

QByteArray encodeJournal(const TournamentState &state, EventStands stands, const QJsonObject &sections = {},
                         const QDateTime &written = QDateTime::currentDateTimeUtc());

// Reads and checks a journal. On success `out` holds the restored state (on a
// fresh TournamentState, nothing of the caller's state is touched); a running
// tournament is also replayed on trial, so that a journal that passes can be
// resumed.
JournalCheck decodeJournal(const QByteArray &bytes, JournalContents &out);

// Whether the journal holds anything the scorer entered.
bool worthRestoring(const JournalContents &contents);

} // namespace armscore
