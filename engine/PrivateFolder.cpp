// The program's own folders in the user's data, and what killed writes left
// behind. Links, owners and modes as POSIX keeps them; on Windows a folder in
// the user's data is private by its inherited permissions, and a link there
// is a reparse point.

#include "engine/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QUuid>

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace armscore {

namespace {

FileError folderError(FileError::Kind kind, const QString &folder, int code = 0)
{
    return {kind, kind == FileError::Kind::System && code == 0 ? EIO : code, folder};
}

QMutex notesMutex;
QString notesFolder; // guarded by notesMutex

const QLatin1String NoteSuffix(".writing");

#ifdef Q_OS_WIN

qint64 thisProcess()
{
    return qint64(::GetCurrentProcessId());
}

bool processIsGone(qint64 pid)
{
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return ::GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    DWORD code = 0;
    const bool gone = ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    ::CloseHandle(process);
    return gone;
}

bool flushToDisk(QFile &file)
{
    return ::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()))) != 0;
}

#else

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

qint64 thisProcess()
{
    return qint64(::getpid());
}

// Gone, or another user's process of the same number: a note's process
// that might still be writing is left alone.
bool processIsGone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

bool flushToDisk(QFile &file)
{
    return ::fsync(file.handle()) == 0;
}

#endif

} // namespace

bool isSymbolicLink(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymbolicLink() || info.isJunction();
}

bool isOwnRegularFile(const QString &path)
{
    // As a work file is read: this user's, a regular file, no link followed
    // (a file larger than nothing is refused for its size only after that).
    const FileRead read = readFileChecked(path, {Links::Refuse, true, 0});
    return !read.error || read.error->kind == FileError::Kind::TooLarge;
}

#ifdef Q_OS_WIN

std::optional<FileError> preparePrivateFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (isSymbolicLink(folder))
        return folderError(FileError::Kind::IsLink, folder);
    if (info.exists() && !info.isDir())
        return folderError(FileError::Kind::NotRegular, folder);
    if (!info.exists() && !QDir().mkpath(folder))
        return folderError(FileError::Kind::System, folder, EACCES);
    return std::nullopt;
}

#else

std::optional<FileError> preparePrivateFolder(const QString &folder)
{
    const QByteArray path = native(QDir::cleanPath(folder));
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) {
        if (errno != ENOENT)
            return folderError(FileError::Kind::System, folder, errno);
        // Its parents as any folder; the folder itself private from its first moment.
        const QString parent = QFileInfo(QDir::cleanPath(folder)).absolutePath();
        if (!QDir().mkpath(parent))
            return folderError(FileError::Kind::System, parent, EACCES);
        if (::mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST)
            return folderError(FileError::Kind::System, folder, errno);
    }
    // The checks and the change on the folder itself, opened without following a link.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        if (code == ELOOP || isSymbolicLink(folder))
            return folderError(FileError::Kind::IsLink, folder);
        if (code == ENOTDIR)
            return folderError(FileError::Kind::NotRegular, folder);
        return folderError(FileError::Kind::System, folder, code);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0)
        return folderError(FileError::Kind::System, folder, errno);
    if (st.st_uid != ::geteuid())
        return folderError(FileError::Kind::NotOwned, folder);
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::fchmod(fd, S_IRWXU) != 0)
        return folderError(FileError::Kind::OpenToOthers, folder);
    return std::nullopt;
}

#endif

bool isLeftoverOf(const QString &fileName, const QString &targetName)
{
    if (fileName.size() != targetName.size() + 7 || !fileName.startsWith(targetName) ||
        fileName[targetName.size()] != QLatin1Char('.'))
        return false;
    for (qsizetype i = targetName.size() + 1; i < fileName.size(); ++i) {
        const QChar c = fileName[i];
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    }
    return true;
}

void setWriteNotesFolder(const QString &folder)
{
    QMutexLocker lock(&notesMutex);
    notesFolder = folder;
}

// The note of one write in progress: the target's path, under a name that
// says which process writes it.
QString noteWrite(const QString &target)
{
    QString folder;
    {
        QMutexLocker lock(&notesMutex);
        folder = notesFolder;
    }
    if (folder.isEmpty() || preparePrivateFolder(folder))
        return QString();
    const QString note = QDir(folder).filePath(QString::number(thisProcess()) + QLatin1Char('-') +
                                               QUuid::createUuid().toString(QUuid::Id128) + NoteSuffix);
    QFile f(note);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QString();
    f.write(QFileInfo(target).absoluteFilePath().toUtf8());
    // On the disk before the temporary file can be: a power cut leaves no
    // temporary file without its note.
    if (!f.flush() || !flushToDisk(f)) {
        f.close();
        QFile::remove(note);
        return QString();
    }
    f.close();
    return note;
}

void forgetWrite(const QString &note)
{
    if (!note.isEmpty())
        QFile::remove(note);
}

QStringList removeLeftoverWrites()
{
    QString folder;
    {
        QMutexLocker lock(&notesMutex);
        folder = notesFolder;
    }
    QStringList removed;
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || isSymbolicLink(folder))
        return removed;
    const QFileInfoList notes =
        QDir(folder).entryInfoList({QLatin1Char('*') + NoteSuffix}, QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo &note : notes) {
        if (!isOwnRegularFile(note.absoluteFilePath()))
            continue;
        // Written by a copy still running: its write may be going on.
        bool ok = false;
        const qint64 pid = note.fileName().section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        if (pid != thisProcess() && !processIsGone(pid))
            continue;
        const FileRead read = readFileChecked(note.absoluteFilePath(), {Links::Refuse, true, 64 * 1024});
        const QFileInfo target(QString::fromUtf8(read.data));
        if (!read.error && target.isAbsolute()) {
            // Only what came into being with the write, beside its target.
            const QDateTime noted = note.lastModified().addSecs(-2);
            const QFileInfoList beside = target.dir().entryInfoList(
                {target.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::NoSymLinks | QDir::Hidden);
            for (const QFileInfo &f : beside) {
                if (isLeftoverOf(f.fileName(), target.fileName()) && isOwnRegularFile(f.absoluteFilePath()) &&
                    f.lastModified() >= noted && QFile::remove(f.absoluteFilePath()))
                    removed.append(f.absoluteFilePath());
            }
        }
        QFile::remove(note.absoluteFilePath());
    }
    return removed;
}

} // namespace armscore
