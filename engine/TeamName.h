#pragma once

// How team names (and pullers' names) are compared and ordered wherever the
// program asks whether two pullers are of one team or lists teams: the
// separated 1st Tour draw, the competition's standings, the results book and
// CSV, the hall display, the live page and the results window.

#include <QCollator>
#include <QString>

namespace armscore {

// A puller of no team: an empty team, the table's filler of an empty team
// field, or a dash alone ("-", "--", "–", "—", any run of dashes).
bool isNoTeam(const QString &team);
// The team as it reads: non-breaking spaces as spaces, trimmed, inner runs of
// spaces as one; empty for no team.
QString teamDisplay(const QString &team);
// The form in which two team names are compared: the display form with full
// case folding ("Straße" is "STRASSE") and "Ё"/"ё" read as "Е"/"е". Empty for
// no team.
QString teamKey(const QString &team);
// A puller's name compared the same way.
QString pullerKey(const QString &name);

// Alphabetical order of team and puller names in the interface language
// (the locale's collation: in Russian Cyrillic before Latin, "Ё" with "Е";
// numbers by their value). Names of one key are ordered by their spelling, so
// that the order is the same on every computer and every run. One object per
// thread.
class NameOrder {
public:
    explicit NameOrder(bool english);
    // Negative, 0 or positive, as `a` goes before, with or after `b`.
    int compare(const QString &a, const QString &b) const;
    bool operator()(const QString &a, const QString &b) const { return compare(a, b) < 0; }

private:
    QCollator m_collator;
    bool m_english;
};

} // namespace armscore
