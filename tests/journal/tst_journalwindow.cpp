// The journal in the program's windows, offscreen: the restore question at
// start-up, a restored window showing the event instead of Tournament Info, a
// restored tournament going on in the real fight dialogs at the fight that
// waited, No setting the journal aside, and the window's own changes and its
// chosen close reaching the journal.

#include "documents/DocxPackage.h"
#include "engine/Captions.h"
#include "journal/JournalFormat.h"
#include "shell/ColumnView.h"
#include "shell/JournalStartup.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"
#include "shell/RememberedLanguage.h"
#include "tests/common/DialogDriver.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace armscore;
using A = Prompter::Answer;

namespace {

// A tournament played through the engine alone: every fight won by Button1
// but the final, so that the super final follows. It keeps the journal as
// the program writes it, and the journal and showing while the 7th fight
// dialog waited.
class EnginePlay : public FightPresenter, public ChangeListener {
public:
    EnginePlay() : tournament(state, prompter, actions, random)
    {
        tournament.setPresenter(this);
        tournament.addChangeListener(this);
    }
    void addPullers(int n)
    {
        for (int i = 0; i < n; ++i) {
            state.appendParticipant(QStringLiteral("Puller %1").arg(i + 1), LevelFiller, TeamFiller, WeightFiller);
            state.draw.DrawIndex[i] = i;
        }
        state.draw.LastDrawCount = n;
    }
    DialogResult showLive(int stage) override
    {
        if (++showings == 7) {
            journalAtSeventh = journal;
            seventhStage = stage;
            seventh = state.dialog(stage);
        }
        return stage == Stage::Final ? tournament.fightRules().button2Click(stage)
                                     : tournament.fightRules().button1Click(stage);
    }
    void tournamentChanged(Change change) override
    {
        running = change == Change::Start || (running && change != Change::End && change != Change::ReturnToEntry);
        journal = encodeJournal(state, running ? EventStands::Running : standsWhenIdle(state));
    }

    TournamentState state;
    test::ScriptedPrompter prompter;
    test::RecordingActions actions;
    NoRandom random;
    Tournament tournament;
    QByteArray journal, journalAtSeventh;
    DialogTexts seventh;
    int seventhStage = 0;
    int showings = 0;
    bool running = false;
};

struct Uninterrupted {
    QByteArray journalAtSeventh;
    int stage = 0;
    DialogTexts waiting;
    QVector<QStringList> endColumns;
};

Uninterrupted playUninterrupted()
{
    EnginePlay e;
    e.state.EnglishUi = true;
    e.state.info.EventType = QStringLiteral("One Arm Event");
    e.state.info.WeightClass = QStringLiteral("80");
    e.state.info.Arm = QStringLiteral("Right");
    e.state.info.TableNumber = QStringLiteral("3");
    e.state.documents.TempName = QStringLiteral("q1w2e3r4t5");
    e.addPullers(8);
    e.tournament.Button2Click();
    Uninterrupted u{e.journalAtSeventh, e.seventhStage, e.seventh, {}};
    for (int c = 1; c <= ColumnCount; ++c)
        u.endColumns.append(e.state.column(columnAt(c)).texts());
    return u;
}

void putAbandoned(const QString &folder, const QByteArray &bytes)
{
    QFile f(QDir(folder).filePath(QStringLiteral("journal-window-test.json")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList journals(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("journal-*.json")}, QDir::Files);
}

} // namespace

class TestJournalWindow : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QtPrompter::setHeadless(true);
        QtPrompter::reset();
    }
    void cleanup() { QCOMPARE(QtPrompter::unanswered(), 0); }

    void restoredTournamentGoesOnAtTheWaitingFight();
    void restoreQuestionSpeaksOneLanguage_data();
    void restoreQuestionSpeaksOneLanguage();
    void restoredEventIsShownWithoutTournamentInfo();
    void restoredWindowSpeaksTheEventsLanguage_data();
    void restoredWindowSpeaksTheEventsLanguage();
    void noSetsAsideAndStartsAsUsual();
    void windowChangesAndChosenCloseReachTheJournal();
    void quitInAFightDialogIsOfferedAtTheNextStart();
    void failedJournalWriteIsSaidInTheStatusLine();
    void tournamentEndedAtTheCrashGetsItsProtocol();
};

