/*
 * Turns the program's arguments into a CommandLine and prints whatever they ask for, so that
 * main() only has to look at exitStatus and showAndQuit. Help is tested first, then version; a
 * command line that cannot be read counts only in the pass after Qt, and only when neither was
 * asked for. Texts come from caption() in the language picked anew at each reading. The ending
 * after the first paint works apart from this: an event filter on the window waits for one paint
 * and leaves the exit to the event loop.
 */
#include "app/CommandLine.h"

#include "shell/ShellCaptions.h"
#include "shell/Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace armscore {

namespace {

// The command line speaks the language of the user's locale: Russian for a
// Russian one, English otherwise.
bool englishLocale()
{
    // Only the first language counts: German followed by Russian gives English, and so does an
    // empty list.
    const QStringList languages = QLocale::system().uiLanguages();
    return languages.isEmpty() || QLocale(languages.first()).language() != QLocale::Russian;
}

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

class FirstPaintQuits : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // exit(), not quit(): quit() would ask the windows to close,
            // and the main window asks before closing.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        // False lets the paint go on to the window; the zero timer fires later, from the event
        // loop.
        return false;
    }
};

} // namespace

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

CommandLine readCommandLine(const QStringList &arguments, Pass pass)
{
    const bool en = englishLocale();
    QCommandLineParser parser;
    // Single-dash words are whole options, as Qt's own (-platform, -reverse).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(caption(UiText::CommandLineSummary, en));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, caption(UiText::OptionHelp, en));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     caption(UiText::OptionVersion, en));
    const QCommandLineOption showAndQuit(QStringLiteral("show-and-quit"), caption(UiText::OptionShowAndQuit, en));
    parser.addOptions({help, version, showAndQuit});

    // parse() only reports an unknown option, where process() would end the program. The options
    // it does know are still set, so --help is answered even beside -platform.
    const bool readable = parser.parse(arguments);
    CommandLine line;
    if (parser.isSet(help)) {
        // Before QCoreApplication, Qt knows no name for the program.
        print(stdout, parser.helpText().replace(QLatin1String("<executable_name>"), QLatin1String("armscore")));
        line.exitStatus = 0;
        return line;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("armscore %1\n").arg(QLatin1String(ArmscoreVersion)));
        line.exitStatus = 0;
        return line;
    }
    // In the first pass "-platform offscreen" is an unknown option and a stray argument, and both
    // are passed over here.
    if (pass == Pass::AfterQt) {
        QString error;
        if (!readable)
            error = parser.errorText();
        else if (!parser.positionalArguments().isEmpty())
            error = caption(UiText::UnexpectedArgument, en).arg(parser.positionalArguments().first());
        if (!error.isEmpty()) {
            print(stderr, QStringLiteral("armscore: %1\n").arg(error));
            line.exitStatus = 2;
            return line;
        }
    }
    line.showAndQuit = parser.isSet(showAndQuit);
    return line;
}

void quitAfterFirstShowing(QWidget *window)
{
    // The window is the filter's parent, so the filter is deleted with it.
    window->installEventFilter(new FirstPaintQuits(window));
}

} // namespace armscore
