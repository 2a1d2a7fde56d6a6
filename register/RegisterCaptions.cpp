/*
 * Holds the register's messages in English and Russian, and the list of Russian levels. Callers
 * name a message by its RegText key; the caption mechanism reaches the rows through the
 * captionTable specialisation, as the table itself is private to this file. Everything here is
 * constant, so a change of language alters which column is read and not the data.
 */
#include "register/RegisterCaptions.h"

namespace armscore {

namespace {

using R = RegText;

// Each row is key, English, Russian, in the order of the enum. Some texts are only beginnings:
// EditQuestion, DeleteQuestion and SaveFailed end in a space because more text is joined on, while
// UnreadableFile has none, since ": " follows it. A "%1" must stand in both languages, or the
// detail is lost in one of them. OverClassButton and OverClassEnter share their English text but
// differ in Russian, so they cannot be merged.
constexpr CaptionRow<RegText> Rows[] = {
    {R::NameMissing, "Enter the Puller`s name and surname", "Введите фамилию и имя участника"},
    {R::NameTaken, "This name already exists!", "Участник с таким именем уже добавлен!"},
    {R::WeightMissing, "Enter the Puller`s weight", "Введите вес участника"},
    {R::WeightTooSmall, "Too little weight", "Слишком маленький вес, проверьте его корректность"},
    {R::BadEnding, "Please, make sure that you did not enter unnecessary symbols",
     "Некорректное окончание значения веса"},
    {R::OverClassButton, "The entered weight is out of the Weight Class", "Превышение границы весовой категории"},
    {R::OverClassEnter, "The entered weight is out of the Weight Class", "Превышена граница весовой категории"},
    {R::TextTooLong, "The text is too long", "Слишком длинный текст"},
    {R::EditCaption, "Correction of puller info", "Редактирование информации об участнике"},
    {R::EditQuestion, "Do you want to edit information about ",
     "Вы действительно хотите редактировать информацию о "},
    {R::DeleteCaption, "Puller deletion", "Удаление участника"},
    {R::DeleteQuestion, "Do you want to delete ", "Вы действительно хотите удалить "},
    {R::MissingFileCaption, "Error!", "Ошибка!"},
    {R::MissingFile, "File doesn`t exist!", "Файла не существует!"},
    {R::UnreadableFile, "The file cannot be read", "Не удалось прочитать файл"},
    {R::FileTooLarge, "The file is too large for a list of pullers", "Файл слишком велик для списка участников"},
    {R::InvalidUtf8, "The file is marked as UTF-8 text but is not valid UTF-8",
     "Файл помечен как текст UTF-8, но не является корректным UTF-8"},
    {R::UnknownEncoding, "The text of the file reads as names in none of the encodings tried (%1), so it is not loaded. Save it as UTF-8 and load it again",
     "Текст файла не читается как имена ни в одной из проверенных кодировок (%1), поэтому он не загружен. Сохраните его в UTF-8 и загрузите снова"},
    {R::NoPullers, "File contains no pullers", "Файл не содержит участников"},
    {R::BlankNames, "File contains blank names of pullers. Please enter the correct names and surnames in the file",
     "Файл содержит пустые имена участников. Заполните корректно соответствующий столбец"},
    {R::NoWeights, "File doesn`t contain puller`s weights",
     "Файл не содержит значения веса участников. Корректно заполните соответствующий столбец"},
    {R::IncorrectWeights, "File contains incorrect puller`s weights",
     "Файл содержит некорректные значения веса участников"},
    {R::OverClassFile, "The file contains weights is out of the Weight Class",
     "Файл содержит значения веса спортсменов, превышающие границу весовой категории"},
    {R::LineTooLong, "Line %1: the text is too long", "Строка %1: слишком длинный текст"},
    {R::TooManyInFile, "File contains more than 32 pullers", "Файл содержит более 32 участников"},
    {R::RepeatedNames, "File contains repeated names of pullers", "Файл содержит повторяющиеся имена участников"},
    {R::SaveFailed, "The list could not be saved: ", "Не удалось сохранить список: "},
    {R::ListFilter, "List (*.txt)", "List (*.txt)"},
};
// Checked while compiling, which needs Rows to be constexpr; a new RegText key needs its row
// above.
static_assert(coversEveryKey(Rows));

} // namespace

template <>
std::span<const CaptionRow<RegText>> captionTable<RegText>()
{
    // The span only points at Rows, which lives as long as the program, so the view stays valid
    // after the return.
    return Rows;
}

// Positions carry meaning: "-" is 0, "КМС" is 7 and "ЗМС" is 10. An item put in the middle would
// shift those after it.
const QStringList &russianLevels()
{
    // Built on the first call and then shared, so callers get a reference to one list and its
    // setup does not depend on the order in which other files' statics start.
    static const QStringList items = {
        QStringLiteral("-"),       QStringLiteral("3 ю. р."), QStringLiteral("2 ю. р."), QStringLiteral("1 ю. р."),
        QStringLiteral("3 в. р."), QStringLiteral("2 в. р."), QStringLiteral("1 в. р."), QStringLiteral("КМС"),
        QStringLiteral("МС"),      QStringLiteral("МСМК"),    QStringLiteral("ЗМС"),
    };
    return items;
}

} // namespace armscore
