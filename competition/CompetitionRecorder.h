#pragma once

// Records every tournament that ends while a competition is open. Told of a
// change like the journal (a ChangeListener): it notes when a tournament
// starts, and at its end makes the record, asks whether it replaces a result
// of the same class and arm recorded before (default No), keeps it in the
// outbox and sends it. Records that could not be sent wait in the outbox and
// are sent again until the store takes them.

#include "competition/CompetitionStore.h"
#include "competition/Outbox.h"
#include "documents/ProtocolDocument.h"
#include "engine/Interfaces.h"
#include "engine/TournamentState.h"

#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <functional>

namespace armscore {

class CompetitionRecorder : public QObject, public ChangeListener {
    Q_OBJECT

public:
    CompetitionRecorder(TournamentState &state, Prompter &prompter, const QString &outboxFolder = QString(),
                        QObject *parent = nullptr);

    // The open competition, or none. Waiting records of it are sent at once.
    void setStore(CompetitionStore *store);
    CompetitionStore *store() const { return m_store; }
    // The protocol's double-event lists: the combined ranking of a double
    // event is taken from them at the end of its second arm.
    void setDoubleEventLists(std::function<const DoubleEventLists *()> lists) { m_lists = std::move(lists); }
    // Which computer records; the system's host name unless set.
    void setHost(const QString &host) { m_host = host; }
    // How often waiting records are tried again while the program runs (0: never by itself).
    void setRetryInterval(int milliseconds);

    void tournamentChanged(Change change) override;

    // Records of the open competition that wait for the store.
    int waiting() const { return m_waiting; }
    // Sends what waits; returns how many still wait.
    int sendWaiting();
    Outbox &outbox() { return m_outbox; }
    QString lastRecordId() const { return m_lastRecordId; }

    // What the event journal keeps, so that a resumed tournament is recorded
    // with its start and as part of its double event.
    QJsonObject journalSection() const;
    void restoreJournalSection(const QJsonObject &section);

signals:
    void waitingChanged(int count);
    void recorded(const QString &id);

private:
    void recordFinished();
    // Asks whether the record replaces the current one of its class and arm
    // (default No) and puts the answer into it; asks nothing when there is none.
    void askReplace(TournamentRecord &record);
    void updateWaiting();

    TournamentState &m_state;
    Prompter &m_prompter;
    Outbox m_outbox;
    CompetitionStore *m_store = nullptr;
    std::function<const DoubleEventLists *()> m_lists;
    QString m_host;
    QDateTime m_startedAt;
    QString m_eventId;
    QString m_firstArmId;
    QString m_lastRecordId;
    QTimer m_retry;
    int m_waiting = 0;
    bool m_failureShown = false;
};

} // namespace armscore
