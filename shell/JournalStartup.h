#pragma once

// The event journal in the running program. It is connected to the program:
// the engine has it written after every decision, back button, start, return
// to entry and end; a change made in the windows (a puller entered, edited or
// deleted, a list loaded, Tournament Info accepted, a protocol filled or
// saved) is written as soon as the handler of the click or key is done, with
// a check every half second as a safety net; a normal end of the program
// (OK to the close question, Yes to the quit question) removes it.
//
// At start-up, before the main window is shown, restoreAtStartUp() offers the
// journals that runs which did not end normally left behind. After Yes the
// window shows the restored event instead of opening Tournament Info, and a
// tournament that was running goes on at the fight that waited.

#include "journal/Journal.h"
#include "journal/JournalRestore.h"

#include <QObject>
#include <QTimer>

namespace armscore {

class Program;

class JournalStartup : public QObject {
public:
    // `folder` empty: the journal folder in the user's application data.
    explicit JournalStartup(Program &program, const QString &folder = QString());

    RestoreResult restoreAtStartUp();

    // Writes the journal when the event has changed since the last write.
    void writeIfChanged();

    Journal &journal() { return m_journal; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QByteArray fingerprint() const;
    void resumeRestoredTournament();

    Program &m_program;
    Journal m_journal;
    QTimer m_safetyNet;
    QByteArray m_written;
    bool m_checkPending = false;
    bool m_resumePending = false;
    bool m_windowShown = false;
};

} // namespace armscore
