/*
 * Lets a table take a class from the organiser's desk, fills the tournament information and the
 * register from it, and gives it back. The ways of taking a class differ only in how they find the
 * entry; they meet in takeEntry, which asks readyToTake, then has the desk mark the class as
 * taken, and only then changes the table's state. Releasing keeps the same order, the desk first
 * and the state after it. The visibility of the start button (Button2) and the FirstArmDone flag
 * tell both directions whether a tournament is under way.
 */
#include "competition/TableDesk.h"

#include "engine/Captions.h"
#include "engine/Tournament.h"
#include "register/ListFile.h"
#include "register/ParticipantText.h"

namespace armscore {

TableDesk::TableDesk(CompetitionStore &store, TournamentState &state, Prompter &prompter, ParticipantRegister &reg,
                     const QString &host)
    : m_desk(store), m_state(state), m_prompter(prompter), m_register(reg), m_host(host)
{
}

void TableDesk::refused(DeskText text, const QString &a, const QString &b)
{
    QString message = caption(text, m_state.english());
    // The arguments fill the caption's places in order, and an empty `a` leaves the caption as it
    // is, even if `b` is given.
    if (!a.isEmpty())
        message = b.isEmpty() ? message.arg(a) : message.arg(a, b);
    m_prompter.information(caption(DeskText::DeskCaption, m_state.english()), message);
}

bool TableDesk::takeNext()
{
    const QString table = m_state.info.TableNumber;
    if (table.isEmpty()) {
        refused(DeskText::NoTableNumber);
        return false;
    }
    QString why;
    const std::optional<ClassEntry> next = m_desk.nextInQueue(table, &why);
    // The reason is looked at before the entry, so that a failed reading is not reported as an
    // empty queue.
    if (!why.isEmpty()) {
        m_prompter.error(caption(DeskText::DeskCaption, m_state.english()), why);
        return false;
    }
    if (!next) {
        refused(DeskText::QueueEmpty, table);
        return false;
    }
    return takeEntry(*next);
}

bool TableDesk::take(const QString &classId)
{
    QString why;
    for (const ClassEntry &c : m_desk.classes(&why))
        if (c.id == classId)
            return takeEntry(c);
    // No entry matched: a reason means that the classes could not be read, and without one the
    // class is no longer on the desk.
    if (!why.isEmpty())
        m_prompter.error(caption(DeskText::DeskCaption, m_state.english()), why);
    else
        refused(DeskText::ClassGone);
    return false;
}

bool TableDesk::take(const QString &division, const QString &weightClass, DivisionArms arm)
{
    QString why;
    // The arm must be the same value, so asking for the right arm does not find a class entered
    // for both arms.
    for (const ClassEntry &c : m_desk.classes(&why))
        if (divisionKey(c.division) == divisionKey(division) && c.weightClass == weightClass.trimmed() &&
            c.arm == arm)
            return takeEntry(c);
    refused(DeskText::ClassGone);
    return false;
}

// Runs through what could stand in the way of a take, with plain refusals and questions mixed in
// the order they matter. The table number is tested again here because both forms of take() arrive
// without passing takeNext.
bool TableDesk::readyToTake(const ClassEntry &entry)
{
    TournamentState &s = m_state;
    const bool en = s.english();
    if (s.info.TableNumber.isEmpty()) {
        refused(DeskText::NoTableNumber);
        return false;
    }
    if (entry.athletes.size() > MaxPullers) {
        refused(DeskText::TooManyAthletes, entry.title(en), QString::number(entry.athletes.size()));
        return false;
    }
    if (entry.status == ClassEntry::Status::Finished &&
        !m_prompter.askYesNo(Prompter::Icon::Warning, caption(DeskText::TakeCaption, en),
                             caption(DeskText::ClassFinishedQuestion, en).arg(entry.title(en)), Prompter::Answer::No))
        return false;
    // A finished tournament ends as "New Tournament" ends it.
    if (s.control(Control::Button7).visible) {
        // Without a callback, or when it returns false, the take ends with no message from here.
        // The tests below read the state after the call, so they see the class and pullers it left
        // behind.
        if (!m_newTournament || !m_newTournament())
            return false;
    } else if (s.flags.FirstArmDone || !s.control(Control::Button2).visible) {
        // Between the two arms of a double event, or with the start button hidden, the table is
        // still in use.
        refused(DeskText::TableBusy);
        return false;
    }
    // Taking the class already held is allowed and fills the table again; another class has to be
    // released first.
    if (!s.info.ClassId.isEmpty() && s.info.ClassId != entry.id) {
        refused(DeskText::TableHasClass, classTitle(s.info.Division, s.info.WeightClass));
        return false;
    }
    // Pullers at a table without a class did not come from the desk, so their replacement needs a
    // yes. With the same class taken again, the question is left out.
    if (s.info.ClassId.isEmpty() && s.PullerCount > 0 &&
        !m_prompter.askYesNo(Prompter::Icon::None, caption(DeskText::TakeCaption, en),
                             caption(DeskText::ReplaceRegisterQuestion, en), Prompter::Answer::No))
        return false;
    return true;
}

bool TableDesk::takeEntry(const ClassEntry &entry)
{
    if (!readyToTake(entry))
        return false;
    const bool en = m_state.english();
    QString other, why;
    // The desk answers before anything is filled in, so a class that went to another table leaves
    // this one's information and register as they were. Each answer but Taken returns here.
    switch (m_desk.take(entry.id, m_state.info.TableNumber, m_host, &other, &why)) {
    case OrganiserDesk::Take::Taken: break;
    case OrganiserDesk::Take::TakenByOther: refused(DeskText::TakenByOther, entry.title(en), other); return false;
    case OrganiserDesk::Take::Gone: refused(DeskText::ClassGone); return false;
    case OrganiserDesk::Take::Failed: m_prompter.error(caption(DeskText::DeskCaption, en), why); return false;
    }
    fillFromClass(m_state, m_register, entry, m_desk.store().info());
    if (m_listener)
        m_listener->tournamentChanged(ChangeListener::Change::Information);
    return true;
}

// Works on the state and register it is given and asks nothing, so the questions must have been
// settled before. Empty competition fields keep what the table already had, while division, weight
// class and class id are always overwritten.
void TableDesk::fillFromClass(TournamentState &s, ParticipantRegister &reg, const ClassEntry &entry,
                              const CompetitionInfo &competition)
{
    const bool en = s.english();
    EventInfo &info = s.info;
    if (!competition.name.isEmpty())
        info.EventName = competition.name;
    if (!competition.venue.isEmpty())
        info.Venue = competition.venue;
    if (!competition.dates.isEmpty())
        info.EventDate = competition.dates;
    info.Division = entry.division;
    info.WeightClass = entry.weightClass;
    info.ClassId = entry.id;
    const bool doubleEvent = entry.arm == DivisionArms::Both;
    info.EventType = caption(doubleEvent ? Text::DoubleEvent : Text::OneArmEvent, en);
    // A double event begins on the right arm, the first of Tournament Info's list.
    info.Arm = caption(entry.arm == DivisionArms::Left ? Text::LeftArm : Text::RightArm, en);
    info.FirstTournamentArm.clear();
    QVector<ListEntry> entries;
    for (const Athlete &a : entry.athletes) {
        // Empty level, team and weight get their fillers, so an athlete without a team is listed
        // with TeamFiller instead of a blank. The name has no filler.
        entries.append({tableName(a.name), a.level.isEmpty() ? LevelFiller : tableName(a.level),
                        a.team.isEmpty() ? TeamFiller : tableTeam(a.team), a.weight.isEmpty() ? WeightFiller : a.weight});
    }
    // The register is replaced before the buttons are set, because they follow PullerCount.
    reg.replaceRegister(entries);
    showRegisterButtons(s);
    // As Tournament Info leaves the window for a new event: its title, and the start of a first arm.
    s.control(Control::Button2).text = caption(Text::StartTournamentBang, en);
    // Composed after the weight class and arm are set above; earlier, the title would show the
    // previous event's.
    s.window.ApplicationTitle = Tournament::composeTitle(info.WeightClass, info.Arm, info.TableNumber, en);
    s.window.WindowCaption = s.window.ApplicationTitle;
}

void TableDesk::showRegisterButtons(TournamentState &s)
{
    // As after the entry of the pullers: a start from four on, and the list may be saved.
    const bool enough = s.PullerCount >= MinPullers;
    // Below the minimum the start button is disabled but not hidden: readyToTake and canRelease
    // take a hidden Button2 as the sign that a tournament is under way.
    s.control(Control::Button2).enabled = enough;
    s.control(Control::Button6).visible = enough;
    s.control(Control::Button6).enabled = enough;
    s.window.Focus = Control::Edit1;
}

// A class can go back only before its tournament starts. Once the first arm of a double event is
// done, it stays with the table even if the start button shows again.
bool TableDesk::canRelease() const
{
    return !m_state.info.ClassId.isEmpty() && !m_state.flags.FirstArmDone && m_state.control(Control::Button2).visible;
}

bool TableDesk::release()
{
    TournamentState &s = m_state;
    const bool en = s.english();
    // Tested apart from canRelease, which is also false here, so that the message can say that no
    // class is held rather than that its tournament has started.
    if (s.info.ClassId.isEmpty()) {
        refused(DeskText::NoClassTaken);
        return false;
    }
    if (!canRelease()) {
        refused(DeskText::ReleaseStarted);
        return false;
    }
    const QString title = classTitle(s.info.Division, s.info.WeightClass);
    if (!m_prompter.askYesNo(Prompter::Icon::None, caption(DeskText::TakeCaption, en),
                             caption(DeskText::ReleaseQuestion, en).arg(title), Prompter::Answer::No))
        return false;
    QString why;
    // The class id and division are cleared only after the desk has let the class go. On a failure
    // the table still holds the class, and the release can be tried again.
    if (!m_desk.release(s.info.ClassId, s.info.TableNumber, m_host, &why)) {
        m_prompter.error(caption(DeskText::DeskCaption, en), why);
        return false;
    }
    s.info.ClassId.clear();
    s.info.Division.clear();
    // The pullers go with the class, but event name, venue, date, weight class and arm stay in the
    // information.
    m_register.replaceRegister({});
    showRegisterButtons(s);
    if (m_listener)
        m_listener->tournamentChanged(ChangeListener::Change::Information);
    return true;
}

} // namespace armscore
