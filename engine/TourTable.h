#pragma once

// The seven tours in one table: the columns a tour pairs from and writes to,
// and the few rules in which the tours differ. The fight dialogs' handlers
// (FightRules) and the run loop's tour preparation (Tournament) both read it;
// neither branches on a tour number.

#include "engine/TournamentState.h"

#include <array>

namespace armscore {

// When a Group A decision is the last Group A fight: its winner waits in the
// final (RichEdit18), its loser goes to the semifinal (RichEdit19).
enum class GroupAFinalWhen {
    Never,  // every Group A fight sends its pullers on to the next tour
    AIsTwo, // a = 2
    Always, // every Group A fight (the 5th Tour: the last tour of Group A)
};

// When a Group B decision is the last Group B fight: its winner goes to the
// semifinal and its loser gets place 4.
enum class SemifinalWhen {
    Never,      // the tour has no Group B fights (the 1st Tour)
    AIsTwo,     // b = 2 and a = 2
    AAtMostTwo, // b = 2 and a <= 2 (Group A may be over already)
    BIsTwo,     // b = 2
    Always,     // every fight (the 7th Tour)
};

// Places five and six: the pair of the previous tour's Group B column that the
// puller carried on at this tour's start won, by the count of that column.
constexpr int AnyCount = -1; // the pair whatever the previous count
struct CarriedPair {
    int previousCount = AnyCount; // GroupBCount of the previous tour
    int firstLine = -1;           // lines firstLine and firstLine + 1; -1: no entry
};

struct TourRule {
    int tour; // 1..7, the row's tour and stage

    // Columns. A carried line goes where the tour's winners of its group go.
    RichEdit groupA;   // Group A pairs (1st Tour: every puller; tours 6, 7: the final
                       // column, where Group A's one puller waits)
    RichEdit groupB;   // Group B pairs
    RichEdit nextA;    // Group A winners and the carried Group A line
    RichEdit nextB;    // Group A losers, Group B winners and the carried Group B line
    RichEdit nextPair; // the next pair at the tour's last fight: its lines 0 and 1
    bool nextPairDashes = false; // ...its line 0 and "--"

    // The tour's pairs.
    bool firstStage = false;  // nothing before it to reopen; a back or a close before the
                              // pass's first decision returns to entry mode
    bool everyPuller = false; // no groups: every puller of groupA in drawn order, counted by
                              // PullerCount; every winner goes to nextA, every loser to nextB
    bool inGroupA = true;     // InGroupA[t] holds the group of the fight on screen
    bool ownGroupAColumn = true; // false: an odd Group A count is carried on by counting
                                 // alone, its puller already waits in groupA
    bool keepsLastFightIndex = false; // the preparation leaves LastFightIndex as the tour
                                      // before set it, so every fight (one at most) is
                                      // taken as the tour's last

    // Decisions.
    GroupAFinalWhen groupAFinal = GroupAFinalWhen::Never;
    SemifinalWhen semifinal = SemifinalWhen::Never;
    bool groupBShaded = true;      // Group B winners appended with the pair shading
    bool placeFiveAtThree = false; // b = 2 with a = 3 (a field of 5): the loser gets place 5

