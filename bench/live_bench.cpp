// The live page under load, on loopback: 200 viewers on /events while a
// 32-puller tournament is played. Every viewer must receive every update, in
// order; the figures are the scorer's decision latency (from the click to the
// next fight set up, the live feed and the hand-over to the server included)
// with no viewer and with 200, and how long the last update takes to reach
// the last viewer.

#include "bench/BenchSupport.h"
#include "engine/Interfaces.h"
#include "engine/Tournament.h"
#include "engine/TournamentState.h"
#include "live/LiveFeed.h"
#include "live/LiveServer.h"
#include "live/LocalBoard.h"
#include "live/StoreBoard.h"
#include "tests/common/LiveClient.h"
#include "tests/common/TestDoubles.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace armscore;

namespace {

using bench::ensureApplication;

// Viewers on a thread of their own, as browsers elsewhere would be.
class Viewers {
public:
    Viewers(int count, quint16 port)
    {
        m_thread.start();
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_context,
            [&] {
                for (int k = 0; k < count; ++k)
                    m_streams.push_back(std::make_unique<test::EventStream>(port));
            },
            Qt::BlockingQueuedConnection);
    }
    ~Viewers()
    {
        QMetaObject::invokeMethod(
            m_context,
            [&] {
                m_streams.clear();
                delete m_context;
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    // Whether every viewer has received update `last`; every one's updates
    // are then checked to be consecutive from `first` on.
    bool allReceived(quint64 last)
    {
        bool all = true;
        QMetaObject::invokeMethod(
            m_context,
            [&] {
                for (const auto &s : m_streams)
                    all = all && !s->events.isEmpty() && s->events.last().id >= last;
            },
            Qt::BlockingQueuedConnection);
        return all;
    }
    QString orderFault(quint64 first, quint64 last)
    {
        QString fault;
        QMetaObject::invokeMethod(
            m_context,
            [&] {
                for (size_t v = 0; v < m_streams.size() && fault.isEmpty(); ++v) {
                    quint64 expected = first;
                    for (const auto &e : m_streams[v]->events) {
                        if (e.id < first)
                            continue;
                        if (e.id != expected) {
                            fault = QStringLiteral("viewer %1 got update %2 where %3 was due").arg(v).arg(e.id).arg(expected);
                            break;
                        }
                        ++expected;
                    }
                    if (fault.isEmpty() && expected != last + 1)
                        fault = QStringLiteral("viewer %1 stopped at update %2 of %3").arg(v).arg(expected - 1).arg(last);
                }
            },
            Qt::BlockingQueuedConnection);
        return fault;
    }

private:
    QThread m_thread;
    QObject *m_context = nullptr;
    std::vector<std::unique_ptr<test::EventStream>> m_streams;
};

// Decides every fight at once and notes how long each decision took until the
// next fight was set up and told.
class TimedScorer : public FightPresenter {
public:
    explicit TimedScorer(Tournament &t) : m_t(t) {}
    DialogResult showLive(int stage) override
    {
        if (m_clock.isValid())
            latencies.push_back(m_clock.nsecsElapsed());
        ++m_count;
        m_clock.start();
        if (stage == Stage::Final && m_count < 1000)
            return m_t.fightRules().button2Click(stage); // the super final is played too
        return (m_count % 3) ? m_t.fightRules().button1Click(stage) : m_t.fightRules().button2Click(stage);
    }
    std::vector<qint64> latencies;

private:
    Tournament &m_t;
    QElapsedTimer m_clock;
    int m_count = 0;
};

void BM_LiveDecisionLatency32(benchmark::State &bs)
{
    ensureApplication();
    const int viewerCount = int(bs.range(0));
    std::vector<qint64> latencies;
    qint64 lastArrival = 0;
    int updates = 0;
    LiveServer server;
    // The viewers all come from this computer here, not each from its own.
    LiveServer::Limits limits;
    limits.maxPerAddress = limits.maxClients;
    server.setLimits(limits);
    if (!server.start({QHostAddress(QHostAddress::LocalHost)}, 0)) {
        bs.SkipWithError("the server did not start");
        return;
    }
    for (auto _ : bs) {
        bs.PauseTiming();
        TournamentState state;
        for (int i = 0; i < 32; ++i) {
            state.column(RichEdit::RichEdit6).append(QString::number(i + 1));
            state.column(RichEdit::RichEdit1).append(QStringLiteral("Иванов\u00a0Пётр %1").arg(i + 1));
            state.column(RichEdit::RichEdit2).append(QStringLiteral("КМС"));
            state.column(RichEdit::RichEdit3).append(QStringLiteral("Команда %1").arg(i % 8));
            state.column(RichEdit::RichEdit4).append(QString::number(70 + i));
            state.PullerCount += 1;
        }
        state.info.EventType = QStringLiteral("Двоеборье");
        SilentPrompter prompter;
        NoActions actions;
        test::SeededRandom random(3);
        Tournament tournament(state, prompter, actions, random);
        TimedScorer scorer(tournament);
        tournament.setPresenter(&scorer);
        LiveFeed feed(state, tournament.fightRules());
        tournament.addChangeListener(&feed);
        // Numbered after what the server already sent, as one program's feed would be.
        static quint64 offset = 0;
        QObject::connect(&feed, &LiveFeed::pageChanged, &server,
                         [&server](quint64 seq, const QByteArray &page) { server.publish(offset + seq, page); });
        server.publish(offset + feed.sequence(), feed.page());
        const quint64 first = offset + feed.sequence();

        std::unique_ptr<Viewers> viewers;
        if (viewerCount > 0) {
            viewers = std::make_unique<Viewers>(viewerCount, server.port());
            QDeadlineTimer connected(30000);
            while (!viewers->allReceived(first) && !connected.hasExpired())
                QThread::msleep(5);
            if (server.streamCount() < viewerCount || !viewers->allReceived(first)) {
                bs.SkipWithError("the viewers did not all connect");
                return;
            }
        }
        bs.ResumeTiming();

        tournament.Button2Click();

        bs.PauseTiming();
        const quint64 last = offset + feed.sequence();
        updates += int(last - first);
        latencies.insert(latencies.end(), scorer.latencies.begin(), scorer.latencies.end());
        if (viewers) {
            QElapsedTimer arrival;
            arrival.start();
            QDeadlineTimer deadline(30000);
            while (!viewers->allReceived(last) && !deadline.hasExpired())
                QThread::usleep(200);
            lastArrival = std::max(lastArrival, arrival.nsecsElapsed());
            const QString fault = viewers->orderFault(first, last);
            if (!fault.isEmpty()) {
                bs.SkipWithError(fault.toUtf8().constData());
                return;
            }
        }
        offset = last;
        viewers.reset();
        bs.ResumeTiming();
    }
    std::sort(latencies.begin(), latencies.end());
    const auto us = [](qint64 ns) { return double(ns) / 1000.0; };
    double sum = 0;
    for (qint64 l : latencies)
        sum += double(l);
    bs.counters["viewers"] = viewerCount;
    bs.counters["updates"] = benchmark::Counter(updates, benchmark::Counter::kAvgIterations);
    bs.counters["decision_mean_us"] = us(qint64(sum / double(std::max<size_t>(1, latencies.size()))));
    bs.counters["decision_p99_us"] = us(latencies.empty() ? 0 : latencies[latencies.size() * 99 / 100]);
    bs.counters["decision_max_us"] = us(latencies.empty() ? 0 : latencies.back());
    bs.counters["last_update_to_all_us"] = us(lastArrival);
}
BENCHMARK(BM_LiveDecisionLatency32)->Arg(0)->Arg(200)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

LocalBoard twentyClasses()
{
    LocalBoard board;
    for (int c = 0; c < 20; ++c) {
        FinishedClass f;
        f.weightClass = QStringLiteral("%1 кг").arg(60 + 5 * c);
        f.arm = {QStringLiteral("Right"), QStringLiteral("Правая")};
        for (int p = 1; p <= 6; ++p)
            f.places.append({p, QStringLiteral("Иванов Пётр %1").arg(p), QStringLiteral("Команда %1").arg(p % 5),
                             (p == 1) ? 25 : 17});
        board.classFinished(f);
    }
    return board;
}

// The page data of one showing with 20 classes finished: the picture and
// the tables change, the finished classes and the standings are kept.
void BM_LivePageUpdate(benchmark::State &bs)
{
    ensureApplication();
    LocalBoard board = twentyClasses();
    TournamentState state;
    SilentPrompter prompter;
    FightRules rules(state, prompter);
    LiveFeed feed(state, rules);
    feed.setBoard(&board);
    for (auto _ : bs) {
        state.EnglishUi = 1 - state.EnglishUi;
        feed.refresh();
        benchmark::DoNotOptimize(feed.page().size());
    }
    feed.setBoard(nullptr);
}
BENCHMARK(BM_LivePageUpdate)->Unit(benchmark::kMicrosecond);

// The same when the board has changed (a class finished, another table):
// everything made again.
void BM_LivePageFromNothing(benchmark::State &bs)
{
    LocalBoard board = twentyClasses();
    LivePicture picture;
    quint64 seq = 0;
    for (auto _ : bs)
        benchmark::DoNotOptimize(LiveFeed::pageOf(++seq, picture, board));
}
BENCHMARK(BM_LivePageFromNothing)->Unit(benchmark::kMicrosecond);

// A showing with a competition open: the page data made and the picture
// handed to the store's board, whose own thread stores it. This is what the
// scorer's table waits for, whatever the store does.
void BM_StoreBoardShowing(benchmark::State &bs)
{
    ensureApplication();
    QTemporaryDir dir;
    CompetitionStore store;
    QString why;
    if (!store.open(fileAddress(dir.filePath(QStringLiteral("bench.armscore"))), {}, CompetitionStore::Mode::CreateNew,
                    false, &why)) {
        bs.SkipWithError(qPrintable(why));
        return;
    }
    TournamentState state;
    state.info.TableNumber = QStringLiteral("1");
    SilentPrompter prompter;
    FightRules rules(state, prompter);
    LiveFeed feed(state, rules);
    {
        StoreBoard board(store, QStringLiteral("table-1"));
        feed.setBoard(&board);
        for (auto _ : bs) {
            state.EnglishUi = 1 - state.EnglishUi;
            feed.refresh();
            benchmark::DoNotOptimize(feed.page().size());
        }
        feed.setBoard(nullptr);
    }
}
BENCHMARK(BM_StoreBoardShowing)->Unit(benchmark::kMicrosecond)->Iterations(20000);

} // namespace
