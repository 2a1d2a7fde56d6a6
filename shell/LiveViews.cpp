/*
 * Ties the tournament's state to its two outlets, the hall display on a second screen and the live
 * page's server. The feed hears of changes from the tournament and from each refresh of the main
 * window; a new page goes on to the server, a new picture to the hall window. Both windows are
 * made at their first click and kept for the next.
 */
#include "shell/LiveViews.h"

#include "engine/Tournament.h"
#include "live/LiveCaptions.h"
#include "shell/HallDisplayWindow.h"
#include "shell/MainWindow.h"
#include "shell/PublishDialog.h"

#include <QAction>
#include <QMenu>

namespace armscore {

LiveViews::LiveViews(const TournamentState &state, Tournament &tournament, TForm1 &mainWindow, Prompter &prompter)
    : m_state(state), m_mainWindow(mainWindow), m_prompter(prompter), m_feed(state, tournament.fightRules())
{
    tournament.addChangeListener(&m_feed);
    connect(&mainWindow, &TForm1::refreshed, this, [this] {
        m_feed.refresh();
        refreshTexts();
    });
    connect(&m_feed, &LiveFeed::pageChanged, &m_server, &LiveServer::publish);
    // The connection above carries later changes, so the page that exists already is handed over
    // here.
    m_server.publish(m_feed.sequence(), m_feed.page());
    m_feed.setFreshEvery(FreshEveryMs);

    QMenu *view = mainWindow.mainMenu(TForm1::MainMenu::View);
    HallDisplayAction = view->addAction(QString());
    HallDisplayAction->setObjectName(QStringLiteral("HallDisplayAction"));
    PublishAction = view->addAction(QString());
    PublishAction->setObjectName(QStringLiteral("PublishAction"));
    connect(HallDisplayAction, &QAction::triggered, this, &LiveViews::HallDisplayClick);
    connect(PublishAction, &QAction::triggered, this, &LiveViews::PublishClick);
    refreshTexts();
}

LiveViews::~LiveViews()
{
    setCompetition(nullptr);
    m_server.stop();
    // The hall window has no parent to delete it. The QPointer is null when the window was never
    // made or is already gone, and deleting null does nothing.
    delete m_hall.data();
    delete m_publish.data(); // it shows this server's state
}

void LiveViews::setCompetition(CompetitionStore *store)
{
    // The feed leaves the board before it goes.
    m_feed.setBoard(nullptr);
    m_storeBoard.reset();
    if (store && store->isOpen()) {
        m_storeBoard = std::make_unique<StoreBoard>(*store);
        m_feed.setBoard(m_storeBoard.get());
    }
}

void LiveViews::HallDisplayClick()
{
    if (!m_hall) {
        m_hall = new HallDisplayWindow;
        // The signal brings the next change; without this call the window would open without the
        // present picture.
        m_hall->showPicture(m_feed.picture());
        connect(&m_feed, &LiveFeed::pictureChanged, m_hall.data(), &HallDisplayWindow::showPicture);
        m_hall->open(&m_mainWindow);
        return;
    }
    // A window that was put away is opened again, still connected to the feed.
    if (m_hall->isHidden())
        m_hall->open(&m_mainWindow);
    m_hall->raise();
}

void LiveViews::PublishClick()
{
    if (!m_publish)
        m_publish = new PublishDialog(m_server, m_prompter, [this] { return m_state.english(); }, &m_mainWindow);
    m_publish->show();
    m_publish->raise();
    m_publish->activateWindow();
}

void LiveViews::refreshTexts()
{
    const bool en = m_state.english();
    HallDisplayAction->setText(caption(LiveText::MenuHallDisplay, en));
    PublishAction->setText(caption(LiveText::MenuPublish, en));
    if (m_publish)
        m_publish->refreshTexts();
}

} // namespace armscore