void TestJournalWindow::restoredTournamentGoesOnAtTheWaitingFight()
{
    const Uninterrupted u = playUninterrupted();
    QVERIFY(!u.journalAtSeventh.isEmpty());
    QTemporaryDir dir;
    putAbandoned(dir.path(), u.journalAtSeventh);

    Program program;
    JournalStartup startup(program, dir.path());
    QtPrompter::setNextAnswer(A::Yes);
    const RestoreResult result = startup.restoreAtStartUp();
    QVERIFY(result.restored);
    QCOMPARE(result.stands, EventStands::Running);
    QCOMPARE(QtPrompter::shown().size(), 1);
    QCOMPARE(QtPrompter::shown()[0].text,
             QString::fromUtf8("The program was not closed properly. Restore the tournament «80 | Right | 3th Table» "
                               "(8 pullers)?"));
    QCOMPARE(QtPrompter::shown()[0].buttons, Prompter::Buttons::YesNo);

    // The fight that waited comes back in its dialog, and the tournament is
    // played to its end by the same clicks.
    test::ScriptedPrompter unused;
    test::Plan plan; // Button1 everywhere, the final to Button2
    test::DialogDriver driver(unused, plan);
    driver.start();
    program.show();
    QTRY_VERIFY_WITH_TIMEOUT(program.state.flags.TournamentFinished, 30000);
    driver.stop();
    QVERIFY2(driver.failures.isEmpty(), qPrintable(driver.failures.join(QLatin1String("; "))));
    QVERIFY(!program.form14.isVisible());
    QVERIFY(!driver.seen.isEmpty());
    const test::Seen &first = driver.seen.first();
    QCOMPARE(first.name, QStringLiteral("TForm%1").arg(u.stage + 1));
    QCOMPARE(first.button1, u.waiting.button1);
    QCOMPARE(first.button2, u.waiting.button2);
    QCOMPARE(first.label3, u.waiting.label3);
    QCOMPARE(first.title, u.waiting.caption);
    QCOMPARE(driver.seen.last().name, QStringLiteral("TForm12")); // the super final
    for (int c = 1; c <= ColumnCount; ++c)
        QCOMPARE(program.state.column(columnAt(c)).texts(), u.endColumns[c - 1]);
    // The window shows the places of the finished tournament.
    QCOMPARE(program.form1.RichEdit5->count(), program.state.lineCount(RichEdit::RichEdit5));
    QVERIFY(program.form1.Button7->isVisible()); // "New Tournament" of a one-arm event
}

void TestJournalWindow::restoreQuestionSpeaksOneLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("an English event in a window that starts in Russian")
        << true << QString::fromUtf8("The program was not closed properly.") << QStringList{"Yes", "No"};
    QTest::newRow("a Russian event") << false << QString::fromUtf8("Программа была закрыта некорректно.")
                                     << QStringList{"Да", "Нет"};
}

// The question and its buttons in the language of the event asked about,
// also when the window has just put Qt's own texts into the other language.
void TestJournalWindow::restoreQuestionSpeaksOneLanguage()
{
    QFETCH(bool, english);
    QFETCH(QString, question);
    QFETCH(QStringList, buttons);
    EnginePlay e;
    e.state.EnglishUi = english;
    e.state.info.EventType = caption(Text::OneArmEvent, english);
    e.state.info.WeightClass = QStringLiteral("80");
    e.state.info.Arm = caption(Text::RightArm, english);
    e.addPullers(8);
    e.tournament.Button2Click();
    QVERIFY(!e.journalAtSeventh.isEmpty());
    QTemporaryDir dir;
    putAbandoned(dir.path(), e.journalAtSeventh);

    Program program; // Russian until the event is restored
    JournalStartup startup(program, dir.path());
    QtPrompter::setHeadless(false);
    QString shownText;
    QStringList shownButtons;
    QTimer answer;
    answer.setInterval(5);
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // A moment on the screen, for whatever the event loop has pending.
        QCoreApplication::processEvents();
        answer.stop();
        shownText = box->text();
        for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No})
            shownButtons.append(box->button(b)->text().remove(QLatin1Char('&')));
        box->button(QMessageBox::No)->click();
    });
    answer.start();
    QVERIFY(!startup.restoreAtStartUp().restored);
    answer.stop();
    QtPrompter::setHeadless(true);
    QVERIFY2(shownText.startsWith(question), qPrintable(shownText));
    QCOMPARE(shownButtons, buttons);
}

