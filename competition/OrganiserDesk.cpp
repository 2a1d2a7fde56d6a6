/*
 * Keeps the organiser's divisions, athletes, weight classes and table queues in the competition
 * store, and works out from them what each table has to do. Each operation hands its statements to
 * CompetitionStore::run, which may run them a second time after a lost connection, so results
 * gathered inside are cleared at the start. A change made of several statements is wrapped in
 * inTransaction, and a successful change ends with notifyDesk so that other desks and tables read
 * again. Saving a division also creates and deletes its weight classes. An athlete's class is not
 * stored: classes() derives it from the weight and the limits, then adds winners, live progress
 * and estimated ends.
 */
#include "competition/OrganiserDesk.h"

#include "competition/CompetitionCaptions.h"
#include "competition/DeskCaptions.h"
#include "engine/FightLog.h"
#include "engine/TournamentState.h"
#include "register/ParticipantText.h"

#include <QCollator>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <map>

namespace armscore {

namespace {

// Qt binds a null QString as SQL NULL, which neither = '' nor <> '' matches. Binding an empty
// string instead keeps tests such as taken_by = '' working.
QVariant text(const QString &s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// UTC in one fixed format, so that stamps compare as text in the order of time. An invalid time
// gives a null string, which is bound as NULL.
QString stamp(const QDateTime &t)
{
    return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString();
}

// The counterpart of stamp(): NULL, empty or unreadable text comes back as an invalid time, as for
// a class nobody has taken.
QDateTime fromStamp(const QString &s)
{
    const QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    return t.isValid() ? t.toUTC() : QDateTime();
}

QString failure(const QSqlQuery &q)
{
    const QString why = q.lastError().databaseText().trimmed();
    return why.isEmpty() ? q.lastError().text().trimmed() : why;
}

// One statement with its values; false with the reason.
bool exec(QSqlQuery &q, const QString &sql, const QVariantList &values, QString *why)
{
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    *why = failure(q);
    return false;
}

// Runs `work` in one transaction, rolled back when it fails. A file's
// transaction takes its write lock at once: one that read first and then
// wanted to write would be refused while another connection writes (a
// table's live picture), where waiting for the lock is what is wanted.
bool inTransaction(QSqlDatabase &db, QString *why, const std::function<bool()> &work)
{
    // Qt's transaction() on SQLite sends a plain BEGIN, which takes no write lock until the first
    // write, so a file gets its own statements here and a server goes through the driver's calls.
    const bool file = db.driverName() == QLatin1String("QSQLITE");
    QSqlQuery q(db);
    auto run = [&](const char *sql) {
        if (q.exec(QLatin1String(sql)))
            return true;
        *why = failure(q);
        return false;
    };
    if (file ? !run("BEGIN IMMEDIATE") : !db.transaction()) {
        if (!file)
            *why = db.lastError().text();
        return false;
    }
    // `work` has already set the reason. The rollback's own outcome is ignored so that it cannot
    // replace that reason.
    if (!work()) {
        file ? (void)q.exec(QStringLiteral("ROLLBACK")) : (void)db.rollback();
        return false;
    }
    // A commit can fail as well, for instance on a busy file, and may leave the transaction open.
    // The rollback frees the connection for the next BEGIN.
    if (file ? !run("COMMIT") : !db.commit()) {
        if (!file)
            *why = db.lastError().text();
        file ? (void)q.exec(QStringLiteral("ROLLBACK")) : (void)db.rollback();
        return false;
    }
    return true;
}

// athleteFrom() reads these columns by number, 0 to 8, so a change in their order must be made in
// both places.
const char AthleteColumns[] = "id, name, team, level, division_id, birth_year, arms, weight, withdrawn";

// Expects a row selected with AthleteColumns. A NULL birth year becomes 0, which stands for "not
// given", and an arms text that is not recognised counts as both arms.
Athlete athleteFrom(const QSqlQuery &q)
{
    Athlete a;
    a.id = q.value(0).toString();
    a.name = q.value(1).toString();
    a.team = q.value(2).toString();
    a.level = q.value(3).toString();
    a.divisionId = q.value(4).toString();
    a.birthYear = q.value(5).isNull() ? 0 : q.value(5).toInt();
    a.arms = armsFromText(q.value(6).toString()).value_or(DivisionArms::Both);
    a.weight = q.value(7).toString();
    a.withdrawn = q.value(8).toInt() != 0;
    return a;
}

// Ten values in the order that the INSERT and UPDATE statements for athletes list them; the caller
// adds the id as the eleventh. The change time is taken at the call, and a year of 0 is written as
// NULL. The identity is recomputed from name and team, so that renaming an athlete also moves the
// key that duplicates are found by.
QVariantList athleteValues(const Athlete &a)
{
    return {text(a.name), text(a.team), text(a.level), text(a.divisionId),
            a.birthYear > 0 ? QVariant(a.birthYear) : QVariant(QMetaType(QMetaType::Int)), armsKey(a.arms),
            text(a.weight), int(a.withdrawn), stamp(QDateTime::currentDateTimeUtc()),
            athleteIdentity(a.name, a.team)};
}

// PostgreSQL reports a unique violation as 23505; SQLite's extended codes are 2067 for a unique
// constraint and 1555 for a primary key. The message text is the fallback where the driver passes
// on a different code.
bool isUniqueViolation(const QSqlQuery &q)
{
    const QString code = q.lastError().nativeErrorCode();
    const QString text = q.lastError().databaseText();
    return code == QLatin1String("23505") || code == QLatin1String("2067") || code == QLatin1String("1555") ||
           text.contains(QLatin1String("UNIQUE constraint failed"));
}

QString problemText(LimitsProblem problem, const QString &offending, bool en)
{
    switch (problem) {
    case LimitsProblem::Empty: return caption(DeskText::LimitsEmpty, en);
    case LimitsProblem::NotANumber: return caption(DeskText::LimitsNotANumber, en).arg(offending);
    case LimitsProblem::NotIncreasing: return caption(DeskText::LimitsNotIncreasing, en).arg(offending);
    case LimitsProblem::OpenNotLast: return caption(DeskText::LimitsOpenNotLast, en).arg(offending);
    case LimitsProblem::OpenNotAtLast: return caption(DeskText::LimitsOpenNotAtLast, en).arg(offending);
    case LimitsProblem::TooMany: break;
    }
    return caption(DeskText::LimitsTooMany, en);
}

} // namespace

QString ClassEntry::title(bool english) const
{
    return classTitle(division, weightClass) + QStringLiteral(" | ") + armsName(arm, english);
}

// A number of pullers outside MinPullers to MaxPullers has no schedule and counts as 0 fights. A
// double event runs the schedule once for each arm, so a schedule of 10 fights gives 20.
int ClassEntry::fightsOf(int pullers, bool doubleEvent)
{
    const int one = pullers >= MinPullers && pullers <= MaxPullers ? int(fightSchedule(pullers).size()) : 0;
    return doubleEvent ? 2 * one : one;
}

QString statusKey(ClassEntry::Status status)
{
    switch (status) {
    case ClassEntry::Status::Open: return QStringLiteral("open");
    case ClassEntry::Status::Taken: return QStringLiteral("taken");
    case ClassEntry::Status::Running: return QStringLiteral("running");
    case ClassEntry::Status::Finished: break;
    }
    return QStringLiteral("finished");
}

QString statusText(const ClassEntry &c, bool en)
{
    switch (c.status) {
    case ClassEntry::Status::Open: return caption(DeskText::StatusOpen, en);
    case ClassEntry::Status::Taken: return caption(DeskText::StatusTaken, en).arg(c.takenBy);
    case ClassEntry::Status::Running:
        return caption(DeskText::StatusRunning, en).arg(c.takenBy).arg(c.decided).arg(c.fights);
    case ClassEntry::Status::Finished: break;
    }
    return caption(DeskText::StatusFinished, en).arg(toEntryForm(c.winner));
}

// An empty list can mean no divisions or a failed read. `why` is cleared first, so callers tell
// the two apart by whether it is still empty afterwards.
QVector<Division> OrganiserDesk::divisions(QString *why)
{
    why->clear();
    QVector<Division> out;
    m_store.run(
        [&](QSqlDatabase &db, QString *reason) {
            out.clear();
            QSqlQuery q(db);
            if (!exec(q, QStringLiteral("SELECT id, position, name, limits, arms FROM division ORDER BY position, name"),
                      {}, reason))
                return false;
            while (q.next())
                out.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(),
                            q.value(3).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts),
                            armsFromText(q.value(4).toString()).value_or(DivisionArms::Both)});
            return true;
        },
        why);
    return out;
}

