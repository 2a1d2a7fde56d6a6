// The organiser's desk in the program's windows, offscreen, tried as an
// organiser would: a new competition's divisions edited to two, 60 athletes
// imported from a spreadsheet through the preview, searched as one types,
// weighed in (the class shown at once, the question before a taken class),
// classes given to two tables' queues, each table taking its next class in
// one step from the "Competition" menu and running it, the classes shown
// finished with their winners, the standings and the results book at the
// end; the menu and the windows in both languages.

#include "competition/ClassLists.h"
#include "competition/DeskCaptions.h"
#include "competition/ResultsBook.h"
#include "shell/ColumnView.h"
#include "shell/DeskWindows.h"
#include "shell/Program.h"
#include "tests/common/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace armscore;
using namespace armscore::test;

namespace {

// Stands in for the person at the live fight window: each stage shown is answered at once by
// pressing button 1 through the tournament's own fight rules. That is what lets Button2Click below
// run a tournament to its end with nobody at the keyboard.
class FirstButton : public FightPresenter {
public:
    explicit FirstButton(Tournament &t) : m_t(t) {}
    DialogResult showLive(int stage) override { return m_t.fightRules().button1Click(stage); }

private:
    // Held by reference, so the tournament has to outlive the presenter.
    Tournament &m_t;
};

// 60 athletes of two divisions: 12 in each of Men 70, 80 and 90 (left arm),
// 12 in each of Women 60 and 70 (a double event); eight without a weight yet.
QByteArray entryList()
{
    // The header gives the column order that each row below follows. The Weight column stays empty
    // for the athletes still to be weighed.
    QString csv = QStringLiteral("Name;Team;Division;Weight;Year\n");
    const struct {
        const char *division;
        double base;
    } classes[] = {{"Men", 61}, {"Men", 71}, {"Men", 81}, {"Women", 51}, {"Women", 61}};
    // Runs on across the classes, so athlete numbers are unique: Men are 1 to 36, Women 37 to 60.
    // The weigh-in and the search further down find people by these numbers.
    int n = 0;
    for (const auto &c : classes) {
        for (int i = 0; i < 12; ++i, ++n) {
            // Weights climb by half a kilo: base 61 gives 61.0 to 65.5 for the first ten, and the
            // last two stay blank. The base of 81 is not below 80, so that class is weighed in
            // full, up to 86.5. Four classes with two blanks each make the eight.
            const QString weight = i >= 10 && c.base < 80 ? QString() : QString::number(c.base + i * 0.5, 'f', 1);
            // The two-argument arg call fills %4 and %5 together. Clubs repeat every six athletes,
            // which gives the six standings expected at the end.
            csv += QStringLiteral("%1 Athlete %2;Club %3;%4;%5;%6\n")
                       .arg(QLatin1String(c.division))
                       .arg(n + 1)
                       .arg(n % 6 + 1)
                       .arg(QLatin1String(c.division), weight)
                       .arg(1985 + n % 20);
        }
    }
    return csv.toUtf8();
}

// The search hides rows and does not remove them, so rowCount stays the same and only the hidden
// flag tells what is on view.
int visibleRows(QTableWidget *t)
{
    int n = 0;
    for (int r = 0; r < t->rowCount(); ++r)
        n += !t->isRowHidden(r);
    return n;
}

int rowOf(QTableWidget *t, const QString &text, int column = 0)
{
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, column) && t->item(r, column)->text() == text)
            return r;
    return -1;
}

} // namespace

// Qt Test runs the private slots as tests, apart from init, which it calls before each test and
// each data row, and the slot ending in _data, which feeds the test of the same name.
class TestDeskWindows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void theMenuInBothLanguages_data();
    void theMenuInBothLanguages();
    void anEventFromTheDoorToTheResultsBook();
    void screenshots();

