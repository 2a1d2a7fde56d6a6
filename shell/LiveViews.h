#pragma once

// The live views in the program: the feed follows the tournament and the
// window; the View menu opens the hall display and the publishing dialog; the
// live page's server stops with the program. With a competition open the
// page shows every table of it, from the competition's store.

#include "live/LiveFeed.h"
#include "live/LiveServer.h"
#include "live/StoreBoard.h"
#include "shell/HallDisplayWindow.h"
#include "shell/PublishDialog.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;

namespace armscore {

class TForm1;
class Tournament;

class LiveViews : public QObject {
    Q_OBJECT

public:
    LiveViews(const TournamentState &state, Tournament &tournament, TForm1 &mainWindow, Prompter &prompter);
    // How often the page data is made again when nothing changed.
    static constexpr int FreshEveryMs = 10000;
    ~LiveViews() override;

    LiveFeed &feed() { return m_feed; }
    LiveServer &server() { return m_server; }

    // The competition open now (null: none). Told before the store closes.
    void setCompetition(armscore::CompetitionStore *store);
    StoreBoard *storeBoard() const { return m_storeBoard.get(); }

    // The View menu's entries.
    void HallDisplayClick();
    void PublishClick();

    HallDisplayWindow *hallDisplay() const { return m_hall; }
    PublishDialog *publishDialog() const { return m_publish; }

    QAction *HallDisplayAction;
    QAction *PublishAction;

private:
    void refreshTexts();

    const TournamentState &m_state;
    TForm1 &m_mainWindow;
    Prompter &m_prompter;
    LiveFeed m_feed;
    LiveServer m_server;
    std::unique_ptr<StoreBoard> m_storeBoard; // the feed's board while a competition is open
    QPointer<HallDisplayWindow> m_hall;
    QPointer<PublishDialog> m_publish;
};

} // namespace armscore