void TestJournalWindow::restoredEventIsShownWithoutTournamentInfo()
{
    // Between the arms of a double event, in Russian.
    EnginePlay h;
    h.addPullers(6);
    h.state.info.EventType = QStringLiteral("Двоеборье");
    h.state.info.WeightClass = QStringLiteral("75");
    h.state.info.Arm = QStringLiteral("Левая");
    h.state.window.WindowCaption = h.state.window.ApplicationTitle = QStringLiteral("75 | Левая");
    QCOMPARE(h.tournament.Button2Click(), RunOutcome::Finished);
    h.state.control(Control::Button2).visible = true; // as after the protocol fill
    QTemporaryDir dir;
    putAbandoned(dir.path(), encodeJournal(h.state, EventStands::BetweenArms));

    Program program;
    JournalStartup startup(program, dir.path());
    QtPrompter::setNextAnswer(A::Yes);
    const RestoreResult result = startup.restoreAtStartUp();
    QVERIFY(result.restored);
    QCOMPARE(result.stands, EventStands::BetweenArms);
    QVERIFY(QtPrompter::shown()[0].text.startsWith(QString::fromUtf8("Программа была закрыта некорректно.")));
    program.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.form1));
    QTest::qWait(200);
    QVERIFY(!program.form14.isVisible());
    QVERIFY(program.form1.isEnabled());
    QCOMPARE(program.form1.windowTitle(), QStringLiteral("75 | Левая"));
    QCOMPARE(program.form1.Button2->text(), QString::fromUtf8("Начать турнир на другую руку"));
    QVERIFY(program.form1.Button2->isVisible());
    QCOMPARE(program.form1.RichEdit1->count(), 6);
    QCOMPARE(program.form1.RichEdit7->count(), 6);
    QCOMPARE(program.form1.RichEdit5->item(0)->text().isEmpty(), h.state.line(RichEdit::RichEdit5, 0).isEmpty());
    QCOMPARE(program.form1.RichEdit19->count(), h.state.lineCount(RichEdit::RichEdit19));
}

void TestJournalWindow::restoredWindowSpeaksTheEventsLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("rememberedEnglish");
    // A journal's captions may be of the other language: armscore-trace and
    // the engine never write the window's own, and the program may start in
    // the language remembered from another event.
    QTest::newRow("an English event with Russian captions, the program in Russian") << true << false;
    QTest::newRow("a Russian event with English captions, the program in English") << false << true;
}

void TestJournalWindow::restoredWindowSpeaksTheEventsLanguage()
{
    QFETCH(bool, english);
    QFETCH(bool, rememberedEnglish);
    EnginePlay h;
    h.state.EnglishUi = !english;
    applyMainWindowCaptions(h.state);
    h.state.EnglishUi = english;
    h.addPullers(6);
    h.state.info.EventType = caption(Text::DoubleEvent, english);
    h.state.info.WeightClass = QStringLiteral("75");
    h.state.info.Arm = caption(Text::LeftArm, english);
    QCOMPARE(h.tournament.Button2Click(), RunOutcome::Finished);
    h.state.control(Control::Button2).visible = true; // as after the protocol fill
    QTemporaryDir dir;
    putAbandoned(dir.path(), encodeJournal(h.state, EventStands::BetweenArms));

    QTemporaryDir home;
    RememberedLanguage remembered(home.filePath(QStringLiteral("language")));
    remembered.remember(rememberedEnglish);
    Program program({}, &remembered);
    JournalStartup startup(program, dir.path());
    QtPrompter::setNextAnswer(A::Yes);
    QVERIFY(startup.restoreAtStartUp().restored);
    program.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.form1));
    TForm1 &w = program.form1;
    QCOMPARE(w.Button2->text(), caption(Text::StartOtherArm, english));
    QCOMPARE(w.Button4->text(), caption(Text::SaveDocFile, english));
    QCOMPARE(w.Button5->text(), caption(Text::LoadList, english));
    QCOMPARE(w.Button6->text(), caption(Text::SaveList, english));
    // No button or label of the window in the other script.
    const QRegularExpression otherScript(english ? QStringLiteral("[А-Яа-яЁё]") : QStringLiteral("[A-Za-z]"));
    QStringList mixed;
    for (const QPushButton *b : w.findChildren<QPushButton *>())
        if (b->isVisible() && b->text().contains(otherScript))
            mixed << b->objectName() + QLatin1String(": ") + b->text();
    for (const QLabel *l : w.findChildren<QLabel *>())
        if (l->isVisible() && !qobject_cast<const LinkLabel *>(l) && l->text().contains(otherScript))
            mixed << l->objectName() + QLatin1String(": ") + l->text();
    QVERIFY2(mixed.isEmpty(), qPrintable(mixed.join(QLatin1String("; "))));
}