// Brings the division's stored classes in line with its limits and arms, inside the caller's
// transaction. With limits going from "60 65 70" to "60 70 80", class 65 is deleted, 70 moves from
// position 2 to 1 and 80 is inserted at 2. The arm is part of the key, so changing a division's
// arms replaces all its classes.
bool OrganiserDesk::syncClasses(QSqlDatabase &db, const Division &d, bool en, QString *why)
{
    // The classes the division has now, and those its limits and arms make.
    QSqlQuery q(db);
    if (!exec(q,
              QStringLiteral("SELECT w.id, w.weight_class, w.arm, w.taken_by, "
                             "(SELECT COUNT(*) FROM tournament t WHERE t.class_id = w.id) "
                             "FROM weight_class w WHERE w.division_id = ?"),
              {d.id}, why))
        return false;
    struct Existing {
        QString id;
        bool fixed = false; // taken or recorded
    };
    std::map<std::pair<QString, QString>, Existing> existing;
    // A class is fixed once a table has taken it or a tournament record points to it, even a
    // replaced record, since the count does not look at replaced_by. Standing in a queue does not
    // fix it.
    while (q.next())
        existing[{q.value(1).toString(), q.value(2).toString()}] = {
            q.value(0).toString(), !q.value(3).toString().isEmpty() || q.value(4).toInt() > 0};
    q.finish();
    const QString arm = armsKey(classArm(d));
    std::map<std::pair<QString, QString>, int> wanted;
    for (int i = 0; i < d.limits.size(); ++i)
        wanted[{d.limits[i], arm}] = i;
    // The whole division is checked before the first delete, so that a refusal does not depend on
    // the order in which classes are visited.
    for (const auto &[key, e] : existing) {
        if (!wanted.count(key) && e.fixed) {
            *why = caption(DeskText::DivisionInUse, en).arg(d.name);
            return false;
        }
    }
    for (const auto &[key, e] : existing)
        if (!wanted.count(key) && !exec(q, QStringLiteral("DELETE FROM weight_class WHERE id = ?"), {e.id}, why))
            return false;
    for (const auto &[key, position] : wanted) {
        const auto found = existing.find(key);
        if (found != existing.end()) {
            // Only the position changes. The class keeps its id, and with it its queue place, the
            // table that took it and the records that point to it.
            if (!exec(q, QStringLiteral("UPDATE weight_class SET position = ? WHERE id = ?"),
                      {position, found->second.id}, why))
                return false;
            continue;
        }
        if (!exec(q,
                  QStringLiteral("INSERT INTO weight_class (id, division_id, weight_class, arm, position, queue_table, "
                                 "queue_position, taken_by, taken_host, taken_at) VALUES (?, ?, ?, ?, ?, '', 0, '', '', NULL)"),
                  {newRecordId(), d.id, key.first, key.second, position}, why))
            return false;
    }
    return true;
}

