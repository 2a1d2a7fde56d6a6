#include "documents/PdfExport.h"

#include "documents/DocumentTexts.h"
#include "documents/DocxPackage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#ifdef Q_OS_WIN
#include <QSettings>

#include <windows.h>
#include <tlhelp32.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace armscore {

namespace {

// What LibreOffice said, for the message: " (its first line)", not too long.
QString saying(const QByteArray &output)
{
    const QStringList lines = QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString line = lines.isEmpty() ? QString() : lines.first().trimmed();
    if (line.isEmpty())
        return QString();
    if (line.size() > 200)
        line = line.left(200) + QChar(0x2026);
    return QStringLiteral(" (") + line + QLatin1Char(')');
}

#ifdef Q_OS_WIN
// LibreOffice and the processes it starts, in one job object: a conversion
// past its time limit is ended with all of them, and none outlives the job.
// The program starts suspended and runs only once it is in the job, so that
// nothing it starts escapes.
class OfficeProcesses {
public:
    explicit OfficeProcesses(QProcess &office)
    {
        office.setCreateProcessArgumentsModifier(
            [](QProcess::CreateProcessArguments *arguments) { arguments->flags |= CREATE_SUSPENDED; });
    }
    ~OfficeProcesses()
    {
        if (m_job)
            ::CloseHandle(m_job); // ends what is left of it
    }
    OfficeProcesses(const OfficeProcesses &) = delete;
    OfficeProcesses &operator=(const OfficeProcesses &) = delete;

    void started(qint64 pid)
    {
        m_job = ::CreateJobObjectW(nullptr, nullptr);
        if (m_job) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            ::SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
            if (const HANDLE process = ::OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(pid))) {
                ::AssignProcessToJobObject(m_job, process);
                ::CloseHandle(process);
            }
        }
        // Now it may run.
        const HANDLE threads = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        if (threads == INVALID_HANDLE_VALUE)
            return;
        THREADENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = ::Thread32First(threads, &entry); more; more = ::Thread32Next(threads, &entry)) {
            if (entry.th32OwnerProcessID != DWORD(pid))
                continue;
            if (const HANDLE thread = ::OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID)) {
                ::ResumeThread(thread);
                ::CloseHandle(thread);
            }
        }
        ::CloseHandle(threads);
    }

    void endAll(QProcess &office)
    {
        if (m_job)
            ::TerminateJobObject(m_job, 1);
        office.kill();
    }

private:
    HANDLE m_job = nullptr;
};
#else
// LibreOffice in a process group of its own, so that a conversion past its
// time limit is ended together with the processes LibreOffice starts itself.
class OfficeProcesses {
public:
    explicit OfficeProcesses(QProcess &office)
    {
        office.setChildProcessModifier([] { ::setpgid(0, 0); });
    }
    void started(qint64) {}
    void endAll(QProcess &office)
    {
        ::kill(-pid_t(office.processId()), SIGKILL);
        office.kill();
    }
};
#endif

} // namespace

QString officeProgram()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("soffice"));
#ifdef Q_OS_WIN
    if (!onPath.isEmpty())
        return onPath;
    // Where LibreOffice's installer says it put itself, then its usual place.
    QStringList folders;
    for (const char *key : {"HKEY_LOCAL_MACHINE\\SOFTWARE\\LibreOffice\\UNO\\InstallPath",
                            "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\LibreOffice\\UNO\\InstallPath",
                            "HKEY_CURRENT_USER\\SOFTWARE\\LibreOffice\\UNO\\InstallPath"}) {
        const QString folder = QSettings(QLatin1String(key), QSettings::NativeFormat).value(QStringLiteral("Default")).toString();
        if (!folder.isEmpty())
            folders.append(folder);
    }
    for (const char *variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
        const QString base = qEnvironmentVariable(variable);
        if (!base.isEmpty())
            folders.append(base + QStringLiteral("/LibreOffice/program"));
    }
    for (const QString &folder : folders) {
        const QString program = QDir(folder).filePath(QStringLiteral("soffice.exe"));
        if (QFileInfo(program).isFile())
            return QDir::cleanPath(program);
    }
    return QString();
#else
    return onPath;
#endif
}

bool convertToPdf(const QString &program, const QString &docx, const QString &target, bool english, QString &why,
                  int timeLimitMs, const std::function<void()> &whileWaiting)
{
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/armscore-pdf-XXXXXX"));
    if (!work.isValid()) {
        why = caption(DocText::WorkFolderMissing, english).arg(QDir::tempPath());
        return false;
    }
    // The document goes in under a fixed name: the output's name is then
    // known, and no file name of the user's reaches the command line.
    const QString input = work.filePath(QStringLiteral("protocol.docx"));
    const QString outDir = work.filePath(QStringLiteral("out"));
    QFile source(docx);
    if (!source.copy(input)) {
        why = caption(DocText::WriteFailed, english).arg(input, source.errorString());
        return false;
    }
    if (!QDir().mkpath(outDir)) {
        why = caption(DocText::WorkFolderMissing, english).arg(outDir);
        return false;
    }
    const QString profile =
        QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded);

    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    OfficeProcesses processes(office);
    office.start(program, {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                           QStringLiteral("--nolockcheck"), QStringLiteral("-env:UserInstallation=") + profile,
                           QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), outDir,
                           input});
    if (!office.waitForStarted()) {
        why = caption(DocText::PdfNotStarted, english).arg(program, office.errorString());
        return false;
    }
    processes.started(office.processId());
    QElapsedTimer clock;
    clock.start();
    while (!office.waitForFinished(200)) {
        if (clock.elapsed() > timeLimitMs) {
            processes.endAll(office);
            office.waitForFinished(5000);
            why = caption(DocText::PdfTimedOut, english).arg((timeLimitMs + 999) / 1000);
            return false;
        }
        if (whileWaiting)
            whileWaiting();
    }
    if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0) {
        why = caption(DocText::PdfExitStatus, english)
                  .arg(office.exitStatus() == QProcess::NormalExit ? office.exitCode() : -1)
                  .arg(saying(office.readAll()));
        return false;
    }
    QFile pdf(QDir(outDir).filePath(QStringLiteral("protocol.pdf")));
    const QByteArray data = pdf.open(QIODevice::ReadOnly) ? pdf.readAll() : QByteArray();
    if (!data.startsWith("%PDF-")) {
        why = caption(DocText::PdfNoOutput, english).arg(saying(office.readAll()));
        return false;
    }
    // A file of the user's: a failed write is said, never taken for a saved PDF.
    if (const std::optional<FileError> failed = writeFileAtomically(target, data)) {
        why = DocumentError(DocText::WriteFailed, {target}, *failed).message(english);
        return false;
    }
    return true;
}

} // namespace armscore
