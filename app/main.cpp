// Creates the twelve windows in their order (main window, the ten fight
// dialogs, Tournament Info) and runs the event loop until the main window
// closes.

#include "QtFightPresenter.h"
#include "QtPrompter.h"
#include "Tournament.h"
#include "TournamentState.h"
#include "Unit1.h"
#include "Unit14.h"

#include <QApplication>

using namespace armscore;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("armscore"));

    TournamentState state; // the application title starts empty
    QtPrompter prompter([&state] { return state.english(); });
    SystemRandom random;

    TForm1 form1(state, prompter);
    prompter.setParentWidget(&form1);
    form1.setFooter({QString::fromUtf8(ARMSCORE_CREDIT_EN), QString::fromUtf8(ARMSCORE_CREDIT_RU),
                     QString::fromUtf8(ARMSCORE_WEB_ADDRESS), QString::fromUtf8(ARMSCORE_MAIL_ADDRESS)});

    Tournament tournament(state, prompter, form1, random);
    form1.setTournament(&tournament);

    // TForm2 .. TForm12: the fight dialogs of the ten stages.
    QtFightPresenter presenter(state, tournament.dialogs(), &form1);
    presenter.setRefresh([&form1] { form1.refresh(); });
    tournament.setPresenter(&presenter);

    // Save Doc File: the protocol documents are connected here.
    // form1.setSaveDocFile(...);

    TForm14 form14(state, prompter, &form1);
    form1.setInfoDialog([&form14] { form14.showInfo(); });

    form1.show();
    return app.exec();
}
