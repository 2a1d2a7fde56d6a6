// armscore-trace's --help against what the driver takes and what its manual
// page says: every command the help lists is taken up by the driver where
// the help puts it, a command it does not list is refused, and the manual
// page names every option and command of the help.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int status = -1;
    QString out, err;
};

// Feeds the script to the program's standard input and collects what it prints. If the program has
// not ended after 120 seconds, the result keeps status -1 and empty texts.
Run trace(const QStringList &arguments, const QByteArray &script = {})
{
    QProcess p;
    p.start(QStringLiteral(ARMSCORE_TRACE), arguments);
    p.write(script);
    // Marks the end of the script; a program reading its input to the end would otherwise wait for
    // more.
    p.closeWriteChannel();
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    // A crash has no meaningful exit code, so it becomes -1 as a timeout does, and "status >= 0"
    // means the program ended by itself.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

struct Listed {
    QString heading; // the group of --help it stands in
    QString verb;
    QString arguments;
};

// The commands and options as --help lists them: "  verb ARGUMENTS  help".
QVector<Listed> listed(const QString &help)
{
    QVector<Listed> out;
    QString heading;
    // Exactly two spaces, the verb, then the arguments after one space, up to a gap of two or more
    // spaces before the help text. "  verb ARGUMENTS  help" gives "verb" and "ARGUMENTS". A line
    // indented deeper does not match, as its third character is a space.
    const QRegularExpression entry(QStringLiteral("^  (\\S+)(?: (.*?))?(?:  +\\S.*)?$"));
    for (const QString &line : help.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char(' ')) && line.endsWith(QLatin1Char(':'))) {
            heading = line;
            continue;
        }
        const QRegularExpressionMatch m = entry.match(line);
        // Indented lines above the first heading are skipped. Dropping the comma turns an entry
        // such as "-h, --help" into the verb "-h".
        if (!heading.isEmpty() && m.hasMatch())
            out.append({heading, m.captured(1).remove(QLatin1Char(',')), m.captured(2).trimmed()});
    }
    return out;
}

// A line of a script for a listed command: the first of its choices, and a
// sample for each word in capitals.
QString sampleLine(const Listed &c, const QString &folder)
{
    QStringList words{c.verb};
    for (const QString &word : c.arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("..."))
            continue;
        // The order counts: a choice is cut to its first part before the other tests see it. With
        // the folder /tmp/x, "verb on|off PATH ..." becomes "verb on /tmp/x/sample"; any other
        // word becomes "0".
        if (word.contains(QLatin1Char('|')))
            words.append(word.section(QLatin1Char('|'), 0, 0));
        else if (word.contains(QLatin1String("<TAB>")))
            words.append(QStringLiteral("Sample\t-\t-\t-"));
        else if (word == QLatin1String("PATH"))
            words.append(folder + QStringLiteral("/sample"));
        else
            words.append(QStringLiteral("0"));
    }
    return words.join(QLatin1Char(' '));
}

// Enters four pullers and starts the tournament, so that a line appended to it is read while a
// fight dialog is on screen.
const QByteArray FourAndStart = "puller A\npuller B\npuller C\npuller D\nstart\n";

// Any of the three messages counts as a refusal of the command itself. An error about a sample
// argument does not, so a listed command may fail on its "0" and still count as taken.
bool refusedAsUnknown(const Run &r)
{
    return r.err.contains(QLatin1String("unknown command")) || r.err.contains(QLatin1String("does not fit while"))
        || r.err.contains(QLatin1String("with no dialog on screen"));
}

} // namespace

// The parsed --help text is the list that the command and manual page tests work from. Each script
// runs in a process of its own, so no command sees the state left by another.
class TestTraceHelp : public QObject {
    Q_OBJECT

private slots:
    void helpListsOptionsAndCommands();
    void everyListedCommandIsTakenWhereItIsListed();
    void unlistedCommandsAreRefused();
    void manualPageNamesEveryOptionAndCommand();

private:
    // Empty when --help fails; the listed-command test then tries nothing and fails on its count.
    QString help()
    {
        const Run r = trace({QStringLiteral("--help")});
        return r.status == 0 ? r.out : QString();
    }
};

