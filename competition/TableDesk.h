#pragma once

// A table's side of the organiser's desk: "Take Next Class" (the table's
// queue), "Take Class..." and "Give the Class Back". Taking a class fills
// Tournament Info (event name, division, weight class, arm, one-arm or double
// event) and the register (every athlete weighed into the class) in one step;
// the scorer may still change the register before the start. The table is
// the one of Tournament Info's table number.

#include "competition/OrganiserDesk.h"
#include "engine/Interfaces.h"
#include "engine/TournamentState.h"
#include "register/ParticipantEntry.h"

#include <functional>

namespace armscore {

class TableDesk {
public:
    TableDesk(CompetitionStore &store, TournamentState &state, Prompter &prompter, ParticipantRegister &reg,
              const QString &host);

    // After a finished tournament a class is taken as "New Tournament" would
    // begin the next one: this does that step (false: the scorer kept the
    // finished one). Without it, a finished table takes nothing.
    void setNewTournament(std::function<bool()> newTournament) { m_newTournament = std::move(newTournament); }
    // Told after the information and the register changed.
    void setChangeListener(ChangeListener *listener) { m_listener = listener; }

    // False after the message was shown (or the question answered No).
    bool takeNext();
    bool take(const QString &classId);
    // The class of the division, weight class and arm (for the driver).
    bool take(const QString &division, const QString &weightClass, DivisionArms arm);
    bool release();
    // Whether the table holds a class it can give back (none of its tournaments started).
    bool canRelease() const;

    // Fills the state from a class of the competition: what take() does once the store gave it.
    static void fillFromClass(TournamentState &state, ParticipantRegister &reg, const ClassEntry &entry,
                              const CompetitionInfo &competition);

private:
    static void showRegisterButtons(TournamentState &state);
    bool readyToTake(const ClassEntry &entry);
    bool takeEntry(const ClassEntry &entry);
    void refused(DeskText text, const QString &a = QString(), const QString &b = QString());

    OrganiserDesk m_desk;
    TournamentState &m_state;
    Prompter &m_prompter;
    ParticipantRegister &m_register;
    QString m_host;
    std::function<bool()> m_newTournament;
    ChangeListener *m_listener = nullptr;
};

} // namespace armscore