private:
    // The directory is shared by all tests of this object and goes with it, so tests and data rows
    // need file names of their own.
    QString file(const QString &name) { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestDeskWindows::init()
{
    // The prompter's state is static and would otherwise carry over from one test to the next.
    // Headless, it takes the answers and file names set in advance, and keeps what it showed for
    // the tests to read.
    QtPrompter::setHeadless(true);
    QtPrompter::reset();
}

void TestDeskWindows::theMenuInBothLanguages_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("English") << true;
    QTest::newRow("Russian") << false;
}

void TestDeskWindows::theMenuInBothLanguages()
{
    QFETCH(bool, english);
    Program p;
    p.state.EnglishUi = english;
    // Before a competition is open there is nothing to register for; the actions further down are
    // checked once one has been created.
    QVERIFY(!p.competitionMenu.Registration->isEnabled());
    // The flag goes into the name as 1 or 0, so the two data rows create separate files in the
    // shared directory.
    QVERIFY(p.competitionMenu.createCompetition(file(QStringLiteral("menu-%1.armscore").arg(english)),
                                                QStringLiteral("Cup"), {}, {}));
    QMenu *menu = p.form1.mainMenu(TForm1::MainMenu::Competition);
    // Stands in for opening the menu: the captions and enabled states are read only after this
    // signal.
    emit menu->aboutToShow();
    QCOMPARE(p.competitionMenu.Registration->text(), caption(DeskText::MenuRegistration, english));
    // The ampersand marks the keyboard shortcut letter and is not part of the visible words, so it
    // is taken out of the returned copy before comparing.
    QCOMPARE(p.competitionMenu.Classes->text().remove(QLatin1Char('&')), english ? QStringLiteral("Classes...")
                                                                                 : QStringLiteral("Категории..."));
    QCOMPARE(p.competitionMenu.TakeNext->text().remove(QLatin1Char('&')), english ? QStringLiteral("Take Next Class")
                                                                                  : QStringLiteral("Взять следующую категорию"));
    QCOMPARE(p.competitionMenu.TakeClass->text().remove(QLatin1Char('&')), english ? QStringLiteral("Take Class...")
                                                                                   : QStringLiteral("Взять категорию..."));
    QVERIFY(p.competitionMenu.Divisions->isEnabled());
    QVERIFY(!p.competitionMenu.ReleaseClass->isEnabled()); // no class taken
    // A new competition starts with divisions to change, in its language.
    DivisionsWindow *divisions = p.competitionMenu.showDivisions();
    QVERIFY(QTest::qWaitForWindowExposed(divisions));
    QCOMPARE(divisions->DivisionsTable->rowCount(), 3);
    QCOMPARE(divisions->DivisionsTable->item(0, 0)->text(), english ? QStringLiteral("Men") : QStringLiteral("Мужчины"));
    QCOMPARE(divisions->DivisionsTable->horizontalHeaderItem(1)->text(), caption(DeskText::ColumnLimits, english));
    // A bad limit is refused with its message, and nothing changes.
    divisions->DivisionsTable->item(0, 1)->setText(QStringLiteral("60 55"));
    QVERIFY(!divisions->SaveClick());
    QCOMPARE(QtPrompter::shown().last().text, caption(DeskText::LimitsNotIncreasing, english).arg(QStringLiteral("55")));
    QString why;
    // Read from the store, not from the window. The stored first limit is still 55; had the edit
    // gone through, it would be 60.
    QCOMPARE(OrganiserDesk(p.competitionStore).divisions(&why).first().limits.first(), QStringLiteral("55"));
    p.competitionMenu.closeCompetition();
}

