#pragma once

// Every user-visible text stands once, with its English and its Russian form,
// in the caption table of the folder that shows it: a key type (an enum that
// ends with Count) and one row per key, in the enum's order. Code asks for a
// text in the language of the moment with caption(); code that recognises a
// caption accepts both forms (matches()). A text that is the same in both
// languages has two equal forms.
//
// The tables: Text (here), FileText (engine/AtomicFile.h), RegText
// (register/RegisterCaptions.h), DocText (documents/DocumentTexts.h),
// JournalText (journal/JournalCaptions.h), UiText (shell/ShellCaptions.h).

#include <QString>

#include <cstddef>
#include <span>

namespace armscore {

template <class Key>
struct CaptionRow {
    Key key;
    const char *english;
    const char *russian;
};

// The rows of one key type; each table's header declares its specialisation.
template <class Key>
std::span<const CaptionRow<Key>> captionTable();

// True when the rows hold every key once, in the enum's order, so that a key
// is its row's index. Each table asserts it at compile time.
template <class Key, std::size_t N>
constexpr bool coversEveryKey(const CaptionRow<Key> (&rows)[N])
{
    if (N != std::size_t(Key::Count))
        return false;
    for (std::size_t i = 0; i < N; ++i)
        if (std::size_t(rows[i].key) != i)
            return false;
    return true;
}

template <class Key>
QString caption(Key key, bool english)
{
    const std::span<const CaptionRow<Key>> rows = captionTable<Key>();
    const std::size_t i = std::size_t(key);
    if (i >= rows.size())
        return QString();
    return QString::fromUtf8(english ? rows[i].english : rows[i].russian);
}

// Either language form.
template <class Key>
bool matches(const QString &text, Key key)
{
    return text == caption(key, true) || text == caption(key, false);
}

// The engine's texts, and those that several folders show.
enum class Text {
    // Tournament information values
    OneArmEvent,
    DoubleEvent, // also the caption of the double-event result's notice
    RightArm,
    LeftArm,
    TournamentTitle, // the window caption, and the title when nothing composes one
    TableSuffix,     // "th Table" / "-й Стол"
    // Main window buttons
    AddToList,
    SaveChanges,
    StartTournament,
    StartTournamentBang, // the language switch's form, with "!"
    StartOtherArm,
    Rating,
    Return,
    SaveDocFile,
    LoadList, // Button5, and the caption of its file dialog
    SaveList, // Button6, and the caption of its file dialog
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
    // The final stages named in a line of text
    SemifinalName,
    FinalName,
    SuperFinalName,
    // Tour headings of the dialogs and the bracket columns (tourCaption)
    FirstTour,
    TourOfGroup, // "%1": the tour, "%2": the group
    SecondTourNumber,
    ThirdTourNumber,
    FourthTourNumber,
    FifthTourNumber,
    SixthTourNumber,
    SeventhTourNumber,
    GroupA,
    GroupB,
    // Captions the fight dialogs carry before their first showing (English only)
    DesignTour, // "%1": the stage
    DesignSemifinal,
    DesignFinal,
    DesignSuperFinal,
    // Questions and messages
    ExitQuestion,
    ExitCaption,
    TooFewPullers,
    TooManyPullers,
    TeamMatePairs, // %1: pairs of one team the separated draw could not avoid
    UnsavedQuestion,
    UnsavedCaption,
    LastDecision, // the fight dialog's line: "%1" the winner, "%2" the loser
    // Correcting a result: "%1" the new winner, "%2" the old one, "%3" the stage
    CorrectCaption,
    CorrectedWinner,
    // "%1" the number kept, "%2" the stage of the fight that waits, "%3"
    // and "%4" its pair
    KeptOneBeforeChange,
    KeptManyBeforeChange,
    EveryLaterKept,
    KeptThenEnds, // "%1" kept, "%2" dropped
    RemadeAtEnd,
    SavedProtocolAgain,
    CorrectQuestion,
    NoSuchDecision,
    AlreadyTheWinner,
    FirstArmOver,
    CorrectNotNow,
    PullersChanged,
    UndoCaption, // also the menu entry
    UndoQuestion, // "%1" the stage, "%2" the winner, "%3" the loser
    // Shared by the register, the documents and the window
    ErrorCaption,
    WarningCaption,
    OverwriteQuestion,
    SavingResults,
    Count
};

template <>
std::span<const CaptionRow<Text>> captionTable<Text>();

// Captions of the tour dialogs by stage (1..7) and group; the others by stage.
QString tourCaption(int tour, bool groupA, bool english);
// Captions the dialogs carry before their first showing.
QString dialogDesignCaption(int stage);
// An arm known in either language ("Right", "Правая", ...) named in the
// language asked; any other text as it is.
QString armIn(const QString &arm, bool english);

} // namespace armscore
