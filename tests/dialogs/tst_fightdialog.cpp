// The fight dialogs on the screen, driven by clicks, the close box and Esc
// through whole tournaments of the real engine.

#include "tests/common/DialogDriver.h"

#include "shell/QtPrompter.h"

#include <QKeySequence>
#include <QMessageBox>
#include <QScreen>
#include <QtTest>

using namespace armscore;
using namespace armscore::test;

// Lets Act and RunOutcome travel inside a QVariant, which QTest::addColumn and QFETCH need. The
// macro has to stand outside any namespace and before the first column of either type.
Q_DECLARE_METATYPE(armscore::test::Act)
Q_DECLARE_METATYPE(armscore::RunOutcome)

namespace {

// The order counts: the tests run with these names in drawing order, so the first fight is Anton
// against Boris and the second Cyril against Denis. The expected names below all rest on this.
const QStringList Four = {QStringLiteral("Anton"), QStringLiteral("Boris"), QStringLiteral("Cyril"),
                          QStringLiteral("Denis")};
// A fifth puller makes the tournament long enough for TForm4, the 3rd Tour, which four pullers
// skip by going from TForm3 straight to TForm10. Five is built from Four, so it has to be defined
// after it.
const QStringList Five = Four + QStringList{QStringLiteral("Egor")};

// The dialog names in order of showing. A dialog shown again appears again, so the list also
// proves how often each one came.
QStringList names(const QVector<Seen> &seen)
{
    QStringList list;
    for (const Seen &s : seen)
        list.append(s.name);
    return list;
}

} // namespace

// Each test sets up its own state, so the slots do not depend on one another. What they do share
// are static settings, the input guard of FightDialog and the headless mode of QtPrompter, and a
// test that changes these directly puts them back. QtTest pairs a slot with the rows of the slot
// of the same name ending in _data.
class TestFightDialog : public QObject {
    Q_OBJECT

private slots:
    void windowsAreCreatedOnceInStageOrder();
    void wholeTournamentWithSuperFinal();
    void backButtonReopensThePreviousFight();
    void closeRequests_data();
    void closeRequests();
    void dialogTexts_data();
    void dialogTexts();
    void ampersandInANameIsShownAsItIs();
    void positionRule_data();
    void positionRule();
    void dialogIsPlacedUnderTheMainWindow_data();
    void dialogIsPlacedUnderTheMainWindow();

    void escThenEnterKeepsTheTournament();
    void secondClickOfADoubleClickDecidesNothing();
    void lastDecisionLine_data();
    void lastDecisionLine();
    void keysOfTheTable_data();
    void keysOfTheTable();
    void heldKeyDecidesOneFight();
    void fightsButtonIsClearOfThePullers();
    void focusedButtonIsFramed();
    void longNamesAreCutOnlyAtTheirEnd_data();
    void longNamesAreCutOnlyAtTheirEnd();
    void dialogScale_data();
    void dialogScale();
    void scorersPlaceAndSizeAreKept();
};

// No tournament is played here. Constructing the presenter alone has to produce the ten dialogs,
// and they are checked as they stand before any fight has given them texts.
void TestFightDialog::windowsAreCreatedOnceInStageOrder()
{
    QWidget mainWindow;
    TournamentState state;
    ScriptedPrompter prompter;
    FightRules dialogs(state, prompter);
    QtFightPresenter presenter(state, dialogs, &mainWindow);

    // Indexed by stage minus 1. The numbers are not continuous: TForm6 is not among them, so stage
    // 5 is TForm7 and stage 10 is TForm12.
    const QStringList expected = {"TForm2", "TForm3", "TForm4", "TForm5", "TForm7",
                                  "TForm8", "TForm9", "TForm10", "TForm11", "TForm12"};
    // The titles before the first showing. They differ from those of a dialog in use: dialogTexts
    // expects "1st Tour" where this list has "1th Tour".
    const QStringList captions = {"1th Tour", "2th Tour", "3th Tour", "4th Tour", "5th Tour",
                                  "6th Tour", "7th Tour", "Semifinal", "Final", "Super Final"};
    QStringList created;
    // Direct children are listed in the order they were added to the main window, so one
    // comparison covers the number of dialogs, their names and the order of creation. It is made
    // before any showing because raising a widget can reorder its siblings.
    for (FightDialog *d : mainWindow.findChildren<FightDialog *>(QString(), Qt::FindDirectChildrenOnly))
        created.append(d->objectName());
    QCOMPARE(created, expected);

    for (int stage = 1; stage <= StageCount; ++stage) {
        FightDialog *d = presenter.dialog(stage);
        QCOMPARE(d->objectName(), expected[stage - 1]);
        QCOMPARE(d->windowTitle(), captions[stage - 1]);
        QVERIFY(d->isModal());
        // A widget with a parent is normally embedded in it. The dialogs are children of the main
        // window, for ownership, and still have to be windows of their own.
        QVERIFY(d->isWindow());
        auto *button1 = d->findChild<QPushButton *>("Button1");
        auto *button2 = d->findChild<QPushButton *>("Button2");
        auto *button3 = d->findChild<QPushButton *>("Button3");
        auto *label1 = d->findChild<QLabel *>("Label1");
        auto *label2 = d->findChild<QLabel *>("Label2");
        QCOMPARE(button1->size(), QSize(169, 41));
        QCOMPARE(button2->size(), QSize(169, 41));
        QCOMPARE(button3->size(), QSize(25, 97));
        QCOMPARE(button3->text(), QStringLiteral("<<"));
        // "<<" beside the two buttons, Label1 over them, Label2 over Label3 and Label4.
        QVERIFY(button3->geometry().right() < button1->geometry().left());
        // The tops and bottoms being level fixes the gap between the two puller buttons as well:
        // 97 - 41 - 41 leaves 15 pixels.
        QCOMPARE(button3->geometry().top(), button1->geometry().top());
        QCOMPARE(button3->geometry().bottom(), button2->geometry().bottom());
        QVERIFY(label1->geometry().bottom() < button1->geometry().top());
        QVERIFY(button1->geometry().bottom() < button2->geometry().top());
        QVERIFY(button2->geometry().bottom() < label2->geometry().top());
        QVERIFY(label2->geometry().bottom() < d->findChild<QLabel *>("Label3")->geometry().top());
        QVERIFY(label1->font().bold());
        QVERIFY(label2->font().bold());
        QVERIFY(d->rect().contains(d->findChild<QLabel *>("Label4")->geometry()));
    }
}

