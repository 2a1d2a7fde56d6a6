/*
 * Turns each finished tournament into a record and carries it to the competition's store, with an
 * on-disk outbox between the two. An ended tournament goes into m_unsaved, keepUnsaved() moves it
 * to the outbox, sendSoon() hands it to the background sender, and onSent() removes it once it is
 * stored. When the store already shows a current result, a question is queued, and askWhenFree()
 * puts it to the scorer when the table is free; the answer is kept with the record, which is then
 * sent again. Two sets, m_inFlight and m_awaitingAnswer, keep a record from being sent twice at a
 * time.
 */
#include "competition/CompetitionRecorder.h"

#include "competition/CompetitionCaptions.h"
#include "competition/StateRecord.h"

#include "journal/Journal.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QLocale>
#include <QSysInfo>

namespace armscore {

CompetitionRecorder::CompetitionRecorder(TournamentState &state, Prompter &prompter, const QString &outboxFolder,
                                         QObject *parent)
    : QObject(parent), m_state(state), m_prompter(prompter), m_outbox(outboxFolder),
      m_host(QSysInfo::machineHostName())
{
    // Only the interval is set here; updateWaiting() starts the timer while something waits and
    // stops it when nothing does.
    m_retry.setInterval(5000);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        keepUnsaved();
        sendSoon();
    });
    m_free.setInterval(250);
    connect(&m_free, &QTimer::timeout, this, &CompetitionRecorder::askWhenFree);
}

CompetitionRecorder::~CompetitionRecorder() = default;

void CompetitionRecorder::setRetryInterval(int milliseconds)
{
    // With 0 the timer is stopped now, and updateWaiting() does not start it again, because it
    // asks for an interval above 0.
    m_retry.setInterval(milliseconds);
    if (milliseconds <= 0)
        m_retry.stop();
}

void CompetitionRecorder::setStore(CompetitionStore *store)
{
    // What was on its way to the store closed is sent again to it when it
    // opens again: the outbox keeps it meanwhile.
    m_sender.reset();
    // What was in flight or waiting for an answer belonged to the old sender. Left in these sets,
    // the same ids would be skipped by sendSoon() for good, also after the store is opened again.
    m_inFlight.clear();
    m_questions.clear();
    m_awaitingAnswer.clear();
    m_store = store;
    m_failureShown = false;
    if (m_store && m_store->isOpen()) {
        const QString competition = m_store->info().id;
        m_sender = std::make_unique<RecordSender>(m_store->access());
        // The competition's id is captured by value, so that an answer is booked to the
        // competition the record was sent to.
        connect(m_sender.get(), &RecordSender::sent, this,
                [this, competition](const SendOutcome &outcome) { onSent(competition, outcome); });
    }
    keepUnsaved();
    sendSoon();
    updateWaiting();
}

void CompetitionRecorder::setJournal(Journal *journal)
{
    // The old journal would go on calling back into this recorder, so its section is taken away
    // before the pointer changes.
    if (m_journal)
        m_journal->setSection(QStringLiteral("competition"), nullptr);
    m_journal = journal;
    if (m_journal)
        m_journal->setSection(
            QStringLiteral("competition"), [this] { return journalSection(); },
            // The end's record is on the disk in the journal: the outbox takes it now.
            [this](bool) {
                if (!m_unsaved.isEmpty()) {
                    keepUnsaved();
                    sendSoon();
                }
            });
}

// For a double event: the start of the first arm makes event id E, its end makes record A and sets
// m_firstArmId to A. The start of the second arm changes neither, so its record carries event E
// and first arm A.
void CompetitionRecorder::tournamentChanged(Change change)
{
    switch (change) {
    case Change::Start:
        m_startedAt = QDateTime::currentDateTimeUtc();
        // A new event begins with its first tournament; the other arm belongs to it.
        if (!isSecondArm(m_state)) {
            m_eventId = newRecordId();
            m_firstArmId.clear();
        }
        break;
    case Change::End:
        recordFinished();
        break;
    case Change::Decision:
    case Change::Back:
    case Change::ReturnToEntry:
    case Change::Quit:
    case Change::Register:
    case Change::Information:
    case Change::Documents:
    case Change::Window:
    case Change::Shown:
    case Change::Correction: // the record is made again at the next end
        break;
    }
}

