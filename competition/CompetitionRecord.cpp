/*
 * Converts tournament records to JSON and back, and makes the record ids and class keys that go
 * with them. recordToJson and recordFromJson mirror each other: a field added to one needs the
 * same key in the other. Reading is strict about the format number, the ids it tests, the draw,
 * the columns and the end time, and a failure there gives no record at all; other missing values
 * become empty texts, zero or false. The nested columns object passes through columnsToJson and
 * columnsFromJson, which keep its layout in one place.
 */
#include "competition/CompetitionRecord.h"

#include "engine/Captions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

namespace armscore {

namespace {

// Written into each record and compared for equality on reading, so raising it makes records with
// the earlier number unreadable unless recordFromJson learns to accept them.
constexpr int RecordFormat = 1;
// Both the column lines and the shades must have this count when read. columnsToJson does not test
// it, so a record of another size is written but refused on return.
constexpr int Columns = 21;

QJsonArray texts(const QStringList &list)
{
    QJsonArray a;
    for (const QString &t : list)
        a.append(t);
    return a;
}

// A missing key arrives as an undefined value, not an array, and so fails. After a failure inside
// the loop, out holds the texts read so far and should be dropped.
bool readTexts(const QJsonValue &value, QStringList &out)
{
    if (!value.isArray())
        return false;
    out.clear();
    for (const QJsonValue &v : value.toArray()) {
        if (!v.isString())
            return false;
        out.append(v.toString());
    }
    return true;
}

// An invalid time is stored as an empty text. Valid ones are turned to UTC first: 12:00 at UTC+3
// is written as 09:00:00.000Z.
QString stamp(const QDateTime &t)
{
    return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime fromStamp(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (t.isValid())
        t = t.toUTC();
    return t;
}

} // namespace

// The keys do not depend on the interface language, and armSideFromKey reads them back exactly,
// case included. Unknown becomes an empty text, and that or another unfamiliar text reads as
// Unknown.
QString armSideKey(ArmSide side)
{
    switch (side) {
    case ArmSide::Right: return QStringLiteral("right");
    case ArmSide::Left: return QStringLiteral("left");
    case ArmSide::Unknown: break;
    }
    return QString();
}

ArmSide armSideFromKey(const QString &key)
{
    if (key == QLatin1String("right"))
        return ArmSide::Right;
    if (key == QLatin1String("left"))
        return ArmSide::Left;
    return ArmSide::Unknown;
}

ArmSide armSideOf(const QString &armText)
{
    if (matches(armText, Text::RightArm))
        return ArmSide::Right;
    if (matches(armText, Text::LeftArm))
        return ArmSide::Left;
    return ArmSide::Unknown;
}

QString classKeyOf(const QString &eventName, const QString &weightClass, const QString &division)
{
    auto simplified = [](QString text) {
        text.replace(QChar(0x00A0), QLatin1Char(' '));
        return text.simplified().toCaseFolded();
    };
    // The 0x1F separator keeps the parts from running together: Cup A with 70 and Cup with A 70
    // give different keys. Case and spacing are evened out beforehand, so " Spring  CUP" counts as
    // "spring cup".
    QString key = simplified(eventName) + QLatin1Char('\x1f') + simplified(weightClass);
    const QString inDivision = simplified(division);
    // An empty or blank division adds neither text nor separator, leaving a key of two parts.
    if (!inDivision.isEmpty())
        key += QLatin1Char('\x1f') + inDivision;
    return key;
}

QString classTitle(const QString &division, const QString &weightClass)
{
    const QString d = QString(division).replace(QChar(0x00A0), QLatin1Char(' ')).simplified();
    return d.isEmpty() ? weightClass : d + QLatin1Char(' ') + weightClass;
}

QString TournamentRecord::classKey() const
{
    return classKeyOf(eventName, weightClass, division);
}

// Places are texts, so the match is exact: the first puller with place "1" is taken. Without one
// the result is an empty text.
QString TournamentRecord::winner() const
{
    for (const PullerEntry &p : pullers)
        if (p.place == QLatin1String("1"))
            return p.name;
    return QString();
}

QString newRecordId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool isRecordId(const QString &text)
{
    // Only lower-case hex without braces passes, which is the form newRecordId produces. The
    // pattern is static, so it is built once.
    static const QRegularExpression Uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return Uuid.match(text).hasMatch();
}

QByteArray columnsToJson(const QVector<QStringList> &columns, const QStringList &shades)
{
    QJsonArray lines;
    for (const QStringList &c : columns)
        lines.append(texts(c));
    const QJsonObject o{{QStringLiteral("lines"), lines}, {QStringLiteral("shades"), texts(shades)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool columnsFromJson(const QByteArray &json, QVector<QStringList> &columns, QStringList &shades)
{
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    const QJsonArray lines = o.value(QStringLiteral("lines")).toArray();
    // Text that is not valid JSON parses to an empty object and so ends here with no lines. After
    // this test the output arguments are overwritten, even if the function later returns false.
    if (lines.size() != Columns)
        return false;
    columns.clear();
    for (const QJsonValue &v : lines) {
        QStringList c;
        if (!readTexts(v, c))
            return false;
        columns.append(c);
    }
    return readTexts(o.value(QStringLiteral("shades")), shades) && shades.size() == Columns;
}

QJsonObject recordToJson(const TournamentRecord &r)
{
    QJsonArray pullers;
    for (const PullerEntry &p : r.pullers)
        pullers.append(QJsonObject{{QStringLiteral("row"), p.row},
                                   {QStringLiteral("name"), p.name},
                                   {QStringLiteral("level"), p.level},
                                   {QStringLiteral("team"), p.team},
                                   {QStringLiteral("weight"), p.weight},
                                   {QStringLiteral("place"), p.place},
                                   {QStringLiteral("score"), p.score}});
    QJsonArray decisions;
    for (const FightDecision &d : r.decisions)
        decisions.append(QJsonObject{{QStringLiteral("stage"), d.stage},
                                     {QStringLiteral("fight"), d.fight},
                                     {QStringLiteral("button"), d.button},
                                     {QStringLiteral("winner"), d.winner},
                                     {QStringLiteral("loser"), d.loser}});
    QJsonArray combined;
    for (const CombinedRow &c : r.combined)
        combined.append(QJsonObject{{QStringLiteral("name"), c.name},
                                    {QStringLiteral("level"), c.level},
                                    {QStringLiteral("team"), c.team},
                                    {QStringLiteral("weight"), c.weight},
                                    {QStringLiteral("firstPlace"), c.firstPlace},
                                    {QStringLiteral("firstScore"), c.firstScore},
                                    {QStringLiteral("secondPlace"), c.secondPlace},
                                    {QStringLiteral("secondScore"), c.secondScore},
                                    {QStringLiteral("total"), c.total}});
    // columnsToJson returns bytes, which are parsed again to nest them as an object instead of an
    // escaped string.
    return QJsonObject{
        {QStringLiteral("format"), RecordFormat},
        {QStringLiteral("id"), r.id},
        {QStringLiteral("eventId"), r.eventId},
        {QStringLiteral("firstArmId"), r.firstArmId},
        {QStringLiteral("eventType"), r.eventType},
        {QStringLiteral("weightClass"), r.weightClass},
        {QStringLiteral("arm"), r.arm},
        {QStringLiteral("eventName"), r.eventName},
        {QStringLiteral("venue"), r.venue},
        {QStringLiteral("eventDate"), r.eventDate},
        {QStringLiteral("tableNumber"), r.tableNumber},
        {QStringLiteral("division"), r.division},
        {QStringLiteral("classId"), r.classId},
        {QStringLiteral("doubleEvent"), r.doubleEvent},
        {QStringLiteral("secondArm"), r.secondArm},
        {QStringLiteral("english"), r.english},
        {QStringLiteral("pullers"), pullers},
        {QStringLiteral("draw"), texts(r.draw)},
        {QStringLiteral("decisions"), decisions},
        {QStringLiteral("columns"), QJsonDocument::fromJson(columnsToJson(r.columns, r.shades)).object()},
        {QStringLiteral("combined"), combined},
        {QStringLiteral("startedAt"), stamp(r.startedAt)},
        {QStringLiteral("endedAt"), stamp(r.endedAt)},
        {QStringLiteral("host"), r.host},
        {QStringLiteral("replaces"), r.replaces},
        {QStringLiteral("replacedBy"), r.replacedBy},
    };
}

std::optional<TournamentRecord> recordFromJson(const QJsonObject &o)
{
    if (o.value(QStringLiteral("format")).toInt() != RecordFormat)
        return std::nullopt;
    TournamentRecord r;
    auto text = [&o](const char *key) { return o.value(QLatin1String(key)).toString(); };
    r.id = text("id");
    if (!isRecordId(r.id))
        return std::nullopt;
    r.eventId = text("eventId");
    r.firstArmId = text("firstArmId");
    r.eventType = text("eventType");
    r.weightClass = text("weightClass");
    r.arm = text("arm");
    r.eventName = text("eventName");
    r.venue = text("venue");
    r.eventDate = text("eventDate");
    r.tableNumber = text("tableNumber");
    r.division = text("division");
    r.classId = text("classId");
    // An empty class id is allowed, but one that is given must have the form of a record id.
    if (!r.classId.isEmpty() && !isRecordId(r.classId))
        return std::nullopt;
    r.doubleEvent = o.value(QStringLiteral("doubleEvent")).toBool();
    r.secondArm = o.value(QStringLiteral("secondArm")).toBool();
    r.english = o.value(QStringLiteral("english")).toBool();
    r.host = text("host");
    r.replaces = o.value(QStringLiteral("replaces")).toBool();
    r.replacedBy = text("replacedBy");
    if (!r.replacedBy.isEmpty() && !isRecordId(r.replacedBy))
        return std::nullopt;
    r.startedAt = fromStamp(text("startedAt"));
    r.endedAt = fromStamp(text("endedAt"));
    for (const QJsonValue &v : o.value(QStringLiteral("pullers")).toArray()) {
        const QJsonObject p = v.toObject();
        // The values are set by position, so their order must follow the members of PullerEntry.
        // An element that is not an object gives an entry with row 0 and empty texts.
        r.pullers.append({p.value(QStringLiteral("row")).toInt(), p.value(QStringLiteral("name")).toString(),
                          p.value(QStringLiteral("level")).toString(), p.value(QStringLiteral("team")).toString(),
                          p.value(QStringLiteral("weight")).toString(), p.value(QStringLiteral("place")).toString(),
                          p.value(QStringLiteral("score")).toString()});
    }
    // A record without a draw array is refused, whereas missing pullers, decisions or combined
    // rows just leave those lists empty.
    if (!readTexts(o.value(QStringLiteral("draw")), r.draw))
        return std::nullopt;
    for (const QJsonValue &v : o.value(QStringLiteral("decisions")).toArray()) {
        const QJsonObject d = v.toObject();
        r.decisions.append({d.value(QStringLiteral("stage")).toInt(), d.value(QStringLiteral("fight")).toInt(),
                            d.value(QStringLiteral("button")).toInt(), d.value(QStringLiteral("winner")).toString(),
                            d.value(QStringLiteral("loser")).toString()});
    }
    for (const QJsonValue &v : o.value(QStringLiteral("combined")).toArray()) {
        const QJsonObject c = v.toObject();
        auto t = [&c](const char *key) { return c.value(QLatin1String(key)).toString(); };
        r.combined.append({t("name"), t("level"), t("team"), t("weight"), t("firstPlace"), t("firstScore"),
                           t("secondPlace"), t("secondScore"), c.value(QStringLiteral("total")).toInt()});
    }
    // The object is turned back into bytes because columnsFromJson, which checks the counts, takes
    // JSON text.
    const QByteArray columns =
        QJsonDocument(o.value(QStringLiteral("columns")).toObject()).toJson(QJsonDocument::Compact);
    // The end time is required; startedAt is not tested and may stay invalid.
    if (!columnsFromJson(columns, r.columns, r.shades) || !r.endedAt.isValid())
        return std::nullopt;
    return r;
}

} // namespace armscore
