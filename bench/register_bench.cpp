// The participant register: checking and loading a full list file (also a
// UTF-8 one and a file far too large), and entering a full field through
// the entry checks.

#include "engine/Captions.h"
#include "register/ListFile.h"
#include "register/ParticipantEntry.h"

#include <QFile>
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

// A spreadsheet's UTF-8 list without a byte-order mark: both readings are
// weighed before the lines are checked.
void BM_LoadUtf8ListByEvidence(benchmark::State &st)
{
    const QByteArray bytes = fullList().toUtf8();
    const WeightRule rule{true, QStringLiteral("80")};
    for (auto _ : st)
        benchmark::DoNotOptimize(checkListBytes(bytes, rule));
}
BENCHMARK(BM_LoadUtf8ListByEvidence);

// A 1 GB file chosen by mistake is refused from its size, unread.
void BM_RefuseGigabyteFile(benchmark::State &st)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("huge.txt")));
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(1) << 30)) { // sparse: no disk taken
        st.SkipWithError("cannot make the file");
        return;
    }
    file.close();
    const WeightRule rule{true, QStringLiteral("80")};
    for (auto _ : st)
        benchmark::DoNotOptimize(LoadListFromFile(file.fileName(), rule));
}
BENCHMARK(BM_RefuseGigabyteFile);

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
