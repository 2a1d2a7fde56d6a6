// The links of TestFiles.h on Windows, apart so that windows.h and its macros
// stay out of the suites.

#include "tests/common/TestFiles.h"

#include <windows.h>

namespace armscore::test {

bool makeSymbolicLink(const QString &target, const QString &link)
{
    const DWORD unprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    // Wine says yes and makes nothing: the link must be there afterwards.
    return ::CreateSymbolicLinkW(QDir::toNativeSeparators(link).toStdWString().c_str(),
                                 QDir::toNativeSeparators(target).toStdWString().c_str(), unprivileged) &&
           QFileInfo(link).isSymLink();
}

bool makeHardLink(const QString &target, const QString &link)
{
    return ::CreateHardLinkW(QDir::toNativeSeparators(link).toStdWString().c_str(),
                             QDir::toNativeSeparators(target).toStdWString().c_str(), nullptr);
}

} // namespace armscore::test
