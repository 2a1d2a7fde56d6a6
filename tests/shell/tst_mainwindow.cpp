// The main window and the Tournament Info dialog driven through their real
// widgets, offscreen: typing, clicks, Enter, the names' pop-up menu, list
// files, the language switch. Every question and file dialog is answered
// through the prompter's facade.

#include "engine/Captions.h"
#include "engine/Tournament.h"
#include "engine/TournamentState.h"
#include "shell/ColumnView.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"
#include "shell/RememberedLanguage.h"
#include "shell/QtPrompter.h"
#include "shell/ShellCaptions.h"
#include "shell/TournamentInfoDialog.h"
#include "tests/common/TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace armscore;
using armscore::test::bytesOf;
using armscore::test::writeBytes;

// Drives the main window and the information dialog by simulated keys, clicks and menu actions,
// and compares the widgets with the state behind them. Ui builds the state, the prompter, both
// forms and the engine afresh for a test; values a test writes straight into the state reach the
// widgets through form1.refresh(). Answers and file names are queued in the prompter's static
// facade before the action that asks for them, and shown() tells afterwards what was asked. Since
// that facade is shared by the tests, it is emptied before each one and checked for leftovers
// after it.
Q_DECLARE_METATYPE(armscore::Prompter::Answer)
Q_DECLARE_METATYPE(armscore::Control)

namespace {

const QChar Nb = NoBreakSpace;
using A = Prompter::Answer;

// The order of the members matters: the state is handed to the prompter, both forms and the
// engine, so it is built first and destroyed last. The engine in turn is given form1 and the
// random source, which therefore stand above it.
struct Ui {
    TournamentState state;
    // The language is asked for through a function, not passed as a value, so a switch in the
    // middle of a test also changes the wording of later questions. The lambda holds the address
    // of this object, which must therefore stay where it was built.
    QtPrompter prompter{[this] { return state.english(); }};
    TForm1 form1{state, prompter};
    TForm14 form14{state, prompter, &form1};
    SystemRandom random;
    Tournament tournament{state, prompter, form1, random};

    // form1 exists before the engine and the dialog do, so both links can be set only here, once
    // all members are built. The second link is what lets the window bring up the information
    // dialog; open() takes it away again for tests that do not want it.
    Ui()
    {
        form1.setTournament(&tournament);
        form1.setInfoDialog([this] { form14.showInfo(); });
    }

