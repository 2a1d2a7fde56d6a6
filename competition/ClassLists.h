#pragma once

// The class lists the organiser prints: every class with its athletes
// weighed in (name, team, level, year of birth, weight), as a .docx made with
// the program's document machinery, and as CSV.

#include "competition/OrganiserDesk.h"

namespace armscore {

bool writeClassLists(const QVector<ClassEntry> &classes, const CompetitionInfo &competition, const QString &path,
                     bool english, QString *why);
QByteArray classListsCsv(const QVector<ClassEntry> &classes, bool english);

} // namespace armscore