QString CompetitionRecorder::competitionId() const
{
    return m_store && m_store->isOpen() ? m_store->info().id : QString();
}

bool CompetitionRecorder::idle() const
{
    return m_inFlight.isEmpty() && m_questions.empty() && !m_asking;
}

void CompetitionRecorder::recordFinished()
{
    // Without an open competition the tournament is not recorded at all, and the ids kept from
    // earlier records stay as they are.
    if (!m_store || !m_store->isOpen())
        return;
    TournamentRecord r = recordFromState(m_state, m_lists ? m_lists() : nullptr);
    r.id = newRecordId();
    if (m_eventId.isEmpty())
        m_eventId = newRecordId();
    r.eventId = m_eventId;
    r.firstArmId = r.secondArm ? m_firstArmId : QString();
    r.startedAt = m_startedAt;
    r.endedAt = QDateTime::currentDateTimeUtc();
    r.host = m_host;
    PendingRecord pending{r, false, {}};
    // Ended again after a correction: its record takes the place of the one
    // made at its earlier end, without a question.
    if (m_state.log.reopened && isRecordId(m_lastRecordId))
        pending.corrects = m_lastRecordId;
    // The second arm's record will point to this one. After a correction of the first arm the
    // newer id takes over here. The id of the earlier record was read above, before m_lastRecordId
    // is overwritten below.
    if (r.doubleEvent && !r.secondArm)
        m_firstArmId = r.id;
    m_lastRecordId = r.id;
    m_unsaved.append({m_store->info().id, pending});
    updateWaiting();
    // With a journal, its write of the end (next) carries the record, and
    // the outbox takes it once that write is on the disk; without one, at once.
    if (!m_journal) {
        keepUnsaved();
        sendSoon();
    }
}

// Tries the outbox for each record held in memory and keeps those it refuses. The scorer is told
// at the first refusal only; m_unsavedShown is cleared once nothing is held, so a later failure is
// told again.
void CompetitionRecorder::keepUnsaved()
{
    QVector<Unsaved> still;
    QString why;
    for (const Unsaved &u : std::as_const(m_unsaved)) {
        // Settled meanwhile and sent, or there from before: nothing to keep.
        if (m_outbox.holds(u.competitionId, u.pending.record.id) ||
            m_outbox.put(u.competitionId, u.pending, m_state.english(), &why))
            continue;
        still.append(u);
    }
    const bool held = !still.isEmpty();
    m_unsaved = still;
    if (held && !m_unsavedShown) {
        m_unsavedShown = true;
        tell(caption(CompetitionText::OutboxFailed, m_state.english()).arg(why));
    }
    if (!held)
        m_unsavedShown = false;
    updateWaiting();
}

// Memory is searched before the outbox: a record that could not be written there exists only in
// m_unsaved.
std::optional<PendingRecord> CompetitionRecorder::findPending(const QString &competition, const QString &id) const
{
    for (const Unsaved &u : m_unsaved)
        if (u.competitionId == competition && u.pending.record.id == id)
            return u.pending;
    for (const PendingRecord &p : m_outbox.pending(competition))
        if (p.record.id == id)
            return p;
    return std::nullopt;
}

// Stores a changed record where it lives now: over its copy in memory when there is one, otherwise
// in the outbox. If the outbox refuses, the record with its answer moves to memory and is not
// lost.
void CompetitionRecorder::keep(const QString &competition, const PendingRecord &pending)
{
    for (Unsaved &u : m_unsaved) {
        if (u.competitionId == competition && u.pending.record.id == pending.record.id) {
            u.pending = pending;
            keepUnsaved();
            return;
        }
    }
    QString why;
    if (!m_outbox.put(competition, pending, m_state.english(), &why)) {
        m_unsaved.append({competition, pending});
        keepUnsaved();
    }
}

void CompetitionRecorder::forget(const QString &competition, const QString &id)
{
    m_outbox.remove(competition, id);
    m_unsaved.removeIf(
        [&](const Unsaved &u) { return u.competitionId == competition && u.pending.record.id == id; });
}

