// The participant register: checking and loading a full list file, and
// entering a full field through the entry checks.

#include "engine/Captions.h"
#include "register/ListFile.h"
#include "register/ParticipantEntry.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace armscore;

namespace {

QString fullList()
{
    QString text;
    for (int i = 0; i < MaxPullers; ++i)
        text += QStringLiteral("Фамилия%1 Имя\tКМС\tКоманда города %1\t7%2,5\r\n").arg(i).arg(i % 10);
    return text;
}

void BM_CheckFullListText(benchmark::State &st)
{
    const QString text = fullList();
    const WeightRule rule{true, QStringLiteral("80")};
    for (auto _ : st)
        benchmark::DoNotOptimize(checkListText(text, rule));
}
BENCHMARK(BM_CheckFullListText);

void BM_LoadFullListFile(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    QVector<ListEntry> entries;
    for (const ListEntry &e : checkListText(fullList(), {}).entries)
        entries.append(e);
    SaveListToFile(path, entries);
    const WeightRule rule{true, QStringLiteral("80")};
    for (auto _ : st)
        benchmark::DoNotOptimize(LoadListFromFile(path, rule));
}
BENCHMARK(BM_LoadFullListFile);

void BM_EnterThirtyTwoPullers(benchmark::State &st)
{
    SilentPrompter prompter;
    for (auto _ : st) {
        TournamentState state;
        state.info.EventType = caption(Text::DoubleEvent, true);
        state.info.WeightClass = QStringLiteral("80");
        ParticipantRegister reg(state, prompter);
        for (int i = 0; i < MaxPullers; ++i) {
            state.control(Control::Edit1).text = QStringLiteral("Puller %1").arg(i);
            state.control(Control::Edit5).text = QStringLiteral("75,5");
            reg.EnterKey();
        }
        benchmark::DoNotOptimize(state.PullerCount);
    }
}
BENCHMARK(BM_EnterThirtyTwoPullers);

} // namespace
