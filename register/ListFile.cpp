#include "register/ListFile.h"

#include "register/CodePage.h"
#include "register/ListLineSplitter.h"
#include "register/ParticipantText.h"

#include <QSet>

#include <algorithm>

namespace armscore {

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

bool isWeightCharacter(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('.');
}

std::optional<RegText> checkWeight(const QString &w, const WeightRule &rule)
{
    if (!rule.required)
        return std::nullopt;
    if (w.isEmpty() || w == QLatin1String("-") || w == WeightFiller)
        return RegText::NoWeights;
    for (QChar c : w)
        if (!isWeightCharacter(c))
            return RegText::IncorrectWeights;
    const std::optional<double> weight = parseWeight(w);
    if (!weight)
        return RegText::IncorrectWeights; // such as "8.0.5"
    if (classHasBound(rule.weightClass) && *weight > classBound(rule.weightClass))
        return RegText::OverClassFile;
    if (!rule.weightClass.isEmpty() && w.size() <= 1)
        return RegText::IncorrectWeights;
    return std::nullopt;
}

bool tooLong(const ListEntry &e)
{
    return e.name.size() > MaxNameLength || e.level.size() > MaxLevelLength || e.team.size() > MaxTeamLength ||
           (e.weight.size() > MaxWeightLength && e.weight != WeightFiller);
}

// A line without a field: empty, or only tabs and spaces.
bool isEmptyLine(const QString &line)
{
    return std::all_of(line.begin(), line.end(),
                       [](QChar c) { return c == QLatin1Char('\t') || c == QLatin1Char(' '); });
}

LoadResult refused(RegText error, int line = 0)
{
    LoadResult r;
    r.error = error;
    r.line = line;
    return r;
}

} // namespace

WeightRule WeightRule::of(const TournamentState &state)
{
    return {state.isDoubleEvent() || !state.info.WeightClass.isEmpty(), state.info.WeightClass};
}

std::optional<QString> decodeListBytes(const QByteArray &bytes)
{
    return decodeByEvidence(bytes).text;
}

QByteArray encodeListText(const QString &text)
{
    const std::optional<QByteArray> bytes = encodeCodePage(CodePage::Windows1251, text);
    // The code page lacks some characters, and a rare text in it reads back
    // as other text: such a list is written as UTF-8 so that it loads back
    // exactly.
    if (bytes && decodeListBytes(*bytes) == text)
        return *bytes;
    return Utf8Bom + text.toUtf8();
}

QStringList splitListLines(const QString &text)
{
    QStringList lines;
    QString current;
    bool open = false; // characters since the last line end
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(current);
            current.clear();
            open = false;
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            current.append(c);
            open = true;
        }
    }
    if (open)
        lines.append(current);
    return lines;
}

LoadResult checkListText(const QString &text, const WeightRule &rule)
{
    QStringList lines = splitListLines(text);
    // Empty lines after the last puller (a spreadsheet or an editor leaves
    // them) are no pullers; an empty line between pullers is a blank name.
    while (!lines.isEmpty() && isEmptyLine(lines.last()))
        lines.removeLast();
    if (lines.isEmpty())
        return refused(RegText::NoPullers);
    if (lines.size() > MaxPullers)
        return refused(RegText::TooManyInFile);

    TSeparator separator(QLatin1Char('\t'));
    QVector<ListEntry> entries;
    for (int i = 0; i < lines.size(); ++i) {
        separator.Split(lines[i]);
        // The name is checked as read, before the table's form hides blanks in it.
        if (isBlankName(separator.Field(1)))
            return refused(RegText::BlankNames, i + 1);
        // Normalised as a typed line is.
        const ListEntry e{tableName(separator.Field(1)), controlsToSpaces(separator.Field(2)),
                          tableTeam(separator.Field(3)), controlsToSpaces(separator.Field(4))};
        if (tooLong(e))
            return refused(RegText::LineTooLong, i + 1);
        if (const auto error = checkWeight(e.weight, rule))
            return refused(*error, i + 1);
        entries.append(e);
    }
    // Two rows of one name would share every place given to that name.
    QSet<QString> names;
    for (const ListEntry &e : entries) {
        const QString key = nameKey(e.name);
        if (names.contains(key))
            return refused(RegText::RepeatedNames);
        names.insert(key);
    }
    LoadResult result;
    result.entries = entries;
    return result;
}

LoadResult checkListBytes(const QByteArray &bytes, const WeightRule &rule)
{
    const DecodedText decoded = decodeByEvidence(bytes);
    if (!decoded.text)
        return refused(decoded.markedUtf8 ? RegText::InvalidUtf8 : RegText::UnknownEncoding);
    return checkListText(*decoded.text, rule);
}

LoadResult LoadListFromFile(const QString &path, const WeightRule &rule)
{
    // Only a regular file of a list's size is read: a pipe or a device would
    // never end, a huge file would take the memory.
    const FileRead read = readFileChecked(path, {Links::Follow, false, MaxListBytes});
    if (read.error) {
        switch (read.error->kind) {
        case FileError::Kind::Missing: return refused(RegText::MissingFile);
        case FileError::Kind::TooLarge: return refused(RegText::FileTooLarge);
        default: break;
        }
        LoadResult r = refused(RegText::UnreadableFile);
        r.reason = read.error;
        return r;
    }
    return checkListBytes(read.data, rule);
}

QString loadErrorText(const LoadResult &r, bool english)
{
    if (!r.error)
        return QString();
    const QString text = caption(*r.error, english);
    if (*r.error == RegText::LineTooLong)
        return text.arg(r.line);
    if (*r.error == RegText::UnknownEncoding)
        return text.arg(encodingsTried());
    if (*r.error == RegText::UnreadableFile && r.reason)
        return text + QStringLiteral(": ") + fileErrorText(*r.reason, english);
    return text;
}

QByteArray listFileBytes(const QVector<ListEntry> &entries)
{
    QString text;
    for (const ListEntry &e : entries) {
        const QChar tab = QLatin1Char('\t');
        text += e.name + tab + e.level + tab + e.team + tab + e.weight + QLatin1String("\r\n");
    }
    return encodeListText(text);
}

SaveResult SaveListToFile(const QString &path, const QVector<ListEntry> &entries)
{
    if (const std::optional<FileError> failed = writeFileAtomically(path, listFileBytes(entries)))
        return {false, failed};
    return {true, std::nullopt};
}

} // namespace armscore
