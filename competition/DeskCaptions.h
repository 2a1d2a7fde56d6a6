#pragma once

// The organiser's desk's user-visible texts (the caption mechanism:
// engine/Captions.h): divisions, registration and import, weigh-in, classes
// and their tables, the class lists.

#include "engine/Captions.h"

namespace armscore {

enum class DeskText {
    // "Competition" menu
    MenuDivisions,
    MenuRegistration,
    MenuWeighIn,
    MenuClasses,
    MenuTakeNext,
    MenuTakeClass,
    MenuRelease,
    DeskCaption, // the caption of the desk's messages
    // Divisions
    DivisionsCaption,
    ColumnDivision,
    ColumnLimits,
    ColumnArms,
    ArmsBoth,
    AddDivision,
    RemoveDivision,
    SaveDivisions,
    LimitsEmpty,
    LimitsNotANumber,    // "%1": the limit
    LimitsNotIncreasing, // "%1"
    LimitsOpenNotLast,   // "%1"
    LimitsOpenNotAtLast, // "%1"
    LimitsTooMany,
    DivisionNameMissing,
    DivisionNameTaken,   // "%1": the name
    DivisionInUse,       // "%1": the division
    DivisionUnknown,     // "%1": the name
    ArmsUnknown,         // "%1": the text
    DivisionsSaved,
    // Registration
    RegistrationCaption,
    Search,
    ColumnName,
    ColumnTeam,
    ColumnLevel,
    ColumnYear,
    ColumnWeight,
    ColumnClass,
    ColumnStatus,
    AddAthlete,
    EditAthlete,
    WithdrawAthlete,
    ReinstateAthlete,
    ImportAthletes,
    Withdrawn,
    AthleteCaption,
    AthleteNameMissing,
    AthleteTooLong,
    BadYear,             // "%1": the text
    ArmsNotContested,    // "%1": the division, "%2": the arms
    AlreadyRegistered,   // "%1": the name, "%2": the team
    AthleteUnknown,      // "%1": the name, "%2": the team
    WithdrawQuestion,    // "%1": the name
    Registered,          // "%1": how many athletes, "%2": how many weighed in
    // Import
    ImportCaption,
    ImportFilter,
    ImportIgnore,
    ImportAccepted,      // "%1": how many lines
    ImportRefused,       // "%1": how many lines
    ImportLine,          // "%1": the line, "%2": the reason
    ImportRegister,      // "%1": how many
    ImportDone,          // "%1": registered, "%2": refused
    ImportHeaderRow,
    ReadFailed,          // "%1": the reason
    UnknownFormat,       // "%1": the file
    NoSpreadsheetReader, // a build without the spreadsheet library
    ReasonNoName,
    ReasonTooLong,
    ReasonNoDivision,
    ReasonUnknownDivision, // "%1": the text
    ReasonBadYear,         // "%1"
    ReasonBadWeight,       // "%1"
    ReasonOverClasses,     // "%1": the weight, "%2": the division
    ReasonArms,            // "%1": the text
    ReasonTwiceInFile,     // "%1": the earlier line
    ReasonAlreadyRegistered,
    ColumnArmsEntered,
    // Weigh-in
    WeighInCaption,
    WeighButton,
    OverLastClass,       // "%1": the weight, "%2": the division
    TakenQuestion,       // "%1": the class, "%2": the table
    WeighedInto,         // "%1": the athlete, "%2": the weight, "%3": the class
    NotWeighed,
    // Classes and tables
    ClassesCaption,
    ColumnAthletes,
    ColumnQueue,
    ColumnEstimatedEnd,
    StatusOpen,
    StatusTaken,         // "%1": the table
    StatusRunning,       // "%1": the table, "%2": fights decided, "%3": the tournament's fights
    StatusFinished,      // "%1": the winner
    QueueTable,
    AddToQueue,
    RemoveFromQueue,
    QueueUp,
    QueueDown,
    ClassLists,
    ClassListsCsv,
    ListTitle,
    ListNumber,
    TakeCaption,
    NoTableNumber,
    QueueEmpty,          // "%1": the table
    TakenByOther,        // "%1": the class, "%2": the table
    TooManyAthletes,     // "%1": the class, "%2": how many
    TableHasClass,       // "%1": the class
    TableBusy,
    ReplaceRegisterQuestion,
    ReleaseQuestion,     // "%1": the class
    ReleaseStarted,
    NoClassTaken,
    ClassFinishedQuestion, // "%1": the class
    ClassGone,
    Count
};

template <>
std::span<const CaptionRow<DeskText>> captionTable<DeskText>();

} // namespace armscore
