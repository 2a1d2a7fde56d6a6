/*
 * Keeps each record that waits for the store in a JSON file named by its id, inside a folder named
 * by its competition's id. Putting, listing, counting and removing work straight on the disk; the
 * folder's path is all that is held in memory, so another copy of the program may add or take away
 * files between two calls. Ids become parts of paths, so each must pass isRecordId() before a path
 * is built from it.
 */
#include "competition/Outbox.h"

#include "engine/AtomicFile.h"
#include "journal/Journal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>


namespace armscore {

namespace {

// 8,388,608 bytes: pending() hands it to the checked read as the bound for one file.
constexpr qint64 MaxRecordBytes = 8 * 1024 * 1024;

// How old a file a killed write left in the outbox must be before it goes:
// far older than any write takes, so that another copy's is never touched.
constexpr qint64 LeftoverAgeSeconds = 600;

} // namespace

// A settled record that corrects none gets no "pending" key. fromJson() reads the missing key as
// exactly that, so the defaults of the two must stay the same.
QJsonObject PendingRecord::toJson() const
{
    QJsonObject o = recordToJson(record);
    // Only what is still to be settled: a file of a settled record is the record as it is.
    if (!settled || !corrects.isEmpty())
        o.insert(QStringLiteral("pending"),
                 QJsonObject{{QStringLiteral("settled"), settled}, {QStringLiteral("corrects"), corrects}});
    return o;
}

std::optional<PendingRecord> PendingRecord::fromJson(const QJsonObject &object)
{
    std::optional<TournamentRecord> record = recordFromJson(object);
    if (!record)
        return std::nullopt;
    PendingRecord p;
    p.record = std::move(*record);
    const QJsonObject pending = object.value(QStringLiteral("pending")).toObject();
    p.settled = pending.value(QStringLiteral("settled")).toBool(true);
    p.corrects = pending.value(QStringLiteral("corrects")).toString();
    // An empty `corrects` means no correction. One that is not an id makes the whole record
    // unreadable, and pending() then sets its file aside.
    if (!p.corrects.isEmpty() && !isRecordId(p.corrects))
        return std::nullopt;
    return p;
}

Outbox::Outbox(const QString &folder) : m_folder(folder.isEmpty() ? defaultFolder() : folder)
{
    removeLeftovers();
}

void Outbox::removeLeftovers()
{
    // A link in place of the outbox would lead the deletions below into another folder.
    if (isSymbolicLink(m_folder))
        return;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-LeftoverAgeSeconds);
    for (const QFileInfo &competition : QDir(m_folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!isRecordId(competition.fileName()))
            continue;
        for (const QFileInfo &f : QDir(competition.absoluteFilePath())
                                      .entryInfoList({QStringLiteral("*.json.??????")}, QDir::Files | QDir::NoSymLinks)) {
            // The dot and the six characters behind it are the 7 cut off: "X.json.a1B2c3" is
            // tested as a leftover of "X.json".
            if (isLeftoverOf(f.fileName(), f.fileName().left(f.fileName().size() - 7)) &&
                isOwnRegularFile(f.absoluteFilePath()) && f.lastModified().toUTC() < before)
                QFile::remove(f.absoluteFilePath());
        }
    }
}

QString Outbox::defaultFolder()
{
    return QFileInfo(Journal::defaultFolder()).absolutePath() + QStringLiteral("/outbox");
}

// An empty result means that the id was refused. Callers test for it before going on, since a QDir
// of an empty path is the current folder.
QString Outbox::folderOf(const QString &competitionId) const
{
    // Ids come from the store: only the shape of an id makes a folder name.
    return isRecordId(competitionId) ? QDir(m_folder).filePath(competitionId) : QString();
}

