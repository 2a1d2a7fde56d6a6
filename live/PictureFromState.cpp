#include "live/PictureFromState.h"

#include "engine/Captions.h"
#include "engine/TeamName.h"

namespace armscore {

namespace {

using RE = RichEdit;

QString teamOf(const TournamentState &s, const QString &name)
{
    for (int r = 0; r < s.PullerCount; ++r)
        if (s.line(RE::RichEdit1, r) == name)
            return shownTeam(s.line(RE::RichEdit3, r));
    return QString();
}

LivePuller puller(const TournamentState &s, const QString &name)
{
    // "--" stands where the last fights of Group B have no second puller to name.
    if (name.isEmpty() || name == QLatin1String("--"))
        return {};
    return {shownName(name), teamOf(s, name)};
}

// A value of the program's own lists in both languages; anything else as typed.
TwoLanguages bothForms(const QString &value, std::initializer_list<Text> known)
{
    for (Text t : known)
        if (matches(value, t))
            return {caption(t, true), caption(t, false)};
    return {value, value};
}

TwoLanguages stageName(const TournamentState &s, int stage)
{
    if (stage >= Stage::FirstTour && stage <= Stage::SeventhTour) {
        // The dialog's caption tells the group; the live views write "3rd Tour, Group B".
        const QString shownCaption = s.dialog(stage).caption;
        const bool groupA = shownCaption == tourCaption(stage, true, true)
            || shownCaption == tourCaption(stage, true, false);
        auto form = [&](bool en) { return tourCaption(stage, groupA, en).replace(QLatin1String(" | "), QLatin1String(", ")); };
        return {form(true), form(false)};
    }
    const Text t = stage == Stage::Semifinal ? Text::Semifinal : stage == Stage::Final ? Text::Final : Text::SuperFinal;
    return {caption(t, true), caption(t, false)};
}

QList<LivePlace> places(const TournamentState &s)
{
    QList<LivePlace> out;
    for (int place = 1; place <= 6; ++place) {
        for (int r = 0; r < s.PullerCount; ++r) {
            if (s.line(RE::RichEdit5, r) != QString::number(place))
                continue;
            out.append({place, shownName(s.line(RE::RichEdit1, r)), shownTeam(s.line(RE::RichEdit3, r)),
                        s.line(RE::RichEdit21, r).toInt()});
        }
    }
    return out;
}

// The class as people name it: with its division, when it has one.
QString classWithDivision(const TournamentState &s)
{
    const QString division = shownName(s.info.Division).simplified();
    return division.isEmpty() ? s.info.WeightClass : division + QLatin1Char(' ') + s.info.WeightClass;
}

// The fights decided in the tournament that runs (its arm's part of the fight log).
int decidedFights(const TournamentState &s)
{
    return int(s.log.ofArm(s.flags.SecondArmRun).size());
}

} // namespace

LivePicture pictureFromState(const TournamentState &s, int stageOnScreen)
{
    LivePicture p;
    p.english = s.english();
    p.table = s.info.TableNumber;
    p.eventName = s.info.EventName;
    p.venue = s.info.Venue;
    p.date = s.info.EventDate;
    p.weightClass = classWithDivision(s);
    p.arm = armInBothLanguages(s.info.Arm);
    p.eventType = eventTypeInBothLanguages(s.info.EventType);
    p.classId = s.info.ClassId;
    p.pullerCount = s.PullerCount;
    p.decided = decidedFights(s);

    if (stageOnScreen >= Stage::FirstTour && stageOnScreen <= Stage::SuperFinal) {
        const DialogTexts &d = s.dialog(stageOnScreen);
        p.phase = LivePicture::Phase::Fight;
        p.stage = stageOnScreen;
        p.stageName = stageName(s, stageOnScreen);
        p.first = puller(s, d.button1);
        p.second = puller(s, d.button2);
        // The final's and the super final's lower lines tell the losses, not a pair.
        if (stageOnScreen <= Stage::Semifinal) {
            p.nextFirst = puller(s, d.label3);
            p.nextSecond = puller(s, d.label4);
        }
        if (const LoggedFight *last = s.log.lastOfArm(s.flags.SecondArmRun)) {
            p.lastWinner = puller(s, last->winnerName());
            p.lastLoser = puller(s, last->loserName());
        }
    } else if (s.flags.TournamentFinished || s.column(RichEdit::RichEdit5).texts().contains(QStringLiteral("1"))) {
        // Place 1 is given only by the fight that ends the tournament; the
        // picture of places comes with it, before the protocol is filled.
        p.phase = LivePicture::Phase::Places;
        p.places = places(s);
    }
    return p;
}

FinishedClass finishedClassFromState(const TournamentState &s)
{
    FinishedClass f;
    f.table = s.info.TableNumber;
    f.eventName = s.info.EventName;
    f.weightClass = classWithDivision(s);
    f.arm = armInBothLanguages(s.info.Arm);
    f.eventType = eventTypeInBothLanguages(s.info.EventType);
    f.pullerCount = s.PullerCount;
    f.places = places(s);
    return f;
}

// Names and teams are stored with non-breaking spaces; shown, they may wrap.
QString shownName(const QString &stored)
{
    QString text = stored;
    text.replace(NoBreakSpace, QLatin1Char(' '));
    return text.trimmed();
}

QString shownTeam(const QString &stored)
{
    return teamDisplay(stored);
}

TwoLanguages armInBothLanguages(const QString &arm)
{
    return bothForms(arm, {Text::RightArm, Text::LeftArm});
}

TwoLanguages eventTypeInBothLanguages(const QString &eventType)
{
    return bothForms(eventType, {Text::OneArmEvent, Text::DoubleEvent});
}

} // namespace armscore
