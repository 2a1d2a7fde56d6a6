#pragma once

// Follows the tournament for the live views: after every showing of a fight
// dialog, the end of a tournament, a return to entry mode, and whenever the
// window asks (refresh(): a language switch, new tournament information), it
// builds the table's picture, passes it to the board and tells its views when
// it changed. A decision and a back button are followed at once by the next
// showing or the end, which tell the new picture; between two dialogs of a
// running tournament nothing is told.
//
// The page data combines this table's picture with the board: every table of
// the competition, the finished classes and the team standings, each update
// numbered.

#include "engine/FightRules.h"
#include "engine/Interfaces.h"
#include "engine/TournamentState.h"
#include "live/CompetitionBoard.h"
#include "live/LivePicture.h"
#include "live/LocalBoard.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

namespace armscore {

class LiveFeed : public QObject, public ChangeListener {
    Q_OBJECT

public:
    LiveFeed(const TournamentState &state, const FightRules &rules, QObject *parent = nullptr);
    ~LiveFeed() override;

    // The board the page data comes from; null: this run alone (the default).
    // The board must outlive the feed, or be replaced before it goes.
    void setBoard(CompetitionBoard *board);
    CompetitionBoard &board() { return *m_board; }

    // ChangeListener
    void tournamentChanged(Change change) override;
    // Looks at the state again; tells the views when the picture changed.
    void refresh();
    // Makes the page data again this often even when nothing changed (0:
    // never), so that a page that connects gets data whose times are fresh,
    // and tells by them how old what it shows is.
    void setFreshEvery(int milliseconds);

    const LivePicture &picture() const { return m_picture; }
    // The latest page data (compact JSON) and its number.
    const QByteArray &page() const { return m_page; }
    quint64 sequence() const { return m_sequence; }

    // The page data of a picture and a board, made from nothing.
    static QByteArray pageOf(quint64 sequence, const LivePicture &picture, const CompetitionBoard &board);

signals:
    void pictureChanged(const armscore::LivePicture &picture);
    void pageChanged(quint64 sequence, const QByteArray &page);

private:
    // The finished classes and the standings as JSON, kept until the board
    // changes: every showing changes the picture, few change the board.
    struct BoardPart {
        QByteArray finished;
        QByteArray standings;
    };
    static BoardPart boardPart(const CompetitionBoard &board);
    static QByteArray page(quint64 sequence, bool english, const CompetitionBoard &board, const BoardPart &part,
                           int freshMs = 0);

    void update(bool tournamentEnded);
    void boardChanged();
    void rebuildPage();

    const TournamentState &m_state;
    const FightRules &m_rules;
    LocalBoard m_local;
    CompetitionBoard *m_board = &m_local;
    LivePicture m_picture;
    bool m_running = false;
    BoardPart m_boardPart;
    quint64 m_sequence = 0;
    QByteArray m_page;
    QTimer m_fresh;
};

} // namespace armscore
