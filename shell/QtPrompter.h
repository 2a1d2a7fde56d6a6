#pragma once

// Questions, messages and file dialogs on the screen, and the desktop's
// "open". Texts are shown as plain text. A test sets the next answer or file
// name beforehand; nothing is then shown and no modal dialog can hang it.

#include "engine/Interfaces.h"

#include <QPointer>
#include <QStringList>
#include <QVector>

#include <functional>

class QWidget;

namespace armscore {

// The file dialog's name filters of "description|pattern" pairs ("List|*.txt"
// becomes "List (*.txt)"; a pair whose description is its pattern stays the
// bare pattern).
QStringList qtNameFilters(const QString &filter);

class QtPrompter : public Prompter {
public:
    // `english` gives the language of the moment, for the boxes' buttons.
    explicit QtPrompter(std::function<bool()> english = {});

    // The window that owns boxes when no window of the program is active.
    void setParentWidget(QWidget *parent) { m_parent = parent; }

    using Prompter::message;
    Answer message(Icon icon, const QString &caption, const QString &text, Buttons buttons,
                   Answer defaultAnswer) override;
    QString saveFileName(const QString &caption, const QString &proposed, const QString &filter) override;
    QString saveFileNameOfType(const QString &caption, const QString &proposed, const QString &filter,
                               int &chosenType) override;
    QString openFileName(const QString &caption, const QString &filter) override;
    void openExternally(const QString &pathOrUrl) override;

    // --- Test facade ---
    struct Shown {
        Icon icon;
        QString caption;
        QString text;
        Buttons buttons;
        Answer defaultAnswer;
    };
    // Answers and file names are taken in order, one a box or a dialog; an
    // empty file name stands for a cancelled dialog.
    static void setNextAnswer(Answer answer);
    static void setNextFileName(const QString &fileName);
    // Headless: nothing is ever shown. A plain box returns OK; a question or a
    // file dialog without a prepared answer is counted in unanswered() and
    // gets Cancel / No / no file.
    static void setHeadless(bool headless);
    static const QVector<Shown> &shown();
    static const QStringList &opened();     // what openExternally was given
    static QStringList proposedFileNames(); // what save dialogs proposed
    static QStringList fileFilters();       // the filters file dialogs offered
    static int unanswered();
    static int pendingAnswers();
    static void reset();

private:
    QWidget *owner() const;
    bool english() const;

    std::function<bool()> m_english;
    QPointer<QWidget> m_parent;
};

} // namespace armscore
