#include "engine/FightRules.h"

#include "engine/Captions.h"

namespace armscore {

namespace {

using RE = RichEdit;

// When a Group B decision of a tour sends its winner to the semifinal (the last
// Group B fight) and gives its loser place 4.
enum class SemifinalWhen {
    AIsTwo,     // b = 2 and a = 2 (tours 2, 3)
    AAtMostTwo, // b = 2 and a <= 2 (tours 4, 5: Group A may already be over)
    BIsTwo,     // b = 2 (tour 6)
    Always,     // every fight (tour 7)
};

// What differs between the seven tour dialogs.
struct TourRule {
    RE groupA;            // pairs of Group A (tour 1: every puller)
    RE groupB;            // pairs of Group B
    RE nextA;             // Group A winners of an ordinary fight
    RE nextB;             // Group A losers and Group B winners
    RE lastNext;          // the next pair shown at the tour's last fight
    bool lastNextDashes;  // ...as its line 0 and "--" (tours 6, 7)
    bool groupAFinalAtTwo;   // a = 2: the Group A fight is the last one
    bool groupAFinalAlways;  // every Group A fight is the last one (tour 5)
    SemifinalWhen semifinal;
    bool groupBShaded;    // Group B winners appended with the pair shading
    bool placeFiveAtThree; // b = 2 with a = 3 gives place 5 (tour 2, a field of 5)
    bool recordsFifthSixth;
    RE previousB;         // the previous tour's Group B column (five/six look-up)
};

// Tours 6 and 7 have no Group A column; the Group A test never holds for them,
// so the entry is never read.
const TourRule Tours[8] = {
    {},
    {RE::RichEdit7, RE::RichEdit7, RE::RichEdit8, RE::RichEdit9, RE::RichEdit8, false, false, false,
     SemifinalWhen::AIsTwo, true, false, false, RE::RichEdit7},
    {RE::RichEdit8, RE::RichEdit9, RE::RichEdit10, RE::RichEdit11, RE::RichEdit10, false, true, false,
     SemifinalWhen::AIsTwo, true, true, false, RE::RichEdit7},
    {RE::RichEdit10, RE::RichEdit11, RE::RichEdit12, RE::RichEdit13, RE::RichEdit12, false, true, false,
     SemifinalWhen::AIsTwo, true, false, true, RE::RichEdit9},
    {RE::RichEdit12, RE::RichEdit13, RE::RichEdit14, RE::RichEdit15, RE::RichEdit14, false, true, false,
     SemifinalWhen::AAtMostTwo, true, false, true, RE::RichEdit11},
    {RE::RichEdit14, RE::RichEdit15, RE::RichEdit18, RE::RichEdit16, RE::RichEdit16, false, false, true,
     SemifinalWhen::AAtMostTwo, true, false, true, RE::RichEdit13},
    {RE::RichEdit18, RE::RichEdit16, RE::RichEdit18, RE::RichEdit17, RE::RichEdit17, true, false, false,
     SemifinalWhen::BIsTwo, false, false, true, RE::RichEdit15},
    {RE::RichEdit18, RE::RichEdit17, RE::RichEdit18, RE::RichEdit19, RE::RichEdit19, true, false, false,
     SemifinalWhen::Always, false, false, false, RE::RichEdit16},
};

const char *const Scores[] = {"", "25", "17", "9", "5", "3", "2"};

bool isTour(int stage) { return stage >= 1 && stage <= 7; }

} // namespace

FightRules::FightRules(TournamentState &state, Prompter &prompter)
    : m_state(state), m_prompter(prompter)
{
}

DialogResult FightRules::showLive(int stage)
{
    show(stage);
    if (!m_presenter)
        return DialogResult::Cancel;
    const int underneath = m_onScreen;
    m_onScreen = stage;
    notify(ChangeListener::Change::Shown);
    const DialogResult r = m_presenter->showLive(stage);
    m_onScreen = underneath;
    if (r == DialogResult::Quit)
        m_quit = true;
    return r;
}

void FightRules::replay(int stage, int button)
{
    show(stage);
    if (button == 1)
        button1Click(stage);
    else if (button == 2)
        button2Click(stage);
}

// ---------------------------------------------------------------- show

void FightRules::show(int stage)
{
    TournamentState &s = m_state;
    const bool en = s.english();
    DialogTexts &d = s.dialog(stage);
    if (isTour(stage)) {
        showTour(stage);
    } else if (stage == Stage::Semifinal) {
        d.caption = d.label1 = caption(Text::Semifinal, en);
        d.label2 = caption(Text::NextPair, en);
        d.button1 = s.line(RE::RichEdit19, 0);
        d.button2 = s.line(RE::RichEdit19, 1);
        d.label3 = s.line(RE::RichEdit18, 0);
        d.label4 = s.line(RE::RichEdit18, 1);
    } else if (stage == Stage::Final) {
        d.caption = d.label1 = caption(Text::Final, en);
        d.label2 = caption(Text::Score, en);
        d.button1 = s.line(RE::RichEdit18, 0);
        d.button2 = s.line(RE::RichEdit18, 1);
        d.label3 = d.button1 + caption(Text::Underfeated, en);
        d.label4 = d.button2 + caption(Text::OneLoss, en);
    } else if (stage == Stage::SuperFinal) {
        d.caption = d.label1 = caption(Text::SuperFinal, en);
        d.label2 = caption(Text::Score, en);
        d.button1 = s.line(RE::RichEdit20, 0);
        d.button2 = s.line(RE::RichEdit20, 1);
        d.label3 = d.button1 + caption(Text::OneLoss, en);
        d.label4 = d.button2 + caption(Text::OneLoss, en);
    } else {
        return;
    }
    if (!s.undo.ReplayMode)
        s.undo.LastShownFight[stage] = s.tour.FightIndex;
}

void FightRules::showTour(int t)
{
    TournamentState &s = m_state;
    const TourRule &rule = Tours[t];
    const bool en = s.english();
    DialogTexts &d = s.dialog(t);
    d.label1 = caption(Text::Fight, en);
    d.label2 = caption(Text::NextPair, en);

    const int p = s.tour.PairLine[t];
    if (t == 1) {
        const int n = s.PullerCount;
        d.caption = tourCaption(1, true, en);
        d.button1 = s.line(RE::RichEdit7, p);
        d.button2 = s.line(RE::RichEdit7, p + 1);
        if (p + 3 < n) {
            d.label3 = s.line(RE::RichEdit7, p + 2);
            d.label4 = s.line(RE::RichEdit7, p + 3);
        } else {
            d.label3 = s.line(RE::RichEdit8, 0);
            d.label4 = s.line(RE::RichEdit8, 1);
        }
        return;
    }

    const int a = s.tour.GroupACount[t];
    const int c = s.tour.CarryA;
    if (p < a - c - 1) {
        d.caption = tourCaption(t, true, en);
        d.button1 = s.line(rule.groupA, p);
        d.button2 = s.line(rule.groupA, p + 1);
        s.tour.InGroupA[t] = 1;
    } else {
        d.caption = tourCaption(t, false, en);
        d.button1 = s.line(rule.groupB, p + c - a);
        d.button2 = s.line(rule.groupB, p + c - a + 1);
        if (t <= 6)
            s.tour.InGroupA[t] = 0;
    }

    // The next pair: the rules apply in order, a later one overwriting.
    if (p + 3 < a - c) {
        d.label3 = s.line(rule.groupA, p + 2);
        d.label4 = s.line(rule.groupA, p + 3);
    }
    if (a - c - 1 < p + 3) {
        d.label3 = s.line(rule.groupB, p + c - a + 2);
        d.label4 = s.line(rule.groupB, p + c - a + 3);
    }
    const bool lastFight = t == 7 || p + 3 >= 2 * s.tour.LastFightIndex + 2;
    if (lastFight) {
        d.label3 = s.line(rule.lastNext, 0);
        d.label4 = rule.lastNextDashes ? QStringLiteral("--") : s.line(rule.lastNext, 1);
    }
}

// ---------------------------------------------------------------- decisions

DialogResult FightRules::button1Click(int stage) { return decide(stage, true); }
DialogResult FightRules::button2Click(int stage) { return decide(stage, false); }

DialogResult FightRules::decide(int stage, bool firstWon)
{
    TournamentState &s = m_state;
    const DialogTexts &d = s.dialog(stage);
    const QString winner = firstWon ? d.button1 : d.button2;
    const QString loser = firstWon ? d.button2 : d.button1;

    if (isTour(stage)) {
        decideTour(stage, firstWon);
    } else if (stage == Stage::Semifinal) {
        s.AppendBlack(RE::RichEdit18, winner);
        s.SetPlace(loser, QStringLiteral("3"));
        if (!s.undo.ReplayMode)
            s.setRecorded(Stage::Semifinal, 0, firstWon ? 1 : 2);
        notify(ChangeListener::Change::Decision);
    } else if (stage == Stage::Final) {
        if (firstWon) {
            FinalPlacing(winner, loser);
            notify(ChangeListener::Change::Decision);
        } else {
            // The puller with one loss won: both now have one loss, and the
            // super final between the same two decides.
            s.AppendBlack(RE::RichEdit20, winner);
            s.AppendBlack(RE::RichEdit20, loser);
            notify(ChangeListener::Change::Decision);
            for (;;) {
                const DialogResult r = showLive(Stage::SuperFinal);
                if (r == DialogResult::Ok || r == DialogResult::Quit || !m_presenter)
                    break;
            }
        }
    } else if (stage == Stage::SuperFinal) {
        FinalPlacing(winner, loser);
        notify(ChangeListener::Change::Decision);
    }
    return DialogResult::Ok;
}

void FightRules::decideTour(int t, bool firstWon)
{
    TournamentState &s = m_state;
    const TourRule &rule = Tours[t];
    const DialogTexts &d = s.dialog(t);
    const QString w = firstWon ? d.button1 : d.button2;
    const QString l = firstWon ? d.button2 : d.button1;
    const int a = s.tour.GroupACount[t];
    const int b = s.tour.GroupBCount[t];

    const bool groupA = t == 1 || (t <= 6 && s.tour.InGroupA[t] == 1);
    if (groupA) {
        if (rule.groupAFinalAlways || (rule.groupAFinalAtTwo && a == 2)) {
            // The last Group A fight: the champion waits in the final.
            s.AppendBlack(RE::RichEdit18, w);
            s.AppendBlack(RE::RichEdit19, l);
        } else {
            s.tour.GroupACount[t + 1] += 1;
            s.AppendShaded(rule.nextA, w);
            s.tour.GroupBCount[t + 1] += 1;
            s.AppendShaded(rule.nextB, l);
        }
    } else {
        bool semifinal = false;
        switch (rule.semifinal) {
        case SemifinalWhen::AIsTwo: semifinal = b == 2 && a == 2; break;
        case SemifinalWhen::AAtMostTwo: semifinal = b == 2 && a <= 2; break;
        case SemifinalWhen::BIsTwo: semifinal = b == 2; break;
        case SemifinalWhen::Always: semifinal = true; break;
        }
        if (semifinal) {
            s.AppendBlack(RE::RichEdit19, w);
            s.SetPlace(l, QStringLiteral("4"));
        } else if (b != 2 || a == 3) {
            s.tour.GroupBCount[t + 1] += 1;
            if (rule.groupBShaded)
                s.AppendShaded(rule.nextB, w);
            else
                s.AppendBlack(rule.nextB, w);
            if (rule.placeFiveAtThree && b == 2 && a == 3)
                s.SetPlace(l, QStringLiteral("5"));
        }
        if (rule.recordsFifthSixth)
            recordFifthSixth(t, w, l);
    }
    if (!s.undo.ReplayMode)
        s.setRecorded(t, s.tour.FightIndex, firstWon ? 1 : 2);
    notify(ChangeListener::Change::Decision);
}

void FightRules::recordFifthSixth(int t, const QString &w, const QString &l)
{
    TournamentState &s = m_state;
    const int a = s.tour.GroupACount[t];
    const int b = s.tour.GroupBCount[t];
    const int c = s.tour.CarryA;
    const int p = s.tour.PairLine[t];
    if (b == 4) {
        if (p == a - c) {
            s.fifthSixth.FifthSixthWinner1 = w;
            s.fifthSixth.FifthSixthLoser1 = l;
        } else if (p == a - c + 2) {
            s.fifthSixth.FifthSixthWinner2 = w;
            s.fifthSixth.FifthSixthLoser2 = l;
        }
    } else if (b == 3) {
        s.fifthSixth.FifthSixthWinner1 = w;
        s.fifthSixth.FifthSixthLoser1 = l;
        // The puller carried on at the tour's start is looked up in the pair
        // of the previous tour's Group B column that he won.
        const QString x = s.line(Tours[t].groupB, 2);
        int first = -1;
        if (t == 3) {
            first = 0;
        } else {
            const int previous = s.tour.GroupBCount[t - 1];
            if (previous == 6)
                first = 4;
            else if (previous == 5 || (t == 4 && previous == 4))
                first = 2;
        }
        if (first < 0)
            return;
        const QString one = s.line(Tours[t].previousB, first);
        const QString two = s.line(Tours[t].previousB, first + 1);
        if (x == one) {
            s.fifthSixth.FifthSixthWinner2 = one;
            s.fifthSixth.FifthSixthLoser2 = two;
        } else if (x == two) {
            s.fifthSixth.FifthSixthWinner2 = two;
            s.fifthSixth.FifthSixthLoser2 = one;
        }
    }
}

void FightRules::FinalPlacing(const QString &winner, const QString &loser)
{
    TournamentState &s = m_state;
    s.SetPlace(winner, QStringLiteral("1"));
    s.SetPlace(loser, QStringLiteral("2"));

    auto holdsFourth = [&s](const QString &name) {
        if (name.isEmpty())
            return false;
        for (int r = 0; r <= s.PullerCount; ++r) {
            if (s.line(RE::RichEdit5, r) == QLatin1String("4") && s.line(RE::RichEdit1, r) == name)
                return true;
        }
        return false;
    };
    auto place = [&s](const QString &name, const char *text) {
        if (!name.isEmpty())
            s.SetPlace(name, QString::fromLatin1(text));
    };
    if (holdsFourth(s.fifthSixth.FifthSixthWinner1)) {
        place(s.fifthSixth.FifthSixthLoser1, "6");
        place(s.fifthSixth.FifthSixthLoser2, "5");
    }
    if (holdsFourth(s.fifthSixth.FifthSixthWinner2)) {
        place(s.fifthSixth.FifthSixthLoser2, "6");
        place(s.fifthSixth.FifthSixthLoser1, "5");
    }

    TextColumn &scores = s.column(RE::RichEdit21);
    for (int r = 0; r <= s.PullerCount; ++r) {
        const QString p = s.line(RE::RichEdit5, r);
        if (p.size() == 1 && p[0] >= QLatin1Char('1') && p[0] <= QLatin1Char('6'))
            scores.setText(r, QString::fromLatin1(Scores[p[0].unicode() - '0']));
    }
    s.control(Control::Button4).enabled = true;
}

// ---------------------------------------------------------------- back button

DialogResult FightRules::button3Click(int stage)
{
    return back(stage);
}

void FightRules::clearUndoFlags()
{
    m_state.undo.UndoInStage.fill(false);
    m_state.undo.UndoAtStageEnd.fill(false);
}

DialogResult FightRules::back(int stage)
{
    TournamentState &s = m_state;
    if (stage == Stage::FirstTour && s.tour.GroupBCount[2] <= 0) {
        // No 1st Tour fight decided in this pass: back to entry mode.
        s.flags.ReturnToEntry = true;
        return DialogResult::Ok;
    }
    if (isTour(stage)) {
        backTour(stage);
    } else {
        int target = 0;
        if (stage == Stage::SuperFinal) {
            target = Stage::Final;
        } else if (stage == Stage::Final) {
            target = Stage::Semifinal;
            s.setRecorded(Stage::Semifinal, 0, 0);
        } else if (stage == Stage::Semifinal) {
            for (int t = 7; t >= 1; --t) {
                if (s.recorded(t, s.undo.LastShownFight[t]) != 0) {
                    target = t;
                    s.setRecorded(t, s.undo.LastShownFight[t], 0);
                    break;
                }
            }
            s.setRecorded(Stage::Semifinal, 0, 0);
        } else {
            return DialogResult::Ok;
        }
        clearUndoFlags();
        if (target > 0) {
            s.undo.UndoInStage[target] = true;
            s.undo.UndoAtStageEnd[target] = true;
        }
    }
    s.ClearPlaces();
    s.undo.RestartRequested = true;
    notify(ChangeListener::Change::Back);
    return DialogResult::Ok;
}

void FightRules::backTour(int t)
{
    TournamentState &s = m_state;
    if (t == 1) {
        s.setRecorded(1, s.tour.FightIndex - 1, 0);
        s.undo.UndoInStage[1] = true;
        s.undo.UndoAtStageEnd.fill(false);
        return;
    }
    if (s.undo.LastShownFight[t] == 0) {
        // The first fight of the tour: reopen the last shown fight of the tour before.
        s.setRecorded(t, 0, 0);
        s.setRecorded(t - 1, s.undo.LastShownFight[t - 1], 0);
        for (int k = 1; k <= t - 2; ++k)
            s.undo.UndoInStage[k] = false;
        s.undo.UndoInStage[t - 1] = true;
        s.undo.UndoInStage[t] = false;
        s.undo.UndoAtStageEnd.fill(false);
        s.undo.UndoAtStageEnd[t - 1] = true;
    } else {
        s.setRecorded(t, s.tour.FightIndex - 1, 0);
        for (int k = 1; k <= t - 1; ++k)
            s.undo.UndoInStage[k] = false;
        s.undo.UndoInStage[t] = true;
        s.undo.UndoAtStageEnd.fill(false);
    }
}

// ---------------------------------------------------------------- close request

DialogResult FightRules::closeRequest(int stage)
{
    if (stage == Stage::FirstTour && m_state.tour.GroupBCount[2] <= 0) {
        m_state.flags.ReturnToEntry = true;
        return DialogResult::Ok;
    }
    if (stage == Stage::SuperFinal)
        return DialogResult::Cancel; // shown again at once, no question
    return askQuit();
}

DialogResult FightRules::askQuit()
{
    const bool en = m_state.english();
    const bool yes = m_prompter.askYesNo(Prompter::Icon::Warning, caption(Text::ExitCaption, en),
                                         caption(Text::ExitQuestion, en));
    if (yes) {
        m_quit = true;
        notify(ChangeListener::Change::Quit);
        return DialogResult::Quit;
    }
    return DialogResult::Cancel;
}

// ---------------------------------------------------------------- journal

void FightRules::notify(ChangeListener::Change change)
{
    // A replay re-applies what is already recorded; only the scorer's own
    // clicks change the event.
    if (m_listener && !m_state.undo.ReplayMode)
        m_listener->tournamentChanged(change);
}

} // namespace armscore
