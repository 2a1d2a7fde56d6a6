#include "shell/RememberedLanguage.h"

#include "engine/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace armscore {

QString RememberedLanguage::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/language");
}

bool RememberedLanguage::english() const
{
    if (m_path.isEmpty())
        return false;
    const FileRead read = readFileChecked(m_path, {Links::Follow, false, 64});
    return !read.error && read.data.trimmed() == "en";
}

void RememberedLanguage::remember(bool english) const
{
    if (m_path.isEmpty() || this->english() == english)
        return;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // A setting made again by the next choice: atomic, not waited for on the disk.
    writeFileAtomically(m_path, english ? "en\n" : "ru\n", Links::Follow, Sync::None);
}

} // namespace armscore