    // Places five and six: a Group B decision records the fights whose winners
    // meet in the last Group B fight; with b = 3 the carried puller's pair is
    // looked up in carriedPairs.
    bool recordsFifthSixth = false;
    std::array<CarriedPair, 3> carriedPairs{};
};

// One row a tour: its number, its columns, then where its rules differ from
// the defaults above.
inline constexpr std::array<TourRule, TourCount> Tours = [] {
    using enum RichEdit;
    return std::array<TourRule, TourCount>{{
        {.tour = 1,
         .groupA = RichEdit7, .groupB = RichEdit7, .nextA = RichEdit8, .nextB = RichEdit9, .nextPair = RichEdit8,
         .firstStage = true, .everyPuller = true, .inGroupA = false},
        {.tour = 2,
         .groupA = RichEdit8, .groupB = RichEdit9, .nextA = RichEdit10, .nextB = RichEdit11, .nextPair = RichEdit10,
         .groupAFinal = GroupAFinalWhen::AIsTwo, .semifinal = SemifinalWhen::AIsTwo, .placeFiveAtThree = true},
        {.tour = 3,
         .groupA = RichEdit10, .groupB = RichEdit11, .nextA = RichEdit12, .nextB = RichEdit13, .nextPair = RichEdit12,
         .groupAFinal = GroupAFinalWhen::AIsTwo, .semifinal = SemifinalWhen::AIsTwo,
         .recordsFifthSixth = true, .carriedPairs = {{{.previousCount = AnyCount, .firstLine = 0}}}},
        {.tour = 4,
         .groupA = RichEdit12, .groupB = RichEdit13, .nextA = RichEdit14, .nextB = RichEdit15, .nextPair = RichEdit14,
         .groupAFinal = GroupAFinalWhen::AIsTwo, .semifinal = SemifinalWhen::AAtMostTwo,
         .recordsFifthSixth = true,
         .carriedPairs = {{{.previousCount = 6, .firstLine = 4},
                           {.previousCount = 5, .firstLine = 2},
                           {.previousCount = 4, .firstLine = 2}}}},
        {.tour = 5,
         .groupA = RichEdit14, .groupB = RichEdit15, .nextA = RichEdit18, .nextB = RichEdit16, .nextPair = RichEdit16,
         .groupAFinal = GroupAFinalWhen::Always, .semifinal = SemifinalWhen::AAtMostTwo,
         .recordsFifthSixth = true,
         .carriedPairs = {{{.previousCount = 6, .firstLine = 4}, {.previousCount = 5, .firstLine = 2}}}},
        {.tour = 6,
         .groupA = RichEdit18, .groupB = RichEdit16, .nextA = RichEdit18, .nextB = RichEdit17, .nextPair = RichEdit17,
         .nextPairDashes = true, .ownGroupAColumn = false,
         .semifinal = SemifinalWhen::BIsTwo, .groupBShaded = false,
         .recordsFifthSixth = true,
         .carriedPairs = {{{.previousCount = 6, .firstLine = 4}, {.previousCount = 5, .firstLine = 2}}}},
        {.tour = 7,
         .groupA = RichEdit18, .groupB = RichEdit17, .nextA = RichEdit18, .nextB = RichEdit19, .nextPair = RichEdit19,
         .nextPairDashes = true, .inGroupA = false, .ownGroupAColumn = false, .keepsLastFightIndex = true,
         .semifinal = SemifinalWhen::Always, .groupBShaded = false},
    }};
}();

// Whether a Group A fight with a lines in Group A is the last Group A fight.
constexpr bool isGroupAFinal(GroupAFinalWhen when, int a)
{
    switch (when) {
    case GroupAFinalWhen::Never: return false;
    case GroupAFinalWhen::AIsTwo: return a == 2;
    case GroupAFinalWhen::Always: return true;
    }
    return false;
}

// Whether a Group B fight with a and b lines in Groups A and B is the last Group B fight.
constexpr bool isLastGroupBFight(SemifinalWhen when, int a, int b)
{
    switch (when) {
    case SemifinalWhen::Never: return false;
    case SemifinalWhen::AIsTwo: return b == 2 && a == 2;
    case SemifinalWhen::AAtMostTwo: return b == 2 && a <= 2;
    case SemifinalWhen::BIsTwo: return b == 2;
    case SemifinalWhen::Always: return true;
    }
    return false;
}

constexpr bool isTour(int stage) { return stage >= Stage::FirstTour && stage <= TourCount; }
constexpr const TourRule &tourRule(int tour) { return Tours[tour - 1]; }

// The first line of the carried puller's pair for the previous tour's Group B
// count, or -1 when the tour has no pair for it.
constexpr int carriedPairLine(const TourRule &rule, int previousCount)
{
    for (const CarriedPair &pair : rule.carriedPairs) {
        if (pair.firstLine >= 0 && (pair.previousCount == AnyCount || pair.previousCount == previousCount))
            return pair.firstLine;
    }
    return -1;
}

// Each tour writes the columns the next one reads: its winners and carried
// lines where the next tour pairs, its next pair from the next tour's first
// column; the last tour's winner goes to the semifinal. Lines appended with
// the pair shading go to RichEdit7..RichEdit16 only.
constexpr bool toursChain()
{
    for (int t = 1; t <= TourCount; ++t) {
        const TourRule &rule = tourRule(t);
        if (rule.tour != t)
            return false;
        const bool shaded = rule.nextB >= RichEdit::RichEdit7 && rule.nextB <= RichEdit::RichEdit16;
        if (rule.groupBShaded != shaded)
            return false;
        if (t == TourCount) {
            if (rule.nextB != RichEdit::RichEdit19 || rule.nextPair != RichEdit::RichEdit19)
                return false;
            continue;
        }
        const TourRule &next = tourRule(t + 1);
        const RichEdit nextFirst = next.ownGroupAColumn ? next.groupA : next.groupB;
        if (rule.nextA != next.groupA || rule.nextB != next.groupB || rule.nextPair != nextFirst)
            return false;
    }
    return true;
}
static_assert(toursChain(), "every tour writes the columns the next tour reads");

} // namespace armscore
