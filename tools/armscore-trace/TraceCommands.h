#pragma once

// What armscore-trace takes: its options and the commands of a script, with
// the words --help prints for each. The driver refuses every command that is
// not listed here ("unknown command" at the top, "does not fit" while a
// fight dialog waits), so that a command cannot be added without its help;
// a test feeds every listed command to the driver and checks it is taken up,
// and that the manual page names each of them.

#include <QString>

#include <span>

namespace armscore::trace {

enum class Where {
    TopLevel, // between the fight dialogs
    Dialog,   // while a fight dialog waits
    Both,
};

struct CommandHelp {
    const char *verb;      // the command's first word
    const char *arguments; // as --help shows them: WORDS in capitals, choices with "|"
    const char *help;      // one line
    Where where;
};

struct OptionHelp {
    const char *option;
    const char *argument;
    const char *help;
};

std::span<const CommandHelp> commands();
std::span<const OptionHelp> options();

// Whether a script line beginning with `verb` is a command where it stands.
bool isCommand(const QString &verb, bool inDialog);

// The text of --help.
QString helpText();

} // namespace armscore::trace