void TestJournalWindow::noSetsAsideAndStartsAsUsual()
{
    const Uninterrupted u = playUninterrupted();
    QTemporaryDir dir;
    putAbandoned(dir.path(), u.journalAtSeventh);
    Program program;
    JournalStartup startup(program, dir.path());
    QtPrompter::setNextAnswer(A::No);
    QVERIFY(!startup.restoreAtStartUp().restored);
    QVERIFY(journals(dir.path()).isEmpty());
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("declined-*")}).size(), 1);
    QCOMPARE(program.state.PullerCount, 0);
    program.show();
    QTRY_VERIFY(program.form14.isVisible()); // Tournament Info over an empty window, as at every start
    QtPrompter::setNextAnswer(A::Ok);        // its close question
    program.form14.close();
    QTRY_VERIFY(!program.form14.isVisible());
}

void TestJournalWindow::windowChangesAndChosenCloseReachTheJournal()
{
    QTemporaryDir dir;
    Program program;
    JournalStartup startup(program, dir.path());
    QVERIFY(!startup.restoreAtStartUp().restored);
    program.show();
    QTRY_VERIFY(program.form14.isVisible());
    program.form14.Edit2->setText(QStringLiteral("90"));
    program.form14.ComboBox1->setCurrentIndex(0);
    QtPrompter::setNextAnswer(A::Ok); // "Сохранить информацию и закрыть окно?"
    QTest::mouseClick(program.form14.Button1, Qt::LeftButton);
    QTRY_VERIFY(!program.form14.isVisible());

    // A puller typed into the entry row and added: the journal holds him at once.
    QTest::keyClicks(program.form1.findChild<QLineEdit *>(QStringLiteral("Edit1")), QStringLiteral("Petrov Ivan"));
    QTest::keyClicks(program.form1.findChild<QLineEdit *>(QStringLiteral("Edit5")), QStringLiteral("89"));
    QTest::mouseClick(program.form1.Button1, Qt::LeftButton);
    QVERIFY2(program.state.PullerCount == 1, qPrintable(QtPrompter::shown().isEmpty() ? QString() : QtPrompter::shown().last().text));
    auto journalHolds = [&](int pullers, const QString &weightClass) {
        QFile f(startup.journal().path());
        JournalContents c;
        return f.open(QIODevice::ReadOnly) && decodeJournal(f.readAll(), c).ok() && c.state.PullerCount == pullers
            && c.state.info.WeightClass == weightClass;
    };
    QTRY_VERIFY(journalHolds(1, QStringLiteral("90")));

    // OK to the main window's close question: the journal is gone.
    QtPrompter::setNextAnswer(A::Ok);
    program.form1.close();
    QTRY_VERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// Yes to the quit question in the middle of a tournament ends the program
// but keeps the journal; the next start offers it and the tournament goes on
// at the fight that was on screen.
void TestJournalWindow::quitInAFightDialogIsOfferedAtTheNextStart()
{
    QTemporaryDir dir;
    test::Seen quitAt;
    {
        Program program;
        JournalStartup startup(program, dir.path());
        QVERIFY(!startup.restoreAtStartUp().restored);
        program.form1.setInfoDialog({});
        TournamentState &s = program.state;
        s.EnglishUi = true;
        s.info.EventType = QStringLiteral("One Arm Event");
        s.info.WeightClass = QStringLiteral("80");
        s.info.Arm = QStringLiteral("Right");
        for (const char *n : {"Adams", "Baker", "Clark", "Davis", "Evans", "Frank"})
            s.appendParticipant(QString::fromLatin1(n), LevelFiller, TeamFiller, WeightFiller);
        s.control(Control::Button2).enabled = true;
        program.show();
        QVERIFY(QTest::qWaitForWindowExposed(&program.form1));
        program.form1.refresh();

        test::ScriptedPrompter unused;
        test::Plan plan;
        plan.at(QStringLiteral("TForm2"), 3, test::Act::CloseBox);
        test::DialogDriver driver(unused, plan);
        driver.start();
        QtPrompter::setNextAnswer(A::Yes); // "Do you really want to close this program? ..."
        QTest::mouseClick(program.form1.Button2, Qt::LeftButton);
        driver.stop();
        QCOMPARE(driver.seen.size(), 3);
        quitAt = driver.seen.last();
        QTRY_VERIFY(!program.form1.isVisible());
        QCoreApplication::processEvents(); // the window's close reaches the journal
        QCOMPARE(journals(dir.path()).size(), 1);
    }

    Program program;
    JournalStartup startup(program, dir.path());
    QtPrompter::setNextAnswer(A::Yes);
    const RestoreResult result = startup.restoreAtStartUp();
    QVERIFY(result.restored);
    QCOMPARE(result.stands, EventStands::Running);
    test::ScriptedPrompter unused;
    test::Plan plan;
    test::DialogDriver driver(unused, plan);
    driver.start();
    program.show();
    QTRY_VERIFY_WITH_TIMEOUT(program.state.flags.TournamentFinished, 30000);
    driver.stop();
    QVERIFY(!driver.seen.isEmpty());
    QCOMPARE(driver.seen.first().name, quitAt.name);
    QCOMPARE(driver.seen.first().button1, quitAt.button1);
    QCOMPARE(driver.seen.first().button2, quitAt.button2);
    QCOMPARE(driver.seen.first().lastDecision, quitAt.lastDecision);
}

void TestJournalWindow::failedJournalWriteIsSaidInTheStatusLine()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("journal"));
    Program program;
    JournalStartup startup(program, folder);
    QVERIFY(!startup.restoreAtStartUp().restored);
    program.show();
    QTRY_VERIFY(program.form14.isVisible());
    QtPrompter::setNextAnswer(A::Ok);
    program.form14.close();
    QTRY_VERIFY(!program.form14.isVisible());
    QLineEdit *name = program.form1.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    QLineEdit *weight = program.form1.findChild<QLineEdit *>(QStringLiteral("Edit5"));
    auto add = [&](const QString &text) {
        QTest::keyClicks(name, text);
        QTest::keyClicks(weight, QStringLiteral("80"));
        QTest::mouseClick(program.form1.Button1, Qt::LeftButton);
    };
    add(QStringLiteral("Alpha"));
    QVERIFY(!program.form1.statusLine->isVisible());

    // The journal cannot be written: the window says so in its status line,
    // asks nothing, and the scorer goes on.
    QVERIFY(QDir(folder).removeRecursively());
    const int boxes = int(QtPrompter::shown().size());
    add(QStringLiteral("Bravo"));
    add(QStringLiteral("Charlie"));
    QCOMPARE(int(QtPrompter::shown().size()), boxes);
    QCOMPARE(program.state.PullerCount, 3);
    QVERIFY(program.form1.statusLine->isVisible());
    QVERIFY2(program.form1.statusLine->text().startsWith(
                 QStringLiteral("Не удаётся записать журнал турнира (Нет такого файла или каталога).")),
             qPrintable(program.form1.statusLine->text()));

    // Written again at the next change: the status line goes.
    QVERIFY(QDir().mkpath(folder));
    add(QStringLiteral("Delta"));
    QVERIFY(!program.form1.statusLine->isVisible());
    QFile f(startup.journal().path());
    JournalContents c;
    QVERIFY(f.open(QIODevice::ReadOnly) && decodeJournal(f.readAll(), c).ok());
    QCOMPARE(c.state.PullerCount, 4);
    QtPrompter::setNextAnswer(A::Ok);
    program.form1.close();
}

