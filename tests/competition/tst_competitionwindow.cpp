// The competition in the program's windows, offscreen: the "Competition"
// menu in both languages, a new competition through its dialogs, the title
// showing it, a tournament played in the program recorded into it (and on
// the live page from the competition's store while it is open), the
// results window following another table's record by itself, and a double
// click on a class showing its final table and opening its protocol.

#include "competition/CompetitionCaptions.h"
#include "shell/CompetitionDialogs.h"
#include "shell/CompetitionWindow.h"
#include "shell/FightDialog.h"
#include "shell/Program.h"
#include "tests/common/CompetitionFixture.h"

#include <QAction>
#include <QDir>
#include <QProgressBar>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QtTest>

using namespace armscore;
using namespace armscore::test;

namespace {

// Decides every fight for the first button.
class FirstButton : public FightPresenter {
public:
    explicit FirstButton(Tournament &t) : m_t(t) {}
    // Goes straight to the rules with no dialog, so a whole tournament runs inside one
    // Button2Click() without waiting for input.
    DialogResult showLive(int stage) override { return m_t.fightRules().button1Click(stage); }

private:
    Tournament &m_t;
};

// Runs `act` on the modal dialog of type D once it is up (looking for it
// every 10 ms, 500 times at the most).
template <class D> void whenModal(const std::function<void(D *)> &act, int tries = 0)
{
    // Call this before the action that opens the dialog: a modal dialog blocks its caller, and the
    // timer then fires inside the dialog's own event loop. Each miss plans the next look, so it
    // gives up after about 5 s (500 times 10 ms). Giving up is silent: a test notices it through a
    // value that `act` was to set, such as `refused` or `owner`.
    QTimer::singleShot(10, [act, tries] {
        if (auto *d = qobject_cast<D *>(QApplication::activeModalWidget()))
            act(d);
        else if (tries < 500)
            whenModal<D>(act, tries + 1);
    });
}

// A click at `at` of `widget`, sent to its window as the window system sends it.
void clickIn(QWidget *window, QWidget *widget, QPoint at)
{
    // The click goes to the QWindow because QTest's widget overload delivers straight to the
    // widget, past the blocking that a modal dialog puts on other windows. `window` must be an
    // ancestor of `widget` for mapTo(), and must have been shown, or it has no window handle yet.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
}

} // namespace

// Each test builds a Program of its own. What the tests share is m_dir, one temporary folder for
// the whole run, and the static state of QtPrompter, which init() resets. A new test therefore
// needs a file name that no other test uses, or it meets that test's competition.
class TestCompetitionWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void theMenuInBothLanguages_data();
    void theMenuInBothLanguages();
    void aNewCompetitionThroughItsDialogs();
    void aTournamentOfTheProgramIsRecorded();
    void theReplaceQuestionWaitsUntilNoFightIsOnTheTable();
    void theResultsWindowFollowsAnotherTable();
    void theResultsWindowTakesInputWhileAFightDialogWaits();
    void theBookIsWrittenInTheBackgroundAndCancelled();
    void theResultsWindowStaysInFrontAfterItsMessage();
    void screenshots();

private:
    QString file(const QString &name) { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestCompetitionWindow::init()
{
    // Headless, the prompter records its boxes and answers from what the test queued, so no box
    // waits for a person. Qt Test calls init() before each test and data row; that also restores
    // the mode when a failed check returned from a test that had switched it off.
    QtPrompter::setHeadless(true);
    QtPrompter::reset();
}

void TestCompetitionWindow::theMenuInBothLanguages_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("English") << true;
    QTest::newRow("Russian") << false;
}

