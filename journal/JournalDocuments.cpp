/*
 * Turns the protocol's double-event lists and its kept work documents into one JSON section of the
 * journal, and back. The same field tables drive the writer and the reader, so the names and
 * lengths of the two agree. The section is built afresh from the live protocol at each journal
 * write. Reading fills local copies first and hands them to the protocol only when every check has
 * passed, so a refused section leaves it unchanged.
 */
#include "journal/JournalDocuments.h"

#include <QJsonArray>

#include <limits>

namespace armscore {

namespace {

// Used for both writing and reading. With another name here, the section of an existing journal
// would not be found, and its restore would succeed with nothing restored.
const QString SectionName = QStringLiteral("documents");

// The member pointer lets one loop reach each list of any DoubleEventLists object; a list added to
// the table is both written and required when reading.
struct ListField {
    const char *name;
    QStringList DoubleEventLists::*list;
    int size; // 0: any length
};
const ListField TextLists[] = {
    {"FirstArmNames", &DoubleEventLists::FirstArmNames, DoubleEventLists::Slots + 1},
    {"FirstArmLevels", &DoubleEventLists::FirstArmLevels, DoubleEventLists::Slots + 1},
    {"FirstArmTeams", &DoubleEventLists::FirstArmTeams, DoubleEventLists::Slots + 1},
    {"FirstArmWeights", &DoubleEventLists::FirstArmWeights, DoubleEventLists::Slots + 1},
    {"FirstArmPlaces", &DoubleEventLists::FirstArmPlaces, DoubleEventLists::Slots + 1},
    {"FirstArmScores", &DoubleEventLists::FirstArmScores, DoubleEventLists::Slots + 1},
    {"SecondArmPlaces", &DoubleEventLists::SecondArmPlaces, DoubleEventLists::Slots + 1},
    {"SecondArmScores", &DoubleEventLists::SecondArmScores, DoubleEventLists::Slots + 1},
};
// Lists that journals have always carried, empty now: the printed forms of
// the participant columns are made afresh with every fill.
const char *const RetiredLists[] = {"ProtocolLevels", "ProtocolTeams", "ProtocolPlaces"};

struct ValuesField {
    const char *name;
    std::array<int, DoubleEventLists::Slots> DoubleEventLists::*values;
};
// These arrays hold Slots numbers, while the text lists above are read with Slots + 1 entries.
const ValuesField ValueLists[] = {
    {"FirstArmScoreValues", &DoubleEventLists::FirstArmScoreValues},
    {"SecondArmScoreValues", &DoubleEventLists::SecondArmScoreValues},
    {"TotalScores", &DoubleEventLists::TotalScores},
};

// On failure `out` may hold the entries read so far, so callers must drop it.
bool readTexts(const QJsonValue &v, int size, QStringList &out)
{
    if (!v.isArray() || (size > 0 && v.toArray().size() != size))
        return false;
    out.clear();
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isString())
            return false;
        out.append(e.toString());
    }
    return true;
}

// Accepts whole numbers from min to max only. The range is tested before the cast, since casting a
// double that does not fit an int is undefined. For example, 2.5 becomes 2, differs from it and is
// refused.
bool readInt(const QJsonValue &v, int min, int max, int &out)
{
    const double d = v.toDouble();
    if (!v.isDouble() || d < min || d > max || d != double(int(d)))
        return false;
    out = int(d);
    return true;
}

} // namespace

