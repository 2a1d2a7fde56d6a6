#include "journal/JournalCaptions.h"

#include "engine/Tournament.h"

#include <QDir>

namespace armscore {

namespace {

QString pick(bool english, const char *en, const char *ru)
{
    return english ? QString::fromUtf8(en) : QString::fromUtf8(ru);
}

} // namespace

QString journalCaption(JournalText text, bool english)
{
    switch (text) {
    case JournalText::RestoreCaption: return pick(english, "Restore Tournament", "Восстановление турнира");
    case JournalText::DamagedCaption: return pick(english, "Tournament Journal", "Журнал турнира");
    case JournalText::WriteFailedCaption: return pick(english, "Tournament Journal", "Журнал турнира");
    case JournalText::DocumentsNotRestored:
        return pick(english,
                    "The protocol data kept in the journal do not fit this program; the results of the first arm "
                    "and the filled protocols could not be restored.",
                    "Данные протоколов в журнале не подходят этой программе; результаты первой руки и заполненные "
                    "протоколы восстановить не удалось.");
    }
    return {};
}

QString restoreQuestion(const TournamentState &s)
{
    const bool en = s.english();
    const QString title = Tournament::composeTitle(s.info.WeightClass, s.info.Arm, s.info.TableNumber, en);
    return pick(en, "The program was not closed properly. Restore the tournament «%1» (%2 pullers)?",
                "Программа была закрыта некорректно. Восстановить турнир «%1» (%2 участников)?")
        .arg(title)
        .arg(s.PullerCount);
}

QString problemText(const JournalCheck &check, bool en)
{
    switch (check.problem) {
    case JournalProblem::None: return {};
    case JournalProblem::Unreadable:
        return pick(en, "the file cannot be read (%1)", "файл не читается (%1)").arg(check.detail);
    case JournalProblem::CutShort:
        return pick(en, "the file is cut short", "файл обрезан");
    case JournalProblem::NotAJournal:
        if (!check.detail.isEmpty())
            return pick(en, "the file is not a readable tournament journal (%1)",
                        "файл не является читаемым журналом турнира (%1)")
                .arg(check.detail);
        return pick(en, "the file is not a tournament journal", "файл не является журналом турнира");
    case JournalProblem::UnknownVersion:
        return pick(en, "it was written in an unknown format version (%1)",
                    "он записан в неизвестной версии формата (%1)")
            .arg(check.detail);
    case JournalProblem::WrongChecksum:
        return pick(en, "its checksum does not match its contents",
                    "его контрольная сумма не совпадает с содержимым");
    case JournalProblem::BadContents:
        return pick(en, "it holds a wrong or missing value (%1)", "в нём неверное или отсутствующее значение (%1)")
            .arg(check.detail);
    case JournalProblem::BadDraw:
        return pick(en, "its draw is not a permutation of the participant table",
                    "его жеребьёвка не является перестановкой таблицы участников");
    case JournalProblem::NotReplayable:
        return pick(en, "its recorded results cannot be replayed into the bracket",
                    "его записанные результаты невозможно воспроизвести в сетке");
    }
    return {};
}

QString damagedMessage(const JournalCheck &check, const QString &setAsidePath, bool en)
{
    const QString kept = setAsidePath.isEmpty()
        ? pick(en, "It could not be set aside and stays where it is.", "Его не удалось отложить, он остался на месте.")
        : pick(en, "It was set aside as %1.", "Он сохранён под именем %1.").arg(QDir::toNativeSeparators(setAsidePath));
    return pick(en, "The journal of the last tournament cannot be restored: %1. %2 The program starts afresh.",
                "Журнал прошлого турнира невозможно восстановить: %1. %2 Программа начинает работу заново.")
        .arg(problemText(check, en), kept);
}

QString writeFailedMessage(const QString &reason, bool en)
{
    return pick(en,
                "The tournament journal cannot be written (%1). The tournament goes on, but after a crash it could "
                "not be restored.",
                "Не удаётся записать журнал турнира (%1). Турнир продолжается, но после сбоя его нельзя будет "
                "восстановить.")
        .arg(reason);
}

} // namespace armscore