    template <class W> W *find(const char *name) const
    {
        // The lookup goes by object name, so the strings in the tests have to follow the names set
        // in the forms. A wrong name or a wrong widget type ends the whole run through qFatal(),
        // and callers need no check for null.
        W *w = form1.findChild<W *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    QLineEdit *edit(const char *name) const { return find<QLineEdit>(name); }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    ColumnView *column(const char *name) const { return find<ColumnView>(name); }

    // Shows the window with the event set as the dialog would have left it.
    void open(bool english, const QString &eventType, const QString &weightClass = QString())
    {
        // The language has to be in the state before the captions are applied, because they are
        // worded from it. The calls after this go from the state to the widgets, ending with
        // refresh(), so the window is first seen with the right texts.
        state.EnglishUi = english;
        applyMainWindowCaptions(state);
        state.info.EventType = eventType;
        state.info.WeightClass = weightClass;
        // Without this, showing the window would bring up the information dialog and the entry
        // fields would not be free to use. A test that needs the dialog shows form1 itself instead
        // of calling open().
        form1.setInfoDialog({});
        form1.refresh();
        form1.show();
        // Key clicks and focus checks depend on an active window. A failed QVERIFY leaves just
        // this helper, not the calling test, which then goes on with the failure already recorded.
        QVERIFY(QTest::qWaitForWindowActive(&form1));
    }
    void type(const char *field, const QString &text)
    {
        QLineEdit *e = edit(field);
        e->setFocus();
        // Selecting everything makes the new text replace the old one. An empty text needs the
        // Delete key, since keyClicks() with nothing to type would leave the field as it was.
        // Typing by keys also takes the text through the field's own filter, which setText() would
        // pass by.
        e->selectAll();
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, text);
    }
    // Writes the name and the weight alone, so a level or team that a test typed beforehand goes
    // into the same addition. Leaving out the weight empties its field, so nothing is carried over
    // from an earlier call.
    void addByButton(const QString &name, const QString &weight = QString())
    {
        type("Edit1", name);
        type("Edit5", weight);
        QTest::mouseClick(button("Button1"), Qt::LeftButton);
    }
    void addByEnter(const QString &name, const QString &weight = QString())
    {
        type("Edit1", name);
        type("Edit5", weight);
        // Return is sent to the name field after the weight was typed, so the addition has to read
        // both fields and not just the one that got the key.
        QTest::keyClick(edit("Edit1"), Qt::Key_Return);
    }
    // Right-click on a line of the names column (below the last line when past it).
    void openMenu(int row)
    {
        ColumnView *v = form1.RichEdit1;
        // An existing row is hit at its centre. For a row past the end the point lies 4 pixels
        // above the bottom of the viewport, which is below the last line as long as the list does
        // not fill the column: row 5 in a list of two lands on empty space.
        const QPoint pos = row < v->count() ? v->visualItemRect(v->item(row)).center()
                                            : QPoint(10, v->viewport()->height() - 4);
        QContextMenuEvent ev(QContextMenuEvent::Mouse, pos, v->viewport()->mapToGlobal(pos));
        // The event goes to the viewport because the position is in viewport coordinates; the wait
        // that follows gives the menu time to appear. A menu left open from an earlier call would
        // satisfy that wait at once, so tests hide it before opening it again.
        QApplication::sendEvent(v->viewport(), &ev);
        QTRY_VERIFY(form1.PopupMenu1->isVisible());
    }
    // trigger() on a disabled action does nothing and would make a test pass for the wrong reason,
    // hence the check first. As no mouse click is involved, the menu does not close by itself and
    // has to be hidden by hand.
    void choose(QAction *action)
    {
        QVERIFY(action->isEnabled());
        action->trigger();
        form1.PopupMenu1->hide();
    }
    QStringList names() const { return form1.RichEdit1->texts(); }
};

// Gives an empty string when nothing has the focus, so a comparison fails with a readable message
// instead of following a null pointer.
QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// The columns hold a typed blank as a no-break space. Expected names therefore go through this
// before they are compared with a column or with a question that quotes one: "Red Star" typed is
// not equal to "Red Star" stored.
QString nb(QString s)
{
    return s.replace(QLatin1Char(' '), Nb);
}

// The tests of list files write raw bytes, so Cyrillic text has to be encoded here the way the
// loader is expected to read it.
QByteArray cp1251(const QString &s)
{
    QStringEncoder e("windows-1251");
    return e(s);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after every test function and also around every
    // data row, so no row sees the answers or messages of the one before.
    void init();
    void cleanup();

    void startUpState();
    void infoDialogOpensOverTheWindowInRussian();
    void languageStaysForTheNextTournamentAndTheNextStart();
    // Qt Test finds the rows of a test by its name with "_data" added. Renaming one of such a pair
    // without the other leaves the test without its rows.
    void entryChecks_data();
    void entryChecks();
    void shadingAfterEveryAddition();
    void fourthAndThirtySecondPuller();
    void weightFieldTakesDigitsAndMarksOnly();
    void levelFields();
    void editFlow();
    void editInRussianSelectsTheLevel();
    void languageSwitchDuringEdit();
    void deleteFlow();
    void deleteDisabledWhereNothingCanGo();
    void listRoundTrip();
    void handMadeFile();
    void rejectedFileKeepsTheTable_data();
    void rejectedFileKeepsTheTable();
    void cancelledLoadEnablesStart();
    void titleComposition_data();
    void titleComposition();
    void infoCloseQuestions();
    void infoRefillWithKeptEventInfo();
    void infoWeightClassFilter();
    void infoTeamsApartCheckBox();
    void captionTables();
    void mainCloseQuestion();
    void footerLinks();
    void startButtonRunsTheEngine();
    void typedMarkupStaysText();

    void closingAfterAnUnsavedEndAsksAsNewTournament_data();
    void closingAfterAnUnsavedEndAsksAsNewTournament();
    void everyButtonHasAKey_data();
    void everyButtonHasAKey();
    void tabStaysWithTheEntryFields();
    void namesAreWalkedByKeyboard_data();
    void namesAreWalkedByKeyboard();
    void longNamesInColumnsAreCutAtTheirEnd();
    void windowOpensOverTheScreenAndTypeFollowsItsSize();
    void buttonsKeepTheirPlaces();
    void typeAndArmSurviveTheLanguageAndNewTournament_data();
    void typeAndArmSurviveTheLanguageAndNewTournament();
    void tournamentInfoIsCorrectedWithCompleteDataOnly();
    void addToListAfterANewTournamentOfThirtyTwo();
    void qtTextsFollowTheLanguage();
    void typedTextsStopAtTheirBounds();
    void fileDialogFilters_data();
    void fileDialogFilters();
};

void TestMainWindow::init()
{
    QtPrompter::setHeadless(true);
    QtPrompter::reset();
}

// Both numbers must be zero. A question nobody expected fails the test, and so does an answer that
// was queued but never asked for, which is why tests queue an answer just for the paths that
// really ask.
void TestMainWindow::cleanup()
{
    QCOMPARE(QtPrompter::unanswered(), 0);
    QCOMPARE(QtPrompter::pendingAnswers(), 0);
}

void TestMainWindow::startUpState()
{
    Ui ui;
    // Taken away before show(), so that the window can be looked at in its first state without the
    // dialog over it.
    ui.form1.setInfoDialog({});
    ui.form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ui.form1));
    QCOMPARE(ui.form1.windowTitle(), QStringLiteral("Турнир"));
    // The title shown is a fallback: the state's own title stays empty until the information
    // dialog composes one.
    QCOMPARE(ui.state.window.ApplicationTitle, QString());
    for (int c = 1; c <= ColumnCount; ++c) {
        ColumnView *v = ui.form1.findChild<ColumnView *>(QStringLiteral("RichEdit%1").arg(c));
        QVERIFY(v);
        QCOMPARE(v->count(), 0);
    }
    QVERIFY(!ui.button("Button2")->isEnabled());
    QVERIFY(!ui.button("Button4")->isEnabled());
    // isHidden() tells whether the widget itself was hidden, while isVisible() would also be false
    // for a widget whose window is not shown.
    QVERIFY(ui.button("Button6")->isHidden());
    QVERIFY(ui.button("Button3")->isHidden());
    QVERIFY(ui.button("Button7")->isHidden());
    QVERIFY(ui.find<QLabel>("Label23")->isHidden());
    QCOMPARE(ui.form1.Reduct1->text(), QStringLiteral("Редактировать"));
    QCOMPARE(ui.form1.delete1->text(), QStringLiteral("Удалить"));
    // Ten characters, each a lowercase letter or a digit. The name becomes part of the path of the
    // current document, as the test of the disabled deletion builds it.
    QCOMPARE(ui.state.documents.TempName.size(), 10);
    for (QChar c : ui.state.documents.TempName)
        QVERIFY(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789").contains(c));
    // Number, place and score take no focus; the bracket is flat.
    for (const char *n : {"RichEdit6", "RichEdit5", "RichEdit21"})
        QCOMPARE(ui.column(n)->focusPolicy(), Qt::NoFocus);
    // The names can be reached by a click but not by Tab, which keeps the Tab key circling among
    // the entry fields.
    QCOMPARE(ui.column("RichEdit1")->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(ui.column("RichEdit12")->frameShadow(), QFrame::Plain);
    // The footer: links empty by default, and then hidden.
    QVERIFY(ui.find<QLabel>("Label1")->isHidden());
    QVERIFY(ui.find<QLabel>("Label22")->isHidden());
    // The arrangement: table left, tours left to right, Group A above Group B.
    auto x = [&](const char *n) { return ui.column(n)->mapTo(&ui.form1, QPoint()).x(); };
    // Positions are mapped to the window because the columns may sit in different containers,
    // where their own coordinates could not be compared.
    auto y = [&](const char *n) { return ui.column(n)->mapTo(&ui.form1, QPoint()).y(); };
    QVERIFY(x("RichEdit6") < x("RichEdit1") && x("RichEdit1") < x("RichEdit21"));
    QVERIFY(x("RichEdit21") < x("RichEdit7") && x("RichEdit7") < x("RichEdit8"));
    QVERIFY(x("RichEdit8") < x("RichEdit10") && x("RichEdit12") < x("RichEdit14"));
    QVERIFY(x("RichEdit14") < x("RichEdit19") && x("RichEdit18") < x("RichEdit20"));
    QVERIFY(y("RichEdit8") < y("RichEdit9") && y("RichEdit14") < y("RichEdit15"));
    QVERIFY(y("RichEdit1") < ui.edit("Edit1")->mapTo(&ui.form1, QPoint()).y());
}

void TestMainWindow::infoDialogOpensOverTheWindowInRussian()
{
    Ui ui;
    ui.form1.show();
    // The dialog need not be up when show() returns, so the test waits for it with the event loop
    // running. While it is up, the window below must not take input.
    QTRY_VERIFY(ui.form14.isVisible());
    QVERIFY(!ui.form1.isInteractive());
    QCOMPARE(ui.state.EnglishUi, 0);
    QCOMPARE(ui.form14.windowTitle(), QStringLiteral("Информация о турнире"));
    QCOMPARE(ui.form14.BitBtn1->text(), QStringLiteral("English"));
    QVERIFY(ui.form14.acceptPending());
    QTRY_COMPARE(focusName(), QStringLiteral("ComboBox3"));
    // Russian entry row: the level list, not the free-text field.
    QVERIFY(!ui.form1.ComboBox1->isHidden());
    QVERIFY(ui.form1.Edit3->isHidden());
    QCOMPARE(ui.button("Button2")->text(), QStringLiteral("Начать турнир"));

    // Closed by its close box right away: the question of an unaccepted dialog.
    QtPrompter::setNextAnswer(A::Ok);
    ui.form14.close();
    QCOMPARE(QtPrompter::shown().last().text, QStringLiteral("Вы действительно хотите закрыть это окно?"));
    QVERIFY(!ui.form14.isVisible());
    QVERIFY(ui.form1.isInteractive());
    // Nothing was chosen in the dialog, yet the event has a type afterwards: closing without
    // Accept falls back to the double event.
    QCOMPARE(ui.state.info.EventType, QStringLiteral("Двоеборье"));
}

// The language chosen is remembered: New Tournament keeps it, the next start
// begins in it. A program without the remembered setting starts in Russian.
void TestMainWindow::languageStaysForTheNextTournamentAndTheNextStart()
{
    QTemporaryDir dir;
    // The folders config/armscore do not exist in the fresh temporary folder, so saving the
    // language has to create them as well.
    const QString file = dir.filePath(QStringLiteral("config/armscore/language"));
    // Sets the three things Accept insists on or stores: the type, the weight class and the arm.
    // Without a class or an arm the dialog would stay open, the queued Ok would remain unused and
    // the wait at the end would fail.
    auto accept = [](Program &p) {
        TForm14 &d = p.form14;
        d.ComboBox3->setCurrentIndex(1);
        d.Edit2->setText(QStringLiteral("80"));
        d.ComboBox1->setCurrentIndex(0);
        QtPrompter::setNextAnswer(A::Ok);
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        QTRY_VERIFY(!d.isVisible());
    };
    {
        // The program gets a pointer to the setting, so the setting is declared first and outlives
        // it. The enclosing block ends both before the next start is imitated.
        const RememberedLanguage remembered(file);
        Program program({}, &remembered);
        program.show();
        QTRY_VERIFY(program.form14.isVisible());
        QCOMPARE(program.state.EnglishUi, 0); // nothing chosen yet: Russian
        QTest::mouseClick(program.form14.BitBtn1, Qt::LeftButton);
        QCOMPARE(program.state.EnglishUi, 1);
        // The file is read while the program still runs: the choice is written at the click, not
        // when the program ends.
        QCOMPARE(bytesOf(file), QByteArray("en\n"));
        accept(program);

        // New Tournament opens Tournament Info in English again.
        program.state.control(Control::Button7).visible = true;
        program.form1.refresh();
        QtPrompter::setNextAnswer(A::Yes); // the protocol was not saved: go on
        QTest::mouseClick(program.form1.Button7, Qt::LeftButton);
        QTRY_VERIFY(program.form14.isVisible());
        QCOMPARE(program.state.EnglishUi, 1);
        QCOMPARE(program.form14.windowTitle(), QStringLiteral("Toutnament Info"));
        QCOMPARE(program.form14.BitBtn1->text(), QStringLiteral("Russian"));
        QCOMPARE(program.form1.Button2->text(), QStringLiteral("Start Tournament!"));
        accept(program);
    }
    {
        // The next start: English from the first showing.
        const RememberedLanguage remembered(file);
        Program again({}, &remembered);
        QCOMPARE(again.state.EnglishUi, 1);
        again.show();
        QTRY_VERIFY(again.form14.isVisible());
        QCOMPARE(again.form14.windowTitle(), QStringLiteral("Toutnament Info"));
        QCOMPARE(again.form1.Button4->text(), QStringLiteral("Save Doc File"));
        QTest::mouseClick(again.form14.BitBtn1, Qt::LeftButton);
        QCOMPARE(bytesOf(file), QByteArray("ru\n"));
        accept(again);
    }
    {
        // Without the setting: Russian, whatever was chosen before.
        Program plain;
        QCOMPARE(plain.state.EnglishUi, 0);
    }
    // An unreadable or strange setting is Russian.
    writeBytes(file, "fr\n");
    QVERIFY(!RememberedLanguage(file).english());
    QVERIFY(!RememberedLanguage(dir.filePath(QStringLiteral("none"))).english());
}

// Each row is one attempt to add a second puller, with the message expected and the field that
// must have the focus afterwards. The first puller, "Ivanov Ivan", is added by the test itself, so
// rows using that name meet a name already taken.
void TestMainWindow::entryChecks_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("eventType");
    QTest::addColumn<QString>("weightClass");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QString>("message"); // empty: added
    QTest::addColumn<QString>("focus");

    // The event type is kept in the state as its caption, so the rows take it from the caption
    // table. Some Russian rows carry the English caption, and the checks have to work for them
    // too.
    const QString one = caption(Text::OneArmEvent, true);
    const QString dbl = caption(Text::DoubleEvent, true);
    const QString dblRu = caption(Text::DoubleEvent, false);
    const QString missing = "Enter the Puller`s name and surname";
    const QString taken = "This name already exists!";
    const QString over = "The entered weight is out of the Weight Class";
    // Three ordinary blanks count as no name at all, whereas the single no-break space of the next
    // row is accepted as one.
    QTest::newRow("blank name") << true << one << "" << "   " << "" << false << missing << "Edit1";
    QTest::newRow("no-break space name is a name") << true << one << "" << QString(Nb) << "" << true << "" << "Edit1";
    // A leading no-break space does not make a different name when names are compared, although
    // the row above shows that it can stand as a name alone.
    QTest::newRow("name taken, a no-break space before") << true << one << "" << QString(Nb) + "Ivanov Ivan" << ""
                                                         << false << taken << "Edit1";
    QTest::newRow("name taken, extra blanks") << true << one << "" << "  Ivanov Ivan " << "" << false << taken
                                              << "Edit1";
    QTest::newRow("name taken, Enter") << true << one << "" << "Ivanov Ivan" << "" << true << taken << "Edit1";
    QTest::newRow("Russian name taken") << false << one << "" << "Ivanov Ivan" << "" << false
                                        << "Участник с таким именем уже добавлен!" << "Edit1";
    // A double event needs a weight even without a weight class. In a one-arm event the next row
    // shows that a class makes it needed, and the last row of the table that without a class it
    // may be left out.
    QTest::newRow("double, no weight") << true << dbl << "" << "Petrov" << "" << false
                                       << "Enter the Puller`s weight" << "Edit5";
    QTest::newRow("class, no weight") << true << one << "80" << "Petrov" << "" << true
                                      << "Enter the Puller`s weight" << "Edit5";
    QTest::newRow("one character") << true << dbl << "" << "Petrov" << "9" << false << "Too little weight"
                                   << "Edit5";
    QTest::newRow("Russian too small") << false << dblRu << "" << "Petrov" << "9" << false
                                       << "Слишком маленький вес, проверьте его корректность" << "Edit5";
    // A mark at the end is refused before the number is judged, and English and Russian have their
    // own wordings for it. "8.0.5" further down ends well but still is no number, and gets the
    // same English message as the bad ending.
    QTest::newRow("trailing comma") << true << dbl << "" << "Petrov" << "90," << false
                                    << "Please, make sure that you did not enter unnecessary symbols" << "Edit5";
    QTest::newRow("trailing point") << false << dblRu << "" << "Petrov" << "90." << true
                                    << "Некорректное окончание значения веса" << "Edit5";
    QTest::newRow("not a number") << true << dbl << "" << "Petrov" << "8.0.5" << false
                                  << "Please, make sure that you did not enter unnecessary symbols" << "Edit5";
    // Comma and point both work as the decimal mark: "80,5" and "80.5" are read as 80.5 and lie
    // over the class of 80.
    QTest::newRow("over the class") << true << one << "80" << "Petrov" << "80,5" << false << over << "Edit5";
    QTest::newRow("over the class, point") << true << one << "80" << "Petrov" << "80.5" << true << over << "Edit5";
    // In Russian the button and the Enter key word the same refusal differently, so each way has
    // its own row and its own expected text.
    QTest::newRow("Russian over, button") << false << one << "80" << "Petrov" << "81" << false
                                          << "Превышение границы весовой категории" << "Edit5";
    QTest::newRow("Russian over, Enter") << false << one << "80" << "Petrov" << "81" << true
                                         << "Превышена граница весовой категории" << "Edit5";
    // The bound belongs to the class: exactly 80 is accepted in class 80.
    QTest::newRow("equal to the bound") << true << one << "80" << "Petrov" << "80" << false << "" << "Edit1";
    // A class with a plus has no upper bound, so 190,5 passes in "110+".
    QTest::newRow("open class") << true << one << "110+" << "Petrov" << "190,5" << true << "" << "Edit1";
    QTest::newRow("comma passes ending") << true << dbl << "" << "Petrov" << "90,5" << false << "" << "Edit1";
    QTest::newRow("weight optional") << true << one << "" << "Petrov" << "" << true << "" << "Edit1";
}

