#pragma once

// Competitions made for the tests: records made up from a seed, and whole
// tournaments played through the engine with the real "Save Doc File" and
// recorded into a store.

#include "competition/CompetitionRecorder.h"
#include "competition/CompetitionStore.h"
#include "competition/StateRecord.h"
#include "competition/StoreSchema.h"
#include "tests/common/DocumentFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <random>

namespace armscore::test {

inline const char *const Scores[] = {"25", "17", "9", "5", "3", "2"};

// A finished tournament's record, made up: `pullers` pullers of `teams` teams
// (team names in varying spelling), places 1..6 to the first six drawn.
inline TournamentRecord syntheticRecord(unsigned seed, int pullers, const QString &weightClass,
                                        const QString &arm = QStringLiteral("Right"), int teams = 8)
{
    std::mt19937 g(seed);
    TournamentRecord r;
    r.id = newRecordId();
    r.eventId = newRecordId();
    r.eventType = QStringLiteral("One Arm Event");
    r.weightClass = weightClass;
    r.arm = arm;
    r.eventName = QStringLiteral("Cup");
    r.venue = QStringLiteral("Hall");
    r.eventDate = QStringLiteral("01.05.2024");
    r.tableNumber = QString::number(1 + seed % 4);
    r.english = true;
    r.host = QStringLiteral("table-%1").arg(seed % 4);
    r.endedAt = QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC).addSecs(qint64(seed) * 60);
    r.startedAt = r.endedAt.addSecs(-1800);
    std::vector<int> order(static_cast<size_t>(pullers));
    for (int i = 0; i < pullers; ++i)
        order[size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), g);
    QVector<QStringList> columns(21);
    for (int i = 0; i < pullers; ++i) {
        const int t = int(g() % unsigned(teams));
        QString team = t == 0 ? TeamFiller : QStringLiteral("Team\u00a0%1").arg(t);
        if (g() % 3 == 0)
            team = team.toUpper();
        PullerEntry p{i, QStringLiteral("Puller\u00a0%1\u00a0%2").arg(weightClass).arg(i + 1), QStringLiteral("1"),
                      team, QString::number(60 + i), QString(), QString()};
        const int rank = int(std::find(order.begin(), order.end(), i) - order.begin());
        if (rank < 6) {
            p.place = QString::number(rank + 1);
            p.score = QString::fromLatin1(Scores[rank]);
        }
        r.pullers.append(p);
        columns[0].append(p.name);
        columns[1].append(p.level);
        columns[2].append(p.team);
        columns[3].append(p.weight);
        columns[4].append(p.place);
        columns[5].append(QString::number(i + 1));
        columns[20].append(p.score);
    }
    for (int i = 0; i < pullers; ++i)
        r.draw.append(r.pullers[order[size_t(i)]].name);
    columns[6] = r.draw;
    columns[4].append(QString());
    columns[20].append(QString());
    for (int k = 0; k + 1 < pullers; k += 2)
        r.decisions.append({1, k / 2, 1, r.draw[k], r.draw[k + 1]});
    r.columns = columns;
    for (const QStringList &c : columns)
        r.shades.append(QString(c.size(), QLatin1Char('b')));
    return r;
}

// `n` pullers "Name k" of teams "Team k mod teams" in the table of an event.
inline void addTeamPullers(DocumentEvent &e, int n, int teams, const QString &prefix = QStringLiteral("Puller"))
{
    for (int i = 0; i < n; ++i)
        e.addPuller({QStringLiteral("%1 %2").arg(prefix).arg(i + 1), QStringLiteral("1"),
                     i % teams == 0 ? QString() : QStringLiteral("Team %1").arg(i % teams),
                     QStringLiteral("7%1.5").arg(i % 10)});
}

// An event played through the engine and recorded into a store in a file.
class RecordedEvent : public DocumentEvent {
public:
    explicit RecordedEvent(const QString &storeFile, unsigned seed = 1)
        : DocumentEvent(seed), recorder(state(), prompter, outboxDir.path())
    {
        QString why;
        if (!store.open(fileAddress(storeFile), QString(), CompetitionStore::Mode::CreateIfMissing, true, &why))
            qFatal("store: %s", qPrintable(why));
        recorder.setRetryInterval(0);
        recorder.setDoubleEventLists([this] { return &protocol.lists(); });
        recorder.setStore(&store);
        harness.tournament.addChangeListener(&recorder);
    }

    // The tournament played; its record, sent in the background, is then in
    // the store (or waiting, when the store did not take it).
    RunOutcome play(Harness::Policy policy = {})
    {
        const RunOutcome outcome = DocumentEvent::play(std::move(policy));
        recorder.sendWaiting();
        return outcome;
    }

