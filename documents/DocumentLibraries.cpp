#include "documents/DocumentLibraries.h"

#include <pugixml.hpp>
#include <zlib.h>

namespace armscore {

QList<LibraryVersion> documentLibraries()
{
    // zlib says the version of the library loaded; pugixml only that of
    // its header (major * 1000 + minor * 10 + patch).
    const int pugi = PUGIXML_VERSION;
    QString pugiVersion = QStringLiteral("%1.%2").arg(pugi / 1000).arg(pugi % 1000 / 10);
    if (pugi % 10)
        pugiVersion += QStringLiteral(".%1").arg(pugi % 10);
    return {
        {QStringLiteral("zlib"), QString::fromLatin1(zlibVersion())},
        {QStringLiteral("pugixml"), pugiVersion},
    };
}

} // namespace armscore
