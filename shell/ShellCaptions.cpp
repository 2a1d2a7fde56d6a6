/*
 * Holds the shell's wording in English and Russian as one constant table keyed by UiText. The
 * table keeps no current language: callers name the language with each request, as QtPrompter does
 * when it labels the buttons of a box, and the caption code reaches the rows through
 * captionTable<UiText>(). A new text needs a key in the enum, placed before Count, and a row here;
 * the check below the table ties the two together while the program is being built.
 */
#include "shell/ShellCaptions.h"

namespace armscore {

namespace {

using U = UiText;

// A row is the key, the English text and the Russian text, in the order of the enum. A "%1" or
// "%2" must stand in both texts, because the value is filled in whichever language was picked: for
// the argument abc, UnexpectedArgument reads Unexpected argument "abc". or Лишний аргумент «abc».
// An "&" makes the next letter the menu's keyboard mnemonic, so each language marks a letter of
// its own. Long texts are split into adjacent literals that are joined with nothing between them,
// so the space at the end of a piece has to stay.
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
    {U::Questions, "Questions and Suggestions:", "Вопросы и предложения:"},
    {U::MenuEdit, "Edit", "Редактировать"},
    {U::MenuDelete, "Delete", "Удалить"},
    {U::MainExitQuestion, "Do you really want to close this program?",
     "Вы действительно хотите закрыть эту программу?"},
    {U::MenuTournament, "&Tournament", "&Турнир"},
    {U::MenuTournamentInfo, "Tournament &Info...", "&Информация о турнире..."},
    {U::MenuFights, "&Fights...", "&Поединки..."},
    {U::MenuCorrectResult, "Correct result...", "Исправить результат..."},
    {U::MenuCompetition, "&Competition", "&Соревнование"},
    {U::MenuView, "&View", "&Вид"},
    {U::MenuHelp, "&Help", "&Справка"},
    {U::MenuGuide, "&Scorer's Guide", "&Руководство судьи"},
    {U::MenuAbout, "&About Armscore", "&О программе"},
    {U::GuideCaption, "Scorer's Guide", "Руководство судьи"},
    {U::GuideContents, "Contents", "Содержание"},
    {U::GuideBack, "Back", "Назад"},
    {U::GuideForward, "Forward", "Вперёд"},
    {U::GuideMissing, "The guide is not part of this build of the program.",
     "Руководство не входит в эту сборку программы."},
    {U::AboutCaption, "About Armscore", "О программе Armscore"},
    {U::AboutSummary, "The tournament program for the scorer at armwrestling competitions.", "Программа судейского стола для соревнований по армрестлингу."},
    {U::AboutVersion, "Version %1", "Версия %1"},
    {U::AboutLicence, "Free software under the GNU General Public License, version 3 or any later version " "(GPL-3.0-or-later). It comes with ABSOLUTELY NO WARRANTY.", "Свободная программа под лицензией GNU General Public License версии 3 или любой более " "поздней версии (GPL-3.0-or-later). Поставляется БЕЗ КАКИХ-ЛИБО ГАРАНТИЙ."},
    {U::AboutLibraries, "Libraries used:", "Используемые библиотеки:"},
    {U::CommandLineSummary, "Armscore, the tournament program for the scorer at armwrestling competitions.", "Armscore, программа судейского стола для соревнований по армрестлингу."},
    {U::OptionHelp, "Shows this help and ends.", "Показывает эту справку и завершает работу."},
    {U::OptionVersion, "Shows the version and ends.", "Показывает версию и завершает работу."},
    {U::OptionShowAndQuit, "Shows the main window, closes it and ends at once, without asking and without the " "event journal: a check that the program starts on this system (with " "QT_QPA_PLATFORM=offscreen where there is no display).", "Показывает главное окно, закрывает его и сразу завершает работу, ничего не спрашивая " "и не трогая журнал событий: проверка, что программа запускается в этой системе (с " "QT_QPA_PLATFORM=offscreen, где нет экрана)."},
    {U::UnexpectedArgument, "Unexpected argument \"%1\".", "Лишний аргумент «%1»."},
    {U::SecondCopyRefused, "Armscore is already running for this user: its window has been brought to the front.",
     "Armscore уже запущена у этого пользователя: её окно выведено на передний план."},
    {U::SecondCopyNoAnswer,
     "Armscore is already running for this user, but its window did not come to the front. Look for it on the "
     "taskbar.",
     "Armscore уже запущена у этого пользователя, но её окно не вышло на передний план. Найдите его на панели "
     "задач."},
    {U::RunningAlready, "Armscore was started again: this is the copy that is running.",
     "Armscore запущена ещё раз: работает вот эта копия."},
    {U::InfoDesignCaption, "Tournament Info", "Tournament Info"},
    // The English caption has always read so.
    {U::InfoCaption, "Toutnament Info", "Информация о турнире"},
    {U::InfoHeading, "Enter Information About the Tournament", "Введите информацию о турнире"},
    {U::TypeOfEvent, "Type of Event", "Тип соревнований"},
    {U::WeightClass, "Weight Class", "Весовая категория"},
    {U::Arm, "Arm", "Рука"},
    {U::EventName, "Event Name", "Название"},
    {U::Division, "Division", "Группа"},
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
    {U::UpperPullerKeys, "Wins by a click, the key 1 or Up", "Победа: щелчок, клавиша 1 или стрелка вверх"},
    {U::LowerPullerKeys, "Wins by a click, the key 2 or Down", "Победа: щелчок, клавиша 2 или стрелка вниз"},
    {U::BackKeys, "Undo the previous decision (Backspace)", "Отменить предыдущее решение (Backspace)"},
    {U::KeyTip, "%1 (%2)", "%1 (%2)"},
    {U::TableKeys, "Arrow keys: choose a puller; Menu key or Shift+F10: Edit, Delete (Ctrl+T: to the list)",
     "Стрелки: выбор участника; клавиша меню или Shift+F10: редактировать, удалить (Ctrl+T: к списку)"},
    {U::FightsCaption, "Fights", "Поединки"},
    {U::FightsNumber, "No.", "№"},
    {U::FightsStage, "Stage", "Этап"},
    {U::FightsPair, "Pair", "Пара"},
    {U::FightsWinner, "Winner", "Победитель"},
    {U::FightsDecided, "Decided", "Время"},
    {U::FightsCorrect, "Correct...", "Исправить..."},
    {U::FightsClose, "Close", "Закрыть"},
    {U::CorrectWinner, "Winner: %1", "Победитель: %1"},
    {U::CorrectOtherWinner, "Make %1 the winner", "Победитель — %1"},
    {U::ButtonOk, "OK", "ОК"},
    {U::ButtonCancel, "Cancel", "Отмена"},
    {U::ButtonYes, "Yes", "Да"},
    {U::ButtonNo, "No", "Нет"},
};
// Evaluated during the build, which is why Rows has to be constexpr. When a change to the enum or
// the table makes the check fail, the build stops, and the mistake cannot turn up later as a wrong
// or absent text on the scorer's screen. Count marks the end of the keys and has no row.
static_assert(coversEveryKey(Rows));

} // namespace

// The rows are in an unnamed namespace, so this specialization is the way other files get at them.
// Its declaration in the header must stay in step with it: a file that asks for a UiText caption
// has to see that declaration before its first use, so that the call is bound to this definition.
template <>
std::span<const CaptionRow<UiText>> captionTable<UiText>()
{
    // The span points at the array itself and copies nothing. It may be kept for as long as the
    // program runs, because Rows has static storage, and its length follows the number of rows
    // without being written anywhere.
    return Rows;
}

} // namespace armscore
