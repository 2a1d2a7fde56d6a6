/*
 * Runs the Competition menu: it opens, creates and closes the one store that the recorder, the
 * results window and the desk windows work on. Each opening ends in openStore, which detaches the
 * recorder and the listeners of competitionChanged before touching the store and attaches them
 * again only on success. closeCompetition detaches them in the same way and deletes the windows
 * before the store closes. showState brings the enabled actions and the main window's title into
 * line with the store, so it follows each change. The class actions go through m_table and do
 * nothing while it is null.
 */
#include "shell/CompetitionMenu.h"

#include "competition/CompetitionCaptions.h"
#include "shell/CompetitionDialogs.h"
#include "competition/DeskCaptions.h"
#include "competition/TableDesk.h"
#include "shell/CompetitionWindow.h"
#include "shell/DeskWindows.h"
#include "shell/MainWindow.h"
#include "shell/PasswordKeeper.h"

#include <QAction>
#include <QMenu>

namespace armscore {

using T = CompetitionText;

namespace {

const QString FileFilter = QStringLiteral("Armscore competition (*.armscore)|*.armscore");

} // namespace

CompetitionMenu::CompetitionMenu(TForm1 &mainWindow, CompetitionStore &store, CompetitionRecorder &recorder,
                                 Prompter &prompter, std::function<bool()> english)
    : QObject(&mainWindow), m_main(mainWindow), m_store(store), m_recorder(recorder), m_prompter(prompter),
      m_english(std::move(english))
{
    m_menu = mainWindow.mainMenu(TForm1::MainMenu::Competition);
    // The actions start without text; retranslate() fills in the captions, here and each time the
    // menu opens.
    auto action = [this](const char *name) {
        QAction *a = m_menu->addAction(QString());
        a->setObjectName(QLatin1String(name));
        return a;
    };
    New = action("CompetitionNew");
    Open = action("CompetitionOpen");
    Connect = action("CompetitionConnect");
    m_menu->addSeparator();
    Results = action("CompetitionResults");
    m_menu->addSeparator();
    Divisions = action("CompetitionDivisions");
    Registration = action("CompetitionRegistration");
    WeighIn = action("CompetitionWeighIn");
    Classes = action("CompetitionClasses");
    m_menu->addSeparator();
    TakeNext = action("CompetitionTakeNext");
    TakeClass = action("CompetitionTakeClass");
    ReleaseClass = action("CompetitionReleaseClass");
    m_menu->addSeparator();
    Close = action("CompetitionClose");
    connect(New, &QAction::triggered, this, &CompetitionMenu::NewClick);
    connect(Open, &QAction::triggered, this, &CompetitionMenu::OpenClick);
    connect(Connect, &QAction::triggered, this, &CompetitionMenu::ConnectClick);
    connect(Results, &QAction::triggered, this, [this] { showResults(); });
    connect(Divisions, &QAction::triggered, this, [this] { showDivisions(); });
    connect(Registration, &QAction::triggered, this, [this] { showRegistration(); });
    connect(WeighIn, &QAction::triggered, this, [this] { showWeighIn(); });
    connect(Classes, &QAction::triggered, this, [this] { showClasses(); });
    connect(TakeNext, &QAction::triggered, this, &CompetitionMenu::takeNextClass);
    connect(TakeClass, &QAction::triggered, this, &CompetitionMenu::takeClass);
    connect(ReleaseClass, &QAction::triggered, this, &CompetitionMenu::releaseClass);
    connect(Close, &QAction::triggered, this, &CompetitionMenu::closeCompetition);
    // The interface language may have changed since the menu was last opened.
    connect(m_menu, &QMenu::aboutToShow, this, &CompetitionMenu::retranslate);
    // The title shows how many records are waiting, so it has to follow the recorder's count.
    connect(&m_recorder, &CompetitionRecorder::waitingChanged, this, &CompetitionMenu::showState);
    retranslate();
    showState();
}

// The results window is given no parent when it is made, unlike the desk windows, so it is deleted
// here. Deleting a null pointer does nothing.
CompetitionMenu::~CompetitionMenu()
{
    delete m_window.data();
}

void CompetitionMenu::retranslate()
{
    const bool en = english();
    New->setText(caption(T::MenuNew, en));
    Open->setText(caption(T::MenuOpen, en));
    Connect->setText(caption(T::MenuConnect, en));
    Results->setText(caption(T::MenuResults, en));
    Divisions->setText(caption(DeskText::MenuDivisions, en));
    Registration->setText(caption(DeskText::MenuRegistration, en));
    WeighIn->setText(caption(DeskText::MenuWeighIn, en));
    Classes->setText(caption(DeskText::MenuClasses, en));
    TakeNext->setText(caption(DeskText::MenuTakeNext, en));
    TakeClass->setText(caption(DeskText::MenuTakeClass, en));
    ReleaseClass->setText(caption(DeskText::MenuRelease, en));
    Close->setText(caption(T::MenuClose, en));
    // The title suffix can hold a translated part, the waiting count, so it is built again as
    // well.
    showState();
}

void CompetitionMenu::showState()
{
    const bool open = m_store.isOpen();
    Results->setEnabled(open);
    for (QAction *a : {Divisions, Registration, WeighIn, Classes, TakeNext, TakeClass})
        a->setEnabled(open);
    // Needs more than an open store: there must be a table desk, and it must have something it can
    // release.
    ReleaseClass->setEnabled(open && m_table && m_table->canRelease());
    Close->setEnabled(open);
    QString suffix;
    if (open) {
        // A competition without a name is shown by its address. With the name "Cup" and nothing
        // waiting the suffix is " — Cup"; with three records waiting, the caption for 3 follows in
        // brackets. With no store open the suffix is empty, which clears the old one.
        const QString name = m_store.info().name.isEmpty() ? m_store.address().display() : m_store.info().name;
        suffix = QStringLiteral(" — ") + name;
        if (m_recorder.waiting() > 0)
            suffix += QStringLiteral(" (") + caption(T::RecordWaiting, english()).arg(m_recorder.waiting()) +
                      QLatin1Char(')');
    }
    m_main.setTitleSuffix(suffix);
}

// The competition is prepared in a store of its own, so m_store, the recorder and the listeners
// are left alone if making it fails. Only then is it opened through the same path as an existing
// file.
bool CompetitionMenu::createCompetition(const QString &path, const QString &name, const QString &venue,
                                        const QString &dates)
{
    const bool en = english();
    CompetitionStore fresh;
    QString why;
    if (!fresh.open(fileAddress(path), {}, CompetitionStore::Mode::CreateNew, en, &why) ||
        !fresh.setInfo(name, venue, dates, &why)) {
        m_prompter.error(caption(T::StoreCaption, en), why);
        return false;
    }
    // A new competition starts with divisions for the organiser to change.
    OrganiserDesk(fresh).addStartingDivisions(en, &why);
    // The local store lets go of the file before m_store opens it.
    fresh.close();
    return openCompetition(fileAddress(path), {});
}

bool CompetitionMenu::openCompetition(const StoreAddress &address, const QString &password)
{
    return openStore(address, password, CompetitionStore::Mode::MustExist, false);
}

// Listeners and recorder lose the store first, so that neither works on it while it changes. A
// failed open leaves them detached. With quietWhenEmpty an Empty problem is not reported, and the
// caller has to look at openProblem() itself; other problems are still shown.
bool CompetitionMenu::openStore(const StoreAddress &address, const QString &password, CompetitionStore::Mode mode,
                                bool quietWhenEmpty)
{
    const bool en = english();
    emit competitionChanged(nullptr);
    m_recorder.setStore(nullptr);
    QString why;
    if (!m_store.open(address, password, mode, en, &why)) {
        if (!quietWhenEmpty || m_store.openProblem() != CompetitionStore::OpenProblem::Empty)
            m_prompter.error(caption(T::StoreCaption, en), why);
        showState();
        return false;
    }
    // The recorder gets the store before the listeners hear of it, so a listener that reacts at
    // once finds the recorder ready.
    m_recorder.setStore(&m_store);
    emit competitionChanged(&m_store);
    showState();
    if (m_window)
        m_window->refresh();
    return true;
}

// The order matters: users of the store are detached first, then the windows that hold a reference
// to it are deleted, and only then is it closed.
void CompetitionMenu::closeCompetition()
{
    emit competitionChanged(nullptr);
    m_recorder.setStore(nullptr);
    if (m_window)
        m_window->close();
    delete m_window;
    closeDeskWindows();
    m_store.close();
    showState();
}

// Returns null while no competition is open. The window is made on first use and then reused until
// closeCompetition deletes it.
CompetitionWindow *CompetitionMenu::showResults()
{
    if (!m_store.isOpen())
        return nullptr;
    if (!m_window)
        m_window = new CompetitionWindow(m_store, m_recorder, m_prompter, m_english);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return m_window;
}

namespace {

// Calls make only when the guarded pointer is null, that is the first time or after the window was
// deleted, since a QPointer clears itself then. Callers spell out the window type because it
// cannot be deduced from a lambda passed as a std::function.
template <class Window>
Window *shown(QPointer<Window> &window, const std::function<Window *()> &make)
{
    if (!window)
        window = make();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace

DivisionsWindow *CompetitionMenu::showDivisions()
{
    if (!m_store.isOpen())
        return nullptr;
    return shown<DivisionsWindow>(m_divisions, [this] {
        // The main window is passed along here, but the store is held too, so closeDeskWindows()
        // deletes this window before the store closes.
        return new DivisionsWindow(m_store, m_prompter, m_english, &m_main);
    });
}

RegistrationWindow *CompetitionMenu::showRegistration()
{
    if (!m_store.isOpen())
        return nullptr;
    return shown<RegistrationWindow>(m_registration, [this] {
        return new RegistrationWindow(m_store, m_prompter, m_english, &m_main);
    });
}

WeighInWindow *CompetitionMenu::showWeighIn()
{
    if (!m_store.isOpen())
        return nullptr;
    return shown<WeighInWindow>(m_weighIn, [this] { return new WeighInWindow(m_store, m_prompter, m_english, &m_main); });
}

ClassesWindow *CompetitionMenu::showClasses()
{
    if (!m_store.isOpen())
        return nullptr;
    return shown<ClassesWindow>(m_classes, [this] { return new ClassesWindow(m_store, m_prompter, m_english, &m_main); });
}

void CompetitionMenu::closeDeskWindows()
{
    // They hold the store: they go before it closes.
    delete m_divisions.data();
    delete m_registration.data();
    delete m_weighIn.data();
    delete m_classes.data();
}

// The outcome is not looked at: the main window and the menu are brought up to date whether or not
// the class was taken or released.
void CompetitionMenu::afterTake(bool)
{
    m_main.refresh();
    showState();
}

void CompetitionMenu::takeNextClass()
{
    if (m_store.isOpen() && m_table)
        afterTake(m_table->takeNext());
}

void CompetitionMenu::takeClass()
{
    if (!m_store.isOpen() || !m_table)
        return;
    QString why;
    const QVector<ClassEntry> classes = OrganiserDesk(m_store).classes(&why);
    // A failed read is known by its reason, not by an empty list, which can also mean that there
    // are no classes.
    if (!why.isEmpty()) {
        m_prompter.error(caption(T::StoreCaption, english()), why);
        return;
    }
    TakeClassDialog dialog(classes, english(), &m_main);
    // Cancelling, or accepting with no class chosen, takes nothing and skips the refresh.
    if (m_execDialog(dialog) == QDialog::Accepted && !dialog.classId().isEmpty())
        afterTake(m_table->take(dialog.classId()));
}

void CompetitionMenu::releaseClass()
{
    if (m_store.isOpen() && m_table)
        afterTake(m_table->release());
}

// The details are asked before the file, because the competition's name is offered as the file
// name. Cancelling either step leaves the open competition untouched.
void CompetitionMenu::NewClick()
{
    const bool en = english();
    CompetitionInfoDialog dialog(en, &m_main);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString path = m_prompter.saveFileName(caption(T::NewCaption, en), dialog.name() + QStringLiteral(".armscore"),
                                           FileFilter);
    if (path.isEmpty())
        return;
    // "cup" becomes "cup.armscore", while "cup.armscore" stays as typed.
    if (!path.endsWith(QLatin1String(".armscore")))
        path += QStringLiteral(".armscore");
    createCompetition(path, dialog.name(), dialog.venue(), dialog.dates());
}

void CompetitionMenu::OpenClick()
{
    // The menu caption serves as the dialog's title, without the ampersand that marks its shortcut
    // letter.
    const QString path = m_prompter.openFileName(caption(T::MenuOpen, english()).remove(QLatin1Char('&')),
                                                 FileFilter);
    if (!path.isEmpty())
        openCompetition(fileAddress(path), {});
}

// Tries to open the database as it is and, if it turns out to be empty, offers to make a
// competition in it. The password is kept or forgotten only after a successful open, so one that
// failed is not stored.
void CompetitionMenu::ConnectClick()
{
    const bool en = english();
    ConnectDialog dialog(en, &m_main);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const StoreAddress address = dialog.address();
    QString password = dialog.password();
    // An empty password field: the one kept in the key store, if any.
    if (password.isEmpty()) {
        if (const std::optional<QString> kept = PasswordKeeper::read(address.passwordKey()))
            password = *kept;
    }
    // The first try is quiet about an empty database, since the question below takes the place of
    // an error. Any other problem has already been reported by openStore, so the method just
    // returns. No is the answer passed along with the question.
    if (!openStore(address, password, CompetitionStore::Mode::MustExist, true)) {
        // An empty database becomes a competition only when the scorer says so.
        if (m_store.openProblem() != CompetitionStore::OpenProblem::Empty ||
            !m_prompter.askYesNo(Prompter::Icon::Warning, caption(T::StoreCaption, en),
                                 caption(T::MakeCompetition, en).arg(address.display()), Prompter::Answer::No))
            return;
        CompetitionInfoDialog info(en, &m_main);
        if (info.exec() != QDialog::Accepted)
            return;
        // Made by another table meanwhile: that one is opened as it is.
        if (!openStore(address, password, CompetitionStore::Mode::CreateIfMissing, false))
            return;
        QString why;
        // Another table may have named the competition between the two openings; its details are
        // then kept and the ones typed here are dropped.
        if (m_store.info().name.isEmpty() && !m_store.setInfo(info.name(), info.venue(), info.dates(), &why))
            m_prompter.error(caption(T::StoreCaption, en), why);
        showState();
    }
    // Ticked with an empty password changes nothing in the key store. Unticked removes the entry
    // for this address, even if the password just used came from there.
    if (dialog.keepPassword() && !password.isEmpty())
        PasswordKeeper::keep(address.passwordKey(), password);
    else if (!dialog.keepPassword())
        PasswordKeeper::forget(address.passwordKey());
    password.fill(QLatin1Char(' '));
    // A new database: the competition gets its name now.
    if (m_store.info().name.isEmpty()) {
        CompetitionInfoDialog info(en, &m_main);
        if (info.exec() == QDialog::Accepted) {
            QString why;
            // The starting divisions are added only once the details are stored; if either step
            // fails, its reason is shown.
            if (!m_store.setInfo(info.name(), info.venue(), info.dates(), &why) ||
                !OrganiserDesk(m_store).addStartingDivisions(en, &why))
                m_prompter.error(caption(T::StoreCaption, en), why);
            showState();
        }
    }
}

} // namespace armscore