void TestCompetitionWindow::theMenuInBothLanguages()
{
    QFETCH(bool, english);
    Program p;
    p.state.EnglishUi = english ? 1 : 0;
    p.form1.refresh();
    QMenu *menu = p.form1.findChild<QMenu *>(QStringLiteral("CompetitionMenu"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), english ? QStringLiteral("&Competition") : QStringLiteral("&Соревнование"));
    // Stands in for opening the menu: QMenu emits this signal just before it shows, and the
    // entries are read as they are after it.
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts.append(a->text());
    // Compared through caption(), so a change of wording there needs no change here; the menu's
    // title above is the one text spelled out.
    for (CompetitionText t : {CompetitionText::MenuNew, CompetitionText::MenuOpen, CompetitionText::MenuConnect,
                              CompetitionText::MenuResults, CompetitionText::MenuClose})
        QVERIFY(texts.contains(caption(t, english)));
    // Without a competition there are no results to show or to close.
    QVERIFY(!p.competitionMenu.Results->isEnabled());
    QVERIFY(!p.competitionMenu.Close->isEnabled());
    QVERIFY(p.competitionMenu.New->isEnabled());
    // With no competition the title is the bare caption; an open one adds a dash and its name,
    // which the next test checks.
    QCOMPARE(p.form1.windowTitle(), p.state.window.WindowCaption);
}

