/*
 * Installs Qt's Russian translation while Russian is wanted and takes it out for English, doing
 * nothing when the state already matches.
 */
#include "shell/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace armscore {

QtLanguage::~QtLanguage()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

void QtLanguage::follow(bool english)
{
    const bool wanted = !english;
    if (wanted == m_installed)
        return;
    if (wanted && !m_triedToLoad) {
        // Set before the outcome is known, so a failed load is not tried again.
        m_triedToLoad = true;
        m_loaded = m_translator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
    if (wanted && m_loaded)
        m_installed = QCoreApplication::installTranslator(&m_translator);
    else if (!wanted) {
        QCoreApplication::removeTranslator(&m_translator);
        m_installed = false;
    }
}

} // namespace armscore
