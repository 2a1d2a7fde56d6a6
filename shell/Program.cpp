#include "shell/Program.h"

#include "engine/NewTournament.h"
#include "shell/FightsDialog.h"
#include "shell/RememberedLanguage.h"
#include "shell/ShellCaptions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSysInfo>

namespace armscore {

Program::Program(const Footer &footer, const RememberedLanguage *language)
    : prompter([this] { return state.english(); }), form1(state, prompter),
      tournament(state, prompter, form1, random), presenter(state, tournament.fightRules(), &form1),
      protocol(state, prompter), form14(state, prompter, &form1), recorder(state, prompter),
      tableDesk(competitionStore, state, prompter, form1.participantRegister(), QSysInfo::machineHostName()),
      competitionMenu(form1, competitionStore, recorder, prompter, [this] { return state.english(); }),
      live(state, tournament, form1, prompter)
{
    prompter.setParentWidget(&form1);
    form1.setFooter(footer);
    form1.setTournament(&tournament);

    presenter.setRefresh([this] { form1.refresh(); });
    // The list of fights from the dialog on screen: a result corrected there
    // closes the dialog, and the run loop goes on by the correction's replay.
    presenter.setFightsList([this](QWidget *over) {
        FightsDialog list(state, tournament, prompter, over);
        return list.exec() == QDialog::Accepted && tournament.correctRunning(list.chosenEntry(), list.chosenWinner());
    });
    tournament.setPresenter(&presenter);
    // The recorder is told of a tournament's end before the journal: the
    // journal's write of the end carries the record made of it.
    tournament.addChangeListener(&recorder);
    tournament.addChangeListener(&changes);
    form1.setChangeListener(&changes);
    form14.setChangeListener(&changes);
    protocol.setChangeListener(&changes);

    // Save Doc File: fills the protocol at the end of a tournament, saves it later.
    protocol.setRepaint([this] {
        form1.refresh();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    form1.setSaveDocFile([this] { protocol.Button4Click(); });

    form1.setInfoDialog([this] { form14.showInfo(); });
    // Tournament Info again, to correct it: the protocols follow.
    form1.setCorrectInfo([this] { form14.showForCorrection(); });
    form14.setInfoCorrected([this] { protocol.eventInfoChanged(); });

    // A class taken after a finished tournament begins as "New Tournament"
    // begins the next one, without Tournament Info: the class fills it.
    tableDesk.setNewTournament([this] {
        const bool reset = armscore::Button7Click(state, prompter);
        if (reset) {
            state.flags.KeepEventInfo = false;
            changes.tournamentChanged(ChangeListener::Change::Window);
        }
        form1.refresh();
        return reset;
    });
    tableDesk.setChangeListener(&changes);
    competitionMenu.setTableDesk(&tableDesk);

    recorder.setDoubleEventLists([this] { return &protocol.lists(); });
    // Questions and messages of the recording wait while a fight is on the table.
    recorder.setCanAsk([this] { return !tournament.busy(); });
    // The live page shows every table of the competition open.
    QObject::connect(&competitionMenu, &CompetitionMenu::competitionChanged, &live, &LiveViews::setCompetition);

    // The interface starts in the language the scorer chose last.
    if (language) {
        state.EnglishUi = language->english();
        applyMainWindowCaptions(state);
        form1.refresh();
        form14.setLanguageChosen([language](bool english) { language->remember(english); });
    }
}

void Program::bringForward()
{
    if (form1.isMinimized())
        form1.showNormal();
    form1.show();
    form1.raise();
    form1.activateWindow();
    // A fight dialog or Tournament Info holds the window: it comes first.
    QWidget *holder = QApplication::activeModalWidget();
    if (!holder && form14.isVisible())
        holder = &form14;
    if (holder) {
        holder->raise();
        holder->activateWindow();
    }
    form1.showNotice(caption(UiText::RunningAlready, state.english()));
}

} // namespace armscore