void TestCompetitionWindow::aNewCompetitionThroughItsDialogs()
{
    Program p;
    p.state.EnglishUi = true;
    const QString path = file(QStringLiteral("open-cup"));
    // A name is needed: the first Accept without one is refused in the dialog.
    bool refused = false;
    // Set up before trigger(), which does not return while the dialog is up. `refused` is read
    // between the two clicks: after the empty name the dialog must still be visible, with its
    // message showing. If the first click were accepted, or the dialog never came, the flag would
    // stay false.
    whenModal<CompetitionInfoDialog>([&refused](CompetitionInfoDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        refused = d->isVisible() && d->Message->isVisible();
        d->NameEdit->setText(QStringLiteral("Open Cup"));
        d->VenueEdit->setText(QStringLiteral("Arena"));
        d->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
    });
    // Also queued ahead, for the file dialog that follows. The name has no suffix, so finding
    // open-cup.armscore afterwards shows that the program added it.
    QtPrompter::setNextFileName(path);
    p.competitionMenu.New->trigger();
    QVERIFY(refused);
    QVERIFY(QFile::exists(path + QStringLiteral(".armscore")));
    QVERIFY(p.competitionStore.isOpen());
    QCOMPARE(p.competitionStore.info().name, QStringLiteral("Open Cup"));
    QCOMPARE(p.competitionStore.info().venue, QStringLiteral("Arena"));
    QVERIFY(p.form1.windowTitle().endsWith(QStringLiteral(" — Open Cup")));
    QVERIFY(p.competitionMenu.Results->isEnabled());

    // A file that is no competition is refused with a message; the open one is closed first.
    QFile other(file(QStringLiteral("list.txt")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("Ivanov\t1\tTeam\t80\n");
    other.close();
    QtPrompter::setNextFileName(other.fileName());
    p.competitionMenu.Open->trigger();
    // The failed open does not bring the earlier competition back, so the title must lose its name
    // as well.
    QVERIFY(!p.competitionStore.isOpen());
    QCOMPARE(QtPrompter::shown().size(), 1);
    QCOMPARE(QtPrompter::shown()[0].icon, Prompter::Icon::Error);
    QCOMPARE(p.form1.windowTitle(), p.state.window.WindowCaption);

    QtPrompter::setNextFileName(path + QStringLiteral(".armscore"));
    p.competitionMenu.Open->trigger();
    QVERIFY(p.competitionStore.isOpen());
    p.competitionMenu.Close->trigger();
    QVERIFY(!p.competitionStore.isOpen());
    QVERIFY(!p.competitionMenu.Results->isEnabled());
}

void TestCompetitionWindow::aTournamentOfTheProgramIsRecorded()
{
    Program p;
    p.state.EnglishUi = true;
    p.state.info.EventType = QStringLiteral("Double-event");
    p.state.info.WeightClass = QStringLiteral("85");
    p.state.info.Arm = QStringLiteral("Right");
    p.state.documents.TempName = QStringLiteral("cwtest0001");
    QVERIFY(p.competitionMenu.createCompetition(file(QStringLiteral("program.armscore")), QStringLiteral("Cup"), {}, {}));
    QVERIFY(p.live.storeBoard());
    // Addresses are compared: the feed must serve the store's own board, not another with equal
    // contents. The cast comes first because a base class part can lie at a different address than
    // the whole object.
    QCOMPARE(&p.live.feed().board(), static_cast<CompetitionBoard *>(p.live.storeBoard()));
    // The columns are parallel lists, one line for each puller, and PullerCount is raised along
    // with them by hand. The teams alternate with i % 2: Team 0, 1, 0, 1, 0.
    for (int i = 0; i < 5; ++i) {
        p.state.column(RichEdit::RichEdit6).append(QString::number(i + 1));
        p.state.column(RichEdit::RichEdit1).append(QStringLiteral("Puller %1").arg(i + 1));
        p.state.column(RichEdit::RichEdit2).append(LevelFiller);
        p.state.column(RichEdit::RichEdit3).append(QStringLiteral("Team %1").arg(i % 2));
        p.state.column(RichEdit::RichEdit4).append(WeightFiller);
        p.state.PullerCount += 1;
    }
    // Takes the place of the program's own presenter, which would open a FightDialog and wait for
    // a click.
    FirstButton presenter(p.tournament);
    p.tournament.setPresenter(&presenter);
    QCOMPARE(p.tournament.Button2Click(), RunOutcome::Finished);
    QCOMPARE(p.tournament.Button2Click(), RunOutcome::Finished); // the other arm
    // Sent in the background: the table waited for nothing.
    QTRY_COMPARE_WITH_TIMEOUT(p.recorder.waiting(), 0, 15000);
    QString why;
    const QVector<TournamentRecord> records = p.competitionStore.records(true, &why);
    // One record for each of the two runs above. The second carries the combined ranking, with one
    // entry for each of the five pullers.
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[1].combined.size(), 5); // the program's protocol gave the combined ranking

    // The live page has both arms from the store, once they are recorded.
    auto finished = [&p] {
        // A page that cannot be parsed, or one without this key, also counts as 0. The wait for 2
        // below therefore has to come before the final check for 0, or that check would prove
        // nothing.
        return QJsonDocument::fromJson(p.live.feed().page()).object().value(QLatin1String("finished")).toArray().size();
    };
    // Polled separately: an empty recorder says that the store has the records, not that the feed
    // has read them yet.
    QTRY_COMPARE_WITH_TIMEOUT(finished(), 2, 15000);
    p.competitionMenu.closeCompetition();
    QVERIFY(!p.live.storeBoard());
    // This run alone again: the classes ended while the competition was open went to the store.
    QCOMPARE(finished(), 0);
}

void TestCompetitionWindow::theReplaceQuestionWaitsUntilNoFightIsOnTheTable()
{
    Program p;
    p.state.EnglishUi = true;
    p.state.info.EventType = QStringLiteral("One Arm Event");
    p.state.info.EventName = QStringLiteral("Cup");
    p.state.info.WeightClass = QStringLiteral("65");
    p.state.info.Arm = QStringLiteral("Right");
    p.state.documents.TempName = QStringLiteral("cwtest0002");
    const QString path = file(QStringLiteral("asked.armscore"));
    QVERIFY(p.competitionMenu.createCompetition(path, QStringLiteral("Cup"), {}, {}));
    {
        // Another table recorded the class before.
        CompetitionStore other;
        // A second store on the same file plays the other table. MustExist keeps a wrong path from
        // passing as a new competition, and the inner block closes this store before the
        // tournament starts.
        QVERIFY(other.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, true, nullptr));
        // The same weight class as the program's, but 4 pullers against the 5 entered below, so
        // the count at the end tells whose record is the current one.
        TournamentRecord theirs = syntheticRecord(3, 4, QStringLiteral("65"));
        theirs.tableNumber = QStringLiteral("9");
        QCOMPARE(other.write(theirs, nullptr), CompetitionStore::Written::Stored);
    }
    for (int i = 0; i < 5; ++i) {
        p.state.column(RichEdit::RichEdit6).append(QString::number(i + 1));
        p.state.column(RichEdit::RichEdit1).append(QStringLiteral("Puller %1").arg(i + 1));
        p.state.column(RichEdit::RichEdit2).append(LevelFiller);
        p.state.column(RichEdit::RichEdit3).append(TeamFiller);
        p.state.column(RichEdit::RichEdit4).append(WeightFiller);
        p.state.PullerCount += 1;
    }
    // Each fight takes its time on the table: the store's answer comes
    // meanwhile, and nothing is asked while a fight waits.
    struct SlowTable : FightPresenter {
        explicit SlowTable(Tournament &t) : t(t) {}
        DialogResult showLive(int stage) override
        {
            // qWait() runs the event loop for 50 ms, so the store's answer can arrive and a
            // question asked too early would show itself. A plain sleep would hold the events back
            // and prove nothing.
            QTest::qWait(50);
            // Adds up the boxes shown so far, so one early box is counted again at each later
            // fight: shown during the second of four fights, it adds 3. The sum is meaningful just
            // as zero or not zero.
            questionsDuringFights += int(QtPrompter::shown().size());
            return t.fightRules().button1Click(stage);
        }
        Tournament &t;
        int questionsDuringFights = 0;
    } table(p.tournament);
    p.tournament.setPresenter(&table);
    // Queued before the run, though the question is due after it: were it asked early, it would be
    // answered and counted in place of blocking the test.
    QtPrompter::setNextAnswer(Prompter::Answer::Yes);
    QCOMPARE(p.tournament.Button2Click(), RunOutcome::Finished);
    QCOMPARE(table.questionsDuringFights, 0);
    QCOMPARE(QtPrompter::shown().size(), 0); // nor during the protocol's fill
    // Between tournaments the question comes, and Yes is recorded.
    QTRY_COMPARE_WITH_TIMEOUT(p.recorder.waiting(), 0, 15000);
    QCOMPARE(QtPrompter::shown().size(), 1);
    QCOMPARE(QtPrompter::shown()[0].caption, caption(CompetitionText::ReplaceCaption, true));
    QVERIFY(QtPrompter::shown()[0].text.contains(QStringLiteral("table 9")));
    QString why;
    const QVector<TournamentRecord> current = p.competitionStore.records(true, &why);
    // One record, not two: Yes put this table's result in the place of table 9's, and the 5
    // pullers below confirm it.
    QCOMPARE(current.size(), 1);
    QCOMPARE(current[0].pullers.size(), 5);
    p.competitionMenu.closeCompetition();
}

