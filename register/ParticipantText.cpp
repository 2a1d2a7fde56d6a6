/*
 * Turns participant texts, typed or loaded, into the form the table stores, back into the form the
 * entry field shows, and into keys for comparing names; it also reads weights and class bounds.
 * Each function returns a new value and shares no state. A name is stored in a fixed order:
 * controls become spaces, the ends are trimmed, then the spaces left inside become non-breaking.
 */
#include "register/ParticipantText.h"

#include "engine/TournamentState.h"

#include <QLocale>

namespace armscore {

// Characters are replaced one for one, so the length stays and words split by a tab are not
// joined.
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
        // The extra step passes over the low half, which the next round would otherwise take for a
        // lone half and blank.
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

// Trims what `blank` says is blank at both ends.
template <class Blank> QString trimmedBy(const QString &text, Blank blank)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

// Blanks up to the space and the controls (made spaces before): a
// non-breaking space at an end is the name's own.
QString trimSpaces(const QString &text)
{
    return trimmedBy(text, [](QChar c) { return c.unicode() <= 0x20; });
}

} // namespace

QString tableName(const QString &text)
{
    // Trimming must come before toTableForm(): U+00A0 lies above 0x20, so a typed blank at an end
    // would no longer be removed.
    return toTableForm(trimSpaces(controlsToSpaces(text)));
}

QString tableTeam(const QString &text)
{
    // Unlike a name, a team keeps the blanks at its ends.
    return toTableForm(controlsToSpaces(text));
}

bool isBlankName(const QString &text)
{
    return trimSpaces(controlsToSpaces(text)).isEmpty();
}

QString nameKey(const QString &name)
{
    // Letter case and the number of inner blanks still tell two names apart.
    return trimmedBy(toEntryForm(name), [](QChar c) { return c.isSpace(); });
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

QString entryFieldName(const QString &name)
{
    // With nothing but non-breaking spaces, first reaches the end, the middle is empty and the
    // name comes back whole.
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && name[first] == NoBreakSpace)
        ++first;
    while (last > first && name[last - 1] == NoBreakSpace)
        --last;
    return name.left(first) + toEntryForm(name.mid(first, last - first)) + name.mid(last);
}

std::optional<double> parseWeight(const QString &text)
{
    // Signs, exponents and blanks end the loop at once, so a result is never negative. "72,5" is
    // read as "72.5"; "", "," and "1.2.3" fail the count below.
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
    // "70" gives 70, but "" and "110+" both give 0; classHasBound() tells such a class from a real
    // limit.
    return parseWeight(weightClass).value_or(0.0);
}

bool classHasBound(const QString &weightClass)
{
    return !weightClass.isEmpty() && !weightClass.endsWith(QLatin1Char('+'));
}

} // namespace armscore