void TestMainWindow::entryChecks()
{
    QFETCH(bool, english);
    QFETCH(QString, eventType);
    QFETCH(QString, weightClass);
    QFETCH(QString, name);
    QFETCH(QString, weight);
    QFETCH(bool, enter);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    Ui ui;
    ui.open(english, eventType);
    ui.addByButton(QStringLiteral("Ivanov Ivan"), QStringLiteral("70"));
    QCOMPARE(ui.state.PullerCount, 1);
    // The class is set after the first puller is in, so the first addition is judged without one.
    // The title set next is what a message must carry as its caption, and the reset drops whatever
    // was recorded so far.
    ui.state.info.WeightClass = weightClass;
    ui.state.window.ApplicationTitle = QStringLiteral("80 | Right");
    QtPrompter::reset();

    ui.type("Edit1", name);
    ui.type("Edit5", weight);
    ui.edit("Edit4")->setFocus(); // the check moves the focus itself
    if (enter)
        QTest::keyClick(ui.edit("Edit4"), Qt::Key_Return);
    else
        QTest::mouseClick(ui.button("Button1"), Qt::LeftButton);

    if (message.isEmpty()) {
        QVERIFY(QtPrompter::shown().isEmpty());
        QCOMPARE(ui.state.PullerCount, 2);
        // Blanks up to the space are trimmed, a non-breaking space stays.
        QString kept = name;
        while (!kept.isEmpty() && kept.front() <= QLatin1Char(' '))
            kept.remove(0, 1);
        while (!kept.isEmpty() && kept.back() <= QLatin1Char(' '))
            kept.chop(1);
        QCOMPARE(ui.names().last(), nb(kept));
        // An empty weight is not stored as an empty line but as the filler, so the columns keep
        // the same number of lines.
        QCOMPARE(ui.form1.RichEdit4->texts().last(), weight.isEmpty() ? WeightFiller : weight);
        QCOMPARE(ui.edit("Edit1")->text(), QString());
    } else {
        // Exactly one message: the first check that fails ends the attempt, and neither the count
        // nor the column changes.
        QCOMPARE(QtPrompter::shown().size(), 1);
        QCOMPARE(QtPrompter::shown()[0].text, message);
        QCOMPARE(QtPrompter::shown()[0].caption, QStringLiteral("80 | Right"));
        QCOMPARE(QtPrompter::shown()[0].icon, Prompter::Icon::Information);
        QCOMPARE(ui.state.PullerCount, 1);
        QCOMPARE(ui.form1.RichEdit1->count(), 1);
    }
    // After a refusal the focus is on the field at fault; after an addition it is on the name,
    // ready for the next puller.
    QCOMPARE(focusName(), focus);
}

void TestMainWindow::shadingAfterEveryAddition()
{
    Ui ui;
    ui.open(true, caption(Text::OneArmEvent, true));
    const char *cols[] = {"RichEdit6", "RichEdit1", "RichEdit2", "RichEdit3", "RichEdit4"};
    for (int n = 1; n <= 6; ++n) {
        // Odd numbers are added by the button and even ones by Enter, so both ways have to shade
        // the line they append.
        if (n % 2)
            ui.addByButton(QStringLiteral("Puller number %1").arg(n));
        else
            ui.addByEnter(QStringLiteral("Puller number %1").arg(n));
        for (const char *c : cols) {
            ColumnView *v = ui.column(c);
            QCOMPARE(v->count(), n);
            for (int i = 0; i < n; ++i)
                QVERIFY2(v->isGrayLine(i) == (i % 2 == 1), qPrintable(QStringLiteral("%1 line %2").arg(c).arg(i)));
        }
    }
    QCOMPARE(ui.form1.RichEdit6->texts(), (QStringList{"1", "2", "3", "4", "5", "6"}));
    QCOMPARE(ui.names().first(), nb(QStringLiteral("Puller number 1")));
    // No team and no level were typed, and both columns show their fillers.
    QCOMPARE(ui.form1.RichEdit3->texts().first(), TeamFiller);
    QCOMPARE(ui.form1.RichEdit2->texts().first(), LevelFiller);
}

void TestMainWindow::fourthAndThirtySecondPuller()
{
    Ui ui;
    ui.open(true, caption(Text::OneArmEvent, true));
    for (int n = 1; n <= 3; ++n)
        ui.addByButton(QStringLiteral("P%1").arg(n));
    // Three pullers are one short: the start is disabled and saving is not offered. The fourth,
    // added by Enter, changes both at once.
    QVERIFY(!ui.button("Button2")->isEnabled());
    QVERIFY(ui.button("Button6")->isHidden());
    ui.addByEnter(QStringLiteral("P4"));
    QVERIFY(ui.button("Button2")->isEnabled());
    QVERIFY(!ui.button("Button6")->isHidden());
    QVERIFY(ui.button("Button6")->isEnabled());
    for (int n = 5; n <= 32; ++n)
        ui.addByButton(QStringLiteral("P%1").arg(n));
    QCOMPARE(ui.state.PullerCount, 32);
    QVERIFY(!ui.button("Button1")->isEnabled());
    // The table is full at 32. Enter is then ignored without a message, and the button has been
    // disabled by the 32nd addition.
    ui.addByEnter(QStringLiteral("P33"));
    QCOMPARE(ui.state.PullerCount, 32);
    QVERIFY(QtPrompter::shown().isEmpty());

    // After a deletion the button stays disabled, but Enter adds again.
    QtPrompter::setNextAnswer(A::Yes);
    ui.openMenu(0);
    ui.choose(ui.form1.delete1);
    QCOMPARE(ui.state.PullerCount, 31);
    QVERIFY(!ui.button("Button1")->isEnabled());
    ui.addByEnter(QStringLiteral("P33"));
    QCOMPARE(ui.state.PullerCount, 32);
    QCOMPARE(ui.names().last(), QStringLiteral("P33"));
    // The new line takes the number after the 31 left by the deletion, so the numbers run to 32
    // without a gap.
    QCOMPARE(ui.form1.RichEdit6->texts().last(), QStringLiteral("32"));
}

void TestMainWindow::weightFieldTakesDigitsAndMarksOnly()
{
    Ui ui;
    ui.open(true, caption(Text::DoubleEvent, true));
    QLineEdit *w = ui.edit("Edit5");
    w->setFocus();
    // Each key is judged alone: the letters are dropped and "85,." remains. The filter does not
    // care about the order of the marks; whether the text is a number is decided when the puller
    // is added.
    QTest::keyClicks(w, QStringLiteral("8a5,x."));
    QCOMPARE(w->text(), QStringLiteral("85,."));
    w->clear();
    // A text inserted in one piece is refused as a whole when it holds a wrong character: "7b5"
    // leaves the field empty, not "75".
    w->insert(QStringLiteral("7b5")); // what a paste does
    QCOMPARE(w->text(), QString());
    QTest::keyClicks(w, QStringLiteral("75"));
    QTest::keyClick(w, Qt::Key_Backspace);
    QCOMPARE(w->text(), QStringLiteral("7"));
    // The state follows the field with every key, without waiting for the puller to be added.
    QCOMPARE(ui.state.control(Control::Edit5).text, QStringLiteral("7"));
    // Other fields take anything.
    ui.type("Edit1", QStringLiteral("a1,.;"));
    QCOMPARE(ui.edit("Edit1")->text(), QStringLiteral("a1,.;"));
}

void TestMainWindow::levelFields()
{
    Ui ui;
    ui.open(true, caption(Text::OneArmEvent, true));
    QVERIFY(!ui.form1.Edit3->isHidden());
    QVERIFY(ui.form1.ComboBox1->isHidden());
    ui.addByButton(QStringLiteral("A"));
    ui.type("Edit3", QStringLiteral("-"));
    ui.addByButton(QStringLiteral("B"));
    ui.type("Edit3", QStringLiteral("CMS"));
    ui.addByButton(QStringLiteral("C"));
    // In English the level is free text: an empty field gives the filler, while a typed "-" is
    // stored just as it stands.
    QCOMPARE(ui.form1.RichEdit2->texts(), (QStringList{LevelFiller, "-", "CMS"}));

    Ui ru;
    ru.open(false, caption(Text::OneArmEvent, false));
    QVERIFY(ru.form1.Edit3->isHidden());
    QVERIFY(!ru.form1.ComboBox1->isHidden());
    QCOMPARE(ru.form1.ComboBox1->count(), 11);
    ru.addByButton(QStringLiteral("A"));
    ru.form1.ComboBox1->setFocus();
    // Nothing is selected at first, so one step down reaches index 0.
    QTest::keyClick(ru.form1.ComboBox1, Qt::Key_Down); // item "-"
    QCOMPARE(ru.form1.ComboBox1->currentText(), QStringLiteral("-"));
    ru.addByButton(QStringLiteral("B"));
    ru.form1.ComboBox1->setFocus();
    // The addition has cleared the selection to -1, so nine steps down end at index 8, which is
    // "МС". If the selection had stayed at 0, they would end one item further.
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(ru.form1.ComboBox1, Qt::Key_Down);
    QCOMPARE(ru.form1.ComboBox1->currentText(), QStringLiteral("МС"));
    QTest::keyClick(ru.form1.ComboBox1, Qt::Key_Return); // Enter in the list adds too
    ru.type("Edit1", QStringLiteral("C"));
    QTest::keyClick(ru.form1.ComboBox1, Qt::Key_Return);
    // The item "-" of the Russian list is stored as the filler, unlike the same text typed into
    // the English field.
    QCOMPARE(ru.form1.RichEdit2->texts(), (QStringList{LevelFiller, LevelFiller, "МС"}));
    QCOMPARE(ru.form1.ComboBox1->currentIndex(), -1);
    QtPrompter::reset(); // the first Enter had no name
}

void TestMainWindow::editFlow()
{
    Ui ui;
    ui.open(true, caption(Text::DoubleEvent, true));
    ui.addByButton(QStringLiteral("Anton Antonov"), QStringLiteral("70"));
    // The team is typed before the second addition, so it belongs to Boris. Editing him later
    // shows how each stored value comes back into its field.
    ui.type("Edit4", QStringLiteral("Red Star"));
    ui.addByButton(QStringLiteral("Boris Borisov"), QStringLiteral("75,5"));
    ui.addByButton(QStringLiteral("Cyril"), QStringLiteral("80"));

    QtPrompter::setNextAnswer(A::Yes);
    ui.openMenu(1);
    ui.choose(ui.form1.Reduct1);
    QCOMPARE(QtPrompter::shown().last().caption, QStringLiteral("Correction of puller info"));
    // The question quotes the name as the column holds it, with the no-break space.
    QCOMPARE(QtPrompter::shown().last().text,
             QStringLiteral("Do you want to edit information about \"") + nb("Boris Borisov") + "\"?");
    // The name returns to its field with ordinary blanks, while the team on the next line keeps
    // the stored ones.
    QCOMPARE(ui.edit("Edit1")->text(), QStringLiteral("Boris Borisov"));
    QCOMPARE(ui.edit("Edit4")->text(), nb(QStringLiteral("Red Star"))); // keeps its no-break spaces
    QCOMPARE(ui.edit("Edit5")->text(), QStringLiteral("75,5"));
    QCOMPARE(ui.edit("Edit3")->text(), LevelFiller);
    QCOMPARE(ui.button("Button1")->text(), QStringLiteral("Save Changes"));

    // Another puller's name is refused; the own name is kept.
    ui.type("Edit1", QStringLiteral("Cyril"));
    QTest::mouseClick(ui.button("Button1"), Qt::LeftButton);
    QCOMPARE(QtPrompter::shown().last().text, QStringLiteral("This name already exists!"));
    // The trailing blank is trimmed before names are compared, and the line being edited does not
    // count as a double of itself, so Boris can keep his name.
    ui.type("Edit1", QStringLiteral("Boris Borisov "));
    ui.type("Edit5", QStringLiteral("77"));
    ui.type("Edit3", QStringLiteral("-"));
    ui.type("Edit4", QString());
    // Enter in the weight field saves the edit just as the button would.
    QTest::keyClick(ui.edit("Edit5"), Qt::Key_Return);
    QCOMPARE(ui.names(), (QStringList{nb("Anton Antonov"), nb("Boris Borisov"), "Cyril"}));
    QCOMPARE(ui.form1.RichEdit4->texts(), (QStringList{"70", "77", "80"}));
    QCOMPARE(ui.form1.RichEdit2->texts()[1], LevelFiller); // "-" becomes the filler on a save
    QCOMPARE(ui.form1.RichEdit3->texts()[1], TeamFiller);
    QCOMPARE(ui.form1.RichEdit6->texts(), (QStringList{"1", "2", "3"}));
    QCOMPARE(ui.button("Button1")->text(), QStringLiteral("Add To List"));
    QCOMPARE(ui.edit("Edit1")->text(), QString());
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
    QCOMPARE(ui.state.participants.EditMode, 0);

    // No: nothing changes.
    QtPrompter::setNextAnswer(A::No);
    ui.openMenu(0);
    ui.choose(ui.form1.Reduct1);
    QCOMPARE(ui.state.participants.EditMode, 0);
    QCOMPARE(ui.edit("Edit1")->text(), QString());
}

