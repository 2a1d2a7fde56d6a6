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
    // A lock is a regular file of this user's. Anything else in its place (a
    // link, which the lock would read through) is no lock: it goes first.
    if (isSymbolicLink(lockPath) || (QFileInfo::exists(lockPath) && !isOwnRegularFile(lockPath)))
        QFile::remove(lockPath);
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
    // The journal holds the pullers' names, teams and weights: its folder is
    // this user's alone, and never a link to somewhere else.
    if (const std::optional<FileError> problem = preparePrivateFolder(m_folder)) {
        setFailure(problem);
        return;
    }
    m_lock = takeLock(lockPathFor(m_path));
    if (!m_lock)
        m_lastError = QStringLiteral("cannot lock %1").arg(QDir::toNativeSeparators(lockPathFor(m_path)));
    removeLeftovers();
}

void Journal::removeLeftovers()
{
    // What a copy killed in the middle of a write left beside its journal
    // (without the system's unnamed temporary files): removed once that
    // copy is gone, which its lock tells.
    const QFileInfoList files = QDir(m_folder).entryInfoList({Prefix + QLatin1Char('*') + Suffix + QStringLiteral(".??????")},
                                                             QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    bool removed = false;
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        const QString journal = name.left(name.size() - 7);
        if (!isLeftoverOf(name, journal) || !isOwnRegularFile(file.absoluteFilePath()))
            continue;
        const QString journalPath = QDir(m_folder).filePath(journal);
        if (journalPath == m_path || !takeLock(lockPathFor(journalPath)))
            continue; // its copy still runs (the lock goes again with the pointer)
        removed = QFile::remove(file.absoluteFilePath()) || removed;
    }
    if (removed)
        syncFolder(m_folder);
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
        // Only this user's own journals are offered.
        if (!isOwnRegularFile(path))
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

void Journal::setSection(const QString &name, std::function<QJsonObject()> writer,
                         std::function<void(bool)> written)
{
    if (writer)
        m_sections[name] = Section{std::move(writer), std::move(written)};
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
    for (const auto &[name, section] : m_sections)
        sections.insert(name, section.writer());
    const bool written = writeOnce(encodeJournal(m_state, stands(), sections));
    // Told after the write, so that what a section holds until it is on the
    // disk can go elsewhere once it is (a copy of the callbacks: one may
    // change the sections).
    std::vector<std::function<void(bool)>> told;
    for (const auto &[name, section] : m_sections)
        if (section.written)
            told.push_back(section.written);
    for (const auto &tell : told)
        tell(written);
    return written;
}

bool Journal::writeOnce(const QByteArray &bytes)
{
    // The folder checked again: one made wrong meanwhile is refused, one
    // put right is written again (one that is gone is not made again here).
    if (QFileInfo::exists(m_folder) || isSymbolicLink(m_folder)) {
        if (const std::optional<FileError> problem = preparePrivateFolder(m_folder)) {
            setFailure(problem);
            return false;
        }
    }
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
    // A link put in the journal's place is never written through: it goes,
    // and the journal takes its place.
    if (isSymbolicLink(m_path))
        QFile::remove(m_path);
    setFailure(writeFileAtomically(m_path, bytes, Links::Refuse));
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
