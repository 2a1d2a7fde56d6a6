#pragma once

// The board of a run without a competition: this table alone, the classes
// finished in this run of the program, and the standings computed from them.

#include "live/CompetitionBoard.h"

namespace armscore {

class LocalBoard : public CompetitionBoard {
public:
    void publishTable(const LivePicture &picture) override { m_table = picture; }
    // A class run again (the same event, class and arm) replaces its earlier result.
    void classFinished(const FinishedClass &finished) override;

    QList<LivePicture> tables() const override { return {m_table}; }
    QList<FinishedClass> finishedClasses() const override { return m_finished; }
    QList<TeamStanding> standings() const override;

private:
    LivePicture m_table;
    QList<FinishedClass> m_finished; // the latest first
};

} // namespace armscore