// Four pullers, every fight clicked: the final won by the puller with one
// loss, "<<" in the super final, the final again, the super final decided.
void TestFightDialog::wholeTournamentWithSuperFinal()
{
    // With no act planned for a showing, the upper puller wins, except in the final, where the
    // lower one does. So Anton beats Boris, Cyril beats Denis, Anton beats Cyril, Boris beats
    // Denis, Cyril beats Boris in the semifinal, and Cyril beats Anton in the final, which makes a
    // super final necessary.
    DialogEvent event(Four, true);
    Plan plan;
    // Occurrences count from 1 for each dialog name. Only the first showing of the super final
    // goes back; the second has no plan, so it is decided and the run can end.
    plan.at("TForm12", 1, Act::Back);
    QCOMPARE(event.play(plan), RunOutcome::Finished);
    QVERIFY2(event.failures.isEmpty(), qPrintable(event.failures.join("; ")));

    // Showing 5 (from 0) is the first final and 6 the first super final. "<<" leads to the final
    // again at 7, and its decision to a second super final at 8. The checks below use these
    // indexes.
    QCOMPARE(names(event.seen), QStringList({"TForm2", "TForm2", "TForm3", "TForm3", "TForm10", "TForm11",
                                             "TForm12", "TForm11", "TForm12"}));
    // The back button of the super final reopens the final with the same two.
    QCOMPARE(event.seen[7].button1, QStringLiteral("Anton"));
    QCOMPARE(event.seen[7].button2, QStringLiteral("Cyril"));
    // The sides change between the two: Anton, unbeaten, stands on the upper button in the final,
    // and Cyril, who won it, on the upper button in the super final.
    QCOMPARE(event.seen[8].button1, QStringLiteral("Cyril"));
    QCOMPARE(event.seen[8].button2, QStringLiteral("Anton"));
    // The super final runs inside the final's modal loop, over it.
    QVERIFY(event.seen[6].dialog != event.seen[5].dialog);
    for (const Seen &s : event.seen)
        QVERIFY(s.modal);

    // The places follow from the losses. Denis lost to Cyril and then Boris and is out first,
    // Boris lost to Anton and then Cyril, and Anton lost the final and the super final.
    QCOMPARE(event.place("Cyril"), QStringLiteral("1"));
    QCOMPARE(event.place("Anton"), QStringLiteral("2"));
    QCOMPARE(event.place("Boris"), QStringLiteral("3"));
    QCOMPARE(event.place("Denis"), QStringLiteral("4"));
    QCOMPARE(event.state.line(RichEdit::RichEdit20, 0), QStringLiteral("Cyril"));
    // The final was decided twice because of "<<", yet this count stays at 1. closeRequests
    // expects 0 for a run that is quit or returns to the entry.
    QCOMPARE(event.actions.fills, 1);
    QCOMPARE(event.actions.ratings, 2);
    QVERIFY(event.prompter.shown.isEmpty());
    // The main window was brought up to date before every showing.
    QCOMPARE(event.refreshes, event.seen.size());
    // The super final was opened over the final, so both have to be gone once the run is over, and
    // no other stage may be left on the screen either.
    for (int stage = 1; stage <= StageCount; ++stage)
        QVERIFY(!event.presenter.dialog(stage)->isVisible());
}

void TestFightDialog::backButtonReopensThePreviousFight()
{
    // Showing 1 goes to Anton, showing 2 goes back, showing 3 is the first fight again and now
    // goes to Boris, and showing 4 goes to Cyril. The close box at the 2nd Tour then ends the run
    // early, with the 1st Tour's result still there to be read.
    DialogEvent event(Four, true);
    Plan plan;
    plan.at("TForm2", 2, Act::Back).at("TForm2", 3, Act::Win2).at("TForm3", 1, Act::CloseBox);
    // A 2nd Tour dialog asks before it closes, so one Yes has to be ready. With No the fight would
    // be shown again and the run would play on to its end.
    event.prompter.answers = {Prompter::Answer::Yes};
    QCOMPARE(event.play(plan), RunOutcome::Quit);
    QVERIFY2(event.failures.isEmpty(), qPrintable(event.failures.join("; ")));

    QCOMPARE(names(event.seen), QStringList({"TForm2", "TForm2", "TForm2", "TForm2", "TForm3"}));
    // The first fight again, decided the other way this time.
    QCOMPARE(event.seen[2].button1, QStringLiteral("Anton"));
    QCOMPARE(event.seen[2].button2, QStringLiteral("Boris"));
    QCOMPARE(event.seen[3].button1, QStringLiteral("Cyril"));
    // The new winner has to reach the next stage too: the 2nd Tour opens with Boris where Anton
    // would have stood without the correction.
    QCOMPARE(event.seen[4].button1, QStringLiteral("Boris"));
    QCOMPARE(event.seen[4].button2, QStringLiteral("Cyril"));
    // RichEdit8 collects the winners of the 1st Tour. Going back has to take Anton out again
    // before Boris is written; otherwise three lines would stand here.
    QCOMPARE(event.state.column(RichEdit::RichEdit8).texts(), QStringList({"Boris", "Cyril"}));
}