void TestJournalWindow::tournamentEndedAtTheCrashGetsItsProtocol()
{
    // The journal written as the tournament ended, before its protocol was
    // filled: the window shows the finished tournament and fills the protocol.
    EnginePlay h;
    h.state.info.EventType = QStringLiteral("One Arm Event");
    h.state.documents.TempName = QStringLiteral("w1n2d3o4w5");
    h.addPullers(5);
    QByteArray atEnd;
    h.actions.onButton4 = [&] { atEnd = h.journal; };
    QCOMPARE(h.tournament.Button2Click(), RunOutcome::Finished);
    QVERIFY(!atEnd.isEmpty());
    QTemporaryDir dir;
    putAbandoned(dir.path(), atEnd);

    Program program;
    JournalStartup startup(program, dir.path());
    QtPrompter::setNextAnswer(A::Yes);
    const RestoreResult result = startup.restoreAtStartUp();
    QCOMPARE(result.stands, EventStands::Over);
    const QString work = program.protocol.workFile(QStringLiteral("Table1.docx"));
    QFile::remove(work);
    test::ScriptedPrompter unused;
    test::Plan plan;
    test::DialogDriver driver(unused, plan);
    driver.start();
    program.show();
    QTRY_VERIFY(program.state.flags.TournamentFinished);
    driver.stop();
    QVERIFY(driver.seen.isEmpty()); // no fight comes back
    QVERIFY(!program.form14.isVisible());
    QVERIFY(program.form1.Button7->isVisible());
    QCOMPARE(QtPrompter::shown().size(), 1); // the restore question only
    const DocxPackage filled(work);
    QVERIFY(filled.part(filled.mainPartName()).contains("Puller 5"));
    QVERIFY(!filled.part(filled.mainPartName()).contains("$F05$"));
    QtPrompter::setNextAnswer(A::Ok);
    program.form1.close();
}

QTEST_MAIN(TestJournalWindow)
#include "tst_journalwindow.moc"
