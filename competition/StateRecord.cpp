/*
 * Converts a tournament's working state into a record and back, and works out from records the
 * combined ranking of double events and the entries for printed documents. stateFromRecord() is
 * the base of the later steps: it rebuilds a state so that the same sorting and filling code
 * serves stored tournaments. doubleEventArms() pairs the two arms of a class by index, and
 * combinedRows() then returns the stored ranking for such a pair or computes it afresh. Inputs are
 * taken as const and changes are made on copies.
 */
#include "competition/StateRecord.h"

#include "engine/Captions.h"
#include "register/RatingSort.h"

#include <algorithm>
#include <array>

namespace armscore {

using RE = RichEdit;

namespace {

// The combined ranking of a double event from its lists, with the second
// arm's table (`second`) merged in on copies.
QVector<CombinedRow> mergedRows(const TournamentState &second, const DoubleEventLists &lists)
{
    QVector<CombinedRow> out;
    TournamentState merged = second;
    DoubleEventLists l = lists;
    l.mergeSecondArm(merged);
    l.fillAbsentScores(merged);
    const Snapshots &snap = merged.snapshots;
    // Both the ranking order and the totals are indexed by k below, so the count is held to the
    // number of slots.
    const int count = qMin(l.DoubleEventCount, DoubleEventLists::Slots);
    for (int k = 0; k < count; ++k) {
        // k is the position in the ranking, slot the puller's index in the lists. Totals therefore
        // go by k and all other values by slot: if ResultOrder[0] is 3, the first row takes its
        // name, places and scores from slot 3 but its total from TotalScores[0].
        const int slot = merged.documents.ResultOrder[k];
        // Positions without a valid slot or a name are left out, so the result may have fewer rows
        // than `count`.
        if (slot < 0 || slot >= DoubleEventLists::Slots || snap.SnapshotNames.value(slot).isEmpty())
            continue;
        out.append({snap.SnapshotNames.value(slot), snap.SnapshotLevels.value(slot), snap.SnapshotTeams.value(slot),
                    snap.SnapshotWeights.value(slot), l.FirstArmPlaces.value(slot), l.FirstArmScores.value(slot),
                    l.SecondArmPlaces.value(slot), l.SecondArmScores.value(slot), l.TotalScores[k]});
    }
    return out;
}

} // namespace

// The class key leaves the arm out, so that both arms of one class share it and armsOf() can pair
// them.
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
    // Only the fights of the arm being contested are taken; in a second-arm run the first arm's
    // fights stay out.
    for (const LoggedFight &f : finished.log.ofArm(finished.flags.SecondArmRun))
        out.append({f.stage, f.fight, f.winner, f.winnerName(), f.loserName()});
    return out;
}

// `lists` may be null; the record then simply has no combined ranking, and combinedRows() can
// compute one later from the two records.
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
    // Each entry is read across the same row of six columns, with the row number kept in front.
    for (int row = 0; row < s.PullerCount; ++row)
        r.pullers.append({row, s.line(RE::RichEdit1, row), s.line(RE::RichEdit2, row), s.line(RE::RichEdit3, row),
                          s.line(RE::RichEdit4, row), s.line(RE::RichEdit5, row), s.line(RE::RichEdit21, row)});
    r.draw = s.column(RE::RichEdit7).texts();
    r.decisions = decisionsOf(s);
    // Columns are numbered from 1 but stored from 0, so column c is at c - 1 in both `columns` and
    // `shades`. The shade has one letter per line: a gray line followed by two others gives "gbb".
    // stateFromRecord() depends on this layout.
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
    if (r.secondArm && r.doubleEvent && lists && lists->DoubleEventCount > 0)
        r.combined = mergedRows(s, *lists);
    return r;
}

QVector<CombinedRow> combinedRanking(const TournamentRecord &firstArm, const TournamentRecord &secondArm)
{
    // Each arm's lists are taken as "Save Doc File" takes them: with the
    // table in place order.
    TournamentState first = stateFromRecord(firstArm);
    RatingClick(first);
    DoubleEventLists lists;
    // The first arm's lists have to be kept before mergedRows() runs, since it merges the second
    // table into them.
    lists.keepFirstArm(first);
    TournamentState second = stateFromRecord(secondArm);
    RatingClick(second);
    return mergedRows(second, lists);
}

