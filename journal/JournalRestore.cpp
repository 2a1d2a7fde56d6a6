/*
 * Settles each abandoned journal it claims in one of three ways: set aside if damaged or declined,
 * discarded if there is nothing worth restoring, or adopted. The first Yes ends the loop, leaving
 * further journals unclaimed. Until that Yes, only the language flag of the caller's state
 * changes, and only while the question is shown.
 */
#include "journal/JournalRestore.h"

#include "journal/JournalCaptions.h"


namespace armscore {

RestoreResult offerRestore(Journal &journal, TournamentState &state, Prompter &prompter)
{
    RestoreResult result;
    while (std::optional<Journal::Claim> claim = journal.claimAbandoned()) {
        JournalContents contents;
        JournalCheck check;
        // Read as a work file: this user's, a regular file, no link followed.
        const FileRead read = readFileChecked(claim->path, {Links::Refuse, true, MaxJournalBytes});
        // Over 16 MiB counts as no journal, not as unreadable, and skips decoding.
        if (read.error && read.error->kind == FileError::Kind::TooLarge)
            check = {JournalProblem::NotAJournal, {}};
        else if (read.error)
            check = {JournalProblem::Unreadable, fileErrorText(*read.error, state.english())};
        else
            check = decodeJournal(read.data, contents);

        if (!check.ok()) {
            // Set aside before the message, which needs the resulting name.
            const QString kept = journal.setAside(*claim, QStringLiteral("damaged"));
            result.setAside.append(kept);
            ++result.damaged;
            const bool en = state.english();
            prompter.message(Prompter::Icon::Warning, caption(JournalText::MessageCaption, en),
                             damagedMessage(check, kept, en), Prompter::Buttons::Ok);
            continue;
        }
        // Dropped without a question, and neither counted nor listed in the result.
        if (!worthRestoring(contents)) {
            journal.discard(*claim);
            continue;
        }
        // Asked in the language the event was run in, the box's buttons too.
        const bool language = state.EnglishUi;
        state.EnglishUi = contents.state.EnglishUi;
        const bool yes = prompter.askYesNo(Prompter::Icon::Warning,
                                           caption(JournalText::RestoreCaption, contents.state.english()),
                                           restoreQuestion(contents.state));
        // Put back before the answer is acted on: after a No, the next damaged journal is still
        // reported in the start-up language.
        state.EnglishUi = language;
        if (!yes) {
            result.setAside.append(journal.setAside(*claim, QStringLiteral("declined")));
            continue;
        }
        state = contents.state;
        // The claim is moved from here, so the loop must not use it again.
        journal.adopt(std::move(*claim), contents.stands, contents.sections);
        result.restored = true;
        result.stands = contents.stands;
        break;
    }
    return result;
}

} // namespace armscore
