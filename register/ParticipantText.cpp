#include "register/ParticipantText.h"

#include "engine/TournamentState.h"

#include <QLocale>

namespace armscore {

QString controlsToSpaces(const QString &text)
{
    QString out = text;
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = out[i];
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph: out[i] = QLatin1Char(' '); break;
        case QChar::Other_Surrogate:
            // A pair is one character; half of one is none.
            if (c.isHighSurrogate() && i + 1 < n && out[i + 1].isLowSurrogate())
                ++i;
            else
                out[i] = QLatin1Char(' ');
            break;
        default: break;
        }
    }
    return out;
}

namespace {

QString trimSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].isSpace())
        ++first;
    while (last > first && text[last - 1].isSpace())
        --last;
    return text.mid(first, last - first);
}

} // namespace

QString tableName(const QString &text)
{
    return toTableForm(trimSpaces(controlsToSpaces(text)));
}

QString tableTeam(const QString &text)
{
    return toTableForm(controlsToSpaces(text));
}

bool isBlankName(const QString &text)
{
    return trimSpaces(controlsToSpaces(text)).isEmpty();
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
