/*
 * Stores the decisions of both arms in one list and answers questions about one arm by filtering
 * on secondArm. replaceArm keeps the first arm's entries ahead of the other arm's, which lets
 * callers turn a position in the whole log into one within an arm. The rest names stages for
 * display and works out the fixed order of fights from the number of pullers.
 */
#include "engine/FightLog.h"

#include "engine/Captions.h"
#include "engine/TourTable.h"

#include <algorithm>

namespace armscore {

QVector<LoggedFight> FightLog::ofArm(bool secondArm) const
{
    QVector<LoggedFight> out;
    for (const LoggedFight &f : m_fights)
        if (f.secondArm == secondArm)
            out.append(f);
    return out;
}

// An arm without entries gives count(), one past the last entry.
int FightLog::firstOfArm(bool secondArm) const
{
    for (int i = 0; i < count(); ++i)
        if (m_fights[i].secondArm == secondArm)
            return i;
    return count();
}

// The pointer leads into the log's own storage and must not be used after the log changes.
const LoggedFight *FightLog::lastOfArm(bool secondArm) const
{
    for (int i = count() - 1; i >= 0; --i)
        if (m_fights[i].secondArm == secondArm)
            return &m_fights[i];
    return nullptr;
}

void FightLog::removeLastOfArm(bool secondArm)
{
    for (int i = count() - 1; i >= 0; --i) {
        if (m_fights[i].secondArm == secondArm) {
            m_fights.removeAt(i);
            return;
        }
    }
}

QVector<LoggedFight> FightLog::takeArm(bool secondArm)
{
    // The copy is made before the erase; the other arm's entries keep their order.
    QVector<LoggedFight> taken = ofArm(secondArm);
    m_fights.erase(std::remove_if(m_fights.begin(), m_fights.end(),
                                  [secondArm](const LoggedFight &f) { return f.secondArm == secondArm; }),
                   m_fights.end());
    return taken;
}

void FightLog::replaceArm(bool secondArm, const QVector<LoggedFight> &fights)
{
    takeArm(secondArm);
    // The first arm's fights come before the other arm's.
    const int at = secondArm ? count() : 0;
    for (int i = 0; i < fights.size(); ++i) {
        LoggedFight f = fights[i];
        f.secondArm = secondArm;
        m_fights.insert(at + i, f);
    }
}

void FightLog::clear()
{
    m_fights.clear();
    pending.clear();
    reopened = false;
}

QString stageCaption(int stage, bool groupA, bool english)
{
    if (isTour(stage))
        return tourCaption(stage, groupA, english);
    switch (stage) {
    case Stage::Semifinal: return caption(Text::Semifinal, english);
    case Stage::Final: return caption(Text::Final, english);
    case Stage::SuperFinal: return caption(Text::SuperFinal, english);
    default: return QString();
    }
}

QString stageName(int stage, bool groupA, bool english)
{
    // The 1st Tour has no separator and passes through unchanged.
    if (isTour(stage))
        return tourCaption(stage, groupA, english).replace(QLatin1String(" | "), QLatin1String(", "));
    switch (stage) {
    case Stage::Semifinal: return caption(Text::SemifinalName, english);
    case Stage::Final: return caption(Text::FinalName, english);
    case Stage::SuperFinal: return caption(Text::SuperFinalName, english);
    default: return QString();
    }
}

QVector<ScheduledFight> fightSchedule(int n)
{
    QVector<ScheduledFight> out;
    if (n < MinPullers || n > MaxPullers)
        return out;
    // Only the counts of the groups matter: a tour with a lines in Group A
    // and b in Group B has a div 2 + b div 2 fights, its Group A pairs first,
    // and its decisions and carried lines count into the next tour as the
    // dialogs and the tour preparation count them.
    std::array<int, TourCount + 2> countA{}, countB{};
    // An odd puller goes on to Group A without a fight. With 5 pullers, 1 + 2 winners make 3 lines
    // there, and the 2 losers make Group B.
    countA[2] = n % 2;
    for (int f = 0; f < n / 2; ++f) {
        out.append({Stage::FirstTour, f, false});
        countA[2] += 1;
        countB[2] += 1;
    }
    for (int t = Stage::FirstTour + 1; t <= TourCount; ++t) {
        const TourRule &rule = tourRule(t);
        const int a = countA[t];
        const int b = countB[t];
        const int carryA = a % 2;
        countA[t + 1] = carryA;
        countB[t + 1] = b % 2;
        const int fights = a / 2 + b / 2;
        for (int f = 0; f < fights; ++f) {
            // True for the first a div 2 fights: a = 5 gives 2 * f < 3, so fights 0 and 1; a = 1
            // gives none.
            const bool groupA = 2 * f < a - carryA - 1;
            out.append({t, f, groupA});
            if (groupA) {
                // A Group A fight sends its winner on in Group A and its loser to Group B, except
                // the Group A final, which adds to neither.
                if (!isGroupAFinal(rule.groupAFinal, a)) {
                    countA[t + 1] += 1;
                    countB[t + 1] += 1;
                }
            } else if (!isLastGroupBFight(rule.semifinal, a, b) && (b != 2 || a == 3)) {
                // Only the winner goes on from Group B, so one line is counted.
                countB[t + 1] += 1;
            }
        }
    }
    out.append({Stage::Semifinal, 0, false});
    out.append({Stage::Final, 0, false});
    return out;
}

} // namespace armscore
