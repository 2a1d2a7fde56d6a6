/*
 * Brings what is typed at the desk to the form that is stored, checks it, and searches the
 * athletes. The name, team and level each pass the same normaliser, and an athlete's identity is
 * built on the result, so that two spellings of one entry meet. The checks stop at the first
 * problem and return nothing when the value passes.
 */
#include "competition/Registration.h"

#include "engine/TeamName.h"
#include "engine/TournamentState.h"
#include "register/ParticipantEntry.h"
#include "register/ParticipantText.h"

#include <QDate>

namespace armscore {

// The separator keeps the two parts apart: without it "AB" with "C" and "A" with "BC" would be one
// athlete.
QString athleteIdentity(const QString &name, const QString &team)
{
    // Both as the standings compare teams (the one comparison of the program).
    return teamKey(deskName(name)) + QLatin1Char('\x1f') + teamKey(deskTeam(team));
}

QString deskName(const QString &text)
{
    return toEntryForm(tableName(text));
}

QString deskTeam(const QString &text)
{
    const QString team = toEntryForm(tableName(text));
    return teamDisplay(team);
}

QString deskLevel(const QString &text)
{
    const QString level = toEntryForm(tableName(text));
    // A dash or the filler stands for no level and is kept as an empty text.
    return level == QLatin1String("-") || level == LevelFiller ? QString() : level;
}

std::optional<int> parseBirthYear(const QString &text, bool *ok)
{
    // An empty result has two meanings, told apart by `ok`: an empty text is allowed and leaves it
    // true, a bad one sets it to false.
    const QString t = text.trimmed();
    *ok = true;
    if (t.isEmpty())
        return std::nullopt;
    bool number = false;
    // A spreadsheet's number cell reads "1990" or "1990.0".
    const int value = (t.endsWith(QLatin1String(".0")) ? t.chopped(2) : t).toInt(&number);
    if (!number || value < 1900 || value > QDate::currentDate().year()) {
        *ok = false;
        return std::nullopt;
    }
    return value;
}

std::optional<DeskText> athleteProblem(const Athlete &a, const Division &division)
{
    if (isBlankName(a.name))
        return DeskText::AthleteNameMissing;
    if (a.name.size() > MaxNameLength || a.team.size() > MaxTeamLength || a.level.size() > MaxLevelLength)
        return DeskText::AthleteTooLong;
    if (a.birthYear != 0 && (a.birthYear < 1900 || a.birthYear > QDate::currentDate().year()))
        return DeskText::BadYear;
    if (!armsCover(a.arms, classArm(division)))
        return DeskText::ArmsNotContested;
    return std::nullopt;
}

std::optional<QString> weightProblem(const QString &text, bool english)
{
    const QString weight = text.trimmed();
    if (weight.size() > MaxWeightLength)
        return caption(RegText::TextTooLong, english);
    if (const std::optional<RegText> problem = weightTextProblem(weight))
        return caption(*problem, english);
    // The text has passed weightTextProblem() by now, which is why the result is dereferenced
    // without a test; the order of the two must stay.
    if (*parseWeight(weight) <= 0)
        return caption(RegText::WeightTooSmall, english);
    return std::nullopt;
}

QString athleteClass(const Athlete &a, const Division &division)
{
    // The weight is kept as text, so it is parsed on each call. A text that does not parse gives
    // no class.
    const std::optional<double> weight = parseWeight(a.weight);
    return weight ? classOfWeight(division.limits, *weight) : QString();
}

namespace {

QString folded(const QString &text)
{
    return toEntryForm(text).simplified().toCaseFolded();
}

} // namespace

void AthleteSearch::setAthletes(const QVector<Athlete> &athletes)
{
    m_haystacks.clear();
    m_haystacks.reserve(athletes.size());
    // The words searched for hold no white space, so with a line break between name and team none
    // can match across the two. The position in the list is the athlete's index, which find()
    // returns.
    for (const Athlete &a : athletes)
        m_haystacks.append(folded(a.name) + QLatin1Char('\n') + folded(a.team));
}

QVector<int> AthleteSearch::find(const QString &key) const
{
    // An empty key gives no words, and then every athlete matches.
    const QStringList words = folded(key).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVector<int> out;
    out.reserve(m_haystacks.size());
    for (int i = 0; i < m_haystacks.size(); ++i) {
        bool all = true;
        for (const QString &w : words) {
            if (!m_haystacks[i].contains(w)) {
                all = false;
                break;
            }
        }
        if (all)
            out.append(i);
    }
    return out;
}

} // namespace armscore