// Three outcomes of a close request: before the first decision it returns to the entry without
// asking, later in the tournament it asks, and in the super final it is refused without asking.
// The close box, Esc and reject() are spread over the rows, as are both languages.
void TestFightDialog::closeRequests_data()
{
    // The values of a row have to follow these columns in order and in exact type, or QtTest stops
    // the run. That is why the pullers are passed as a QStringList and the enums as themselves.
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("pullers");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<Act>("act");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<RunOutcome>("outcome");
    QTest::addColumn<bool>("asked");

    // Short names for the outcomes keep every row on one line.
    const auto Finished = RunOutcome::Finished;
    const auto Quit = RunOutcome::Quit;
    const auto Entry = RunOutcome::ReturnedToEntry;
    // In the rows that expect no question, the prepared answer goes unused.
    QTest::newRow("1st Tour before a decision, close box: entry") << true << Four << "TForm2" << 1 << Act::CloseBox << true << Entry << false;
    QTest::newRow("1st Tour before a decision, Esc: entry") << false << Four << "TForm2" << 1 << Act::Esc << true << Entry << false;
    QTest::newRow("1st Tour after a decision, close box, No") << true << Four << "TForm2" << 2 << Act::CloseBox << false << Finished << true;
    QTest::newRow("2nd Tour, reject(), No") << false << Four << "TForm3" << 1 << Act::Reject << false << Finished << true;
    QTest::newRow("3rd Tour, close box, No") << true << Five << "TForm4" << 1 << Act::CloseBox << false << Finished << true;
    // The second showing of TForm4: with five pullers the 3rd Tour has more than one fight, so the
    // request can also come after a decision within that tour.
    QTest::newRow("3rd Tour, Esc, Yes") << true << Five << "TForm4" << 2 << Act::Esc << true << Quit << true;
    QTest::newRow("semifinal, Esc, No") << true << Four << "TForm10" << 1 << Act::Esc << false << Finished << true;
    QTest::newRow("semifinal, close box, Yes") << false << Four << "TForm10" << 1 << Act::CloseBox << true << Quit << true;
    QTest::newRow("final, reject(), No") << true << Four << "TForm11" << 1 << Act::Reject << false << Finished << true;
    QTest::newRow("final, close box, Yes") << true << Four << "TForm11" << 1 << Act::CloseBox << true << Quit << true;
    QTest::newRow("super final, close box: shown again") << true << Four << "TForm12" << 1 << Act::CloseBox << true << Finished << false;
    QTest::newRow("super final, Esc: shown again") << false << Four << "TForm12" << 1 << Act::Esc << true << Finished << false;
}

void TestFightDialog::closeRequests()
{
    QFETCH(bool, english);
    QFETCH(QStringList, pullers);
    QFETCH(QString, dialog);
    QFETCH(int, occurrence);
    QFETCH(Act, act);
    QFETCH(bool, answerYes);
    QFETCH(RunOutcome, outcome);
    QFETCH(bool, asked);

    DialogEvent event(pullers, english);
    // One answer is enough, because a fight that was closed once is decided normally when it is
    // shown again.
    event.prompter.answers = {answerYes ? Prompter::Answer::Yes : Prompter::Answer::No};
    Plan plan;
    plan.at(dialog, occurrence, act);
    QCOMPARE(event.play(plan), outcome);
    QVERIFY2(event.failures.isEmpty(), qPrintable(event.failures.join("; ")));

    // Finds where in the whole run the planned showing stands. For TForm2 and occurrence 2 the
    // loop counts n to 2 at index 1 and stops there. A result of -1 means that the dialog never
    // came that often, and the act was not carried out.
    int closed = -1;
    for (int i = 0, n = 0; i < event.seen.size() && closed < 0; ++i) {
        if (event.seen[i].name == dialog && ++n == occurrence)
            closed = i;
    }
    QVERIFY(closed >= 0);

    if (asked) {
        QCOMPARE(event.prompter.shown.size(), 1);
        const auto &q = event.prompter.shown.first();
        QCOMPARE(q.icon, Prompter::Icon::Warning);
        QCOMPARE(q.buttons, Prompter::Buttons::YesNo);
        QCOMPARE(q.defaultAnswer, Prompter::Answer::No); // Enter after Esc keeps the tournament
        QCOMPARE(q.caption, english ? QStringLiteral("Exit Program!") : QStringLiteral("Выход из программы!"));
        QCOMPARE(q.text, english ? QStringLiteral("Do you really want to close this program? Data won`t be saved!")
                                 : QStringLiteral("Вы действительно хотите закрыть программу? Данные будут утеряны!"));
    } else {
        QVERIFY(event.prompter.shown.isEmpty());
    }

    // A run that finishes in spite of the request is one where the request was refused. The next
    // showing then has to be the same dialog with the same two pullers on the same buttons, and
    // the places have to be given out in the end.
    if (outcome == RunOutcome::Finished) {
        // The same fight again, at once.
        QVERIFY(closed + 1 < event.seen.size());
        const Seen &before = event.seen[closed];
        const Seen &again = event.seen[closed + 1];
        QCOMPARE(again.name, before.name);
        QCOMPARE(again.button1, before.button1);
        QCOMPARE(again.button2, before.button2);
        QVERIFY(!event.place("Anton").isEmpty());
    } else {
        // Quit ends the run at once; the entry mode has the 1st Tour emptied.
        QCOMPARE(event.seen.size(), closed + 1);
        QCOMPARE(event.actions.fills, 0);
        // Returning to the entry clears the 1st Tour's list, so that a new start does not meet the
        // pairs of the old one. The check is not made after Quit.
        if (outcome == RunOutcome::ReturnedToEntry)
            QVERIFY(event.state.column(RichEdit::RichEdit7).isEmpty());
    }
    for (int stage = 1; stage <= StageCount; ++stage)
        QVERIFY(!event.presenter.dialog(stage)->isVisible());
}

// Every row looks at one showing of the same run with the default winners, so the names can be
// worked out from the fights before it. The last two texts are the next pair, or in the final and
// super final the standing of the two pullers.
void TestFightDialog::dialogTexts_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<QStringList>("texts"); // title, Label1, Label2, Button1, Button2, Label3, Label4

    QTest::newRow("1st Tour, English") << true << "TForm2" << 1
        << QStringList{"1st Tour", "Fight", "Next Pair", "Anton", "Boris", "Cyril", "Denis"};
    QTest::newRow("1st Tour, Russian") << false << "TForm2" << 1
        << QStringList{"1-й Тур", "Борются", "Готовятся", "Anton", "Boris", "Cyril", "Denis"};
    // While Cyril and Denis fight, the next fight is Anton's in the 2nd Tour. His opponent is the
    // winner of the present fight and not known yet, so the last text is empty.
    QTest::newRow("1st Tour last fight, English: next pair from the 2nd Tour") << true << "TForm2" << 2
        << QStringList{"1st Tour", "Fight", "Next Pair", "Cyril", "Denis", "Anton", ""};
    QTest::newRow("2nd Tour Group A, English") << true << "TForm3" << 1
        << QStringList{"2nd Tour | Group A", "Fight", "Next Pair", "Anton", "Cyril", "Boris", "Denis"};
    // The last Group B fight: the semifinal is next, its first puller known.
    QTest::newRow("2nd Tour Group B, Russian: the semifinal next") << false << "TForm3" << 2
        << QStringList{"2-й Тур | Группа Б", "Борются", "Готовятся", "Boris", "Denis", "Cyril", "--"};
    // Anton has no loss and waits in the final. He is named as next, and the place beside him
    // stays empty until the semifinal is decided.
    QTest::newRow("semifinal, English") << true << "TForm10" << 1
        << QStringList{"SEMIFINAL", "SEMIFINAL", "Next Pair", "Cyril", "Boris", "Anton", ""};
    QTest::newRow("semifinal, Russian") << false << "TForm10" << 1
        << QStringList{"ПОЛУФИНАЛ", "ПОЛУФИНАЛ", "Готовятся", "Cyril", "Boris", "Anton", ""};
    QTest::newRow("final, English") << true << "TForm11" << 1
        << QStringList{"FINAL", "FINAL", "Score", "Anton", "Cyril", "Anton | Underfeated", "Cyril | One Loss"};
    QTest::newRow("final, Russian") << false << "TForm11" << 1
        << QStringList{"ФИНАЛ", "ФИНАЛ", "Счет", "Anton", "Cyril", "Anton | 0 Поражений", "Cyril | 1 Поражение"};
    // Both have lost once by now: Anton's only loss is the final itself, so his line changes from
    // the one in the final.
    QTest::newRow("super final, English") << true << "TForm12" << 1
        << QStringList{"SUPER FINAL", "SUPER FINAL", "Score", "Cyril", "Anton", "Cyril | One Loss", "Anton | One Loss"};
    QTest::newRow("super final, Russian") << false << "TForm12" << 1
        << QStringList{"СУПЕРФИНАЛ", "СУПЕРФИНАЛ", "Счет", "Cyril", "Anton", "Cyril | 1 Поражение",
                       "Anton | 1 Поражение"};
}