// Tidies `d` and saves it together with its classes. The name and the limits in `d` may already be
// rewritten when the save fails, but the id and position reach the caller only on success.
bool OrganiserDesk::saveDivision(Division &d, bool en, QString *why)
{
    d.name = deskName(d.name);
    if (d.name.isEmpty()) {
        *why = caption(DeskText::DivisionNameMissing, en);
        return false;
    }
    if (d.name.size() > MaxNameLength) {
        *why = caption(DeskText::AthleteTooLong, en);
        return false;
    }
    // The list is joined and parsed again, so limits built in code pass the same checks as typed
    // ones.
    const LimitsCheck limits = parseLimits(limitsText(d.limits));
    if (limits.problem) {
        *why = problemText(*limits.problem, limits.offending, en);
        return false;
    }
    d.limits = limits.limits;
    Division saved = d;
    bool taken = false;
    const bool ok = m_store.run(
        [&](QSqlDatabase &db, QString *reason) {
            return inTransaction(db, reason, [&] {
                QSqlQuery q(db);
                const bool fresh = saved.id.isEmpty();
                if (fresh) {
                    saved.id = newRecordId();
                    // A new division goes to the end whatever position the caller gave: after 0, 1
                    // and 2 it gets 3, and in an empty table -1 + 1 gives 0.
                    if (!exec(q, QStringLiteral("SELECT COALESCE(MAX(position), -1) + 1 FROM division"), {}, reason) ||
                        !q.next())
                        return false;
                    saved.position = q.value(0).toInt();
                    q.finish();
                }
                // Both statements take the same values in the same order, the id last, so that one
                // value list serves the insert and the update.
                const QString sql =
                    fresh ? QStringLiteral("INSERT INTO division (name, name_key, limits, arms, position, id) "
                                           "VALUES (?, ?, ?, ?, ?, ?)")
                          : QStringLiteral("UPDATE division SET name = ?, name_key = ?, limits = ?, arms = ?, "
                                           "position = ? WHERE id = ?");
                if (!exec(q, sql,
                          {saved.name, divisionKey(saved.name), limitsText(saved.limits), armsKey(saved.arms),
                           saved.position, saved.id},
                          reason)) {
                    // Noted here while the query still holds its error; the database's wording is
                    // replaced by the desk's message once the store has returned.
                    taken = isUniqueViolation(q);
                    return false;
                }
                // Part of the same transaction, so a refused class change also undoes the new name
                // and limits.
                return syncClasses(db, saved, en, reason);
            });
        },
        why);
    if (!ok) {
        if (taken)
            *why = caption(DeskText::DivisionNameTaken, en).arg(d.name);
        return false;
    }
    d = saved;
    m_store.notifyDesk();
    return true;
}

