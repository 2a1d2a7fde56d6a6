// The run loop's costs: a whole 32-puller tournament, and the deepest replay
// (a back button in the super final rebuilds the whole bracket).

#include "engine/Interfaces.h"
#include "engine/Tournament.h"
#include "engine/TournamentState.h"
#include "register/RatingSort.h"
#include "tests/common/TestDoubles.h"

#include <benchmark/benchmark.h>

#include <functional>

using namespace armscore;

namespace {



// Decides every fight by a fixed rule; the final goes to the puller with one
// loss so that the super final is played.
class Scripted : public FightPresenter {
public:
    explicit Scripted(Tournament &t) : m_t(t) {}
    std::function<bool(int stage)> backAt; // true: press "<<" at this showing
    std::function<void(int stage)> onShow;
    DialogResult showLive(int stage) override
    {
        if (onShow)
            onShow(stage);
        if (backAt && backAt(stage))
            return m_t.fightRules().button3Click(stage);
        ++m_count;
        if (stage == Stage::Final && m_count < 1000)
            return m_t.fightRules().button2Click(stage);
        return (m_count % 3) ? m_t.fightRules().button1Click(stage) : m_t.fightRules().button2Click(stage);
    }

private:
    Tournament &m_t;
    int m_count = 0;
};

void fill(TournamentState &s, int n)
{
    for (int i = 0; i < n; ++i)
        s.appendParticipant(QStringLiteral("Puller\u00a0%1").arg(i + 1), LevelFiller, TeamFiller, QStringLiteral("80,5"));
    s.info.EventType = QStringLiteral("Двоеборье");
}

// A 32-puller tournament ready to start.
struct Setup {
    Setup() { fill(s, 32); t.setPresenter(&presenter); }
    TournamentState s;
    SilentPrompter prompter;
    test::RecordingActions actions{&s};
    test::SeededRandom random;
    Tournament t{s, prompter, actions, random};
    Scripted presenter{t};
};

void BM_WholeTournament32(benchmark::State &bs)
{
    for (auto _ : bs) {
        Setup setup;
        benchmark::DoNotOptimize(setup.t.Button2Click());
    }
}
BENCHMARK(BM_WholeTournament32)->Unit(benchmark::kMicrosecond);

void BM_ReplayDeepestUndo32(benchmark::State &bs)
{
    for (auto _ : bs) {
        bs.PauseTiming();
        Setup setup;
        Scripted &presenter = setup.presenter;
        bool backed = false;
        bool timing = false;
        presenter.backAt = [&](int stage) {
            if (stage == Stage::SuperFinal && !backed) {
                backed = true;
                timing = true;
                bs.ResumeTiming(); // from the back button to the final shown again
                return true;
            }
            return false;
        };
        presenter.onShow = [&](int stage) {
            if (timing && stage == Stage::Final) {
                bs.PauseTiming();
                timing = false;
            }
        };
        benchmark::DoNotOptimize(setup.t.Button2Click());
        if (timing)
            bs.PauseTiming();
        bs.ResumeTiming();
    }
}
BENCHMARK(BM_ReplayDeepestUndo32)->Unit(benchmark::kMicrosecond);

} // namespace