void TestFightDialog::dialogTexts()
{
    QFETCH(bool, english);
    QFETCH(QString, dialog);
    QFETCH(int, occurrence);
    QFETCH(QStringList, texts);

    DialogEvent event(Four, english);
    Plan plan;
    QCOMPARE(event.play(plan), RunOutcome::Finished);
    QVERIFY2(event.failures.isEmpty(), qPrintable(event.failures.join("; ")));
    // Points into event.seen. That is sound because the run is over and nothing more is appended
    // to the list.
    const Seen *found = nullptr;
    for (int i = 0, n = 0; i < event.seen.size() && !found; ++i) {
        if (event.seen[i].name == dialog && ++n == occurrence)
            found = &event.seen[i];
    }
    QVERIFY(found);
    // The outer parentheses are needed: without them the preprocessor would take the commas of the
    // braced list as further arguments of QCOMPARE.
    QCOMPARE((QStringList{found->title, found->label1, found->label2, found->button1, found->button2,
                          found->label3, found->label4}),
             texts);
}

// Names are plain text: a "&" is shown and makes no keyboard shortcut.
void TestFightDialog::ampersandInANameIsShownAsItIs()
{
    // Three cases in one run: a "&" between spaces, one inside a word, and a doubled one, which
    // has to stay doubled and not shrink to a single "&".
    const QStringList pullers = {"Tom & Jerry", "B&B", "R&&D", "Denis"};
    DialogEvent event(pullers, true);
    Plan plan;
    // Win2 lets the name B&B go through the decision and into the next tour. reject() with the
    // answer Yes ends the run there, when all that is checked below has been shown.
    plan.at("TForm2", 1, Act::Win2).at("TForm3", 1, Act::Reject);
    event.prompter.answers = {Prompter::Answer::Yes};
    QCOMPARE(event.play(plan), RunOutcome::Quit);

    const Seen &first = event.seen[0];
    QCOMPARE(first.button1, QStringLiteral("Tom & Jerry"));
    QCOMPARE(first.button2, QStringLiteral("B&B"));
    QCOMPARE(first.label3, QStringLiteral("R&&D"));
    QCOMPARE(first.label4, QStringLiteral("Denis"));
    FightDialog *d = event.presenter.dialog(1);
    QVERIFY(QKeySequence::mnemonic(d->findChild<QPushButton *>("Button1")->text()).isEmpty());
    QVERIFY(QKeySequence::mnemonic(d->findChild<QPushButton *>("Button2")->text()).isEmpty());
    QCOMPARE(d->findChild<QLabel *>("Label3")->textFormat(), Qt::PlainText);
    // The decision went to the name, not to the button's text.
    QCOMPARE(event.state.line(RichEdit::RichEdit8, 0), QStringLiteral("B&B"));
    // Showing 2 is the first fight of the 2nd Tour. Both winners have passed through the lists and
    // come back unchanged, without an added or a lost "&".
    QCOMPARE(event.seen[2].button1, QStringLiteral("B&B"));
    QCOMPARE(event.seen[2].button2, QStringLiteral("R&&D"));
}

// The wished place is 3 to the right of and 446 below the main window's corner: (100, 50) gives
// (103, 496). It is then moved into the screen. At y = 700 the wish is 1146, too low for a dialog
// 248 high on a screen of 1024, so it becomes 776. At (-600, -500) the wish is (-597, -54), which
// becomes (0, 0).
void TestFightDialog::positionRule_data()
{
    QTest::addColumn<QRect>("mainFrame");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("inside the screen") << QRect(100, 50, 1124, 697) << QPoint(103, 496);
    QTest::newRow("below the bottom edge: raised") << QRect(100, 700, 1124, 697) << QPoint(103, 1024 - 248);
    QTest::newRow("past the right edge: moved left") << QRect(1100, 0, 1124, 697) << QPoint(1280 - 289, 446);
    QTest::newRow("above and left of the screen: moved in") << QRect(-600, -500, 1124, 697) << QPoint(0, 0);
}

void TestFightDialog::positionRule()
{
    QFETCH(QRect, mainFrame);
    QFETCH(QPoint, expected);
    // The rule is a static function of three values, so it can be tested with a screen of fixed
    // size, whatever screen the tests run on.
    QCOMPARE(QtFightPresenter::dialogPosition(mainFrame, QSize(289, 248), QRect(0, 0, 1280, 1024)), expected);
}

void TestFightDialog::dialogIsPlacedUnderTheMainWindow_data()
{
    QTest::addColumn<QPoint>("mainPosition");
    // A main window partly above the screen leaves room for the offset: -300 + 446 puts the dialog
    // at y = 146.
    QTest::newRow("room below the main window") << QPoint(40, -300);
    QTest::newRow("too low and too far right") << QPoint(700, 300);
}

