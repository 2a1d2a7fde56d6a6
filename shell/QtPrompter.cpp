/*
 * Puts questions, messages and file dialogs on the screen, with a process-wide record beside them.
 * A call that asks something first notes what it was given, then takes a queued reply if there is
 * one, then answers by itself when headless, and only after that builds a Qt dialog. The queues
 * are looked at even when not headless, so a reply left in them answers the next real question.
 * Button texts follow the language at the moment the box is built.
 */
#include "shell/QtPrompter.h"

#include "shell/ShellCaptions.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

#include <deque>
#include <optional>

namespace armscore {

namespace {

// Shared by all QtPrompter objects: replies waiting to be used, and the record of what was asked.
// Answers and file names have separate queues, so a message box cannot use up a name meant for a
// file dialog.
struct Facade {
    std::deque<Prompter::Answer> answers;
    std::deque<QString> fileNames;
    bool headless = false;
    QVector<QtPrompter::Shown> shown;
    QStringList opened;
    QStringList proposed;
    QStringList filters;
    int unanswered = 0;
};

Facade &facade()
{
    // Built at the first call and kept until the program ends, so a test can queue replies before
    // a QtPrompter exists.
    static Facade f;
    return f;
}

std::optional<Prompter::Answer> takeAnswer()
{
    Facade &f = facade();
    if (f.answers.empty())
        return std::nullopt;
    // Copied before the pop, which destroys the element that front() refers to.
    const Prompter::Answer a = f.answers.front();
    f.answers.pop_front();
    return a;
}

// An empty optional means that nothing was queued; a queued empty name is still a reply and ends
// the call as a cancelled dialog would.
std::optional<QString> takeFileName()
{
    Facade &f = facade();
    if (f.fileNames.empty())
        return std::nullopt;
    const QString name = f.fileNames.front();
    f.fileNames.pop_front();
    return name;
}

// Qt retranslates the standard buttons of a box whenever a translation is
// installed or removed (the interface's language switched, just before the
// box): the box keeps the texts of its own language instead, its question's.
class KeepButtonTexts : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning true stops the event before the watched button row can act on it; other events
        // pass through.
        return event->type() == QEvent::LanguageChange || QObject::eventFilter(watched, event);
    }
};

// The answer that changes nothing: No or Cancel where the box has one, otherwise Ok, the single
// button there is.
Prompter::Answer refusal(Prompter::Buttons buttons)
{
    switch (buttons) {
    case Prompter::Buttons::Ok: return Prompter::Answer::Ok;
    case Prompter::Buttons::YesNo: return Prompter::Answer::No;
    case Prompter::Buttons::OkCancel: return Prompter::Answer::Cancel;
    }
    return Prompter::Answer::Cancel;
}

} // namespace

QtPrompter::QtPrompter(std::function<bool()> english) : m_english(std::move(english)) {}

bool QtPrompter::english() const
{
    // Without a language function the buttons are English.
    return m_english ? m_english() : true;
}

namespace {

// Whether a window-modal dialog holds `window`: one of the windows it is modal
// to (its parent windows) is `window` or one of `window`'s own parents.
bool heldBy(const QWidget *modal, const QWidget *window)
{
    // Each step up from `window` is compared with all parents of the modal by top-level window, so
    // a child widget counts as its window. A modal without a parent holds nothing by this test.
    for (const QWidget *w = window; w; w = w->parentWidget()) {
        for (const QWidget *p = modal->parentWidget(); p; p = p->parentWidget())
            if (p->window() == w->window())
                return true;
    }
    return false;
}

} // namespace

QWidget *QtPrompter::owner() const
{
    // Either may be null: there may be no modal dialog open, or no window of the program may have
    // the focus.
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *active = QApplication::activeWindow();
    // A window that a window-modal dialog (a fight) leaves free owns the boxes
    // it asks for, so that they come over it and it stays in front after them.
    if (modal && active && active != modal && modal->windowModality() == Qt::WindowModal && !heldBy(modal, active))
        return active;
    if (modal)
        return modal;
    if (active)
        return active;
    // Null when no parent was set or it has since been destroyed; the box is then parentless.
    return m_parent.data();
}

