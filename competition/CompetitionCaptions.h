#pragma once

// The competition's user-visible texts, each once in English and Russian:
// the menu, the windows and dialogs, the questions and messages, the results
// book and the CSV headings.

#include "engine/Captions.h"

#include <QString>

namespace armscore {

enum class CompetitionText {
    // "Competition" menu
    MenuNew,
    MenuOpen,
    MenuConnect,
    MenuResults,
    MenuClose,
    // Store and connection
    StoreCaption,
    NotACompetition,    // "%1": the file
    DatabaseNotACompetition, // "%1": the database
    EmptyFile,          // "%1": the file
    EmptyDatabase,      // "%1": the database
    DatabaseHoldsCompetition, // "%1": the database
    MakeCompetition,    // "%1": the database
    NewerSchema,        // "%1": the store's version, "%2": this program's
    OpenFailed,         // "%1": the reason
    FileMissing,        // "%1": the file
    FileExists,         // "%1": the file
    DriverMissing,      // "%1": the driver
    ConnectionLost,     // "%1": the reason
    PasswordInUrl,
    BadAddress,         // "%1": the address
    NameMissing,
    // Recording
    ReplaceCaption,
    ReplaceQuestion,    // "%1": class, "%2": arm, "%3": table, "%4": ended at
    RecordWaiting,      // "%1": how many records wait
    RecordFailed,       // "%1": the reason
    OutboxFailed,       // "%1": the reason
    // Windows and dialogs
    NewCaption,
    CompetitionName,
    CompetitionVenue,
    CompetitionDates,
    ConnectCaption,
    Host,
    Port,
    Database,
    User,
    Password,
    TlsMode,
    KeepPassword,
    Connect,
    Cancel,
    ResultsCaption,
    ClassesTab,
    StandingsTab,
    PullersTab,
    ColumnClass,
    ColumnDivision,
    ColumnArm,
    ColumnType,
    ColumnPullers,
    ColumnWinner,
    ColumnTable,
    ColumnEndedAt,
    ColumnEvent,
    ColumnRank,
    ColumnTeam,
    ColumnPoints,
    ColumnName,
    ColumnPlace,
    ColumnScore,
    ColumnLevel,
    ColumnWeight,
    ColumnStatus,
    Replaced,
    ChooseClasses,
    ExportBook,
    ExportCsv,
    Refresh,
    FinalTable,
    WaitingNone,
    OpenProtocol,
    ExportDone,         // "%1": the file
    ExportFailed,       // "%1": the reason
    ExportCancelled,
    StaleServer,        // the results window while the store cannot be reached
    StaleFile,
    CombinedNotShown,   // "%1": the event and class
    NotOneDoubleEvent,  // a class's status when its two arms are not one double event's
    NoCompetition,
    // Results book and CSV
    BookStandings,
    BookVenue,
    BookDates,
    CsvStandings,
    CsvResults,
    CsvCombined,
    CsvTotal,
    CsvFirstArm,
    CsvSecondArm,
    CsvTournament,
    CsvRecordedBy,
    // The headings of the counts of places, "1st".."6th"
    PlaceFirst,
    PlaceSecond,
    PlaceThird,
    PlaceFourth,
    PlaceFifth,
    PlaceSixth,
    Count
};

template <>
std::span<const CaptionRow<CompetitionText>> captionTable<CompetitionText>();

// "1st".."6th" / "1-е".."6-е": the heading of a count of places.
QString placeHeading(int place, bool english);

} // namespace armscore