bool Outbox::put(const QString &competitionId, const PendingRecord &pending, bool english, QString *why)
{
    const TournamentRecord &record = pending.record;
    const QString folder = folderOf(competitionId);
    if (folder.isEmpty() || !isRecordId(record.id)) {
        *why = QStringLiteral("no competition or record id");
        return false;
    }
    // Records hold the pullers' names and teams: folders of this user's alone.
    for (const QString &f : {m_folder, folder}) {
        // The outbox's folder comes first, as the competition's lies inside it.
        if (const std::optional<FileError> problem = preparePrivateFolder(f)) {
            *why = fileErrorText(*problem, english) + QStringLiteral(": ") + QDir::toNativeSeparators(problem->path);
            return false;
        }
    }
    const QByteArray bytes = QJsonDocument(pending.toJson()).toJson(QJsonDocument::Compact);
    // The file's name depends on the id alone, so a record put again, for instance once it is
    // settled, goes to the same file and does not wait twice.
    if (const auto failure =
            writeFileAtomically(QDir(folder).filePath(record.id + QStringLiteral(".json")), bytes, Links::Refuse)) {
        *why = fileErrorText(*failure, english);
        return false;
    }
    return true;
}

QVector<PendingRecord> Outbox::pending(const QString &competitionId, QStringList *damaged) const
{
    QVector<PendingRecord> out;
    const QString folder = folderOf(competitionId);
    if (folder.isEmpty())
        return out;
    // The NoSymLinks filter below looks at the entries only, so the two folders are tested here.
    if (isSymbolicLink(m_folder) || isSymbolicLink(folder))
        return out;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &info : files) {
        if (!isRecordId(info.completeBaseName()) || !isOwnRegularFile(info.absoluteFilePath()))
            continue;
        const FileRead read =
            readFileChecked(info.absoluteFilePath(), {Links::Refuse, true, MaxRecordBytes});
        std::optional<PendingRecord> record;
        if (!read.error)
            record = PendingRecord::fromJson(QJsonDocument::fromJson(read.data).object());
        // A failed read leaves `record` empty too. The id inside must also be the file's name:
        // remove() and holds() look for the file by the id, so a record under another name would
        // be sent but never removed.
        if (!record || record->record.id != info.completeBaseName()) {
            // Another copy may have sent and removed it meanwhile.
            if (!QFileInfo::exists(info.absoluteFilePath()))
                continue;
            // The added ending takes the file out of the "*.json" filter: it is neither read nor
            // counted again, but stays on the disk.
            const QString aside = info.absoluteFilePath() + QStringLiteral(".damaged");
            QFile::rename(info.absoluteFilePath(), aside);
            if (damaged)
                damaged->append(aside);
            continue;
        }
        out.append(*record);
    }
    // Records that ended at the same moment keep the listing's order by name.
    std::stable_sort(out.begin(), out.end(), [](const PendingRecord &a, const PendingRecord &b) {
        return a.record.endedAt < b.record.endedAt;
    });
    return out;
}

bool Outbox::holds(const QString &competitionId, const QString &recordId) const
{
    const QString folder = folderOf(competitionId);
    return !folder.isEmpty() && isRecordId(recordId) &&
           isOwnRegularFile(QDir(folder).filePath(recordId + QStringLiteral(".json")));
}

// Goes by the names without reading the files, so a damaged one counts until pending() has set it
// aside.
int Outbox::count(const QString &competitionId) const
{
    const QString folder = folderOf(competitionId);
    if (folder.isEmpty())
        return 0;
    int n = 0;
    for (const QFileInfo &info :
         QDir(folder).entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::NoSymLinks))
        n += isRecordId(info.completeBaseName());
    return n;
}

void Outbox::remove(const QString &competitionId, const QString &recordId)
{
    const QString folder = folderOf(competitionId);
    if (folder.isEmpty() || !isRecordId(recordId))
        return;
    QFile::remove(QDir(folder).filePath(recordId + QStringLiteral(".json")));
    // A deletion changes the folder, not the file, so it is the folder that is synced.
    syncFolder(folder);
}

} // namespace armscore
