#pragma once

// The register's user-visible texts (the caption mechanism: engine/Captions.h).

#include "engine/Captions.h"

#include <QString>
#include <QStringList>

namespace armscore {

enum class RegText {
    // Entry checks
    NameMissing,
    NameTaken,
    WeightMissing,
    WeightTooSmall,
    BadEnding,
    OverClassButton,
    OverClassEnter,
    TextTooLong,
    // Edit and delete questions (the name in quotes and "?" follow the text)
    EditCaption,
    EditQuestion,
    DeleteCaption,
    DeleteQuestion,
    // List files (the file dialogs' captions are the buttons', Text::LoadList and Text::SaveList)
    MissingFileCaption, // "Error!" with its "!" in both languages
    MissingFile,
    UnreadableFile, // ": " and the reason follow
    FileTooLarge,
    InvalidUtf8,
    UnknownEncoding, // "%1": the encodings tried
    NoPullers,
    BlankNames,
    NoWeights,
    IncorrectWeights,
    OverClassFile,
    LineTooLong, // "%1": the line
    TooManyInFile,
    RepeatedNames,
    SaveFailed,
    ListFilter, // the file dialogs' filter
    Count
};

template <>
std::span<const CaptionRow<RegText>> captionTable<RegText>();

// Items of the Russian level list ComboBox1, in order; item 0 is "-". Russian
// in both languages.
const QStringList &russianLevels();

} // namespace armscore
