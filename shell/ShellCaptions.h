#pragma once

// The texts of the main window and the Tournament Info dialog, each once in
// English and Russian. Tour headings, button captions and the values of the
// information lists come from the engine's table (Captions.h).

#include <QString>

namespace armscore {

enum class UiText {
    // Main window
    Puller,        // Label3, above Edit1
    Weight,        // Label17, above Edit5
    Level,         // Label15, above Edit3 / ComboBox1
    Team,          // Label16, above Edit4
    Pullers,       // Label10
    LevelColumn,   // Label11
    TeamColumn,    // Label12
    WeightColumn,  // Label13
    Place,         // Label14
    ScoreColumn,   // Label21
    FirstFight,    // Label29
    SecondFight,   // Label30
    SemifinalHead, // Label31
    FinalHead,     // Label32
    Questions,     // Label22
    MenuEdit,      // Reduct1
    MenuDelete,    // delete1
    MainExitQuestion,
    // Menus of the main window's menu bar
    MenuCompetition,
    MenuView,
    MenuHelp,
    // Tournament Info dialog
    InfoCaption,
    InfoHeading,
    TypeOfEvent,
    WeightClass,
    Arm,
    EventName,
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
    // Message box buttons
    ButtonOk,
    ButtonCancel,
    ButtonYes,
    ButtonNo,
};

QString caption(UiText t, bool english);

} // namespace armscore