void TestMainWindow::editInRussianSelectsTheLevel()
{
    Ui ui;
    ui.open(false, caption(Text::OneArmEvent, false));
    ui.form1.ComboBox1->setCurrentIndex(8);
    // setCurrentIndex() does not emit activated(), the signal of a choice by the user, so the
    // index is written into the state by hand as well.
    ui.state.control(Control::ComboBox1).index = 8; // as a choice of the scorer
    ui.addByButton(QStringLiteral("A"));
    ui.addByButton(QStringLiteral("B"));
    QCOMPARE(ui.form1.RichEdit2->texts(), (QStringList{"МС", LevelFiller}));
    // "CMS" is not an item of the Russian list. It stands for a line entered under the other
    // language, whose level cannot be found there.
    ui.state.column(RichEdit::RichEdit2).setText(1, QStringLiteral("CMS")); // typed in English once
    ui.form1.refresh();

    QtPrompter::setNextAnswer(A::Yes);
    ui.openMenu(0);
    ui.choose(ui.form1.Reduct1);
    QCOMPARE(QtPrompter::shown().last().caption, QStringLiteral("Редактирование информации об участнике"));
    QCOMPARE(ui.form1.ComboBox1->currentText(), QStringLiteral("МС"));
    QCOMPARE(ui.button("Button1")->text(), QStringLiteral("Принять"));
    // A level that matches no item leaves the selection as it was.
    QtPrompter::setNextAnswer(A::Yes);
    ui.openMenu(1);
    ui.choose(ui.form1.Reduct1);
    QCOMPARE(ui.form1.ComboBox1->currentText(), QStringLiteral("МС"));
    ui.state.column(RichEdit::RichEdit2).setText(1, LevelFiller);
    QtPrompter::setNextAnswer(A::Yes);
    ui.choose(ui.form1.Reduct1);
    // The filler is matched to the first item, "-", the reverse of what an addition does with that
    // item.
    QCOMPARE(ui.form1.ComboBox1->currentIndex(), 0);
}

void TestMainWindow::languageSwitchDuringEdit()
{
    Ui ui;
    ui.form1.show();
    QTRY_VERIFY(ui.form14.isVisible());
    QtPrompter::setNextAnswer(A::Ok);
    ui.form14.close();
    // Closing the dialog without Accept has made this a double event, where a weight is required,
    // so every puller gets one.
    for (const char *n : {"A", "B", "C"})
        ui.addByButton(QString::fromLatin1(n), QStringLiteral("70"));
    QtPrompter::setNextAnswer(A::Yes);
    ui.openMenu(2);
    ui.choose(ui.form1.Reduct1);
    QCOMPARE(ui.button("Button1")->text(), QStringLiteral("Принять"));

    // The dialog again, switched to English: the caption goes back, the edit stays.
    ui.form14.showInfo();
    QTest::mouseClick(ui.form14.BitBtn1, Qt::LeftButton);
    QCOMPARE(ui.button("Button1")->text(), QStringLiteral("Add To List"));
    QtPrompter::setNextAnswer(A::Ok);
    ui.form14.close();
    ui.type("Edit1", QStringLiteral("Cecil"));
    ui.type("Edit5", QStringLiteral("71"));
    QTest::mouseClick(ui.button("Button1"), Qt::LeftButton);
    // The edit survived the switch: "Cecil" replaces "C" on its line and the count stays 3. Had
    // the edit been lost, a fourth puller would stand in the table.
    QCOMPARE(ui.names(), (QStringList{"A", "B", "Cecil"}));
    QCOMPARE(ui.state.PullerCount, 3);
}

void TestMainWindow::deleteFlow()
{
    Ui ui;
    ui.open(true, caption(Text::OneArmEvent, true));
    const QStringList five = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i)
        ui.addByButton(five[i], QStringLiteral("7%1").arg(i + 1));
    // Places, scores and the visible third button are put into the state by hand, as results of a
    // tournament, so that the deletion has something to clear.
    ui.state.column(RichEdit::RichEdit5).setTexts({"1", "2", "3", "4", "5"});
    ui.state.column(RichEdit::RichEdit21).setTexts({"25", "17", "9", "5", "3"});
    ui.state.control(Control::Button3).visible = true;
    ui.form1.refresh();
    const bool startEnabled = ui.button("Button2")->isEnabled();

    QtPrompter::setNextAnswer(A::No);
    ui.openMenu(2);
    ui.choose(ui.form1.delete1);
    QCOMPARE(ui.names().size(), 5);
    QCOMPARE(QtPrompter::shown().last().caption, QStringLiteral("Puller deletion"));
    QCOMPARE(QtPrompter::shown().last().text, QStringLiteral("Do you want to delete \"C\"?"));
    QCOMPARE(QtPrompter::shown().last().defaultAnswer, A::No); // a stray Enter deletes nobody

    QtPrompter::setNextAnswer(A::Yes);
    ui.openMenu(2);
    ui.choose(ui.form1.delete1);
    // Weights go with their names: 73 leaves together with "C", and the numbers are written anew
    // from 1 to 4.
    QCOMPARE(ui.names(), (QStringList{"A", "B", "D", "E"}));
    QCOMPARE(ui.form1.RichEdit4->texts(), (QStringList{"71", "72", "74", "75"}));
    QCOMPARE(ui.form1.RichEdit6->texts(), (QStringList{"1", "2", "3", "4"}));
    // The places and scores are cleared altogether, not shortened by one line, since they belong
    // to the list as it was before the deletion.
    QCOMPARE(ui.form1.RichEdit5->count(), 0);
    QCOMPARE(ui.form1.RichEdit21->count(), 0);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(ui.form1.RichEdit1->isGrayLine(i), i % 2 == 1);
    QVERIFY(ui.button("Button3")->isHidden());
    QCOMPARE(ui.button("Button2")->isEnabled(), startEnabled);
    QVERIFY(!ui.button("Button6")->isHidden());
    // The kept list of names is brought up to date too, and the entry after the last name is
    // empty, so no trace of the fifth puller remains there.
    QCOMPARE(ui.state.snapshots.SnapshotNames.mid(0, 5), (QStringList{"A", "B", "D", "E", ""}));
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
    QCOMPARE(ui.state.draw.LastDrawCount, -1);

    // With fewer than 4 left, the start stays enabled.
    QtPrompter::setNextAnswer(A::Yes);
    ui.openMenu(0);
    ui.choose(ui.form1.delete1);
    QVERIFY(ui.button("Button2")->isEnabled());

    // The participant columns refuse Backspace and Ctrl+V.
    ui.form1.RichEdit1->setFocus();
    // The column has the focus, so these keys really reach it; the names must be the same
    // afterwards.
    QTest::keyClick(ui.form1.RichEdit1, Qt::Key_Backspace);
    QTest::keyClick(ui.form1.RichEdit1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(ui.names(), (QStringList{"B", "D", "E"}));
}

void TestMainWindow::deleteDisabledWhereNothingCanGo()
{
    Ui ui;
    ui.open(true, caption(Text::OneArmEvent, true));
    for (const char *n : {"A", "B"})
        ui.addByButton(QString::fromLatin1(n));
    ui.openMenu(5); // below the last line
    // Below the last line the selected line equals the number of lines, here 2, which is one more
    // than the last valid index. Code using it as an index has to check that first.
    QCOMPARE(ui.state.participants.SelectedLine, 2);
    QVERIFY(!ui.form1.delete1->isEnabled());
    QVERIFY(ui.form1.Reduct1->isEnabled());
    // Triggered directly, because the action is enabled here and must notice by itself that no
    // line was hit: no question and no edit.
    ui.form1.Reduct1->trigger(); // does nothing there
    ui.form1.PopupMenu1->hide();
    QCOMPARE(ui.state.participants.EditMode, 0);
    QVERIFY(QtPrompter::shown().isEmpty());

    // Once the tournament has started ("Start Tournament" hidden).
    ui.state.control(Control::Button2).visible = false;
    ui.form1.refresh();
    ui.openMenu(0);
    QVERIFY(!ui.form1.delete1->isEnabled());
    // After the second protocol of a double event.
    ui.state.control(Control::Button2).visible = true;
    // The document is recognised by its path, the temporary name followed by "Table2.docx". The
    // start button is visible again, so this alone must keep the deletion disabled.
    ui.state.documents.CurrentDocument = QStringLiteral("/tmp/") + ui.state.documents.TempName + QStringLiteral("Table2.docx");
    // Hidden first, or the wait in openMenu() would be satisfied by the menu still standing open
    // from the check before.
    ui.form1.PopupMenu1->hide();
    ui.openMenu(0);
    QVERIFY(!ui.form1.delete1->isEnabled());
    ui.form1.PopupMenu1->hide();
}

void TestMainWindow::listRoundTrip()
{
    QTemporaryDir dir;
    Ui ui;
    ui.open(true, caption(Text::DoubleEvent, true), QStringLiteral("90"));
    ui.state.info.EventName = QStringLiteral("Cup");
    ui.state.info.Arm = QStringLiteral("Right");
    const QStringList names = {"Ivanov Ivan", "Petrov", "Sidorov Petr", "Smith John", "Kuznetsov"};
    // The weights run from 80,5 to 84,5 and stay below the class of 90. Pullers 1 and 3 get a team
    // and puller 1 a level; the others stand with fillers, which have to survive the file too.
    for (int i = 0; i < names.size(); ++i) {
        ui.type("Edit4", i % 2 ? QStringLiteral("Team %1").arg(i) : QString());
        ui.type("Edit3", i == 1 ? QStringLiteral("CMS") : QString());
        ui.addByButton(names[i], QStringLiteral("8%1,5").arg(i));
    }
    // No file name is queued, which counts as a cancelled dialog. The name offered is still
    // recorded: event, class and arm joined by underscores.
    QTest::mouseClick(ui.button("Button6"), Qt::LeftButton); // cancelled: nothing written
    QCOMPARE(QtPrompter::proposedFileNames().last(), QStringLiteral("Cup_90_Right"));
    QtPrompter::setHeadless(true);
    QtPrompter::reset();
    // The name is given without an ending, and the file must appear with ".txt" added.
    QtPrompter::setNextFileName(dir.filePath("Cup_90_Right"));
    QTest::mouseClick(ui.button("Button6"), Qt::LeftButton);
    QVERIFY(QFile::exists(dir.filePath("Cup_90_Right.txt")));
    QVERIFY(QtPrompter::shown().isEmpty());

    // A second, independent window in the other language loads the file, so nothing can come from
    // the first one's state, and the list must not depend on the language it was saved under.
    Ui other;
    other.open(false, caption(Text::DoubleEvent, false), QStringLiteral("90"));
    QtPrompter::setNextFileName(dir.filePath("Cup_90_Right.txt"));
    QTest::mouseClick(other.button("Button5"), Qt::LeftButton);
    QVERIFY(QtPrompter::shown().isEmpty());
    // The numbers are compared as well; the two tables must agree line by line, fillers included.
    for (const char *c : {"RichEdit1", "RichEdit2", "RichEdit3", "RichEdit4", "RichEdit6"})
        QCOMPARE(other.column(c)->texts(), ui.column(c)->texts());
    QCOMPARE(other.state.PullerCount, 5);
    QVERIFY(other.column("RichEdit1")->isGrayLine(3));
    QVERIFY(!other.button("Button6")->isHidden());
    QVERIFY(other.button("Button2")->isEnabled());
    QCOMPARE(focusName(), QStringLiteral("Edit1"));

    // Saving over the file asks first; No leaves it.
    QtPrompter::setNextFileName(dir.filePath("Cup_90_Right.txt"));
    QtPrompter::setNextAnswer(A::No);
    QTest::mouseClick(other.button("Button6"), Qt::LeftButton);
    QCOMPARE(QtPrompter::shown().last().caption, QStringLiteral("Предупреждение"));
    QCOMPARE(QtPrompter::shown().last().text, QStringLiteral("Файл c таким именем уже существует. Заменить его?"));
    QCOMPARE(QtPrompter::shown().last().defaultAnswer, A::No);
}

