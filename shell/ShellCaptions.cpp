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
        {UiText::MenuAbout, {"&About Armscore", "&О программе"}},
        {UiText::AboutCaption, {"About Armscore", "О программе Armscore"}},
        {UiText::AboutSummary,
         {"The tournament program for the scorer at armwrestling competitions.",
          "Программа судейского стола для соревнований по армрестлингу."}},
        {UiText::AboutVersion, {"Version %1", "Версия %1"}},
        {UiText::AboutLicence,
         {"Free software under the GNU General Public License, version 3 or any later version "
          "(GPL-3.0-or-later). It comes with ABSOLUTELY NO WARRANTY.",
          "Свободная программа под лицензией GNU General Public License версии 3 или любой более "
          "поздней версии (GPL-3.0-or-later). Поставляется БЕЗ КАКИХ-ЛИБО ГАРАНТИЙ."}},
        {UiText::AboutLibraries, {"Libraries used:", "Используемые библиотеки:"}},
        {UiText::CommandLineSummary,
         {"Armscore, the tournament program for the scorer at armwrestling competitions.",
          "Armscore, программа судейского стола для соревнований по армрестлингу."}},
        {UiText::OptionHelp, {"Shows this help and ends.", "Показывает эту справку и завершает работу."}},
        {UiText::OptionVersion, {"Shows the version and ends.", "Показывает версию и завершает работу."}},
        {UiText::OptionShowAndQuit,
         {"Shows the main window, closes it and ends at once, without asking and without the "
          "event journal: a check that the program starts on this system (with "
          "QT_QPA_PLATFORM=offscreen where there is no display).",
          "Показывает главное окно, закрывает его и сразу завершает работу, ничего не спрашивая "
          "и не трогая журнал событий: проверка, что программа запускается в этой системе (с "
          "QT_QPA_PLATFORM=offscreen, где нет экрана)."}},
        {UiText::UnexpectedArgument, {"Unexpected argument \"%1\".", "Лишний аргумент «%1»."}},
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
