#include "shell/JournalStartup.h"

#include "journal/JournalCaptions.h"
#include "journal/JournalDocuments.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QEvent>

namespace armscore {


JournalStartup::JournalStartup(Program &program, const QString &folder)
    : m_program(program), m_journal(program.state, folder)
{
    // Saves to files the user chose are noted beside the journal, so that
    // what a killed run left beside them goes at the next start (this one).
    setWriteNotesFolder(QFileInfo(QDir(m_journal.folder()).absolutePath()).dir().filePath(QStringLiteral("writing")));
    removeLeftoverWrites();
    // A failed write is said once in the window's status line, not in a box.
    m_journal.setStatusListener([this] { m_program.form1.refreshStatus(); });
    program.form1.setStatusSource([this] { return m_journal.statusText(m_program.state.english()); });
    program.changes.add(&m_journal);
    keepDocumentsInJournal(m_journal, program.protocol);
    program.recorder.setJournal(&m_journal);
    // A normal end is the user's choice: nothing is left to restore, unless
    // the scorer ended the program in the middle of a tournament.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_journal.programEnds(); });
    program.form1.installEventFilter(this);
}

JournalStartup::~JournalStartup()
{
    m_program.changes.remove(&m_journal);
    m_program.recorder.setJournal(nullptr);
}

RestoreResult JournalStartup::restoreAtStartUp()
{
    const RestoreResult result = offerRestore(m_journal, m_program.state, m_program.prompter);
    if (!result.restored)
        return result;
    // The window speaks the restored event's language, whatever the journal's
    // writer left in its captions.
    speakInStateLanguage(m_program.state);
    m_program.recorder.restoreJournalSection(m_journal.restoredSection(QStringLiteral("competition")));
    if (!restoreDocumentsFromJournal(m_journal, m_program.protocol)) {
        const bool en = m_program.state.english();
        m_program.prompter.message(Prompter::Icon::Warning, caption(JournalText::RestoreCaption, en),
                                   caption(JournalText::DocumentsNotRestored, en), Prompter::Buttons::Ok);
    }
    m_program.form1.refresh();
    // The window shows the restored event: Tournament Info is not opened at
    // the first showing, but for a New Tournament later as always. A
    // tournament that was running goes on once the window is up.
    m_resumePending = result.stands == EventStands::Running;
    m_completeEndPending = !m_resumePending && m_program.tournament.endIncomplete();
    auto firstShowing = std::make_shared<bool>(true);
    m_program.form1.setInfoDialog([this, firstShowing] {
        if (*firstShowing) {
            *firstShowing = false;
            if (m_resumePending)
                resumeRestoredTournament();
            else if (m_completeEndPending)
                completeRestoredEnd();
            return;
        }
        m_program.form14.showInfo();
    });
    return result;
}

void JournalStartup::resumeRestoredTournament()
{
    m_resumePending = false;
    const RunOutcome outcome = m_program.tournament.resume();
    m_program.form1.refresh();
    m_journal.write();
    if (outcome == RunOutcome::Quit)
        QCoreApplication::quit(); // the scorer ended the program in a fight dialog
}

void JournalStartup::completeRestoredEnd()
{
    // The tournament ended as the program stopped: its protocol is filled now.
    m_completeEndPending = false;
    m_program.tournament.completeEnd();
    m_program.form1.refresh();
    m_journal.write();
}

bool JournalStartup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_program.form1) {
        if (event->type() == QEvent::Show)
            m_windowShown = true;
        // The main window closes only after OK to its close question (or when
        // the scorer ended the program in a fight dialog): a chosen end.
        if (event->type() == QEvent::Close)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_windowShown && !m_program.form1.isVisible())
                        m_journal.programEnds();
                },
                Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace armscore
