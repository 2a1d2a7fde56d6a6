// armscore-trace: plays the scorer from a script on standard input and prints,
// as JSON Lines, what the fight dialogs show and the state of the 21 columns.
// It runs the real engine; only the widgets are replaced by scripted answers.
// With --journal DIR it keeps the event journal in DIR; `crash` ends the
// process at once (exit status 3, nothing cleaned up, as a power cut), and a
// script that begins with `resume` first restores the newest journal left in
// DIR, showing a waiting fight again. Only `close yes` removes the journal.
// With --competition URL (a file path, or postgresql://user@host:port/db with
// the password from PGPASSWORD) every tournament that ends is recorded into
// that competition, through the outbox beside the journal; the competition
// must be there, unless --new makes it where there is none yet (no file, an
// empty file or an empty database; one already there is opened); `standings`
// prints the team standings, `book PATH` and `csv PATH` write the results
// book and the CSV, and `new` presses "New Tournament" (Yes to its question,
// the pre-filled Tournament Info accepted), so that one script runs several
// classes. Recording changes nothing else of the output.
// `delete N` is the participant table's pop-up Delete on line N (0-based, as
// `draw` counts), answered Yes; `save PATH` presses "Save Doc File" with PATH
// chosen in its dialog and prints what the dialog proposed and what was saved.
// `apart on` makes the 1st Tour draw keep team-mates apart (`apart off`, the
// default, draws as always). `log` prints the fight log: every decision that
// stands, in order, with its stage, caption and fight as its showing had them.
// `correct K W` gives entry K of the log (0-based) to its button W (1 or 2, as
// that fight was shown), answers the question Yes, prints how many later
// decisions were kept and goes on as after a decision; refused (status 2)
// for an entry or a winner that does not fit.
// With --competition URL the organiser's desk too, fields separated by tabs:
// `division NAME LIMITS ARMS` adds or changes a division (limits such as
// "60 65 70 110 110+", arms left, right or both), `athlete NAME TEAM LEVEL
// DIVISION ARMS` registers an athlete, `weigh NAME TEAM WEIGHT` weighs one
// in (a class already taken is answered No), `import PATH` imports a
// spreadsheet and prints what was stored and refused, `classes` prints every
// class with its athletes and status, `take DIVISION CLASS ARM` takes a class
// for this table (`table N`) as "Take Class..." does and prints the columns,
// `release` gives it back (answered Yes). Each prints one JSON line.
// With --live PORT it serves the live page on 127.0.0.1:PORT while the script
// runs (PORT 0: a free port; the address goes to standard error), with the
// program's own live feed and server, so that the page can be watched from
// outside. With --competition too, the page shows every table of the
// competition from its store, and while the driver waits for its next
// command it takes in what the store tells.

#include "competition/AthleteImport.h"
#include "competition/CompetitionRecorder.h"
#include "competition/CompetitionStore.h"
#include "competition/ResultsBook.h"
#include "competition/TableDesk.h"
#include "engine/Captions.h"
#include "engine/Interfaces.h"
#include "engine/NewTournament.h"
#include "engine/Tournament.h"
#include "engine/TournamentState.h"
#include "journal/Journal.h"
#include "journal/JournalDocuments.h"
#include "journal/JournalRestore.h"
#include "live/LiveFeed.h"
#include "live/LiveServer.h"
#include "live/StoreBoard.h"
#include "register/ParticipantEntry.h"
#include "register/ParticipantText.h"
#include "register/RatingSort.h"
#include "tools/armscore-trace/TraceCommands.h"
#include "tools/armscore-trace/TraceSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#ifdef Q_OS_WIN
#include <QTimer>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

using namespace armscore;

namespace {

// Ends what must not outlive the process (the live page's server, the
// competition's board and connections), while any is open.
std::function<void()> beforeExit;

[[noreturn]] void leave(int status)
{
    std::fflush(stdout);
    if (const std::function<void()> close = std::exchange(beforeExit, nullptr))
        close();
    std::exit(status);
}

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "armscore-trace: %s\n", why.toUtf8().constData());
    leave(2);
}

