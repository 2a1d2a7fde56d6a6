#include "register/RegisterCaptions.h"

#include "engine/Captions.h"

#include <QHash>

namespace armscore {

namespace {

const QHash<RegText, Bilingual> &table()
{
    static const QHash<RegText, Bilingual> t = {
        {RegText::NameMissing, {"Enter the Puller`s name and surname", "Введите фамилию и имя участника"}},
        {RegText::NameTaken, {"This name already exists!", "Участник с таким именем уже добавлен!"}},
        {RegText::WeightMissing, {"Enter the Puller`s weight", "Введите вес участника"}},
        {RegText::WeightTooSmall, {"Too little weight", "Слишком маленький вес, проверьте его корректность"}},
        {RegText::BadEnding,
         {"Please, make sure that you did not enter unnecessary symbols", "Некорректное окончание значения веса"}},
        {RegText::OverClassButton,
         {"The entered weight is out of the Weight Class", "Превышение границы весовой категории"}},
        {RegText::OverClassEnter,
         {"The entered weight is out of the Weight Class", "Превышена граница весовой категории"}},
        {RegText::EditCaption, {"Correction of puller info", "Редактирование информации об участнике"}},
        {RegText::EditQuestion,
         {"Do you want to edit information about ", "Вы действительно хотите редактировать информацию о "}},
        {RegText::DeleteCaption, {"Puller deletion", "Удаление участника"}},
        {RegText::DeleteQuestion, {"Do you want to delete ", "Вы действительно хотите удалить "}},
        {RegText::MissingFileCaption, {"Error!", "Ошибка!"}},
        {RegText::MissingFile, {"File doesn`t exist!", "Файла не существует!"}},
        {RegText::UnreadableFile, {"The file cannot be read", "Не удалось прочитать файл"}},
        {RegText::BlankNames,
         {"File contains blank names of pullers. Please enter the correct names and surnames in the file",
          "Файл содержит пустые имена участников. Заполните корректно соответствующий столбец"}},
        {RegText::NoWeights,
         {"File doesn`t contain puller`s weights",
          "Файл не содержит значения веса участников. Корректно заполните соответствующий столбец"}},
        {RegText::IncorrectWeights,
         {"File contains incorrect puller`s weights", "Файл содержит некорректные значения веса участников"}},
        {RegText::OverClassFile,
         {"The file contains weights is out of the Weight Class",
          "Файл содержит значения веса спортсменов, превышающие границу весовой категории"}},
        {RegText::TooManyInFile, {"File contains more than 32 pullers", "Файл содержит более 32 участников"}},
        {RegText::RepeatedNames,
         {"File contains repeated names of pullers", "Файл содержит повторяющиеся имена участников"}},
        {RegText::SaveFailed, {"The list could not be saved: ", "Не удалось сохранить список: "}},
        {RegText::OpenListCaption, {"Load List", "Загрузить список"}},
        {RegText::SaveListCaption, {"Save List", "Сохранить список"}},
    };
    return t;
}

} // namespace

QString regText(RegText t, bool english)
{
    return table().value(t).text(english);
}

QString listFilter()
{
    return QStringLiteral("List (*.txt)");
}

const QStringList &russianLevels()
{
    static const QStringList items = {
        QStringLiteral("-"),       QStringLiteral("3 ю. р."), QStringLiteral("2 ю. р."), QStringLiteral("1 ю. р."),
        QStringLiteral("3 в. р."), QStringLiteral("2 в. р."), QStringLiteral("1 в. р."), QStringLiteral("КМС"),
        QStringLiteral("МС"),      QStringLiteral("МСМК"),    QStringLiteral("ЗМС"),
    };
    return items;
}

} // namespace armscore