void TestCompetitionWindow::theResultsWindowFollowsAnotherTable()
{
    Program p;
    p.state.EnglishUi = false;
    const QString path = file(QStringLiteral("followed.armscore"));
    QVERIFY(p.competitionMenu.createCompetition(path, QStringLiteral("Кубок"), {}, {}));
    CompetitionWindow *window = p.competitionMenu.showResults();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Empty at first, and the test asks for no refresh afterwards, so the rows that come must be
    // the window's own doing.
    QCOMPARE(window->ClassesTable->rowCount(), 0);
    QCOMPARE(window->Tabs->tabText(1), QStringLiteral("Командный зачёт"));

    // Another table records into the same competition.
    CompetitionStore other;
    QVERIFY(other.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, true, nullptr));
    // 9 pullers here and 7 in the women's class: the final table and the pullers' list are checked
    // against these numbers below.
    TournamentRecord men = syntheticRecord(1, 9, QStringLiteral("80"));
    TournamentRecord women = syntheticRecord(2, 7, QStringLiteral("60"));
    women.eventName = QStringLiteral("Cup Women");
    QString why;
    QCOMPARE(other.write(men, &why), CompetitionStore::Written::Stored);
    QTRY_COMPARE_WITH_TIMEOUT(window->ClassesTable->rowCount(), 1, 10000);
    QCOMPARE(other.write(women, &why), CompetitionStore::Written::Stored);
    QTRY_COMPARE_WITH_TIMEOUT(window->ClassesTable->rowCount(), 2, 10000);
    // The record's text may hold no-break spaces (U+00A0) where the cell has plain ones, so they
    // are replaced before comparing.
    QCOMPARE(window->ClassesTable->item(0, 5)->text(), QString(men.winner()).replace(QChar(0x00A0), ' '));

    // The standings of every class, then of the women's class alone.
    const QVector<TeamStanding> all = computeStandings(resultLines({men, women}));
    // The expected rows come from computeStandings() on the records in hand. This checks what the
    // window reads and filters, not the scoring rules themselves.
    QCOMPARE(window->StandingsTable->rowCount(), all.size());
    QCOMPARE(window->ClassFilter->count(), 2);
    // With nothing checked the standings cover all classes; checking one narrows them to it. The
    // item is found by the class key it carries in Qt::UserRole, so the order of the list does not
    // matter.
    for (int i = 0; i < window->ClassFilter->count(); ++i)
        if (window->ClassFilter->item(i)->data(Qt::UserRole).toString() == women.classKey())
            window->ClassFilter->item(i)->setCheckState(Qt::Checked);
    const QVector<TeamStanding> womens = computeStandings(resultLines({women}));
    // Read in the background: shown when the reading comes.
    QTRY_COMPARE_WITH_TIMEOUT(window->StandingsTable->rowCount(), womens.size(), 10000);
    QCOMPARE(window->StandingsTable->item(0, 1)->text(), womens[0].team);
    QCOMPARE(window->StandingsTable->item(0, 2)->text(), QString::number(womens[0].points));
    // 9 + 7 = 16: the filter on the standings leaves the pullers' table whole.
    QCOMPARE(window->PullersTable->rowCount(), 16);

    // A double click: the final table, and the protocol made again and opened.
    window->ClassesTable->cellDoubleClicked(0, 0);
    // Waited for, since the dialog need not be up when the signal returns. Row 0 is the men's
    // class, hence the 9 rows expected in it.
    QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QDialog *>(QStringLiteral("FinalTable")), 10000);
    QDialog *finalTable = window->findChild<QDialog *>(QStringLiteral("FinalTable"));
    QVERIFY(finalTable->isVisible());
    auto *rows = finalTable->findChild<QTableWidget *>(QStringLiteral("FinalTableView"));
    QCOMPARE(rows->rowCount(), 9);
    QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("1"));
    // Headless, the prompter notes the path in place of starting a desktop program. The file
    // itself must exist, so the protocol really was written.
    QCOMPARE(QtPrompter::opened().size(), 1);
    QVERIFY(QtPrompter::opened()[0].endsWith(QStringLiteral(".docx")));
    QVERIFY(QFile::exists(QtPrompter::opened()[0]));
    finalTable->close();
}