QJsonObject documentsSection(const ProtocolDocument &protocol)
{
    const DoubleEventLists &l = protocol.lists();
    QJsonObject lists;
    for (const ListField &f : TextLists)
        lists.insert(QLatin1String(f.name), QJsonArray::fromStringList(l.*f.list));
    for (const ValuesField &f : ValueLists) {
        QJsonArray a;
        for (int v : l.*f.values)
            a.append(v);
        lists.insert(QLatin1String(f.name), a);
    }
    lists.insert(QStringLiteral("DoubleEventCount"), l.DoubleEventCount);
    // The reader demands an array under each of these names, so leaving them out would make the
    // whole section unreadable.
    for (const char *name : RetiredLists)
        lists.insert(QLatin1String(name), QJsonArray());

    QJsonArray documents;
    for (const ProtocolDocument::KeptDocument &d : protocol.keptDocuments()) {
        QJsonArray entries;
        // An entry is stored by position as text to find, replacement and flags; the reader relies
        // on this order and on exactly three elements.
        for (const TReplace &e : d.entries)
            entries.append(QJsonArray{e.FindText, e.ReplaceText, int(e.Flags)});
        documents.append(QJsonObject{{QStringLiteral("file"), d.fileName},
                                     {QStringLiteral("template"), d.templateName},
                                     {QStringLiteral("filled"), d.filled},
                                     {QStringLiteral("entries"), entries}});
    }
    return {{QStringLiteral("lists"), lists}, {QStringLiteral("workDocuments"), documents}};
}

bool restoreDocumentsSection(ProtocolDocument &protocol, const QJsonObject &section)
{
    // A missing "lists" gives an empty object, and the first list looked up in it is then refused.
    const QJsonObject lists = section.value(QStringLiteral("lists")).toObject();
    DoubleEventLists l;
    for (const ListField &f : TextLists) {
        if (!readTexts(lists.value(QLatin1String(f.name)), f.size, l.*f.list))
            return false;
    }
    QStringList retired;
    for (const char *name : RetiredLists) {
        if (!readTexts(lists.value(QLatin1String(name)), 0, retired))
            return false;
    }
    for (const ValuesField &f : ValueLists) {
        const QJsonArray a = lists.value(QLatin1String(f.name)).toArray();
        if (a.size() != DoubleEventLists::Slots)
            return false;
        for (int i = 0; i < DoubleEventLists::Slots; ++i) {
            // The full int range is allowed, so only fractions, numbers too large for an int and
            // values that are not numbers fail here.
            if (!readInt(a.at(i), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                         (l.*f.values)[size_t(i)]))
                return false;
        }
    }
    if (!readInt(lists.value(QStringLiteral("DoubleEventCount")), 0, DoubleEventLists::Slots, l.DoubleEventCount))
        return false;

    QVector<ProtocolDocument::KeptDocument> kept;
    const QJsonValue documents = section.value(QStringLiteral("workDocuments"));
    if (!documents.isArray())
        return false;
    for (const QJsonValue &v : documents.toArray()) {
        const QJsonObject o = v.toObject();
        ProtocolDocument::KeptDocument d;
        d.fileName = o.value(QStringLiteral("file")).toString();
        d.templateName = o.value(QStringLiteral("template")).toString();
        // A missing or non-boolean value reads as false and does not refuse the section, unlike
        // the names and entries checked below.
        d.filled = o.value(QStringLiteral("filled")).toBool();
        const QJsonValue entries = o.value(QStringLiteral("entries"));
        if (d.fileName.isEmpty() || d.templateName.isEmpty() || !entries.isArray())
            return false;
        for (const QJsonValue &e : entries.toArray()) {
            const QJsonArray a = e.toArray();
            int flags = 0;
            // The flags go into a quint8, so the limit is 255; without it, 256 would silently
            // become 0.
            if (a.size() != 3 || !a.at(0).isString() || !a.at(1).isString() || !readInt(a.at(2), 0, 255, flags))
                return false;
            d.entries.append(TReplace{a.at(0).toString(), a.at(1).toString(), quint8(flags)});
        }
        kept.append(d);
    }
    // The only change to the protocol, made after the last check that can fail.
    protocol.restoreKept(l, kept);
    return true;
}

void keepDocumentsInJournal(Journal &journal, ProtocolDocument &protocol)
{
    // The lambda keeps a reference and runs at later journal writes, so the protocol must live as
    // long as the journal may still write.
    journal.setSection(SectionName, [&protocol] { return documentsSection(protocol); });
}

bool restoreDocumentsFromJournal(const Journal &journal, ProtocolDocument &protocol)
{
    const QJsonObject section = journal.restoredSection(SectionName);
    // An empty section counts as success and leaves the protocol as it is. The same happens before
    // a journal has been adopted, so call this after Journal::adopt.
    return section.isEmpty() || restoreDocumentsSection(protocol, section);
}

} // namespace armscore
