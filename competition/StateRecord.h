#pragma once

// The one place where the competition meets the tournament state: a finished
// tournament turned into a record, and a record turned back into a state (and
// protocol entries) for making its protocol again without the window.

#include "competition/CompetitionRecord.h"
#include "competition/CompetitionStore.h"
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

// A double event's combined ranking made again from its two arms' records,
// as the protocol of the second arm makes it.
QVector<CombinedRow> combinedRanking(const TournamentRecord &firstArm, const TournamentRecord &secondArm);

// What a class's current records make of a double event: the two arms that
// count, and whether their combined ranking can be shown.
struct DoubleEventArms {
    enum class State {
        Recorded, // the second arm's own ranking, made with this first arm
        Remade,   // the second arm's ranking was made with a first arm replaced since: made again
        NotOne,   // the current records of the two arms are not the two arms of a double event
    };
    QString classKey;
    qsizetype first = -1, second = -1; // indices into the records (for NotOne: the two current ones)
    State state = State::Recorded;
};
// The classes among `current` (current records only) that hold a double
// event's record on both arms, in the order of their later record.
QVector<DoubleEventArms> doubleEventArms(const QVector<TournamentRecord> &current);
// The same from the store's summaries (their current lines), for the classes' list.
QVector<DoubleEventArms> doubleEventArms(const QVector<RecordSummary> &summaries);
// The combined ranking the book and the CSV show for `arms`: empty for NotOne.
QVector<CombinedRow> combinedRows(const QVector<TournamentRecord> &current, const DoubleEventArms &arms);

} // namespace armscore
