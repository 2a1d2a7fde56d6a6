#pragma once

// The journal's texts, each once in English and Russian.

#include "journal/JournalFormat.h"

#include <QString>

namespace armscore {

enum class JournalText {
    RestoreCaption,
    DamagedCaption,
    WriteFailedCaption,
    DocumentsNotRestored, // the protocol documents' part of a restored journal did not fit
};

QString journalCaption(JournalText text, bool english);

// "The program was not closed properly. Restore the tournament «TITLE» (N pullers)?"
// in the journal's own language, with the title composed from its tournament information.
QString restoreQuestion(const TournamentState &restored);

// What is wrong with a journal, for the message that it was set aside.
QString problemText(const JournalCheck &check, bool english);
// The whole message: what is wrong, and under which name the journal was kept.
QString damagedMessage(const JournalCheck &check, const QString &setAsidePath, bool english);
// A journal write failed: the tournament goes on without a safety copy.
QString writeFailedMessage(const QString &reason, bool english);

} // namespace armscore
