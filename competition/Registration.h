#pragma once

// The athletes of a competition as the organiser's desk registers them: name,
// team, level, division, year of birth, the arms entered, the weight measured
// at the weigh-in, withdrawn or not (never deleted). Names and teams go
// through the register's normaliser and length limits; one athlete is one
// name and team, compared as the standings compare teams.

#include "competition/DeskCaptions.h"
#include "competition/Divisions.h"

#include <QString>
#include <QVector>

#include <optional>

namespace armscore {

struct Athlete {
    QString id;
    QString name, team, level; // ordinary spaces, trimmed; empty when none
    QString divisionId;
    int birthYear = 0; // 0: not given
    DivisionArms arms = DivisionArms::Both;
    QString weight; // as weighed ("75.4" or "75,4"); empty: not weighed in
    bool withdrawn = false;
    bool operator==(const Athlete &) const = default;
};

// The form in which two athletes are one: the name and the team, each
// compared as the standings compare teams.
QString athleteIdentity(const QString &name, const QString &team);

// The texts as the desk keeps them: the register's normaliser, ordinary spaces.
QString deskName(const QString &text);
QString deskTeam(const QString &text);
QString deskLevel(const QString &text);

// A year of birth: empty (none), or four digits from 1900 to this year.
std::optional<int> parseBirthYear(const QString &text, bool *ok);

// What is wrong with an athlete before it is stored (first problem only),
// with the division's name where the text names it.
std::optional<DeskText> athleteProblem(const Athlete &athlete, const Division &division);

// The weight-in's checks of a measured weight (the register's): empty when
// it is a weight, otherwise the register's message.
std::optional<QString> weightProblem(const QString &text, bool english);

// The class an athlete is weighed into; empty when not weighed in or over every class.
QString athleteClass(const Athlete &athlete, const Division &division);

// The search of the registration window: every word of `key` found in the
// name or the team, case and spaces aside.
class AthleteSearch {
public:
    void setAthletes(const QVector<Athlete> &athletes);
    // The indexes of the matching athletes, in their order.
    QVector<int> find(const QString &key) const;

private:
    QVector<QString> m_haystacks;
};

} // namespace armscore
