#pragma once

// What the competition keeps of one finished tournament: the tournament
// information, the pullers with their places and scores, the draw, every
// decision, the final 21 columns (enough to make its protocol again), when it
// ran and which table recorded it; for the second arm of a double event also
// the combined ranking of both arms. A record is made on the table and carries
// an id of its own, so that sending it twice stores it once.

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace armscore {

enum class ArmSide { Unknown, Right, Left };

// "right", "left" or "" for the store; the arm's text in either language.
QString armSideKey(ArmSide side);
ArmSide armSideFromKey(const QString &key);
ArmSide armSideOf(const QString &armText);

struct PullerEntry {
    int row = 0; // table row, 0-based, in entered order
    QString name, level, team, weight, place, score;
    bool operator==(const PullerEntry &) const = default;
};

struct FightDecision {
    int stage = 0;  // 1..10
    int fight = 0;  // 0-based within the stage
    int button = 0; // 1 or 2: the puller shown on that button won
    QString winner, loser;
    bool operator==(const FightDecision &) const = default;
};

// One rank of a double event's combined ranking, as the result table prints it.
struct CombinedRow {
    QString name, level, team, weight;
    QString firstPlace, firstScore, secondPlace, secondScore;
    int total = 0;
    bool operator==(const CombinedRow &) const = default;
};

struct TournamentRecord {
    QString id;         // made on the table (a UUID)
    QString eventId;    // shared by both arms of a double event
    QString firstArmId; // the second arm's: the first arm's record, when known

    QString eventType, weightClass, arm, eventName, venue, eventDate, tableNumber;
    QString division; // empty in records made before divisions, and where none was given
    QString classId;  // the competition's class the table took, when it took one
    bool doubleEvent = false;
    bool secondArm = false;
    bool english = false; // the language the tournament was run in

    QVector<PullerEntry> pullers;
    QStringList draw; // the 1st Tour in drawn order
    QVector<FightDecision> decisions;
    // The 21 columns (RichEdit1..RichEdit21) as the window showed them at the
    // end, and which of their lines were gray ('g') or black ('b').
    QVector<QStringList> columns;
    QStringList shades;
    QVector<CombinedRow> combined; // the second arm of a double event only

    QDateTime startedAt; // invalid when not known
    QDateTime endedAt;
    QString host;

    // The scorer's answer when the class and arm were recorded before: Yes
    // (`replaces`), or No, which the table marks by naming the record asked
    // about in `replacedBy`. A record with neither was asked nothing: the
    // store refuses it while its class has a current record.
    bool replaces = false;
    // The record that took this one's place (set by the store; by the table
    // for an answer No).
    QString replacedBy;

    ArmSide armSide() const { return armSideOf(arm); }
    // The class a record belongs to: the event's name, the weight class and
    // the division, compared without regard to case and spacing.
    QString classKey() const;
    QString winner() const; // the holder of place 1
    bool isCurrent() const { return replacedBy.isEmpty(); }

    bool operator==(const TournamentRecord &) const = default;
};

// A record without a division keeps the key records had before divisions.
QString classKeyOf(const QString &eventName, const QString &weightClass, const QString &division = QString());

// A class as it is named to people: "Women 75", or "75" without a division.
QString classTitle(const QString &division, const QString &weightClass);

// The outbox's file form, and the store's JSON columns.
QJsonObject recordToJson(const TournamentRecord &record);
// Empty when the object is not a record this program can read.
std::optional<TournamentRecord> recordFromJson(const QJsonObject &object);

QByteArray columnsToJson(const QVector<QStringList> &columns, const QStringList &shades);
bool columnsFromJson(const QByteArray &json, QVector<QStringList> &columns, QStringList &shades);

// A UUID without braces, as the store keeps ids.
QString newRecordId();
bool isRecordId(const QString &text);

} // namespace armscore
