#include "competition/CompetitionCaptions.h"

#include "engine/Captions.h"

#include <QHash>

namespace armscore {

namespace {

using T = CompetitionText;

const QHash<CompetitionText, Bilingual> &table()
{
    static const QHash<CompetitionText, Bilingual> t = {
        {T::MenuNew, {"&New...", "&Новое..."}},
        {T::MenuOpen, {"&Open...", "&Открыть..."}},
        {T::MenuConnect, {"Connect to a &server...", "Подключиться к &серверу..."}},
        {T::MenuResults, {"&Results...", "&Результаты..."}},
        {T::MenuClose, {"&Close", "&Закрыть"}},
        {T::StoreCaption, {"Competition", "Соревнование"}},
        {T::NotACompetition,
         {"The file %1 is not a competition of this program.", "Файл %1 не является соревнованием этой программы."}},
        {T::NewerSchema,
         {"The competition was made by a newer version of the program (store version %1, this program knows up to %2).",
          "Соревнование создано более новой версией программы (версия хранилища %1, эта программа знает до %2)."}},
        {T::OpenFailed, {"The competition cannot be opened: %1", "Не удалось открыть соревнование: %1"}},
        {T::FileMissing, {"The file %1 does not exist.", "Файл %1 не существует."}},
        {T::FileExists,
         {"The file %1 already exists; choose another name for the new competition.",
          "Файл %1 уже существует; выберите другое имя для нового соревнования."}},
        {T::DriverMissing,
         {"The database driver %1 is not installed.", "Драйвер базы данных %1 не установлен."}},
        {T::ConnectionLost,
         {"The connection to the competition's server is lost: %1", "Связь с сервером соревнования потеряна: %1"}},
        {T::PasswordInUrl,
         {"The address must not hold the password; give it in PGPASSWORD.",
          "Адрес не должен содержать пароль; укажите его в PGPASSWORD."}},
        {T::BadAddress, {"The address %1 is not a competition address.", "Адрес %1 не является адресом соревнования."}},
        {T::NameMissing, {"Enter the competition's name.", "Введите название соревнования."}},
        {T::ReplaceCaption, {"Result already recorded", "Результат уже записан"}},
        {T::ReplaceQuestion,
         {"The class %1, arm %2 is already recorded (table %3, ended %4). Should the new result replace it? "
          "The earlier result is kept, marked as replaced.",
          "Категория %1, рука %2 уже записана (стол %3, окончание %4). Заменить её новым результатом? "
          "Прежний результат сохранится с пометкой «заменён»."}},
        {T::RecordWaiting, {"%1 record(s) wait to be sent", "Ожидают отправки: %1"}},
        {T::RecordFailed,
         {"The result could not be recorded now; it waits and is sent when the connection returns: %1",
          "Результат не удалось записать сейчас; он ждёт и будет отправлен, когда связь восстановится: %1"}},
        {T::OutboxFailed,
         {"The result could not be kept for sending: %1", "Не удалось сохранить результат для отправки: %1"}},
        {T::NewCaption, {"New Competition", "Новое соревнование"}},
        {T::CompetitionName, {"Name", "Название"}},
        {T::CompetitionVenue, {"Venue", "Место проведения"}},
        {T::CompetitionDates, {"Dates", "Даты"}},
        {T::ConnectCaption, {"Connect to a Server", "Подключение к серверу"}},
        {T::Host, {"Host", "Сервер"}},
        {T::Port, {"Port", "Порт"}},
        {T::Database, {"Database", "База данных"}},
        {T::User, {"User", "Пользователь"}},
        {T::Password, {"Password", "Пароль"}},
        {T::TlsMode, {"TLS", "TLS"}},
        {T::KeepPassword,
         {"Keep the password in the desktop's key store", "Хранить пароль в хранилище ключей рабочего стола"}},
        {T::Connect, {"Connect", "Подключиться"}},
        {T::Cancel, {"Cancel", "Отмена"}},
        {T::ResultsCaption, {"Competition Results", "Результаты соревнования"}},
        {T::ClassesTab, {"Classes", "Категории"}},
        {T::StandingsTab, {"Team Standings", "Командный зачёт"}},
        {T::PullersTab, {"Pullers", "Участники"}},
        {T::ColumnClass, {"Class", "Категория"}},
        {T::ColumnArm, {"Arm", "Рука"}},
        {T::ColumnType, {"Type", "Тип"}},
        {T::ColumnPullers, {"Pullers", "Участников"}},
        {T::ColumnWinner, {"Winner", "Победитель"}},
        {T::ColumnTable, {"Table", "Стол"}},
        {T::ColumnEndedAt, {"Ended at", "Окончание"}},
        {T::ColumnEvent, {"Event", "Соревнование"}},
        {T::ColumnRank, {"Rank", "Место"}},
        {T::ColumnTeam, {"Team", "Команда"}},
        {T::ColumnPoints, {"Points", "Очки"}},
        {T::ColumnName, {"Puller", "Участник"}},
        {T::ColumnPlace, {"Place", "Место"}},
        {T::ColumnScore, {"Score", "Очки"}},
        {T::ColumnLevel, {"Level", "Квал."}},
        {T::ColumnWeight, {"Weight", "Вес"}},
        {T::Replaced, {"replaced", "заменён"}},
        {T::ColumnStatus, {"Status", "Статус"}},
        {T::ChooseClasses,
         {"Classes counted (none ticked: every class):", "Учитываемые категории (ни одной отметки — все):"}},
        {T::ExportBook, {"Results Book...", "Книга результатов..."}},
        {T::ExportCsv, {"CSV...", "CSV..."}},
        {T::Refresh, {"Refresh", "Обновить"}},
        {T::FinalTable, {"Final Table", "Итоговая таблица"}},
        {T::WaitingNone, {"Every record is sent", "Все результаты отправлены"}},
        {T::OpenProtocol, {"Open Protocol", "Открыть протокол"}},
        {T::ExportDone, {"Written: %1", "Записано: %1"}},
        {T::ExportFailed, {"The export failed: %1", "Не удалось выполнить экспорт: %1"}},
        {T::NoCompetition, {"No competition is open.", "Соревнование не открыто."}},
        {T::BookStandings, {"TEAM STANDINGS", "КОМАНДНЫЙ ЗАЧЁТ"}},
        {T::BookVenue, {"Venue: %1", "Место проведения: %1"}},
        {T::BookDates, {"Dates: %1", "Даты: %1"}},
        {T::CsvStandings, {"Team standings", "Командный зачёт"}},
        {T::CsvResults, {"Results", "Результаты"}},
        {T::CsvCombined, {"Double-event results", "Результаты двоеборья"}},
        {T::CsvTotal, {"Total", "Сумма"}},
        {T::CsvFirstArm, {"First arm", "Первая рука"}},
        {T::CsvSecondArm, {"Second arm", "Вторая рука"}},
        {T::CsvTournament, {"Tournament", "Турнир"}},
        {T::CsvRecordedBy, {"Recorded by", "Записал"}},
    };
    return t;
}

} // namespace

QString competitionText(CompetitionText t, bool english)
{
    return table().value(t).text(english);
}

QString placeHeading(int place, bool english)
{
    static const char *const En[] = {"", "1st", "2nd", "3rd", "4th", "5th", "6th"};
    if (place < 1 || place > 6)
        return QString();
    return english ? QString::fromLatin1(En[place]) : QStringLiteral("%1-е").arg(place);
}

} // namespace armscore
