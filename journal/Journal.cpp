#include "journal/Journal.h"

#include "journal/JournalCaptions.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>

namespace armscore {

namespace {

const QLatin1String Prefix("journal-");
const QLatin1String Suffix(".json");

std::shared_ptr<QLockFile> takeLock(const QString &lockPath)
{
    auto lock = std::make_shared<QLockFile>(lockPath);
    // A copy runs for hours: a lock is stale only when its process is gone,
    // never because of its age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace

Journal::Journal(TournamentState &state, const QString &folder)
    : m_state(state), m_folder(folder.isEmpty() ? defaultFolder() : folder)
{
    m_path = QDir(m_folder).filePath(Prefix + QUuid::createUuid().toString(QUuid::Id128) + Suffix);
    const bool existed = QFileInfo(m_folder).isDir();
    if (!QDir().mkpath(m_folder)) {
        m_lastError = QStringLiteral("cannot make the folder %1").arg(QDir::toNativeSeparators(m_folder));
        return;
    }
    // The journal holds the pullers' names, teams and weights: its own folder
    // is readable by this user only.
    if (!existed)
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_lock = takeLock(lockPathFor(m_path));
    if (!m_lock)
        m_lastError = QStringLiteral("cannot lock %1").arg(QDir::toNativeSeparators(lockPathFor(m_path)));
}

Journal::~Journal() = default;

QString Journal::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/journal");
}

QString Journal::lockPathFor(const QString &journalPath) const
{
    QString lock = journalPath;
    if (lock.endsWith(Suffix))
        lock.chop(Suffix.size());
    return lock + QStringLiteral(".lock");
}

bool Journal::holdsLock() const
{
    return m_lock && m_lock->isLocked();
}

std::optional<Journal::Claim> Journal::claimAbandoned()
{
    const QFileInfoList files = QDir(m_folder).entryInfoList({Prefix + QLatin1Char('*') + Suffix},
                                                             QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                                                             QDir::Time);
    for (const QFileInfo &file : files) {
        const QString path = file.absoluteFilePath();
        if (path == QFileInfo(m_path).absoluteFilePath() || m_claimed.contains(path))
            continue;
        // Held by a running copy: not ours to take.
        std::shared_ptr<QLockFile> lock = takeLock(lockPathFor(path));
        if (!lock)
            continue;
        // It may have been set aside by another copy between the listing and the lock.
        if (!QFileInfo::exists(path))
            continue;
        m_claimed.insert(path);
        return Claim{path, std::move(lock)};
    }
    return std::nullopt;
}

QString Journal::setAside(Claim &claim, const QString &kind)
{
    const QFileInfo file(claim.path);
    QString id = file.fileName();
    id.remove(0, Prefix.size());
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString target = file.dir().filePath(kind + QLatin1Char('-') + stamp + QLatin1Char('-') + id);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = file.dir().filePath(kind + QLatin1Char('-') + stamp + QStringLiteral("-%1-").arg(n) + id);
    const bool renamed = QFile::rename(claim.path, target);
    if (renamed)
        syncFolder(file.absolutePath());
    claim.lock.reset(); // deletes the lock file
    return renamed ? target : QString();
}

void Journal::discard(Claim &claim)
{
    QFile::remove(claim.path);
    claim.lock.reset();
}

void Journal::adopt(Claim &&claim, EventStands stands, const QJsonObject &sections)
{
    // The claimed journal goes on; what this copy may have written of its
    // fresh start meanwhile is dropped with its lock.
    if (claim.path != m_path)
        QFile::remove(m_path);
    m_lock = std::move(claim.lock);
    m_path = claim.path;
    m_running = stands == EventStands::Running;
    m_restoredSections = sections;
    m_removed = false;
}

void Journal::setSection(const QString &name, std::function<QJsonObject()> writer)
{
    if (writer)
        m_sections[name] = std::move(writer);
    else
        m_sections.erase(name);
}

EventStands Journal::stands() const
{
    return m_running ? EventStands::Running : standsWhenIdle(m_state);
}

bool Journal::write()
{
    if (m_removed)
        return true;
    QJsonObject sections;
    for (const auto &[name, writer] : m_sections)
        sections.insert(name, writer());
    const QByteArray bytes = encodeJournal(m_state, stands(), sections);

    // Without the lock another copy could take the journal for abandoned; a
    // lock that could not be made (a full disk at start-up) is tried again.
    if (!holdsLock()) {
        errno = 0;
        m_lock = takeLock(lockPathFor(m_path));
        if (!holdsLock()) {
            setFailure(FileError{FileError::Kind::System, errno != 0 ? errno : EACCES, lockPathFor(m_path)});
            return false;
        }
    }
    setFailure(writeFileAtomically(m_path, bytes));
    return !m_failure;
}

void Journal::setFailure(std::optional<FileError> failure)
{
    if (failure)
        m_lastError = fileErrorText(*failure, true);
    const bool changed = failure != m_failure;
    m_failure = std::move(failure);
    if (changed && m_statusListener)
        m_statusListener();
}

QString Journal::statusText(bool english) const
{
    return m_failure ? writeFailedMessage(fileErrorText(*m_failure, english), english) : QString();
}

void Journal::remove()
{
    m_removed = true;
    m_running = false;
    QFile::remove(m_path);
    syncFolder(m_folder);
    m_lock.reset();
}

void Journal::programEnds()
{
    if (m_running)
        write();
    else
        remove();
}

void Journal::startFresh()
{
    m_running = false;
    m_restoredSections = {};
    write();
}

void Journal::tournamentChanged(Change change)
{
    switch (change) {
    case Change::Start:
    case Change::Correction: m_running = true; break;
    case Change::Decision:
    case Change::Back:
    case Change::Register:
    case Change::Information:
    case Change::Documents:
    case Change::Window: break;
    case Change::ReturnToEntry:
    case Change::End: m_running = false; break;
    // The scorer ended the program in a fight dialog: the tournament is kept
    // as it stands, to be offered at the next start.
    case Change::Quit: break;
    case Change::Shown: return; // nothing changed that the journal keeps
    }
    write();
}

} // namespace armscore
