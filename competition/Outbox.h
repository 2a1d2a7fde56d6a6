#pragma once

// Records that wait for the competition's store: each in a file of its own,
// written atomically and flushed to the disk before it is sent, removed once
// the store holds it. A table that loses its server keeps going, and a
// record is never lost in between. Kept beside the event journal, one folder
// per competition.

#include "competition/CompetitionRecord.h"

#include <QJsonObject>
#include <QString>
#include <QVector>

#include <optional>

namespace armscore {

// A record that waits for the store, and what is still to be settled of it.
struct PendingRecord {
    TournamentRecord record;
    // Whether it replaces a current record of its class and arm is settled:
    // asked and answered, or found that there is none. An unsettled record
    // is checked against the store before it is written, and the scorer is
    // asked when the store holds such a record.
    bool settled = true;
    // The record it corrects (the same tournament, ended again after a
    // correction): it takes that one's place without a question.
    QString corrects;

    // The outbox's and the journal's form of it.
    QJsonObject toJson() const;
    static std::optional<PendingRecord> fromJson(const QJsonObject &object);
    bool operator==(const PendingRecord &) const = default;
};

class Outbox {
public:
    // `folder` empty: defaultFolder().
    explicit Outbox(const QString &folder = QString());

    // The "outbox" folder beside the journal's in the user's application data.
    static QString defaultFolder();
    QString folder() const { return m_folder; }

    // False, with the reason in the language asked, when the record could not be kept.
    bool put(const QString &competitionId, const PendingRecord &pending, bool english, QString *why);
    bool put(const QString &competitionId, const TournamentRecord &record, bool english, QString *why)
    {
        return put(competitionId, PendingRecord{record, true, {}}, english, why);
    }
    // The waiting records of a competition, oldest first. A file that does
    // not read as a record is set aside (renamed "*.damaged") and named in `damaged`.
    QVector<PendingRecord> pending(const QString &competitionId, QStringList *damaged = nullptr) const;
    bool holds(const QString &competitionId, const QString &recordId) const;
    int count(const QString &competitionId) const;
    void remove(const QString &competitionId, const QString &recordId);

private:
    QString folderOf(const QString &competitionId) const;
    // Files that writes cut off by a kill left, long ago.
    void removeLeftovers();

    QString m_folder;
};

} // namespace armscore
