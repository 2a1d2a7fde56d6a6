#include "competition/RecordSender.h"

#include <QThread>

#include <memory>

namespace armscore {

// The sender's side on its own thread: the connection, and the writing.
class RecordSenderWorker : public QObject {
    Q_OBJECT

public:
    explicit RecordSenderWorker(const StoreAccess &access) : m_access(access) {}

    // Everything below runs on the sender's thread.
    // The connection is made at once, so that the first record goes out
    // without waiting for it.
    void begin()
    {
        QString why;
        ensureOpen(&why);
    }

    void send(PendingRecord pending)
    {
        SendOutcome out;
        out.recordId = pending.record.id;
        if (ensureOpen(&out.why))
            sendOpen(pending, out);
        out.sent = pending;
        emit sent(out);
    }

    void finish()
    {
        m_store.reset();
        QThread::currentThread()->quit();
    }

signals:
    void sent(const armscore::SendOutcome &outcome);

private:
    bool ensureOpen(QString *why)
    {
        if (m_store && m_store->isOpen())
            return true;
        m_store = std::make_unique<CompetitionStore>();
        if (m_store->open(m_access, true, why))
            return true;
        m_store.reset();
        return false;
    }

    void sendOpen(PendingRecord &pending, SendOutcome &out)
    {
        using W = CompetitionStore::Written;
        TournamentRecord &r = pending.record;
        if (!pending.settled) {
            // Sent before (by a run cut off before it could tell): done.
            const std::optional<bool> there = m_store->holds(r.id, &out.why);
            if (!there)
                return;
            if (*there) {
                out.result = SendOutcome::Result::Stored;
                return;
            }
            if (!settle(pending, out))
                return;
        }
        W written = m_store->write(r, &out.why);
        if (written == W::Conflict) {
            // Another table recorded the class first, after the check.
            pending.settled = false;
            if (!settle(pending, out))
                return;
            written = m_store->write(r, &out.why);
        }
        if (written == W::Stored || written == W::AlreadyThere)
            out.result = SendOutcome::Result::Stored;
        else if (written == W::Conflict)
            out.why = QStringLiteral("the class was recorded again meanwhile");
    }

    // Settles the replacing where no question is needed; false when it
    // could not be looked at, or the scorer must answer (told in `out`).
    bool settle(PendingRecord &pending, SendOutcome &out)
    {
        TournamentRecord &r = pending.record;
        QString why;
        const std::optional<RecordSummary> current = m_store->currentOf(r.classKey(), r.armSide(), &why);
        if (!why.isEmpty()) {
            out.why = why;
            return false;
        }
        r.replaces = false;
        r.replacedBy.clear();
        if (current && current->id != r.id) {
            if (!pending.corrects.isEmpty()) {
                // A correction takes its tournament's earlier record's place;
                // behind another table's, when the scorer had kept that one.
                if (current->id == pending.corrects)
                    r.replaces = true;
                else
                    r.replacedBy = current->id;
            } else {
                out.result = SendOutcome::Result::NeedsAnswer;
                out.current = current;
                return false;
            }
        }
        pending.settled = true;
        return true;
    }

    const StoreAccess m_access;
    std::unique_ptr<CompetitionStore> m_store;
};

RecordSender::RecordSender(const StoreAccess &access, int closeWaitMs, QObject *parent)
    : QObject(parent), m_closeWaitMs(closeWaitMs), m_worker(new RecordSenderWorker(access))
{
    qRegisterMetaType<SendOutcome>();
    connect(m_worker, &RecordSenderWorker::sent, this, &RecordSender::sent);
    m_thread = std::make_unique<StoreThread>(QStringLiteral("armscore-sender"), m_worker, &RecordSenderWorker::begin);
}

RecordSender::~RecordSender()
{
    // A write held up by a store that does not answer finishes on its own;
    // the record stays in the outbox all the same.
    disconnect(m_worker, nullptr, this, nullptr);
    m_thread->stop(m_worker, &RecordSenderWorker::finish, m_closeWaitMs);
}

void RecordSender::send(const PendingRecord &pending)
{
    RecordSenderWorker *worker = m_worker;
    QMetaObject::invokeMethod(m_worker, [worker, pending] { worker->send(pending); }, Qt::QueuedConnection);
}

} // namespace armscore

#include "RecordSender.moc"