void CompetitionRecorder::sendSoon()
{
    // Sends the outbox's records of the open competition, then those that exist only in memory.
    // The holds() test keeps a record found in both places from being sent twice.
    const QString competition = competitionId();
    if (competition.isEmpty() || !m_sender) {
        updateWaiting();
        return;
    }
    QVector<PendingRecord> waiting = m_outbox.pending(competition);
    for (const Unsaved &u : std::as_const(m_unsaved))
        if (u.competitionId == competition && !m_outbox.holds(competition, u.pending.record.id))
            waiting.append(u.pending);
    for (const PendingRecord &p : std::as_const(waiting)) {
        const QString &id = p.record.id;
        if (m_inFlight.contains(id) || m_awaitingAnswer.contains(id))
            continue;
        // Marked before it is handed over, so that the next call, from the retry timer for
        // instance, passes it by until onSent() clears the mark.
        m_inFlight.insert(id);
        m_sender->send(p);
    }
    updateWaiting();
}

void CompetitionRecorder::onSent(const QString &competition, const SendOutcome &outcome)
{
    m_inFlight.remove(outcome.recordId);
    switch (outcome.result) {
    case SendOutcome::Result::Stored:
        forget(competition, outcome.recordId);
        m_failureShown = false;
        emit recorded(outcome.recordId);
        break;
    case SendOutcome::Result::NeedsAnswer:
        // One question per record: a second answer of this kind for an id already waiting adds
        // nothing to the queue.
        if (outcome.current && !m_awaitingAnswer.contains(outcome.recordId)) {
            m_awaitingAnswer.insert(outcome.recordId);
            m_questions.push_back({competition, outcome.recordId, *outcome.current});
        }
        break;
    case SendOutcome::Result::Failed:
        // Said once; the outbox keeps the record, and it is sent again.
        if (!m_failureShown) {
            m_failureShown = true;
            tell(caption(CompetitionText::RecordFailed, m_state.english()).arg(outcome.why));
        }
        break;
    }
    updateWaiting();
    askWhenFree();
}

void CompetitionRecorder::tell(const QString &text)
{
    m_toTell.append(text);
    askWhenFree();
}

// Shows the waiting messages, then the waiting questions. m_asking keeps a call that arrives while
// a box is open from opening another on top of it; such a call returns, and the end of this method
// looks at the queues again.
void CompetitionRecorder::askWhenFree()
{
    if (m_asking)
        return;
    if (m_questions.empty() && m_toTell.isEmpty()) {
        m_free.stop();
        return;
    }
    // Never while a fight is on the table: looked at again in a moment.
    if (m_canAsk && !m_canAsk()) {
        if (!m_free.isActive())
            m_free.start();
        return;
    }
    m_free.stop();
    m_asking = true;
    const bool en = m_state.english();
    while (!m_toTell.isEmpty()) {
        const QString text = m_toTell.takeFirst();
        m_prompter.message(Prompter::Icon::Warning, caption(CompetitionText::StoreCaption, en), text,
                           Prompter::Buttons::Ok);
    }
    bool answered = false;
    while (!m_questions.empty()) {
        const Question q = m_questions.front();
        // Taken out of the queue as a copy before the box opens, because new questions may be
        // added while it is shown.
        m_questions.pop_front();
        // ask() stands first: with the operands the other way round, one answered question would
        // keep the following ones from being asked.
        answered = ask(q) || answered;
        // Lifted only after ask() has kept the answer, so the record goes out again with its
        // answer and not as it was before.
        m_awaitingAnswer.remove(q.recordId);
    }
    m_asking = false;
    if (answered)
        sendSoon();
    // What came while the boxes were open.
    if (!m_questions.empty() || !m_toTell.isEmpty())
        askWhenFree();
}

