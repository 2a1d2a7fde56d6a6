/*
 * Builds the class lists in two forms from the same entries: one table per class for the document,
 * and one flat row per athlete for CSV. Both use the same helpers for the headings and the
 * athlete's cells, so these two must agree in number and order. Numbering starts again at 1 in
 * each class.
 */
#include "competition/ClassLists.h"

#include "competition/DeskCaptions.h"
#include "competition/ResultsBook.h"
#include "engine/AtomicFile.h"

namespace armscore {

namespace {

QStringList headings(bool en)
{
    return {caption(DeskText::ListNumber, en),  caption(DeskText::ColumnName, en),
            caption(DeskText::ColumnTeam, en),  caption(DeskText::ColumnLevel, en),
            caption(DeskText::ColumnYear, en),  caption(DeskText::ColumnWeight, en)};
}

QStringList row(int number, const Athlete &a)
{
    // An empty team or level prints as a dash, while a year of 0 or less leaves its cell empty.
    return {QString::number(number), a.name, a.team.isEmpty() ? QStringLiteral("-") : a.team,
            a.level.isEmpty() ? QStringLiteral("-") : a.level, a.birthYear > 0 ? QString::number(a.birthYear) : QString(),
            a.weight};
}

} // namespace

bool writeClassLists(const QVector<ClassEntry> &classes, const CompetitionInfo &competition, const QString &path,
                     bool en, QString *why)
{
    QVector<DocumentTable> tables;
    for (const ClassEntry &c : classes) {
        DocumentTable t;
        t.heading = c.title(en);
        t.subheading = statusText(c, en);
        if (!c.queueTable.isEmpty() && c.status == ClassEntry::Status::Open)
            t.subheading += QStringLiteral(" — ") + caption(DeskText::QueueTable, en) + QLatin1Char(' ') + c.queueTable;
        t.headings = headings(en);
        // One width for each of the six headings, in their order; a new column needs an entry here
        // too.
        t.widths = {700, 5200, 4200, 1600, 1600, 1300};
        int n = 0;
        for (const Athlete &a : c.athletes)
            t.rows.append(row(++n, a));
        tables.append(t);
    }
    const QString title = competition.name.isEmpty() ? caption(DeskText::ListTitle, en)
                                                     : competition.name + QStringLiteral(" — ") + caption(DeskText::ListTitle, en);
    return writeTablesDocument(title, tables, path, en, why);
}

QByteArray classListsCsv(const QVector<ClassEntry> &classes, bool en)
{
    QVector<QStringList> rows;
    rows.append(QStringList{caption(DeskText::ColumnDivision, en), caption(DeskText::ColumnClass, en),
                            caption(DeskText::ColumnArms, en), caption(DeskText::ColumnStatus, en)} +
                headings(en));
    // A class without athletes adds no line here, though the document still gets a table for it.
    for (const ClassEntry &c : classes) {
        int n = 0;
        for (const Athlete &a : c.athletes)
            rows.append(QStringList{c.division, c.weightClass, armsName(c.arm, en), statusText(c, en)} + row(++n, a));
    }
    return csvText(rows);
}

} // namespace armscore