void TestTraceHelp::helpListsOptionsAndCommands()
{
    const Run r = trace({QStringLiteral("--help")});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith(QLatin1String("Usage: armscore-trace")));
    QStringList options;
    int commands = 0;
    for (const Listed &l : listed(r.out)) {
        if (l.heading == QLatin1String("Options:"))
            options.append(l.verb);
        else
            ++commands;
    }
    // Compares order as well as names, so an option added to the help has to be added here at the
    // same place.
    QCOMPARE(options, (QStringList{"--journal", "--competition", "--new", "--live", "-h"}));
    // A lower limit: new commands pass, but a help layout that listed() can no longer read does
    // not.
    QVERIFY(commands >= 24);
    // Every line fits a terminal.
    for (const QString &line : r.out.split(QLatin1Char('\n')))
        QVERIFY2(line.size() <= 82, qPrintable(line));
    QCOMPARE(trace({QStringLiteral("-h")}).out, r.out);
    // An unknown option still ends with 2, and points to --help.
    const Run bogus = trace({QStringLiteral("--bogus")});
    QCOMPARE(bogus.status, 2);
    QVERIFY(bogus.err.contains(QLatin1String("--help")));
}

void TestTraceHelp::everyListedCommandIsTakenWhereItIsListed()
{
    // Holds whatever the PATH samples create, and is removed when the test ends.
    QTemporaryDir folder;
    const QVector<Listed> all = listed(help());
    int tried = 0;
    for (const Listed &c : all) {
        if (c.heading == QLatin1String("Options:"))
            continue;
        const QString line = sampleLine(c, folder.path());
        // The heading decides by exclusion: one with "dialog" is not for between fights, one with
        // "between" is not for a dialog. A heading with neither word, such as "Commands:", sets
        // both flags, and its commands must be taken in both places.
        const bool between = !c.heading.contains(QLatin1String("dialog"));
        const bool inDialog = !c.heading.contains(QLatin1String("between"));
        if (between) {
            const Run r = trace({}, line.toUtf8() + '\n');
            // The exit status may be nonzero here; only a crash, a timeout or a refusal of the
            // command fails.
            QVERIFY2(r.status >= 0 && !refusedAsUnknown(r), qPrintable(line + QStringLiteral(": ") + r.err));
        }
        if (inDialog) {
            const Run r = trace({}, FourAndStart + line.toUtf8() + '\n');
            QVERIFY2(r.status >= 0 && !refusedAsUnknown(r), qPrintable(line + QStringLiteral(": ") + r.err));
        }
        // Where the help does not put it, the command is refused.
        if (!between) {
            const Run r = trace({}, line.toUtf8() + '\n');
            QVERIFY2(r.status == 2 && refusedAsUnknown(r), qPrintable(line));
        }
        // The command "crash" is exempt from this refusal check.
        if (!inDialog && c.verb != QLatin1String("crash")) {
            const Run r = trace({}, FourAndStart + line.toUtf8() + '\n');
            QVERIFY2(r.status == 2 && refusedAsUnknown(r), qPrintable(line));
        }
        ++tried;
    }
    QVERIFY(tried >= 24);
}

void TestTraceHelp::unlistedCommandsAreRefused()
{
    // "Start" shows that case matters: the lower-case "start" in FourAndStart is taken, the
    // capital one must be refused.
    for (const QByteArray &line : {QByteArray("bogus"), QByteArray("lang"), QByteArray("Start")}) {
        const Run r = trace({}, line + '\n');
        QCOMPARE(r.status, 2);
        QVERIFY2(refusedAsUnknown(r), line.constData());
        const Run inDialog = trace({}, FourAndStart + line + '\n');
        QCOMPARE(inDialog.status, 2);
        QVERIFY2(refusedAsUnknown(inDialog), line.constData());
    }
}

void TestTraceHelp::manualPageNamesEveryOptionAndCommand()
{
    QFile page(QStringLiteral(ARMSCORE_TRACE_MANPAGE));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString man = QString::fromUtf8(page.readAll());
    for (const Listed &l : listed(help())) {
        // Escaping turns "--new" into "\-\-new"; the replacement then makes each hyphen match a
        // backslash and a hyphen, as the page writes it.
        QString word = QRegularExpression::escape(l.verb);
        word.replace(QLatin1String("\\-"), QLatin1String("\\\\-")); // "\-" in the page's source
        // The name must open a line set in bold, after an optional quote. The lookahead keeps
        // "--new" from being satisfied by a longer word such as "--newer".
        const QRegularExpression entry(QStringLiteral("^\\.(?:B|BI|BR) +\"?") + word + QStringLiteral("(?![\\w-])"),
                                       QRegularExpression::MultilineOption);
        QVERIFY2(entry.match(man).hasMatch(), qPrintable(l.verb));
    }
}

// No GUI application is needed, as the test only starts processes and reads text.
QTEST_GUILESS_MAIN(TestTraceHelp)
#include "tst_tracehelp.moc"