// Refused while any athlete, withdrawn ones included, is registered in the division, or while one
// of its classes is taken or recorded. Classes that are merely queued are deleted with it.
bool OrganiserDesk::removeDivision(const QString &id, bool en, QString *why)
{
    QString name;
    bool inUse = false;
    const bool ok = m_store.run(
        [&](QSqlDatabase &db, QString *reason) {
            return inTransaction(db, reason, [&] {
                QSqlQuery q(db);
                if (!exec(q,
                          QStringLiteral("SELECT name, (SELECT COUNT(*) FROM athlete a WHERE a.division_id = d.id), "
                                         "(SELECT COUNT(*) FROM weight_class w WHERE w.division_id = d.id AND "
                                         "(w.taken_by <> '' OR EXISTS (SELECT 1 FROM tournament t WHERE t.class_id = w.id))) "
                                         "FROM division d WHERE d.id = ?"),
                          {id}, reason))
                    return false;
                // A division that is no longer there counts as removed, for instance when another
                // desk was quicker.
                if (!q.next())
                    return true;
                name = q.value(0).toString();
                if (q.value(1).toInt() > 0 || q.value(2).toInt() > 0) {
                    // Returning false rolls back, and the flag tells this refusal from a database
                    // failure, which keeps its own reason.
                    inUse = true;
                    return false;
                }
                q.finish();
                // The classes go first because their rows refer to the division.
                return exec(q, QStringLiteral("DELETE FROM weight_class WHERE division_id = ?"), {id}, reason) &&
                       exec(q, QStringLiteral("DELETE FROM division WHERE id = ?"), {id}, reason);
            });
        },
        why);
    if (inUse)
        *why = caption(DeskText::DivisionInUse, en).arg(name);
    if (ok)
        m_store.notifyDesk();
    return ok;
}

bool OrganiserDesk::addStartingDivisions(bool en, QString *why)
{
    // Divisions that exist already are left alone and count as success. An empty list with a
    // reason is a failed read and must not lead to the starting set being added.
    if (!divisions(why).isEmpty() || !why->isEmpty())
        return why->isEmpty();
    for (Division d : startingDivisions(en))
        if (!saveDivision(d, en, why))
            return false;
    return true;
}

QVector<Athlete> OrganiserDesk::athletes(QString *why)
{
    why->clear();
    QVector<Athlete> out;
    m_store.run(
        [&](QSqlDatabase &db, QString *reason) {
            out.clear();
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!exec(q, QStringLiteral("SELECT ") + QLatin1String(AthleteColumns) +
                             QStringLiteral(" FROM athlete ORDER BY name, team, id"),
                      {}, reason))
                return false;
            while (q.next())
                out.append(athleteFrom(q));
            return true;
        },
        why);
    // As people read a list: "Athlete 2" before "Athlete 10".
    QCollator collator;
    // The collator treats names that differ only in case as equal. The stable sort then leaves
    // such rows in the order of the query, whose last key is the id, so the list does not jump
    // between reads.
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(out.begin(), out.end(), [&](const Athlete &a, const Athlete &b) {
        const int byName = collator.compare(a.name, b.name);
        return byName != 0 ? byName < 0 : collator.compare(a.team, b.team) < 0;
    });
    return out;
}

// Refused means that the athlete's own data must change, Duplicate that the name and team are
// already registered, Failed that the store could not answer. `a` is tidied in every case but
// receives its new id only when stored.
OrganiserDesk::Registered OrganiserDesk::saveAthlete(Athlete &a, bool en, QString *why)
{
    a.name = deskName(a.name);
    a.team = deskTeam(a.team);
    a.level = deskLevel(a.level);
    QString reason;
    const QVector<Division> all = divisions(&reason);
    const auto division = std::find_if(all.begin(), all.end(), [&](const Division &d) { return d.id == a.divisionId; });
    // The reason separates the two ways of finding no division: empty means that the id is
    // unknown, otherwise the read itself failed.
    if (division == all.end()) {
        *why = reason.isEmpty() ? caption(DeskText::DivisionUnknown, en).arg(QString()) : reason;
        return reason.isEmpty() ? Registered::Refused : Registered::Failed;
    }
    // Only these two problems have placeholders to fill; other captions are shown as they are.
    if (const std::optional<DeskText> problem = athleteProblem(a, *division)) {
        *why = caption(*problem, en);
        if (*problem == DeskText::ArmsNotContested)
            *why = why->arg(division->name, armsName(a.arms, en));
        else if (*problem == DeskText::BadYear)
            *why = why->arg(a.birthYear);
        return Registered::Refused;
    }
    bool duplicate = false;
    Athlete saved = a;
    const bool ok = m_store.run(
        [&](QSqlDatabase &db, QString *r) {
            QSqlQuery q(db);
            const bool fresh = saved.id.isEmpty();
            if (fresh)
                saved.id = newRecordId();
            const QString sql =
                fresh ? QStringLiteral("INSERT INTO athlete (name, team, level, division_id, birth_year, arms, weight, "
                                       "withdrawn, changed_at, identity, id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      : QStringLiteral("UPDATE athlete SET name = ?, team = ?, level = ?, division_id = ?, "
                                       "birth_year = ?, arms = ?, weight = ?, withdrawn = ?, changed_at = ?, "
                                       "identity = ? WHERE id = ?");
            QVariantList values = athleteValues(saved);
            values.append(saved.id);
            if (!exec(q, sql, values, r)) {
                duplicate = isUniqueViolation(q);
                return duplicate; // a duplicate is an answer, not a lost connection
            }
            return true;
        },
        why);
    // The identity is made from name and team alone, so the same pair in another division is still
    // a duplicate, while the same name in another team is not.
    if (duplicate) {
        *why = caption(DeskText::AlreadyRegistered, en).arg(a.name, a.team.isEmpty() ? QStringLiteral("-") : a.team);
        return Registered::Duplicate;
    }
    if (!ok)
        return Registered::Failed;
    a = saved;
    m_store.notifyDesk();
    return Registered::Stored;
}

