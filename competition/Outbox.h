#pragma once

// Records that wait for the competition's store: each in a file of its own,
// written atomically and flushed to the disk before it is sent, removed once
// the store holds it. A table that loses its server keeps going, and a
// record is never lost in between. Kept beside the event journal, one folder
// per competition.

#include "competition/CompetitionRecord.h"

#include <QString>
#include <QVector>

namespace armscore {

class Outbox {
public:
    // `folder` empty: defaultFolder().
    explicit Outbox(const QString &folder = QString());

    // The "outbox" folder beside the journal's in the user's application data.
    static QString defaultFolder();
    QString folder() const { return m_folder; }

    // False, with the reason in the language asked, when the record could not be kept.
    bool put(const QString &competitionId, const TournamentRecord &record, bool english, QString *why);
    // The waiting records of a competition, oldest first. A file that does
    // not read as a record is set aside (renamed "*.damaged") and named in `damaged`.
    QVector<TournamentRecord> pending(const QString &competitionId, QStringList *damaged = nullptr) const;
    int count(const QString &competitionId) const;
    void remove(const QString &competitionId, const QString &recordId);

private:
    QString folderOf(const QString &competitionId) const;
    // Files that writes cut off by a kill left, long ago.
    void removeLeftovers();

    QString m_folder;
};

} // namespace armscore
