#pragma once

// The journal's texts (the caption mechanism: engine/Captions.h), and the
// messages composed of them.

#include "engine/Captions.h"
#include "journal/JournalFormat.h"

#include <QString>

namespace armscore {

enum class JournalText {
    RestoreCaption,
    MessageCaption,       // a damaged journal
    DocumentsNotRestored, // the protocol documents' part of a restored journal did not fit
    RestoreQuestion,      // "%1": the title, "%2": how many pullers
    // What is wrong with a journal ("%1": the detail)
    Unreadable,
    CutShort,
    NotAReadableJournal,
    NotAJournal,
    UnknownVersion,
    WrongChecksum,
    BadContents,
    BadDraw,
    NotReplayable,
    // Where a damaged journal was kept
    NotSetAside,
    SetAsideAs, // "%1": the new name
    Damaged,    // "%1": what is wrong, "%2": where it was kept
    WriteFailed, // the status line, "%1": the reason
    Count
};

template <>
std::span<const CaptionRow<JournalText>> captionTable<JournalText>();

// "The program was not closed properly. Restore the tournament «TITLE» (N pullers)?"
// in the journal's own language, with the title composed from its tournament information.
QString restoreQuestion(const TournamentState &restored);

// What is wrong with a journal, for the message that it was set aside.
QString problemText(const JournalCheck &check, bool english);
// The whole message: what is wrong, and under which name the journal was kept.
QString damagedMessage(const JournalCheck &check, const QString &setAsidePath, bool english);
// A journal write failed: the status line's text, with the reason worded.
QString writeFailedMessage(const QString &reason, bool english);

} // namespace armscore
