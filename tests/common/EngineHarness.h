#pragma once

// A tournament driven without widgets: a scripted prompter, a presenter that
// asks a decision function what the scorer does at every showing, and a
// seeded random source.

#include "engine/Interfaces.h"
#include "engine/Tournament.h"
#include "engine/TournamentState.h"
#include "register/RatingSort.h"
#include "tests/common/TestDoubles.h"

#include <QString>
#include <QVector>

#include <deque>
#include <functional>
#include <random>

namespace armscore::test {

// Handled: the policy has acted on the dialog itself (a correction from it);
// the dialog closes with OK.
enum class Act { Win1, Win2, Back, CloseNo, CloseYes, Handled };

struct Showing {
    int stage;
    int fight;
    DialogTexts texts;
};

struct Decision {
    int stage;
    QString winner;
    QString loser;
};




class Harness : public FightPresenter {
public:
    using Policy = std::function<Act(const Harness &, int stage)>;

    explicit Harness(unsigned seed = 1)
        : random(seed), actions(&state), tournament(state, prompter, actions, random)
    {
        tournament.setPresenter(this);
        state.info.EventType = QStringLiteral("Двоеборье");
    }

    void addPullers(int n, const QString &prefix = QStringLiteral("P"))
    {
        for (int i = 0; i < n; ++i)
            addPuller(QStringLiteral("%1%2").arg(prefix).arg(i + 1, 2, 10, QLatin1Char('0')));
    }
    void addPuller(const QString &name)
    {
        state.appendParticipant(name, LevelFiller, TeamFiller, WeightFiller);
    }
    // The draw in table order, so that tests know who meets whom.
    void fixDraw()
    {
        for (int k = 0; k < state.PullerCount; ++k)
            state.draw.DrawIndex[k] = k;
        state.draw.LastDrawCount = state.PullerCount;
    }

    RunOutcome start() { return tournament.Button2Click(); }

    DialogResult showLive(int stage) override
    {
        showings.append({stage, state.tour.FightIndex, state.dialog(stage)});
        if (showings.size() > 5000)
            qFatal("the run loop shows dialogs without end");
        FightRules &d = tournament.fightRules();
        const Act act = policy ? policy(*this, stage) : Act::Win1;
        const DialogTexts texts = state.dialog(stage);
        switch (act) {
        case Act::Win1:
            decisions.append({stage, texts.button1, texts.button2});
            return d.button1Click(stage);
        case Act::Win2:
            decisions.append({stage, texts.button2, texts.button1});
            return d.button2Click(stage);
        case Act::Back:
            ++backs;
            return d.button3Click(stage);
        case Act::CloseNo:
            prompter.answers.push_back(Prompter::Answer::No);
            return d.closeRequest(stage);
        case Act::CloseYes:
            prompter.answers.push_back(Prompter::Answer::Yes);
            return d.closeRequest(stage);
        case Act::Handled:
            return DialogResult::Ok;
        }
        return DialogResult::Cancel;
    }

    int liveFights(int stage) const
    {
        int n = 0;
        for (const Decision &d : decisions)
            n += d.stage == stage;
        return n;
    }
    QString placeOf(const QString &name) const
    {
        for (int r = 0; r < state.PullerCount; ++r)
            if (state.line(RichEdit::RichEdit1, r) == name)
                return state.line(RichEdit::RichEdit5, r);
        return QStringLiteral("?");
    }
    QString holderOf(const QString &place) const
    {
        for (int r = 0; r < state.PullerCount; ++r)
            if (state.line(RichEdit::RichEdit5, r) == place)
                return state.line(RichEdit::RichEdit1, r);
        return QString();
    }
    // The columns of the whole window, for comparing two runs.
    QVector<TextColumn> columns() const
    {
        QVector<TextColumn> out;
        for (int c = 1; c <= ColumnCount; ++c)
            out.append(state.column(columnAt(c)));
        return out;
    }

    TournamentState state;
    ScriptedPrompter prompter;
    SeededRandom random;
    RecordingActions actions;
    Tournament tournament;
    Policy policy;
    QVector<Showing> showings;
    QVector<Decision> decisions;
    int backs = 0;
};

// A decision that depends only on the fight (stage and the two names), so that
// a fight shown again after an undo is decided the same way, and the same in
// every run (qHash is seeded afresh in each process).
inline Act fightOutcome(unsigned seed, int stage, const DialogTexts &t)
{
    quint32 h = 2166136261u ^ seed;
    auto mix = [&h](const QString &text) {
        for (QChar c : text)
            h = (h ^ c.unicode()) * 16777619u;
        h = (h ^ 0xffffu) * 16777619u;
    };
    mix(t.button1);
    mix(t.button2);
    std::mt19937 g{h ^ (quint32(stage) * 0x9e3779b9u)};
    return (g() & 1) ? Act::Win1 : Act::Win2;
}

} // namespace armscore::test
