#include "register/ParticipantText.h"

#include "engine/TournamentState.h"

#include <QLocale>

namespace armscore {

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 0x20)
        ++first;
    while (last > first && text[last - 1].unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

QString controlsToSpaces(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return out;
}

QString toTableForm(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char(' '), NoBreakSpace);
    return out;
}

QString toEntryForm(const QString &text)
{
    QString out = text;
    out.replace(NoBreakSpace, QLatin1Char(' '));
    return out;
}

std::optional<double> parseWeight(const QString &text)
{
    int digits = 0;
    int marks = 0;
    QString normalised;
    normalised.reserve(text.size());
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
            normalised.append(c);
        } else if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            ++marks;
            normalised.append(QLatin1Char('.'));
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || marks > 1)
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(normalised, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString fileNamePart(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('_');
    }
    return out;
}

double classBound(const QString &weightClass)
{
    return parseWeight(weightClass).value_or(0.0);
}

bool classHasBound(const QString &weightClass)
{
    return !weightClass.isEmpty() && !weightClass.endsWith(QLatin1Char('+'));
}

} // namespace armscore
