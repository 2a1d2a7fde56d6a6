#include "competition/Outbox.h"

#include "engine/AtomicFile.h"
#include "journal/Journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>


namespace armscore {

namespace {

constexpr qint64 MaxRecordBytes = 8 * 1024 * 1024;

bool makeOwnerOnlyFolder(const QString &folder)
{
    const bool existed = QFileInfo(folder).isDir();
    if (!QDir().mkpath(folder))
        return false;
    // Records hold the pullers' names and teams: readable by this user only.
    if (!existed)
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

} // namespace

Outbox::Outbox(const QString &folder) : m_folder(folder.isEmpty() ? defaultFolder() : folder) {}

QString Outbox::defaultFolder()
{
    return QFileInfo(Journal::defaultFolder()).absolutePath() + QStringLiteral("/outbox");
}

QString Outbox::folderOf(const QString &competitionId) const
{
    // Ids come from the store: only the shape of an id makes a folder name.
    return isRecordId(competitionId) ? QDir(m_folder).filePath(competitionId) : QString();
}

bool Outbox::put(const QString &competitionId, const TournamentRecord &record, bool english, QString *why)
{
    const QString folder = folderOf(competitionId);
    if (folder.isEmpty() || !isRecordId(record.id)) {
        *why = QStringLiteral("no competition or record id");
        return false;
    }
    if (!makeOwnerOnlyFolder(m_folder) || !makeOwnerOnlyFolder(folder)) {
        *why = QStringLiteral("cannot make the folder %1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QByteArray bytes = QJsonDocument(recordToJson(record)).toJson(QJsonDocument::Compact);
    if (const auto failure =
            writeFileAtomically(QDir(folder).filePath(record.id + QStringLiteral(".json")), bytes, Links::Refuse)) {
        *why = fileErrorText(*failure, english);
        return false;
    }
    return true;
}

QVector<TournamentRecord> Outbox::pending(const QString &competitionId, QStringList *damaged) const
{
    QVector<TournamentRecord> out;
    const QString folder = folderOf(competitionId);
    if (folder.isEmpty())
        return out;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &info : files) {
        if (!isRecordId(info.completeBaseName()))
            continue;
        const FileRead read =
            readFileChecked(info.absoluteFilePath(), {Links::Refuse, true, MaxRecordBytes});
        std::optional<TournamentRecord> record;
        if (!read.error)
            record = recordFromJson(QJsonDocument::fromJson(read.data).object());
        if (!record || record->id != info.completeBaseName()) {
            // Another copy may have sent and removed it meanwhile.
            if (!QFileInfo::exists(info.absoluteFilePath()))
                continue;
            const QString aside = info.absoluteFilePath() + QStringLiteral(".damaged");
            QFile::rename(info.absoluteFilePath(), aside);
            if (damaged)
                damaged->append(aside);
            continue;
        }
        out.append(*record);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const TournamentRecord &a, const TournamentRecord &b) { return a.endedAt < b.endedAt; });
    return out;
}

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
    syncFolder(folder);
}

} // namespace armscore