void TestDeskWindows::anEventFromTheDoorToTheResultsBook()
{
    const QString path = file(QStringLiteral("event.armscore"));
    Program p;
    p.state.EnglishUi = true;
    // The second program below gets another name, ending in t2, as both run side by side in this
    // process.
    p.state.documents.TempName = QStringLiteral("desk0000t1");
    p.form1.setInfoDialog({});
    QVERIFY(p.competitionMenu.createCompetition(path, QStringLiteral("Northern Cup"), QStringLiteral("Arena"),
                                                QStringLiteral("1 May")));

    // Divisions: Men on the left arm (70 80 90 90+), Women a double event; Juniors removed.
    DivisionsWindow *divisions = p.competitionMenu.showDivisions();
    QVERIFY(QTest::qWaitForWindowExposed(divisions));
    QTableWidget *rows = divisions->DivisionsTable;
    rows->item(0, 1)->setText(QStringLiteral("70 80 90 90+"));
    auto *arms = qobject_cast<QComboBox *>(rows->cellWidget(0, 2));
    // The choice is found by the enum value stored with the item, so the test does not depend on
    // the wording or order of the list. The Women row keeps its preset arms, which later prove to
    // be a double event.
    arms->setCurrentIndex(arms->findData(int(DivisionArms::Left)));
    rows->item(1, 1)->setText(QStringLiteral("60 70 70+"));
    // RemoveClick works on the current row, so row 2 has to be made current first.
    rows->setCurrentCell(2, 0);
    divisions->RemoveClick();
    // The texts of the boxes shown so far go into the failure message, to tell why a row was not
    // removed.
    QStringList shown;
    for (const QtPrompter::Shown &box : QtPrompter::shown())
        shown.append(box.text);
    QVERIFY2(rows->rowCount() == 2, qPrintable(shown.join(QLatin1Char('\n')) + QString::number(rows->currentRow())));
    QVERIFY(divisions->SaveClick());
    QString why;
    OrganiserDesk desk(p.competitionStore);
    QCOMPARE(desk.divisions(&why).size(), 2);
    // One class for each limit: 70, 80, 90, 90+ for Men and 60, 70, 70+ for Women. In the classes
    // window they are rows 0 to 6 in this order, so row 4 is Women 60.
    QCOMPARE(desk.classes(&why).size(), 4 + 3);

    // Registration: 60 athletes from the spreadsheet, through the preview.
    RegistrationWindow *registration = p.competitionMenu.showRegistration();
    QVERIFY(QTest::qWaitForWindowExposed(registration));
    const QString list = file(QStringLiteral("entries.csv"));
    writeBytes(list, entryList());
    int previews = 0;
    // Replaces the modal run of the dialog, which would wait for a user. It is called while the
    // click on ImportButton is still being handled, so it must be set before that click. A dialog
    // other than the import preview is rejected.
    registration->execDialog = [&](QDialog &d) {
        auto *import = qobject_cast<ImportDialog *>(&d);
        if (!import)
            return int(QDialog::Rejected);
        ++previews;
        // The checks sit in a lambda of their own because QCOMPARE and QVERIFY leave with a plain
        // return on failure, which does not fit a function returning int. A failed check is still
        // recorded, and the dialog is then answered as usual.
        [&] {
            QCOMPARE(import->shownPreview().accepted.size(), 60);
            QVERIFY(import->shownPreview().refused.isEmpty());
            QCOMPARE(import->RegisterButton->text(), caption(DeskText::ImportRegister, true).arg(60));
        }();
        QTest::mouseClick(import->RegisterButton, Qt::LeftButton);
        return import->QDialog::result();
    };
    QtPrompter::setNextFileName(list);
    QTest::mouseClick(registration->ImportButton, Qt::LeftButton);
    QCOMPARE(previews, 1);
    QCOMPARE(registration->AthletesTable->rowCount(), 60);
    // 60 registered and 52 of them weighed, as eight came without a weight.
    QCOMPARE(registration->CountLabel->text(), caption(DeskText::Registered, true).arg(60).arg(52));
    // Searched as one types.
    QTest::keyClicks(registration->SearchEdit, QStringLiteral("women athl"));
    QCOMPARE(visibleRows(registration->AthletesTable), 24);
    // These keys are added to the text already there, making "women athlete 37". The first part
    // left the 24 women on view; the number leaves one.
    QTest::keyClicks(registration->SearchEdit, QStringLiteral("ete 37"));
    QCOMPARE(visibleRows(registration->AthletesTable), 1);
    registration->SearchEdit->clear();
    QCOMPARE(visibleRows(registration->AthletesTable), 60);

    // Weigh-in of the eight without a weight: the class shows at once.
    WeighInWindow *weighIn = p.competitionMenu.showWeighIn();
    QVERIFY(QTest::qWaitForWindowExposed(weighIn));
    const QStringList unweighed = {"Men Athlete 11",   "Men Athlete 12",   "Men Athlete 23",   "Men Athlete 24",
                                   "Women Athlete 47", "Women Athlete 48", "Women Athlete 59", "Women Athlete 60"};
    // Paired by position with the names above. They try a decimal comma, a decimal point, and
    // weights exactly on a limit: 70, 80.0 and 60 still belong to the class of that limit, not to
    // the next one.
    const QStringList weights = {"69,5", "70", "79", "80.0", "59", "60", "61", "70"};
    for (int k = 0; k < unweighed.size(); ++k) {
        weighIn->SearchEdit->setText(unweighed[k]);
        // The first Return picks the athlete found, the second, in the weight field, records the
        // weight. The result label must then start with that athlete's name.
        QTest::keyClick(weighIn->SearchEdit, Qt::Key_Return);
        weighIn->WeightEdit->setText(weights[k]);
        QTest::keyClick(weighIn->WeightEdit, Qt::Key_Return);
        QVERIFY2(weighIn->ResultLabel->text().startsWith(unweighed[k]), qPrintable(weighIn->ResultLabel->text()));
    }
    QVERIFY(weighIn->ResultLabel->text().endsWith(QStringLiteral("70 kg, class 70")));
    // Each class with an upper limit now has its ten weighed at import plus two from here, or all
    // twelve from import for Men 90. The open classes stay empty, which also shows that nobody on
    // a limit slipped upwards.
    for (const ClassEntry &c : desk.classes(&why))
        QCOMPARE(c.athletes.size(), c.weightClass.endsWith(QLatin1Char('+')) ? 0 : 12);

    // Classes: table 1 gets Men 70 then Men 80; table 2 Women 60 then Men 90.
    ClassesWindow *classes = p.competitionMenu.showClasses();
    QVERIFY(QTest::qWaitForWindowExposed(classes));
    // The button acts on the table chosen in the box and the row selected, so both are set before
    // the click. The order of the calls is the order of the queue.
    auto queue = [&](const QString &table, int row) {
        classes->TableBox->setCurrentText(table);
        classes->ClassesTable->selectRow(row);
        QTest::mouseClick(classes->AddToQueueButton, Qt::LeftButton);
    };
    queue(QStringLiteral("1"), 0);
    queue(QStringLiteral("1"), 1);
    queue(QStringLiteral("2"), 4);
    queue(QStringLiteral("2"), 2);
    // Men 90 was the second class given to table 2.
    QCOMPARE(classes->ClassesTable->item(2, 5)->text(), QStringLiteral("2 / 2"));

    // Table 1 is this program; table 2 another one on the same competition.
    Program q;
    q.state.EnglishUi = true;
    q.state.documents.TempName = QStringLiteral("desk0000t2");
    q.form1.setInfoDialog({});
    QVERIFY(q.competitionMenu.openCompetition(fileAddress(path), {}));
    // The table number decides whose queue "Take Next Class" draws from, so it is set in both
    // programs before the first trigger.
    p.state.info.TableNumber = QStringLiteral("1");
    q.state.info.TableNumber = QStringLiteral("2");
    // Both presenters have to be in place before Button2Click, which would otherwise have no one
    // to answer the fights.
    FirstButton first(p.tournament), second(q.tournament);
    p.tournament.setPresenter(&first);
    q.tournament.setPresenter(&second);

    p.competitionMenu.TakeNext->trigger();
    QCOMPARE(p.state.info.Division, QStringLiteral("Men"));
    QCOMPARE(p.state.info.WeightClass, QStringLiteral("70"));
    QCOMPARE(p.state.PullerCount, 12);
    QCOMPARE(p.form1.RichEdit1->count(), 12);
    QVERIFY(p.form1.Button2->isEnabled());
    q.competitionMenu.TakeNext->trigger();
    QCOMPARE(q.state.info.Division, QStringLiteral("Women"));
    QCOMPARE(q.state.info.EventType, QStringLiteral("Double-event"));
    // A late withdrawal at the table before the start.
    for (RichEdit c : {RichEdit::RichEdit1, RichEdit::RichEdit2, RichEdit::RichEdit3, RichEdit::RichEdit4,
                       RichEdit::RichEdit6})
        q.state.column(c).removeAt(11);
    q.state.PullerCount = 11;
    // The weigh-in asks before a class a table has taken (No: nothing changes).
    weighIn->SearchEdit->setText(QStringLiteral("Women Athlete 37"));
    QTest::keyClick(weighIn->SearchEdit, Qt::Key_Return);
    weighIn->WeightEdit->setText(QStringLiteral("55"));
    QtPrompter::setNextAnswer(Prompter::Answer::No);
    weighIn->WeighClick();
    QCOMPARE(QtPrompter::shown().last().defaultAnswer, Prompter::Answer::No);
    QVERIFY(QtPrompter::shown().last().text.contains(QStringLiteral("table 2")));

    // Men pull with the left arm only, so one run finishes the class. Women 60 is a double event
    // and needs two runs, one for each arm.
    QCOMPARE(p.tournament.Button2Click(), RunOutcome::Finished);
    QCOMPARE(q.tournament.Button2Click(), RunOutcome::Finished);
    QCOMPARE(q.tournament.Button2Click(), RunOutcome::Finished); // the other arm
    // The results were written by the two programs' tournaments, so the window is refreshed before
    // its status column is read.
    classes->refresh();
    QVERIFY(classes->ClassesTable->item(0, 4)->text().startsWith(QStringLiteral("finished: Men Athlete")));
    // The live page names the classes with their divisions.
    QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(p.live.feed().page()).contains(QStringLiteral("\"Women 60\"")), 15000);
    QVERIFY(QString::fromUtf8(p.live.feed().page()).contains(QStringLiteral("\"Men 70\"")));
    QVERIFY(classes->ClassesTable->item(4, 4)->text().startsWith(QStringLiteral("finished: Women Athlete")));

    // The next class of each queue, in one step after the finished tournament.
    QtPrompter::setNextAnswer(Prompter::Answer::Yes); // the unsaved protocol may go
    p.competitionMenu.TakeNext->trigger();
    QCOMPARE(p.state.info.WeightClass, QStringLiteral("80"));
    QCOMPARE(p.state.PullerCount, 12);
    // The protocol of Men 70 is gone, so the new class starts with an empty log.
    QVERIFY(p.state.log.isEmpty());
    QCOMPARE(p.tournament.Button2Click(), RunOutcome::Finished);
    QtPrompter::setNextAnswer(Prompter::Answer::Yes);
    q.competitionMenu.TakeNext->trigger();
    QCOMPARE(q.state.info.WeightClass, QStringLiteral("90"));
    // Men 90 is left arm only, so a single run is enough after the double event.
    QCOMPARE(q.tournament.Button2Click(), RunOutcome::Finished);

    // Four classes recorded (five tournaments), each tied to its class.
    const QVector<TournamentRecord> records = p.competitionStore.records(true, &why);
    // Men 70, Men 80 and Men 90 leave one record each and Women 60 leaves two, one for each arm: 3
    // + 2 = 5 tournaments for four finished classes.
    QCOMPARE(records.size(), 5);
    int finished = 0;
    for (const ClassEntry &c : desk.classes(&why))
        finished += c.status == ClassEntry::Status::Finished;
    QCOMPARE(finished, 4);
    for (const TournamentRecord &r : records)
        QVERIFY(!r.classId.isEmpty() && !r.division.isEmpty());
    // The standings and the book at the end.
    BookContents contents;
    QVERIFY2(readBookContents(p.competitionStore, contents, true, &why), qPrintable(why));
    // One standing for each of the clubs 1 to 6 in the entry list.
    QCOMPARE(contents.standings.size(), 6);
    const QString book = file(QStringLiteral("book.docx"));
    QVERIFY2(writeResultsBook(contents, book, true, &why), qPrintable(why));
    // Only a lower bound on the size: it shows that a document with content was written, not what
    // it says.
    QVERIFY(QFileInfo(book).size() > 10000);
    // The class lists, as a document and as CSV.
    QtPrompter::setNextFileName(file(QStringLiteral("lists.docx")));
    classes->ListsClick();
    QCOMPARE(QtPrompter::opened().last(), file(QStringLiteral("lists.docx")));
    const QString csv = QString::fromUtf8(classListsCsv(classes->classes(), true));
    // One header line and one line for each athlete. The women are listed once although they pull
    // with both arms.
    QCOMPARE(csv.count(QStringLiteral("\r\n")), 1 + 60);
    q.competitionMenu.closeCompetition();
    p.competitionMenu.closeCompetition();
}