void TestCompetitionWindow::theResultsWindowTakesInputWhileAFightDialogWaits()
{
    Program p;
    p.state.EnglishUi = true;
    p.state.info.EventType = QStringLiteral("One Arm Event");
    p.state.info.WeightClass = QStringLiteral("70");
    p.state.info.Arm = QStringLiteral("Left");
    p.state.documents.TempName = QStringLiteral("cwtest0002");
    QVERIFY(p.competitionMenu.createCompetition(file(QStringLiteral("during.armscore")), QStringLiteral("Cup"), {}, {}));
    for (int i = 0; i < 4; ++i)
        p.state.appendParticipant(QStringLiteral("Puller %1").arg(i + 1), LevelFiller, TeamFiller, WeightFiller);
    p.form1.setInfoDialog({});
    p.form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.form1));
    CompetitionWindow *window = p.competitionMenu.showResults();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Starts from a known tab, so that index 1 later can come from the click alone.
    window->Tabs->setCurrentIndex(0);

    // The guard is static and would outlast this test. It is read here and put back right after
    // the run, ahead of the checks, because a failed check returns at once.
    const auto guard = FightDialog::inputGuard();
    FightDialog::setInputGuard(std::chrono::milliseconds(0));
    // The two spies tell the windows apart: the results window must take its one click, the held
    // main window none.
    QSignalSpy refreshed(window->RefreshButton, &QPushButton::clicked);
    QSignalSpy mainWindowClicked(p.form1.Button3, &QPushButton::clicked);
    int showings = 0;
    bool tabTaken = false;
    bool heldTheMainWindowOnly = false;
    QTimer ticks;
    ticks.setInterval(5);
    // Button2Click() below returns when the class is over, so the test has to act from a timer
    // that fires inside the dialogs' event loops. A tick that finds no fight dialog on top does
    // nothing.
    connect(&ticks, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<FightDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        if (++showings == 1) {
            // While the first fight waits: a tab, and the refresh button, by
            // mouse through the window system, which keeps clicks from the
            // windows a dialog holds.
            QTabBar *bar = window->Tabs->tabBar();
            clickIn(window, bar, bar->tabRect(1).center());
            tabTaken = window->Tabs->currentIndex() == 1;
            clickIn(window, window->RefreshButton, window->RefreshButton->rect().center());
            // The main window is held: its buttons take no click.
            clickIn(&p.form1, p.form1.Button3, p.form1.Button3->rect().center());
            // Qt::WindowModal holds the dialog's parent and the windows above it;
            // Qt::ApplicationModal would hold the results window too.
            heldTheMainWindowOnly = dialog->windowModality() == Qt::WindowModal;
        }
        // Sent directly to the button on each tick that finds a visible dialog, the first
        // included, so the tournament keeps moving to its end.
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    ticks.start();
    const RunOutcome outcome = p.tournament.Button2Click();
    ticks.stop();
    FightDialog::setInputGuard(guard);
    QCOMPARE(outcome, RunOutcome::Finished);
    QVERIFY(showings >= 6);
    QVERIFY(tabTaken);
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(mainWindowClicked.count(), 0);
    QVERIFY(heldTheMainWindowOnly);
    // The class it ran is in the window once recorded.
    QTRY_COMPARE_WITH_TIMEOUT(window->ClassesTable->rowCount(), 1, 10000);
}

