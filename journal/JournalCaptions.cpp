/*
 * Words the journal's messages in English or Russian. One table holds both wordings of each text,
 * and the functions below pick a row by key and language and fill in its numbered places. A
 * damaged journal's message is built in two steps: the check result becomes a short phrase, which
 * is then set into a full sentence together with the place where the journal was kept. Nothing is
 * stored between calls, so the language may differ from one call to the next.
 */
#include "journal/JournalCaptions.h"

#include "engine/Tournament.h"

#include <QDir>

namespace armscore {

namespace {

using J = JournalText;

// The reasons from Unreadable to NotReplayable are fragments with a small first letter and no full
// stop, because Damaged puts them after a colon and adds the stop itself. NotSetAside and
// SetAsideAs are whole sentences with their own stop. A new reason must keep to this form.
constexpr CaptionRow<JournalText> Rows[] = {
    {J::RestoreCaption, "Restore Tournament", "Восстановление турнира"},
    {J::MessageCaption, "Tournament Journal", "Журнал турнира"},
    {J::DocumentsNotRestored,
     "The protocol data kept in the journal do not fit this program; the results of the first arm "
     "and the filled protocols could not be restored.",
     "Данные протоколов в журнале не подходят этой программе; результаты первой руки и заполненные "
     "протоколы восстановить не удалось."},
    {J::RestoreQuestion, "The program was not closed properly. Restore the tournament «%1» (%2 pullers)?",
     "Программа была закрыта некорректно. Восстановить турнир «%1» (%2 участников)?"},
    {J::Unreadable, "the file cannot be read (%1)", "файл не читается (%1)"},
    {J::CutShort, "the file is cut short", "файл обрезан"},
    {J::NotAReadableJournal, "the file is not a readable tournament journal (%1)",
     "файл не является читаемым журналом турнира (%1)"},
    {J::NotAJournal, "the file is not a tournament journal", "файл не является журналом турнира"},
    {J::UnknownVersion, "it was written in an unknown format version (%1)",
     "он записан в неизвестной версии формата (%1)"},
    {J::WrongChecksum, "its checksum does not match its contents", "его контрольная сумма не совпадает с содержимым"},
    {J::BadContents, "it holds a wrong or missing value (%1)", "в нём неверное или отсутствующее значение (%1)"},
    {J::BadDraw, "its draw is not a permutation of the participant table",
     "его жеребьёвка не является перестановкой таблицы участников"},
    {J::NotReplayable, "its recorded results cannot be replayed into the bracket",
     "его записанные результаты невозможно воспроизвести в сетке"},
    {J::NotSetAside, "It could not be set aside and stays where it is.",
     "Его не удалось отложить, он остался на месте."},
    {J::SetAsideAs, "It was set aside as %1.", "Он сохранён под именем %1."},
    {J::Damaged, "The journal of the last tournament cannot be restored: %1. %2 The program starts afresh.",
     "Журнал прошлого турнира невозможно восстановить: %1. %2 Программа начинает работу заново."},
    {J::WriteFailed,
     "The tournament journal cannot be written (%1). After a crash the tournament would be restored as it "
     "was last written; the program tries again at every change.",
     "Не удаётся записать журнал турнира (%1). После сбоя турнир восстановится таким, каким был записан "
     "в последний раз; программа пробует снова при каждом изменении."},
};
static_assert(coversEveryKey(Rows));

} // namespace

template <>
std::span<const CaptionRow<JournalText>> captionTable<JournalText>()
{
    // Rows has static storage, so the returned span stays valid for the whole run.
    return Rows;
}

QString restoreQuestion(const TournamentState &s)
{
    const bool en = s.english();
    const QString title = Tournament::composeTitle(s.info.WeightClass, s.info.Arm, s.info.TableNumber, en);
    return caption(J::RestoreQuestion, en).arg(title).arg(s.PullerCount);
}

// Gives a fragment for the Damaged text, not a full sentence; a check without a problem gives an
// empty text.
QString problemText(const JournalCheck &check, bool en)
{
    switch (check.problem) {
    case JournalProblem::None: return {};
    case JournalProblem::Unreadable: return caption(J::Unreadable, en).arg(check.detail);
    case JournalProblem::CutShort: return caption(J::CutShort, en);
    case JournalProblem::NotAJournal:
        // decodeJournal gives a detail such as "byte 120: ..." when the JSON does not parse, and
        // none when the file parses but names another format or is too large.
        if (!check.detail.isEmpty())
            return caption(J::NotAReadableJournal, en).arg(check.detail);
        return caption(J::NotAJournal, en);
    case JournalProblem::UnknownVersion: return caption(J::UnknownVersion, en).arg(check.detail);
    case JournalProblem::WrongChecksum: return caption(J::WrongChecksum, en);
    case JournalProblem::BadContents: return caption(J::BadContents, en).arg(check.detail);
    case JournalProblem::BadDraw: return caption(J::BadDraw, en);
    case JournalProblem::NotReplayable: return caption(J::NotReplayable, en);
    }
    // Reached only by a value that no case above names.
    return {};
}

QString damagedMessage(const JournalCheck &check, const QString &setAsidePath, bool en)
{
    // Journal::setAside returns an empty path when the rename failed, so an empty path here means
    // that the journal still lies under its old name.
    const QString kept = setAsidePath.isEmpty()
        ? caption(J::NotSetAside, en)
        : caption(J::SetAsideAs, en).arg(QDir::toNativeSeparators(setAsidePath));
    // Both texts go in with one arg() call, so a "%1" or "%2" inside the detail or the file name
    // is left as it is; two chained calls could replace it.
    return caption(J::Damaged, en).arg(problemText(check, en), kept);
}

QString writeFailedMessage(const QString &reason, bool en)
{
    return caption(J::WriteFailed, en).arg(reason);
}

} // namespace armscore
