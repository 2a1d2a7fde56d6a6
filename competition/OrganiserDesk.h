#pragma once

// The organiser's desk on the competition's store: the divisions, the
// athletes registered, imported and weighed in, and the classes with the
// tables that take them (a queue per table). Every desk and table works on
// the same store at once: a class is taken by one table only (the store
// decides, in one statement), and one athlete is registered once (a unique
// key of name and team). Each change tells the other desks.

#include "competition/CompetitionStore.h"
#include "competition/Divisions.h"
#include "competition/Registration.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

namespace armscore {

// One class of the competition: a division's weight class on its arm.
struct ClassEntry {
    enum class Status { Open, Taken, Running, Finished };

    QString id;
    QString divisionId, division;
    QString weightClass;
    DivisionArms arm = DivisionArms::Both; // Both: a double event
    int divisionPosition = 0, position = 0;
    QVector<Athlete> athletes; // weighed into it, not withdrawn, in order of name
    QString queueTable;        // the table whose queue holds it; empty: none
    int queuePosition = 0;
    QString takenBy, takenHost; // the table (its number) and its computer
    QDateTime takenAt;
    Status status = Status::Open;
    int decided = 0, fights = 0; // while running: the fights decided of the tournament's
    QString winner;             // when finished
    QDateTime estimatedEnd;     // invalid when the table has shown no pace yet

    // "Women 75 | Left", "Men 90 | Both (double event)".
    QString title(bool english) const;
    // The tournament's fights for `pullers` pullers, the super final aside.
    static int fightsOf(int pullers, bool doubleEvent);
};

// The status as the classes window and the driver say it.
QString statusText(const ClassEntry &entry, bool english);
QString statusKey(ClassEntry::Status status); // "open", "taken", "running", "finished"

class OrganiserDesk {
public:
    explicit OrganiserDesk(CompetitionStore &store) : m_store(store) {}

    // The reads empty `why` first: it holds a reason only when they failed.
    QVector<Division> divisions(QString *why);
    // Adds the division (no id) or changes it. Its classes follow its limits
    // and arms, unless one of them is taken or recorded. False with the
    // reason in the language asked.
    bool saveDivision(Division &division, bool english, QString *why);
    bool removeDivision(const QString &id, bool english, QString *why);
    // A new competition's starting set, when it has no division yet.
    bool addStartingDivisions(bool english, QString *why);

    QVector<Athlete> athletes(QString *why);
    enum class Registered { Stored, Duplicate, Refused, Failed };
    // Adds (no id) or changes an athlete; Duplicate when the name and team are another's.
    Registered saveAthlete(Athlete &athlete, bool english, QString *why);
    // Many at once, in one transaction: the results in the same order
    // (Duplicate for an athlete another desk registered first).
    QVector<Registered> registerAll(QVector<Athlete> &athletes, QString *why);
    bool setWithdrawn(const QString &athleteId, bool withdrawn, QString *why);

    struct Weighed {
        enum class Result { Weighed, AskTaken, Refused, Failed } result = Result::Failed;
        QString weightClass; // the class weighed into
        QString takenBy;     // for AskTaken: the table that has it
        QString message;     // for Refused and Failed
    };
    // Weighs an athlete in; a class already taken by a table is only weighed
    // into when `intoTakenClass` (the desk asked first).
    Weighed weigh(const QString &athleteId, const QString &weight, bool intoTakenClass, bool english);

    // Every class with its athletes and status, in the order of the divisions
    // and their limits. `now` for the estimated ends.
    QVector<ClassEntry> classes(QString *why, const QDateTime &now = QDateTime::currentDateTimeUtc());

    // The queue of a table: `classIds` in order (every other class of that
    // table's queue leaves it).
    bool setQueue(const QString &table, const QStringList &classIds, QString *why);

    enum class Take { Taken, TakenByOther, Gone, Failed };
    // Takes the class for `table` at `host`: exactly one table gets it.
    // `other`: the table that has it.
    Take take(const QString &classId, const QString &table, const QString &host, QString *other, QString *why);
    // The first class of the table's queue that is neither taken nor finished.
    std::optional<ClassEntry> nextInQueue(const QString &table, QString *why);
    // Gives a class back (only the table that took it).
    bool release(const QString &classId, const QString &table, const QString &host, QString *why);

    CompetitionStore &store() { return m_store; }

private:
    bool syncClasses(QSqlDatabase &db, const Division &division, bool english, QString *why);

    CompetitionStore &m_store;
};

} // namespace armscore
