#pragma once

// The protocol documents' part of the event journal: the double-event lists
// (the first arm's results until the event is over) and the entries of each
// filled work document, so that a restored event can fill its work files
// again in this run's folder and still produce the combined document.

#include "documents/ProtocolDocument.h"
#include "journal/Journal.h"

#include <QJsonObject>

namespace armscore {

QJsonObject documentsSection(const ProtocolDocument &protocol);
// False, changing nothing, when the section does not fit the lists.
bool restoreDocumentsSection(ProtocolDocument &protocol, const QJsonObject &section);

// Writes the section with every journal entry under the name "documents".
void keepDocumentsInJournal(Journal &journal, ProtocolDocument &protocol);
// After a restore: gives the protocols back what the adopted journal held.
bool restoreDocumentsFromJournal(const Journal &journal, ProtocolDocument &protocol);

} // namespace armscore