// Puts one question and writes the answer into the pending record. Yes sets `replaces` and clears
// `replacedBy`; No does the opposite and names the earlier record. Returns false without asking
// when the record is no longer pending.
bool CompetitionRecorder::ask(const Question &question)
{
    std::optional<PendingRecord> found = findPending(question.competitionId, question.recordId);
    if (!found)
        return false;
    PendingRecord &p = *found;
    TournamentRecord &r = p.record;
    const RecordSummary &earlier = question.current;
    const bool en = m_state.english();
    const QString table = earlier.tableNumber.isEmpty() ? earlier.host : earlier.tableNumber;
    const QString ended = QLocale(en ? QLocale::English : QLocale::Russian)
                              .toString(earlier.endedAt.toLocalTime(), QLocale::ShortFormat);
    const QString weightClass = r.division.isEmpty() ? r.weightClass : r.division + QLatin1Char(' ') + r.weightClass;
    const QString text = caption(CompetitionText::ReplaceQuestion, en).arg(weightClass, r.arm, table, ended);
    const bool yes = m_prompter.askYesNo(Prompter::Icon::Warning, caption(CompetitionText::ReplaceCaption, en), text,
                                         Prompter::Answer::No);
    r.replaces = yes;
    // No: kept behind the record the scorer was asked about.
    r.replacedBy = yes ? QString() : earlier.id;
    p.settled = true;
    keep(question.competitionId, p);
    return true;
}

// Runs a local event loop, so that the sender's answers and the scorer's boxes are handled while
// this call waits. A timer looks every 10 ms whether everything is answered or the time is up.
int CompetitionRecorder::sendWaiting(int timeoutMs)
{
    keepUnsaved();
    sendSoon();
    QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(10);
    connect(&tick, &QTimer::timeout, &loop, [&] {
        if (idle() || deadline.hasExpired())
            loop.quit();
    });
    if (!idle() && !deadline.hasExpired()) {
        tick.start();
        loop.exec();
    }
    // The questions asked meanwhile were answered: what they settled went out too.
    return m_waiting;
}

// Counts a record once even when it is in both places: two in the outbox and three in memory, one
// of them also in the outbox, make four. The signal is sent only when the number changes.
void CompetitionRecorder::updateWaiting()
{
    const QString competition = competitionId();
    int now = 0;
    if (!competition.isEmpty()) {
        now = m_outbox.count(competition);
        for (const Unsaved &u : std::as_const(m_unsaved))
            now += u.competitionId == competition && !m_outbox.holds(competition, u.pending.record.id);
    }
    if (now > 0 && m_retry.interval() > 0 && !m_retry.isActive())
        m_retry.start();
    if (now == 0)
        m_retry.stop();
    if (now != m_waiting) {
        m_waiting = now;
        emit waitingChanged(now);
    }
}

QJsonObject CompetitionRecorder::journalSection() const
{
    QJsonArray unsaved;
    for (const Unsaved &u : m_unsaved)
        unsaved.append(QJsonObject{{QStringLiteral("competition"), u.competitionId},
                                   {QStringLiteral("record"), u.pending.toJson()}});
    return {{QStringLiteral("startedAt"), m_startedAt.isValid() ? m_startedAt.toString(Qt::ISODateWithMs) : QString()},
            {QStringLiteral("eventId"), m_eventId},
            {QStringLiteral("firstArmId"), m_firstArmId},
            {QStringLiteral("lastRecordId"), m_lastRecordId},
            {QStringLiteral("unsaved"), unsaved}};
}

void CompetitionRecorder::restoreJournalSection(const QJsonObject &section)
{
    const QDateTime started =
        QDateTime::fromString(section.value(QStringLiteral("startedAt")).toString(), Qt::ISODateWithMs);
    m_startedAt = started.isValid() ? started.toUTC() : QDateTime();
    // An id that is not a UUID is read as empty; recordFinished() then makes a new event id, or
    // goes without the link to an earlier record.
    auto id = [&section](const char *key) {
        const QString text = section.value(QLatin1String(key)).toString();
        return isRecordId(text) ? text : QString();
    };
    m_eventId = id("eventId");
    m_firstArmId = id("firstArmId");
    m_lastRecordId = id("lastRecordId");
    // A record that the journal carried when the run was cut off: the
    // outbox takes it now (unless it had it already, maybe answered since).
    for (const QJsonValue &v : section.value(QStringLiteral("unsaved")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString competition = o.value(QStringLiteral("competition")).toString();
        const std::optional<PendingRecord> pending = PendingRecord::fromJson(o.value(QStringLiteral("record")).toObject());
        if (isRecordId(competition) && pending)
            m_unsaved.append({competition, *pending});
    }
    keepUnsaved();
    sendSoon();
}

} // namespace armscore
