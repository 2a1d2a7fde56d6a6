#pragma once

// Journals made in memory from tournaments played through the engine, and
// journals edited behind the checksum's back or with a fresh checksum.

#include "journal/JournalFormat.h"
#include "tests/common/EngineHarness.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

namespace armscore::test {

inline const QDateTime Written = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// The journal kept in memory: what the program writes after every change.
class MemoryJournal : public ChangeListener {
public:
    explicit MemoryJournal(const TournamentState &state) : m_state(state) {}
    void tournamentChanged(Change change) override
    {
        if (change == Change::Start)
            running = true;
        if (change == Change::End || change == Change::ReturnToEntry)
            running = false;
        bytes = encodeJournal(m_state, running ? EventStands::Running : standsWhenIdle(m_state), {}, Written);
    }
    bool running = false;
    QByteArray bytes;

private:
    const TournamentState &m_state;
};

// A journal of `pullers` pullers written while the dialog after `decisions`
// decisions (all won by Button1) waited.
inline QByteArray runningJournal(int pullers = 8, int decisions = 5)
{
    Harness h(11);
    h.addPullers(pullers);
    h.fixDraw();
    h.state.documents.TempName = QStringLiteral("abcde12345");
    MemoryJournal journal(h.state);
    h.tournament.addChangeListener(&journal);
    QByteArray waiting;
    h.policy = [&](const Harness &hh, int) {
        if (hh.decisions.size() == decisions) {
            waiting = journal.bytes;
            return Act::CloseYes;
        }
        return Act::Win1;
    };
    h.start();
    return waiting;
}

// Edits the payload of a journal and gives it the checksum that fits.
inline QByteArray withPayload(const QByteArray &journal, const std::function<void(QJsonObject &)> &edit)
{
    QJsonObject root = QJsonDocument::fromJson(journal).object();
    QJsonObject payload = root.value(QStringLiteral("payload")).toObject();
    edit(payload);
    const QByteArray compact = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    root.insert(QStringLiteral("payload"), payload);
    root.insert(QStringLiteral("checksum"),
                QString::fromLatin1("sha256:" + QCryptographicHash::hash(compact, QCryptographicHash::Sha256).toHex()));
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Sets the value at a path of keys ("undo/RestartRequested") in a JSON object.
inline void setAt(QJsonObject &object, const QStringList &path, const QJsonValue &value)
{
    if (path.size() == 1) {
        if (value.isUndefined())
            object.remove(path[0]);
        else
            object.insert(path[0], value);
        return;
    }
    QJsonObject inner = object.value(path[0]).toObject();
    setAt(inner, path.mid(1), value);
    object.insert(path[0], inner);
}

} // namespace armscore::test
