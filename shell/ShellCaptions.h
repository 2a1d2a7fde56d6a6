#pragma once

// The texts of the main window and the Tournament Info dialog (the caption
// mechanism: engine/Captions.h). Tour headings, button captions and the values
// of the information lists come from the engine's table.

#include "engine/Captions.h"

namespace armscore {

enum class UiText {
    // Main window
    Puller,        // Label3, above Edit1
    Weight,        // Label17 above Edit5, and Label13 (weight column)
    Level,         // Label15, above Edit3 / ComboBox1
    Team,          // Label16 above Edit4, and Label12 (team column)
    Pullers,       // Label10
    LevelColumn,   // Label11
    Place,         // Label14
    ScoreColumn,   // Label21
    FirstFight,    // Label29
    SecondFight,   // Label30
    Questions,     // Label22
    MenuEdit,      // Reduct1
    MenuDelete,    // delete1
    MainExitQuestion,
    // Menus of the main window's menu bar
    MenuTournament,
    MenuTournamentInfo,
    MenuFights,        // the list of fights, also from a fight dialog
    MenuCorrectResult, // the bracket's pop-up menu
    MenuCompetition,
    MenuView,
    MenuHelp,
    MenuGuide,
    MenuAbout,
    // The guide's window
    GuideCaption,
    GuideContents,
    GuideBack,
    GuideForward,
    GuideMissing,
    // The About box
    AboutCaption,
    AboutSummary,
    AboutVersion,   // "%1": the version
    AboutLicence,
    AboutLibraries,
    // The command line (--help)
    CommandLineSummary,
    OptionHelp,
    OptionVersion,
    OptionShowAndQuit,
    UnexpectedArgument, // "%1": the argument
    // A second copy of the program
    SecondCopyRefused,    // on the second copy's standard error
    SecondCopyNoAnswer,   // its box, when the running copy did not answer
    RunningAlready,       // the running copy's status line
    // Tournament Info dialog
    InfoDesignCaption, // the design-time caption, replaced before the dialog is first drawn
    InfoCaption,
    InfoHeading,
    TypeOfEvent,
    WeightClass,
    Arm,
    EventName,
    Division,
    Venue,
    Date,
    TableNumber,
    KeepTeamsApart, // CheckBox1
    Accept,
    LanguageButton, // names the other language
    InfoMissing,
    CloseWithoutAccept,
    CloseAfterAccept,
    ConfirmCaption,
    // Fight dialog tooltips: the keys of its buttons
    UpperPullerKeys,
    LowerPullerKeys,
    BackKeys,
    // Main window tooltips: a button's caption and key; the names' keys
    KeyTip, // "%1": the caption, "%2": the key
    TableKeys,
    // The list of fights and the correction of a result
    FightsCaption,
    FightsNumber,
    FightsStage,
    FightsPair,
    FightsWinner,
    FightsDecided,
    FightsCorrect,
    FightsClose,
    CorrectWinner,      // "%1": the puller who won
    CorrectOtherWinner, // "%1": the other puller
    // Message box buttons
    ButtonOk,
    ButtonCancel,
    ButtonYes,
    ButtonNo,
    Count
};

template <>
std::span<const CaptionRow<UiText>> captionTable<UiText>();

} // namespace armscore