void TestMainWindow::handMadeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hand.txt");
    // Two lines as a person might type them. In the first, doubled tabs count as one separator and
    // the line ends with a bare line feed; in the second, a leading and a trailing tab are
    // ignored. Both come out as name, level, team and weight.
    writeBytes(path, cp1251(QStringLiteral("Иванов Иван\t\tКМС\t\tДинамо Москва\t81\n\tPetrov\t-\tTeam X\t79,5\t\r\n")));
    Ui ui;
    ui.open(false, caption(Text::DoubleEvent, false), QStringLiteral("90"));
    QtPrompter::setNextFileName(path);
    QTest::mouseClick(ui.button("Button5"), Qt::LeftButton);
    QVERIFY(QtPrompter::shown().isEmpty());
    QCOMPARE(ui.names(), (QStringList{nb("Иванов Иван"), "Petrov"}));
    QCOMPARE(ui.form1.RichEdit2->texts(), (QStringList{"КМС", "-"}));
    QCOMPARE(ui.form1.RichEdit3->texts(), (QStringList{nb("Динамо Москва"), nb("Team X")}));
    QCOMPARE(ui.form1.RichEdit4->texts(), (QStringList{"81", "79,5"}));
    // The numbers are not in the file; the loader supplies them.
    QCOMPARE(ui.form1.RichEdit6->texts(), (QStringList{"1", "2"}));
}

void TestMainWindow::rejectedFileKeepsTheTable_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // A blank line in the middle is not skipped: it counts as a puller without a name and rejects
    // the file, though the lines around it are good.
    QTest::newRow("blank line") << QByteArray("A\t-\t-\t70\r\n\r\nB\t-\t-\t70\r\n")
                                << "File contains blank names of pullers. Please enter the correct names and "
                                   "surnames in the file";
    QTest::newRow("no weight") << QByteArray("A\t-\t-\r\n") << "File doesn`t contain puller`s weights";
    QTest::newRow("letter in weight") << QByteArray("A\t-\t-\t7a\r\n") << "File contains incorrect puller`s weights";
    QTest::newRow("over the class") << QByteArray("A\t-\t-\t80.5\r\n")
                                    << "The file contains weights is out of the Weight Class";
    // Byte A0 is the no-break space in windows-1251, so the two names differ just in the kind of
    // blank and count as the same. The literal is split in two because "\xA0B" would be read as
    // one longer hexadecimal escape.
    QTest::newRow("repeated names") << QByteArray("A B\t-\t-\t70\r\nA\xA0" "B\t-\t-\t71\r\n")
                                    << "File contains repeated names of pullers";
    QByteArray many;
    // Names P0 to P32 make 33 good lines, one more than the table holds, so the number alone is
    // the reason for the refusal.
    for (int i = 0; i < 33; ++i)
        many += "P" + QByteArray::number(i) + "\t-\t-\t70\r\n";
    QTest::newRow("33 pullers") << many << "File contains more than 32 pullers";
    // Empty content stands for no file: the test then writes nothing and still hands over the
    // path.
    QTest::newRow("missing file") << QByteArray() << "File doesn`t exist!";
}

void TestMainWindow::rejectedFileKeepsTheTable()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    if (!content.isEmpty())
        writeBytes(path, content);

    Ui ui;
    ui.open(true, caption(Text::DoubleEvent, true), QStringLiteral("80"));
    // Four pullers at 75 within class 80 give a table worth losing; the reset after them leaves
    // just the messages of the load to be counted.
    for (const char *n : {"Anton", "Boris", "Cyril", "Denis"})
        ui.addByButton(QString::fromLatin1(n), QStringLiteral("75"));
    QtPrompter::reset();
    QtPrompter::setNextFileName(path);
    QTest::mouseClick(ui.button("Button5"), Qt::LeftButton);
    QCOMPARE(QtPrompter::shown().size(), 1);
    QCOMPARE(QtPrompter::shown()[0].icon, Prompter::Icon::Error);
    QCOMPARE(QtPrompter::shown()[0].caption, QStringLiteral("Error!"));
    QCOMPARE(QtPrompter::shown()[0].text, message);
    // The file is judged as a whole before the table is touched: even good lines ahead of the bad
    // one, like "A" in the blank line row, must not get in.
    QCOMPARE(ui.names(), (QStringList{"Anton", "Boris", "Cyril", "Denis"}));
    QCOMPARE(ui.form1.RichEdit6->texts(), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(ui.state.PullerCount, 4);
}

void TestMainWindow::cancelledLoadEnablesStart()
{
    Ui ui;
    ui.open(true, caption(Text::OneArmEvent, true));
    ui.addByButton(QStringLiteral("A"));
    QVERIFY(!ui.button("Button2")->isEnabled());
    QtPrompter::setNextFileName(QString());
    QTest::mouseClick(ui.button("Button5"), Qt::LeftButton);
    // A cancelled load enables the start even with a single puller. The test of the start button
    // uses this to reach the engine with too few.
    QVERIFY(ui.button("Button2")->isEnabled());
    QCOMPARE(ui.names(), QStringList{"A"});
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
}

void TestMainWindow::titleComposition_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("weightClass");
    QTest::addColumn<int>("arm");
    QTest::addColumn<int>("table"); // index, -1 none
    QTest::addColumn<QString>("title");
    // True when the class and the arm are both given. The table number is optional, and a type not
    // chosen does not count as missing.
    QTest::addColumn<bool>("complete");
    // The title joins class, arm and table with " | ", in the language of the dialog; table index
    // 2 is the third table.
    QTest::newRow("English with table") << true << "80" << 0 << 2 << "80 | Right | 3th Table" << true;
    QTest::newRow("Russian with table") << false << "110+" << 1 << 0 << "110+ | Левая | 1-й Стол" << true;
    QTest::newRow("no table") << true << "70" << 1 << -1 << "70 | Left" << true;
    // With all three parts empty the window falls back to its plain title.
    QTest::newRow("nothing, Russian") << false << "" << -1 << -1 << "Турнир" << false;
    QTest::newRow("nothing, English") << true << "" << -1 << -1 << "Tournament" << false;
    // A part that is missing leaves its separator standing: a class alone gives "80 | ", and a
    // table alone starts with two empty parts.
    QTest::newRow("class without arm") << true << "80" << -1 << -1 << "80 | " << false;
    QTest::newRow("only a table") << true << "" << -1 << 0 << " |  | 1th Table" << false;
}

void TestMainWindow::titleComposition()
{
    QFETCH(bool, english);
    QFETCH(QString, weightClass);
    QFETCH(int, arm);
    QFETCH(int, table);
    QFETCH(QString, title);
    QFETCH(bool, complete);

    Ui ui;
    ui.form1.show();
    QTRY_VERIFY(ui.form14.isVisible());
    TForm14 &d = ui.form14;
    // The dialog comes up in Russian, so a single click on the language button gives English.
    if (english)
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    QTest::keyClicks(d.Edit2, weightClass);
    d.ComboBox1->setCurrentIndex(arm);
    d.ComboBox2->setCurrentIndex(table);
    QTest::keyClicks(d.Edit1, QStringLiteral("Cup <b>&"));
    // An incomplete Accept asks nothing, and an answer queued for it would be left over and fail
    // the test in cleanup().
    if (complete)
        QtPrompter::setNextAnswer(A::Ok);
    QTest::keyClick(d.Edit5, Qt::Key_Return); // Enter in the date field is Accept

    // At this first entry the title and the data are stored even when something is missing,
    // although the dialog then stays open with its two labels shown.
    QCOMPARE(ui.state.window.ApplicationTitle, title);
    QCOMPARE(ui.form1.windowTitle(), title);
    QCOMPARE(ui.state.info.WeightClass, weightClass);
    // The event name keeps its markup characters just as they were typed.
    QCOMPARE(ui.state.info.EventName, QStringLiteral("Cup <b>&"));
    QCOMPARE(ui.state.info.EventType, caption(Text::DoubleEvent, english)); // nothing chosen
    QCOMPARE(d.isVisible(), !complete);
    QCOMPARE(!d.Label8->isHidden(), !complete);
    QCOMPARE(!d.Label9->isHidden(), !complete);
    if (complete) {
        QCOMPARE(QtPrompter::shown().last().text,
                 english ? QStringLiteral("Do you want to save information and close window?")
                         : QStringLiteral("Сохранить информацию и закрыть окно?"));
        QVERIFY(ui.form1.isInteractive());
    } else {
        QCOMPARE(d.Label8->text(), english ? QStringLiteral("Enter the Type of Event, Weight Class and Arm")
                                           : QStringLiteral("Введите тип соревнований, весовую категорию и руку"));
        QVERIFY(!ui.form1.isInteractive());
        QVERIFY(QtPrompter::shown().isEmpty());
    }
}

void TestMainWindow::infoCloseQuestions()
{
    Ui ui;
    ui.form1.show();
    QTRY_VERIFY(ui.form14.isVisible());
    TForm14 &d = ui.form14;
    d.ComboBox3->setCurrentIndex(1);
    // Cancel keeps the dialog open with nothing changed.
    QtPrompter::setNextAnswer(A::Cancel);
    // The answer is queued before close(), since the question is asked inside that call. Cancel
    // keeps the dialog open and the window behind it without input.
    d.close();
    QVERIFY(d.isVisible());
    QCOMPARE(QtPrompter::shown().last().text, QStringLiteral("Вы действительно хотите закрыть это окно?"));
    QCOMPARE(QtPrompter::shown().last().buttons, Prompter::Buttons::OkCancel);
    QVERIFY(!ui.form1.isInteractive());

    // Accept with the data missing, then complete, Cancel at the question.
    QTest::keyClick(d.ComboBox3, Qt::Key_Return);
    QVERIFY(d.isVisible());
    QCOMPARE(ui.state.info.EventType, QStringLiteral("Борьба на одну руку"));
    QTest::keyClicks(d.Edit2, QStringLiteral("80"));
    d.ComboBox1->setCurrentIndex(0);
    QtPrompter::setNextAnswer(A::Cancel);
    QTest::mouseClick(d.Button1, Qt::LeftButton);
    QVERIFY(d.isVisible());
    QCOMPARE(QtPrompter::shown().last().text, QStringLiteral("Сохранить информацию и закрыть окно?"));
    // Accept stores and composes the title before it asks, so a Cancel at the question leaves the
    // new title in place.
    QCOMPARE(ui.state.window.ApplicationTitle, QStringLiteral("80 | Правая"));
    // The close box after Accept asks the Accept question too.
    QtPrompter::setNextAnswer(A::Ok);
    d.close();
    QVERIFY(!d.isVisible());
    QCOMPARE(QtPrompter::shown().last().text, QStringLiteral("Сохранить информацию и закрыть окно?"));
    QVERIFY(ui.form1.isInteractive());
    // After an Accept, closing does not fall back to the double event: the chosen type stays.
    QCOMPARE(ui.state.info.EventType, QStringLiteral("Борьба на одну руку"));
}

