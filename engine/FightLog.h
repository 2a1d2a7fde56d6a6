#pragma once

// The fight log: every decision that stands, in the order the fights were
// decided, for the whole event (both arms of a double event). A decision
// appends its entry, "<<" takes the last one away, a new tournament starts
// the log empty. Whoever needs to know who beat whom reads it here: the
// fight dialog's "Last:" line, the competition record, the resume after a
// crash, the live views, the list of fights and the correction of a result.
//
// The recorded button numbers of the undo by replay (RecordedResults) stay
// beside it; the run loop rebuilds the running arm's entries at every pass
// from the fights it replays, so that the two always tell the same story.

#include <QDateTime>
#include <QString>
#include <QVector>

namespace armscore {

struct LoggedFight {
    int stage = 0;          // 1..10 (tours, semifinal, final, super final)
    int fight = 0;          // the fight's FightIndex within its stage
    bool groupA = false;    // a Group A fight of the 2nd to 5th Tour
    bool secondArm = false; // a fight of a double event's other-arm tournament
    QString upper;          // the puller on the dialog's Button1
    QString lower;          // the puller on Button2
    int winner = 0;         // 1: the upper puller won, 2: the lower one
    QDateTime decidedAt;    // UTC; invalid when not known (rebuilt from an older journal)

    QString winnerName() const { return winner == 1 ? upper : lower; }
    QString loserName() const { return winner == 1 ? lower : upper; }
    // The same fight of the bracket between the same two, as shown.
    bool sameFight(const LoggedFight &o) const
    {
        return stage == o.stage && fight == o.fight && groupA == o.groupA && secondArm == o.secondArm
            && upper == o.upper && lower == o.lower;
    }
    // The same stage (tour and group, semifinal, final, super final) between
    // the same two pullers, in either order: what a correction keeps.
    bool samePairing(const LoggedFight &o) const
    {
        return stage == o.stage && groupA == o.groupA
            && ((upper == o.upper && lower == o.lower) || (upper == o.lower && lower == o.upper));
    }
    bool operator==(const LoggedFight &) const = default;
};

class FightLog {
public:
    const QVector<LoggedFight> &fights() const { return m_fights; }
    int count() const { return int(m_fights.size()); }
    bool isEmpty() const { return m_fights.isEmpty(); }
    const LoggedFight &at(int index) const { return m_fights[index]; }

    // The entries of one arm, in order, and where the first of them stands.
    QVector<LoggedFight> ofArm(bool secondArm) const;
    int firstOfArm(bool secondArm) const;
    // The last decision of an arm; null when the arm has none.
    const LoggedFight *lastOfArm(bool secondArm) const;

    void append(const LoggedFight &fight) { m_fights.append(fight); }
    // "<<": the arm's last decision no longer stands.
    void removeLastOfArm(bool secondArm);
    // Takes the arm's entries out of the log and returns them.
    QVector<LoggedFight> takeArm(bool secondArm);
    // Puts an arm's entries back in place of those it holds.
    void replaceArm(bool secondArm, const QVector<LoggedFight> &fights);
    void clear();

    // The running tournament had ended and was opened again (a correction or
    // "<<" after the deciding fight): its next end replaces its record.
    bool reopened = false;

    // After a correction: the old decisions of the running arm that no fight
    // has used again yet. A fight that comes to the scorer with the same stage
    // and pair as one of them is decided by it, without a dialog; "<<", the
    // end of the tournament and a new start drop what is left.
    QVector<LoggedFight> pending;

    bool operator==(const FightLog &) const = default;

private:
    QVector<LoggedFight> m_fights;
};

// The dialog caption of a logged fight's stage, as its showing had it
// ("2nd Tour | Group A", "SEMIFINAL"), in the given language.
QString stageCaption(int stage, bool groupA, bool english);
// The stage as a line of text names it ("2nd Tour, Group A", "Semifinal").
QString stageName(int stage, bool groupA, bool english);

// One fight of a tournament's fixed order.
struct ScheduledFight {
    int stage = 0;
    int fight = 0;
    bool groupA = false;
    bool operator==(const ScheduledFight &) const = default;
};
// The fights of a tournament of `pullers` pullers in the order the run loop
// comes to them, the 1st Tour to the final: the number of fights of each tour
// follows from the field size alone, whoever wins. The super final, which
// follows a final won by the puller with one loss, is not in it.
QVector<ScheduledFight> fightSchedule(int pullers);

} // namespace armscore
