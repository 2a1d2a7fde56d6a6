/*
 * Holds the English and Russian wording of the document texts as one constant table, and hands it
 * out through this enum's specialisation of captionTable. DocumentError takes its wording from
 * here by key and fills the numbered markers with its arguments, the nested reason last.
 */
#include "documents/DocumentTexts.h"

namespace armscore {

namespace {

using D = DocText;

// Both wordings of a row get the same arguments, so they must use the same markers; their order in
// the sentence is free, as ResourceMissing shows by naming %2 before %1. Rows in lower case
// without a full stop read as the tail of another message, after its colon. In PdfExitStatus %1
// and %2 touch because the second argument brings its own space and brackets: status 1 and "
// (text)" give "status 1 (text)".
constexpr CaptionRow<DocText> Rows[] = {
    {D::ReplaceImpossible, "To replace this file is impossible", "Не удалось заменить файл"},
    {D::SaveFailed, "The protocol could not be saved: %1", "Не удалось сохранить протокол: %1"},
    {D::FillFailed,
     "The protocol could not be filled in the work file %1: %2. Press \"Save Doc File\" to try again.",
     "Не удалось заполнить протокол в рабочем файле %1: %2. Нажмите \"Сохранить протокол\", чтобы повторить."},
    {D::ResultFailed, "The double-event result could not be made: %1",
     "Не удалось составить результаты двоеборья: %1"},
    {D::WorkFileChosen, "the chosen file is one of the program's own work files; choose another name",
     "выбранный файл - рабочий файл программы; выберите другое имя"},
    {D::WorkFolderMissing, "the work folder %1 cannot be created", "не удаётся создать рабочую папку %1"},
    {D::ResourceMissing, "The template %2 (%1) is not part of this program.",
     "Шаблон %2 (%1) отсутствует в программе."},
    {D::ResourceWriteFailed, "the template cannot be written to %1: %2", "не удаётся записать шаблон в %1: %2"},
    {D::TargetLocked, "the old work file %1 cannot be deleted", "не удаётся удалить старый рабочий файл %1"},
    {D::NotAPackage, "%1 is not a readable .docx document (%2)", "%1 - не читаемый документ .docx (%2)"},
    {D::PartMissing, "%1 has no part %2", "в документе %1 нет части %2"},
    {D::BadPart, "the part %2 of %1 cannot be read: %3", "часть %2 документа %1 не читается: %3"},
    {D::WriteFailed, "%1 cannot be written: %2", "не удаётся записать %1: %2"},
    {D::ReadFailed, "%1 cannot be read: %2", "не удаётся прочитать %1: %2"},
    {D::WildcardsUnsupported, "wildcard search is not supported", "поиск по шаблону не поддерживается"},
    {D::PullersNotFitting,
     "%1 more pullers took part in the double-event than the result table has rows (32); they are not printed.",
     "В двоеборье участвовало больше спортсменов, чем строк в таблице результатов (32): %1 не вошли в таблицу."},
    {D::DocumentNotFound, "Specified Document not found.", "Specified Document not found."},
    {D::ResourceCaption, "ExtractRes", "ExtractRes"},
    {D::DocumentFilter, "Word documents|*.docx", "Документы Word|*.docx"},
    {D::ProtocolFileName, "Protocol", "Протокол"},
    {D::CombinedFileSuffix, "_double", "_двоеборье"},
    {D::PdfFilter, "PDF|*.pdf", "PDF|*.pdf"},
    {D::PdfFailed, "The PDF could not be made: %1. The protocol is saved as %2.",
     "Не удалось сделать PDF: %1. Протокол сохранён в файле %2."},
    {D::PdfNotStarted, "LibreOffice (%1) could not be started: %2", "не удалось запустить LibreOffice (%1): %2"},
    {D::PdfTimedOut, "LibreOffice did not finish within %1 seconds", "LibreOffice не закончил работу за %1 с"},
    {D::PdfExitStatus, "LibreOffice ended with status %1%2", "LibreOffice завершился с кодом %1%2"},
    {D::PdfNoOutput, "LibreOffice made no PDF%1", "LibreOffice не создал PDF%1"},
};
// Checked while compiling, so a table that fails the check does not build. A new key in DocText
// needs its row above.
static_assert(coversEveryKey(Rows));

} // namespace

// The specialisation is declared in the header, so callers elsewhere use this definition for
// DocText.
template <>
std::span<const CaptionRow<DocText>> captionTable<DocText>()
{
    // The span only points at Rows, which has static storage and so stays valid for the whole run.
    return Rows;
}

} // namespace armscore
