#pragma once

// The protocol documents' user-visible texts (the caption mechanism:
// engine/Captions.h).

#include "engine/Captions.h"

namespace armscore {

enum class DocText {
    ReplaceImpossible,  // the existing file cannot be replaced
    SaveFailed,         // "%1": the reason
    FillFailed,         // "%1": the work file, "%2": the reason
    ResultFailed,       // "%1": the reason
    WorkFileChosen,     // the target is one of the program's own work files
    WorkFolderMissing,  // "%1": the folder
    ResourceMissing,    // "%1": type, "%2": name
    ResourceWriteFailed,// "%1": the file, "%2": the reason
    TargetLocked,       // "%1": the file
    NotAPackage,        // "%1": the file, "%2": the reason
    PartMissing,        // "%1": the file, "%2": the part
    BadPart,            // "%1": the file, "%2": the part, "%3": the reason
    WriteFailed,        // "%1": the file, "%2": the reason
    ReadFailed,         // "%1": the file, "%2": the reason
    WildcardsUnsupported,
    PullersNotFitting,  // "%1": how many; its caption is Text::DoubleEvent
    DocumentNotFound,   // English only, as it has always been
    ResourceCaption,    // the caption of the missing-template message
    DocumentFilter,     // the save dialog's filter: description|pattern
    ProtocolFileName,   // the proposed name when the event gives none
    CombinedFileSuffix, // added to the proposed name of the double-event's combined document
    PdfFilter,          // its PDF type, offered when LibreOffice is there
    PdfFailed,          // "%1": the reason, "%2": the .docx saved instead
    PdfNotStarted,      // "%1": the program, "%2": the reason
    PdfTimedOut,        // "%1": seconds
    PdfExitStatus,      // "%1": the status, "%2": " (what LibreOffice said)" or nothing
    PdfNoOutput,        // "%1": " (what LibreOffice said)" or nothing
    Count
};

template <>
std::span<const CaptionRow<DocText>> captionTable<DocText>();

} // namespace armscore
