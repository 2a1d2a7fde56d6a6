/*
 * Two constant tables list the script commands and the command-line options, each row with its
 * argument form and its help. isCommand() searches the command table to decide whether a verb fits
 * the moment, and helpText() lays both tables out as wrapped two-column text. A row added to the
 * command table is therefore accepted and documented in one step. Nothing here changes at run
 * time, so the functions can be called in any order.
 */
#include "tools/armscore-trace/TraceCommands.h"

#include <QStringList>

namespace armscore::trace {

namespace {

// Rows print in this order within their group. Verbs must be unique, since isCommand() decides by
// the first match. A command without arguments has "" and not a null pointer, because helpText()
// reads the first character to see whether there are any. Verbs and arguments are read as Latin-1,
// the help as UTF-8.
constexpr CommandHelp Commands[] = {
    {"lang", "en|ru", "the interface's language (and the protocol's)", Where::TopLevel},
    {"event", "one|double", "a one-arm event or a double event", Where::TopLevel},
    {"class", "TEXT", "the weight class", Where::TopLevel},
    {"arm", "TEXT", "the arm (of the first tournament of a double event)", Where::TopLevel},
    {"name", "TEXT", "the event's name", Where::TopLevel},
    {"venue", "TEXT", "the venue", Where::TopLevel},
    {"date", "TEXT", "the date", Where::TopLevel},
    {"table", "TEXT", "the table number", Where::TopLevel},
    {"apart", "on|off", "whether the 1st Tour's draw keeps team-mates apart (off at first)", Where::TopLevel},
    {"puller", "NAME<TAB>LEVEL<TAB>TEAM<TAB>WEIGHT", "enters a puller; missing fields get the fillers",
     Where::TopLevel},
    {"delete", "N", "the pop-up Delete on table line N (0-based), answered Yes", Where::TopLevel},
    {"draw", "I J ...", "the table rows of the next draw, in place of a random one", Where::TopLevel},
    {"start", "", "presses \"Start Tournament\" (or the other arm's start); the tournament runs", Where::TopLevel},
    {"win", "1|2", "decides the fight shown for the upper (1) or the lower (2) puller", Where::Dialog},
    {"back", "", "\"<<\": takes back the decision before", Where::Dialog},
    {"close", "yes|no", "closes the fight dialog and answers whether to end the program", Where::Dialog},
    {"save", "PATH", "presses \"Save Doc File\" with PATH chosen; prints the name proposed and the file saved",
     Where::Both},
    {"new", "", "presses \"New Tournament\" (Yes to its question, Tournament Info accepted as it comes)",
     Where::TopLevel},
    {"dump", "", "prints the state", Where::Both},
    {"log", "", "prints the fight log: every decision that stands, in order, with its stage, caption and fight",
     Where::Both},
    {"correct", "K W",
     "gives the fight of log entry K (0-based) to its button W (1 or 2, as the fight was shown); every later "
     "decision whose pair still meets in the same stage is kept",
     Where::Both},
    {"crash", "", "ends the process at once with status 3, nothing cleaned up, as a power cut", Where::Both},
    {"resume", "", "as the first command: restores the newest journal of --journal DIR first", Where::TopLevel},
    {"standings", "", "prints the competition's team standings (--competition)", Where::TopLevel},
    {"book", "PATH", "writes the competition's results book (--competition)", Where::TopLevel},
    {"csv", "PATH", "writes the competition's results as CSV (--competition)", Where::TopLevel},
    {"division", "NAME<TAB>LIMITS<TAB>ARMS",
     "the organiser's desk (--competition): adds or changes a division; limits such as \"60 65 70 110 110+\", "
     "arms left, right or both",
     Where::TopLevel},
    {"athlete", "NAME<TAB>TEAM<TAB>LEVEL<TAB>DIVISION<TAB>ARMS", "registers an athlete in a division",
     Where::TopLevel},
    {"weigh", "NAME<TAB>TEAM<TAB>WEIGHT", "weighs an athlete in (a class already taken is answered No)",
     Where::TopLevel},
    {"import", "PATH", "imports athletes from a spreadsheet; prints what was stored and what refused",
     Where::TopLevel},
    {"classes", "", "prints every class with its athletes and its status", Where::TopLevel},
    {"take", "DIVISION<TAB>CLASS<TAB>ARM",
     "takes a class for this table (table N) as \"Take Class...\" does; prints the columns", Where::TopLevel},
    {"release", "", "gives the class taken back (answered Yes)", Where::TopLevel},
};

// Here too a missing argument is "" and never null. The last row holds two spellings in one
// string, so the option field is text to print and not a key to compare a command-line word with.
constexpr OptionHelp Options[] = {
    {"--journal", "DIR", "keeps the event journal in DIR, as the program keeps it in the user's data folder"},
    {"--competition", "URL",
     "records every tournament that ends into the competition URL: a file path, or "
     "postgresql://USER@HOST:PORT/DATABASE with the password from PGPASSWORD; the competition must be there"},
    {"--new", "", "with --competition: makes the competition where there is none yet"},
    {"--live", "PORT",
     "serves the live page on 127.0.0.1:PORT while the script runs (0: a free port, named on standard error)"},
    {"-h, --help", "", "prints this help and ends"},
};

} // namespace

// The span views an array of static storage: it stays valid for the whole run and the caller owns
// nothing.
std::span<const CommandHelp> commands()
{
    return Commands;
}

std::span<const OptionHelp> options()
{
    return Options;
}

// Returns false both for an unknown verb and for a known one at the wrong moment, so a caller that
// wants to tell them apart needs commands() as well. The comparison is case-sensitive and takes
// the whole word.
bool isCommand(const QString &verb, bool inDialog)
{
    for (const CommandHelp &c : Commands) {
        if (verb != QLatin1String(c.verb))
            continue;
        // Both fits either moment; otherwise being a dialog command must agree with being in a
        // dialog. "win" with inDialog true gives true == true and is accepted, with false it is
        // refused; "draw" with inDialog false gives false == false and is accepted.
        return c.where == Where::Both || (c.where == Where::Dialog) == inDialog;
    }
    return false;
}

QString helpText()
{
    // Two columns within 80: the command, and its help wrapped beside it.
    auto column = [](QString left, const char *help) {
        // Help starts after 24 characters and a line ends by the 79th, which leaves 55 for the
        // help on each line.
        constexpr int Indent = 24;
        constexpr int Width = 79;
        left = QStringLiteral("  ") + left;
        QString out = left;
        // From here on this is the number of characters already on the current line, and it must
        // be kept in step with each append to the output.
        int at = int(left.size());
        // At least two spaces must part the columns. "  --competition URL" is 19 long, 21 with the
        // gap, so its help begins on the same line after 5 spaces; the puller row is 43 long, so
        // its help starts on the next line.
        if (at + 2 > Indent) {
            out += QLatin1Char('\n');
            at = 0;
        }
        bool lineStart = true;
        for (const QString &word : QString::fromUtf8(help).split(QLatin1Char(' '))) {
            // The 1 is the space before the word: at 70 a word of 8 letters just fits (79) and one
            // of 9 wraps. The first word of a line is never wrapped, so a word longer than the
            // column overruns instead of leaving blank lines.
            if (!lineStart && at + 1 + word.size() > Width) {
                out += QLatin1Char('\n');
                at = 0;
                lineStart = true;
            }
            if (lineStart) {
                // The count cannot go negative: at a line's start the position is 0, or at most 22
                // after a left part that stayed on the line.
                out += QString(Indent - at, QLatin1Char(' '));
                at = Indent;
            } else {
                out += QLatin1Char(' ');
                ++at;
            }
            out += word;
            at += int(word.size());
            lineStart = false;
        }
        return out + QLatin1Char('\n');
    };
    // This text and the closing one bypass the wrapping above, so their line breaks are set by
    // hand and must be kept within the width when the wording changes.
    QString text = QStringLiteral(
        "Usage: armscore-trace [--journal DIR] [--competition URL [--new]] [--live PORT]\n"
        "                      < SCRIPT\n"
        "Plays the scorer from SCRIPT, one command a line (# begins a comment), through the\n"
        "tournament engine, and prints what the fight dialogs show and the state of the 21\n"
        "columns as JSON Lines.\n\nOptions:\n");
    for (const OptionHelp &o : Options)
        text += column(QLatin1String(o.option) + (*o.argument ? QLatin1Char(' ') + QLatin1String(o.argument) : QString()),
                       o.help);
    // Each command prints under the one heading equal to its own value, so those for both moments
    // are not repeated under the first two. A new Where value needs a row here, or its commands
    // would be accepted by no heading and go unprinted.
    const std::pair<Where, const char *> groups[] = {{Where::TopLevel, "Commands between the fights:"},
                                                     {Where::Dialog, "Commands while a fight dialog waits:"},
                                                     {Where::Both, "Commands at any moment:"}};
    for (const auto &[where, heading] : groups) {
        text += QLatin1Char('\n') + QLatin1String(heading) + QLatin1Char('\n');
        for (const CommandHelp &c : Commands)
            if (c.where == where)
                text += column(QLatin1String(c.verb) + (*c.arguments ? QLatin1Char(' ') + QLatin1String(c.arguments)
                                                                      : QString()),
                               c.help);
    }
    text += QStringLiteral("\nExit status: 0 when the script has been played; 2 for a command that does not fit\n"
                           "the moment or an unknown option; 3 after crash.\n");
    return text;
}

} // namespace armscore::trace
