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

#ifdef Q_OS_WIN
namespace {
// Windows' collation puts Latin before Cyrillic in every language, where the
// Russian one (ICU's on Linux) puts the Cyrillic alphabet first: names are
// grouped by the script they begin with, digits and signs before letters.
int scriptGroup(const QString &name)
{
    for (const QChar c : name) {
        if (!c.isLetter())
            continue;
        return c.script() == QChar::Script_Cyrillic ? 1 : 2;
    }
    return 0;
}
} // namespace
#endif

NameOrder::NameOrder(bool english)
    : m_collator(QLocale(english ? QLocale::English : QLocale::Russian)), m_english(english)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);
    m_collator.setIgnorePunctuation(false);
}

int NameOrder::compare(const QString &a, const QString &b) const
{
#ifdef Q_OS_WIN
    if (!m_english) {
        const int ga = scriptGroup(a), gb = scriptGroup(b);
        if (ga != gb && ga != 0 && gb != 0)
            return ga < gb ? -1 : 1;
    }
#endif
    if (const int byLanguage = m_collator.compare(a, b); byLanguage != 0)
        return byLanguage;
    const int byKey = QString::compare(folded(a), folded(b));
    if (byKey != 0)
        return byKey;
    return QString::compare(a, b);
}

} // namespace armscore
