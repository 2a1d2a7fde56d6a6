// The Windows forms of the file operations of AtomicFile.h. A write goes to a
// new file beside the target, is flushed to the disk (FlushFileBuffers) and
// then replaces the target in one move that returns only when the move itself
// is on the disk (MOVEFILE_WRITE_THROUGH): Windows has no folder to sync, the
// write-through move is its durable rename. Symbolic links and junctions are
// both reparse points: where the program follows no link, either is refused.

#include "engine/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <memory>

#include <windows.h>
#include <aclapi.h>

namespace armscore {

namespace {

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// The common system errors as the errno values the messages know; any other
// one keeps its Windows code, worded by the system (systemErrorText()).
int errorCode(DWORD error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_NOT_READY:
    case 0: return EIO;
    default: return WindowsErrorBase + int(error);
    }
}

FileError systemError(const QString &path, DWORD error)
{
    return {FileError::Kind::System, errorCode(error), path};
}

struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~Handle() { close(); }
    void close()
    {
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
    }
    bool valid() const { return h != INVALID_HANDLE_VALUE; }
};

bool isLink(const QString &path)
{
    const DWORD attributes = ::GetFileAttributesW(native(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The security identifier of this process's user and the one its new files
// get as their owner (the Administrators group for an elevated process).
bool ownedByThisUser(HANDLE file)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                          &descriptor) != ERROR_SUCCESS)
        return false;
    std::unique_ptr<void, decltype(&::LocalFree)> freeDescriptor(descriptor, &::LocalFree);
    Handle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token.h))
        return false;
    auto tokenSid = [&](TOKEN_INFORMATION_CLASS kind) -> std::unique_ptr<char[]> {
        DWORD size = 0;
        ::GetTokenInformation(token.h, kind, nullptr, 0, &size);
        if (size == 0)
            return {};
        auto buffer = std::make_unique<char[]>(size);
        if (!::GetTokenInformation(token.h, kind, buffer.get(), size, &size))
            return {};
        return buffer;
    };
    if (const auto user = tokenSid(TokenUser); user && ::EqualSid(owner, reinterpret_cast<TOKEN_USER *>(user.get())->User.Sid))
        return true;
    if (const auto owns = tokenSid(TokenOwner); owns && ::EqualSid(owner, reinterpret_cast<TOKEN_OWNER *>(owns.get())->Owner))
        return true;
    return false;
}

} // namespace

// Every write is flushed here: the replacement's flush is what makes it whole on Windows.
std::optional<FileError> writeFileAtomically(const QString &path, const QByteArray &data, Links links, Sync)
{
    if (links == Links::Refuse && isLink(path))
        return FileError{FileError::Kind::IsLink, 0, path};
    QFileInfo info(path);
    if (info.isDir())
        return FileError{FileError::Kind::System, EISDIR, path};
    // A followed link: the file it leads to is the one replaced.
    QString target = path;
    if (links == Links::Follow && info.isSymLink() && !info.canonicalFilePath().isEmpty())
        target = info.canonicalFilePath();

    const QString folder = QFileInfo(target).absolutePath();
    Handle file;
    QString temporary;
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temporary = QDir(folder).filePath(QFileInfo(target).fileName() + QStringLiteral(".%1.tmp").arg(
                                                                             QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0')));
        file.h = ::CreateFileW(native(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (!file.valid() && ::GetLastError() != ERROR_FILE_EXISTS)
            return systemError(path, ::GetLastError());
    }
    if (!file.valid())
        return systemError(path, ERROR_FILE_EXISTS);
    auto fail = [&](DWORD error) -> std::optional<FileError> {
        file.close();
        ::DeleteFileW(native(temporary).c_str());
        return systemError(path, error);
    };
    const char *at = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<qint64>(left, 1 << 30));
        if (!::WriteFile(file.h, at, chunk, &written, nullptr) || written == 0)
            return fail(::GetLastError());
        at += written;
        left -= written;
    }
    if (!::FlushFileBuffers(file.h))
        return fail(::GetLastError());
    file.close();
    // A link planted while the file was written is refused as well.
    if (links == Links::Refuse && isLink(path)) {
        ::DeleteFileW(native(temporary).c_str());
        return FileError{FileError::Kind::IsLink, 0, path};
    }
    if (!::MoveFileExW(native(temporary).c_str(), native(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(native(temporary).c_str());
        return systemError(path, error);
    }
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
    const DWORD attributes = ::GetFileAttributesW(native(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return refuse(FileError::Kind::Missing);
        // devices and pipes have no attributes to read: they are opened below
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return refuse(rules.links == Links::Refuse && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                          ? FileError::Kind::IsLink
                          : FileError::Kind::NotRegular);
    }

    DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN;
    if (rules.links == Links::Refuse)
        flags |= FILE_FLAG_OPEN_REPARSE_POINT; // the link itself, never where it leads
    Handle file;
    file.h = ::CreateFileW(native(path).c_str(), GENERIC_READ | READ_CONTROL,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, flags,
                           nullptr);
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return refuse(FileError::Kind::Missing);
        return refuse(FileError::Kind::System, errorCode(error));
    }
    // A pipe, a console or another device: never read, never waited on.
    if (::GetFileType(file.h) != FILE_TYPE_DISK)
        return refuse(FileError::Kind::NotRegular);
    BY_HANDLE_FILE_INFORMATION facts;
    if (!::GetFileInformationByHandle(file.h, &facts))
        return refuse(FileError::Kind::System, errorCode(::GetLastError()));
    if (rules.links == Links::Refuse && (facts.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return refuse(FileError::Kind::IsLink);
    if (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return refuse(FileError::Kind::NotRegular);
    if (rules.ownedByUser && !ownedByThisUser(file.h))
        return refuse(FileError::Kind::NotOwned);
    const qint64 size = (qint64(facts.nFileSizeHigh) << 32) | facts.nFileSizeLow;
    if (rules.maxBytes >= 0 && size > rules.maxBytes)
        return refuse(FileError::Kind::TooLarge);

    // The size may change while the file is read: read to its end, and
    // never more than the rules take.
    out.data.reserve(qsizetype(size));
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.h, buffer, sizeof buffer, &got, nullptr))
            return refuse(FileError::Kind::System, errorCode(::GetLastError()));
        if (got == 0)
            break;
        out.data.append(buffer, qsizetype(got));
        if (rules.maxBytes >= 0 && out.data.size() > rules.maxBytes)
            return refuse(FileError::Kind::TooLarge);
    }
    return out;
}

void syncFolder(const QString &)
{
    // Windows cannot flush a folder: renames are made durable by the
    // write-through move above, and a removal is journaled by the file system.
}

QString systemErrorText(int code)
{
    if (code < WindowsErrorBase)
        return QString::fromLocal8Bit(std::strerror(code));
    wchar_t *text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, DWORD(code - WindowsErrorBase), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString words = length > 0 ? QString::fromWCharArray(text, int(length)).trimmed()
                               : QStringLiteral("Windows error %1").arg(code - WindowsErrorBase);
    if (text)
        ::LocalFree(text);
    return words;
}

} // namespace armscore
