/*
 * Keeps the engine's captions in two languages and builds the ones that need more than a lookup. A
 * Text key reaches its string by plain indexing: captionTable hands out the rows, and caption()
 * takes the row at the key's number and picks one of its two forms. This holds only while rows and
 * enum share one order, which is checked at compile time. tourCaption fills a pattern row with the
 * texts of other rows, while armIn goes the other way, from a shown text to its key and on to the
 * language asked. A stage out of range gives an empty string.
 */
#include "engine/Captions.h"

namespace armscore {

namespace {

using T = Text;

// A new key needs its row at the same position as in the enum. Both forms of a row must carry the
// same placeholders, since the callers fill them without knowing the language, but the order in
// the sentence is free: the Russian CorrectedWinner starts with %3.
constexpr CaptionRow<Text> Rows[] = {
    {T::OneArmEvent, "One Arm Event", "Борьба на одну руку"},
    {T::DoubleEvent, "Double-event", "Двоеборье"},
    {T::RightArm, "Right", "Правая"},
    {T::LeftArm, "Left", "Левая"},
    {T::TournamentTitle, "Tournament", "Турнир"},
    {T::TableSuffix, "th Table", "-й Стол"},
    {T::AddToList, "Add To List", "Добавить"},
    {T::SaveChanges, "Save Changes", "Принять"},
    {T::StartTournament, "Start Tournament", "Начать турнир"},
    {T::StartTournamentBang, "Start Tournament!", "Начать турнир"},
    {T::StartOtherArm, "Start Other Arm Tournament", "Начать турнир на другую руку"},
    {T::Rating, "Rating", "Сортировать"},
    {T::Return, "Return", "Вернуть"},
    {T::SaveDocFile, "Save Doc File", "Сохранить протокол"},
    {T::LoadList, "Load List", "Загрузить список"},
    {T::SaveList, "Save List", "Сохранить список"},
    {T::NewTournament, "New Tournament", "Новый турнир"},
    {T::Fight, "Fight", "Борются"},
    {T::NextPair, "Next Pair", "Готовятся"},
    {T::Score, "Score", "Счет"},
    {T::Underfeated, " | Underfeated", " | 0 Поражений"},
    {T::OneLoss, " | One Loss", " | 1 Поражение"},
    {T::Semifinal, "SEMIFINAL", "ПОЛУФИНАЛ"},
    {T::Final, "FINAL", "ФИНАЛ"},
    {T::SuperFinal, "SUPER FINAL", "СУПЕРФИНАЛ"},
    {T::SemifinalName, "Semifinal", "Полуфинал"},
    {T::FinalName, "Final", "Финал"},
    {T::SuperFinalName, "Super Final", "Суперфинал"},
    {T::FirstTour, "1st Tour", "1-й Тур"},
    {T::TourOfGroup, "%1 Tour | Group %2", "%1-й Тур | Группа %2"},
    {T::SecondTourNumber, "2nd", "2"},
    {T::ThirdTourNumber, "3rd", "3"},
    {T::FourthTourNumber, "4th", "4"},
    {T::FifthTourNumber, "5th", "5"},
    {T::SixthTourNumber, "6th", "6"},
    {T::SeventhTourNumber, "7th", "7"},
    // The Russian group letters are the Cyrillic А and Б.
    {T::GroupA, "A", "А"},
    {T::GroupB, "B", "Б"},
    {T::DesignTour, "%1th Tour", "%1th Tour"},
    {T::DesignSemifinal, "Semifinal", "Semifinal"},
    {T::DesignFinal, "Final", "Final"},
    {T::DesignSuperFinal, "Super Final", "Super Final"},
    {T::ExitQuestion, "Do you really want to close this program? Data won`t be saved!",
     "Вы действительно хотите закрыть программу? Данные будут утеряны!"},
    {T::ExitCaption, "Exit Program!", "Выход из программы!"},
    {T::TooFewPullers, "At least 4 pullers are needed to start a tournament",
     "Для начала турнира нужно не менее 4 участников"},
    {T::TooManyPullers, "No more than 32 pullers can take part in a tournament",
     "В турнире может участвовать не более 32 участников"},
    {T::TeamMatePairs, "Pairs of team-mates in the 1st Tour: %1 (no fewer are possible with this field)",
     "Пар одноклубников в 1-м туре: %1 (меньше при таком составе участников невозможно)"},
    {T::UnsavedQuestion,
     "You didn`t save the protocol of tournament in doc-file! Do you really want to continue without saving?",
     "Вы не сохранили протокол соревнований в doc-файл! Хотите начать новый турнир без сохранения?"},
    {T::UnsavedCaption, "Warning!", "Предупреждение!"},
    {T::LastDecision, "Last: %1 beat %2", "Предыдущий: %1 победил %2"},
    {T::CorrectCaption, "Correct Result", "Исправление результата"},
    {T::CorrectedWinner, "%1 beats %2 in the %3 (was: %2).", "%3: побеждает %1 (было: %2)."},
    {T::KeptOneBeforeChange, "%1 later decision is kept before the first fight whose pair changed: %2, %3 - %4.",
     "Сохраняются последующие решения: %1. Первая схватка, в которой изменилась пара: %2, %3 - %4."},
    {T::KeptManyBeforeChange, "%1 later decisions are kept before the first fight whose pair changed: %2, %3 - %4.",
     "Сохраняются последующие решения: %1. Первая схватка, в которой изменилась пара: %2, %3 - %4."},
    {T::EveryLaterKept, "Every later decision is kept.", "Все последующие решения сохраняются."},
    {T::KeptThenEnds, "The tournament then ends; later decisions kept: %1, dropped as they no longer fit the bracket: %2.",
     "Затем турнир заканчивается. Сохраняются последующие решения: %1; отбрасываются, так как больше не подходят к сетке: %2."},
    {T::RemadeAtEnd, "The places, the scores and the protocol are made again when the tournament ends.",
     "Места, очки и протокол будут составлены заново, когда турнир закончится."},
    {T::SavedProtocolAgain, "The protocol saved before will have to be saved again.",
     "Сохранённый ранее протокол нужно будет сохранить заново."},
    {T::CorrectQuestion, "Correct the result?", "Исправить результат?"},
    {T::NoSuchDecision, "There is no such decision in the list of fights", "В списке поединков нет такого решения"},
    {T::AlreadyTheWinner, "This puller has already won this fight", "Этот участник уже победил в этой схватке"},
    {T::FirstArmOver, "The first arm's results can be corrected only before the second arm starts",
     "Результаты первой руки можно исправить только до начала турнира на другую руку"},
    {T::CorrectNotNow, "A result can be corrected while a tournament runs or after it has ended",
     "Результат можно исправить во время турнира или после его окончания"},
    {T::PullersChanged, "The list of pullers has changed since this tournament ended: its results can no longer be corrected",
     "Список участников изменился после окончания этого турнира: его результаты исправить уже нельзя"},
    {T::UndoCaption, "Undo Last Decision", "Отменить последнее решение"},
    {T::UndoQuestion, "Take back the last decision (%1: %2 beat %3)? The tournament goes on from that fight.",
     "Отменить последнее решение (%1: %2 победил %3)? Турнир продолжится с этой схватки."},
    {T::ErrorCaption, "Error!", "Ошибка"},
    {T::WarningCaption, "Warning", "Предупреждение"},
    // The letter after "Файл" is the Latin c, as the program has always shown it.
    {T::OverwriteQuestion, "File with such a name already exists. Do you want to replace it?",
     "Файл c таким именем уже существует. Заменить его?"},
    {T::SavingResults, "Saving Results...", "Сохранение результатов..."},
};
// A missing, doubled or swapped row stops the build here. Without the check, the rows after the
// slip would silently show a neighbour's text.
static_assert(coversEveryKey(Rows));

} // namespace

// The span points at a constant array with static storage, so callers may keep it and no row is
// copied.
template <>
std::span<const CaptionRow<Text>> captionTable<Text>()
{
    return Rows;
}

QString tourCaption(int tour, bool groupA, bool english)
{
    // The list starts with the 2nd Tour, so a tour's number stands at index tour - 2.
    static constexpr Text Numbers[] = {T::SecondTourNumber, T::ThirdTourNumber, T::FourthTourNumber,
                                       T::FifthTourNumber,  T::SixthTourNumber, T::SeventhTourNumber};
    // The check also guards the index below: tour 8 would read Numbers[6], one past the six
    // entries.
    if (tour < 1 || tour > 7)
        return QString();
    // The 1st Tour has no groups, so groupA is ignored for it.
    if (tour == 1)
        return caption(T::FirstTour, english);
    // Tour 3 in Group B takes Numbers[1] and gives "3rd Tour | Group B" in English. Both values go
    // into one arg() call, which replaces the two placeholders together and does not search the
    // inserted text again.
    return caption(T::TourOfGroup, english)
        .arg(caption(Numbers[tour - 2], english), caption(groupA ? T::GroupA : T::GroupB, english));
}

// Each comparison accepts both language forms, so "Левая" asked for in English gives "Left", and a
// text already in the wanted language comes back unchanged. The match is exact: different case or
// an added space makes it an unknown text, returned as it is.
QString armIn(const QString &arm, bool english)
{
    if (matches(arm, T::RightArm))
        return caption(T::RightArm, english);
    if (matches(arm, T::LeftArm))
        return caption(T::LeftArm, english);
    return arm;
}

// Unlike tourCaption, this numbers every tour by one pattern and names no group: stage 5 gives
// "5th Tour". The tours are stages 1 to 7, and the three final stages follow as 8, 9 and 10.
QString dialogDesignCaption(int stage)
{
    // These captions have one form: the language does not matter.
    const bool english = true;
    switch (stage) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7:
        return caption(T::DesignTour, english).arg(stage);
    case 8: return caption(T::DesignSemifinal, english);
    case 9: return caption(T::DesignFinal, english);
    case 10: return caption(T::DesignSuperFinal, english);
    default: return QString();
    }
}

} // namespace armscore
