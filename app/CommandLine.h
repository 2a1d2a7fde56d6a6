#pragma once

// The program's command line: --help, --version and --show-and-quit.
//
// It is read twice. Before the windows exist, so that --help and --version
// work without a display: what is not ours is left alone there, since it may
// be one of Qt's own options (-platform, -style, ...). Then once more, after
// QApplication has taken Qt's options, strictly: anything left over is an
// error.

#include <QStringList>

#include <optional>

class QWidget;

namespace armscore {

struct CommandLine {
    bool showAndQuit = false;
    // Set when the program ends here, with this exit status (0 after --help
    // or --version, 2 after a command line that cannot be read).
    std::optional<int> exitStatus;
};

enum class Pass { BeforeQt, AfterQt };

// Reads `arguments` (the program's name first) and prints what is asked
// for: help and version on standard output, errors on standard error.
CommandLine readCommandLine(const QStringList &arguments, Pass pass);

// The arguments of main() as text, before QCoreApplication exists.
QStringList argumentsOf(int argc, char *argv[]);

// --show-and-quit: once `window` has been shown and painted, the event loop
// ends with status 0. Nothing is asked and nothing closes by the close box.
void quitAfterFirstShowing(QWidget *window);

} // namespace armscore