// Registers a whole list in one transaction and answers with one result per athlete, in the same
// order. The athletes are bound as given, without the tidying and checks of saveAthlete, so the
// caller must have done these. A failure on any line stores nobody, and every result is then
// Failed.
QVector<OrganiserDesk::Registered> OrganiserDesk::registerAll(QVector<Athlete> &athletes, QString *why)
{
    QVector<Registered> out;
    const bool ok = m_store.run(
        [&](QSqlDatabase &db, QString *reason) {
            out.clear();
            return inTransaction(db, reason, [&] {
                QSqlQuery q(db);
                // A duplicate has to be skipped inside the statement: on PostgreSQL an error would
                // abort the transaction and take the athletes before it along. The rule also
                // catches an athlete listed twice in the same call.
                q.prepare(QStringLiteral("INSERT INTO athlete (name, team, level, division_id, birth_year, arms, weight, "
                                         "withdrawn, changed_at, identity, id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                         "ON CONFLICT (identity) DO NOTHING"));
                for (Athlete &a : athletes) {
                    if (a.id.isEmpty())
                        a.id = newRecordId();
                    const QVariantList values = athleteValues(a);
                    // The statement is prepared once and bound again by position for each athlete:
                    // values 0 to 9 from athleteValues, then the id at 10.
                    for (int i = 0; i < values.size(); ++i)
                        q.bindValue(i, values[i]);
                    q.bindValue(int(values.size()), a.id);
                    if (!q.exec()) {
                        *reason = failure(q);
                        return false;
                    }
                    // No row affected means that the identity was already there and the insert did
                    // nothing.
                    out.append(q.numRowsAffected() > 0 ? Registered::Stored : Registered::Duplicate);
                }
                return true;
            });
        },
        why);
    if (!ok)
        return QVector<Registered>(athletes.size(), Registered::Failed);
    m_store.notifyDesk();
    return out;
}

// The row and its weight stay, and classes() merely passes over withdrawn athletes, so reinstating
// one puts him back into his class without a new weigh-in.
bool OrganiserDesk::setWithdrawn(const QString &athleteId, bool withdrawn, QString *why)
{
    const bool ok = m_store.run(
        [&](QSqlDatabase &db, QString *reason) {
            QSqlQuery q(db);
            return exec(q, QStringLiteral("UPDATE athlete SET withdrawn = ?, changed_at = ? WHERE id = ?"),
                        {int(withdrawn), stamp(QDateTime::currentDateTimeUtc()), athleteId}, reason);
        },
        why);
    if (ok)
        m_store.notifyDesk();
    return ok;
}

// Stores the weight, after finding the class it leads to. If a table has already taken that class,
// nothing is written and the answer is AskTaken; the caller asks and calls again with
// `intoTakenClass` set. Weighing again simply overwrites the earlier weight.
OrganiserDesk::Weighed OrganiserDesk::weigh(const QString &athleteId, const QString &weight, bool intoTakenClass,
                                            bool en)
{
    Weighed out;
    if (const std::optional<QString> problem = weightProblem(weight, en)) {
        out.result = Weighed::Result::Refused;
        out.message = *problem;
        return out;
    }
    const QString measured = weight.trimmed();
    QString why;
    const bool ok = m_store.run(
        [&](QSqlDatabase &db, QString *reason) {
            QSqlQuery q(db);
            if (!exec(q,
                      QStringLiteral("SELECT d.name, d.limits, d.arms, d.id FROM athlete a JOIN division d ON "
                                     "d.id = a.division_id WHERE a.id = ?"),
                      {athleteId}, reason))
                return false;
            if (!q.next()) {
                out.result = Weighed::Result::Refused;
                out.message = caption(DeskText::ClassGone, en);
                // Refusals and questions return true because false is kept for database failures;
                // the outcome itself travels in `out`.
                return true;
            }
            const QString divisionName = q.value(0).toString();
            const QStringList limits = q.value(1).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QString arm = armsKey(armsFromText(q.value(2).toString()).value_or(DivisionArms::Both));
            const QString divisionId = q.value(3).toString();
            q.finish();
            // The weight can be dereferenced because weightProblem has accepted the text above.
            // With "100 110" as limits 104.5 goes into "110", while 110.2 gets an empty class and
            // is refused.
            out.weightClass = classOfWeight(limits, *parseWeight(measured));
            if (out.weightClass.isEmpty()) {
                out.result = Weighed::Result::Refused;
                out.message = caption(DeskText::OverLastClass, en).arg(measured, divisionName);
                return true;
            }
            if (!exec(q,
                      QStringLiteral("SELECT taken_by FROM weight_class WHERE division_id = ? AND weight_class = ? "
                                     "AND arm = ?"),
                      {divisionId, out.weightClass, arm}, reason))
                return false;
            // A class without a row asks nothing, just like one that no table has taken.
            if (q.next() && !q.value(0).toString().isEmpty() && !intoTakenClass) {
                out.result = Weighed::Result::AskTaken;
                out.takenBy = q.value(0).toString();
                return true;
            }
            q.finish();
            if (!exec(q, QStringLiteral("UPDATE athlete SET weight = ?, changed_at = ? WHERE id = ?"),
                      {measured, stamp(QDateTime::currentDateTimeUtc()), athleteId}, reason))
                return false;
            out.result = Weighed::Result::Weighed;
            return true;
        },
        &why);
    // A failure overrides whatever the work had put into the result before the connection was
    // lost.
    if (!ok) {
        out.result = Weighed::Result::Failed;
        out.message = why;
    }
    if (out.result == Weighed::Result::Weighed)
        m_store.notifyDesk();
    return out;
}

// Builds the list in stages: class rows, athletes, recorded winners, live pictures, and last the
// estimated ends counted from `now`. Later stages find their entry through its index in the list.
// Only failures in reading divisions, classes, athletes or winners make the call fail.
QVector<ClassEntry> OrganiserDesk::classes(QString *why, const QDateTime &now)
{
    why->clear();
    QVector<ClassEntry> out;
    const QVector<Division> all = divisions(why);
    if (!why->isEmpty())
        return out;
    // Holds pointers into `all`, which therefore must stay unchanged for as long as this map is
    // used.
    QHash<QString, const Division *> byId;
    for (const Division &d : all)
        byId.insert(d.id, &d);
    QHash<QString, int> index; // class id -> entry
    QHash<QString, int> byClass; // division, weight class -> entry
    const bool ok = m_store.run(
        [&](QSqlDatabase &db, QString *reason) {
            out.clear();
            index.clear();
            byClass.clear();
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!exec(q,
                      QStringLiteral("SELECT id, division_id, weight_class, arm, position, queue_table, queue_position, "
                                     "taken_by, taken_host, taken_at FROM weight_class"),
                      {}, reason))
                return false;
            while (q.next()) {
                // The divisions were read by an earlier statement, so a class whose division was
                // added since then is passed over.
                const Division *d = byId.value(q.value(1).toString());
                if (!d)
                    continue;
                ClassEntry c;
                c.id = q.value(0).toString();
                c.divisionId = d->id;
                c.division = d->name;
                c.divisionPosition = d->position;
                c.weightClass = q.value(2).toString();
                c.arm = armsFromText(q.value(3).toString()).value_or(DivisionArms::Both);
                c.position = q.value(4).toInt();
                c.queueTable = q.value(5).toString();
                c.queuePosition = q.value(6).toInt();
                c.takenBy = q.value(7).toString();
                c.takenHost = q.value(8).toString();
                c.takenAt = fromStamp(q.value(9).toString());
                c.status = c.takenBy.isEmpty() ? ClassEntry::Status::Open : ClassEntry::Status::Taken;
                out.append(c);
            }
            std::sort(out.begin(), out.end(), [](const ClassEntry &a, const ClassEntry &b) {
                return std::tie(a.divisionPosition, a.division, a.position) <
                       std::tie(b.divisionPosition, b.division, b.position);
            });
            // Both maps hold positions in the sorted list, so they are filled after the sort and
            // the list must not be reordered from here on. The arm can be left out of the second
            // key because a division runs its classes on one arm setting.
            for (int i = 0; i < out.size(); ++i) {
                index.insert(out[i].id, i);
                byClass.insert(out[i].divisionId + QLatin1Char('\x1f') + out[i].weightClass, i);
            }
            // The athletes weighed in, each into the class of the division's limits.
            if (!exec(q, QStringLiteral("SELECT ") + QLatin1String(AthleteColumns) +
                             QStringLiteral(" FROM athlete WHERE withdrawn = 0 AND weight <> '' ORDER BY name, team, id"),
                      {}, reason))
                return false;
            while (q.next()) {
                const Athlete a = athleteFrom(q);
                const Division *d = byId.value(a.divisionId);
                // In a double-event division an athlete entered for one arm only is listed in no
                // class.
                if (!d || !armsCover(a.arms, classArm(*d)))
                    continue;
                // A weight above the last limit of a division without an open class finds no
                // entry, so that athlete appears in no class until the limits or the weight
                // change.
                const int at = byClass.value(a.divisionId + QLatin1Char('\x1f') + athleteClass(a, *d), -1);
                if (at >= 0)
                    out[at].athletes.append(a);
            }
            // Finished: the class's current record (the second arm's, for a double event).
            if (!exec(q,
                      QStringLiteral("SELECT class_id, winner, double_event, second_arm, table_number, host, "
                                     "started_at, ended_at, puller_count FROM tournament WHERE class_id IS NOT NULL "
                                     "AND replaced_by IS NULL ORDER BY ended_at"),
                      {}, reason))
                return false;
            while (q.next()) {
                const int at = index.value(q.value(0).toString(), -1);
                if (at < 0)
                    continue;
                const bool doubleEvent = q.value(2).toInt() != 0;
                // The first arm's record does not finish a double event; the class is finished,
                // and its winner known, with the second arm's. Should a class have several current
                // records, the one that ended last sets the winner, as the rows come by end time.
                if (!doubleEvent || q.value(3).toInt() != 0) {
                    out[at].status = ClassEntry::Status::Finished;
                    out[at].winner = q.value(1).toString();
                }
            }
            return true;
        },
        why);
    if (!ok)
        return {};

    // Running: the table's live picture tells how far its tournament is.
    QString ignored;
    // From here on a failed read only costs progress and estimates, so its reason is dropped and
    // `why` stays empty. The two totals are kept per table number.
    QHash<QString, int> paceCount;
    QHash<QString, double> paceSeconds;
    for (const TablePicture &t : m_store.tablePictures(&ignored)) {
        // The picture's own keys (live/LivePicture): its class, the fights decided, the pullers.
        const QJsonObject p = QJsonDocument::fromJson(t.picture).object();
        const int at = index.value(p.value(QLatin1String("classId")).toString(), -1);
        // A picture counts only if it comes from the table that holds the class. One left from a
        // table that has since released it changes nothing, and a recorded result outranks any
        // picture.
        if (at < 0 || out[at].status == ClassEntry::Status::Finished || out[at].takenBy != t.tableNumber)
            continue;
        const int decided = p.value(QLatin1String("decided")).toInt();
        // A class that is on the table's screen but has not begun stays Taken until the fight
        // phase or the first decision.
        if (p.value(QLatin1String("phase")).toString() == QLatin1String("fight") || decided > 0) {
            ClassEntry &c = out[at];
            c.status = ClassEntry::Status::Running;
            c.decided = decided;
            // The fights of one arm's tournament, for a double event too; the estimate below adds
            // the other arm's share itself.
            c.fights = ClassEntry::fightsOf(p.value(QLatin1String("pullers")).toInt(), false);
        }
    }
    // The pace of each table: the seconds a fight took in its finished tournaments.
    for (const TournamentRecord &r : m_store.records(true, &ignored)) {
        if (!r.startedAt.isValid() || !r.endedAt.isValid() || r.decisions.isEmpty())
            continue;
        const qint64 seconds = r.startedAt.secsTo(r.endedAt);
        if (seconds <= 0)
            continue;
        // Time and fights are summed before dividing, so longer tournaments weigh more: 1800 s for
        // 20 fights and 600 s for 10 give 2400 / 30 = 80 s a fight. Pauses between fights are
        // included, as the time runs from start to end.
        paceSeconds[r.tableNumber] += double(seconds);
        paceCount[r.tableNumber] += int(r.decisions.size());
    }
    // Each table's classes end one after another: the running one, then its queue.
    QHash<QString, QDateTime> tableFree;
    // Indices are sorted rather than the entries, so that the returned list keeps its order by
    // division and position.
    QVector<int> order(out.size());
    for (int i = 0; i < out.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        auto rank = [&](const ClassEntry &c) {
            return c.status == ClassEntry::Status::Running ? 0 : c.status == ClassEntry::Status::Taken ? 1 : 2;
        };
        if (rank(out[a]) != rank(out[b]))
            return rank(out[a]) < rank(out[b]);
        return out[a].queuePosition < out[b].queuePosition;
    });
    for (int i : order) {
        ClassEntry &c = out[i];
        // An open class is counted for the table that has it in its queue, a taken one for the
        // table that took it, even if it was queued elsewhere.
        const QString table = c.status == ClassEntry::Status::Open ? c.queueTable : c.takenBy;
        // A table without a timed tournament has no pace yet, and its classes are left without an
        // estimate.
        if (table.isEmpty() || c.status == ClassEntry::Status::Finished || paceCount.value(table) == 0)
            continue;
        const double pace = paceSeconds.value(table) / paceCount.value(table);
        const bool doubleEvent = c.arm == DivisionArms::Both;
        // A double event adds a full arm to what is left of the running one: with 10 fights an arm
        // and 4 decided, 6 + 10 = 16 remain. A class not yet running is reckoned from the athletes
        // weighed in so far, so its estimate moves as more are weighed.
        const int fights = c.status == ClassEntry::Status::Running
                               ? std::max(0, c.fights - c.decided) + (doubleEvent ? c.fights : 0)
                               : ClassEntry::fightsOf(int(c.athletes.size()), doubleEvent);
        // Each class starts when the one before it on the same table ends. At 80 s a fight from
        // 12:00, 16 fights end at 12:21:20, and 10 more in the next class at 12:34:40.
        const QDateTime from = tableFree.value(table, now);
        c.estimatedEnd = from.addSecs(qint64(pace * fights));
        tableFree.insert(table, c.estimatedEnd);
    }
    return out;
}

