#include "shell/ShellCaptions.h"

namespace armscore {

namespace {

using U = UiText;

constexpr CaptionRow<UiText> Rows[] = {
    {U::Puller, "Puller", "Участник"},
    {U::Weight, "Weight", "Вес"},
    {U::Level, "Level", "Квалиф."},
    {U::Team, "Team", "Команда"},
    {U::Pullers, "Pullers", "Участники"},
    {U::LevelColumn, "Level", "Квал."},
    {U::Place, "Place", "Место"},
    {U::ScoreColumn, "Score", "Очки"},
    {U::FirstFight, "1th Fight", "1-й Поединок"},
    {U::SecondFight, "2th Fight", "2-й Поединок"},
    {U::SemifinalHead, "Semifinal", "Полуфинал"},
    {U::FinalHead, "Final", "Финал"},
    {U::Questions, "Questions and Suggestions:", "Вопросы и предложения:"},
    {U::MenuEdit, "Edit", "Редактировать"},
    {U::MenuDelete, "Delete", "Удалить"},
    {U::MainExitQuestion, "Do you really want to close this program?",
     "Вы действительно хотите закрыть эту программу?"},
    {U::MenuCompetition, "&Competition", "&Соревнование"},
    {U::MenuView, "&View", "&Вид"},
    {U::MenuHelp, "&Help", "&Справка"},
    {U::InfoDesignCaption, "Tournament Info", "Tournament Info"},
    // The English caption has always read so.
    {U::InfoCaption, "Toutnament Info", "Информация о турнире"},
    {U::InfoHeading, "Enter Information About the Tournament", "Введите информацию о турнире"},
    {U::TypeOfEvent, "Type of Event", "Тип соревнований"},
    {U::WeightClass, "Weight Class", "Весовая категория"},
    {U::Arm, "Arm", "Рука"},
    {U::EventName, "Event Name", "Название"},
    {U::Venue, "Venue", "Место проведения"},
    {U::Date, "Date", "Дата"},
    {U::TableNumber, "Table Number", "Номер стола"},
    {U::KeepTeamsApart, "Keep team-mates apart in the 1st Tour", "Разводить одноклубников в 1-м туре"},
    {U::Accept, "Accept", "Принять"},
    {U::LanguageButton, "Russian", "English"},
    {U::InfoMissing, "Enter the Type of Event, Weight Class and Arm",
     "Введите тип соревнований, весовую категорию и руку"},
    {U::CloseWithoutAccept, "Do you really want to close this window?", "Вы действительно хотите закрыть это окно?"},
    {U::CloseAfterAccept, "Do you want to save information and close window?", "Сохранить информацию и закрыть окно?"},
    {U::ConfirmCaption, "Confirm", "Подтверждение"},
    {U::ButtonOk, "OK", "ОК"},
    {U::ButtonCancel, "Cancel", "Отмена"},
    {U::ButtonYes, "Yes", "Да"},
    {U::ButtonNo, "No", "Нет"},
};
static_assert(coversEveryKey(Rows));

} // namespace

template <>
std::span<const CaptionRow<UiText>> captionTable<UiText>()
{
    return Rows;
}

} // namespace armscore
