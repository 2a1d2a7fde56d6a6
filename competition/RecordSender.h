#pragma once

// Sends the records of finished tournaments to the competition's store on a
// thread of the sender's own, over a connection of its own (the store's own
// way of connecting and reconnecting), so that a locked table, a slow or a
// stopped server never holds up the table. Each record is sent as the outbox
// keeps it; one whose replacing is not settled is first checked against the
// store: the sender settles it where no question is needed and tells when
// the scorer must be asked.

#include "competition/CompetitionStore.h"
#include "competition/Outbox.h"
#include "competition/StoreThread.h"

#include <QMetaType>
#include <QObject>

#include <memory>
#include <optional>

namespace armscore {

class RecordSenderWorker;

struct SendOutcome {
    enum class Result {
        Stored,      // the store holds it now (or held it already)
        NeedsAnswer, // the class and arm have another current record: the scorer is asked
        Failed,      // not now: `why`
    };
    QString recordId;
    Result result = Result::Failed;
    QString why;
    std::optional<RecordSummary> current; // NeedsAnswer: the record to ask about
    // As it was written (settled by the sender where no question was needed).
    PendingRecord sent;
};

class RecordSender : public QObject {
    Q_OBJECT

public:
    // `access`: the open store's; the sender's connection is its own.
    explicit RecordSender(const StoreAccess &access, int closeWaitMs = 3000, QObject *parent = nullptr);
    // Waits at most closeWaitMs for a write under way; one held up by a
    // store that does not answer is left to finish on its thread.
    ~RecordSender() override;

    // Sends it (soon, in the order given); told by sent().
    void send(const PendingRecord &pending);

signals:
    void sent(const armscore::SendOutcome &outcome);

private:
    int m_closeWaitMs;
    RecordSenderWorker *m_worker;
    std::unique_ptr<StoreThread> m_thread;
};

} // namespace armscore

Q_DECLARE_METATYPE(armscore::SendOutcome)
