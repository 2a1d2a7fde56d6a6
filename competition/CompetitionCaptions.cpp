/*
 * Holds the English and Russian wording behind the CompetitionText keys and offers it to the
 * shared caption machinery. The table sits in an unnamed namespace, so other code reaches it only
 * through the captionTable specialisation for this key type. A compile-time check guards the
 * table, and placeHeading turns a number into one of the place keys before asking caption() for
 * the text. Nothing here changes at run time, so the functions may be called in whatever order
 * suits the caller.
 */
#include "competition/CompetitionCaptions.h"

#include "engine/Captions.h"


namespace armscore {

namespace {

using C = CompetitionText;

// Each row is key, English, Russian. A placeholder such as %1 has to stand for the same thing in
// both texts, because its number decides which argument goes there; its position may differ, as in
// RecordWaiting, where the Russian number comes last. An ampersand marks the menu shortcut letter
// and is placed per language. A text does not identify its key: ColumnRank and ColumnPlace are
// both "Место", ColumnPoints and ColumnScore both "Очки". The two halves of ReplaceQuestion are
// adjacent literals that the compiler joins, so no comma may come between them.
constexpr CaptionRow<CompetitionText> Rows[] = {
    {C::MenuNew, "&New...", "&Новое..."},
    {C::MenuOpen, "&Open...", "&Открыть..."},
    {C::MenuConnect, "Connect to a &server...", "Подключиться к &серверу..."},
    {C::MenuResults, "&Results...", "&Результаты..."},
    {C::MenuClose, "&Close", "&Закрыть"},
    {C::StoreCaption, "Competition", "Соревнование"},
    {C::NotACompetition, "The file %1 is not a competition of this program.", "Файл %1 не является соревнованием этой программы."},
    {C::DatabaseNotACompetition, "The database %1 is not a competition of this program; nothing in it was changed.", "База данных %1 не является соревнованием этой программы; в ней ничего не изменено."},
    {C::EmptyFile, "The file %1 is empty: it holds no competition. A new competition is made with \"New...\" in the \"Competition\" menu.", "Файл %1 пуст: в нём нет соревнования. Новое соревнование создаётся командой «Новое...» в меню «Соревнование»."},
    {C::EmptyDatabase, "The database %1 holds no competition yet.", "В базе данных %1 ещё нет соревнования."},
    {C::DatabaseHoldsCompetition, "The database %1 already holds a competition.", "В базе данных %1 уже есть соревнование."},
    {C::MakeCompetition, "The database %1 holds no competition yet. Make it a new competition?", "В базе данных %1 ещё нет соревнования. Создать в ней новое соревнование?"},
    {C::NewerSchema, "The competition was made by a newer version of the program (store version %1, this program knows up to %2).", "Соревнование создано более новой версией программы (версия хранилища %1, эта программа знает до %2)."},
    {C::OpenFailed, "The competition cannot be opened: %1", "Не удалось открыть соревнование: %1"},
    {C::FileMissing, "The file %1 does not exist.", "Файл %1 не существует."},
    {C::FileExists, "The file %1 already exists; choose another name for the new competition.", "Файл %1 уже существует; выберите другое имя для нового соревнования."},
    {C::DriverMissing, "The database driver %1 is not installed.", "Драйвер базы данных %1 не установлен."},
    {C::ConnectionLost, "The connection to the competition's server is lost: %1", "Связь с сервером соревнования потеряна: %1"},
    {C::PasswordInUrl, "The address must not hold the password; give it in PGPASSWORD.", "Адрес не должен содержать пароль; укажите его в PGPASSWORD."},
    {C::BadAddress, "The address %1 is not a competition address.", "Адрес %1 не является адресом соревнования."},
    {C::NameMissing, "Enter the competition's name.", "Введите название соревнования."},
    {C::ReplaceCaption, "Result already recorded", "Результат уже записан"},
    {C::ReplaceQuestion, "The class %1, arm %2 is already recorded (table %3, ended %4). Should the new result replace it? " "The earlier result is kept, marked as replaced.", "Категория %1, рука %2 уже записана (стол %3, окончание %4). Заменить её новым результатом? " "Прежний результат сохранится с пометкой «заменён»."},
    {C::RecordWaiting, "%1 record(s) wait to be sent", "Ожидают отправки: %1"},
    {C::RecordFailed, "The result could not be recorded now; it waits and is sent when the connection returns: %1", "Результат не удалось записать сейчас; он ждёт и будет отправлен, когда связь восстановится: %1"},
    {C::OutboxFailed, "The result could not be kept on the disk of this computer: %1. It is held in memory and sent to the competition as soon as it can be; keep the program open while the title says a result waits.", "Результат не удалось сохранить на диске этого компьютера: %1. Он хранится в памяти и будет отправлен в соревнование, как только это станет возможно; не закрывайте программу, пока в заголовке окна сказано, что результат ждёт отправки."},
    {C::NewCaption, "New Competition", "Новое соревнование"},
    {C::CompetitionName, "Name", "Название"},
    {C::CompetitionVenue, "Venue", "Место проведения"},
    {C::CompetitionDates, "Dates", "Даты"},
    {C::ConnectCaption, "Connect to a Server", "Подключение к серверу"},
    {C::Host, "Host", "Сервер"},
    {C::Port, "Port", "Порт"},
    {C::Database, "Database", "База данных"},
    {C::User, "User", "Пользователь"},
    {C::Password, "Password", "Пароль"},
    {C::TlsMode, "TLS", "TLS"},
    {C::KeepPassword, "Keep the password in the desktop's key store", "Хранить пароль в хранилище ключей рабочего стола"},
    {C::Connect, "Connect", "Подключиться"},
    {C::Cancel, "Cancel", "Отмена"},
    {C::ResultsCaption, "Competition Results", "Результаты соревнования"},
    {C::ClassesTab, "Classes", "Категории"},
    {C::StandingsTab, "Team Standings", "Командный зачёт"},
    {C::PullersTab, "Pullers", "Участники"},
    {C::ColumnClass, "Class", "Категория"},
    {C::ColumnDivision, "Division", "Группа"},
    {C::ColumnArm, "Arm", "Рука"},
    {C::ColumnType, "Type", "Тип"},
    {C::ColumnPullers, "Pullers", "Участников"},
    {C::ColumnWinner, "Winner", "Победитель"},
    {C::ColumnTable, "Table", "Стол"},
    {C::ColumnEndedAt, "Ended at", "Окончание"},
    {C::ColumnEvent, "Event", "Соревнование"},
    {C::ColumnRank, "Rank", "Место"},
    {C::ColumnTeam, "Team", "Команда"},
    {C::ColumnPoints, "Points", "Очки"},
    {C::ColumnName, "Puller", "Участник"},
    {C::ColumnPlace, "Place", "Место"},
    {C::ColumnScore, "Score", "Очки"},
    {C::ColumnLevel, "Level", "Квал."},
    {C::ColumnWeight, "Weight", "Вес"},
    {C::ColumnStatus, "Status", "Статус"},
    {C::Replaced, "replaced", "заменён"},
    {C::ChooseClasses, "Classes counted (none ticked: every class):", "Учитываемые категории (ни одной отметки — все):"},
    {C::ExportBook, "Results Book...", "Книга результатов..."},
    {C::ExportCsv, "CSV...", "CSV..."},
    {C::Refresh, "Refresh", "Обновить"},
    {C::FinalTable, "Final Table", "Итоговая таблица"},
    {C::WaitingNone, "Every record is sent", "Все результаты отправлены"},
    {C::OpenProtocol, "Open Protocol", "Открыть протокол"},
    {C::ExportDone, "Written: %1", "Записано: %1"},
    {C::ExportFailed, "The export failed: %1", "Не удалось выполнить экспорт: %1"},
    {C::ExportCancelled, "The export was cancelled; no file was written.", "Экспорт отменён; файл не записан."},
    {C::StaleServer, "The results may be out of date: the server cannot be reached",
     "Результаты могут быть устаревшими: сервер недоступен"},
    {C::StaleFile, "The results may be out of date: the competition's file cannot be read",
     "Результаты могут быть устаревшими: файл соревнования недоступен"},
    {C::CombinedNotShown,
     "No double-event result for %1: the current results of its two arms are not the two arms of one double event.",
     "Нет результата двоеборья для %1: текущие результаты двух рук не относятся к одному двоеборью."},
    {C::NotOneDoubleEvent, "No double-event result: the two arms are not of one double event",
     "Нет результата двоеборья: две руки не относятся к одному двоеборью"},
    {C::NoCompetition, "No competition is open.", "Соревнование не открыто."},
    {C::BookStandings, "TEAM STANDINGS", "КОМАНДНЫЙ ЗАЧЁТ"},
    {C::BookVenue, "Venue: %1", "Место проведения: %1"},
    {C::BookDates, "Dates: %1", "Даты: %1"},
    {C::CsvStandings, "Team standings", "Командный зачёт"},
    {C::CsvResults, "Results", "Результаты"},
    {C::CsvCombined, "Double-event results", "Результаты двоеборья"},
    {C::CsvTotal, "Total", "Сумма"},
    {C::CsvFirstArm, "First arm", "Первая рука"},
    {C::CsvSecondArm, "Second arm", "Вторая рука"},
    {C::CsvTournament, "Tournament", "Турнир"},
    {C::CsvRecordedBy, "Recorded by", "Записал"},
    {C::PlaceFirst, "1st", "1-е"},
    {C::PlaceSecond, "2nd", "2-е"},
    {C::PlaceThird, "3rd", "3-е"},
    {C::PlaceFourth, "4th", "4-е"},
    {C::PlaceFifth, "5th", "5-е"},
    {C::PlaceSixth, "6th", "6-е"},
};
// The compiler evaluates this, so a table that fails coversEveryKey stops the build instead of
// showing up in a window. That is why Rows must stay constexpr. Count closes the enum and has no
// row of its own; a new key goes before it, together with its row here.
static_assert(coversEveryKey(Rows));

} // namespace

// The specialisation is declared in the header as well, because C++ requires an explicit
// specialisation to be declared before the first use that would otherwise instantiate the
// template. Removing that declaration would leave including code unaware of this version.
template <>
std::span<const CaptionRow<CompetitionText>> captionTable<CompetitionText>()
{
    // The span only points at Rows and owns nothing. It stays valid because Rows has static
    // storage duration.
    return Rows;
}

// Serves places 1 to 6 and gives an empty text for others, such as 0 or 7, so a caller that counts
// too far gets a blank heading rather than the caption of an unrelated key.
QString placeHeading(int place, bool english)
{
    if (place < 1 || place > 6)
        return QString();
    // The key is found by counting on from PlaceFirst: place 3 gives PlaceFirst + 2, which is
    // PlaceThird. The six place keys must therefore stay next to each other and in rising order in
    // the enum; a key inserted among them would shift the later headings. The range test has to
    // come first, since place 0 would land on CsvRecordedBy and place 7 on Count.
    return caption(CompetitionText(int(CompetitionText::PlaceFirst) + place - 1), english);
}

} // namespace armscore
