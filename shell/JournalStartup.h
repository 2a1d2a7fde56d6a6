#pragma once

// The event journal in the running program. It listens to the program's
// changes: the engine has it written after every decision, back button,
// start, return to entry and end; the windows after every change of the
// register (a puller entered, edited or deleted, a list loaded), of
// Tournament Info or the language, of the rating order or a new tournament;
// the protocol after every fill or save. A normal end of the program (OK to
// the close question) removes it; Yes to the quit question of a fight dialog
// keeps the tournament in it for the next start.
//
// At start-up, before the main window is shown, restoreAtStartUp() offers the
// journals that runs which did not end normally left behind. After Yes the
// window shows the restored event instead of opening Tournament Info, a
// tournament that was running goes on at the fight that waited, and one that
// ended as the program stopped gets its protocol filled.

#include "journal/Journal.h"
#include "journal/JournalRestore.h"

#include <QObject>

namespace armscore {

class Program;

class JournalStartup : public QObject {
public:
    // `folder` empty: the journal folder in the user's application data.
    explicit JournalStartup(Program &program, const QString &folder = QString());
    // The program goes on without the journal: nothing is told it any more.
    ~JournalStartup() override;

    RestoreResult restoreAtStartUp();

    Journal &journal() { return m_journal; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resumeRestoredTournament();
    void completeRestoredEnd();

    Program &m_program;
    Journal m_journal;
    bool m_resumePending = false;
    bool m_completeEndPending = false;
    bool m_windowShown = false;
};

} // namespace armscore
