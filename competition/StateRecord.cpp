#include "competition/StateRecord.h"

#include "engine/Captions.h"
#include "register/RatingSort.h"

namespace armscore {

using RE = RichEdit;


TournamentKey keyOf(const TournamentState &s)
{
    return {classKeyOf(s.info.EventName, s.info.WeightClass, s.info.Division), armSideOf(s.info.Arm), s.info.WeightClass, s.info.Arm, s.info.EventName};
}

bool isSecondArm(const TournamentState &s)
{
    return s.flags.SecondArmRun;
}

QVector<FightDecision> decisionsOf(const TournamentState &finished)
{
    QVector<FightDecision> out;
    for (const LoggedFight &f : finished.log.ofArm(finished.flags.SecondArmRun))
        out.append({f.stage, f.fight, f.winner, f.winnerName(), f.loserName()});
    return out;
}

TournamentRecord recordFromState(const TournamentState &s, const DoubleEventLists *lists)
{
    TournamentRecord r;
    r.eventType = s.info.EventType;
    r.weightClass = s.info.WeightClass;
    r.arm = s.info.Arm;
    r.eventName = s.info.EventName;
    r.venue = s.info.Venue;
    r.eventDate = s.info.EventDate;
    r.tableNumber = s.info.TableNumber;
    r.division = s.info.Division;
    r.classId = s.info.ClassId;
    r.doubleEvent = s.isDoubleEvent();
    r.secondArm = isSecondArm(s);
    r.english = s.english();
    for (int row = 0; row < s.PullerCount; ++row)
        r.pullers.append({row, s.line(RE::RichEdit1, row), s.line(RE::RichEdit2, row), s.line(RE::RichEdit3, row),
                          s.line(RE::RichEdit4, row), s.line(RE::RichEdit5, row), s.line(RE::RichEdit21, row)});
    r.draw = s.column(RE::RichEdit7).texts();
    r.decisions = decisionsOf(s);
    for (int c = 1; c <= ColumnCount; ++c) {
        const TextColumn &column = s.column(columnAt(c));
        r.columns.append(column.texts());
        QString shade;
        for (const Line &l : column.lines())
            shade.append(l.gray ? QLatin1Char('g') : QLatin1Char('b'));
        r.shades.append(shade);
    }
    // The second arm's end: the combined ranking is the protocol's, merged
    // here on copies (the record is made as the tournament ends, before its
    // protocol is filled; merging a second time changes nothing).
    if (r.secondArm && r.doubleEvent && lists && lists->DoubleEventCount > 0) {
        TournamentState merged = s;
        DoubleEventLists l = *lists;
        l.mergeSecondArm(merged);
        l.fillAbsentScores(merged);
        const Snapshots &snap = merged.snapshots;
        const int count = qMin(l.DoubleEventCount, DoubleEventLists::Slots);
        for (int k = 0; k < count; ++k) {
            const int slot = merged.documents.ResultOrder[k];
            if (slot < 0 || slot >= DoubleEventLists::Slots || snap.SnapshotNames.value(slot).isEmpty())
                continue;
            r.combined.append({snap.SnapshotNames.value(slot), snap.SnapshotLevels.value(slot),
                               snap.SnapshotTeams.value(slot), snap.SnapshotWeights.value(slot),
                               l.FirstArmPlaces.value(slot), l.FirstArmScores.value(slot), l.SecondArmPlaces.value(slot),
                               l.SecondArmScores.value(slot), l.TotalScores[k]});
        }
    }
    return r;
}

TournamentState stateFromRecord(const TournamentRecord &r)
{
    TournamentState s;
    s.info.EventType = r.eventType;
    s.info.WeightClass = r.weightClass;
    s.info.Arm = r.arm;
    s.info.EventName = r.eventName;
    s.info.Venue = r.venue;
    s.info.EventDate = r.eventDate;
    s.info.TableNumber = r.tableNumber;
    s.info.Division = r.division;
    s.info.ClassId = r.classId;
    s.EnglishUi = r.english ? 1 : 0;
    s.PullerCount = int(r.pullers.size());
    for (int c = 1; c <= ColumnCount && c <= r.columns.size(); ++c) {
        TextColumn &column = s.column(columnAt(c));
        const QStringList &lines = r.columns[c - 1];
        const QString shade = r.shades.value(c - 1);
        for (int i = 0; i < lines.size(); ++i)
            column.append(lines[i], i < shade.size() && shade[i] == QLatin1Char('g'));
    }
    s.flags.FirstArmDone = true;
    s.flags.SecondArmRun = r.secondArm ? 1 : 0;
    s.flags.TournamentFinished = true;
    return s;
}

TReplaces protocolEntries(const TournamentRecord &r)
{
    TournamentState s = stateFromRecord(r);
    // The protocol is filled while the table stands in place order.
    RatingClick(s);
    return bracketEntries(s);
}

QString protocolTemplate(const TournamentRecord &r)
{
    return r.english ? QStringLiteral("tableEn") : QStringLiteral("table");
}

TReplaces combinedEntries(const TournamentRecord &r)
{
    TournamentState s = stateFromRecord(r);
    DoubleEventLists lists;
    const int size = DoubleEventLists::Slots + 1;
    for (QStringList *l : {&s.snapshots.SnapshotNames, &s.snapshots.SnapshotLevels, &s.snapshots.SnapshotTeams, &s.snapshots.SnapshotWeights}) {
        l->clear();
        while (l->size() < size)
            l->append(QString());
    }
    s.documents.resetResultOrder();
    const int count = qMin(int(r.combined.size()), DoubleEventLists::Slots);
    for (int k = 0; k < count; ++k) {
        const CombinedRow &row = r.combined[k];
        s.snapshots.SnapshotNames[k] = row.name;
        s.snapshots.SnapshotLevels[k] = row.level;
        s.snapshots.SnapshotTeams[k] = row.team;
        s.snapshots.SnapshotWeights[k] = row.weight;
        lists.FirstArmPlaces[k] = row.firstPlace;
        lists.FirstArmScores[k] = row.firstScore;
        lists.SecondArmPlaces[k] = row.secondPlace;
        lists.SecondArmScores[k] = row.secondScore;
        lists.TotalScores[k] = row.total;
    }
    lists.DoubleEventCount = count;
    // The combined ranking is kept with the second arm's record: the first
    // tournament was contested on the other arm, and its results print under it.
    s.info.FirstTournamentArm =
        caption(matches(r.arm, Text::RightArm) ? Text::LeftArm : Text::RightArm, r.english);
    return resultEntries(s, lists);
}

QString combinedTemplate(const TournamentRecord &r)
{
    return r.english ? QStringLiteral("resulten1") : QStringLiteral("result1");
}

} // namespace armscore
