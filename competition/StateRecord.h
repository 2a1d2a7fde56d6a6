#pragma once

// The one place where the competition meets the tournament state: a finished
// tournament turned into a record, and a record turned back into a state (and
// protocol entries) for making its protocol again without the window.

#include "competition/CompetitionRecord.h"
#include "documents/ProtocolDocument.h"
#include "documents/WordReplace.h"
#include "engine/TournamentState.h"

namespace armscore {

// The tournament information that identifies a tournament's class and arm.
struct TournamentKey {
    QString classKey;
    ArmSide arm = ArmSide::Unknown;
    QString weightClass, armText, eventName;
};
TournamentKey keyOf(const TournamentState &state);

// Whether the state's tournament is the second arm of a double event.
bool isSecondArm(const TournamentState &state);

// The record of the tournament that has just ended (ids, times and host are
// the caller's). The decisions are its fight log's; `lists`, when given, are
// the protocol's double-event lists, from which the second arm of a double
// event takes its combined ranking.
TournamentRecord recordFromState(const TournamentState &state, const DoubleEventLists *lists);

// Every decision of the state's tournament (the arm that runs or ran last),
// in the order of its fight log.
QVector<FightDecision> decisionsOf(const TournamentState &state);

// A state holding the record's tournament information, language and 21
// columns, as the window showed them at the end.
TournamentState stateFromRecord(const TournamentRecord &record);

// The entries "Save Doc File" filled the record's bracket protocol with, and
// its template's name.
TReplaces protocolEntries(const TournamentRecord &record);
QString protocolTemplate(const TournamentRecord &record);
// The same for a double event's combined result table (the second arm's record).
TReplaces combinedEntries(const TournamentRecord &record);
QString combinedTemplate(const TournamentRecord &record);

} // namespace armscore
