#pragma once

// The texts of the hall display, the live page and the publishing dialog, each
// once in English and Russian. The page gets its fixed texts from here too (in
// both languages, with every update), so that it carries no texts of its own.

#include <QJsonObject>
#include "engine/Captions.h"

#include <QString>

namespace armscore {

enum class LiveText {
    // Shown on the hall display and on the page
    GetReady,      // the pair after the one on the table
    Places,        // heading of places 1 to 6 at the end
    NotStarted,    // before the first fight and after a return to entry
    TableNumber,   // "Table %1"
    FinishedClasses,
    TeamStandings,
    Team,
    Points,
    Pullers,       // number of pullers of a finished class
    PageTitle,
    Connected,
    Reconnecting,
    OtherLanguage, // the language switch of the page names the other language
    TableHeard,    // "%1": how long ago another table's picture came
    TableSilent,   // "%1": how long nothing came from another table
    ResultsStale,  // "%1": how long nothing came from the competition's store
    PageSilent,    // "%1": how long nothing came to the page
    AgeSeconds,    // "%1" seconds
    AgeMinutes,    // "%1" minutes and "%2" seconds
    // Menu entries of the main window's View menu
    MenuHallDisplay,
    MenuPublish,
    // The hall display's own menu
    FullScreenOn, // "%1": the screen's name
    InWindow,
    CloseDisplay,
    // The publishing dialog
    PublishCaption,
    Port,
    Addresses,
    StartServer,
    StopServer,
    OpenAddress,
    ServerStopped,
    ServerRunning, // "%1": number of connected clients
    CloseDialog,
    BadPort,
    NoAddress,
    ListenFailed, // "%1" address, "%2" port, "%3" the system's reason
    Count
};

template <>
std::span<const CaptionRow<LiveText>> captionTable<LiveText>();

// The texts the page shows, by the names its script asks for, in one language.
QJsonObject pageTexts(bool english);

} // namespace armscore