// Replaces the table's whole queue. The old one is cleared first, so classes missing from the list
// drop out and an empty list empties the queue. A class queued at another table moves to this one.
// Positions start at 1, since 0 marks a class that is not queued.
bool OrganiserDesk::setQueue(const QString &table, const QStringList &classIds, QString *why)
{
    const bool ok = m_store.run(
        [&](QSqlDatabase &db, QString *reason) {
            return inTransaction(db, reason, [&] {
                QSqlQuery q(db);
                if (!exec(q, QStringLiteral("UPDATE weight_class SET queue_table = '', queue_position = 0 WHERE "
                                            "queue_table = ?"),
                          {table}, reason))
                    return false;
                for (int i = 0; i < classIds.size(); ++i)
                    if (!exec(q, QStringLiteral("UPDATE weight_class SET queue_table = ?, queue_position = ? WHERE id = ?"),
                              {table, i + 1, classIds[i]}, reason))
                        return false;
                return true;
            });
        },
        why);
    if (ok)
        m_store.notifyDesk();
    return ok;
}

// Succeeds for a free class and also for one that this same table and host already hold, so taking
// it again, or running again after a lost connection, does no harm. The queue place is not
// touched, so a class released later stands where it stood.
OrganiserDesk::Take OrganiserDesk::take(const QString &classId, const QString &table, const QString &host,
                                        QString *other, QString *why)
{
    Take result = Take::Failed;
    const bool ok = m_store.run(
        [&](QSqlDatabase &db, QString *reason) {
            QSqlQuery q(db);
            // One statement: of two tables at the same moment, the second
            // finds the class taken once the first has it.
            if (!exec(q,
                      QStringLiteral("UPDATE weight_class SET taken_by = ?, taken_host = ?, taken_at = ? WHERE id = ? "
                                     "AND (taken_by = '' OR (taken_by = ? AND taken_host = ?))"),
                      {table, text(host), stamp(QDateTime::currentDateTimeUtc()), classId, table, text(host)}, reason))
                return false;
            if (q.numRowsAffected() > 0) {
                result = Take::Taken;
                return true;
            }
            // No row changed, which has two possible causes: the class was deleted, or another
            // table holds it. The second look tells them apart and names the holder in `other`.
            if (!exec(q, QStringLiteral("SELECT taken_by FROM weight_class WHERE id = ?"), {classId}, reason))
                return false;
            if (!q.next()) {
                result = Take::Gone;
                return true;
            }
            *other = q.value(0).toString();
            result = Take::TakenByOther;
            return true;
        },
        why);
    if (!ok)
        return Take::Failed;
    if (result == Take::Taken)
        m_store.notifyDesk();
    return result;
}

