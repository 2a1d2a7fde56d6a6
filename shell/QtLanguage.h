#pragma once

// Qt's own texts in the interface's language: the file dialogs, the standard
// buttons and the key names of the standard dialogs come from Qt's
// translations (Debian's qt6-translations-l10n), installed while the
// interface is Russian and removed while it is English.

#include <QTranslator>

namespace armscore {

class QtLanguage {
public:
    QtLanguage() = default;
    ~QtLanguage();
    QtLanguage(const QtLanguage &) = delete;
    QtLanguage &operator=(const QtLanguage &) = delete;

    // Switches Qt's texts to the language; nothing happens when they are in it.
    void follow(bool english);
    // Whether Qt's Russian texts are in force (false as well when the
    // translations are not installed).
    bool russianInForce() const { return m_installed; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
    bool m_triedToLoad = false;
    bool m_installed = false;
};

} // namespace armscore
