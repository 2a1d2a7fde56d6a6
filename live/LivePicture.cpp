/*
 * Converts the picture of a table to JSON and back. LiveFeed puts the result of toJson() into the
 * page data, and pictureFromJson() reads the same keys again. Small helpers do the same for
 * pullers and two-language texts, so the nested parts have one shape throughout. A new field of
 * LivePicture has to be added in both directions: the defaulted comparison covers every field, so
 * one that is lost on the way makes the picture read back differ from the one written.
 */
#include "live/LivePicture.h"

#include <QJsonArray>

namespace armscore {

namespace {

// Indexed by the value of Phase, so the names must stand in the order of the enum.
const char *const PhaseNames[] = {"entry", "fight", "places"};
// Compares the count only: Places is 2, so three names are needed. Two names in the wrong order
// would still pass.
static_assert(std::size(PhaseNames) == size_t(LivePicture::Phase::Places) + 1);

QJsonObject toJson(const LivePuller &p)
{
    return {{QStringLiteral("name"), p.name}, {QStringLiteral("team"), p.team}};
}

LivePuller pullerFromJson(const QJsonValue &value)
{
    // A value that is missing or no object reads as an empty object, which gives a puller whose
    // isEmpty() is true.
    const QJsonObject o = value.toObject();
    return {o.value(QLatin1String("name")).toString(), o.value(QLatin1String("team")).toString()};
}

} // namespace

QJsonObject toJson(const TwoLanguages &text)
{
    return {{QStringLiteral("en"), text.english}, {QStringLiteral("ru"), text.russian}};
}

TwoLanguages twoLanguagesFromJson(const QJsonValue &value)
{
    // The keys are the same "en" and "ru" that mark the language of a picture and of the page.
    const QJsonObject o = value.toObject();
    return {o.value(QLatin1String("en")).toString(), o.value(QLatin1String("ru")).toString()};
}

QJsonObject toJson(const LivePicture &p)
{
    // An empty list is written as an empty array, so the key is there in every phase.
    QJsonArray places;
    for (const LivePlace &place : p.places)
        places.append(QJsonObject{{QStringLiteral("place"), place.place},
                                  {QStringLiteral("name"), place.name},
                                  {QStringLiteral("team"), place.team},
                                  {QStringLiteral("score"), place.score}});
    // Pairs are written as arrays of two, where the position carries the meaning: in "last" the
    // winner comes first and the loser second. An empty puller is still written, so the other one
    // keeps its position.
    return {
        {QStringLiteral("phase"), QLatin1String(PhaseNames[int(p.phase)])},
        {QStringLiteral("lang"), p.english ? QStringLiteral("en") : QStringLiteral("ru")},
        {QStringLiteral("table"), p.table},
        {QStringLiteral("eventName"), p.eventName},
        {QStringLiteral("venue"), p.venue},
        {QStringLiteral("date"), p.date},
        {QStringLiteral("weightClass"), p.weightClass},
        {QStringLiteral("arm"), toJson(p.arm)},
        {QStringLiteral("eventType"), toJson(p.eventType)},
        {QStringLiteral("stage"), p.stage},
        {QStringLiteral("stageName"), toJson(p.stageName)},
        {QStringLiteral("fight"), QJsonArray{toJson(p.first), toJson(p.second)}},
        {QStringLiteral("next"), QJsonArray{toJson(p.nextFirst), toJson(p.nextSecond)}},
        {QStringLiteral("last"), QJsonArray{toJson(p.lastWinner), toJson(p.lastLoser)}},
        {QStringLiteral("places"), places},
        {QStringLiteral("classId"), p.classId},
        {QStringLiteral("decided"), p.decided},
        {QStringLiteral("pullers"), p.pullerCount},
    };
}

LivePicture pictureFromJson(const QJsonObject &o)
{
    LivePicture p;
    const QString phase = o.value(QLatin1String("phase")).toString();
    // An unknown or missing phase matches no name and leaves the default, Entry.
    for (size_t k = 0; k < std::size(PhaseNames); ++k)
        if (phase == QLatin1String(PhaseNames[k]))
            p.phase = LivePicture::Phase(k);
    // Anything other than "en", a missing key included, counts as Russian.
    p.english = o.value(QLatin1String("lang")).toString() == QLatin1String("en");
    p.table = o.value(QLatin1String("table")).toString();
    p.eventName = o.value(QLatin1String("eventName")).toString();
    p.venue = o.value(QLatin1String("venue")).toString();
    p.date = o.value(QLatin1String("date")).toString();
    p.weightClass = o.value(QLatin1String("weightClass")).toString();
    p.arm = twoLanguagesFromJson(o.value(QLatin1String("arm")));
    p.eventType = twoLanguagesFromJson(o.value(QLatin1String("eventType")));
    // toInt() gives 0 for a missing value, for text and for a number that is not whole, so "3" in
    // quotes reads as stage 0.
    p.stage = o.value(QLatin1String("stage")).toInt();
    p.classId = o.value(QLatin1String("classId")).toString();
    p.decided = o.value(QLatin1String("decided")).toInt();
    p.pullerCount = o.value(QLatin1String("pullers")).toInt();
    p.stageName = twoLanguagesFromJson(o.value(QLatin1String("stageName")));
    // Reading past the end of a QJsonArray gives an undefined value, not an error. A pair that is
    // missing or has one element therefore ends in empty pullers.
    const QJsonArray fight = o.value(QLatin1String("fight")).toArray();
    p.first = pullerFromJson(fight.at(0));
    p.second = pullerFromJson(fight.at(1));
    const QJsonArray next = o.value(QLatin1String("next")).toArray();
    p.nextFirst = pullerFromJson(next.at(0));
    p.nextSecond = pullerFromJson(next.at(1));
    const QJsonArray last = o.value(QLatin1String("last")).toArray();
    p.lastWinner = pullerFromJson(last.at(0));
    p.lastLoser = pullerFromJson(last.at(1));
    // The order of the array is kept, and each element makes one place; an element that is no
    // object becomes a place with number 0 and no name.
    for (const QJsonValue &v : o.value(QLatin1String("places")).toArray()) {
        const QJsonObject place = v.toObject();
        p.places.append({place.value(QLatin1String("place")).toInt(), place.value(QLatin1String("name")).toString(),
                         place.value(QLatin1String("team")).toString(),
                         place.value(QLatin1String("score")).toInt()});
    }
    return p;
}

} // namespace armscore