Prompter::Answer QtPrompter::message(Icon icon, const QString &caption, const QString &text, Buttons buttons,
                                     Answer defaultAnswer)
{
    Facade &f = facade();
    // Recorded before any return, so prepared and headless boxes are in the list too.
    f.shown.append({icon, caption, text, buttons, defaultAnswer});
    // Returned as queued, without a check that the box has such a button.
    if (const auto a = takeAnswer())
        return *a;
    if (f.headless) {
        // A plain box has just one possible answer, so it does not count as unanswered.
        if (buttons != Buttons::Ok)
            ++f.unanswered;
        return refusal(buttons);
    }

    QMessageBox box(owner());
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText); // names typed by the scorer are data
    box.setText(text);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    const bool en = english();
    // The button keeps its standard identity and only its text is replaced, so exec() still
    // returns the standard code that the switch below expects.
    auto add = [&](QMessageBox::StandardButton b, UiText t) { box.addButton(b)->setText(armscore::caption(t, en)); };
    // Enter presses the default; Esc (and the close box) always refuses.
    switch (buttons) {
    case Buttons::Ok:
        add(QMessageBox::Ok, UiText::ButtonOk);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        add(QMessageBox::Yes, UiText::ButtonYes);
        add(QMessageBox::No, UiText::ButtonNo);
        box.setDefaultButton(defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        break;
    case Buttons::OkCancel:
        add(QMessageBox::Ok, UiText::ButtonOk);
        add(QMessageBox::Cancel, UiText::ButtonCancel);
        box.setDefaultButton(defaultAnswer == Answer::Cancel ? QMessageBox::Cancel : QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    // Installed after the texts are set. The filter is a child of the box and is deleted with it.
    if (auto *row = box.findChild<QDialogButtonBox *>())
        row->installEventFilter(new KeepButtonTexts(&box));
    const int result = box.exec();
    switch (result) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Cancel arrives here as well, and refusal() turns it into Answer::Cancel for an OkCancel box.
    default: return refusal(buttons);
    }
}

QStringList qtNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Takes the parts two at a time and drops a last part without a partner.
    // "Text|*.txt;*.log|*.dat|*.dat" gives "Text (*.txt *.log)" and "*.dat": semicolons become the
    // spaces Qt expects between patterns.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        out.append(description == parts[i + 1] ? patterns
                                               : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    // Text without a "|" has no pair and is passed on unchanged as the one filter.
    if (out.isEmpty())
        out.append(filter);
    return out;
}

QString QtPrompter::saveFileName(const QString &caption, const QString &proposed, const QString &filter)
{
    // The type is required by the shared routine and is dropped here.
    int type = 0;
    return saveFileNameOfType(caption, proposed, filter, type);
}

QString QtPrompter::saveFileNameOfType(const QString &caption, const QString &proposed, const QString &filter,
                                       int &chosenType)
{
    // Set first, so a prepared name, a headless call and a cancelled dialog all leave the caller
    // with type 0.
    chosenType = 0;
    Facade &f = facade();
    f.proposed.append(proposed);
    f.filters.append(filter);
    if (const auto name = takeFileName())
        return *name;
    if (f.headless) {
        ++f.unanswered;
        return QString();
    }
    QFileDialog dialog(owner(), caption, proposed);
    const QStringList filters = qtNameFilters(filter);
    dialog.setNameFilters(filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller adds the suffix and asks about replacing a file itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(QString());
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    // Accepted without a file counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // The index counts pairs from 0: choosing the second filter gives 1. A filter not found in the
    // list gives -1, which is raised to 0.
    chosenType = int(qMax<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())));
    return dialog.selectedFiles().constFirst();
}

QString QtPrompter::openFileName(const QString &caption, const QString &filter)
{
    Facade &f = facade();
    f.filters.append(filter);
    if (const auto name = takeFileName())
        return *name;
    if (f.headless) {
        ++f.unanswered;
        return QString();
    }
    QFileDialog dialog(owner(), caption);
    dialog.setNameFilters(qtNameFilters(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A name that does not exist reaches the caller, which reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void QtPrompter::openExternally(const QString &pathOrUrl)
{
    Facade &f = facade();
    // Noted even when headless, where nothing is opened.
    f.opened.append(pathOrUrl);
    if (f.headless)
        return;
    const QFileInfo file(pathOrUrl);
    // An existing absolute path is made a file URL, so that a "#" in a file name stays part of the
    // name and does not start a fragment. Anything else is read as a URL.
    const QUrl url = file.isAbsolute() && file.exists() ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
    QDesktopServices::openUrl(url); // a failure is not reported
}

void QtPrompter::setNextAnswer(Answer answer)
{
    facade().answers.push_back(answer);
}

void QtPrompter::setNextFileName(const QString &fileName)
{
    facade().fileNames.push_back(fileName);
}

void QtPrompter::setHeadless(bool headless)
{
    facade().headless = headless;
}

const QVector<QtPrompter::Shown> &QtPrompter::shown()
{
    // A reference to the live list: later boxes add to it and reset() empties it.
    return facade().shown;
}

const QStringList &QtPrompter::opened()
{
    return facade().opened;
}

QStringList QtPrompter::proposedFileNames()
{
    return facade().proposed;
}

QStringList QtPrompter::fileFilters()
{
    return facade().filters;
}

int QtPrompter::unanswered()
{
    return facade().unanswered;
}

int QtPrompter::pendingAnswers()
{
    // Both queues together; above zero after a test, it means that some prepared reply was not
    // asked for.
    return int(facade().answers.size() + facade().fileNames.size());
}

void QtPrompter::reset()
{
    Facade &f = facade();
    // The mode outlives the reset, so a headless run does not start showing dialogs once its
    // records are cleared.
    const bool headless = f.headless;
    f = Facade();
    f.headless = headless;
}

} // namespace armscore