// With ARMSCORE_SCREENSHOTS=DIR: the desk's windows in both languages.
void TestDeskWindows::screenshots()
{
    const QString dir = qEnvironmentVariable("ARMSCORE_SCREENSHOTS");
    // QSKIP returns from the test, so an ordinary run makes no pictures and is not counted as
    // failed.
    if (dir.isEmpty())
        QSKIP("ARMSCORE_SCREENSHOTS is not set");
    for (bool en : {true, false}) {
        Program p;
        p.state.EnglishUi = en;
        applyMainWindowCaptions(p.state);
        p.form1.setInfoDialog({});
        const QString path = file(QStringLiteral("shots-%1.armscore").arg(en));
        QVERIFY(p.competitionMenu.createCompetition(path, en ? QStringLiteral("Northern Cup") : QStringLiteral("Кубок Севера"),
                                                    {}, {}));
        const QString list = file(QStringLiteral("shots.csv"));
        writeBytes(list, entryList());
        RegistrationWindow *registration = p.competitionMenu.showRegistration();
        // Shows the preview without a modal loop, gives it 100 ms to paint, takes the picture and
        // accepts, so that the import goes on and the windows pictured later have athletes in
        // them.
        registration->execDialog = [&](QDialog &d) {
            d.show();
            QTest::qWait(100);
            d.grab().save(dir + QStringLiteral("/desk-import-%1.png").arg(en ? "en" : "ru"));
            d.accept();
            return int(QDialog::Accepted);
        };
        // A new competition names its divisions in its own language, so for Russian the list has
        // to say the same. The semicolons around the word keep the change to the Division column:
        // the name "Men Athlete 1" is left as it is.
        writeBytes(list, QString::fromUtf8(entryList()).replace(QStringLiteral(";Men;"), en ? QStringLiteral(";Men;") : QStringLiteral(";Мужчины;"))
                             .replace(QStringLiteral(";Women;"), en ? QStringLiteral(";Women;") : QStringLiteral(";Женщины;")).toUtf8());
        registration->importFile(list);
        const QString suffix = en ? QStringLiteral("en") : QStringLiteral("ru");
        // The list is built before the loop starts, so all four windows have been opened by the
        // time the first is pictured. Each file is named after the window's object name and the
        // language.
        for (QWidget *w : std::initializer_list<QWidget *>{p.competitionMenu.showDivisions(), registration,
                                                            p.competitionMenu.showWeighIn(),
                                                            p.competitionMenu.showClasses()}) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            w->grab().save(dir + QStringLiteral("/desk-") + w->objectName() + QLatin1Char('-') + suffix +
                           QStringLiteral(".png"));
        }
        // Milliseconds to keep the windows up for a look. An unset variable reads as 0, so by
        // default there is no pause.
        QTest::qWait(qEnvironmentVariableIntValue("ARMSCORE_SCREENSHOT_WAIT"));
        p.competitionMenu.closeCompetition();
    }
}

// Supplies main with an application object and runs the tests. The class with Q_OBJECT is defined
// in this source file, so its generated moc code has to be included here as well.
QTEST_MAIN(TestDeskWindows)
#include "tst_deskwindows.moc"
