#pragma once

// The program's one remembered setting: the interface's language, as the
// scorer last chose it with the language button of Tournament Info. It
// holds for the next tournament and the next start; nothing else of a run
// outlives it. One word ("en" or "ru") in a file of the user's
// configuration folder, replaced atomically; a missing or unreadable file
// means Russian, the program's first language.

#include <QString>

namespace armscore {

class RememberedLanguage {
public:
    // `path` empty: nothing is remembered (the program's objects in tests).
    explicit RememberedLanguage(QString path = QString()) : m_path(std::move(path)) {}

    // The file in the user's configuration folder (it follows XDG_CONFIG_HOME).
    static QString defaultPath();
    const QString &path() const { return m_path; }

    bool english() const;
    // Keeps the choice; a failure to write it changes nothing else.
    void remember(bool english) const;

private:
    QString m_path;
};

} // namespace armscore
