#pragma once

// Records every tournament that ends while a competition is open. Told of a
// change like the journal (a ChangeListener, told before the journal): at a
// tournament's end it makes the record, which the journal's write of the end
// carries, and which goes into the outbox once that write is on the disk; a
// crash at any moment after the deciding fight restores a finished
// tournament whose record is still to be sent, never one that nothing will
// record. Sending happens in the background (RecordSender): the table never
// waits for the store. Whether the record replaces a result of the same
// class and arm recorded before is asked (default No) when the store shows
// one, at a moment when no fight is on the table; a question left open by a
// crash is asked again after the restore. Records the store did not take
// wait and are sent again until it does; what cannot be kept on the disk is
// kept in memory, sent all the same, and said so.

#include "competition/CompetitionStore.h"
#include "competition/Outbox.h"
#include "competition/RecordSender.h"
#include "documents/ProtocolDocument.h"
#include "engine/Interfaces.h"
#include "engine/TournamentState.h"

#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

namespace armscore {

class Journal;

class CompetitionRecorder : public QObject, public ChangeListener {
    Q_OBJECT

public:
    CompetitionRecorder(TournamentState &state, Prompter &prompter, const QString &outboxFolder = QString(),
                        QObject *parent = nullptr);
    ~CompetitionRecorder() override;

    // The open competition, or none. Waiting records of it are sent at once.
    void setStore(CompetitionStore *store);
    CompetitionStore *store() const { return m_store; }
    // The event journal that carries a record from the end of its tournament
    // until the outbox has it (none: the outbox at once). The recorder must be
    // told of the end before the journal is.
    void setJournal(Journal *journal);
    // The protocol's double-event lists: the combined ranking of a double
    // event is taken from them at the end of its second arm.
    void setDoubleEventLists(std::function<const DoubleEventLists *()> lists) { m_lists = std::move(lists); }
    // Whether the scorer may be asked something now (not while a fight is on
    // the table); always, unless set.
    void setCanAsk(std::function<bool()> canAsk) { m_canAsk = std::move(canAsk); }
    // Which computer records; the system's host name unless set.
    void setHost(const QString &host) { m_host = host; }
    // How often waiting records are tried again while the program runs (0: never by itself).
    void setRetryInterval(int milliseconds);

    void tournamentChanged(Change change) override;

    // Records of the open competition that wait for the store.
    int waiting() const { return m_waiting; }
    // Sends what waits in the background; nothing is waited for.
    void sendSoon();
    // Sends what waits and waits (at most `timeoutMs`) until the store has
    // answered for each, asking the scorer where the answer needs it; for
    // the driver and the tests. Returns how many still wait.
    int sendWaiting(int timeoutMs = 60000);
    Outbox &outbox() { return m_outbox; }
    QString lastRecordId() const { return m_lastRecordId; }

    // What the event journal keeps, so that a resumed tournament is recorded
    // with its start and as part of its double event, and a record made at
    // the end is never lost before the outbox has it.
    QJsonObject journalSection() const;
    void restoreJournalSection(const QJsonObject &section);

signals:
    void waitingChanged(int count);
    void recorded(const QString &id);

private:
    // A record not yet in the outbox, with its competition.
    struct Unsaved {
        QString competitionId;
        PendingRecord pending;
    };
    struct Question {
        QString competitionId;
        QString recordId;
        RecordSummary current;
    };

    void recordFinished();
    // Puts what is held in memory into the outbox; what cannot be is kept.
    void keepUnsaved();
    void onSent(const QString &competitionId, const armscore::SendOutcome &outcome);
    // Asks the questions that wait, when the scorer may be asked.
    void askWhenFree();
    bool ask(const Question &question);
    // Shows a message when the scorer may be asked, once per kind until it
    // comes right again.
    void tell(const QString &text);
    std::optional<PendingRecord> findPending(const QString &competitionId, const QString &recordId) const;
    void keep(const QString &competitionId, const PendingRecord &pending);
    void forget(const QString &competitionId, const QString &recordId);
    QString competitionId() const;
    bool idle() const;
    void updateWaiting();

    TournamentState &m_state;
    Prompter &m_prompter;
    Outbox m_outbox;
    CompetitionStore *m_store = nullptr;
    Journal *m_journal = nullptr;
    std::unique_ptr<RecordSender> m_sender;
    std::function<const DoubleEventLists *()> m_lists;
    std::function<bool()> m_canAsk;
    QString m_host;
    QDateTime m_startedAt;
    QString m_eventId;
    QString m_firstArmId;
    QString m_lastRecordId;
    QVector<Unsaved> m_unsaved;
    QSet<QString> m_inFlight;           // sent, not yet answered for
    std::deque<Question> m_questions;   // to be asked when the scorer may be
    QSet<QString> m_awaitingAnswer;     // their records: not sent again meanwhile
    QStringList m_toTell;               // messages waiting for a free moment
    QTimer m_retry;
    QTimer m_free;                      // looks again for a free moment
    int m_waiting = 0;
    bool m_failureShown = false;
    bool m_unsavedShown = false;
    bool m_asking = false;
};

} // namespace armscore
