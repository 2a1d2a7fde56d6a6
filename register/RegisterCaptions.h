#pragma once

// The register's user-visible texts, each once in English and Russian.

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
    // Edit and delete questions (the name in quotes and "?" follow the text)
    EditCaption,
    EditQuestion,
    DeleteCaption,
    DeleteQuestion,
    // List files
    MissingFileCaption, // "Error!" in both languages
    MissingFile,
    UnreadableFile,
    BlankNames,
    NoWeights,
    IncorrectWeights,
    OverClassFile,
    TooManyInFile,
    RepeatedNames,
    SaveFailed,
    OpenListCaption,
    SaveListCaption,
};

QString regText(RegText t, bool english);

// The file dialogs' filter for list files.
QString listFilter();

// Items of the Russian level list ComboBox1, in order; item 0 is "-".
const QStringList &russianLevels();

} // namespace armscore
