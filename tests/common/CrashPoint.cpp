// Loaded into a child process with LD_PRELOAD: counts the calls that make
// data durable (fsync, fdatasync and the renames and links that put a file
// in place), and kills the process with SIGKILL right after the call whose
// number ARMSCORE_CRASH_AT gives, as a power cut would there. With
// ARMSCORE_CRASH_LOG every call is noted (its number, its name) in that
// file, so that a test can tell which numbers a moment covers.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<long> calls{0};

long crashAt()
{
    static const long at = [] {
        const char *v = std::getenv("ARMSCORE_CRASH_AT");
        return v ? std::atol(v) : -1L;
    }();
    return at;
}

int logFile()
{
    static const int fd = [] {
        const char *path = std::getenv("ARMSCORE_CRASH_LOG");
        return path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    return fd;
}

// After each durable call: noted, and the end of the process where asked.
void counted(const char *name)
{
    const int saved = errno;
    const long n = ++calls;
    if (logFile() >= 0) {
        char line[96];
        const int len = std::snprintf(line, sizeof line, "%ld %s\n", n, name);
        if (len > 0)
            (void)!::write(logFile(), line, size_t(len));
    }
    if (n == crashAt())
        ::kill(::getpid(), SIGKILL);
    errno = saved;
}

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int fsync(int fd)
{
    static const auto next = real<int (*)(int)>("fsync");
    const int r = next(fd);
    counted("fsync");
    return r;
}

int fdatasync(int fd)
{
    static const auto next = real<int (*)(int)>("fdatasync");
    const int r = next(fd);
    counted("fdatasync");
    return r;
}

int rename(const char *from, const char *to)
{
    static const auto next = real<int (*)(const char *, const char *)>("rename");
    const int r = next(from, to);
    counted("rename");
    return r;
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    static const auto next = real<int (*)(int, const char *, int, const char *)>("renameat");
    const int r = next(fromDir, from, toDir, to);
    counted("renameat");
    return r;
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    static const auto next = real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    const int r = next(fromDir, from, toDir, to, flags);
    counted("renameat2");
    return r;
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    static const auto next = real<int (*)(int, const char *, int, const char *, int)>("linkat");
    const int r = next(fromDir, from, toDir, to, flags);
    counted("linkat");
    return r;
}

} // extern "C"