void TestFightDialog::dialogIsPlacedUnderTheMainWindow()
{
    QFETCH(QPoint, mainPosition);
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    mainWindow.move(mainPosition);
    mainWindow.show();
    // The frame around the window is known only when it is really on the screen, and the dialog's
    // place is reckoned from that frame.
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));

    DialogEvent event(Four, true, &mainWindow);
    Plan plan;
    // Closing before any decision returns to the entry without a question, so exactly one showing
    // is left to measure.
    plan.at("TForm2", 1, Act::CloseBox);
    QCOMPARE(event.play(plan), RunOutcome::ReturnedToEntry);
    QCOMPARE(event.seen.size(), 1);
    QCOMPARE(event.seen[0].dialog->parentWidget(), &mainWindow);

    // The real frame is read back instead of using mainPosition, since the window system may have
    // put the window elsewhere.
    const QRect frame = mainWindow.frameGeometry();
    const QRect screen = mainWindow.screen()->availableGeometry();
    const QRect placed = event.seen[0].frame;
    QPoint expected(frame.left() + 3, frame.top() + 446);
    // The same rule as in positionRule, on the real screen. The width is added to left() because
    // QRect::right() is one less than left plus width. qMax comes last, so a dialog wider than the
    // screen would keep its left edge visible and not its right one.
    expected.setX(qMax(screen.left(), qMin(expected.x(), screen.left() + screen.width() - placed.width())));
    expected.setY(qMax(screen.top(), qMin(expected.y(), screen.top() + screen.height() - placed.height())));
    QCOMPARE(placed.topLeft(), expected);
    QVERIFY(screen.contains(placed));
}

// A real question box over a real fight dialog: Esc opens the quit question,
// Enter answers it. The tournament goes on with the same fight.
void TestFightDialog::escThenEnterKeepsTheTournament()
{
    TournamentState state;
    // The prompter asks for the language through the function at the time it needs it, so
    // EnglishUi can still be set further down.
    QtPrompter prompter([&state] { return state.english(); });
    // Lets the real message box appear. The setting is static and would hold for later tests as
    // well, so it is set back as soon as the run is over.
    QtPrompter::setHeadless(false);
    QtPrompter::reset();
    RecordingActions actions;
    NoRandom random;
    Tournament tournament(state, prompter, actions, random);
    // The presenter needs the rules of the tournament and the tournament needs the presenter. So
    // the tournament is built first and the presenter handed to it afterwards, before the run
    // starts.
    QtFightPresenter presenter(state, tournament.fightRules());
    tournament.setPresenter(&presenter);
    state.EnglishUi = true;
    state.info.EventType = QStringLiteral("One Arm Event");
    for (const QString &name : Four)
        state.appendParticipant(name, LevelFiller, TeamFiller, WeightFiller);
    // An unshuffled draw: place k goes to participant k. This makes Anton-Boris and Cyril-Denis
    // the first two fights. LastDrawCount has to agree with the number of names entered.
    for (int k = 0; k < 4; ++k)
        state.draw.DrawIndex[k] = k;
    state.draw.LastDrawCount = 4;
    // Without this the clicks of the timer would fall into the time after each showing in which a
    // dialog ignores input.
    FightDialog::setInputGuard(std::chrono::milliseconds(0));

    int fightShowings = 0;
    QStringList boxes;
    QStringList fights; // the pair of every showing
    QElapsedTimer idle;
    idle.start();
    QObject ticks; // the pending tick goes with it
    // Button2Click blocks until the tournament ends, so the user is played by a timer that runs
    // inside the modal loops. Each tick looks at the topmost modal window and acts on it once:
    // Enter for a question box, a click or Esc for a fight.
    std::function<void()> tick = [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // The next tick is arranged as long as there is a modal window, or for up to 10 seconds
        // after the last one was seen. The ticks then cease of themselves.
        if (modal || idle.elapsed() < 10000) // nothing comes: the run stays open and the test fails below
            QTimer::singleShot(1, &ticks, tick); // first: Esc opens a nested modal loop
        if (modal)
            idle.restart();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // The default button's text is noted before Enter is sent, since the box closes on the
            // key.
            boxes.append(box->defaultButton() ? box->defaultButton()->text() : QString());
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        } else if (auto *d = qobject_cast<FightDialog *>(modal); d && d->isVisible()) {
            fights.append(d->Button1->text() + QLatin1Char('-') + d->Button2->text());
            // Showing 1 is clicked, showing 2 gets Esc, and all later ones are clicked on the
            // upper button. Anton therefore also wins the final without a loss, and this run needs
            // no super final.
            if (++fightShowings == 2)
                QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
            else
                QTest::mouseClick(d->Button1, Qt::LeftButton);
        }
    };
    QTimer::singleShot(1, &ticks, tick);
    const RunOutcome outcome = tournament.Button2Click();
    // Both static settings are restored before the first comparison: a failing QCOMPARE leaves the
    // function at once, and the tests after it would run with the changed settings.
    FightDialog::setInputGuard(FightDialog::InputGuard);
    QtPrompter::setHeadless(true);

    QCOMPARE(outcome, RunOutcome::Finished);
    QCOMPARE(boxes, QStringList{QStringLiteral("No")}); // one question, No its default
    // The showings at index 1 and 2 are the one closed with Esc and the one after the answer No.
    QCOMPARE(fights.mid(1, 2), (QStringList{"Cyril-Denis", "Cyril-Denis"})); // the same fight again
    QVERIFY(!tournament.fightRules().quitRequested());
}

