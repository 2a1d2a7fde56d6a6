#include "competition/Outbox.h"

#include "journal/Journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace armscore {

namespace {

constexpr qint64 MaxRecordBytes = 8 * 1024 * 1024;

void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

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

bool Outbox::put(const QString &competitionId, const TournamentRecord &record, QString *why)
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
    QSaveFile file(QDir(folder).filePath(record.id + QStringLiteral(".json")));
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *why = file.errorString();
        return false;
    }
    syncFolder(folder);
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
        QFile file(info.absoluteFilePath());
        std::optional<TournamentRecord> record;
        if (info.size() <= MaxRecordBytes && file.open(QIODevice::ReadOnly))
            record = recordFromJson(QJsonDocument::fromJson(file.readAll()).object());
        file.close();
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
