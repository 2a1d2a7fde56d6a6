#pragma once

// The libraries the protocol documents are made with, by name and version,
// for the About box.

#include <QList>
#include <QString>

namespace armscore {

struct LibraryVersion {
    QString name;
    QString version;
};

QList<LibraryVersion> documentLibraries();

} // namespace armscore
