// Creates the twelve windows in their order (main window, the ten fight
// dialogs, Tournament Info) and runs the event loop until the main window
// closes.

#include "app/CommandLine.h"
#include "shell/JournalStartup.h"
#include "shell/Program.h"
#include "shell/Version.h"

#include <QApplication>
#include <QIcon>

#include <memory>

#ifdef Q_OS_WIN
#include <cstdio>

#include <windows.h>
#endif

using namespace armscore;

#ifdef Q_OS_WIN
namespace {
// A Windows program with windows has no console of its own: --help and
// --version are written to the console of the command that started it, unless
// the output goes to a file or a pipe already.
void writeToStartingConsole()
{
    if (::GetFileType(::GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN)
        return;
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
}
} // namespace
#endif

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    writeToStartingConsole();
#endif
    // --help and --version are answered before there is a display.
    if (const CommandLine early = readCommandLine(argumentsOf(argc, argv), Pass::BeforeQt); early.exitStatus)
        return *early.exitStatus;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("armscore"));
    QApplication::setApplicationVersion(QLatin1String(ArmscoreVersion));
    // The desktop finds the program's entry and icon under this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.armscore.Armscore"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.armscore.Armscore")));
    const CommandLine commandLine = readCommandLine(QApplication::arguments(), Pass::AfterQt);
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;

    Program program({QString::fromUtf8(ARMSCORE_CREDIT_EN), QString::fromUtf8(ARMSCORE_CREDIT_RU),
                     QString::fromUtf8(ARMSCORE_WEB_ADDRESS), QString::fromUtf8(ARMSCORE_MAIL_ADDRESS)});
    std::unique_ptr<JournalStartup> journal;
    if (commandLine.showAndQuit) {
        // A check of the program: a journal that a real run left stays as it is.
        quitAfterFirstShowing(&program.form1);
    } else {
        // The event journal: offers what a run that did not end normally left.
        journal = std::make_unique<JournalStartup>(program);
        journal->restoreAtStartUp();
    }
    program.show();
    return app.exec();
}
