#include "competition/CompetitionRecorder.h"

#include "competition/CompetitionCaptions.h"
#include "competition/StateRecord.h"

#include <QLocale>
#include <QSysInfo>

namespace armscore {

CompetitionRecorder::CompetitionRecorder(TournamentState &state, Prompter &prompter, const QString &outboxFolder,
                                         QObject *parent)
    : QObject(parent), m_state(state), m_prompter(prompter), m_outbox(outboxFolder),
      m_host(QSysInfo::machineHostName())
{
    m_retry.setInterval(5000);
    connect(&m_retry, &QTimer::timeout, this, [this] { sendWaiting(); });
}

void CompetitionRecorder::setRetryInterval(int milliseconds)
{
    m_retry.setInterval(milliseconds);
    if (milliseconds <= 0)
        m_retry.stop();
}

void CompetitionRecorder::setStore(CompetitionStore *store)
{
    m_store = store;
    m_failureShown = false;
    if (m_store)
        sendWaiting();
    else
        updateWaiting();
}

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

void CompetitionRecorder::askReplace(TournamentRecord &r)
{
    r.replaces = false;
    r.replacedBy.clear();
    // The store tells best; without it, a record of the same class still waiting here.
    QString why;
    std::optional<RecordSummary> earlier = m_store->currentOf(r.classKey(), r.armSide(), &why);
    if (!earlier && !why.isEmpty()) {
        for (const TournamentRecord &w : m_outbox.pending(m_store->info().id)) {
            if (w.id != r.id && w.classKey() == r.classKey() && w.armSide() == r.armSide()) {
                RecordSummary s;
                s.id = w.id;
                s.weightClass = w.weightClass;
                s.arm = w.arm;
                s.tableNumber = w.tableNumber;
                s.host = w.host;
                s.endedAt = w.endedAt;
                earlier = s;
            }
        }
    }
    if (!earlier || earlier->id == r.id)
        return;
    // A corrected tournament is not a second one of its class: its record
    // takes the place of the one made at its first end without a question
    // (behind another table's record when the scorer kept that one then).
    if (m_state.log.reopened) {
        if (m_lastRecordId.isEmpty() || earlier->id == m_lastRecordId)
            r.replaces = true;
        else
            r.replacedBy = earlier->id;
        return;
    }
    const bool en = m_state.english();
    const QString table = earlier->tableNumber.isEmpty() ? earlier->host : earlier->tableNumber;
    const QString ended = QLocale(en ? QLocale::English : QLocale::Russian)
                              .toString(earlier->endedAt.toLocalTime(), QLocale::ShortFormat);
    const QString weightClass = r.division.isEmpty() ? r.weightClass : r.division + QLatin1Char(' ') + r.weightClass;
    const QString question = caption(CompetitionText::ReplaceQuestion, en).arg(weightClass, r.arm, table, ended);
    if (m_prompter.askYesNo(Prompter::Icon::Warning, caption(CompetitionText::ReplaceCaption, en), question,
                            Prompter::Answer::No))
        r.replaces = true;
    else
        r.replacedBy = earlier->id; // kept behind the record the scorer was asked about
}

void CompetitionRecorder::recordFinished()
{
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
    askReplace(r);
    if (r.doubleEvent && !r.secondArm)
        m_firstArmId = r.id;
    m_lastRecordId = r.id;

    // Kept on the disk before it goes out, so that nothing between is lost.
    const bool en = m_state.english();
    QString why;
    if (!m_outbox.put(m_store->info().id, r, en, &why)) {
        m_prompter.error(caption(CompetitionText::StoreCaption, en),
                         caption(CompetitionText::OutboxFailed, en).arg(why));
        CompetitionStore::Written written = m_store->write(r, &why);
        if (written == CompetitionStore::Written::Conflict) {
            askReplace(r);
            written = m_store->write(r, &why);
        }
        if (written == CompetitionStore::Written::Stored || written == CompetitionStore::Written::AlreadyThere) {
            emit recorded(r.id);
            return;
        }
        m_prompter.error(caption(CompetitionText::StoreCaption, en),
                         caption(CompetitionText::RecordFailed, en).arg(why));
        return;
    }
    sendWaiting();
    if (m_outbox.count(m_store->info().id) == 0)
        emit recorded(r.id);
}

int CompetitionRecorder::sendWaiting()
{
    if (!m_store || !m_store->isOpen()) {
        updateWaiting();
        return m_waiting;
    }
    const QString competition = m_store->info().id;
    QString why;
    for (TournamentRecord r : m_outbox.pending(competition)) {
        CompetitionStore::Written written = m_store->write(r, &why);
        if (written == CompetitionStore::Written::Conflict) {
            // Another table recorded the class first: this table's scorer
            // answers the question now, and the record goes with the answer.
            askReplace(r);
            if (!m_outbox.put(competition, r, m_state.english(), &why))
                break;
            written = m_store->write(r, &why);
        }
        if (written == CompetitionStore::Written::Failed || written == CompetitionStore::Written::Conflict)
            break;
        m_outbox.remove(competition, r.id);
        why.clear();
    }
    updateWaiting();
    if (m_waiting > 0 && !why.isEmpty() && !m_failureShown) {
        m_failureShown = true;
        const bool en = m_state.english();
        m_prompter.message(Prompter::Icon::Warning, caption(CompetitionText::StoreCaption, en),
                           caption(CompetitionText::RecordFailed, en).arg(why), Prompter::Buttons::Ok);
    }
    if (m_waiting == 0)
        m_failureShown = false;
    return m_waiting;
}

void CompetitionRecorder::updateWaiting()
{
    const int now = m_store && m_store->isOpen() ? m_outbox.count(m_store->info().id) : 0;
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
    return {{QStringLiteral("startedAt"), m_startedAt.isValid() ? m_startedAt.toString(Qt::ISODateWithMs) : QString()},
            {QStringLiteral("eventId"), m_eventId},
            {QStringLiteral("firstArmId"), m_firstArmId}};
}

void CompetitionRecorder::restoreJournalSection(const QJsonObject &section)
{
    const QDateTime started =
        QDateTime::fromString(section.value(QStringLiteral("startedAt")).toString(), Qt::ISODateWithMs);
    m_startedAt = started.isValid() ? started.toUTC() : QDateTime();
    const QString eventId = section.value(QStringLiteral("eventId")).toString();
    const QString firstArmId = section.value(QStringLiteral("firstArmId")).toString();
    m_eventId = isRecordId(eventId) ? eventId : QString();
    m_firstArmId = isRecordId(firstArmId) ? firstArmId : QString();
}

} // namespace armscore
