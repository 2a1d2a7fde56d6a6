#include "engine/TeamName.h"

#include "engine/TournamentState.h"

#include <QLocale>

namespace armscore {

namespace {

bool isDash(QChar c)
{
    // Hyphen-minus, the hyphens and dashes, and the minus sign.
    return c.category() == QChar::Punctuation_Dash || c == QChar(0x2212);
}

// Full case folding: Qt's upper case applies the special casings that make
// more than one letter ("ß" -> "SS", "ﬁ" -> "FI"), then the simple folding
// brings every letter to its folded form.
QString folded(const QString &text)
{
    QString out = text.normalized(QString::NormalizationForm_C).toUpper().toCaseFolded();
    out.replace(QChar(0x0451), QChar(0x0435)); // ё -> е
    return out;
}

} // namespace

bool isNoTeam(const QString &team)
{
    for (const QChar c : team)
        if (!c.isSpace() && !isDash(c))
            return false;
    return true;
}

QString teamDisplay(const QString &team)
{
    if (isNoTeam(team))
        return QString();
    QString text = team;
    text.replace(NoBreakSpace, QLatin1Char(' '));
    return text.simplified();
}

QString teamKey(const QString &team)
{
    return folded(teamDisplay(team));
}

QString pullerKey(const QString &name)
{
    QString text = name;
    text.replace(NoBreakSpace, QLatin1Char(' '));
    return folded(text.simplified());
}

NameOrder::NameOrder(bool english) : m_collator(QLocale(english ? QLocale::English : QLocale::Russian))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);
    m_collator.setIgnorePunctuation(false);
}

int NameOrder::compare(const QString &a, const QString &b) const
{
    if (const int byLanguage = m_collator.compare(a, b); byLanguage != 0)
        return byLanguage;
    const int byKey = QString::compare(folded(a), folded(b));
    if (byKey != 0)
        return byKey;
    return QString::compare(a, b);
}

} // namespace armscore
