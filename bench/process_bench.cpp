// The whole program as a process: armscore-trace started, a script played,
// the process ended. What the scorer waits for is all of it: the start
// (loading the libraries, the application object), the tournament, the
// protocol filled and saved. Each run has a temporary folder of its own for
// the work files, removed with the benchmark. ARMSCORE_TRACE=PATH measures
// another build's driver, to compare two side by side on one machine.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// 32 pullers of one arm, every fight decided, the protocol saved.
QByteArray tournament32(const QString &saveAs, bool doubleEvent)
{
    QByteArray s = "lang en\nclass 100\narm Right\nname Siberian Cup\nvenue Novosibirsk\ndate 01.02.2026\n";
    s += doubleEvent ? "event double\n" : "event one\n";
    for (int i = 0; i < 32; ++i)
        s += QStringLiteral("puller Puller Number%1\t1\tClub %2\t%3\n").arg(i, 2, 10, QLatin1Char('0')).arg(i % 5).arg(60 + i).toUtf8();
    const int arms = doubleEvent ? 2 : 1;
    for (int arm = 0; arm < arms; ++arm) {
        s += "start\n";
        for (int fight = 0; fight < 62; ++fight)
            s += "win 1\n";
    }
    s += "save " + saveAs.toUtf8() + "\n";
    return s;
}

class TraceRun {
public:
    explicit TraceRun(const QByteArray &script)
    {
        m_script = m_folder.filePath(QStringLiteral("script"));
        QFile f(m_script);
        if (!f.open(QIODevice::WriteOnly) || f.write(script) != script.size())
            std::abort();
        // The driver's work folders go here, not into the system's temporary folder.
        for (char **e = environ; *e; ++e)
            if (std::strncmp(*e, "TMPDIR=", 7) != 0)
                m_environment.push_back(*e);
        m_tmpdir = "TMPDIR=" + QFile::encodeName(m_folder.path()).toStdString();
        m_environment.push_back(m_tmpdir.data());
        m_environment.push_back(nullptr);
    }

    QString folder() const { return m_folder.path(); }

    // One whole run: false when the driver did not end with 0.
    bool run() const
    {
        const int in = ::open(QFile::encodeName(m_script).constData(), O_RDONLY | O_CLOEXEC);
        const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO);
        std::string program = qEnvironmentVariableIsSet("ARMSCORE_TRACE")
            ? QFile::encodeName(qEnvironmentVariable("ARMSCORE_TRACE")).toStdString()
            : std::string(ARMSCORE_TRACE);
        char *argv[] = {program.data(), nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv,
                                        const_cast<char *const *>(m_environment.data()));
        posix_spawn_file_actions_destroy(&actions);
        ::close(in);
        ::close(out);
        if (spawned != 0)
            return false;
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    QTemporaryDir m_folder;
    QString m_script;
    std::string m_tmpdir;
    std::vector<char *> m_environment;
};

void measure(benchmark::State &bs, const QByteArray &script)
{
    TraceRun trace(script);
    for (auto _ : bs) {
        if (!trace.run()) {
            bs.SkipWithError("armscore-trace did not end with 0");
            break;
        }
    }
}

// The start alone: an empty script.
void BM_ProcessStart(benchmark::State &bs)
{
    measure(bs, QByteArray());
}
BENCHMARK(BM_ProcessStart)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ProcessTournament32Saved(benchmark::State &bs)
{
    QTemporaryDir saved;
    measure(bs, tournament32(saved.filePath(QStringLiteral("protocol.docx")), false));
}
BENCHMARK(BM_ProcessTournament32Saved)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Both arms of a double event of 32, and the combined document saved.
void BM_ProcessDoubleEvent32Saved(benchmark::State &bs)
{
    QTemporaryDir saved;
    measure(bs, tournament32(saved.filePath(QStringLiteral("event.docx")), true));
}
BENCHMARK(BM_ProcessDoubleEvent32Saved)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