void TestCompetitionWindow::theBookIsWrittenInTheBackgroundAndCancelled()
{
    Program p;
    p.state.EnglishUi = true;
    const QString path = file(QStringLiteral("background.armscore"));
    QVERIFY(p.competitionMenu.createCompetition(path, QStringLiteral("Cup"), {}, {}));
    {
        CompetitionStore other;
        QVERIFY(other.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, true, nullptr));
        // 400 classes make the export long enough to be caught halfway. The weight classes 1000 to
        // 1399 keep the records apart as different classes. Each has 8 + k % 20 pullers: 8 for k =
        // 0, 27 for k = 19, 8 again for k = 20.
        for (int k = 0; k < 400; ++k)
            QCOMPARE(other.write(syntheticRecord(unsigned(k + 1), 8 + k % 20, QString::number(1000 + k)), nullptr),
                     CompetitionStore::Written::Stored);
    }
    CompetitionWindow *window = p.competitionMenu.showResults();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_COMPARE_WITH_TIMEOUT(window->ClassesTable->rowCount(), 400, 20000);

    // Cancelled as soon as it has begun: no file, and the window was usable meanwhile.
    QTemporaryDir out;
    const QString book = out.filePath(QStringLiteral("book.docx"));
    QtPrompter::setNextFileName(book);
    QTest::mouseClick(window->BookButton, Qt::LeftButton);
    // A value above 0 is asked for besides the visible bar, so the cancel meets an export already
    // at work and not one about to start.
    QTRY_VERIFY_WITH_TIMEOUT(window->ExportProgress->isVisible() && window->ExportProgress->value() > 0, 20000);
    QVERIFY(!window->BookButton->isEnabled() && !window->CsvButton->isEnabled());
    // Changing the tab shows that the window handles input during the export. The value still
    // being below the maximum just afterwards shows that the export had not simply ended by then.
    QTest::mouseClick(window->Tabs->tabBar(), Qt::LeftButton, {}, window->Tabs->tabBar()->tabRect(2).center());
    QCOMPARE(window->Tabs->currentIndex(), 2);
    QVERIFY(window->ExportProgress->value() < window->ExportProgress->maximum());
    QTest::mouseClick(window->CancelButton, Qt::LeftButton);
    // The cancel takes effect some time after the click, so the bar's going is waited for before
    // the folder is looked at.
    QTRY_VERIFY_WITH_TIMEOUT(window->ExportProgress->isHidden(), 30000);
    QVERIFY(window->BookButton->isEnabled());
    QVERIFY(!QFile::exists(book));
    // The whole folder is listed, hidden entries included, so a half-written file left under some
    // other name would be noticed too.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(QtPrompter::shown().size(), 1);
    // A cancelled export is told as a failed one, with the cancelling put in as the reason.
    QCOMPARE(QtPrompter::shown()[0].text,
             caption(CompetitionText::ExportFailed, true).arg(caption(CompetitionText::ExportCancelled, true)));
    QVERIFY(QtPrompter::opened().isEmpty());

    // The CSV, written in full, is told where it went.
    const QString csv = out.filePath(QStringLiteral("results.csv"));
    QtPrompter::setNextFileName(csv);
    QTest::mouseClick(window->CsvButton, Qt::LeftButton);
    // Two boxes, because the one about the cancelled book is still on record: nothing has reset
    // the prompter since.
    QTRY_VERIFY_WITH_TIMEOUT(QtPrompter::shown().size() == 2, 30000);
    QCOMPARE(QtPrompter::shown()[1].text, caption(CompetitionText::ExportDone, true).arg(csv));
    // A lower bound: the smallest class has 8 pullers, so at least 400 × 8 = 3200 lines, taken at
    // 20 bytes each, make 64000 bytes. A file cut short early would fall below it.
    QVERIFY(QFileInfo(csv).size() > 400 * 8 * 20);
}

