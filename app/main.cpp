// Creates the twelve windows in their order (main window, the ten fight
// dialogs, Tournament Info) and runs the event loop until the main window
// closes.

#include "app/CommandLine.h"
#include "shell/JournalStartup.h"
#include "shell/Program.h"
#include "shell/RememberedLanguage.h"
#include "shell/ShellCaptions.h"
#include "shell/SingleInstance.h"
#include "shell/Version.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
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

    const RememberedLanguage language(RememberedLanguage::defaultPath());
    // One copy for each user: a second one brings the first forward and ends.
    // The start check (--show-and-quit) touches nothing of a running copy.
    SingleInstance instance;
    if (!commandLine.showAndQuit && !instance.claim()) {
        const bool en = language.english();
        if (instance.bringRunningForward()) {
            std::fprintf(stderr, "armscore: %s\n", caption(UiText::SecondCopyRefused, en).toUtf8().constData());
            return 0;
        }
        QMessageBox box(QMessageBox::Information, QStringLiteral("Armscore"), caption(UiText::SecondCopyNoAnswer, en),
                        QMessageBox::NoButton);
        box.addButton(QMessageBox::Ok)->setText(caption(UiText::ButtonOk, en));
        box.exec();
        return 1;
    }

    Program program({QString::fromUtf8(ARMSCORE_CREDIT_EN), QString::fromUtf8(ARMSCORE_CREDIT_RU),
                     QString::fromUtf8(ARMSCORE_WEB_ADDRESS), QString::fromUtf8(ARMSCORE_MAIL_ADDRESS)},
                    commandLine.showAndQuit ? nullptr : &language);
    QObject::connect(&instance, &SingleInstance::anotherCopyStarted, [&program] { program.bringForward(); });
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
