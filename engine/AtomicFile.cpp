#include "engine/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace armscore {

namespace {

using F = FileText;

constexpr CaptionRow<FileText> Rows[] = {
    {F::NoSpace, "No space left on device", "На устройстве не осталось свободного места"},
    {F::TooLargeToWrite, "File too large", "Файл слишком большой"},
    {F::QuotaExceeded, "Disk quota exceeded", "Превышена дисковая квота"},
    {F::AccessDenied, "Permission denied", "Отказано в доступе"},
    {F::ReadOnly, "Read-only file system", "Файловая система доступна только для чтения"},
    {F::InputOutput, "Input/output error", "Ошибка ввода-вывода"},
    {F::NoSuchFile, "No such file or directory", "Нет такого файла или каталога"},
    {F::IsFolder, "Is a directory", "Это каталог"},
    {F::IsLink, "it is a symbolic link, and the program follows no link in its work folder",
     "это символическая ссылка, а программа не переходит по ссылкам в своей рабочей папке"},
    {F::NotRegular, "it is not a regular file", "это не обычный файл"},
    {F::NotOwned, "it belongs to another user", "он принадлежит другому пользователю"},
    {F::TooLargeToRead, "the file is too large to be read", "файл слишком велик для чтения"},
    {F::OpenToOthers, "other users may write in the folder, and it cannot be made private",
     "другие пользователи могут писать в эту папку, а сделать её личной не удаётся"},
};
static_assert(coversEveryKey(Rows));

#ifndef Q_OS_WIN
// The POSIX forms of the file operations; the Windows ones are in
// AtomicFileWindows.cpp.

FileError systemError(const QString &path, int code)
{
    // A failure always has a reason: without one from the system it is an
    // input/output error, never an "unknown error".
    return {FileError::Kind::System, code != 0 ? code : EIO, path};
}

bool isLink(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}
#endif

} // namespace

// In engine/PrivateFolder.cpp: the note of a write to a file the user chose.
QString noteWrite(const QString &target);
void forgetWrite(const QString &note);

template <>
std::span<const CaptionRow<FileText>> captionTable<FileText>()
{
    return Rows;
}

#ifndef Q_OS_WIN

namespace {

// The atomic replacement without waiting for the disk: a new file beside the
// old one, made by this call alone, then renamed over it.
std::optional<FileError> replaceWithoutSync(const QString &given, const QByteArray &data, Links links)
{
    // A followed link is written through: its target is replaced.
    const QString resolved = links == Links::Follow && isLink(given) ? QFileInfo(given).canonicalFilePath() : QString();
    const QString path = resolved.isEmpty() ? given : resolved;
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    errno = 0;
    if (!file.open())
        return systemError(path, errno);
    errno = 0;
    if (file.write(data) != data.size() || !file.flush())
        return systemError(path, errno);
    // A new file is the user's alone; a replaced one keeps its permissions.
    const QFileInfo old(path);
    QFile::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                     | QFileDevice::WriteUser;
    if (old.exists() && !old.isSymLink())
        permissions = old.permissions();
    file.setPermissions(permissions);
    file.close();
    if (links == Links::Refuse && isLink(path))
        return FileError{FileError::Kind::IsLink, 0, path};
    errno = 0;
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return systemError(path, errno);
    file.setAutoRemove(false);
    return std::nullopt;
}

} // namespace

