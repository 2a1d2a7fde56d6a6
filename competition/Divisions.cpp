/*
 * Turns what people type about divisions, arms and weight limits into the forms the store keeps,
 * and back into words. A limits text goes through parseLimits, which either passes every limit or
 * returns a problem with no limits at all. classOfWeight then relies on the order parseLimits
 * enforces, rising limits with the open class last, to place a weight by one walk from the front.
 * Nothing here touches the database; apart from constant patterns the functions share no state.
 */
#include "competition/Divisions.h"

#include "competition/DeskCaptions.h"
#include "engine/Captions.h"
#include "engine/TournamentState.h"
#include "register/ParticipantText.h"

#include <QRegularExpression>

namespace armscore {

namespace {

// Counted over the parts of the text, so an open class such as "110+" takes up one of the 40.
constexpr int MostLimits = 40;

} // namespace

QString armsKey(DivisionArms arms)
{
    switch (arms) {
    case DivisionArms::Left: return QStringLiteral("left");
    case DivisionArms::Right: return QStringLiteral("right");
    case DivisionArms::Both: break;
    }
    return QStringLiteral("both");
}

// Tries the stored key and the shown word in both languages before the short forms, ignoring case
// and extra spaces. Unknown text gives nullopt, so the caller decides between refusing it and
// falling back to Both.
std::optional<DivisionArms> armsFromText(const QString &text)
{
    const QString t = text.simplified().toCaseFolded();
    for (DivisionArms a : {DivisionArms::Left, DivisionArms::Right, DivisionArms::Both}) {
        if (t == armsKey(a) || t == armsName(a, true).toCaseFolded() || t == armsName(a, false).toCaseFolded())
            return a;
    }
    if (t == QLatin1String("l") || t == QStringLiteral("л"))
        return DivisionArms::Left;
    if (t == QLatin1String("r") || t == QStringLiteral("п"))
        return DivisionArms::Right;
    if (t == QLatin1String("both") || t == QStringLiteral("обе") || t == QStringLiteral("обе руки") ||
        t == QStringLiteral("двоеборье") || t == QLatin1String("double-event") || t == QLatin1String("double"))
        return DivisionArms::Both;
    return std::nullopt;
}

QString armsName(DivisionArms arms, bool english)
{
    switch (arms) {
    case DivisionArms::Left: return caption(Text::LeftArm, english);
    case DivisionArms::Right: return caption(Text::RightArm, english);
    case DivisionArms::Both: break;
    }
    return caption(DeskText::ArmsBoth, english);
}

// Not symmetrical: an athlete entered for Both fits a class on any arm, but one entered for Left
// does not fit a double event, whose class arm is Both.
bool armsCover(DivisionArms entered, DivisionArms classArm)
{
    return entered == DivisionArms::Both || entered == classArm;
}

LimitsCheck parseLimits(const QString &text)
{
    LimitsCheck out;
    static const QRegularExpression Separators(QStringLiteral("[\\s;]+"));
    QString spaced = text;
    // "60, 65, 70" as well as "60 65 70"; a comma between digits is a decimal mark.
    static const QRegularExpression ListComma(QStringLiteral(",(?=\\s|$)"));
    // Only a comma before a space or the end separates: "60, 65" becomes two parts, while "62,5"
    // stays one.
    spaced.replace(ListComma, QStringLiteral(" "));
    const QStringList parts = spaced.split(Separators, Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        out.problem = LimitsProblem::Empty;
        return out;
    }
    if (parts.size() > MostLimits) {
        out.problem = LimitsProblem::TooMany;
        return out;
    }
    double last = 0;
    // What is refused keeps no limit.
    auto refuse = [&out](LimitsProblem problem, const QString &part) {
        out.problem = problem;
        out.offending = part;
        out.limits.clear();
        return out;
    };
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const bool open = part.endsWith(QLatin1Char('+'));
        const QString number = open ? part.chopped(1) : part;
        const std::optional<double> value = parseWeight(number);
        if (!value || *value <= 0 || number.size() > MaxWeightLength || number.endsWith(QLatin1Char('.')) ||
            number.endsWith(QLatin1Char(','))) {
            return refuse(LimitsProblem::NotANumber, part);
        }
        // An open class repeats the limit before it: "100 110 110+" passes, "100 110+" is refused
        // because 110 is not the last limit, and "110+" alone has no limit to follow.
        if (open) {
            if (i != parts.size() - 1)
                return refuse(LimitsProblem::OpenNotLast, part);
            if (i == 0 || *value != last)
                return refuse(LimitsProblem::OpenNotAtLast, part);
        } else if (i > 0 && *value <= last) {
            return refuse(LimitsProblem::NotIncreasing, part);
        }
        last = *value;
        // The text is kept, not the number, with a decimal point for a comma: "62,5" is stored as
        // "62.5".
        out.limits.append(QString(part).replace(QLatin1Char(','), QLatin1Char('.')));
    }
    return out;
}

QString limitsText(const QStringList &limits)
{
    return limits.join(QLatin1Char(' '));
}

QString classOfWeight(const QStringList &limits, double weight)
{
    for (const QString &limit : limits) {
        if (limit.endsWith(QLatin1Char('+')))
            return limit; // above the last limit
        if (weight <= classBound(limit))
            return limit;
    }
    return QString();
}

DivisionArms classArm(const Division &division)
{
    return division.arms;
}

// The empty ids make OrganiserDesk::saveDivision insert these as new divisions.
QVector<Division> startingDivisions(bool english)
{
    const QStringList men = {QStringLiteral("55"), QStringLiteral("60"), QStringLiteral("65"), QStringLiteral("70"),
                             QStringLiteral("75"), QStringLiteral("80"), QStringLiteral("85"), QStringLiteral("90"),
                             QStringLiteral("100"), QStringLiteral("110"), QStringLiteral("110+")};
    const QStringList women = {QStringLiteral("50"), QStringLiteral("55"), QStringLiteral("60"), QStringLiteral("65"),
                               QStringLiteral("70"), QStringLiteral("80"), QStringLiteral("90"), QStringLiteral("90+")};
    const QStringList juniors = {QStringLiteral("50"), QStringLiteral("55"), QStringLiteral("60"),
                                 QStringLiteral("65"), QStringLiteral("70"), QStringLiteral("75"),
                                 QStringLiteral("80"), QStringLiteral("90"), QStringLiteral("90+")};
    return {
        {QString(), 0, english ? QStringLiteral("Men") : QStringLiteral("Мужчины"), men, DivisionArms::Both},
        {QString(), 1, english ? QStringLiteral("Women") : QStringLiteral("Женщины"), women, DivisionArms::Both},
        {QString(), 2, english ? QStringLiteral("Juniors 18") : QStringLiteral("Юниоры 18"), juniors,
         DivisionArms::Both},
    };
}

// Stored beside the name as name_key, so that the database can refuse a second division whose name
// differs only in case or spacing.
QString divisionKey(const QString &name)
{
    return toEntryForm(name).simplified().toCaseFolded();
}

} // namespace armscore
