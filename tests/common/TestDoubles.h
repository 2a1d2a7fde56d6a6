#pragma once

// The test doubles of every suite and benchmark: a prompter that records
// every box and answers from queues, a seeded random source that counts its
// calls, and main-window actions that count the run loop's presses.

#include "engine/Interfaces.h"
#include "engine/TournamentState.h"
#include "register/RatingSort.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <deque>
#include <functional>
#include <random>

namespace armscore::test {

class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        Icon icon;
        QString caption;
        QString text;
        Buttons buttons;
        Answer defaultAnswer;
    };
    QVector<Shown> shown;
    std::deque<Answer> answers; // questions, in order
    std::deque<QString> files;  // open and save dialogs, in order
    // Questions and file dialogs with nothing queued end the test at once;
    // otherwise they get No / Cancel / a cancelled dialog.
    bool strict = false;
    bool alwaysYes = false;     // a driver's way out after a failure
    QStringList proposals;      // what save dialogs proposed
    QStringList filters;
    QStringList opened;         // what was opened with the desktop
    QStringList messages;       // the texts of every box shown, in order

    using Prompter::message;
    Answer message(Icon icon, const QString &caption, const QString &text, Buttons buttons,
                   Answer defaultAnswer) override
    {
        shown.append({icon, caption, text, buttons, defaultAnswer});
        messages.append(text);
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        if (alwaysYes)
            return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
        if (answers.empty()) {
            if (strict)
                qFatal("unexpected question: %s", qPrintable(text));
            return buttons == Buttons::OkCancel ? Answer::Cancel : Answer::No;
        }
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    QString saveFileName(const QString &, const QString &proposed, const QString &filter) override
    {
        proposals.append(proposed);
        filters.append(filter);
        return nextFile();
    }
    int chosenType = 0; // the file type every save dialog with a choice returns
    QString saveFileNameOfType(const QString &caption, const QString &proposed, const QString &filter,
                               int &type) override
    {
        type = chosenType;
        return saveFileName(caption, proposed, filter);
    }
    QString openFileName(const QString &, const QString &filter) override
    {
        filters.append(filter);
        return nextFile();
    }
    void openExternally(const QString &path) override { opened.append(path); }

    QStringList texts() const { return messages; }
    int errors() const
    {
        int n = 0;
        for (const Shown &s : shown)
            n += s.icon == Icon::Error;
        return n;
    }

private:
    QString nextFile()
    {
        if (files.empty()) {
            if (strict)
                qFatal("unexpected file dialog");
            return QString();
        }
        const QString f = files.front();
        files.pop_front();
        return f;
    }
};

// A uniform draw from a seeded generator; `calls` counts the draws.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(unsigned seed = 1) : m_engine(seed) {}
    int bounded(int bound) override
    {
        ++calls;
        return int(std::uniform_int_distribution<int>(0, bound - 1)(m_engine));
    }
    int calls = 0;

private:
    std::mt19937 m_engine;
};

// The run loop's presses of "Rating" and "Save Doc File": counted, "Rating"
// sorting the state's table when a state is given, each followed by its hook.
class RecordingActions : public MainActions {
public:
    explicit RecordingActions(TournamentState *state = nullptr) : m_state(state) {}
    void button3Click() override
    {
        ++ratings;
        if (m_state)
            RatingClick(*m_state);
        if (onButton3)
            onButton3();
    }
    void button4Click() override
    {
        ++fills;
        if (onButton4)
            onButton4();
    }
    int ratings = 0;
    int fills = 0;
    std::function<void()> onButton3, onButton4;

private:
    TournamentState *m_state;
};

} // namespace armscore::test