namespace {

// What doubleEventArms() reads of a record or a summary.
struct ArmLine {
    QString classKey;
    ArmSide side = ArmSide::Unknown;
    bool doubleEvent = false, secondArm = false;
    QString id, firstArmId;
};

// Finds, for each class, the latest line of either arm and judges whether the two belong together.
// The indices in the result point into `lines`, so a caller has to pass one line for each of its
// own elements, in the same order.
QVector<DoubleEventArms> armsOf(const QVector<ArmLine> &lines)
{
    QVector<DoubleEventArms> out;
    QHash<QString, std::array<qsizetype, 2>> byClass; // right, left
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ArmLine &l = lines[i];
        // A line whose arm is unknown is passed over but still uses up its index.
        if (l.side == ArmSide::Unknown)
            continue;
        // -1 marks an arm not found yet. A later line of the same class and arm overwrites the
        // earlier one.
        auto it = byClass.find(l.classKey);
        if (it == byClass.end())
            it = byClass.insert(l.classKey, {-1, -1});
        (*it)[l.side == ArmSide::Right ? 0 : 1] = i;
    }
    // The classes in the order of their later record.
    std::vector<std::pair<qsizetype, QString>> order;
    // The hash gives no dependable order, so classes are sorted by the larger of their two
    // indices: right at 1 and left at 4 sorts as 4.
    for (auto it = byClass.cbegin(); it != byClass.cend(); ++it)
        order.emplace_back(std::max((*it)[0], (*it)[1]), it.key());
    std::sort(order.begin(), order.end());
    for (const auto &[latest, key] : order) {
        const auto [right, left] = byClass.value(key);
        if (right < 0 || left < 0)
            continue; // one arm only: nothing combined (yet)
        const ArmLine &a = lines[right];
        const ArmLine &b = lines[left];
        if (!a.doubleEvent && !b.doubleEvent)
            continue; // two one-arm tournaments
        DoubleEventArms arms;
        arms.classKey = key;
        // A true pair has both arms marked as a double event and exactly one marked as second. The
        // flag decides which came first, not the side: if the right arm is the second, the left
        // one becomes `first`.
        if (a.doubleEvent && b.doubleEvent && a.secondArm != b.secondArm) {
            arms.first = a.secondArm ? left : right;
            arms.second = a.secondArm ? right : left;
            const ArmLine &second = lines[arms.second];
            // The second arm's record names the first arm it was contested after. If that is not
            // the record found here, a ranking stored with the second arm was made from another
            // first arm.
            arms.state = second.firstArmId == lines[arms.first].id ? DoubleEventArms::State::Recorded
                                                                  : DoubleEventArms::State::Remade;
        } else {
            // Only one arm is a double event, or both carry the same second-arm flag. Right before
            // left is just a fixed order here, and combinedRows() gives no rows for such a pair.
            arms.first = right;
            arms.second = left;
            arms.state = DoubleEventArms::State::NotOne;
        }
        out.append(arms);
    }
    return out;
}

} // namespace

QVector<DoubleEventArms> doubleEventArms(const QVector<TournamentRecord> &current)
{
    QVector<ArmLine> lines;
    for (const TournamentRecord &r : current)
        lines.append({r.classKey(), r.armSide(), r.doubleEvent, r.secondArm, r.id, r.firstArmId});
    return armsOf(lines);
}

QVector<DoubleEventArms> doubleEventArms(const QVector<RecordSummary> &summaries)
{
    // A summary does not know its first arm: Recorded stands for Remade too.
    QVector<ArmLine> lines;
    for (const RecordSummary &s : summaries) {
        // The default line has an unknown side, which armsOf() skips.
        if (!s.replacedBy.isEmpty())
            lines.append(ArmLine{}); // keeps the indices those of the summaries
        else
            lines.append({classKeyOf(s.eventName, s.weightClass, s.division), s.armSide(), s.doubleEvent, s.secondArm,
                          s.id, QString()});
    }
    QVector<DoubleEventArms> out = armsOf(lines);
    for (DoubleEventArms &a : out)
        if (a.state == DoubleEventArms::State::Remade)
            a.state = DoubleEventArms::State::Recorded;
    return out;
}

// `arms` holds indices, so `current` has to be the same list, in the same order, that
// doubleEventArms() was given.
QVector<CombinedRow> combinedRows(const QVector<TournamentRecord> &current, const DoubleEventArms &arms)
{
    switch (arms.state) {
    case DoubleEventArms::State::Recorded:
        // The stored ranking is preferred; a record without one falls through to the computation.
        if (!current[arms.second].combined.isEmpty())
            return current[arms.second].combined;
        return combinedRanking(current[arms.first], current[arms.second]);
    case DoubleEventArms::State::Remade:
        // A stored ranking is passed over here because it does not rest on the first arm now
        // paired.
        return combinedRanking(current[arms.first], current[arms.second]);
    case DoubleEventArms::State::NotOne:
        break;
    }
    return {};
}

// Rebuilds what sorting and printing need. Of the puller entries only the number is used, as their
// texts come back with the columns; the decisions are not put back into the fight log.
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
    // Stops at the shorter of the two counts, so a record with fewer columns leaves the remaining
    // ones as they were in the new state.
    for (int c = 1; c <= ColumnCount && c <= r.columns.size(); ++c) {
        TextColumn &column = s.column(columnAt(c));
        const QStringList &lines = r.columns[c - 1];
        const QString shade = r.shades.value(c - 1);
        // A line without a shade letter is taken as not gray: with "gb" and three lines, the third
        // is not gray.
        for (int i = 0; i < lines.size(); ++i)
            column.append(lines[i], i < shade.size() && shade[i] == QLatin1Char('g'));
    }
    // A record stands for an ended tournament, so these flags are set whichever arm it was; only
    // SecondArmRun depends on the record.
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

// Goes the opposite way to mergedRows(): the stored rows are spread over the snapshot and score
// lists, from which resultEntries() makes the document's entries.
TReplaces combinedEntries(const TournamentRecord &r)
{
    TournamentState s = stateFromRecord(r);
    DoubleEventLists lists;
    const int size = DoubleEventLists::Slots + 1;
    // Each list is padded to its full size first, because the loop below assigns by index and an
    // index past the end of a QStringList is not allowed.
    for (QStringList *l : {&s.snapshots.SnapshotNames, &s.snapshots.SnapshotLevels, &s.snapshots.SnapshotTeams, &s.snapshots.SnapshotWeights}) {
        l->clear();
        while (l->size() < size)
            l->append(QString());
    }
    // The rows are already ranked and row k goes into slot k, so names, scores and totals all
    // share one index here, unlike in mergedRows().
    s.documents.resetResultOrder();
    // Rows beyond the available slots are left out.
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
