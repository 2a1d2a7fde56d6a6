// The run loop's costs: a whole 32-puller tournament, the deepest replay
// (a back button in the super final rebuilds the whole bracket), and a
// correction of the first fight that keeps every later decision. The draw's
// costs: the exchange steps, and the draw that keeps team-mates apart.

#include "engine/Interfaces.h"
#include "engine/TeamsApartDraw.h"
#include "engine/Tournament.h"
#include "engine/TournamentState.h"
#include "register/RatingSort.h"
#include "tests/common/TestDoubles.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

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

// A correction of the 1st Tour's first fight of an ended 32-puller tournament
// whose every later decision is kept: the tournament played with that fight
// won by Button2, then its log and record saying Button1 won it. The
// correction gives it back to Button2, and the replay applies every later
// decision from the log to the end, places and scores with it.
struct Corrected {
    Corrected()
    {
        TournamentState s;
        fill(s, 32);
        s.info.EventType = QStringLiteral("Борьба на одну руку");
        SilentPrompter prompter;
        NoActions actions;
        test::SeededRandom random;
        Tournament t(s, prompter, actions, random);
        Scripted presenter(t);
        t.setPresenter(&presenter);
        t.Button2Click();
        // The first fight as if Button1 had won it.
        QVector<LoggedFight> fights = s.log.fights();
        fights[0].winner = 3 - fights[0].winner;
        s.log.clear();
        for (const LoggedFight &f : fights)
            s.log.append(f);
        s.setRecorded(1, 0, fights[0].winner);
        ended = s;
        winner = 3 - fights[0].winner;
    }
    TournamentState ended;
    int winner = 0;
};

// Nobody is asked: every later decision is kept.
class NobodyAsked : public FightPresenter {
public:
    DialogResult showLive(int) override
    {
        asked = true;
        return DialogResult::Quit;
    }
    bool asked = false;
};

void BM_CorrectFirstFight32(benchmark::State &bs)
{
    const Corrected setup;
    SilentPrompter prompter;
    NoActions actions;
    NoRandom random;
    for (auto _ : bs) {
        bs.PauseTiming();
        TournamentState s = setup.ended;
        Tournament t(s, prompter, actions, random);
        NobodyAsked presenter;
        t.setPresenter(&presenter);
        bs.ResumeTiming();
        benchmark::DoNotOptimize(t.correctFinished(0, setup.winner));
        bs.PauseTiming();
        if (presenter.asked || !s.flags.TournamentFinished)
            bs.SkipWithError("a later decision was not kept");
        bs.ResumeTiming();
    }
}
BENCHMARK(BM_CorrectFirstFight32)->Unit(benchmark::kMicrosecond);

// What the question before it tells, found out on a copy.
void BM_PreviewCorrectFirstFight32(benchmark::State &bs)
{
    const Corrected setup;
    TournamentState s = setup.ended;
    SilentPrompter prompter;
    NoActions actions;
    NoRandom random;
    Tournament t(s, prompter, actions, random);
    for (auto _ : bs) {
        const CorrectionPreview p = t.previewCorrection(0, setup.winner);
        if (!p.ends || p.dropped != 0)
            bs.SkipWithError("a later decision was not kept");
        benchmark::DoNotOptimize(p.kept);
    }
}
BENCHMARK(BM_PreviewCorrectFirstFight32)->Unit(benchmark::kMicrosecond);

// The 1st Tour draw of 32 pullers as the start makes it, from the seeded
// source: the 5000 exchange steps, or with team-mates kept apart.
void drawBench(benchmark::State &bs, const std::vector<int> &teamSizes)
{
    Setup setup;
    int row = 0;
    for (size_t t = 0; t < teamSizes.size(); ++t) {
        for (int i = 0; i < teamSizes[t]; ++i)
            setup.s.column(RichEdit::RichEdit3).setText(row++, QStringLiteral("Club\u00a0%1").arg(t + 1));
    }
    setup.s.info.KeepTeamsApart = teamSizes.empty() ? 0 : 1;
    for (auto _ : bs) {
        setup.s.draw.LastDrawCount = -1;
        setup.s.column(RichEdit::RichEdit7).clear();
        setup.t.draw();
        benchmark::DoNotOptimize(setup.s.draw.DrawOrder);
    }
}

void BM_Draw32(benchmark::State &bs) { drawBench(bs, {}); }
BENCHMARK(BM_Draw32)->Unit(benchmark::kMicrosecond);

// A draw that ignores teams keeps four teams of eight apart about once in 55
// draws; the figures below in the same way from the exact counts.
void BM_DrawApart32(benchmark::State &bs) { drawBench(bs, {8, 8, 8, 8}); }
BENCHMARK(BM_DrawApart32)->Unit(benchmark::kMicrosecond);

// One team of half the field: it can be kept apart, but only about one draw
// in 9200 that ignores teams does so.
void BM_DrawApart32HalfTeam(benchmark::State &bs) { drawBench(bs, {16, 8, 8}); }
BENCHMARK(BM_DrawApart32HalfTeam)->Unit(benchmark::kMicrosecond);

// One team of more than half the field: one pair of it is unavoidable, and
// about one draw in 1080 that ignores teams has no more.
void BM_DrawApart32DominantTeam(benchmark::State &bs) { drawBench(bs, {17, 5, 5, 5}); }
BENCHMARK(BM_DrawApart32DominantTeam)->Unit(benchmark::kMicrosecond);

// Seven teams of different sizes: about the most shapes there are to count.
void BM_DrawApart32MixedTeams(benchmark::State &bs) { drawBench(bs, {8, 7, 6, 5, 3, 2, 1}); }
BENCHMARK(BM_DrawApart32MixedTeams)->Unit(benchmark::kMicrosecond);

} // namespace
