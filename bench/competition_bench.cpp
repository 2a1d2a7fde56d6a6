// The competition's costs: recording a finished 32-puller tournament into a
// store in a file (the record made from the state, its decisions found by
// playing it again, written in one durable transaction), what the end of a
// tournament costs the table itself with a competition open (the record made,
// carried by the journal's write of the end, put into the outbox; the store
// is written in the background), the team standings
// over 200 recorded tournaments of 32, and the results book of 200 and 1,000 protocols.
// For the live page of a competition: one table's picture stored, ten
// tables' pictures read, and what a board reads when the records change.

#include "bench/BenchSupport.h"
#include "competition/CompetitionRecorder.h"
#include "competition/CompetitionStore.h"
#include "competition/ResultsBook.h"
#include "competition/Standings.h"
#include "competition/StateRecord.h"
#include "engine/Tournament.h"
#include "journal/Journal.h"
#include "tests/common/TestDoubles.h"

#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace armscore;

namespace {

using bench::ensureApplication;

// A finished 32-puller tournament of eight teams.
const TournamentState &finishedState()
{
    static const TournamentState state = [] {
        TournamentState s;
        s.info.EventType = QStringLiteral("Борьба на одну руку");
        s.info.EventName = QStringLiteral("Кубок города");
        s.info.WeightClass = QStringLiteral("80");
        s.info.Arm = QStringLiteral("Правая");
        for (int i = 0; i < 32; ++i)
            s.appendParticipant(QStringLiteral("Иванов\u00a0Пётр %1").arg(i + 1), QStringLiteral("КМС"),
                                QStringLiteral("Команда %1").arg(i % 8), QString::number(70 + i));
        SilentPrompter prompter;
        NoActions actions;
        test::SeededRandom random(3);
        Tournament t(s, prompter, actions, random);
        bench::AlternatingScorer presenter(t);
        t.setPresenter(&presenter);
        t.Button2Click();
        return s;
    }();
    return state;
}

TournamentRecord recordOf(int k)
{
    static const TournamentRecord base = recordFromState(finishedState(), nullptr);
    TournamentRecord r = base;
    r.id = newRecordId();
    r.eventId = newRecordId();
    r.weightClass = QString::number(50 + k);
    r.endedAt = QDateTime::currentDateTimeUtc().addSecs(k);
    r.host = QStringLiteral("table-%1").arg(k % 10);
    return r;
}

// A new competition file in `dir`; the benchmark is skipped when it cannot be made.
bool openFile(CompetitionStore &store, const QTemporaryDir &dir, benchmark::State &st)
{
    QString why;
    if (store.open(fileAddress(dir.filePath(QStringLiteral("bench.armscore"))), {}, CompetitionStore::Mode::CreateNew,
                   false, &why))
        return true;
    st.SkipWithError(qPrintable(why));
    return false;
}

void BM_RecordTournament(benchmark::State &st)
{
    ensureApplication();
    QTemporaryDir dir;
    CompetitionStore store;
    if (!openFile(store, dir, st))
        return;
    QString why;
    const TournamentState &state = finishedState();
    int k = 0;
    for (auto _ : st) {
        TournamentRecord r = recordFromState(state, nullptr);
        r.id = newRecordId();
        r.weightClass = QString::number(++k); // a class of its own: no record replaces another
        r.endedAt = QDateTime::currentDateTimeUtc();
        if (r.decisions.size() != 62 || store.write(r, &why) != CompetitionStore::Written::Stored) {
            st.SkipWithError(qPrintable(why));
            break;
        }
    }
}
BENCHMARK(BM_RecordTournament)->Unit(benchmark::kMillisecond);

void BM_EndOfTournamentAtTheTable(benchmark::State &st)
{
    ensureApplication();
    QTemporaryDir dir;
    CompetitionStore store;
    if (!openFile(store, dir, st))
        return;
    TournamentState state = finishedState();
    SilentPrompter prompter;
    Journal journal(state, dir.filePath(QStringLiteral("journal")));
    CompetitionRecorder recorder(state, prompter, dir.filePath(QStringLiteral("outbox")));
    recorder.setRetryInterval(0);
    recorder.setJournal(&journal);
    recorder.setStore(&store);
    for (auto _ : st) {
        // As the run loop tells it: the recorder, then the journal.
        recorder.tournamentChanged(ChangeListener::Change::End);
        journal.tournamentChanged(ChangeListener::Change::End);
    }
    if (recorder.sendWaiting() != 0)
        st.SkipWithError("records were left waiting");
}
BENCHMARK(BM_EndOfTournamentAtTheTable)->Unit(benchmark::kMillisecond);

void BM_Standings(benchmark::State &st)
{
    ensureApplication();
    QTemporaryDir dir;
    CompetitionStore store;
    if (!openFile(store, dir, st))
        return;
    QString why;
    for (int k = 0; k < 200; ++k)
        store.write(recordOf(k), &why);
    for (auto _ : st) {
        const QVector<TeamStanding> standings = store.standings({}, false, &why);
        if (standings.size() != 8) {
            st.SkipWithError("standings");
            break;
        }
        benchmark::DoNotOptimize(standings.data());
    }
}
BENCHMARK(BM_Standings)->Unit(benchmark::kMillisecond);

// The results book of 200 and of 1,000 protocols, written as the window
// writes it (the protocols filled on every core); the counter says how many.
void BM_ResultsBook(benchmark::State &st)
{
    ensureApplication();
    QTemporaryDir dir;
    BookContents contents;
    contents.info.name = QStringLiteral("Кубок города");
    for (int k = 0; k < st.range(0); ++k)
        contents.records.append(recordOf(k));
    contents.standings = computeStandings(resultLines(contents.records));
    const QString path = dir.filePath(QStringLiteral("book.docx"));
    QString why;
    for (auto _ : st) {
        if (!writeResultsBook(contents, path, false, &why)) {
            st.SkipWithError(qPrintable(why));
            break;
        }
    }
    st.counters["cores"] = QThread::idealThreadCount();
}
BENCHMARK(BM_ResultsBook)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// A picture of a table at a fight, as its JSON goes to the store.
QByteArray pictureJson(int table)
{
    return QStringLiteral(R"({"phase":"fight","english":false,"table":"%1","eventName":"Кубок города",)"
                          R"("weightClass":"80","arm":{"en":"Right","ru":"Правая"},"stage":3,)"
                          R"("stageName":{"en":"3rd Tour, Group B","ru":"3-й тур, группа B"},)"
                          R"("fight":[{"name":"Иванов Пётр","team":"Динамо"},{"name":"Петров Иван","team":"Титан"}],)"
                          R"("next":[{"name":"Сидоров Олег","team":""},{"name":"Козлов Илья","team":"Динамо"}]})")
        .arg(table)
        .toUtf8();
}

// One showing on the board's thread: the table's row written (durably) in a file.
void BM_PublishTablePicture(benchmark::State &st)
{
    ensureApplication();
    QTemporaryDir dir;
    CompetitionStore store;
    if (!openFile(store, dir, st))
        return;
    const QByteArray picture = pictureJson(1);
    QString why;
    for (auto _ : st) {
        if (!store.publishTable(QStringLiteral("table-1"), QStringLiteral("1"), picture, &why)) {
            st.SkipWithError(qPrintable(why));
            break;
        }
    }
}
BENCHMARK(BM_PublishTablePicture)->Unit(benchmark::kMillisecond);

// Another table's picture told: every table's row read, ten tables.
void BM_ReadTablePictures(benchmark::State &st)
{
    ensureApplication();
    QTemporaryDir dir;
    CompetitionStore store;
    if (!openFile(store, dir, st))
        return;
    QString why;
    for (int t = 1; t <= 10; ++t)
        store.publishTable(QStringLiteral("table-%1").arg(t), QString::number(t), pictureJson(t), &why);
    for (auto _ : st) {
        const QVector<TablePicture> tables = store.tablePictures(&why);
        if (tables.size() != 10) {
            st.SkipWithError("tables");
            break;
        }
        benchmark::DoNotOptimize(tables.data());
    }
}
BENCHMARK(BM_ReadTablePictures)->Unit(benchmark::kMicrosecond);

// A record told: what a board reads again (the classes, every puller's line,
// the standings from them), over 200 recorded tournaments of 32.
void BM_BoardRecordsRead(benchmark::State &st)
{
    ensureApplication();
    QTemporaryDir dir;
    CompetitionStore store;
    if (!openFile(store, dir, st))
        return;
    QString why;
    for (int k = 0; k < 200; ++k)
        store.write(recordOf(k), &why);
    for (auto _ : st) {
        const QVector<RecordSummary> summaries = store.summaries(&why);
        const QVector<ResultLine> lines = store.resultLines(&why);
        const QVector<TeamStanding> standings = computeStandings(lines);
        if (summaries.size() != 200 || lines.size() != 200 * 32 || standings.size() != 8) {
            st.SkipWithError("records");
            break;
        }
        benchmark::DoNotOptimize(standings.data());
    }
}
BENCHMARK(BM_BoardRecordsRead)->Unit(benchmark::kMillisecond);

} // namespace
