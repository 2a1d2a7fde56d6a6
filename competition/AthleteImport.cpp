/*
 * Turns spreadsheet rows into registered athletes in three steps. guessColumns gives each column a
 * field, previewImport applies a column mapping and sorts the rows into accepted and refused
 * without storing anything, and storeImport passes the accepted athletes to the desk. The mapping
 * and the heading flag travel as plain arguments, so a caller can alter the guess before the
 * preview. Each entry carries its line number, and storeImport relies on the order of the accepted
 * list to match the desk's answers to those lines.
 */
#include "competition/AthleteImport.h"

#include "competition/DeskCaptions.h"
#include "engine/TournamentState.h"
#include "register/ParticipantText.h"

#include <QHash>

namespace armscore {

namespace {

struct FieldWords {
    ImportField field;
    std::initializer_list<const char *> words; // heading words, folded, in both languages
};

// A heading has to equal one of these words in full after folded(), so new entries must be in
// lower case with single spaces. Spelling variants need their own entries: "г.р." and "г. р." are
// both listed because folding keeps the inner space.
const FieldWords HeadingWords[] = {
    {ImportField::Name, {"name", "athlete", "surname", "full name", "puller", "фамилия", "фио", "имя", "участник",
                         "спортсмен", "фамилия имя", "фамилия, имя"}},
    {ImportField::Team, {"team", "club", "команда", "клуб", "город", "регион"}},
    {ImportField::Level, {"level", "rank", "qualification", "разряд", "квалификация", "звание"}},
    {ImportField::Division, {"division", "group", "группа", "дивизион", "возрастная группа"}},
    {ImportField::Year, {"year", "born", "year of birth", "birth", "год", "год рождения", "г.р.", "г. р."}},
    {ImportField::Weight, {"weight", "вес", "вес, кг", "weight, kg"}},
    {ImportField::Arms, {"arm", "arms", "hand", "hands", "рука", "руки"}},
};

QString folded(const QString &text)
{
    return toEntryForm(text).simplified().toCaseFolded();
}

// Takes the first column mapped to the field. An unmapped field, a row too short to reach the
// column and an empty cell all give an empty text, so callers that must tell these apart have to
// look at the mapping themselves.
QString cell(const QStringList &row, const QVector<ImportField> &columns, ImportField field)
{
    for (int c = 0; c < columns.size() && c < row.size(); ++c)
        if (columns[c] == field)
            return row[c].trimmed();
    return QString();
}

} // namespace

QString importFieldName(ImportField field, bool en)
{
    switch (field) {
    case ImportField::Ignore: return caption(DeskText::ImportIgnore, en);
    case ImportField::Name: return caption(DeskText::ColumnName, en);
    case ImportField::Team: return caption(DeskText::ColumnTeam, en);
    case ImportField::Level: return caption(DeskText::ColumnLevel, en);
    case ImportField::Division: return caption(DeskText::ColumnDivision, en);
    case ImportField::Year: return caption(DeskText::ColumnYear, en);
    case ImportField::Weight: return caption(DeskText::ColumnWeight, en);
    case ImportField::Arms: break;
    }
    return caption(DeskText::ColumnArmsEntered, en);
}

QVector<ImportField> guessColumns(const SpreadsheetRows &rows, bool *headerRow)
{
    *headerRow = false;
    const QStringList first = rows.rows.isEmpty() ? QStringList() : rows.rows.first();
    QVector<ImportField> out(first.size(), ImportField::Ignore);
    for (int c = 0; c < first.size(); ++c) {
        const QString heading = folded(first[c]);
        for (const FieldWords &f : HeadingWords) {
            for (const char *w : f.words) {
                // The first column that matches a field keeps it: the headings Name, Club, Team
                // give Name, Team, Ignore. One recognised cell is enough to make the row a heading
                // line.
                if (heading == QString::fromUtf8(w) && !out.contains(f.field)) {
                    out[c] = f.field;
                    *headerRow = true;
                }
            }
        }
    }
    if (*headerRow)
        return out;
    // No heading: the fields in the order of the driver's athlete command.
    const ImportField order[] = {ImportField::Name,     ImportField::Team, ImportField::Level, ImportField::Division,
                                 ImportField::Year,     ImportField::Weight, ImportField::Arms};
    // Without a heading the first row may be shorter than others, so the widest row sets the
    // number of columns; those past the seventh stay ignored.
    int columns = 0;
    for (const QStringList &r : rows.rows)
        columns = std::max(columns, int(r.size()));
    out = QVector<ImportField>(columns, ImportField::Ignore);
    for (int c = 0; c < columns && c < int(std::size(order)); ++c)
        out[c] = order[c];
    return out;
}

ImportPreview previewImport(const SpreadsheetRows &rows, const QVector<ImportField> &columns, bool headerRow,
                            const QVector<Division> &divisions, const QVector<Athlete> &registered, bool en)
{
    ImportPreview out;
    out.columns = columns;
    out.headerRow = headerRow;
    QHash<QString, const Division *> byName;
    // The hash holds pointers into divisions. Of two divisions with the same key the later one is
    // found.
    for (const Division &d : divisions)
        byName.insert(divisionKey(d.name), &d);
    QHash<QString, int> seen; // identity -> the line that has it
    // Zero marks an athlete registered before the import; it cannot clash with a line of the file,
    // since those start at 1.
    for (const Athlete &a : registered)
        seen.insert(athleteIdentity(a.name, a.team), 0);
    const bool hasDivision = columns.contains(ImportField::Division);
    for (int r = headerRow ? 1 : 0; r < rows.rows.size(); ++r) {
        const QStringList &row = rows.rows[r];
        bool blank = true;
        for (const QString &c : row)
            blank = blank && c.trimmed().isEmpty();
        // A blank row is neither accepted nor refused, but it still counts in the line numbers.
        if (blank)
            continue;
        const int line = r + 1;
        auto refuse = [&](const QString &reason) { out.refused.append({line, reason}); };
        Athlete a;
        a.name = deskName(cell(row, columns, ImportField::Name));
        a.team = deskTeam(cell(row, columns, ImportField::Team));
        a.level = deskLevel(cell(row, columns, ImportField::Level));
        if (isBlankName(a.name)) {
            refuse(caption(DeskText::ReasonNoName, en));
            continue;
        }
        if (a.name.size() > MaxNameLength || a.team.size() > MaxTeamLength || a.level.size() > MaxLevelLength) {
            refuse(caption(DeskText::ReasonTooLong, en));
            continue;
        }
        const QString divisionText = cell(row, columns, ImportField::Division);
        const Division *division = nullptr;
        // The single division is assumed only when no column is mapped to divisions. With such a
        // column an empty cell is refused, even if there is just one division to choose.
        if (!divisionText.isEmpty())
            division = byName.value(divisionKey(divisionText));
        else if (!hasDivision && divisions.size() == 1)
            division = &divisions.first();
        if (!division) {
            refuse(divisionText.isEmpty() ? caption(DeskText::ReasonNoDivision, en)
                                          : caption(DeskText::ReasonUnknownDivision, en).arg(divisionText));
            continue;
        }
        a.divisionId = division->id;
        bool yearOk = true;
        const QString yearText = cell(row, columns, ImportField::Year);
        // Of a ten-character text only the first four go to the parser, so 1998-05-17 is read as
        // 1998. An absent year is kept as 0.
        a.birthYear = parseBirthYear(yearText.left(4).size() == 4 && yearText.size() == 10 ? yearText.left(4) : yearText,
                                     &yearOk)
                          .value_or(0);
        if (!yearOk) {
            refuse(caption(DeskText::ReasonBadYear, en).arg(yearText));
            continue;
        }
        const QString armsText = cell(row, columns, ImportField::Arms);
        const std::optional<DivisionArms> arms = armsText.isEmpty() ? classArm(*division) : armsFromText(armsText);
        if (!arms || !armsCover(*arms, classArm(*division))) {
            refuse(caption(DeskText::ReasonArms, en).arg(armsText));
            continue;
        }
        a.arms = *arms;
        const QString weight = cell(row, columns, ImportField::Weight);
        if (!weight.isEmpty()) {
            // parseWeight is dereferenced below without a test, so weightProblem has to turn away
            // bad texts first.
            if (weightProblem(weight, en)) {
                refuse(caption(DeskText::ReasonBadWeight, en).arg(weight));
                continue;
            }
            if (classOfWeight(division->limits, *parseWeight(weight)).isEmpty()) {
                refuse(caption(DeskText::ReasonOverClasses, en).arg(weight, division->name));
                continue;
            }
            a.weight = weight;
        }
        // The identity is tested last and recorded only for accepted lines, so a line refused for
        // its year does not block a corrected line for the same athlete further down.
        const QString identity = athleteIdentity(a.name, a.team);
        const auto earlier = seen.constFind(identity);
        if (earlier != seen.constEnd()) {
            refuse(earlier.value() == 0 ? caption(DeskText::ReasonAlreadyRegistered, en)
                                        : caption(DeskText::ReasonTwiceInFile, en).arg(earlier.value()));
            continue;
        }
        seen.insert(identity, line);
        out.accepted.append({line, a});
    }
    return out;
}

ImportResult storeImport(OrganiserDesk &desk, const ImportPreview &preview, bool en)
{
    ImportResult out;
    out.refused = preview.refused;
    QVector<Athlete> athletes;
    for (const ImportLine &l : preview.accepted)
        athletes.append(l.athlete);
    // results[i] answers for preview.accepted[i], because the athletes were appended in that
    // order. A reason in out.why ends the import with ok still false and the preview's refusals
    // kept.
    const QVector<OrganiserDesk::Registered> results = desk.registerAll(athletes, &out.why);
    if (!out.why.isEmpty())
        return out;
    for (int i = 0; i < results.size(); ++i) {
        if (results[i] == OrganiserDesk::Registered::Stored)
            ++out.stored;
        else
            out.refused.append({preview.accepted[i].line, caption(DeskText::ReasonAlreadyRegistered, en)});
    }
    // The refusals added above follow the preview's, so the list is put back in line order.
    std::sort(out.refused.begin(), out.refused.end(),
              [](const ImportRefusal &a, const ImportRefusal &b) { return a.line < b.line; });
    out.ok = true;
    return out;
}

} // namespace armscore