void TestMainWindow::infoRefillWithKeptEventInfo()
{
    Ui ui;
    // Set before show(), because the dialog looks at the flag when it appears: with it the fields
    // are filled from the stored data instead of being emptied.
    ui.state.flags.KeepEventInfo = true;
    ui.state.info.EventName = QStringLiteral("Cup");
    ui.state.info.WeightClass = QStringLiteral("80");
    ui.state.info.Arm = QStringLiteral("Левая");
    ui.state.info.Venue = QStringLiteral("Minsk");
    ui.state.info.EventDate = QStringLiteral("1.5.2024");
    ui.state.info.TableNumber = QStringLiteral("3");
    ui.state.info.EventType = QStringLiteral("Борьба на одну руку");
    ui.form1.show();
    QTRY_VERIFY(ui.form14.isVisible());
    TForm14 &d = ui.form14;
    QCOMPARE(d.Edit1->text(), QStringLiteral("Cup"));
    QCOMPARE(d.Edit2->text(), QStringLiteral("80"));
    QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("Левая"));
    QCOMPARE(d.Edit4->text(), QStringLiteral("Minsk"));
    QCOMPARE(d.Edit5->text(), QStringLiteral("1.5.2024"));
    QCOMPARE(d.ComboBox2->currentText(), QStringLiteral("3"));
    QCOMPARE(d.ComboBox3->currentIndex(), 1);
    // The flag serves one showing and is cleared by it.
    QCOMPARE(ui.state.flags.KeepEventInfo, 0);
    // With the data filled in, the focus goes to the weight class, not to the type list as in an
    // empty dialog.
    QTRY_COMPARE(focusName(), QStringLiteral("Edit2"));

    // Without KeepEventInfo the next showing starts empty; the arm list keeps its selection.
    QtPrompter::setNextAnswer(A::Ok);
    d.close();
    d.showInfo();
    QCOMPARE(d.Edit1->text(), QString());
    QCOMPARE(d.Edit2->text(), QString());
    // Index 1 is the arm filled in above; the type list, in contrast, is back to no selection.
    QCOMPARE(d.ComboBox1->currentIndex(), 1);
    QCOMPARE(d.ComboBox3->currentIndex(), -1);
    QtPrompter::setNextAnswer(A::Ok);
    d.close();
}

void TestMainWindow::infoWeightClassFilter()
{
    Ui ui;
    ui.form1.show();
    QTRY_VERIFY(ui.form14.isVisible());
    // Digits and the plus pass, while letters, comma and point are dropped: "1a,1.0+" becomes
    // "110+". The weight field of the main window differs, as it takes both marks.
    QTest::keyClicks(ui.form14.Edit2, QStringLiteral("1a,1.0+"));
    QCOMPARE(ui.form14.Edit2->text(), QStringLiteral("110+"));
    QTest::keyClicks(ui.form14.Edit1, QStringLiteral("a,."));
    QCOMPARE(ui.form14.Edit1->text(), QStringLiteral("a,."));
    QtPrompter::setNextAnswer(A::Ok);
    ui.form14.close();
}

void TestMainWindow::infoTeamsApartCheckBox()
{
    Ui ui;
    ui.form1.show();
    QTRY_VERIFY(ui.form14.isVisible());
    TForm14 &d = ui.form14;
    QCheckBox *box = d.CheckBox1;
    QVERIFY(!box->isChecked()); // off for a new event
    QCOMPARE(box->text(), QStringLiteral("Разводить одноклубников в 1-м туре"));
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    QCOMPARE(box->text(), QStringLiteral("Keep team-mates apart in the 1st Tour"));

    // Ticked and accepted (Enter on the box is Accept as in every field): stored.
    QTest::keyClicks(d.Edit2, QStringLiteral("80"));
    d.ComboBox1->setCurrentIndex(0);
    // The click is aimed 4 pixels from the left edge at half height, to land on the box itself and
    // not on empty space beside its text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QVERIFY(box->isChecked());
    // Ticking alone changes just the widget; the state gets the value with Accept.
    QCOMPARE(ui.state.info.KeepTeamsApart, 0);
    QtPrompter::setNextAnswer(A::Ok);
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(!d.isVisible());
    QCOMPARE(ui.state.info.KeepTeamsApart, 1);

    // New Tournament offers it again; closing without Accept keeps what is stored.
    ui.state.flags.KeepEventInfo = true;
    d.showInfo();
    QVERIFY(box->isChecked());
    // The tick is removed and the dialog closed without Accept, so the stored value has to stay 1
    // although the box now shows something else.
    box->setChecked(false);
    QtPrompter::setNextAnswer(A::Ok);
    d.close();
    QCOMPARE(ui.state.info.KeepTeamsApart, 1);

    // Without KeepEventInfo it starts off, and an Accept stores that.
    d.showInfo();
    QVERIFY(!box->isChecked());
    // This showing began with empty fields, so the class has to be typed again before Accept can
    // succeed.
    QTest::keyClicks(d.Edit2, QStringLiteral("90"));
    d.ComboBox1->setCurrentIndex(0);
    QtPrompter::setNextAnswer(A::Ok);
    QTest::mouseClick(d.Button1, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(ui.state.info.KeepTeamsApart, 0);
}

void TestMainWindow::captionTables()
{
    Ui ui;
    ui.form1.show();
    QTRY_VERIFY(ui.form14.isVisible());
    TForm14 &d = ui.form14;
    auto label = [&](const char *n) { return ui.find<QLabel>(n)->text(); };
    // Russian after the first showing.
    QCOMPARE(label("Label5"), QStringLiteral("2-й Тур | Группа А"));
    QCOMPARE(label("Label28"), QStringLiteral("7-й Тур | Группа Б"));
    // The letter is checked by its code, since a Latin A looks the same on the screen and in this
    // source.
    QVERIFY(label("Label5").endsWith(QChar(0x0410))); // Cyrillic А
    QCOMPARE(label("Label15"), QStringLiteral("Квалиф."));
    QCOMPARE(label("Label11"), QStringLiteral("Квал."));
    QCOMPARE(label("Label9"), QStringLiteral("№"));
    QCOMPARE(ui.button("Button4")->text(), QStringLiteral("Сохранить протокол"));
    QCOMPARE(d.Label3->text(), QStringLiteral("Весовая категория"));
    QCOMPARE(d.ComboBox3->itemText(1), QStringLiteral("Борьба на одну руку"));
    QCOMPARE(d.Button1->text(), QStringLiteral("Принять"));

    // An arm and a type are chosen before the switch to see that they are kept by position: index
    // 1 becomes "Left" and index 0 "Double-event" when the lists are filled anew.
    d.ComboBox1->setCurrentIndex(1);
    d.ComboBox3->setCurrentIndex(0);
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    QCOMPARE(ui.state.EnglishUi, 1);
    QCOMPARE(d.windowTitle(), QStringLiteral("Toutnament Info"));
    QCOMPARE(d.BitBtn1->text(), QStringLiteral("Russian"));
    QCOMPARE(d.Label1->text(), QStringLiteral("Enter Information About the Tournament"));
    QCOMPARE(d.Label7->text(), QStringLiteral("Table Number"));
    QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("Left")); // the arm is kept
    QCOMPARE(d.ComboBox3->currentText(), QStringLiteral("Double-event")); // and the type
    QCOMPARE(focusName(), QStringLiteral("ComboBox3"));
    QCOMPARE(ui.button("Button2")->text(), QStringLiteral("Start Tournament!"));
    QCOMPARE(ui.button("Button5")->text(), QStringLiteral("Load List"));
    QCOMPARE(label("Label29"), QStringLiteral("1th Fight"));
    QCOMPARE(label("Label25"), QStringLiteral("5th Tour | Group B"));
    QCOMPARE(label("Label21"), QStringLiteral("Score"));
    QCOMPARE(ui.form1.Reduct1->text(), QStringLiteral("Edit"));
    QCOMPARE(ui.form1.windowTitle(), QStringLiteral("Tournament"));
    QVERIFY(!ui.form1.Edit3->isHidden());
    QVERIFY(ui.form1.ComboBox1->isHidden());
    QCOMPARE(ui.form1.Edit5->nextInFocusChain(), ui.form1.Edit3); // the level field is third in tab order

    // Switching back must restore the Russian texts, with the arm still the one chosen under
    // Russian.
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("Левая"));
    QCOMPARE(ui.button("Button2")->text(), QStringLiteral("Начать турнир"));
    QtPrompter::setNextAnswer(A::Ok);
    d.close();
}

void TestMainWindow::mainCloseQuestion()
{
    Ui ui;
    ui.open(false, caption(Text::OneArmEvent, false));
    ui.addByButton(QStringLiteral("A"));
    QtPrompter::setNextAnswer(A::Cancel);
    ui.form1.close();
    QVERIFY(ui.form1.isVisible());
    QCOMPARE(QtPrompter::shown().last().caption, QStringLiteral("Выход из программы!"));
    QCOMPARE(QtPrompter::shown().last().text, QStringLiteral("Вы действительно хотите закрыть эту программу?"));
    QCOMPARE(QtPrompter::shown().last().icon, Prompter::Icon::Warning);
    // The default is Cancel, so a stray Enter does not close the program.
    QCOMPARE(QtPrompter::shown().last().defaultAnswer, A::Cancel);
    QCOMPARE(ui.names(), QStringList{"A"});
    QtPrompter::setNextAnswer(A::Ok);
    ui.form1.close();
    QVERIFY(!ui.form1.isVisible());
}

void TestMainWindow::footerLinks()
{
    Ui ui;
    ui.open(true, caption(Text::OneArmEvent, true));
    // The last link is empty. Its label stays hidden while the one for the first link appears, so
    // each is shown on its own account.
    ui.form1.setFooter({QStringLiteral("Made for the table"), QStringLiteral("Сделано для стола"),
                        QStringLiteral("https://example.org/armscore"), QString()});
    QLabel *web = ui.find<QLabel>("Label1");
    QVERIFY(!web->isHidden());
    QVERIFY(ui.find<QLabel>("Label2")->isHidden());
    QVERIFY(!ui.find<QLabel>("Label22")->isHidden());
    QCOMPARE(ui.find<QLabel>("Label18")->text(), QStringLiteral("Made for the table"));
    QTest::mouseClick(web, Qt::LeftButton);
    // The address is recorded by the prompter's facade, where the test can read it after the
    // click.
    QCOMPARE(QtPrompter::opened(), QStringList{"https://example.org/armscore"});
}

void TestMainWindow::startButtonRunsTheEngine()
{
    // Start with three pullers, reached through a cancelled load: the engine refuses.
    Ui ui;
    ui.open(true, caption(Text::OneArmEvent, true));
    for (const char *n : {"A", "B", "C"})
        ui.addByButton(QString::fromLatin1(n));
    QtPrompter::setNextFileName(QString());
    QTest::mouseClick(ui.button("Button5"), Qt::LeftButton);
    QTest::mouseClick(ui.button("Button2"), Qt::LeftButton);
    QCOMPARE(QtPrompter::shown().size(), 1);
    QCOMPARE(QtPrompter::shown()[0].text, caption(Text::TooFewPullers, true));
    // The refusal changes nothing: the button stays enabled, so the scorer can add a puller and
    // press it again.
    QVERIFY(ui.button("Button2")->isEnabled());
}

void TestMainWindow::typedMarkupStaysText()
{
    Ui ui;
    ui.open(true, caption(Text::OneArmEvent, true));
    ui.addByButton(QStringLiteral("<b>Bold</b> & Co"));
    QCOMPARE(ui.names(), QStringList{nb("<b>Bold</b> & Co")});
    QtPrompter::setNextAnswer(A::No);
    ui.openMenu(0);
    ui.choose(ui.form1.delete1);
    // The name reaches the question unchanged, with its tags as plain characters.
    QVERIFY(QtPrompter::shown().last().text.contains(nb("<b>Bold</b> & Co")));
    // A button caption holding "&" shows it, not a shortcut.
    ui.state.control(Control::Button7).text = QStringLiteral("A & B");
    ui.form1.refresh();
    QCOMPARE(ui.button("Button7")->text(), QStringLiteral("A && B"));
}

