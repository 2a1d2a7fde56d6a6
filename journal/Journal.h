#pragma once

// The journal of the event this copy of the program runs: written after every
// change that matters, atomically and flushed to the disk, in the user's
// application data folder; removed when the program ends as the user chose.
// Each running copy holds its own journal under a lock file, so that another
// copy never takes over a journal in use; a journal whose copy is gone (a
// crash, a killed process, a power cut) is "abandoned" and can be restored.

#include "engine/AtomicFile.h"
#include "engine/Interfaces.h"
#include "engine/TournamentState.h"
#include "journal/JournalFormat.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <vector>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLockFile;

namespace armscore {

class Journal : public ChangeListener {
public:
    // `folder` empty: defaultFolder(). The folder is made when missing, and
    // this copy's lock is taken at once.
    explicit Journal(TournamentState &state, const QString &folder = QString());
    // Keeps the journal on disk (only remove() deletes it) and releases the lock.
    ~Journal() override;
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // The "journal" folder in the user's application data folder.
    static QString defaultFolder();
    QString folder() const { return m_folder; }
    // This copy's journal file (it exists after the first write).
    QString path() const { return m_path; }
    bool holdsLock() const;
    QString lastError() const { return m_lastError; }

    // A journal left behind by a run that did not end normally, with its lock
    // now held by this copy.
    struct Claim {
        QString path;
        std::shared_ptr<QLockFile> lock;
    };
    // The newest abandoned journal that no running copy holds and that this
    // copy has not claimed before; none when there is none left.
    std::optional<Claim> claimAbandoned();
    // Renames the claimed journal with the date and time and a word for why
    // (`kind`, e.g. "damaged"), so that it is never offered again, and lets it
    // go. Returns the new path, or empty when it could not be renamed.
    QString setAside(Claim &claim, const QString &kind);
    // Deletes a claimed journal that holds nothing to restore.
    void discard(Claim &claim);
    // Continues the claimed journal as this copy's own: its state has been
    // restored. `stands` tells whether a tournament was running.
    void adopt(Claim &&claim, EventStands stands, const QJsonObject &sections);

    // What other parts of the program keep in the journal, by name; written
    // with every journal entry, and `written` told after each write whether
    // it is on the disk. restoredSection() gives what an adopted journal held
    // under that name.
    void setSection(const QString &name, std::function<QJsonObject()> writer,
                    std::function<void(bool written)> written = {});
    QJsonObject restoredSection(const QString &name) const { return m_restoredSections.value(name).toObject(); }

    // Writes the journal now. False, with lastError(), when it failed; the
    // journal on disk then stays as it was, and the next write tries again.
    bool write();

    // A failed write is said in the window's status line, not in a box at
    // every change: the text is empty while the journal is written, and the
    // listener is told whenever it changes.
    QString statusText(bool english) const;
    void setStatusListener(std::function<void()> listener) { m_statusListener = std::move(listener); }
    // Deletes the journal; nothing is written any more.
    void remove();
    // The program ends as the user chose. With nothing running the journal is
    // deleted; a tournament that was running (a quit in a fight dialog) stays
    // in it, and the next start offers it as after a crash.
    void programEnds();
    // "New Tournament": the journal now holds the fresh event only.
    void startFresh();

    EventStands stands() const;
    // ChangeListener: writes after every change.
    void tournamentChanged(Change change) override;

private:
    QString lockPathFor(const QString &journalPath) const;
    void removeLeftovers();
    bool writeOnce(const QByteArray &bytes);
    void setFailure(std::optional<FileError> failure);

    TournamentState &m_state;
    QString m_folder;
    QString m_path;
    std::shared_ptr<QLockFile> m_lock;
    struct Section {
        std::function<QJsonObject()> writer;
        std::function<void(bool)> written;
    };
    std::map<QString, Section> m_sections;
    QJsonObject m_restoredSections;
    QSet<QString> m_claimed;
    QString m_lastError;
    std::optional<FileError> m_failure; // of the last write
    std::function<void()> m_statusListener;
    bool m_running = false;
    bool m_removed = false;
};

} // namespace armscore
