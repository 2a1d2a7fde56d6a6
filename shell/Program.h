#pragma once

// The whole program's objects, created once in the order of its windows: the
// main window, the ten fight dialogs, Tournament Info. main() and the widget
// tests build the same program from this.

#include "competition/CompetitionRecorder.h"
#include "competition/CompetitionStore.h"
#include "competition/TableDesk.h"
#include "documents/ProtocolDocument.h"
#include "engine/Tournament.h"
#include "engine/TournamentState.h"
#include "shell/CompetitionMenu.h"
#include "shell/LiveViews.h"
#include "shell/MainWindow.h"
#include "shell/QtFightPresenter.h"
#include "shell/QtPrompter.h"
#include "shell/TournamentInfoDialog.h"

namespace armscore {

class RememberedLanguage;

class Program {
public:
    // `language`: where the scorer's choice of language is remembered; none,
    // the interface starts in Russian and nothing is kept (the program's
    // objects in tests).
    explicit Program(const Footer &footer = {}, const RememberedLanguage *language = nullptr);
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Shows the main window, which opens Tournament Info over it.
    void show() { form1.show(); }
    // Another copy of the program was started: the window comes forward (with
    // the dialog that holds it), and says that this is the running copy.
    void bringForward();

    TournamentState state; // the application title starts empty
    // Everything that follows the event (the journal, ...) listens here: the
    // run loop, the windows and the protocol documents tell it every change.
    ChangeListeners changes;
    QtPrompter prompter;
    SystemRandom random;
    TForm1 form1;
    Tournament tournament;
    QtFightPresenter presenter; // TForm2 .. TForm12
    ProtocolDocument protocol;
    TForm14 form14;
    // The competition every tournament that ends is recorded into, when one is open.
    CompetitionStore competitionStore;
    CompetitionRecorder recorder;
    TableDesk tableDesk; // this table's classes of the competition
    CompetitionMenu competitionMenu;
    LiveViews live; // the hall display and the live page
};

} // namespace armscore