// The second click of a double click lands on the next dialog, shown in the
// same place: within the guard it decides nothing; after it a click decides.
void TestFightDialog::secondClickOfADoubleClickDecidesNothing()
{
    // Besides the default itself, this shows that the tests before this one have put the guard
    // back. The run below needs the real delay.
    QCOMPARE(FightDialog::inputGuard(), FightDialog::InputGuard);
    QVERIFY(FightDialog::InputGuard >= std::chrono::milliseconds(300));
    QVERIFY(FightDialog::InputGuard <= std::chrono::milliseconds(400));

    DialogEvent event(Four, true);
    QElapsedTimer sinceFirst;
    int phase = 0;
    QStringList notes;
    FightDialog *second = nullptr;
    QObject ticks; // the pending tick goes with it
    // Four phases. 0 waits for the first dialog to take input and clicks it; 1 clicks and presses
    // a key while the next one is still guarded; 2 waits for the guard to end and clicks again; 3
    // clicks through the rest. In between, ticks do nothing.
    std::function<void()> tick = [&] {
        QTimer::singleShot(2, &ticks, tick);
        auto *d = qobject_cast<FightDialog *>(QApplication::activeModalWidget());
        if (d && d->isVisible()) {
            if (phase == 0 && d->takesInput()) {
                QTest::mouseClick(d->Button1, Qt::LeftButton); // Anton beats Boris
                sinceFirst.start();
                phase = 1;
            } else if (phase == 1 && sinceFirst.elapsed() >= 50) {
                second = d;
                notes << (d->takesInput() ? "takes input" : "guarded");
                QTest::mouseClick(d->Button1, Qt::LeftButton);
                // The guard has to stop keys as well as the mouse, so both are tried before the
                // lines are counted.
                QTest::keyClick(d->focusWidget(), Qt::Key_1);
                // One winner, Anton, and no second line: the count shows that neither the click
                // nor the key reached the rules.
                notes << QString::number(event.state.lineCount(RichEdit::RichEdit8));
                phase = 2;
            } else if (phase == 2 && d->takesInput()) {
                // The whole 1st Tour uses one dialog object, so it is the same window that first
                // ignored the click and then accepts it.
                notes << (d == second ? "same dialog" : "another dialog");
                QTest::mouseClick(d->Button1, Qt::LeftButton); // Cyril beats Denis
                notes << QString::number(event.state.lineCount(RichEdit::RichEdit8));
                // The remaining fights are not what is tested, and without the guard they pass
                // without waiting.
                FightDialog::setInputGuard(std::chrono::milliseconds(0));
                phase = 3;
            } else if (phase == 3) {
                QTest::mouseClick(d->Button1, Qt::LeftButton);
            }
        }
    };
    QTimer::singleShot(0, &ticks, tick);
    const RunOutcome outcome = event.tournament.Button2Click();
    // Restored before the comparisons, because the first one that fails ends the function.
    FightDialog::setInputGuard(FightDialog::InputGuard);
    QCOMPARE(outcome, RunOutcome::Finished);
    QCOMPARE(notes, (QStringList{"guarded", "1", "same dialog", "2"}));
    QCOMPARE(event.state.column(RichEdit::RichEdit8).texts(), (QStringList{"Anton", "Cyril"}));
}

void TestFightDialog::lastDecisionLine_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("changeAt"); // "dialog occurrence act", or empty
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<QString>("line");

    QTest::newRow("first fight: nothing before it") << true << "" << "TForm2" << 1 << "";
    QTest::newRow("second fight, English") << true << "" << "TForm2" << 2 << "Last: Anton beat Boris";
    QTest::newRow("2nd Tour, Russian") << false << "" << "TForm3" << 1 << "Предыдущий: Cyril победил Denis";
    // The default would be Anton beating Cyril. With the lower button clicked instead, the line in
    // the following fight names Cyril, which is how a scorer would notice the slip.
    QTest::newRow("a wrong click is seen at once") << true << "TForm3 1 Win2" << "TForm3" << 2
                                                   << "Last: Cyril beat Anton";
    // "<<" reopens the 2nd Tour's first fight: what stands before it is the 1st Tour's last.
    QTest::newRow("after <<") << true << "TForm3 2 Back" << "TForm3" << 3 << "Last: Cyril beat Denis";
    // The undone decision is not shown as the last one.
    QTest::newRow("<< back to the first fight: nothing before it") << true << "TForm2 2 Back" << "TForm2" << 3 << "";
    QTest::newRow("super final") << true << "" << "TForm12" << 1 << "Last: Cyril beat Anton";
}

void TestFightDialog::lastDecisionLine()
{
    QFETCH(bool, english);
    QFETCH(QString, changeAt);
    QFETCH(QString, dialog);
    QFETCH(int, occurrence);
    QFETCH(QString, line);

    DialogEvent event(Four, english);
    Plan plan;
    if (!changeAt.isEmpty()) {
        // Takes "TForm3 2 Back" apart into dialog, occurrence and act. Back is the only word
        // looked for; any other third word counts as Win2.
        const QStringList words = changeAt.split(QLatin1Char(' '));
        plan.at(words[0], words[1].toInt(), words[2] == QLatin1String("Back") ? Act::Back : Act::Win2);
    }
    QCOMPARE(event.play(plan), RunOutcome::Finished);
    QVERIFY2(event.failures.isEmpty(), qPrintable(event.failures.join("; ")));
    const Seen *found = nullptr;
    for (int i = 0, n = 0; i < event.seen.size() && !found; ++i) {
        if (event.seen[i].name == dialog && ++n == occurrence)
            found = &event.seen[i];
    }
    QVERIFY(found);
    // An empty string is an expected value too: it stands for a showing with no earlier decision
    // left.
    QCOMPARE(found->lastDecision, line);
}

void TestFightDialog::keysOfTheTable_data()
{
    QTest::addColumn<Act>("act");
    QTest::addColumn<QString>("firstWinner"); // of the 1st Tour's first fight
    QTest::addColumn<QStringList>("pairs");   // the first three showings

    // The first three showings when Anton wins the first fight. The winner of each of the two
    // fights of the 1st Tour appears again in the third pair.
    const QStringList plain = {"Anton-Boris", "Cyril-Denis", "Anton-Cyril"};
    QTest::newRow("1: the upper puller") << Act::Key1 << "Anton" << plain;
    QTest::newRow("1 of the keypad") << Act::KeypadKey1 << "Anton" << plain;
    QTest::newRow("Up: the upper puller") << Act::KeyUp << "Anton" << plain;
    // Boris wins, so the third pair is Boris-Cyril. The keys go by the place of the button and not
    // by the name on it.
    QTest::newRow("2: the lower puller") << Act::Key2 << "Boris" << QStringList{"Anton-Boris", "Cyril-Denis", "Boris-Cyril"};
    QTest::newRow("Down: the lower puller") << Act::KeyDown << "Boris" << QStringList{"Anton-Boris", "Cyril-Denis", "Boris-Cyril"};
    // Enter decides nothing: the same fight stays on screen.
    QTest::newRow("Enter: nothing") << Act::KeyEnter << "Anton" << QStringList{"Anton-Boris", "Anton-Boris", "Cyril-Denis"};
    // Space would press the button with the focus: it decides nothing either.
    QTest::newRow("Space: nothing") << Act::KeySpace << "Anton" << QStringList{"Anton-Boris", "Anton-Boris", "Cyril-Denis"};
    // Here the focus is moved to the second button first. If Space pressed it, Boris would win and
    // the second showing would be another fight.
    QTest::newRow("Space on the lower puller's button: nothing")
        << Act::LowerFocusedKeySpace << "Anton" << QStringList{"Anton-Boris", "Anton-Boris", "Cyril-Denis"};
}