std::optional<FileError> writeFileAtomically(const QString &path, const QByteArray &data, Links links, Sync sync)
{
    if (links == Links::Refuse && isLink(path))
        return FileError{FileError::Kind::IsLink, 0, path};
    if (QFileInfo(path).isDir())
        return systemError(path, EISDIR);
    if (sync == Sync::None)
        return replaceWithoutSync(path, data, links);

    // A file the user chose: noted while it is written, so that what a
    // killed program leaves beside it is removed at the next start.
    struct Note {
        QString path;
        ~Note() { forgetWrite(path); }
    } note{links == Links::Follow ? noteWrite(path) : QString()};

    QSaveFile file(path);
    // Never write into the old file itself: it stays whole until the new one is complete.
    file.setDirectWriteFallback(false);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return systemError(path, errno);
    auto fail = [&](int code) -> std::optional<FileError> {
        file.cancelWriting();
        return systemError(path, code);
    };
    errno = 0;
    if (file.write(data) != data.size())
        return fail(errno);
    // The last buffered bytes are written here; a full disk shows now, not
    // after the new file has replaced the old one.
    errno = 0;
    if (!file.flush())
        return fail(errno);
    if (::fsync(file.handle()) != 0)
        return fail(errno);
    // A link planted while the file was written is refused as well: the new
    // file then never takes its place.
    if (links == Links::Refuse && isLink(path)) {
        file.cancelWriting();
        return FileError{FileError::Kind::IsLink, 0, path};
    }
    errno = 0;
    if (!file.commit())
        return systemError(path, errno);
    // The rename is durable once the folder that holds the file is synced
    // (the link's target's folder when a followed link led there).
    const QString written = QFileInfo(path).canonicalFilePath();
    syncFolder(QFileInfo(written.isEmpty() ? path : written).absolutePath());
    return std::nullopt;
}

FileRead readFileChecked(const QString &path, const ReadRules &rules)
{
    FileRead out;
    auto refuse = [&](FileError::Kind kind, int code = 0) {
        out.data.clear();
        out.error = FileError{kind, code, path};
        return out;
    };
    // Without O_NONBLOCK opening a named pipe would wait for a writer.
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (rules.links == Links::Refuse)
        flags |= O_NOFOLLOW;
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT)
            return refuse(FileError::Kind::Missing);
        if (code == ELOOP && rules.links == Links::Refuse && isLink(path))
            return refuse(FileError::Kind::IsLink);
        return refuse(FileError::Kind::System, code != 0 ? code : EIO);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st;
    if (::fstat(fd, &st) != 0)
        return refuse(FileError::Kind::System, errno != 0 ? errno : EIO);
    if (!S_ISREG(st.st_mode))
        return refuse(FileError::Kind::NotRegular);
    if (rules.ownedByUser && st.st_uid != ::geteuid())
        return refuse(FileError::Kind::NotOwned);
    if (rules.maxBytes >= 0 && st.st_size > rules.maxBytes)
        return refuse(FileError::Kind::TooLarge);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    // The size may change while the file is read: read to its end, and
    // never more than the rules take.
    out.data.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return refuse(FileError::Kind::System, errno != 0 ? errno : EIO);
        }
        if (got == 0)
            break;
        out.data.append(buffer, qsizetype(got));
        if (rules.maxBytes >= 0 && out.data.size() > rules.maxBytes)
            return refuse(FileError::Kind::TooLarge);
    }
    return out;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString systemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}
#endif

QString fileErrorText(const FileError &e, bool english)
{
    using K = FileError::Kind;
    switch (e.kind) {
    case K::IsLink: return caption(F::IsLink, english);
    case K::NotRegular: return caption(F::NotRegular, english);
    case K::NotOwned: return caption(F::NotOwned, english);
    case K::TooLarge: return caption(F::TooLargeToRead, english);
    case K::OpenToOthers: return caption(F::OpenToOthers, english);
    case K::Missing: return caption(F::NoSuchFile, english);
    case K::System: break;
    }
    switch (e.code) {
    case ENOSPC: return caption(F::NoSpace, english);
    case EFBIG: return caption(F::TooLargeToWrite, english);
#ifdef EDQUOT
    case EDQUOT: return caption(F::QuotaExceeded, english);
#endif
    case EACCES:
    case EPERM: return caption(F::AccessDenied, english);
    case EROFS: return caption(F::ReadOnly, english);
    case EIO: return caption(F::InputOutput, english);
    case ENOENT: return caption(F::NoSuchFile, english);
    case EISDIR: return caption(F::IsFolder, english);
    default: break;
    }
    // Rare errors in the system's own words.
    return systemErrorText(e.code);
}

} // namespace armscore
