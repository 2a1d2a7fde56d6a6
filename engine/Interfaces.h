#pragma once

// The ways the rules reach the user and the outside world. The shell implements
// them with Qt widgets; tests and armscore-trace implement them with scripted
// answers.

#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <vector>

namespace armscore {

// Questions, messages, file dialogs and the desktop's "open".
class Prompter {
public:
    enum class Icon { None, Information, Warning, Error };
    enum class Buttons { Ok, YesNo, OkCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Prompter() = default;
    // `defaultAnswer` is the button that Enter presses. A question whose Yes
    // (or OK) loses work has No (or Cancel) as its default; Esc always gives
    // No or Cancel.
    virtual Answer message(Icon icon, const QString &caption, const QString &text, Buttons buttons,
                           Answer defaultAnswer) = 0;
    // With Yes or OK as the default.
    Answer message(Icon icon, const QString &caption, const QString &text, Buttons buttons)
    {
        return message(icon, caption, text, buttons, buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok);
    }
    // A save dialog; returns the chosen path, or an empty text when cancelled.
    // The dialog adds no suffix and asks no overwrite question of its own.
    virtual QString saveFileName(const QString &caption, const QString &proposed, const QString &filter) = 0;
    // The same with a choice of file types: `filter` holds "description|pattern"
    // pairs, and `chosenType` comes back as the 0-based pair the user chose.
    // A prompter that offers no choice keeps the first.
    virtual QString saveFileNameOfType(const QString &caption, const QString &proposed, const QString &filter,
                                       int &chosenType)
    {
        chosenType = 0;
        return saveFileName(caption, proposed, filter);
    }
    virtual QString openFileName(const QString &caption, const QString &filter) = 0;
    // Opens a file or address with the desktop's default application.
    virtual void openExternally(const QString &pathOrUrl) = 0;

    // Shorthands.
    void information(const QString &caption, const QString &text)
    {
        message(Icon::Information, caption, text, Buttons::Ok);
    }
    void error(const QString &caption, const QString &text) { message(Icon::Error, caption, text, Buttons::Ok); }
    bool askYesNo(Icon icon, const QString &caption, const QString &text, Answer defaultAnswer = Answer::Yes)
    {
        return message(icon, caption, text, Buttons::YesNo, defaultAnswer) == Answer::Yes;
    }
};

// Answers for nobody: OK boxes are acknowledged, questions get No or Cancel,
// file dialogs are cancelled. For work done without a user (replays on trial,
// benchmarks).
class SilentPrompter : public Prompter {
public:
    using Prompter::message;
    int shown = 0;
    Answer message(Icon, const QString &, const QString &, Buttons buttons, Answer) override
    {
        ++shown;
        return buttons == Buttons::Ok ? Answer::Ok : buttons == Buttons::OkCancel ? Answer::Cancel : Answer::No;
    }
    QString saveFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString openFileName(const QString &, const QString &) override { return QString(); }
    void openExternally(const QString &) override {}
};

// Result of showing a fight dialog: OK after a decision or a back button, Cancel
// after a close that did not end the program, Quit when the scorer chose to end it.
enum class DialogResult { Ok, Cancel, Quit };

// Shows the fight dialog of a stage modally. The show handler has already set
// its texts (TournamentState::dialog(stage)); while it is open, the presenter
// passes the scorer's clicks to FightRules and returns what they returned.
class FightPresenter {
public:
    virtual ~FightPresenter() = default;
    virtual DialogResult showLive(int stage) = 0;
};

// Told after every change of the event that a journal of it must keep: from the
// run loop and the fight dialogs a live decision, a back button ("<<"), the
// start, a return to entry mode, the end of a tournament and the scorer's
// choice to end the program in a dialog; from the windows a change of the
// participant register, of the tournament information or the language, of the
// protocol documents (filled or saved), and of the main window's own (the
// rating order, a new tournament). Replayed decisions are not changes: they
// only rebuild what is already recorded. Shown tells that a fight dialog has
// just been set up for a live decision (never for a replay); it changes
// nothing that is kept, it is for those who follow the fight on screen.
// Correction tells that a decided result was corrected, or a finished
// tournament stepped back: the tournament runs again (from the fight after
// the corrected one, by the replay) and its next end replaces its result.
class ChangeListener {
public:
    enum class Change {
        Start, Decision, Back, ReturnToEntry, End, Quit, Register, Information, Documents, Window, Shown, Correction
    };
    virtual ~ChangeListener() = default;
    virtual void tournamentChanged(Change change) = 0;
};

// Tells each of several listeners of every change, in the order they were added.
class ChangeListeners : public ChangeListener {
public:
    void add(ChangeListener *listener)
    {
        if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
            m_listeners.push_back(listener);
    }
    void remove(ChangeListener *listener)
    {
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    }
    void tournamentChanged(Change change) override
    {
        for (ChangeListener *listener : m_listeners)
            listener->tournamentChanged(change);
    }

private:
    std::vector<ChangeListener *> m_listeners;
};

// Buttons of the main window that the run loop presses itself at the end of a
// tournament ("exactly as a click, whether or not the button is visible").
class MainActions {
public:
    virtual ~MainActions() = default;
    virtual void button3Click() = 0; // Rating / Return
    virtual void button4Click() = 0; // Save Doc File (fill or save)
};

// A uniform random integer in [0, bound).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int bounded(int bound) = 0;
};

// The same for the run loop's own presses and the draw: nothing is pressed,
// every draw step takes the first choice.
class NoActions : public MainActions {
public:
    void button3Click() override {}
    void button4Click() override {}
};
class NoRandom : public RandomSource {
public:
    int bounded(int) override { return 0; }
};

// The program's own random source: a generator seeded once from the
// system's entropy. Asking the system for every number of a draw (thousands
// of exchanges) costs milliseconds where the processor's random instruction
// is slow, as in many virtual machines.
class SystemRandom : public RandomSource {
public:
    SystemRandom();
    int bounded(int bound) override;

private:
    QRandomGenerator m_generator;
};

QString makeTempName(RandomSource &random);

} // namespace armscore