// Goes through classes() because a queue also keeps classes that are taken or finished, and only
// the status tells which is still open. `table` must not be empty, since a class that is not
// queued has an empty queue table and would match. nullopt with an empty `why` means that nothing
// is left in the queue.
std::optional<ClassEntry> OrganiserDesk::nextInQueue(const QString &table, QString *why)
{
    QVector<ClassEntry> all = classes(why);
    std::stable_sort(all.begin(), all.end(),
                     [](const ClassEntry &a, const ClassEntry &b) { return a.queuePosition < b.queuePosition; });
    for (const ClassEntry &c : all)
        if (c.queueTable == table && c.status == ClassEntry::Status::Open)
            return c;
    return std::nullopt;
}

// Only the table and host that hold the class can free it. For anyone else the statement changes
// no row and the call still returns true, so success means that the statement ran, not that the
// class was held. The class becomes open again at its old queue place.
bool OrganiserDesk::release(const QString &classId, const QString &table, const QString &host, QString *why)
{
    const bool ok = m_store.run(
        [&](QSqlDatabase &db, QString *reason) {
            QSqlQuery q(db);
            return exec(q,
                        QStringLiteral("UPDATE weight_class SET taken_by = '', taken_host = '', taken_at = NULL "
                                       "WHERE id = ? AND taken_by = ? AND taken_host = ?"),
                        {classId, table, text(host)}, reason);
        },
        why);
    if (ok)
        m_store.notifyDesk();
    return ok;
}

} // namespace armscore
