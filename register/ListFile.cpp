#include "register/ListFile.h"

#include "register/CodePage.h"
#include "register/ListLineSplitter.h"
#include "register/ParticipantText.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace armscore {

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isRussianLetter(char32_t c)
{
    return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

// How unlikely a text is as a list of pullers read in the right encoding:
// names and teams are words of Russian or Latin letters, each word of one
// script. Rarer letters, other alphabets, symbols and control characters
// count against a reading, a word that mixes scripts most of all.
int implausibility(const QString &text)
{
    int cost = 0;
    QChar::Script wordScript = QChar::Script_Unknown;
    bool mixed = false;
    auto endWord = [&] {
        cost += mixed ? 3 : 0;
        wordScript = QChar::Script_Unknown;
        mixed = false;
    };
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isSpace(c)) {
            endWord();
            continue;
        }
        if (QChar::isLetter(c)) {
            const QChar::Script script = QChar::script(c);
            if (script != QChar::Script_Common && script != QChar::Script_Inherited) {
                if (wordScript == QChar::Script_Unknown)
                    wordScript = script;
                else if (script != wordScript)
                    mixed = true;
            }
            if (c < 0x80 || isRussianLetter(c))
                continue;
            const bool near = script == QChar::Script_Cyrillic || (script == QChar::Script_Latin && c <= 0xFF);
            cost += near ? 1 : 2;
        } else if (c < 0x80 && c >= 0x20 && c != 0x7F) {
            continue; // digits, ASCII punctuation
        } else if (QChar::isPunct(c)) {
            cost += 1;
        } else {
            cost += 3; // symbols, controls, marks, unassigned
        }
    }
    endWord();
    return cost;
}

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
    // The mark says UTF-8: bytes after it that are no UTF-8 are damage, not
    // another code page.
    if (bytes.startsWith(Utf8Bom))
        return strictUtf8(QByteArrayView(bytes).sliced(Utf8Bom.size()));
    const QString cp1251 = decodeCodePage(CodePage::Windows1251, bytes);
    const std::optional<QString> utf8 = strictUtf8(bytes);
    // Windows-1251 bytes can happen to be valid UTF-8 ("Д" and a non-breaking
    // space read as "Ġ"): the reading that looks like names wins, and on a tie
    // the list's own code page.
    if (utf8 && *utf8 != cp1251 && implausibility(*utf8) < implausibility(cp1251))
        return utf8;
    return cp1251;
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
        const QString key = toEntryForm(e.name);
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
    const std::optional<QString> text = decodeListBytes(bytes);
    if (!text)
        return refused(RegText::InvalidUtf8);
    return checkListText(*text, rule);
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