void TestFightDialog::keysOfTheTable()
{
    QFETCH(Act, act);
    QFETCH(QString, firstWinner);
    QFETCH(QStringList, pairs);

    DialogEvent event(Four, true);
    Plan plan;
    plan.at("TForm2", 1, act);
    QCOMPARE(event.play(plan), RunOutcome::Finished);
    QVERIFY2(event.failures.isEmpty(), qPrintable(event.failures.join("; ")));
    // For the keys that decide nothing the winner is still Anton: the first showing stays
    // undecided, is recorded a second time, and gets the default click.
    QCOMPARE(event.state.line(RichEdit::RichEdit8, 0), firstWinner);
    QStringList shown;
    for (int i = 0; i < 3; ++i)
        shown.append(event.seen[i].button1 + QLatin1Char('-') + event.seen[i].button2);
    QCOMPARE(shown, pairs);

    // Backspace is "<<": the first fight again.
    DialogEvent back(Four, true);
    Plan backPlan;
    backPlan.at("TForm2", 2, Act::KeyBackspace);
    QCOMPARE(back.play(backPlan), RunOutcome::Finished);
    QCOMPARE(back.seen[2].button1 + QLatin1Char('-') + back.seen[2].button2, QStringLiteral("Anton-Boris"));

    // The keys are told on the buttons.
    FightDialog *d = event.presenter.dialog(Stage::FirstTour);
    // The run was in English, so the tooltips are the English ones.
    QVERIFY(d->Button1->toolTip().contains(QLatin1String("1 or Up")));
    QVERIFY(d->Button2->toolTip().contains(QLatin1String("2 or Down")));
    QVERIFY(d->Button3->toolTip().contains(QLatin1String("Backspace")));
}

// "1" held down: its first press decides the first fight; its repeats, which
// come while the next fight is on screen, decide nothing.
void TestFightDialog::heldKeyDecidesOneFight()
{
    DialogEvent event(Four, true);
    Plan plan;
    // Showing 1 is decided for Anton by the press. Showing 2 receives only repeats, so Cyril-Denis
    // comes again as showing 3. That one goes to Denis on purpose: had a repeat decided the fight,
    // Cyril would stand in the list.
    plan.at("TForm2", 1, Act::HoldKey1).at("TForm2", 2, Act::RepeatKey1).at("TForm2", 3, Act::Win2);
    QCOMPARE(event.play(plan), RunOutcome::Finished);
    QVERIFY2(event.failures.isEmpty(), qPrintable(event.failures.join("; ")));
    QStringList shown;
    for (int i = 0; i < 4; ++i)
        shown.append(event.seen[i].button1 + QLatin1Char('-') + event.seen[i].button2);
    QCOMPARE(shown, (QStringList{"Anton-Boris", "Cyril-Denis", "Cyril-Denis", "Anton-Denis"}));
    QCOMPARE(event.state.column(RichEdit::RichEdit8).texts(), (QStringList{"Anton", "Denis"}));
}

// The list of fights has a small button of its own, in the top right corner,
// clear of where either puller's button is, at every size; its tooltip tells
// its key.
void TestFightDialog::fightsButtonIsClearOfThePullers()
{
    // A dialog can be used without a parent, a presenter or a tournament, which is enough for
    // questions of layout.
    FightDialog d(2); // the 2nd Tour
    d.setTexts(DialogTexts{}, true);
    // The design size, a larger one, and one with other proportions. The geometry is read straight
    // after resize(), without showing the dialog.
    for (const QSize size : {QSize(FightDialog::ClientWidth, FightDialog::DesignHeight), QSize(562, 472), QSize(400, 300)}) {
        d.resize(size);
        const QRect fights = d.FightsButton->geometry();
        QVERIFY(d.rect().contains(fights));
        // The casts give the elements of the braced list one common type, without which the loop
        // would not compile.
        for (QWidget *w : {static_cast<QWidget *>(d.Button1), static_cast<QWidget *>(d.Button2),
                           static_cast<QWidget *>(d.Button3), static_cast<QWidget *>(d.Label1)})
            QVERIFY2(!fights.intersects(w->geometry()), qPrintable(w->objectName()));
        QVERIFY(fights.bottom() < d.Button1->geometry().top());
    }
    QVERIFY(d.FightsButton->toolTip().contains(QLatin1String("Ctrl+L")));
    // Without a focus policy the button takes the focus neither by Tab nor by a click, so the
    // focus stays with the pullers' buttons.
    QCOMPARE(d.FightsButton->focusPolicy(), Qt::NoFocus);
}

// The button with the focus is framed in the highlight colour; Tab moves the frame.
void TestFightDialog::focusedButtonIsFramed()
{
    FightDialog d(Stage::FirstTour);
    DialogTexts texts;
    texts.button1 = QStringLiteral("Anton");
    texts.button2 = QStringLiteral("Boris");
    d.setTexts(texts, true);
    d.show();
    // A widget has the keyboard focus only in the active window, so the frame could not be seen
    // before that.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.Button1->setFocus();
    const QColor highlight = d.palette().color(QPalette::Highlight);
    // Paints the button into an image and looks along the middle row, through the six leftmost
    // pixels, for the highlight colour. One exact match is enough, so the width of the frame and
    // its distance from the edge may vary a little.
    auto framed = [&](QPushButton *b) {
        const QImage image = b->grab().toImage();
        const int y = image.height() / 2;
        for (int x = 0; x < 6; ++x) {
            if (image.pixelColor(x, y) == highlight)
                return true;
        }
        return false;
    };
    // The frame may appear only after further events have been handled, so this check is repeated
    // for a while. The one for Button2 can follow at once.
    QTRY_VERIFY(framed(d.Button1));
    QVERIFY(!framed(d.Button2));
    QTRY_VERIFY(d.takesInput()); // the moment after the showing takes no key
    QTest::keyClick(d.Button1, Qt::Key_Tab);
    QTRY_VERIFY(d.Button2->hasFocus());
    QVERIFY(framed(d.Button2));
    QVERIFY(!framed(d.Button1));
}

