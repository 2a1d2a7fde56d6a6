// armscore-trace: plays the scorer from a script on standard input and prints,
// as JSON Lines, what the fight dialogs show and the state of the 21 columns.
// It runs the real engine; only the widgets are replaced by scripted answers.
// With --journal DIR it keeps the event journal in DIR; `crash` ends the
// process at once (exit status 3, nothing cleaned up, as a power cut), and a
// script that begins with `resume` first restores the newest journal left in
// DIR, showing a waiting fight again. Only `close yes` removes the journal.
// `apart on` makes the 1st Tour draw keep team-mates apart (`apart off`, the
// default, draws as always).

#include "engine/Captions.h"
#include "engine/Interfaces.h"
#include "engine/Tournament.h"
#include "engine/TournamentState.h"
#include "journal/Journal.h"
#include "journal/JournalDocuments.h"
#include "journal/JournalRestore.h"
#include "register/RatingSort.h"
#include "tools/armscore-trace/TraceSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>

using namespace armscore;

namespace {

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "armscore-trace: %s\n", why.toUtf8().constData());
    std::fflush(stdout);
    std::exit(2);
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
        while (m_commands.empty() && !m_eof) {
            QByteArray bytes;
            int ch;
            while ((ch = std::getc(stdin)) != EOF && ch != '\n')
                bytes.append(char(ch));
            m_eof = ch == EOF;
            const QString line = QString::fromUtf8(bytes).trimmed();
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
                m_commands.push_back(line);
        }
    }

    std::deque<QString> m_commands;
    bool m_eof = false;
};

class TracePrompter : public Prompter {
public:
    Answer nextQuestionAnswer = Answer::No;
    QString nextSavePath;

    Answer message(Icon icon, const QString &caption, const QString &text, Buttons buttons) override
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
    QString saveFileName(const QString &, const QString &, const QString &) override { return nextSavePath; }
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
    Driver(Script &script, const QString &journalFolder)
        : m_script(script), m_actions(m_state), m_tournament(m_state, m_prompter, m_actions, m_random),
          m_presenter(*this), m_protocol(m_state, m_prompter)
    {
        // The run loop's press of "Save Doc File" fills the protocol; the
        // `save` command's press after the tournament saves it.
        m_actions.button4 = [this] { m_protocol.Button4Click(); };
        m_tournament.setPresenter(&m_presenter);
        if (!journalFolder.isEmpty()) {
            m_journal = std::make_unique<Journal>(m_state, journalFolder);
            if (!m_journal->holdsLock())
                fail(QStringLiteral("journal: %1").arg(m_journal->lastError()));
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
        m_state.documents.TempName = makeTempName(m_random);
        m_state.info.EventType = caption(Text::DoubleEvent, false);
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
        }
        put(stateLine(m_state, QStringLiteral("eof")));
        return 0;
    }

    // A command while the dialog of `stage` waits for the scorer.
    DialogResult inDialog(int stage)
    {
        for (;;) {
            if (m_script.atEnd()) {
                put(stateLine(m_state, QStringLiteral("eof")));
                std::fflush(stdout);
                std::exit(0);
            }
            const QString command = m_script.next();
            const QString verb = command.section(QLatin1Char(' '), 0, 0);
            const QString arg = command.section(QLatin1Char(' '), 1).trimmed();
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
                    std::exit(0);
                }
                return r;
            }
            if (verb == QLatin1String("dump") && arg.isEmpty()) {
                put(stateLine(m_state, QStringLiteral("dump")));
                continue;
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
    void topLevel(const QString &command)
    {
        const QString verb = command.section(QLatin1Char(' '), 0, 0);
        const QString arg = command.section(QLatin1Char(' '), 1);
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
            case RunOutcome::Quit: put(stateLine(s, QStringLiteral("quit"))); std::exit(0);
            }
        } else if (command == QLatin1String("dump")) {
            put(stateLine(s, QStringLiteral("dump")));
        } else if (command == QLatin1String("crash")) {
            crash();
        } else if (verb == QLatin1String("save") && !arg.trimmed().isEmpty()) {
            save(arg.trimmed());
        } else if (verb == QLatin1String("win") || verb == QLatin1String("back") || verb == QLatin1String("close")) {
            fail(QStringLiteral("'%1' with no dialog on screen").arg(command));
        } else {
            fail(QStringLiteral("unknown command '%1'").arg(command));
        }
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
        if (restored.stands != EventStands::Running) {
            m_tournament.completeEnd(); // a tournament that ended as the driver stopped
            return;
        }
        switch (m_tournament.resume()) {
        case RunOutcome::Finished: put(stateLine(m_state, QStringLiteral("finished"))); break;
        case RunOutcome::ReturnedToEntry: put(stateLine(m_state, QStringLiteral("entry"))); break;
        case RunOutcome::Refused: put(stateLine(m_state, QStringLiteral("refused"))); break;
        case RunOutcome::Quit: put(stateLine(m_state, QStringLiteral("quit"))); std::exit(0);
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
        m_protocol.Button4Click();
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
    std::unique_ptr<Journal> m_journal;
};

DialogResult TracePresenter::showLive(int stage)
{
    m_driver.showing(stage);
    return m_driver.inDialog(stage);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // --journal DIR keeps the event journal in DIR, as the program keeps it in
    // the user's application data folder.
    QString journalFolder;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--journal") && i + 1 < args.size())
            journalFolder = args[++i];
        else
            fail(QStringLiteral("unknown option '%1' (usage: armscore-trace [--journal DIR] < SCRIPT)").arg(args[i]));
    }
    Script script;
    Driver driver(script, journalFolder);
    return driver.run();
}