    void setInfo(const QString &eventType, const QString &weightClass, const QString &arm, bool english = true)
    {
        TournamentState &s = state();
        s.EnglishUi = english ? 1 : 0;
        s.info.EventType = eventType;
        s.info.EventName = QStringLiteral("Cup \"North\"");
        s.info.WeightClass = weightClass;
        s.info.Arm = arm;
        s.info.Venue = QStringLiteral("Hall");
        s.info.EventDate = QStringLiteral("01.05.2024");
        s.info.TableNumber = QStringLiteral("2");
    }

    // The entries the protocol filled a work file with.
    TReplaces keptEntries(const QString &fileName) const
    {
        for (const ProtocolDocument::KeptDocument &d : protocol.keptDocuments())
            if (d.fileName == fileName)
                return d.entries;
        return {};
    }

    QTemporaryDir outboxDir;
    CompetitionStore store;
    CompetitionRecorder recorder;
};

// Databases that are not a competition of this program, as the SQL that
// makes them (read by SQLite and PostgreSQL alike). Each must be refused by
// every way of opening a store, and left exactly as it was.
struct ForeignDatabase {
    const char *name;
    QStringList statements;
};
inline QVector<ForeignDatabase> foreignDatabases()
{
    const QString ourVersionTable = QLatin1String(SchemaVersionTable);
    const QString invoices = QStringLiteral("CREATE TABLE invoices (id INTEGER PRIMARY KEY, total INTEGER NOT NULL)");
    QStringList versionTwoWithTablesOfOne{ourVersionTable, QStringLiteral("INSERT INTO schema_version VALUES (1, 2)")};
    versionTwoWithTablesOfOne += schemaMigrations().value(0);
    return {
        {"another program's tables",
         {QStringLiteral("CREATE TABLE notes (body TEXT)"), QStringLiteral("INSERT INTO notes VALUES ('x')")}},
        {"a version table like ours at version 1, beside another program's tables",
         {ourVersionTable, QStringLiteral("INSERT INTO schema_version VALUES (1, 1)"), invoices,
          QStringLiteral("INSERT INTO invoices VALUES (1, 100)")}},
        {"a version table like ours at version 0, beside another program's tables",
         {ourVersionTable, QStringLiteral("INSERT INTO schema_version VALUES (1, 0)"), invoices}},
        {"a version table like ours at a later version",
         {ourVersionTable, QStringLiteral("INSERT INTO schema_version VALUES (1, 9)"), invoices}},
        {"a version table of other columns",
         {QStringLiteral("CREATE TABLE schema_version (version TEXT NOT NULL, applied_at TEXT)"),
          QStringLiteral("INSERT INTO schema_version VALUES ('2024.1', 'yesterday')")}},
        {"a version table of other columns, alone and empty",
         {QStringLiteral("CREATE TABLE schema_version (version INTEGER)")}},
        {"a version table of two rows",
         {ourVersionTable, QStringLiteral("INSERT INTO schema_version VALUES (1, 1)"),
          QStringLiteral("INSERT INTO schema_version VALUES (2, 1)")}},
        {"a version that its tables do not match", versionTwoWithTablesOfOne},
    };
}

// Everything a database holds: every table with its columns and all its
// rows, in a fixed order. Equal before and after means nothing was changed.
inline QString databaseSnapshot(const QSqlDatabase &db)
{
    QStringList out;
    for (const auto &[table, columns] : shapeOf(db)) {
        QStringList names(columns.begin(), columns.end());
        names.sort();
        out << table + QStringLiteral(": ") + names.join(QLatin1Char(','));
        QSqlQuery q(db);
        QStringList rows;
        if (q.exec(QStringLiteral("SELECT * FROM ") + table)) {
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.record().fieldName(i) + QLatin1Char('=') + q.value(i).toString();
                values.sort();
                rows << values.join(QLatin1Char(' '));
            }
        }
        rows.sort();
        out << rows;
    }
    return out.join(QLatin1Char('\n'));
}

inline Harness::Policy mixedPolicy(unsigned seed)
{
    return [seed](const Harness &h, int stage) { return fightOutcome(seed, stage, h.state.dialog(stage)); };
}

// Decides by fightOutcome, with a back button now and then (never twice in a row).
inline Harness::Policy policyWithBacks(unsigned seed)
{
    auto g = std::make_shared<std::mt19937>(seed);
    auto lastBack = std::make_shared<bool>(false);
    return [seed, g, lastBack](const Harness &h, int stage) {
        if (!*lastBack && stage > 1 && (*g)() % 8 == 0 && h.backs < 6) {
            *lastBack = true;
            return Act::Back;
        }
        *lastBack = false;
        return fightOutcome(seed, stage, h.state.dialog(stage));
    };
}

} // namespace armscore::test
