/*
 * Holds the English and Russian wording of the live views in one table and hands it out in two
 * ways. captionTable() gives the whole table by its key type, while pageTexts() picks the texts
 * the web page needs and puts them under the names its script uses. LiveFeed sends that object in
 * both languages with its page data. A new text for the page therefore needs an enum key, a row in
 * Rows and an entry in PageTexts.
 */
#include "live/LiveCaptions.h"

#include "engine/Captions.h"


namespace armscore {

namespace {

// A row is the key, the English text, then the Russian one, in the order of the enum. Both texts
// of a row carry the same placeholders, because one set of values fills either: AgeMinutes takes
// minutes as %1 and seconds as %2 in both languages. OtherLanguage reads crosswise, its English
// column holding the Russian word.
constexpr CaptionRow<LiveText> Rows[] = {
    {LiveText::GetReady, "Get ready:", "Готовятся:"},
    {LiveText::Places, "Places", "Места"},
    {LiveText::NotStarted, "The tournament has not started yet", "Турнир ещё не начался"},
    {LiveText::TableNumber, "Table %1", "Стол %1"},
    {LiveText::FinishedClasses, "Finished classes", "Завершённые категории"},
    {LiveText::TeamStandings, "Team standings", "Командный зачёт"},
    {LiveText::Team, "Team", "Команда"},
    {LiveText::Points, "Points", "Очки"},
    {LiveText::Pullers, "Pullers", "Участников"},
    {LiveText::PageTitle, "Live results", "Результаты онлайн"},
    {LiveText::Connected, "Live", "В эфире"},
    {LiveText::Reconnecting, "Connection lost, reconnecting…", "Связь потеряна, переподключение…"},
    {LiveText::OtherLanguage, "Русский", "English"},
    {LiveText::TableHeard, "updated %1 ago", "обновлено %1 назад"},
    {LiveText::TableSilent, "nothing from this table for %1", "от этого стола ничего нет уже %1"},
    {LiveText::ResultsStale, "What is shown may be out of date: nothing has come from the competition's server for %1",
     "Показанное может быть устаревшим: от сервера соревнования ничего не приходит уже %1"},
    {LiveText::PageSilent, "Nothing new for %1, reconnecting…", "Новых данных нет уже %1, переподключение…"},
    {LiveText::AgeSeconds, "%1 s", "%1 с"},
    {LiveText::AgeMinutes, "%1 min %2 s", "%1 мин %2 с"},
    {LiveText::MenuHallDisplay, "Hall Display", "Табло"},
    {LiveText::MenuPublish, "Publish Live Results...", "Опубликовать результаты..."},
    {LiveText::FullScreenOn, "Full Screen on %1", "Во весь экран: %1"},
    {LiveText::InWindow, "In a Window", "В окне"},
    {LiveText::CloseDisplay, "Close", "Закрыть"},
    {LiveText::PublishCaption, "Publish Live Results", "Публикация результатов"},
    {LiveText::Port, "Port:", "Порт:"},
    {LiveText::Addresses, "Listen on these addresses:", "Принимать подключения по адресам:"},
    {LiveText::StartServer, "Start", "Запустить"},
    {LiveText::StopServer, "Stop", "Остановить"},
    {LiveText::OpenAddress, "Open this address on a phone or a computer in the hall's network:", "Откройте этот адрес на телефоне или компьютере в сети зала:"},
    {LiveText::ServerStopped, "The live page is not published.", "Страница результатов не опубликована."},
    {LiveText::ServerRunning, "The live page is published; connected: %1.", "Страница результатов опубликована; подключений: %1."},
    {LiveText::CloseDialog, "Close", "Закрыть"},
    {LiveText::BadPort, "The port must be a whole number from 1 to 65535.", "Порт должен быть целым числом от 1 до 65535."},
    {LiveText::NoAddress, "Choose at least one address.", "Выберите хотя бы один адрес."},
    {LiveText::ListenFailed, "The live page could not be published on %1, port %2: %3", "Не удалось опубликовать страницу результатов на %1, порт %2: %3"},
};
// Rows is constexpr so that this check can run at compile time: a table that fails it stops the
// build.
static_assert(coversEveryKey(Rows));

// The page's names for its texts.
struct PageText {
    // Becomes a key of the JSON object, so renaming it here needs the same change in the page's
    // script.
    const char *name;
    LiveText text;
};
// Menu and dialog texts, from MenuHallDisplay on, are left out. The check on Rows does not look at
// this table, so a page text forgotten here still compiles.
const PageText PageTexts[] = {
    {"getReady", LiveText::GetReady},
    {"places", LiveText::Places},
    {"notStarted", LiveText::NotStarted},
    {"table", LiveText::TableNumber},
    {"finishedClasses", LiveText::FinishedClasses},
    {"teamStandings", LiveText::TeamStandings},
    {"team", LiveText::Team},
    {"points", LiveText::Points},
    {"pullers", LiveText::Pullers},
    {"title", LiveText::PageTitle},
    {"connected", LiveText::Connected},
    {"reconnecting", LiveText::Reconnecting},
    {"otherLanguage", LiveText::OtherLanguage},
    {"tableHeard", LiveText::TableHeard},
    {"tableSilent", LiveText::TableSilent},
    {"resultsStale", LiveText::ResultsStale},
    {"pageSilent", LiveText::PageSilent},
    {"seconds", LiveText::AgeSeconds},
    {"minutes", LiveText::AgeMinutes},
};

} // namespace

template <>
std::span<const CaptionRow<LiveText>> captionTable<LiveText>()
{
    // The span points into the static array: nothing is copied, and it stays valid for the whole
    // run.
    return Rows;
}

QJsonObject pageTexts(bool english)
{
    QJsonObject texts;
    // With english true, GetReady goes in as "getReady": "Get ready:". Names must differ from each
    // other and from the two added below, since a second insert under the same name replaces the
    // first.
    for (const PageText &p : PageTexts)
        texts.insert(QLatin1String(p.name), caption(p.text, english));
    // The heading over the pair on the table is the fight dialogs' own.
    texts.insert(QStringLiteral("fight"), caption(Text::Fight, english));
    // So is the line of the decision before it.
    texts.insert(QStringLiteral("lastDecision"), caption(Text::LastDecision, english));
    return texts;
}

} // namespace armscore
