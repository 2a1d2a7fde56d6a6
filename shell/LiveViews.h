#pragma once

// The live views in the program: the feed follows the tournament and the
// window; the View menu opens the hall display and the publishing dialog; the
// live page's server stops with the program.

#include "live/LiveFeed.h"
#include "live/LiveServer.h"
#include "shell/HallDisplayWindow.h"
#include "shell/PublishDialog.h"

#include <QObject>
#include <QPointer>

class QAction;

namespace armscore {

class TForm1;
class Tournament;

class LiveViews : public QObject {
    Q_OBJECT

public:
    LiveViews(const TournamentState &state, Tournament &tournament, TForm1 &mainWindow, Prompter &prompter);
    ~LiveViews() override;

    LiveFeed &feed() { return m_feed; }
    LiveServer &server() { return m_server; }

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
    QPointer<HallDisplayWindow> m_hall;
    QPointer<PublishDialog> m_publish;
};

} // namespace armscore
