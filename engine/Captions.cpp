#include "engine/Captions.h"

#include <QHash>

namespace armscore {

namespace {

const QHash<Text, Bilingual> &table()
{
    static const QHash<Text, Bilingual> t = {
        {Text::OneArmEvent, {"One Arm Event", "Борьба на одну руку"}},
        {Text::DoubleEvent, {"Double-event", "Двоеборье"}},
        {Text::RightArm, {"Right", "Правая"}},
        {Text::LeftArm, {"Left", "Левая"}},
        {Text::TournamentTitle, {"Tournament", "Турнир"}},
        {Text::TableSuffix, {"th Table", "-й Стол"}},
        {Text::AddToList, {"Add To List", "Добавить"}},
        {Text::SaveChanges, {"Save Changes", "Принять"}},
        {Text::StartTournament, {"Start Tournament", "Начать турнир"}},
        {Text::StartTournamentBang, {"Start Tournament!", "Начать турнир"}},
        {Text::StartOtherArm, {"Start Other Arm Tournament", "Начать турнир на другую руку"}},
        {Text::Rating, {"Rating", "Сортировать"}},
        {Text::Return, {"Return", "Вернуть"}},
        {Text::SaveDocFile, {"Save Doc File", "Сохранить протокол"}},
        {Text::LoadList, {"Load List", "Загрузить список"}},
        {Text::SaveList, {"Save List", "Сохранить список"}},
        {Text::NewTournament, {"New Tournament", "Новый турнир"}},
        {Text::Fight, {"Fight", "Борются"}},
        {Text::NextPair, {"Next Pair", "Готовятся"}},
        {Text::Score, {"Score", "Счет"}},
        {Text::Underfeated, {" | Underfeated", " | 0 Поражений"}},
        {Text::OneLoss, {" | One Loss", " | 1 Поражение"}},
        {Text::Semifinal, {"SEMIFINAL", "ПОЛУФИНАЛ"}},
        {Text::Final, {"FINAL", "ФИНАЛ"}},
        {Text::SuperFinal, {"SUPER FINAL", "СУПЕРФИНАЛ"}},
        {Text::ExitQuestion,
         {"Do you really want to close this program? Data won`t be saved!",
          "Вы действительно хотите закрыть программу? Данные будут утеряны!"}},
        {Text::ExitCaption, {"Exit Program!", "Выход из программы!"}},
        {Text::TooFewPullers,
         {"At least 4 pullers are needed to start a tournament",
          "Для начала турнира нужно не менее 4 участников"}},
        {Text::TooManyPullers,
         {"No more than 32 pullers can take part in a tournament",
          "В турнире может участвовать не более 32 участников"}},
        {Text::TeamMatePairs,
         {"Pairs of team-mates in the 1st Tour: %1 (no fewer are possible with this field)",
          "Пар одноклубников в 1-м туре: %1 (меньше при таком составе участников невозможно)"}},
        {Text::UnsavedQuestion,
         {"You didn`t save the protocol of tournament in doc-file! Do you really want to continue without saving?",
          "Вы не сохранили протокол соревнований в doc-файл! Хотите начать новый турнир без сохранения?"}},
        {Text::UnsavedCaption, {"Warning!", "Предупреждение!"}},
        {Text::ErrorCaption, {"Error!", "Ошибка"}},
        {Text::WarningCaption, {"Warning", "Предупреждение"}},
        // The letter after "Файл" is the Latin c, as the program has always shown it.
        {Text::OverwriteQuestion,
         {"File with such a name already exists. Do you want to replace it?",
          "Файл c таким именем уже существует. Заменить его?"}},
        {Text::SavingResults, {"Saving Results...", "Сохранение результатов..."}},
    };
    return t;
}

} // namespace

QString caption(Text t, bool english)
{
    return table().value(t).text(english);
}

bool matches(const QString &text, Text t)
{
    return text == caption(t, true) || text == caption(t, false);
}

QString tourCaption(int tour, bool groupA, bool english)
{
    static const char *const ordinalsEn[] = {"", "1st", "2nd", "3rd", "4th", "5th", "6th", "7th"};
    if (tour < 1 || tour > 7)
        return QString();
    if (tour == 1)
        return english ? QStringLiteral("1st Tour") : QStringLiteral("1-й Тур");
    if (english)
        return QStringLiteral("%1 Tour | Group %2").arg(QLatin1String(ordinalsEn[tour]), groupA ? "A" : "B");
    return QStringLiteral("%1-й Тур | Группа %2").arg(tour).arg(groupA ? QStringLiteral("А") : QStringLiteral("Б"));
}

QString dialogDesignCaption(int stage)
{
    switch (stage) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7:
        return QStringLiteral("%1th Tour").arg(stage);
    case 8: return QStringLiteral("Semifinal");
    case 9: return QStringLiteral("Final");
    case 10: return QStringLiteral("Super Final");
    default: return QString();
    }
}

} // namespace armscore
