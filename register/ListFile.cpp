#include "register/ListFile.h"

#include "register/ListLineSplitter.h"
#include "register/ParticipantText.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

namespace armscore {

namespace {

const char *const CodePage = "windows-1251";
const QByteArray Utf8Bom("\xEF\xBB\xBF");

QStringDecoder cp1251Decoder()
{
    QStringDecoder decoder(CodePage);
    if (!decoder.isValid())
        qFatal("Windows-1251 text codec is not available in this Qt build (ICU needed)");
    return decoder;
}

QStringEncoder cp1251Encoder()
{
    QStringEncoder encoder(CodePage);
    if (!encoder.isValid())
        qFatal("Windows-1251 text codec is not available in this Qt build (ICU needed)");
    return encoder;
}

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isWeightCharacter(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('.');
}

std::optional<RegText> checkLine(const ListEntry &e, const WeightRule &rule)
{
    const QString name = trimBlanks(e.name);
    if (name.isEmpty() || name == QString(NoBreakSpace))
        return RegText::BlankNames;
    if (!rule.required)
        return std::nullopt;
    const QString &w = e.weight;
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

} // namespace

WeightRule WeightRule::of(const TournamentState &state)
{
    return {state.isDoubleEvent() || !state.info.WeightClass.isEmpty(), state.info.WeightClass};
}

QString decodeListBytes(const QByteArray &bytes)
{
    if (bytes.startsWith(Utf8Bom)) {
        if (auto text = strictUtf8(QByteArrayView(bytes).sliced(Utf8Bom.size())))
            return *text;
    } else if (auto text = strictUtf8(bytes)) {
        return *text;
    }
    QStringDecoder decoder = cp1251Decoder();
    return decoder(bytes);
}

QByteArray encodeListText(const QString &text)
{
    QStringEncoder encoder = cp1251Encoder();
    const QByteArray bytes = encoder(text);
    // The code page substitutes what it lacks; a text that does not come back
    // unchanged is written as UTF-8 so that nothing is lost.
    QStringDecoder decoder = cp1251Decoder();
    if (!encoder.hasError() && QString(decoder(bytes)) == text)
        return bytes;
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
    LoadResult result;
    const QStringList lines = splitListLines(text);
    if (lines.size() > MaxPullers) {
        result.error = RegText::TooManyInFile;
        return result;
    }
    TSeparator separator(QLatin1Char('\t'));
    QVector<ListEntry> entries;
    QSet<QString> names;
    for (const QString &line : lines) {
        separator.Split(line);
        ListEntry e{toTableForm(separator.Field(1)), separator.Field(2), toTableForm(separator.Field(3)),
                    separator.Field(4)};
        if (const auto error = checkLine(e, rule)) {
            result.error = error;
            return result;
        }
        entries.append(e);
    }
    // Two rows of one name would share every place given to that name.
    for (const ListEntry &e : entries) {
        const QString key = toEntryForm(trimBlanks(e.name));
        if (names.contains(key)) {
            result.error = RegText::RepeatedNames;
            return result;
        }
        names.insert(key);
    }
    result.entries = entries;
    return result;
}

LoadResult LoadListFromFile(const QString &path, const WeightRule &rule)
{
    QFile file(path);
    if (!file.exists()) {
        LoadResult r;
        r.error = RegText::MissingFile;
        return r;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        LoadResult r;
        r.error = RegText::UnreadableFile;
        return r;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        LoadResult r;
        r.error = RegText::UnreadableFile;
        return r;
    }
    return checkListText(decodeListBytes(bytes), rule);
}

SaveResult SaveListToFile(const QString &path, const QVector<ListEntry> &entries)
{
    QString text;
    for (const ListEntry &e : entries) {
        const QChar tab = QLatin1Char('\t');
        text += e.name + tab + e.level + tab + e.team + tab + e.weight + QLatin1String("\r\n");
    }
    const QByteArray bytes = encodeListText(text);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return {false, why};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {true, QString()};
}

} // namespace armscore