void TestMainWindow::closingAfterAnUnsavedEndAsksAsNewTournament_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<A>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<A>("defaultAnswer");
    QTest::addColumn<bool>("closed");

    const QString unsavedEn = caption(Text::UnsavedQuestion, true);
    // The unsaved question comes when the tournament is finished and its protocol not saved, and
    // it takes Yes or No. In the other two states the ordinary exit question is asked, with Ok or
    // Cancel. Either way the default answer is the one that keeps the window.
    QTest::newRow("finished, not saved, No: the window stays") << true << true << false << A::No << unsavedEn << A::No << false;
    QTest::newRow("finished, not saved, Yes: closed") << false << true << false << A::Yes
                                                      << caption(Text::UnsavedQuestion, false) << A::No << true;
    QTest::newRow("finished and saved: the exit question") << true << true << true << A::Ok
                                                           << caption(UiText::MainExitQuestion, true) << A::Cancel << true;
    QTest::newRow("entry: the exit question") << false << false << false << A::Cancel
                                              << caption(UiText::MainExitQuestion, false) << A::Cancel << false;
}

void TestMainWindow::closingAfterAnUnsavedEndAsksAsNewTournament()
{
    QFETCH(bool, english);
    QFETCH(bool, finished);
    QFETCH(bool, saved);
    QFETCH(A, answer);
    QFETCH(QString, question);
    QFETCH(A, defaultAnswer);
    QFETCH(bool, closed);

    Ui ui;
    ui.open(english, caption(Text::OneArmEvent, english));
    ui.state.flags.TournamentFinished = finished;
    ui.state.documents.ProtocolSaved = saved;
    // A disabled button cannot take the focus, and after No the focus is expected on this one, so
    // the scorer can save at once.
    ui.state.control(Control::Button4).enabled = true;
    ui.form1.refresh();
    QtPrompter::setNextAnswer(answer);
    ui.form1.close();
    QCOMPARE(QtPrompter::shown().size(), 1);
    QCOMPARE(QtPrompter::shown().last().text, question);
    QCOMPARE(QtPrompter::shown().last().defaultAnswer, defaultAnswer);
    QCOMPARE(ui.form1.isVisible(), !closed);
    if (!closed && finished)
        QCOMPARE(focusName(), QStringLiteral("Button4")); // as New Tournament's No
}

void TestMainWindow::everyButtonHasAKey_data()
{
    QTest::addColumn<Control>("button");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("prepare"); // "file": a cancelled file dialog, "no": No to a question

    QTest::newRow("Load List") << Control::Button5 << QKeySequence(Qt::CTRL | Qt::Key_O) << "file";
    QTest::newRow("Save List") << Control::Button6 << QKeySequence(Qt::CTRL | Qt::Key_S) << "file";
    QTest::newRow("Add To List") << Control::Button1 << QKeySequence(Qt::CTRL | Qt::Key_Return) << "";
    QTest::newRow("Start Tournament") << Control::Button2 << QKeySequence(Qt::Key_F5) << "";
    QTest::newRow("Rating") << Control::Button3 << QKeySequence(Qt::CTRL | Qt::Key_R) << "";
    QTest::newRow("Save Doc File") << Control::Button4 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << "";
    QTest::newRow("New Tournament") << Control::Button7 << QKeySequence(Qt::CTRL | Qt::Key_N) << "no";
}

void TestMainWindow::everyButtonHasAKey()
{
    QFETCH(Control, button);
    QFETCH(QKeySequence, key);
    QFETCH(QString, prepare);

    Ui ui;
    ui.open(true, caption(Text::OneArmEvent, true));
    // The tooltip is expected to begin with the button's caption, so this button is given one, and
    // an empty text would prove nothing.
    ui.state.control(Control::Button7).text = caption(Text::NewTournament, true);
    // All seven are made visible and enabled, whatever the state would say, because a key acts
    // just on a button that can be clicked.
    for (Control c : {Control::Button1, Control::Button2, Control::Button3, Control::Button4, Control::Button5,
                      Control::Button6, Control::Button7}) {
        ui.state.control(c).visible = true;
        ui.state.control(c).enabled = true;
    }
    ui.form1.refresh();
    auto *b = qobject_cast<QPushButton *>(ui.form1.widgetFor(button));
    QVERIFY2(b->toolTip().contains(key.toString(QKeySequence::NativeText)), qPrintable(b->toolTip()));
    QVERIFY(b->toolTip().startsWith(b->text()));

    QSignalSpy clicks(b, &QPushButton::clicked);
    auto press = [&] {
        // Two buttons open a file dialog and one asks a question; the answer is queued just before
        // the key, in time for the click it causes.
        if (prepare == QLatin1String("file"))
            QtPrompter::setNextFileName(QString());
        else if (prepare == QLatin1String("no"))
            QtPrompter::setNextAnswer(A::No);
        // The key is sent while the name field has the focus, so the shortcut has to work in the
        // middle of typing and not be taken by the field.
        ui.edit("Edit1")->setFocus();
        // The first combination of the sequence is split into its key and modifiers, as keyClick()
        // wants them: Ctrl+O becomes the key O with the Control modifier.
        QTest::keyClick(ui.edit("Edit1"), Qt::Key(key[0].key()), key[0].keyboardModifiers());
    };
    press();
    // One click exactly: the key must not press twice, nor be claimed by two shortcuts at once, in
    // which case Qt would press neither.
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(QtPrompter::pendingAnswers(), 0);

    // A key presses only a button that a click could press.
    QtPrompter::reset();
    ui.state.control(button).enabled = false;
    ui.form1.refresh();
    QVERIFY(!b->isEnabled());
    ui.edit("Edit1")->setFocus();
    QTest::keyClick(ui.edit("Edit1"), Qt::Key(key[0].key()), key[0].keyboardModifiers());
    // The count is still the 1 from the first press, so the disabled button was not pressed.
    QCOMPARE(clicks.count(), 1);
}

void TestMainWindow::tabStaysWithTheEntryFields()
{
    Ui ui;
    ui.open(false, caption(Text::OneArmEvent, false));
    ui.addByButton(QStringLiteral("A"));
    ui.edit("Edit1")->setFocus();
    QStringList visited;
    for (int k = 0; k < 4; ++k) {
        // Tab goes each time to the widget that has the focus now. Four steps return to the name
        // field, so neither the names column nor the buttons stand in the circle.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(focusName());
    }
    QCOMPARE(visited, (QStringList{"Edit5", "ComboBox1", "Edit4", "Edit1"}));
}

