#pragma once

// The engine's user-visible texts, each once with its English and Russian form.
// Code asks for a text in the language of the moment; code that recognises a
// caption accepts both forms (matches()).

#include <QString>

namespace armscore {

enum class Text {
    // Tournament information values
    OneArmEvent,
    DoubleEvent,
    RightArm,
    LeftArm,
    TournamentTitle,  // the title when nothing composes one
    TableSuffix,      // "th Table" / "-й Стол"
    // Main window buttons
    AddToList,
    SaveChanges,
    StartTournament,
    StartTournamentBang, // the language switch's form, with "!"
    StartOtherArm,
    Rating,
    Return,
    SaveDocFile,
    LoadList,
    SaveList,
    NewTournament,
    // Fight dialogs
    Fight,
    NextPair,
    Score,
    Underfeated,
    OneLoss,
    Semifinal,
    Final,
    SuperFinal,
    // Questions and messages
    ExitQuestion,
    ExitCaption,
    TooFewPullers,
    TooManyPullers,
    TeamMatePairs, // %1: pairs of one team the separated draw could not avoid
    UnsavedQuestion,
    UnsavedCaption,
    // Shared by the register, the documents and the window
    ErrorCaption,
    WarningCaption,
    OverwriteQuestion,
    SavingResults,
};

// One text in both languages; the caption tables of every subsystem are made of these.
struct Bilingual {
    const char *english;
    const char *russian;
    QString text(bool inEnglish) const { return QString::fromUtf8(inEnglish ? english : russian); }
};

QString caption(Text t, bool english);
bool matches(const QString &text, Text t); // either language form

// Captions of the tour dialogs by stage (1..7) and group; the others by stage.
QString tourCaption(int tour, bool groupA, bool english);
// Captions the dialogs carry before their first showing.
QString dialogDesignCaption(int stage);

} // namespace armscore
