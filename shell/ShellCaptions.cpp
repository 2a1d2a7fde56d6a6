#include "shell/ShellCaptions.h"

#include "engine/Captions.h"

#include <QHash>

namespace armscore {

namespace {

const QHash<UiText, Bilingual> &table()
{
    static const QHash<UiText, Bilingual> t = {
        {UiText::Puller, {"Puller", "Участник"}},
        {UiText::Weight, {"Weight", "Вес"}},
        {UiText::Level, {"Level", "Квалиф."}},
        {UiText::Team, {"Team", "Команда"}},
        {UiText::Pullers, {"Pullers", "Участники"}},
        {UiText::LevelColumn, {"Level", "Квал."}},
        {UiText::Team, {"Team", "Команда"}},
        {UiText::Weight, {"Weight", "Вес"}},
        {UiText::Place, {"Place", "Место"}},
        {UiText::ScoreColumn, {"Score", "Очки"}},
        {UiText::FirstFight, {"1th Fight", "1-й Поединок"}},
        {UiText::SecondFight, {"2th Fight", "2-й Поединок"}},
        {UiText::SemifinalHead, {"Semifinal", "Полуфинал"}},
        {UiText::FinalHead, {"Final", "Финал"}},
        {UiText::Questions, {"Questions and Suggestions:", "Вопросы и предложения:"}},
        {UiText::MenuEdit, {"Edit", "Редактировать"}},
        {UiText::MenuDelete, {"Delete", "Удалить"}},
        {UiText::MainExitQuestion,
         {"Do you really want to close this program?", "Вы действительно хотите закрыть эту программу?"}},
        {UiText::MenuCompetition, {"&Competition", "&Соревнование"}},
        {UiText::MenuView, {"&View", "&Вид"}},
        {UiText::MenuHelp, {"&Help", "&Справка"}},
        // The English caption has always read so.
        {UiText::InfoCaption, {"Toutnament Info", "Информация о турнире"}},
        {UiText::InfoHeading, {"Enter Information About the Tournament", "Введите информацию о турнире"}},
        {UiText::TypeOfEvent, {"Type of Event", "Тип соревнований"}},
        {UiText::WeightClass, {"Weight Class", "Весовая категория"}},
        {UiText::Arm, {"Arm", "Рука"}},
        {UiText::EventName, {"Event Name", "Название"}},
        {UiText::Venue, {"Venue", "Место проведения"}},
        {UiText::Date, {"Date", "Дата"}},
        {UiText::TableNumber, {"Table Number", "Номер стола"}},
        {UiText::KeepTeamsApart, {"Keep team-mates apart in the 1st Tour", "Разводить одноклубников в 1-м туре"}},
        {UiText::Accept, {"Accept", "Принять"}},
        {UiText::LanguageButton, {"Russian", "English"}},
        {UiText::InfoMissing,
         {"Enter the Type of Event, Weight Class and Arm", "Введите тип соревнований, весовую категорию и руку"}},
        {UiText::CloseWithoutAccept,
         {"Do you really want to close this window?", "Вы действительно хотите закрыть это окно?"}},
        {UiText::CloseAfterAccept,
         {"Do you want to save information and close window?", "Сохранить информацию и закрыть окно?"}},
        {UiText::ConfirmCaption, {"Confirm", "Подтверждение"}},
        {UiText::ButtonOk, {"OK", "ОК"}},
        {UiText::ButtonCancel, {"Cancel", "Отмена"}},
        {UiText::ButtonYes, {"Yes", "Да"}},
        {UiText::ButtonNo, {"No", "Нет"}},
    };
    return t;
}

} // namespace

QString caption(UiText t, bool english)
{
    return table().value(t).text(english);
}

} // namespace armscore