void TestMainWindow::namesAreWalkedByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("the Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void TestMainWindow::namesAreWalkedByKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Ui ui;
    ui.open(true, caption(Text::OneArmEvent, true));
    for (const char *n : {"A", "B", "C", "D"})
        ui.addByButton(QString::fromLatin1(n));
    // Ctrl+T leads from the entry field into the names and makes the first line current; Tab alone
    // would not get there.
    QTest::keyClick(ui.edit("Edit1"), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(focusName(), QStringLiteral("RichEdit1"));
    QCOMPARE(ui.form1.RichEdit1->currentRow(), 0);
    QTest::keyClick(ui.form1.RichEdit1, Qt::Key_Down);
    QTest::keyClick(ui.form1.RichEdit1, Qt::Key_Down);
    QCOMPARE(ui.form1.RichEdit1->currentRow(), 2);
    QVERIFY(ui.form1.RichEdit1->item(2)->isSelected()); // the line chosen is seen
    QTest::keyClick(ui.form1.RichEdit1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(ui.form1.PopupMenu1->isVisible());
    QCOMPARE(ui.state.participants.SelectedLine, 2);
    QtPrompter::setNextAnswer(A::Yes);
    ui.choose(ui.form1.delete1);
    QCOMPARE(ui.names(), (QStringList{"A", "B", "D"}));
}

void TestMainWindow::longNamesInColumnsAreCutAtTheirEnd()
{
    Ui ui;
    ui.open(true, caption(Text::OneArmEvent, true));
    const QString name = nb("Konstantinopolsky-Wolfeschlegelsteinhausen Maximilian");
    ui.addByButton(QStringLiteral("Konstantinopolsky-Wolfeschlegelsteinhausen Maximilian"));
    // The name goes straight into a bracket column, with the blank already in its stored form, so
    // no tournament has to be run.
    ui.state.AppendShaded(RichEdit::RichEdit7, name);
    ui.form1.refresh();
    for (ColumnView *v : {ui.form1.RichEdit1, ui.form1.RichEdit7}) {
        QCOMPARE(v->textElideMode(), Qt::ElideRight);
        QCOMPARE(v->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff); // never scrolled to the middle
        // The tooltip carries the whole name, since the line shows just its beginning.
        QCOMPARE(v->item(0)->toolTip(), name);
        // Guards the test itself: if the name fitted the column, the checks above would say
        // nothing about cutting.
        QVERIFY(v->fontMetrics().horizontalAdvance(name) > v->viewport()->width()); // too long: it is cut
    }
}

void TestMainWindow::windowOpensOverTheScreenAndTypeFollowsItsSize()
{
    Ui ui;
    ui.open(true, caption(Text::OneArmEvent, true));
    // This screen is smaller than the window's smallest size: it opens at
    // that size, with the desktop's type.
    const QSize smallest = ui.form1.size();
    QCOMPARE(smallest.width(), ui.form1.minimumWidth());
    // All sizes of type below are judged as multiples of the desktop's own size, so the test does
    // not depend on the font set there.
    const double base = QApplication::font().pointSizeF();
    QCOMPARE(ui.form1.font().pointSizeF(), base);
    struct Step {
        double size;
        double least, most; // the type, in the desktop's
    };
    // Larger with the window, never more than in proportion and within
    // bounds; back again with it.
    for (const Step &step : {Step{1.3, 1.15, 1.3}, Step{2.5, 1.6, 1.6}, Step{1.0, 1.0, 1.0}}) {
        ui.form1.resize(smallest * step.size);
        const double points = ui.form1.font().pointSizeF();
        // A hundredth of a point is allowed either way for rounding.
        QVERIFY2(points >= base * step.least - 0.01 && points <= base * step.most + 0.01, qPrintable(QString::number(points)));
        QCOMPARE(ui.form1.RichEdit7->font().pointSizeF(), points);
        QCOMPARE(ui.button("Button2")->font().pointSizeF(), points);
        // The widths that hold the type grow with it: a caption still fits.
        QVERIFY(ui.button("Button2")->width()
                >= ui.button("Button2")->fontMetrics().horizontalAdvance(caption(Text::StartOtherArm, false)));
    }
}

void TestMainWindow::buttonsKeepTheirPlaces()
{
    Ui ui;
    ui.open(true, caption(Text::OneArmEvent, true));
    auto places = [&] {
        // Pending events and the layout are worked off first; otherwise the positions read would
        // be those from before the last change.
        QApplication::processEvents();
        ui.form1.layout()->activate();
        QList<int> x;
        for (const char *b : {"Button5", "Button1", "Button2", "Button4"})
            x.append(ui.button(b)->mapTo(&ui.form1, QPoint()).x());
        return x;
    };
    for (const char *n : {"A", "B", "C"})
        ui.addByButton(QString::fromLatin1(n));
    QVERIFY(ui.button("Button6")->isHidden());
    // Taken while the save button is still hidden: its place has to be kept free so that its
    // appearance moves nothing.
    const QList<int> before = places();
    ui.addByButton(QStringLiteral("D")); // "Save List" appears
    QVERIFY(!ui.button("Button6")->isHidden());
    QCOMPARE(places(), before);
    ui.state.control(Control::Button3).visible = true; // "Rating"
    // Captions of other lengths, in English here and in Russian below, must not push the
    // neighbours aside.
    ui.state.control(Control::Button1).text = caption(Text::SaveChanges, true);
    ui.state.control(Control::Button2).text = caption(Text::StartOtherArm, true);
    ui.form1.refresh();
    QCOMPARE(places(), before);
    ui.state.EnglishUi = false;
    applyMainWindowCaptions(ui.state);
    ui.state.control(Control::Button2).text = caption(Text::StartOtherArm, false);
    ui.form1.refresh();
    QCOMPARE(places(), before);
    // The event is over: "New Tournament" where the start button was.
    ui.state.control(Control::Button2).visible = false;
    ui.state.control(Control::Button7).visible = true;
    ui.state.control(Control::Button7).text = caption(Text::NewTournament, false);
    ui.form1.refresh();
    QCOMPARE(places(), before);
    // Index 2 of the list is the start button, now hidden, and the new button must stand at its
    // left edge.
    QCOMPARE(ui.button("Button7")->mapTo(&ui.form1, QPoint()).x(), before[2]);
}

void TestMainWindow::typeAndArmSurviveTheLanguageAndNewTournament_data()
{
    QTest::addColumn<QString>("arm");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("russian"); // arm, type as shown in Russian
    QTest::addColumn<QStringList>("english");
    const QStringList ru1 = {"Левая", "Борьба на одну руку"}, en1 = {"Left", "One Arm Event"};
    const QStringList ru2 = {"Правая", "Двоеборье"}, en2 = {"Right", "Double-event"};
    // The stored arm and type may be in either language. The first two rows mean the same choice
    // and so expect the same pairs.
    QTest::newRow("chosen in English") << "Left" << "One Arm Event" << ru1 << en1;
    QTest::newRow("chosen in Russian") << "Левая" << "Борьба на одну руку" << ru1 << en1;
    QTest::newRow("double, chosen in English") << "Right" << "Double-event" << ru2 << en2;
}

void TestMainWindow::typeAndArmSurviveTheLanguageAndNewTournament()
{
    QFETCH(QString, arm);
    QFETCH(QString, type);
    QFETCH(QStringList, russian);
    QFETCH(QStringList, english);

    // New Tournament offers the event's data again, in Russian.
    Ui ui;
    ui.state.flags.KeepEventInfo = true;
    ui.state.info.WeightClass = QStringLiteral("80");
    ui.state.info.Arm = arm;
    ui.state.info.EventType = type;
    ui.form1.show();
    QTRY_VERIFY(ui.form14.isVisible());
    TForm14 &d = ui.form14;
    // The data stored in English are shown in Russian, so they are recognised by meaning and not
    // looked up as a text of the current list.
    QCOMPARE((QStringList{d.ComboBox1->currentText(), d.ComboBox3->currentText()}), russian);
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    QCOMPARE((QStringList{d.ComboBox1->currentText(), d.ComboBox3->currentText()}), english);
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    QCOMPARE((QStringList{d.ComboBox1->currentText(), d.ComboBox3->currentText()}), russian);
    // The third click leaves the dialog in English, which is the language the accepted values are
    // then stored in.
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    // Accepted after the switches: the type chosen, not the double-event default.
    QtPrompter::setNextAnswer(A::Ok);
    QTest::mouseClick(d.Button1, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE((QStringList{ui.state.info.Arm, ui.state.info.EventType}), english);
}

// Tournament > Tournament Info...: the dialog again, filled, in the language
// of the moment; incomplete data change nothing; the register stays.
void TestMainWindow::tournamentInfoIsCorrectedWithCompleteDataOnly()
{
    Ui ui;
    // The two hooks stand in for the program's wiring: one opens the dialog when the window asks
    // for a correction, the other counts accepted corrections.
    ui.form1.setCorrectInfo([&] { ui.form14.showForCorrection(); });
    int corrected = 0;
    ui.form14.setInfoCorrected([&] { ++corrected; });
    ui.open(true, caption(Text::OneArmEvent, true), QStringLiteral("80"));
    ui.state.info.EventName = QStringLiteral("Cpu");
    ui.state.info.Arm = QStringLiteral("Right");
    for (const char *n : {"A", "B"})
        ui.addByButton(QString::fromLatin1(n), QStringLiteral("79"));
    QVERIFY(ui.form1.TournamentInfo->isEnabled());
    QTest::keyClick(ui.edit("Edit1"), Qt::Key_I, Qt::ControlModifier);
    TForm14 &d = ui.form14;
    QTRY_VERIFY(d.isVisible());
    QVERIFY(!ui.form1.isInteractive());
    QVERIFY(!ui.form1.TournamentInfo->isEnabled());
    QCOMPARE(d.Edit1->text(), QStringLiteral("Cpu"));
    QCOMPARE(d.Edit2->text(), QStringLiteral("80"));
    QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("Right"));
    QCOMPARE(d.ComboBox3->currentText(), QStringLiteral("One Arm Event"));
    QCOMPARE(ui.state.EnglishUi, 1); // no switch to Russian for a correction

    // Without a weight class: the message, and the event keeps what it has.
    d.Edit1->setText(QStringLiteral("Cup"));
    d.Edit2->clear();
    QTest::mouseClick(d.Button1, Qt::LeftButton);
    QVERIFY(d.isVisible());
    QVERIFY(d.Label8->isVisible());
    QCOMPARE(d.Label8->text(), caption(UiText::InfoMissing, true));
    // Unlike the first entry of the data, an incomplete correction stores nothing: the event keeps
    // both the old name and the old class.
    QCOMPARE(ui.state.info.EventName, QStringLiteral("Cpu"));
    QCOMPARE(ui.state.info.WeightClass, QStringLiteral("80"));

    d.Edit2->setText(QStringLiteral("85"));
    QtPrompter::setNextAnswer(A::Ok); // "Do you want to save information and close window?"
    QTest::mouseClick(d.Button1, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(ui.state.info.EventName, QStringLiteral("Cup"));
    QCOMPARE(ui.state.info.WeightClass, QStringLiteral("85"));
    QCOMPARE(ui.form1.windowTitle(), QStringLiteral("85 | Right"));
    // Reported once, for the complete Accept; the incomplete one before it was not counted.
    QCOMPARE(corrected, 1);
    QVERIFY(ui.form1.isInteractive());
    QCOMPARE(ui.names(), (QStringList{"A", "B"}));

    // After a tournament of the event, its type, arm and language stay.
    ui.state.flags.FirstArmDone = true;
    ui.form1.TournamentInfo->trigger();
    QTRY_VERIFY(d.isVisible());
    QVERIFY(!d.ComboBox3->isEnabled());
    QVERIFY(!d.ComboBox1->isEnabled());
    QVERIFY(!d.BitBtn1->isEnabled());
    QtPrompter::setNextAnswer(A::Ok); // "Do you really want to close this window?"
    d.close();
    QVERIFY(!d.isVisible());
    QCOMPARE(corrected, 1); // closed without Accept: nothing to follow
}

void TestMainWindow::addToListAfterANewTournamentOfThirtyTwo()
{
    Ui ui;
    ui.open(true, caption(Text::OneArmEvent, true));
    // The 32 pullers go straight into the state, which is quicker than typing, but leaves the
    // button enabled; so the next line disables it by hand.
    for (int n = 1; n <= 32; ++n)
        ui.state.appendParticipant(QStringLiteral("P%1").arg(n), LevelFiller, TeamFiller, WeightFiller);
    ui.state.control(Control::Button1).enabled = false; // as the 32nd puller leaves it
    // Finished and saved together: a new tournament then starts without the unsaved question, and
    // no answer is queued for this click.
    ui.state.flags.TournamentFinished = true;
    ui.state.documents.ProtocolSaved = true;
    ui.state.control(Control::Button7).visible = true;
    ui.form1.refresh();
    QTest::mouseClick(ui.button("Button7"), Qt::LeftButton);
    QCOMPARE(ui.state.PullerCount, 0);
    ui.form1.setInfoDialog({});
    QVERIFY(ui.button("Button1")->isVisible());
    // Emptying the table has to give the button back too, or nobody could be added by it after a
    // full list.
    QVERIFY(ui.button("Button1")->isEnabled());
    QtPrompter::setNextAnswer(A::Ok);
    ui.form14.close();
    QTRY_VERIFY(ui.form1.isInteractive());
    ui.addByButton(QStringLiteral("Q1"), QStringLiteral("70"));
    QCOMPARE(ui.state.PullerCount, 1);
}

void TestMainWindow::qtTextsFollowTheLanguage()
{
    // A new button box is built at each call, because its standard text is taken from the
    // translations installed at that moment.
    auto cancelText = [] { return QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(); };
    QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    {
        Ui ui;
        ui.form1.show();
        QTRY_VERIFY(ui.form14.isVisible()); // Russian at every showing
        QCOMPARE(cancelText(), QStringLiteral("Отмена"));
        QTest::mouseClick(ui.form14.BitBtn1, Qt::LeftButton);
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
        QTest::mouseClick(ui.form14.BitBtn1, Qt::LeftButton);
        QCOMPARE(cancelText(), QStringLiteral("Отмена"));
        QtPrompter::setNextAnswer(A::Ok);
        ui.form14.close();
    }
    QCOMPARE(cancelText(), QStringLiteral("Cancel")); // gone with the window
}

void TestMainWindow::typedTextsStopAtTheirBounds()
{
    // A paste or a held key goes no further than the table, the journal and
    // the protocol take.
    Ui ui;
    ui.form1.show();
    QTRY_VERIFY(ui.form14.isVisible());
    // Sevens are used because the weight class and weight fields accept digits, so the length is
    // the one thing that can stop them.
    const QString long300(300, QLatin1Char('7'));
    for (QLineEdit *edit : {ui.form14.Edit1, ui.form14.Edit2, ui.form14.Edit4, ui.form14.Edit5}) {
        QTest::keyClicks(edit, long300);
        QCOMPARE(edit->text().size(), MaxInfoLength);
    }
    // The arm is missing, so the dialog stays open, but the four texts are stored and their
    // lengths can be checked in the state.
    QTest::mouseClick(ui.form14.Button1, Qt::LeftButton); // stored; the arm is still to be chosen
    for (const QString *text : {&ui.state.info.EventName, &ui.state.info.WeightClass, &ui.state.info.Venue,
                                &ui.state.info.EventDate})
        QCOMPARE(text->size(), MaxInfoLength);
    QtPrompter::setNextAnswer(A::Ok);
    ui.form14.close();

    // The same window goes on with an empty weight class, so the long run of digits typed as a
    // weight has no bound to exceed.
    ui.open(true, caption(Text::OneArmEvent, true));
    const std::pair<const char *, int> fields[] = {
        {"Edit1", MaxNameLength}, {"Edit3", MaxLevelLength}, {"Edit4", MaxTeamLength}, {"Edit5", MaxWeightLength}};
    for (const auto &[name, most] : fields) {
        ui.type(name, long300);
        QCOMPARE(ui.edit(name)->text().size(), most);
    }
    QTest::mouseClick(ui.button("Button1"), Qt::LeftButton);
    QCOMPARE(ui.state.PullerCount, 1);
    // The name reaches the table at its full allowed length, with nothing cut on the way from the
    // field.
    QCOMPARE(ui.state.line(RichEdit::RichEdit1, 0), QString(MaxNameLength, QLatin1Char('7')));
}

void TestMainWindow::fileDialogFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("nameFilters");
    // A filter is a chain of description and pattern pairs divided by bars; "List|*.txt" becomes
    // one entry in Qt's form with the pattern in brackets.
    QTest::newRow("described") << "List|*.txt" << QStringList{"List (*.txt)"};
    // When the description equals the pattern, it is not repeated in brackets.
    QTest::newRow("pattern as its own description") << "*.docx|*.docx" << QStringList{"*.docx"};
    QTest::newRow("two types, the first chosen first")
        << "*.docx|*.docx|*.pdf|*.pdf" << QStringList{"*.docx", "*.pdf"};
    // Several patterns of one type are divided by a semicolon on the way in and by a blank for Qt.
    QTest::newRow("several patterns") << "Lists|*.txt;*.lst" << QStringList{"Lists (*.txt *.lst)"};
}

void TestMainWindow::fileDialogFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, nameFilters);
    QCOMPARE(qtNameFilters(filter), nameFilters);
}

// Widgets need a full application object, which this macro creates before the tests run.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
