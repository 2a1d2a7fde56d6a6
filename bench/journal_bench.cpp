// The journal's costs after a decision: one write of a 32-puller tournament
// at its semifinal (encode, checksum, QSaveFile with its flush to the disk,
// the folder synced), the same in the second arm of a double event with the
// first arm's protocol kept, the encoding alone, and reading it back with the
// trial replay that a restore makes.

#include "engine/Interfaces.h"
#include "engine/Tournament.h"
#include "engine/TournamentState.h"
#include "journal/Journal.h"
#include "journal/JournalDocuments.h"
#include "journal/JournalFormat.h"
#include "tests/common/TestDoubles.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace armscore;

namespace {


// Plays every tour of a 32-puller tournament and stops at the semifinal.
class UntilSemifinal : public FightPresenter {
public:
    explicit UntilSemifinal(Tournament &t) : m_t(t) {}
    DialogResult showLive(int stage) override
    {
        if (stage == Stage::Semifinal)
            return DialogResult::Quit;
        return (++m_count % 3) ? m_t.fightRules().button1Click(stage) : m_t.fightRules().button2Click(stage);
    }

private:
    Tournament &m_t;
    int m_count = 0;
};

TournamentState &semifinalState()
{
    static TournamentState state = [] {
        TournamentState s;
        SilentPrompter prompter;
        NoActions actions;
        test::SeededRandom random(7);
        for (int i = 0; i < 32; ++i)
            s.appendParticipant(QStringLiteral("Иванов\u00a0Пётр %1").arg(i + 1), QStringLiteral("КМС"),
                                QStringLiteral("Команда %1").arg(i % 8), QString::number(70 + i));
        s.documents.TempName = QStringLiteral("abcdefghij");
        Tournament t(s, prompter, actions, random);
        UntilSemifinal presenter(t);
        t.setPresenter(&presenter);
        t.Button2Click();
        return s;
    }();
    return state;
}

void BM_JournalWrite(benchmark::State &st)
{
    QTemporaryDir dir;
    TournamentState &s = semifinalState();
    Journal journal(s, dir.path());
    journal.tournamentChanged(ChangeListener::Change::Start);
    for (auto _ : st) {
        if (!journal.write())
            st.SkipWithError("journal write failed");
    }
    st.counters["bytes"] = double(encodeJournal(s, EventStands::Running).size());
}
BENCHMARK(BM_JournalWrite)->Unit(benchmark::kMicrosecond);

// The same write in the second arm of a double event, when the journal also
// carries the first arm's results and the 291 entries of its protocol.
void BM_JournalWriteSecondArm(benchmark::State &st)
{
    QTemporaryDir dir;
    TournamentState &s = semifinalState();
    SilentPrompter prompter;
    ProtocolDocument protocol(s, prompter);
    DoubleEventLists lists;
    lists.keepFirstArm(s);
    TReplaces entries = bracketEntries(s);
    protocol.restoreKept(lists, {{QStringLiteral("Table1.docx"), QStringLiteral("table"), entries, true}});
    Journal journal(s, dir.path());
    keepDocumentsInJournal(journal, protocol);
    journal.tournamentChanged(ChangeListener::Change::Start);
    for (auto _ : st) {
        if (!journal.write())
            st.SkipWithError("journal write failed");
    }
    QFile written(journal.path());
    st.counters["bytes"] = double(written.size());
}
BENCHMARK(BM_JournalWriteSecondArm)->Unit(benchmark::kMicrosecond);

void BM_JournalEncode(benchmark::State &st)
{
    const TournamentState &s = semifinalState();
    for (auto _ : st)
        benchmark::DoNotOptimize(encodeJournal(s, EventStands::Running));
}
BENCHMARK(BM_JournalEncode)->Unit(benchmark::kMicrosecond);

void BM_JournalReadAndCheck(benchmark::State &st)
{
    const QByteArray bytes = encodeJournal(semifinalState(), EventStands::Running);
    for (auto _ : st) {
        JournalContents c;
        if (!decodeJournal(bytes, c).ok())
            st.SkipWithError("journal does not read back");
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_JournalReadAndCheck)->Unit(benchmark::kMicrosecond);

} // namespace