void put(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A power cut: the process ends at once, nothing is cleaned up or saved.
[[noreturn]] void crash()
{
    std::fflush(stdout);
    std::_Exit(3);
}

// The commands of standard input, read a line at a time as they are needed,
// so that a driver can also be fed while it runs.
class Script {
public:
    // The process's events are handled between commands and while the next
    // one is awaited.
    void handleEvents() { m_events = true; }

    bool atEnd()
    {
        fill();
        return m_commands.empty();
    }
    QString next()
    {
        fill();
        QString c = m_commands.front();
        m_commands.pop_front();
        return c;
    }

private:
    void fill()
    {
        if (m_events)
            QCoreApplication::processEvents();
        while (m_commands.empty()) {
            qsizetype end = m_bytes.indexOf('\n');
            if (end < 0 && !m_eof) {
                readMore();
                continue;
            }
            if (end < 0) {
                if (m_bytes.isEmpty())
                    return;
                end = m_bytes.size(); // the last line, without its line end
            }
            const QString line = QString::fromUtf8(m_bytes.left(end)).trimmed();
            m_bytes.remove(0, end + 1);
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
                m_commands.push_back(line);
        }
    }

    void readMore()
    {
        if (m_events)
            awaitInput();
        char chunk[4096];
#ifdef Q_OS_WIN
        const int n = ::_read(0, chunk, sizeof chunk);
#else
        ssize_t n;
        do
            n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        while (n < 0 && errno == EINTR);
#endif
        if (n <= 0)
            m_eof = true;
        else
            m_bytes.append(chunk, n);
    }

    // Handles events until standard input has something to read (or has ended).
#ifdef Q_OS_WIN
    // Windows cannot wait on a pipe and on events at once: the pipe is looked
    // at whenever an event, or a short timer, wakes the wait. A file or a
    // console is read at once.
    void awaitInput()
    {
        const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
        if (::GetFileType(input) != FILE_TYPE_PIPE)
            return;
        QTimer wake;
        wake.start(20);
        DWORD waiting = 0;
        while (::PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr) && waiting == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
#else
    void awaitInput()
    {
        if (!m_notifier)
            m_notifier = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        m_notifier->setEnabled(true);
        pollfd input{STDIN_FILENO, POLLIN, 0};
        while (::poll(&input, 1, 0) == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        m_notifier->setEnabled(false);
    }
#endif

    std::deque<QString> m_commands;
    QByteArray m_bytes; // read, not yet split into commands
    bool m_eof = false;
    bool m_events = false;
    std::unique_ptr<QSocketNotifier> m_notifier; // wakes the wait when input comes
};

// A folder beside the journal's, as the program keeps its own.
QString besideJournal(const QString &journalFolder, const QString &name)
{
    return QFileInfo(QDir(journalFolder).absolutePath()).dir().filePath(name);
}

class TracePrompter : public Prompter {
public:
    Answer nextQuestionAnswer = Answer::No;
    QString nextSavePath;
    QString proposed; // by the last save dialog

    using Prompter::message;
    Answer message(Icon icon, const QString &caption, const QString &text, Buttons buttons, Answer) override
    {
        if (buttons == Buttons::Ok) {
            std::fprintf(stderr, "armscore-trace: message: %s: %s\n", caption.toUtf8().constData(),
                         text.toUtf8().constData());
            return Answer::Ok;
        }
        Q_UNUSED(icon);
        if (buttons == Buttons::OkCancel)
            return nextQuestionAnswer == Answer::Yes ? Answer::Ok : Answer::Cancel;
        return nextQuestionAnswer;
    }
    QString saveFileName(const QString &, const QString &proposedName, const QString &) override
    {
        proposed = proposedName;
        return nextSavePath;
    }
    QString openFileName(const QString &, const QString &) override { return QString(); }
    void openExternally(const QString &) override {}
};

class TraceActions : public MainActions {
public:
    explicit TraceActions(TournamentState &state) : m_state(state) {}
    void button3Click() override { RatingClick(m_state); }
    void button4Click() override
    {
        if (button4)
            button4();
    }
    std::function<void()> button4;

private:
    TournamentState &m_state;
};

class Driver;

class TracePresenter : public FightPresenter {
public:
    explicit TracePresenter(Driver &driver) : m_driver(driver) {}
    DialogResult showLive(int stage) override;

private:
    Driver &m_driver;
};

class Driver {
public:
    Driver(Script &script, const QString &journalFolder, const QString &competition, bool newCompetition)
        : m_script(script), m_actions(m_state), m_tournament(m_state, m_prompter, m_actions, m_random),
          m_presenter(*this), m_protocol(m_state, m_prompter), m_register(m_state, m_prompter)
    {
        // The run loop's press of "Save Doc File" fills the protocol; the
        // `save` command's press after the tournament saves it.
        m_actions.button4 = [this] { m_protocol.Button4Click(); };
        m_tournament.setPresenter(&m_presenter);
        if (!journalFolder.isEmpty()) {
            m_journal = std::make_unique<Journal>(m_state, journalFolder);
            if (!m_journal->holdsLock())
                fail(QStringLiteral("journal: %1").arg(m_journal->lastError()));
            // As the program: saves noted beside the journal, what a killed run left removed.
            setWriteNotesFolder(besideJournal(journalFolder, QStringLiteral("writing")));
            removeLeftoverWrites();
            // The window's status line, on standard error.
            m_journal->setStatusListener([this] {
                const QString status = m_journal->statusText(m_state.english());
                if (!status.isEmpty())
                    std::fprintf(stderr, "armscore-trace: status: %s\n", status.toUtf8().constData());
            });
            m_tournament.addChangeListener(m_journal.get());
        }
        if (m_journal)
            keepDocumentsInJournal(*m_journal, m_protocol);
        if (!competition.isEmpty())
            openCompetition(competition, journalFolder, newCompetition);
        m_state.documents.TempName = makeTempName(m_random);
        m_state.info.EventType = caption(Text::DoubleEvent, false);
    }

    ~Driver() { closeOutside(); }

    // Serves the live page on 127.0.0.1 while the script runs; with a
    // competition, of every table of it.
    void serveLive(quint16 port)
    {
        m_feed = std::make_unique<LiveFeed>(m_state, m_tournament.fightRules());
        m_tournament.addChangeListener(m_feed.get());
        m_server = std::make_unique<LiveServer>();
        m_server->publish(m_feed->sequence(), m_feed->page());
        QObject::connect(m_feed.get(), &LiveFeed::pageChanged, m_server.get(), &LiveServer::publish);
        m_feed->setFreshEvery(10000);
        if (m_store) {
            m_board = std::make_unique<StoreBoard>(*m_store);
            m_feed->setBoard(m_board.get());
            m_script.handleEvents();
        }
        if (!m_server->start({QHostAddress(QHostAddress::LocalHost)}, port))
            fail(QStringLiteral("--live: %1").arg(m_server->errorString()));
        ::beforeExit = [this] { closeOutside(); };
        std::fprintf(stderr, "armscore-trace: live page at http://127.0.0.1:%u/\n", unsigned(m_server->port()));
    }

    // The board leaves the store (and the feed) before either goes; the
    // competition's connection is closed last.
    void closeOutside()
    {
        ::beforeExit = nullptr;
        if (m_feed)
            m_feed->setBoard(nullptr);
        m_board.reset();
        if (m_server)
            m_server->stop();
        // The sender's own connection goes first (what it had not sent stays in the outbox).
        if (m_recorder)
            m_recorder->setStore(nullptr);
        if (m_store)
            m_store->close();
    }

    int run()
    {
        bool first = true;
        while (!m_script.atEnd()) {
            const QString command = m_script.next();
            if (command == QLatin1String("resume")) {
                if (!first)
                    fail(QStringLiteral("'resume' fits only as the first command"));
                resume();
            } else {
                topLevel(command);
            }
            first = false;
            if (m_journal)
                m_journal->write();
            // As the window looks at the state after every handler.
            if (m_feed)
                m_feed->refresh();
        }
        sendWaiting();
        put(stateLine(m_state, QStringLiteral("eof")));
        return 0;
    }

    // A command while the dialog of `stage` waits for the scorer.
    DialogResult inDialog(int stage)
    {
        for (;;) {
            if (m_script.atEnd()) {
                put(stateLine(m_state, QStringLiteral("eof")));
                leave(0);
            }
            const QString command = m_script.next();
            const QString verb = command.section(QLatin1Char(' '), 0, 0);
            const QString arg = command.section(QLatin1Char(' '), 1).trimmed();
            if (!trace::isCommand(verb, true))
                fail(QStringLiteral("'%1' does not fit while a fight dialog waits").arg(command));
            FightRules &dialogs = m_tournament.fightRules();
            if (command == QLatin1String("win 1"))
                return dialogs.button1Click(stage);
            if (command == QLatin1String("win 2"))
                return dialogs.button2Click(stage);
            if (command == QLatin1String("back"))
                return dialogs.button3Click(stage);
            if (command == QLatin1String("crash"))
                crash();
            if (command == QLatin1String("close no") || command == QLatin1String("close yes")) {
                m_prompter.nextQuestionAnswer =
                    command.endsWith(QLatin1String("yes")) ? Prompter::Answer::Yes : Prompter::Answer::No;
                const DialogResult r = dialogs.closeRequest(stage);
                if (r == DialogResult::Quit) {
                    put(stateLine(m_state, QStringLiteral("quit")));
                    leave(0);
                }
                return r;
            }
            if (verb == QLatin1String("dump") && arg.isEmpty()) {
                put(stateLine(m_state, QStringLiteral("dump")));
                continue;
            }
            if (command == QLatin1String("log")) {
                put(logLine(m_state));
                continue;
            }
            if (verb == QLatin1String("correct")) {
                // The dialog closes with OK: the run loop replays, as after "<<".
                correct(arg);
                return DialogResult::Ok;
            }
            if (verb == QLatin1String("save")) {
                save(arg);
                continue;
            }
            fail(QStringLiteral("'%1' does not fit while a fight dialog waits").arg(command));
        }
    }

    void showing(int stage)
    {
        put(showLine(m_state, stage));
    }

private:
    void openCompetition(const QString &url, const QString &journalFolder, bool newCompetition)
    {
        QString why;
        const std::optional<StoreAddress> address = parseStoreAddress(url, true, &why);
        if (!address)
            fail(QStringLiteral("competition: %1").arg(why));
        const QString password = address->isServer() ? qEnvironmentVariable("PGPASSWORD") : QString();
        m_store = std::make_unique<CompetitionStore>();
        if (!m_store->open(*address, password,
                           newCompetition ? CompetitionStore::Mode::CreateIfMissing : CompetitionStore::Mode::MustExist,
                           true, &why)) {
            const CompetitionStore::OpenProblem problem = m_store->openProblem();
            if (problem == CompetitionStore::OpenProblem::Missing || problem == CompetitionStore::OpenProblem::Empty)
                why += QStringLiteral(" (--new makes a new competition there)");
            fail(QStringLiteral("competition: %1").arg(why));
        }
        // The outbox beside the journal: the default one, or beside --journal DIR.
        const QString outbox =
            journalFolder.isEmpty() ? Outbox::defaultFolder() : besideJournal(journalFolder, QStringLiteral("outbox"));
        m_recorder = std::make_unique<CompetitionRecorder>(m_state, m_prompter, outbox);
        m_recorder->setRetryInterval(0);
        m_recorder->setDoubleEventLists([this] { return &m_protocol.lists(); });
        // Told of a tournament's end before the journal, whose write of the
        // end carries the record made of it.
        if (m_journal)
            m_tournament.removeChangeListener(m_journal.get());
        m_tournament.addChangeListener(m_recorder.get());
        if (m_journal) {
            m_tournament.addChangeListener(m_journal.get());
            m_recorder->setJournal(m_journal.get());
        }
        // What a run cut off before left waiting goes first.
        m_recorder->setStore(m_store.get());
        m_recorder->sendWaiting();
        m_table = std::make_unique<TableDesk>(*m_store, m_state, m_prompter, m_register, QSysInfo::machineHostName());
        m_table->setNewTournament([this] {
            newTournament();
            return m_state.control(Control::Button2).visible;
        });
        ::beforeExit = [this] { closeOutside(); };
    }

    void sendWaiting()
    {
        if (m_recorder && m_recorder->waiting() > 0)
            m_recorder->sendWaiting();
    }

    CompetitionStore &store(const QString &command)
    {
        if (!m_store)
            fail(QStringLiteral("'%1' needs --competition URL").arg(command));
        sendWaiting();
        return *m_store;
    }

    BookContents contents(const QString &command)
    {
        BookContents c;
        QString why;
        if (!readBookContents(store(command), c, m_state.english(), &why))
            fail(QStringLiteral("competition: %1").arg(why));
        return c;
    }

    // "New Tournament": Yes to its question, then Tournament Info accepted as
    // it comes, pre-filled with this event's information.
    void newTournament()
    {
        TournamentState &s = m_state;
        if (!s.control(Control::Button7).visible)
            fail(QStringLiteral("'new' while the New Tournament button is hidden"));
        m_prompter.nextQuestionAnswer = Prompter::Answer::Yes;
        const bool reset = Button7Click(s, m_prompter);
        m_prompter.nextQuestionAnswer = Prompter::Answer::No;
        if (!reset)
            return;
        s.flags.KeepEventInfo = false;
        s.window.ApplicationTitle = Tournament::composeTitle(s.info.WeightClass, s.info.Arm, s.info.TableNumber, s.english());
        s.window.WindowCaption = s.window.ApplicationTitle;
        if (m_journal)
            m_journal->startFresh();
    }

    void topLevel(const QString &command)
    {
        sendWaiting();
        const QString verb = command.section(QLatin1Char(' '), 0, 0);
        const QString arg = command.section(QLatin1Char(' '), 1);
        if (!trace::isCommand(verb, false)) {
            if (trace::isCommand(verb, true))
                fail(QStringLiteral("'%1' with no dialog on screen").arg(command));
            fail(QStringLiteral("unknown command '%1'").arg(command));
        }
        TournamentState &s = m_state;
        if (verb == QLatin1String("lang") && (arg == QLatin1String("en") || arg == QLatin1String("ru"))) {
            s.EnglishUi = arg == QLatin1String("en");
        } else if (verb == QLatin1String("event") && (arg == QLatin1String("one") || arg == QLatin1String("double"))) {
            s.info.EventType = caption(arg == QLatin1String("one") ? Text::OneArmEvent : Text::DoubleEvent, s.english());
        } else if (verb == QLatin1String("class")) {
            s.info.WeightClass = arg;
        } else if (verb == QLatin1String("arm")) {
            s.info.Arm = arg;
        } else if (verb == QLatin1String("name")) {
            s.info.EventName = arg;
        } else if (verb == QLatin1String("venue")) {
            s.info.Venue = arg;
        } else if (verb == QLatin1String("date")) {
            s.info.EventDate = arg;
        } else if (verb == QLatin1String("table")) {
            s.info.TableNumber = arg;
        } else if (verb == QLatin1String("apart") && (arg == QLatin1String("on") || arg == QLatin1String("off"))) {
            s.info.KeepTeamsApart = arg == QLatin1String("on");
        } else if (verb == QLatin1String("puller") && !arg.isEmpty()) {
            const QStringList f = arg.split(QLatin1Char('\t'));
            appendPuller(s, f.value(0), f.value(1), f.value(2), f.value(3));
        } else if (verb == QLatin1String("draw") && !arg.trimmed().isEmpty()) {
            setDraw(arg);
        } else if (command == QLatin1String("start")) {
            if (!s.control(Control::Button2).visible)
                fail(QStringLiteral("'start' while the start button is hidden"));
            const RunOutcome outcome = m_tournament.Button2Click();
            switch (outcome) {
            case RunOutcome::Finished: put(stateLine(s, QStringLiteral("finished"))); break;
            case RunOutcome::ReturnedToEntry: put(stateLine(s, QStringLiteral("entry"))); break;
            case RunOutcome::Refused: put(stateLine(s, QStringLiteral("refused"))); break;
            case RunOutcome::Quit: put(stateLine(s, QStringLiteral("quit"))); leave(0);
            }
        } else if (command == QLatin1String("dump")) {
            put(stateLine(s, QStringLiteral("dump")));
        } else if (command == QLatin1String("log")) {
            put(logLine(s));
        } else if (verb == QLatin1String("correct")) {
            correct(arg);
        } else if (command == QLatin1String("crash")) {
            crash();
        } else if (verb == QLatin1String("save") && !arg.trimmed().isEmpty()) {
            save(arg.trimmed());
        } else if (command == QLatin1String("new")) {
            newTournament();
        } else if (command == QLatin1String("standings")) {
            QString why;
            const QVector<TeamStanding> standings = store(command).standings({}, s.english(), &why);
            if (!why.isEmpty())
                fail(QStringLiteral("competition: %1").arg(why));
            put(standingsLine(standings));
        } else if (verb == QLatin1String("book") && !arg.trimmed().isEmpty()) {
            QString why;
            if (!writeResultsBook(contents(verb), arg.trimmed(), s.english(), &why))
                fail(QStringLiteral("book: %1").arg(why));
        } else if (verb == QLatin1String("csv") && !arg.trimmed().isEmpty()) {
            QString why;
            if (!writeResultsCsv(contents(verb), arg.trimmed(), s.english(), &why))
                fail(QStringLiteral("csv: %1").arg(why));
        } else if (verb == QLatin1String("delete")) {
            deleteLine(arg.trimmed());
        } else if (deskCommand(verb, arg)) {
        } else {
            fail(QStringLiteral("unknown command '%1'").arg(command));
        }
    }

    static void putJson(const QJsonObject &o)
    {
        put(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    }

    std::optional<Division> divisionNamed(const QString &name)
    {
        QString why;
        for (const Division &d : OrganiserDesk(*m_store).divisions(&why))
            if (divisionKey(d.name) == divisionKey(name))
                return d;
        if (!why.isEmpty())
            fail(QStringLiteral("competition: %1").arg(why));
        return std::nullopt;
    }

    // The organiser's desk's commands; false for any other verb.
    bool deskCommand(const QString &verb, const QString &arg)
    {
        static const QStringList Verbs = {QStringLiteral("division"), QStringLiteral("athlete"),
                                          QStringLiteral("weigh"),    QStringLiteral("import"),
                                          QStringLiteral("classes"),  QStringLiteral("take"),
                                          QStringLiteral("release")};
        if (!Verbs.contains(verb))
            return false;
        OrganiserDesk desk(store(verb));
        const bool en = m_state.english();
        const QStringList f = arg.split(QLatin1Char('\t'));
        QString why;
        if (verb == QLatin1String("division")) {
            const LimitsCheck limits = parseLimits(f.value(1));
            const std::optional<DivisionArms> arms = armsFromText(f.value(2));
            Division d = divisionNamed(f.value(0)).value_or(Division{});
            d.name = f.value(0);
            d.limits = limits.limits.isEmpty() ? f.value(1).split(QLatin1Char(' '), Qt::SkipEmptyParts) : limits.limits;
            if (!arms)
                why = caption(DeskText::ArmsUnknown, en).arg(f.value(2));
            else
                d.arms = *arms;
            const bool ok = why.isEmpty() && desk.saveDivision(d, en, &why);
            putJson({{QStringLiteral("event"), verb}, {QStringLiteral("name"), d.name},
                     {QStringLiteral("limits"), QJsonArray::fromStringList(d.limits)},
                     {QStringLiteral("arms"), armsKey(d.arms)}, {QStringLiteral("stored"), ok},
                     {QStringLiteral("reason"), ok ? QString() : why}});
        } else if (verb == QLatin1String("athlete")) {
            Athlete a;
            a.name = f.value(0);
            a.team = f.value(1);
            a.level = f.value(2);
            const std::optional<Division> d = divisionNamed(f.value(3));
            const std::optional<DivisionArms> arms =
                f.value(4).trimmed().isEmpty() && d ? d->arms : armsFromText(f.value(4));
            OrganiserDesk::Registered result = OrganiserDesk::Registered::Refused;
            if (!d)
                why = caption(DeskText::DivisionUnknown, en).arg(f.value(3));
            else if (!arms)
                why = caption(DeskText::ArmsUnknown, en).arg(f.value(4));
            else {
                a.divisionId = d->id;
                a.arms = *arms;
                result = desk.saveAthlete(a, en, &why);
            }
            static const char *const Results[] = {"stored", "duplicate", "refused", "failed"};
            putJson({{QStringLiteral("event"), verb}, {QStringLiteral("name"), a.name}, {QStringLiteral("team"), a.team},
                     {QStringLiteral("result"), QLatin1String(Results[int(result)])},
                     {QStringLiteral("reason"), result == OrganiserDesk::Registered::Stored ? QString() : why}});
        } else if (verb == QLatin1String("weigh")) {
            const QString identity = athleteIdentity(f.value(0), f.value(1));
            QString id;
            for (const Athlete &a : desk.athletes(&why))
                if (athleteIdentity(a.name, a.team) == identity)
                    id = a.id;
            OrganiserDesk::Weighed w;
            w.result = OrganiserDesk::Weighed::Result::Refused;
            w.message = caption(DeskText::AthleteUnknown, en).arg(deskName(f.value(0)), deskTeam(f.value(1)));
            if (!id.isEmpty()) {
                w = desk.weigh(id, f.value(2), false, en);
                // As the window asks before a class a table has taken; the answer is the script's.
                if (w.result == OrganiserDesk::Weighed::Result::AskTaken &&
                    m_prompter.nextQuestionAnswer == Prompter::Answer::Yes)
                    w = desk.weigh(id, f.value(2), true, en);
            }
            static const char *const Results[] = {"weighed", "taken", "refused", "failed"};
            putJson({{QStringLiteral("event"), verb}, {QStringLiteral("name"), deskName(f.value(0))},
                     {QStringLiteral("weight"), f.value(2).trimmed()}, {QStringLiteral("class"), w.weightClass},
                     {QStringLiteral("result"), QLatin1String(Results[int(w.result)])},
                     {QStringLiteral("takenBy"), w.takenBy}, {QStringLiteral("reason"), w.message}});
        } else if (verb == QLatin1String("import")) {
            const std::optional<SpreadsheetRows> rows = readSpreadsheet(arg.trimmed(), en, &why);
            if (!rows)
                fail(QStringLiteral("import: %1").arg(why));
            bool header = false;
            const QVector<ImportField> columns = guessColumns(*rows, &header);
            const ImportPreview preview =
                previewImport(*rows, columns, header, desk.divisions(&why), desk.athletes(&why), en);
            const ImportResult result = storeImport(desk, preview, en);
            if (!result.ok)
                fail(QStringLiteral("import: %1").arg(result.why));
            QJsonArray refused;
            for (const ImportRefusal &r : result.refused)
                refused.append(QJsonObject{{QStringLiteral("line"), r.line}, {QStringLiteral("reason"), r.reason}});
            putJson({{QStringLiteral("event"), verb}, {QStringLiteral("stored"), result.stored},
                     {QStringLiteral("refused"), refused}});
        } else if (verb == QLatin1String("classes")) {
            QJsonArray classes;
            for (const ClassEntry &c : desk.classes(&why)) {
                QJsonArray athletes;
                for (const Athlete &a : c.athletes)
                    athletes.append(QJsonObject{{QStringLiteral("name"), a.name}, {QStringLiteral("team"), a.team},
                                                {QStringLiteral("level"), a.level},
                                                {QStringLiteral("weight"), a.weight}});
                classes.append(QJsonObject{{QStringLiteral("division"), c.division},
                                           {QStringLiteral("class"), c.weightClass},
                                           {QStringLiteral("arm"), armsKey(c.arm)},
                                           {QStringLiteral("status"), statusKey(c.status)},
                                           {QStringLiteral("table"), c.takenBy},
                                           {QStringLiteral("queue"), c.queueTable},
                                           {QStringLiteral("winner"), toEntryForm(c.winner)},
                                           {QStringLiteral("athletes"), athletes}});
            }
            if (!why.isEmpty())
                fail(QStringLiteral("competition: %1").arg(why));
            putJson({{QStringLiteral("event"), verb}, {QStringLiteral("classes"), classes}});
        } else if (verb == QLatin1String("take")) {
            const std::optional<DivisionArms> arm = armsFromText(f.value(2));
            if (!arm)
                fail(QStringLiteral("'take': the arm is left, right or both, not '%1'").arg(f.value(2)));
            const bool taken = m_table->take(f.value(0), f.value(1), *arm);
            put(stateLine(m_state, taken ? QStringLiteral("take") : QStringLiteral("not taken")));
        } else {
            m_prompter.nextQuestionAnswer = Prompter::Answer::Yes;
            const bool released = m_table->release();
            m_prompter.nextQuestionAnswer = Prompter::Answer::No;
            put(stateLine(m_state, released ? QStringLiteral("release") : QStringLiteral("not released")));
        }
        return true;
    }

    // Restores the newest journal left behind in the journal folder (damaged
    // ones are set aside with their message on standard error) and, when a
    // tournament was running, shows its waiting fight again.
    void resume()
    {
        if (!m_journal)
            fail(QStringLiteral("'resume' needs --journal DIR"));
        m_prompter.nextQuestionAnswer = Prompter::Answer::Yes;
        const RestoreResult restored = offerRestore(*m_journal, m_state, m_prompter);
        m_prompter.nextQuestionAnswer = Prompter::Answer::No;
        if (!restored.restored) {
            std::fprintf(stderr, "armscore-trace: no journal to restore\n");
            return;
        }
        if (!restoreDocumentsFromJournal(*m_journal, m_protocol))
            std::fprintf(stderr, "armscore-trace: the journal's protocol documents do not fit; they start empty\n");
        if (m_recorder)
            m_recorder->restoreJournalSection(m_journal->restoredSection(QStringLiteral("competition")));
        if (restored.stands != EventStands::Running) {
            m_tournament.completeEnd(); // a tournament that ended as the driver stopped
            return;
        }
        switch (m_tournament.resume()) {
        case RunOutcome::Finished: put(stateLine(m_state, QStringLiteral("finished"))); break;
        case RunOutcome::ReturnedToEntry: put(stateLine(m_state, QStringLiteral("entry"))); break;
        case RunOutcome::Refused: put(stateLine(m_state, QStringLiteral("refused"))); break;
        case RunOutcome::Quit: put(stateLine(m_state, QStringLiteral("quit"))); leave(0);
        }
    }

    // `correct K W`: entry K of the fight log (0-based) gets its button W as
    // the winner; the question is answered Yes. While a dialog waits, the
    // run loop goes on after it closes; after the end the tournament runs
    // again from here.
    void correct(const QString &arg)
    {
        const QStringList parts = arg.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool indexOk = false, winnerOk = false;
        const int index = parts.value(0).toInt(&indexOk);
        const int winner = parts.value(1).toInt(&winnerOk);
        if (parts.size() != 2 || !indexOk || !winnerOk)
            fail(QStringLiteral("'correct %1': give the log entry and the winning button, as in 'correct 3 2'").arg(arg));
        const CorrectionPreview preview = m_tournament.previewCorrection(index, winner);
        if (preview.refusal != CorrectionRefusal::None)
            fail(QStringLiteral("'correct %1': %2").arg(arg, correctionRefusalText(preview.refusal, true)));
        put(correctedLine(preview.kept));
        if (m_tournament.fightRules().stageOnScreen() != 0) {
            m_tournament.correctRunning(index, winner);
            return;
        }
        switch (m_tournament.correctFinished(index, winner)) {
        case RunOutcome::Finished: put(stateLine(m_state, QStringLiteral("finished"))); break;
        case RunOutcome::ReturnedToEntry: put(stateLine(m_state, QStringLiteral("entry"))); break;
        case RunOutcome::Refused: put(stateLine(m_state, QStringLiteral("refused"))); break;
        case RunOutcome::Quit: put(stateLine(m_state, QStringLiteral("quit"))); leave(0);
        }
    }

    void setDraw(const QString &arg)
    {
        const QStringList parts = arg.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() > TableRows)
            fail(QStringLiteral("a draw has at most %1 positions").arg(TableRows));
        for (int k = 0; k < parts.size(); ++k) {
            bool ok = false;
            const int row = parts[k].toInt(&ok);
            if (!ok || row < 0)
                fail(QStringLiteral("'%1' is not a table row").arg(parts[k]));
            m_state.draw.DrawIndex[k] = row;
        }
        m_state.draw.LastDrawCount = int(parts.size());
    }

    void save(const QString &path)
    {
        m_prompter.nextQuestionAnswer = Prompter::Answer::Yes;
        m_prompter.nextSavePath = path;
        m_prompter.proposed.clear();
        m_protocol.Button4Click();
        m_prompter.nextQuestionAnswer = Prompter::Answer::No;
        put(saveLine(m_prompter.proposed, m_protocol.savedPath()));
    }

    // The pop-up menu's Delete on table line `arg`, answered Yes.
    void deleteLine(const QString &arg)
    {
        bool ok = false;
        const int line = arg.toInt(&ok);
        if (!ok || line < 0)
            fail(QStringLiteral("'%1' is not a table line").arg(arg));
        m_register.PopupMenu1Popup(line);
        if (!m_register.deleteEnabled())
            fail(QStringLiteral("'delete %1': Delete is not offered on that line now").arg(line));
        m_prompter.nextQuestionAnswer = Prompter::Answer::Yes;
        m_register.delete1Click();
        m_prompter.nextQuestionAnswer = Prompter::Answer::No;
    }

    Script &m_script;
    TournamentState m_state;
    TracePrompter m_prompter;
    TraceActions m_actions;
    SystemRandom m_random;
    Tournament m_tournament;
    TracePresenter m_presenter;
    ProtocolDocument m_protocol;
    ParticipantRegister m_register;
    std::unique_ptr<Journal> m_journal;
    std::unique_ptr<LiveFeed> m_feed;
    std::unique_ptr<LiveServer> m_server;
    std::unique_ptr<CompetitionStore> m_store;
    std::unique_ptr<CompetitionRecorder> m_recorder;
    std::unique_ptr<StoreBoard> m_board; // the live page's, with a competition
    std::unique_ptr<TableDesk> m_table;  // this table's classes, with a competition
};

DialogResult TracePresenter::showLive(int stage)
{
    m_driver.showing(stage);
    return m_driver.inDialog(stage);
}

} // namespace

int main(int argc, char **argv)
{
#ifdef Q_OS_WIN
    // The script and the output byte for byte, as on Linux: no CR LF translation.
    ::_setmode(0, _O_BINARY);
    ::_setmode(1, _O_BINARY);
    ::_setmode(2, _O_BINARY);
#endif
    QCoreApplication app(argc, argv);
    // --journal DIR keeps the event journal in DIR, as the program keeps it in
    // the user's application data folder.
    QString journalFolder;
    int livePort = -1;
    QString competition;
    bool newCompetition = false;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--help") || args[i] == QLatin1String("-h")) {
            const QByteArray help = trace::helpText().toUtf8();
            std::fwrite(help.constData(), 1, size_t(help.size()), stdout);
            return 0;
        }
        if (args[i] == QLatin1String("--journal") && i + 1 < args.size()) {
            journalFolder = args[++i];
        } else if (args[i] == QLatin1String("--competition") && i + 1 < args.size()) {
            competition = args[++i];
        } else if (args[i] == QLatin1String("--new")) {
            newCompetition = true;
        } else if (args[i] == QLatin1String("--live") && i + 1 < args.size()) {
            bool ok = false;
            livePort = args[++i].toInt(&ok);
            if (!ok || livePort < 0 || livePort > 65535)
                fail(QStringLiteral("--live needs a port from 0 to 65535, not '%1'").arg(args[i]));
        } else {
            fail(QStringLiteral("unknown option '%1' (usage: armscore-trace [--journal DIR] [--competition URL [--new]] "
                                "[--live PORT] < SCRIPT; --help tells more)")
                     .arg(args[i]));
        }
    }
    Script script;
    if (newCompetition && competition.isEmpty())
        fail(QStringLiteral("--new needs --competition URL"));
    Driver driver(script, journalFolder, competition, newCompetition);
    if (livePort >= 0)
        driver.serveLive(quint16(livePort));
    return driver.run();
}
