#pragma once

// What the live page shows beyond the fight on this table: every table of the
// competition, the classes finished with their top 6, and the team standings.
// A board is where these come from and where this table's picture goes. With
// no competition open it is this run of the program alone (LocalBoard); with a
// competition it is the competition's store, which passes each table's picture
// on to the other tables and holds the recorded classes of every table.
//
// Every call is made on the interface thread.

#include "competition/Standings.h"
#include "live/LivePicture.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace armscore {

// A tournament that has ended: one weight class on one arm.
struct FinishedClass {
    QString table;
    QString eventName;
    QString weightClass;
    TwoLanguages arm, eventType;
    int pullerCount = 0;
    QList<LivePlace> places; // places 1 to 6 (1 to 4 or 5 in small fields), with their scores
    QDateTime endedAt;
    bool operator==(const FinishedClass &) const = default;
};

class CompetitionBoard {
public:
    virtual ~CompetitionBoard() = default;

    // This table's picture, after every change of it.
    virtual void publishTable(const LivePicture &picture) = 0;
    // This table's tournament has ended (told once per tournament, after its
    // last picture). A store that records finished tournaments by itself may
    // ignore it.
    virtual void classFinished(const FinishedClass &finished) = 0;

    // The latest picture of every table, this one included, by table number.
    virtual QList<LivePicture> tables() const = 0;
    // The finished classes, the latest first.
    virtual QList<FinishedClass> finishedClasses() const = 0;
    // The team standings in ranking order.
    virtual QList<TeamStanding> standings() const = 0;

    // How old what the board shows is, for the page to say so. When each
    // table of tables() was last heard from (ms since the epoch, this
    // computer's clock; 0 for this table, which is heard all the time).
    virtual QList<qint64> heardAt() const { return QList<qint64>(tables().size(), 0); }
    // When the board last read the competition's store (0: it reads none).
    virtual qint64 readAt() const { return 0; }
    // After how long without news a table drops out (0: never), and how
    // often a table that is there sends its picture again.
    virtual qint64 staleAfterMs() const { return 0; }
    virtual qint64 heartbeatMs() const { return 0; }
    // The competition's name, when the board knows one.
    virtual QString competitionName() const { return QString(); }

    // Called when something changed that this table did not publish (another
    // table's picture, a class recorded by another table).
    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

protected:
    void changed() const
    {
        if (m_changed)
            m_changed();
    }

private:
    std::function<void()> m_changed;
};

} // namespace armscore
