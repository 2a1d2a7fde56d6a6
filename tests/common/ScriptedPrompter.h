#pragma once

// The prompter of the tests: records every box shown, answers questions from
// a queue (No or Cancel when it is empty) and save dialogs from another
// (cancelled when empty).

#include "Interfaces.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <deque>

namespace armscore::test {

class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        Icon icon;
        QString caption;
        QString text;
        Buttons buttons;
    };
    QVector<Shown> shown;
    std::deque<Answer> answers;    // questions, in order
    std::deque<QString> savePaths; // save dialogs, in order
    bool alwaysYes = false;        // a driver's way out after a failure
    QStringList proposals;         // what save dialogs proposed
    QStringList filters;
    QStringList opened;            // what was opened with the desktop
    QStringList messages;          // the texts of every box shown, in order

    Answer message(Icon icon, const QString &caption, const QString &text, Buttons buttons) override
    {
        shown.append({icon, caption, text, buttons});
        messages.append(text);
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        if (alwaysYes)
            return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
        if (answers.empty())
            return buttons == Buttons::OkCancel ? Answer::Cancel : Answer::No;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    QString saveFileName(const QString &, const QString &proposed, const QString &filter) override
    {
        proposals.append(proposed);
        filters.append(filter);
        if (savePaths.empty())
            return QString();
        const QString p = savePaths.front();
        savePaths.pop_front();
        return p;
    }
    QString openFileName(const QString &, const QString &) override { return QString(); }
    void openExternally(const QString &path) override { opened.append(path); }

    QStringList texts() const { return messages; }
    int errors() const
    {
        int n = 0;
        for (const Shown &s : shown)
            n += s.icon == Icon::Error;
        return n;
    }
};

} // namespace armscore::test
