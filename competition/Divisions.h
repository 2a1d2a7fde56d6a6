#pragma once

// The competition's divisions ("Men", "Women", "Juniors 18", ...): each with
// its weight classes as upper limits, the last one open ("110+"), and the
// arms it contests: the left, the right, or both as a double event. A class
// is a division's weight class on its arm (both arms: one double event).

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace armscore {

enum class DivisionArms { Left, Right, Both };

// "left", "right", "both" as the store and the driver write them.
QString armsKey(DivisionArms arms);
// The key, or the arm's word in either language ("Left", "Правая", "Both", "Обе"...).
std::optional<DivisionArms> armsFromText(const QString &text);
// The word shown to people.
QString armsName(DivisionArms arms, bool english);
// Whether an athlete entered for `entered` competes in a class on `classArm`.
bool armsCover(DivisionArms entered, DivisionArms classArm);

struct Division {
    QString id;
    int position = 0;
    QString name;
    QStringList limits; // "60", "65", ..., "110", "110+"
    DivisionArms arms = DivisionArms::Both;
    bool operator==(const Division &) const = default;
};

enum class LimitsProblem { Empty, NotANumber, NotIncreasing, OpenNotLast, OpenNotAtLast, TooMany };

struct LimitsCheck {
    QStringList limits;                   // as the store keeps them, when they pass
    std::optional<LimitsProblem> problem; // and the limit at fault
    QString offending;
};

// "60 65 70 75 80 85 90 100 110 110+" (spaces, commas or semicolons between):
// increasing weights of the register's form, an open class "N+" only as the
// last, N being the last limit.
LimitsCheck parseLimits(const QString &text);
QString limitsText(const QStringList &limits);

// The weight class of a weight in a division's limits: the first limit it
// does not exceed, above the last limit the open class; empty when it is
// heavier than every class and there is no open one.
QString classOfWeight(const QStringList &limits, double weight);

// The arms a division's classes are run on: its one arm, or Both (a double event).
DivisionArms classArm(const Division &division);

// A new competition's divisions, for the organiser to change.
QVector<Division> startingDivisions(bool english);

// A division's name as two names are compared: spaces and case aside.
QString divisionKey(const QString &name);

} // namespace armscore
