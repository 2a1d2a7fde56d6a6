#pragma once

// The live picture of one table: what the hall display shows and what the live
// page shows for that table. The event and the class, the fight on the table
// with the two pullers and their teams, the pair that gets ready, and at the
// end places 1 to 6. Texts the program makes itself (the stage, the arm) are
// carried in both languages; texts the scorer typed are carried as typed, with
// non-breaking spaces made ordinary so that long names can wrap.

#include <QJsonObject>
#include <QList>
#include <QString>

namespace armscore {

// A text of the program in both languages.
struct TwoLanguages {
    QString english;
    QString russian;
    QString in(bool inEnglish) const { return inEnglish ? english : russian; }
    bool isEmpty() const { return english.isEmpty() && russian.isEmpty(); }
    bool operator==(const TwoLanguages &) const = default;
};

struct LivePuller {
    QString name;
    QString team; // empty when none was entered
    bool isEmpty() const { return name.isEmpty(); }
    bool operator==(const LivePuller &) const = default;
};

struct LivePlace {
    int place = 0; // 1..6
    QString name;
    QString team;
    int score = 0; // 0 until the tournament has ended
    bool operator==(const LivePlace &) const = default;
};

struct LivePicture {
    enum class Phase {
        Entry, // no fight yet: entry of pullers, or back in entry mode
        Fight, // a fight dialog is open for a live decision
        Places // the tournament has ended
    };

    Phase phase = Phase::Entry;
    bool english = false; // the interface language of the table
    QString table;        // the table number, as entered
    QString eventName, venue, date, weightClass; // the class with its division: "Women 75"
    TwoLanguages arm, eventType;
    // The competition's class the table took (empty: none), and how far its
    // tournament is: fights decided of the pullers' tournament.
    QString classId;
    int decided = 0;
    int pullerCount = 0;

    int stage = 0; // 1..10 while a fight is on the table
    TwoLanguages stageName;
    LivePuller first, second;         // the pair on the table (the dialog's two buttons)
    LivePuller nextFirst, nextSecond; // the pair that gets ready; either may be empty
    LivePuller lastWinner, lastLoser; // the decision before the fight on the table, from the fight log
    QList<LivePlace> places;          // in the order of the places

    bool operator==(const LivePicture &) const = default;
};

QJsonObject toJson(const LivePicture &picture);
// The inverse of toJson(); what is missing or of the wrong kind stays empty.
LivePicture pictureFromJson(const QJsonObject &object);

QJsonObject toJson(const TwoLanguages &text);
TwoLanguages twoLanguagesFromJson(const QJsonValue &value);

} // namespace armscore