void TestCompetitionWindow::theResultsWindowStaysInFrontAfterItsMessage()
{
    Program p;
    p.state.EnglishUi = true;
    QVERIFY(p.competitionMenu.createCompetition(file(QStringLiteral("front.armscore")), QStringLiteral("Cup"), {}, {}));
    p.form1.setInfoDialog({});
    p.form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.form1));
    CompetitionWindow *window = p.competitionMenu.showResults();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The results window must be active beforehand, or finding it active at the end would say
    // nothing about the message.
    QTRY_COMPARE(QApplication::activeWindow(), window);
    // A real box this time, over the results window, closed by its OK.
    QtPrompter::setHeadless(false);
    // Also serves as the sign that the box came: it stays null until the function below has run.
    QWidget *owner = nullptr;
    whenModal<QMessageBox>([&owner](QMessageBox *box) {
        owner = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    QTemporaryDir out;
    QtPrompter::setNextFileName(out.filePath(QStringLiteral("results.csv")));
    QTest::mouseClick(window->CsvButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(owner != nullptr, 20000);
    // Switched back before the comparisons, since a failed one leaves the test at once.
    QtPrompter::setHeadless(true);
    // A box owned by the main window could pass the activation to that window on closing and leave
    // the results window behind it.
    QCOMPARE(owner, static_cast<QWidget *>(window));
    QTRY_COMPARE(QApplication::activeWindow(), window);
}

// With ARMSCORE_SCREENSHOTS=DIR: pictures of the windows in both languages.
void TestCompetitionWindow::screenshots()
{
    const QString dir = qEnvironmentVariable("ARMSCORE_SCREENSHOTS");
    if (dir.isEmpty())
        QSKIP("ARMSCORE_SCREENSHOTS is not set");
    for (bool en : {true, false}) {
        Program p;
        p.state.EnglishUi = en ? 1 : 0;
        applyMainWindowCaptions(p.state);
        // arg() writes the bool as a number: shots-1.armscore for English, shots-0.armscore for
        // Russian, so the two rounds do not share a competition.
        const QString path = file(QStringLiteral("shots-%1.armscore").arg(en));
        QVERIFY(p.competitionMenu.createCompetition(path, en ? QStringLiteral("Open Cup 2024")
                                                              : QStringLiteral("Кубок города 2024"), {}, {}));
        CompetitionStore other;
        QVERIFY(other.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, true, nullptr));
        // Weight classes 60 to 110 in steps of 10, with 8 to 13 pullers; an odd k gives the left
        // arm, an even one the right.
        for (int k = 0; k < 6; ++k)
            other.write(syntheticRecord(unsigned(k + 1), 8 + k, QString::number(60 + 10 * k),
                                        k % 2 ? QStringLiteral("Left") : QStringLiteral("Right")),
                        nullptr);
        p.form1.setInfoDialog({});
        p.form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.form1));
        CompetitionWindow *window = p.competitionMenu.showResults();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QString suffix = en ? QStringLiteral("en") : QStringLiteral("ru");
        window->grab().save(dir + QStringLiteral("/results-classes-") + suffix + QStringLiteral(".png"));
        window->Tabs->setCurrentIndex(1);
        QTest::qWait(200);
        window->grab().save(dir + QStringLiteral("/results-standings-") + suffix + QStringLiteral(".png"));
        // This local hides QObject::connect for the rest of the loop's body, which is why the
        // timer further down names it in full.
        ConnectDialog connect(en, &p.form1);
        connect.show();
        QVERIFY(QTest::qWaitForWindowExposed(&connect));
        connect.grab().save(dir + QStringLiteral("/connect-") + suffix + QStringLiteral(".png"));
        connect.close();
        // The boxes of making a database a competition and of a result held
        // in memory, as the scorer sees them.
        QtPrompter::setHeadless(false);
        // Just text for the box; nothing connects to it.
        const QString database = QStringLiteral("armscore@hall-server:5432/cup");
        const QList<QPair<QString, std::function<void()>>> boxes = {
            {QStringLiteral("make-competition"),
             [&] {
                 p.prompter.askYesNo(Prompter::Icon::Warning, caption(CompetitionText::StoreCaption, en),
                                     caption(CompetitionText::MakeCompetition, en).arg(database), Prompter::Answer::No);
             }},
            {QStringLiteral("held-in-memory"),
             [&] {
                 // The error is made up from ENOSPC for the picture; no disk has to be full.
                 p.prompter.message(Prompter::Icon::Warning, caption(CompetitionText::StoreCaption, en),
                                    caption(CompetitionText::OutboxFailed, en)
                                        .arg(fileErrorText({FileError::Kind::System, ENOSPC, {}}, en)),
                                    Prompter::Buttons::Ok);
             }},
        };
        for (const auto &[name, show] : boxes) {
            // `name` is a structured binding, which a lambda cannot capture directly before C++20;
            // the init-capture makes a copy that it can use.
            whenModal<QMessageBox>([&, name = name](QMessageBox *box) {
                box->grab().save(dir + QLatin1Char('/') + name + QLatin1Char('-') + suffix + QStringLiteral(".png"));
                // done() closes either box whatever buttons it has; the second one has just OK, so
                // there would be no No button to click.
                box->done(QMessageBox::No);
            });
            // Blocks until the function above has taken the picture and closed the box, so the
            // boxes come one after another.
            show();
        }
        QtPrompter::setHeadless(true);
        // Time for a picture of the whole screen.
        QTest::qWait(qEnvironmentVariableIntValue("ARMSCORE_SCREENSHOT_WAIT"));

        // During a fight: the results window beside the main window, its
        // standings chosen while the fight dialog waits; the whole screen.
        p.state.info.EventType = caption(Text::OneArmEvent, en);
        p.state.info.WeightClass = QStringLiteral("75");
        p.state.info.Arm = caption(Text::LeftArm, en);
        for (int i = 0; i < 6; ++i)
            p.state.appendParticipant(QStringLiteral("Puller %1").arg(i + 1), LevelFiller, TeamFiller, WeightFiller);
        p.form1.refresh();
        const QRect screen = p.form1.screen()->availableGeometry();
        // The main window gets the left 3/5 of the width and the results window the rest, with
        // gaps of 8. On a screen 1000 wide the first covers 0 to 600, and the second starts at 608
        // and is 384 wide, ending at 992.
        p.form1.setGeometry(screen.left(), screen.top(), screen.width() * 3 / 5, screen.height() - 40);
        window->setGeometry(screen.left() + screen.width() * 3 / 5 + 8, screen.top() + 40,
                            screen.width() * 2 / 5 - 16, screen.height() * 3 / 4);
        bool taken = false;
        QTimer ticks;
        ticks.setInterval(50);
        QObject::connect(&ticks, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<FightDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || taken)
                return;
            // Set before the qWait() below, which runs the event loop: the timer fires again every
            // 50 ms meanwhile, and without the flag this function would enter itself.
            taken = true;
            QTabBar *bar = window->Tabs->tabBar();
            clickIn(window, bar, bar->tabRect(1).center());
            QTest::qWait(600);
            p.form1.screen()->grabWindow(0).save(dir + QStringLiteral("/results-during-a-fight-") + suffix +
                                                  QStringLiteral(".png"));
            dialog->reject(); // back to entry: the 1st Tour's close box before a decision
        });
        ticks.start();
        // Returns after the reject() above has ended the run. The outcome is not compared, as the
        // class is left unfinished on purpose.
        p.tournament.Button2Click();
        ticks.stop();
        QVERIFY(taken);
    }
}

// The class with Q_OBJECT is declared in this .cpp, so moc's output has to be included after it,
// or the test functions would not be found.
QTEST_MAIN(TestCompetitionWindow)
#include "tst_competitionwindow.moc"