// The rows give the number of lines expected and whether something is missing at the end. A name
// may take two lines at most.
void TestFightDialog::longNamesAreCutOnlyAtTheirEnd_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short: one line") << "Anton" << 1 << false;
    // The two words are joined by a no-break space, and the name still has to be divided into two
    // lines without losing a letter.
    QTest::newRow("two words that need two lines")
        << QString::fromUtf8("Константинопольский\u00a0Вольфешлегель") << 2 << false;
    QTest::newRow("one long word") << "Konstantinopolsky-Wolfeschlegelsteinhausen" << 2 << false;
    QTest::newRow("too long for two lines: cut at the end")
        << "Konstantinopolsky-Wolfeschlegelsteinhausenbergerdorff Maximilian Alexander Friedrich" << 2 << true;
}

void TestFightDialog::longNamesAreCutOnlyAtTheirEnd()
{
    QFETCH(QString, name);
    QFETCH(int, lines);
    QFETCH(bool, cut);
    DialogEvent event({name, "Boris", "Cyril", "Denis"}, true);
    Plan plan;
    // The name is first in the draw and so stands on Button1 of the first fight. Closing before a
    // decision ends the run there, and the dialog keeps the texts it was shown with.
    plan.at("TForm2", 1, Act::CloseBox);
    QCOMPARE(event.play(plan), RunOutcome::ReturnedToEntry);
    auto *button = qobject_cast<PullerButton *>(event.presenter.dialog(Stage::FirstTour)->Button1);
    QVERIFY(button);
    const QStringList shown = button->shownLines();
    QCOMPARE(shown.size(), lines);
    // Read one after the other, the lines are the name from its start; only
    // the last may end in an ellipsis.
    QString read = shown.join(QString());
    QCOMPARE(read.endsWith(QChar(0x2026)), cut);
    if (cut)
        read.chop(1);
    // Spaces are dropped on both sides before comparing, since the one at which the line breaks is
    // not part of either line. No-break spaces are turned into plain ones first so that they go as
    // well.
    QString whole = name;
    whole.replace(NoBreakSpace, QLatin1Char(' '));
    whole.remove(QLatin1Char(' '));
    read.remove(QLatin1Char(' '));
    QVERIFY2(whole.startsWith(read), qPrintable(shown.join(QLatin1Char('|'))));
    // Letters may be missing exactly when an ellipsis was expected. Without this check, a name
    // shortened without any sign would pass as a correct beginning.
    QCOMPARE(read.size() == whole.size(), !cut);
    // Measured with the button's own font, since that is what decides whether a line fits between
    // its edges.
    const QFontMetrics fm(button->font());
    for (const QString &line : shown)
        QVERIFY(fm.horizontalAdvance(line) <= button->contentsRect().width());
    // A name that was cut can still be read in full here.
    QVERIFY(button->toolTip().startsWith(name));
}

// The scale is the smaller of width / 1124 and height / 697, held between 1 and 2. For 1904 x 1032
// the ratios are 1.69 and 1.48, so the height decides. For 800 x 560 both are below 1 and the
// result is 1. For 3840 x 2100 both are above 3 and the result is 2.
void TestFightDialog::dialogScale_data()
{
    QTest::addColumn<QSize>("mainWindow");
    QTest::addColumn<double>("scale");
    QTest::newRow("the design's window") << QSize(1124, 697) << 1.0;
    QTest::newRow("smaller: never below the design") << QSize(800, 560) << 1.0;
    QTest::newRow("1366 x 768, less the panel") << QSize(1350, 720) << 720 / 697.0;
    QTest::newRow("1920 x 1080, less the panel") << QSize(1904, 1032) << 1032 / 697.0;
    QTest::newRow("wide and low: the lower ratio") << QSize(2248, 800) << 800 / 697.0;
    QTest::newRow("very large: at most twice") << QSize(3840, 2100) << 2.0;
}

void TestFightDialog::dialogScale()
{
    QFETCH(QSize, mainWindow);
    QFETCH(double, scale);
    // QCOMPARE compares doubles with a small relative tolerance, so the quotients need not agree
    // to the last bit.
    QCOMPARE(QtFightPresenter::dialogScale(mainWindow), scale);
}

// The scorer drags the dialog elsewhere and makes it larger: every later
// dialog, of any stage, comes there in that size.
void TestFightDialog::scorersPlaceAndSizeAreKept()
{
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    mainWindow.move(20, 10);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    DialogEvent event(Four, true, &mainWindow);
    QRect given;
    Plan plan;
    // A driver of its own instead of event.play(), to hook into each showing. The plan stays
    // empty, so every fight is decided by default.
    DialogDriver driver(event.prompter, plan);
    driver.onShowing = [&](const Seen &seen) {
        FightDialog *d = seen.dialog;
        // The showing has already been added to the list when this is called, so a size of 1 means
        // the first dialog. Only this one is moved and enlarged; the later ones have to follow by
        // themselves.
        if (driver.seen.size() == 1) {
            // A main window of 400 x 300 is below the design, so the scale is 1 and the dialog
            // starts in its design size. QCOMPARE leaves only the lambda when it fails, but the
            // test is still marked as failed.
            QCOMPARE(d->size(), QSize(FightDialog::ClientWidth, FightDialog::DesignHeight));
            d->move(d->pos() + QPoint(60, -40));
            d->resize(d->size() + QSize(90, 50));
            // Read back after the change, so that any correction by the window system is part of
            // what is expected later.
            given = QRect(d->pos(), d->size());
        }
    };
    // Has to come before Button2Click, which returns only when the tournament is over.
    driver.start();
    QCOMPARE(event.tournament.Button2Click(), RunOutcome::Finished);
    driver.stop();
    // More than four showings means that the run went beyond the two tours with two fights each,
    // so dialogs of several stages are compared.
    QVERIFY(driver.seen.size() > 4);
    for (int i = 1; i < driver.seen.size(); ++i) {
        FightDialog *d = driver.seen[i].dialog;
        QCOMPARE(QRect(d->pos(), d->size()), given);
    }
    // The type grows with the dialog.
    FightDialog *last = driver.seen.last().dialog;
    // The dialog was made larger than its design, so the type on its buttons has to be larger than
    // the application's normal type.
    QVERIFY(last->Button1->font().pointSizeF() > QApplication::font().pointSizeF());
}

// Supplies main() with the application object the widgets need. The moc output is included after
// it because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestFightDialog)
#include "tst_fightdialog.moc"
