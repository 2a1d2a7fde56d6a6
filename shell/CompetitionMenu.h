#pragma once

// The main window's "Competition" menu: New..., Open..., Connect to a
// server..., Results..., the organiser's desk (Divisions..., Registration...,
// Weigh-in..., Classes...), the table's classes (Take Next Class, Take
// Class..., Give the Class Back), Close. With a competition open every tournament
// that ends is recorded into it, and the window title shows its name (and
// how many records wait to be sent). Without one the program works as ever.

#include "competition/CompetitionRecorder.h"
#include "competition/CompetitionStore.h"
#include "engine/Interfaces.h"

#include <QObject>
#include <QDialog>
#include <QPointer>

#include <functional>

class QAction;
class QDialog;
class QMenu;

namespace armscore {

class ClassesWindow;
class CompetitionWindow;
class DeskWindow;
class DivisionsWindow;
class RegistrationWindow;
class TableDesk;
class TForm1;
class WeighInWindow;

class CompetitionMenu : public QObject {
    Q_OBJECT

public:
    CompetitionMenu(TForm1 &mainWindow, CompetitionStore &store, CompetitionRecorder &recorder, Prompter &prompter,
                    std::function<bool()> english);
    ~CompetitionMenu() override;

    // The steps behind the menu's dialogs; false after the message was shown.
    bool createCompetition(const QString &path, const QString &name, const QString &venue, const QString &dates);
    bool openCompetition(const StoreAddress &address, const QString &password);
    void closeCompetition();
    CompetitionWindow *showResults();
    DivisionsWindow *showDivisions();
    RegistrationWindow *showRegistration();
    WeighInWindow *showWeighIn();
    ClassesWindow *showClasses();
    // The table's side: set by the program, which knows the table's state.
    void setTableDesk(TableDesk *desk) { m_table = desk; }
    void takeNextClass();
    // How the menu's dialogs are shown (tests answer them).
    std::function<int(QDialog &)> m_execDialog = [](QDialog &d) { return d.exec(); };
    void takeClass();
    void releaseClass();

    QAction *New;
    QAction *Open;
    QAction *Connect;
    QAction *Results;
    QAction *Divisions;
    QAction *Registration;
    QAction *WeighIn;
    QAction *Classes;
    QAction *TakeNext;
    QAction *TakeClass;
    QAction *ReleaseClass;
    QAction *Close;

signals:
    // The competition open now, or null: told with null before the store is
    // closed or opened again, and with the store once it is open.
    void competitionChanged(armscore::CompetitionStore *store);

private:
    // Opens the store in `mode`, the error shown unless it is an empty store and `quietWhenEmpty`.
    bool openStore(const StoreAddress &address, const QString &password, CompetitionStore::Mode mode,
                   bool quietWhenEmpty);
    void NewClick();
    void OpenClick();
    void ConnectClick();
    void retranslate();
    void showState();
    bool english() const { return m_english(); }

    TForm1 &m_main;
    CompetitionStore &m_store;
    CompetitionRecorder &m_recorder;
    Prompter &m_prompter;
    std::function<bool()> m_english;
    QMenu *m_menu;
    QPointer<CompetitionWindow> m_window;
    QPointer<DivisionsWindow> m_divisions;
    QPointer<RegistrationWindow> m_registration;
    QPointer<WeighInWindow> m_weighIn;
    QPointer<ClassesWindow> m_classes;
    TableDesk *m_table = nullptr;
    void closeDeskWindows();
    void afterTake(bool taken);
};

} // namespace armscore
