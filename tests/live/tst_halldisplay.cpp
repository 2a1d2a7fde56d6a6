// The live views in the program, offscreen: the hall display follows every
// showing of the real fight dialogs, every "<<" and the end, and the
// interface language; its type follows the window and long names wrap, never
// cut. The publishing dialog refuses bad input, publishes, shows the address
// with its QR code, and stops.

#include "engine/Captions.h"
#include "live/LiveCaptions.h"
#include "live/LiveServer.h"
#include "live/QrCode.h"
#include "shell/FitText.h"
#include "shell/HallDisplayWindow.h"
#include "shell/Program.h"
#include "shell/PublishDialog.h"
#include "tests/common/DialogDriver.h"
#include "tests/common/LiveClient.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

using namespace armscore;
using namespace armscore::test;

namespace {

using A = Prompter::Answer;

// Names in the program's state hold NoBreakSpace between their words, while the hall display shows
// ordinary spaces. Expected texts pass through here before they are compared. The parameter is a
// copy, so the caller's string keeps its characters.
QString spaced(QString text)
{
    return text.replace(NoBreakSpace, QLatin1Char(' '));
}

// The program with a field of pullers entered, the hall display open, and a
// check of the display at every refresh of the window while a fight dialog
// is up (the presenter refreshes the window before each modal showing).
struct Hall {
    // Fills the state directly instead of typing into the window, then refreshes the form so that
    // it shows what was filled in. The refreshed signal is connected after that refresh, so
    // check() starts with the refreshes that come later. The lambda holds `this`, so a Hall has to
    // stay at its address; the form is the context object, and the connection ends with it.
    explicit Hall(int pullers, bool english)
    {
        TournamentState &s = program.state;
        program.form1.setInfoDialog({});
        s.EnglishUi = english ? 1 : 0;
        applyMainWindowCaptions(s);
        s.info.EventType = caption(Text::OneArmEvent, english);
        s.info.EventName = QStringLiteral("Cup");
        s.info.WeightClass = QStringLiteral("80");
        s.info.Arm = caption(Text::RightArm, english);
        // The columns are parallel: line i of each belongs to the same puller, so a pass has to
        // append to all five and raise PullerCount once. RichEdit5 is not filled here; the final
        // places are read from it after a run. The draw is the identity, so puller i + 1 is drawn
        // at position i and the run is the same each time.
        for (int i = 0; i < pullers; ++i) {
            s.column(RichEdit::RichEdit6).append(QString::number(i + 1));
            s.column(RichEdit::RichEdit1).append(QStringLiteral("Puller%1%2").arg(NoBreakSpace).arg(i + 1));
            s.column(RichEdit::RichEdit2).append(LevelFiller);
            // Teams repeat after three: 9 pullers give three teams of three, and 4 pullers give
            // Team0, Team1, Team2 and Team0 again.
            s.column(RichEdit::RichEdit3).append(QStringLiteral("Team%1").arg(i % 3));
            s.column(RichEdit::RichEdit4).append(QStringLiteral("79"));
            s.draw.DrawIndex[i] = i;
            s.PullerCount += 1;
        }
        s.draw.LastDrawCount = pullers;
        program.form1.refresh();
        QObject::connect(&program.form1, &TForm1::refreshed, &program.form1, [this] { check(); });
    }

    // Shows the main window first and opens the display by its action, as a user would. QVERIFY
    // contains a plain `return;` and cannot be used in a function that returns a value, hence
    // qFatal, which ends the whole test program.
    HallDisplayWindow *open()
    {
        program.show();
        if (!QTest::qWaitForWindowExposed(&program.form1))
            qFatal("the main window did not show");
        program.live.HallDisplayAction->trigger();
        return program.live.hallDisplay();
    }

    // Runs inside the refreshed signal, while play() is still under way. Differences are therefore
    // gathered in `mismatches`, and the test judges them once the run is over. Nothing is compared
    // while the display is closed or while stageOnScreen() gives 0.
    void check()
    {
        HallDisplayWindow *hall = program.live.hallDisplay();
        const int stage = program.tournament.fightRules().stageOnScreen();
        if (!hall || stage == 0)
            return;
        // Counted before the comparison, so a showing with wrong names counts too. The total can
        // then be set against the number of dialogs the driver saw.
        ++checks;
        const DialogTexts &d = program.state.dialog(stage);
        if (hall->FirstName->text() != spaced(d.button1) || hall->SecondName->text() != spaced(d.button2))
            mismatches.append(QStringLiteral("%1: %2 / %3 shown as %4 / %5")
                                  .arg(d.caption, d.button1, d.button2, hall->FirstName->text(),
                                       hall->SecondName->text()));
    }

    // Plays a whole run from Button2Click() with a driver that answers the dialogs by the plan.
    // The driver has to be started before the click, because the dialogs come up during that call.
    // What it saw is copied into `seen` before it goes out of scope.
    RunOutcome play(Plan &plan)
    {
        // The driver's constructor asks for a prompter, but the run goes through the program's
        // own. It is declared before the driver and so is destroyed after it.
        ScriptedPrompter unused;
        DialogDriver driver(unused, plan);
        // If the driver gives up, fifty Yes answers are queued so that the prompts still to come
        // find an answer and the run can come to an end.
        driver.onGiveUp = [] {
            for (int i = 0; i < 50; ++i)
                QtPrompter::setNextAnswer(A::Yes);
        };
        driver.start();
        program.form1.Button2Click();
        driver.stop();
        seen = driver.seen;
        return program.state.flags.TournamentFinished ? RunOutcome::Finished : RunOutcome::ReturnedToEntry;
    }

    Program program;
    QVector<Seen> seen;
    int checks = 0;
    QStringList mismatches;
};

// A fight in English with a long team for the first puller and none for the second, so one picture
// covers both a filled and an empty team line.
LivePicture fightOf(const QString &first, const QString &second)
{
    LivePicture p;
    p.phase = LivePicture::Phase::Fight;
    p.english = true;
    p.stage = 3;
    p.stageName = {QStringLiteral("3rd Tour, Group B"), QStringLiteral("3-й Тур, Группа Б")};
    p.first = {first, QStringLiteral("Northern Lights Armwrestling Club")};
    p.second = {second, QString()};
    return p;
}

// Measures the laid-out text against its box in both directions. The lower bound of 4 pixels is
// there because a text shrunk to almost nothing would fit as well: a 900 x 120 text in a 920 x 130
// box passes at 40 px, while a text at 3 px fails however much room it has.
bool fitsWhole(const FitText *t)
{
    return t->textSize().height() <= t->height() && t->textSize().width() <= t->width() && t->pixelSize() >= 4;
}

} // namespace

// Qt Test runs the private slots as tests, takes the rows for a test from the slot of the same
// name ending in _data, and calls init() and cleanup() around each row.
class TestHallDisplay : public QObject {
    Q_OBJECT

private slots:
    // The prompter's mode, queued answers and list of shown messages are static and outlive a
    // test. Without the reset, what one row left behind would reach the next.
    void init()
    {
        QtPrompter::setHeadless(true);
        QtPrompter::reset();
    }
    // A row also fails here if a prompt found no answer, even when its own checks passed.
    void cleanup() { QCOMPARE(QtPrompter::unanswered(), 0); }

    void followsEveryShowingBackAndTheEnd();
    void followsTheInterfaceLanguage();
    void typeFollowsTheWindowAndLongNamesWrap_data();
    void typeFollowsTheWindowAndLongNamesWrap();
    void theChampionsNameIsNeverTheSmallestText_data();
    void theChampionsNameIsNeverTheSmallestText();
    void publishRefusesBadInput_data();
    void publishRefusesBadInput();
    void publishShowsTheAddressAndStops();
};

// Nine pullers make a run long enough to reach both TForm3 and TForm12, where the plan steps back.
// The names are compared in check() during the run; the table of places is compared afterwards
// with the program's own columns.
void TestHallDisplay::followsEveryShowingBackAndTheEnd()
{
    Hall h(9, true);
    HallDisplayWindow *hall = h.open();
    QVERIFY(hall && hall->isVisible());
    QCOMPARE(hall->Waiting->text(), caption(LiveText::NotStarted, true));

    Plan plan;
    plan.at(QStringLiteral("TForm3"), 2, Act::Back).at(QStringLiteral("TForm12"), 1, Act::Back);
    QCOMPARE(h.play(plan), RunOutcome::Finished);
    QVERIFY2(h.mismatches.isEmpty(), qPrintable(h.mismatches.join(QLatin1String("; "))));
    // Without this count an empty list of mismatches would prove little, since it is also empty
    // when check() never compared anything.
    QCOMPARE(h.checks, h.seen.size()); // every showing, the reopened fights included

    QCOMPARE(hall->StageLine->text(), QStringLiteral("Places"));
    for (int k = 0; k < 6; ++k) {
        const QString name = hall->Places[size_t(k)].name->text();
        // The display gives the name with ordinary spaces, so they are turned back into
        // NoBreakSpace to find the puller's line. The name is copied first because replace()
        // changes the string it is called on. The same line of RichEdit5 must then hold the place:
        // for k = 0 it is "1".
        const int row = h.program.state.column(RichEdit::RichEdit1).texts().indexOf(
            QString(name).replace(QLatin1Char(' '), NoBreakSpace));
        // indexOf() gives -1 for an unknown name; the test stops here before that is used as a
        // line number.
        QVERIFY2(row >= 0, qPrintable(name));
        QCOMPARE(h.program.state.line(RichEdit::RichEdit5, row), QString::number(k + 1));
    }
    QCOMPARE(hall->Places[0].score->text(), QStringLiteral("25"));
}

void TestHallDisplay::followsTheInterfaceLanguage()
{
    Hall h(4, false);
    HallDisplayWindow *hall = h.open();
    QCOMPARE(h.program.live.HallDisplayAction->text(), QStringLiteral("Табло"));
    QCOMPARE(h.program.live.PublishAction->text(), QStringLiteral("Опубликовать результаты..."));
    QVERIFY(h.program.form1.mainMenu(TForm1::MainMenu::View)->actions().contains(h.program.live.PublishAction));
    QCOMPARE(hall->Waiting->text(), caption(LiveText::NotStarted, false));
    QCOMPARE(hall->EventLine->text(), QStringLiteral("Cup · 80 · Правая"));

    // The language switch refreshes the window; the display follows at once.
    h.program.state.EnglishUi = true;
    // Setting EnglishUi alone tells the display nothing; the refresh carries the change to it and
    // to the menu actions.
    h.program.form1.refresh();
    QCOMPARE(hall->Waiting->text(), caption(LiveText::NotStarted, true));
    // The state was filled with the Russian caption for the arm, and this test does not set it
    // again, so "Right" shows that the arm is translated for display. "Cup" and "80" are entered
    // text and stay as they are.
    QCOMPARE(hall->EventLine->text(), QStringLiteral("Cup · 80 · Right"));
    QCOMPARE(hall->windowTitle(), QStringLiteral("Hall Display"));
    QCOMPARE(h.program.live.HallDisplayAction->text(), QStringLiteral("Hall Display"));
    QCOMPARE(h.program.live.PublishAction->text(), QStringLiteral("Publish Live Results..."));
}

// Three ways a name can break the layout: one with spaces and a hyphen to wrap at, one with no
// place to break, and one that would vanish or turn into an image if it were taken as rich text.
void TestHallDisplay::typeFollowsTheWindowAndLongNamesWrap_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a long name") << QStringLiteral("Konstantinopolsky-Zalessky Alexander Maximilianovich");
    QTest::newRow("one very long word") << QString(60, QLatin1Char('W'));
    QTest::newRow("markup") << QStringLiteral("<img src=x onerror=alert(1)>");
}

void TestHallDisplay::typeFollowsTheWindowAndLongNamesWrap()
{
    QFETCH(QString, name);
    HallDisplayWindow hall;
    hall.showPicture(fightOf(name, QStringLiteral("Ivanov Pyotr")));
    int shortSize[2] = {0, 0};
    // The second size is exactly half the first in both directions, which lets the short name's
    // type be compared by a factor of two.
    const QSize sizes[] = {QSize(1920, 1080), QSize(960, 540)};
    for (int k = 0; k < 2; ++k) {
        hall.resize(sizes[k]);
        hall.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hall));
        // A resize may take effect later than the call, so the size is polled, and pending events
        // are then handled so that the measurements below see the finished layout.
        QTRY_COMPARE(hall.size(), sizes[k]);
        QApplication::processEvents();
        // Whole, in its box, on more than one line, as plain text.
        QCOMPARE(hall.FirstName->text(), name);
        QVERIFY2(fitsWhole(hall.FirstName), qPrintable(QStringLiteral("%1 px").arg(hall.FirstName->pixelSize())));
        // Shrinking the name onto a single line would also fit the box; two lines show that it was
        // wrapped to keep the type larger.
        QVERIFY(hall.FirstName->lineCount() >= 2);
        QVERIFY(fitsWhole(hall.FirstTeam));
        QVERIFY(fitsWhole(hall.SecondName));
        // Kept for the comparison after the loop, which allows 2 px for rounding: 80 and 39 pass,
        // as 80 - 78 = 2, while 80 and 38 fail with a difference of 4.
        shortSize[k] = hall.SecondName->pixelSize();
    }
    // A short name is as large as the window allows: half the window, half the type.
    QVERIFY2(std::abs(shortSize[0] - 2 * shortSize[1]) <= 2,
             qPrintable(QStringLiteral("%1 / %2").arg(shortSize[0]).arg(shortSize[1])));
}

void TestHallDisplay::theChampionsNameIsNeverTheSmallestText_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("champion");
    QTest::addColumn<QString>("team");
    const QString longName = QStringLiteral("Konstantinopolsky-Zalessky Alexander Maximilianovich");
    const QString longTeam = QStringLiteral("Northern Lights Armwrestling Club");
    const QString russian = QStringLiteral("Константинопольский-Залесский Александр Максимилианович");
    const QString russianTeam = QStringLiteral("Клуб армрестлинга «Северное сияние»");
    for (const QSize &size : {QSize(1920, 1080), QSize(1366, 768), QSize(960, 540)}) {
        const QString at = QStringLiteral(" at %1x%2").arg(size.width()).arg(size.height());
        // The first letter of a row's tag matters: the screenshot at the end of the test reads 'a'
        // as a real name and anything else as the single long word. Three windows with three names
        // give nine rows.
        QTest::newRow(qPrintable(QStringLiteral("a long name and team") + at)) << size << longName << longTeam;
        QTest::newRow(qPrintable(QStringLiteral("a long Russian name") + at)) << size << russian << russianTeam;
        QTest::newRow(qPrintable(QStringLiteral("one very long word") + at)) << size << QString(48, QLatin1Char('W'))
                                                                           << QString();
    }
}

// The champion has the longest name and the others short ones, which is the hardest case: fitting
// the long name pushes its type down while the rest could stay large.
void TestHallDisplay::theChampionsNameIsNeverTheSmallestText()
{
    QFETCH(QSize, window);
    QFETCH(QString, champion);
    QFETCH(QString, team);
    LivePicture p;
    p.phase = LivePicture::Phase::Places;
    p.english = true;
    p.eventName = QStringLiteral("Northern Open Cup");
    p.weightClass = QStringLiteral("80");
    p.arm = {QStringLiteral("Right"), QStringLiteral("Правая")};
    p.table = QStringLiteral("2");
    p.places = {{1, champion, team, 25},
                {2, QStringLiteral("Ivanov Pyotr"), QStringLiteral("Dynamo"), 17},
                {3, QStringLiteral("Smirnov Oleg"), QStringLiteral("Titan Armwrestling Club"), 9},
                {4, QStringLiteral("Kuznetsov Ilya"), QStringLiteral("Titan"), 5},
                {5, QStringLiteral("Popov Denis"), QString(), 3},
                {6, QStringLiteral("Sokolov Artyom"), QStringLiteral("Viking"), 2}};
    HallDisplayWindow hall;
    hall.showPicture(p);
    hall.resize(window);
    hall.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hall));
    QTRY_COMPARE(hall.size(), window);
    QApplication::processEvents();
    const FitText *name = hall.Places[0].name;
    QCOMPARE(name->text(), champion);
    QVERIFY2(fitsWhole(name), qPrintable(QStringLiteral("%1 px").arg(name->pixelSize())));
    // Every other text of the screen, and the smallest of them below the champion's name.
    QVector<const FitText *> others = {hall.EventLine, hall.TableLine, hall.StageLine};
    for (const HallDisplayWindow::PlaceRow &row : hall.Places)
        for (const FitText *t : {row.place, row.name, row.team, row.score})
            if (t != name)
                others.append(t);
    // Starts at the largest int so that the first text that is not empty replaces it.
    int smallest = std::numeric_limits<int>::max();
    QString all;
    for (const FitText *t : others) {
        // Empty texts have no visible size to compare, such as the fifth puller's team, or the
        // champion's in the rows with one long word.
        if (t->text().isEmpty())
            continue;
        QVERIFY2(fitsWhole(t), qPrintable(t->text()));
        smallest = std::min(smallest, t->pixelSize());
        all += QStringLiteral("%1: %2 px; ").arg(t->text()).arg(t->pixelSize());
    }
    // Strictly larger: with the smallest other text at 20 px, a champion's name at 20 px fails and
    // one at 21 px passes.
    QVERIFY2(name->pixelSize() > smallest,
             qPrintable(QStringLiteral("the champion's name %1 px; %2").arg(name->pixelSize()).arg(all)));
    // No team, and no other puller's place line, in larger type than the champion's name.
    for (const HallDisplayWindow::PlaceRow &row : hall.Places)
        QVERIFY2(row.team->pixelSize() <= name->pixelSize() || row.team->text().isEmpty(),
                 qPrintable(QStringLiteral("%1: %2 px, the champion %3 px").arg(row.team->text()).arg(row.team->pixelSize()).arg(name->pixelSize())));
    // Pictures are saved only when the variable names a folder. A first letter above code 127
    // marks the Russian name, so a file may be called hall-places-ru-960x540.png, and the nine
    // rows do not overwrite one another.
    if (!qEnvironmentVariableIsEmpty("ARMSCORE_SCREENSHOTS"))
        hall.grab().save(qEnvironmentVariable("ARMSCORE_SCREENSHOTS") + QStringLiteral("/hall-places-%1-%2x%3.png")
                                                                             .arg(QTest::currentDataTag()[0] == 'a' ? (champion.at(0).unicode() > 127 ? "ru" : "en") : "word")
                                                                             .arg(window.width())
                                                                             .arg(window.height()));
}

void TestHallDisplay::publishRefusesBadInput_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("noAddress");
    QTest::addColumn<int>("message");
    // Ports run from 1 to 65535, so 0 and 65536 lie just outside; 65536 would also turn into 0 if
    // it were cut to 16 bits. The others have a sign, a letter or a space, which a lenient parser
    // might skip.
    for (const char *port : {"", "0", "65536", "80a", "-1", "8 080"})
        QTest::newRow(port) << QString::fromLatin1(port) << false << int(LiveText::BadPort);
    // The port is good here, so the refusal can come only from the address list.
    QTest::newRow("no address") << QStringLiteral("8080") << true << int(LiveText::NoAddress);
}

void TestHallDisplay::publishRefusesBadInput()
{
    QFETCH(QString, port);
    QFETCH(bool, noAddress);
    QFETCH(int, message);
    for (bool english : {true, false}) {
        LiveServer server;
        QtPrompter prompter([english] { return english; });
        // Declared last, the dialog is destroyed before the server and the prompter it was given.
        PublishDialog dialog(server, prompter, [english] { return english; });
        dialog.PortEdit->setText(port);
        if (noAddress)
            for (int i = 0; i < dialog.AddressList->count(); ++i)
                dialog.AddressList->item(i)->setCheckState(Qt::Unchecked);
        // The list of shown messages has to start empty in both passes; otherwise the second
        // language would count the message of the first as well.
        QtPrompter::reset();
        dialog.StartClick();
        QCOMPARE(QtPrompter::shown().size(), 1);
        QCOMPARE(QtPrompter::shown()[0].text, caption(LiveText(message), english));
        QCOMPARE(QtPrompter::shown()[0].caption, caption(Text::ErrorCaption, english));
        QVERIFY(!server.isRunning());
        QCOMPARE(dialog.PortEdit->text(), port); // what was typed stays
    }
}

void TestHallDisplay::publishShowsTheAddressAndStops()
{
    Hall h(4, true);
    h.program.live.PublishAction->trigger();
    PublishDialog *dialog = h.program.live.publishDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Publish Live Results"));
    QCOMPARE(dialog->PortEdit->text(), QStringLiteral("8080"));
    // Every address of this computer is offered and chosen at first.
    QVERIFY(dialog->AddressList->count() >= 1);
    for (int i = 0; i < dialog->AddressList->count(); ++i)
        QCOMPARE(dialog->AddressList->item(i)->checkState(), Qt::Checked);

    // Only loopback here, on a port known to be free.
    for (int i = 0; i < dialog->AddressList->count(); ++i)
        if (dialog->AddressList->item(i)->text() != QLatin1String("127.0.0.1"))
            dialog->AddressList->item(i)->setCheckState(Qt::Unchecked);
    // Declared outside the block because the same port is used again after `taken` has released
    // it.
    quint16 port;
    // A port in use: a message, and nothing is published.
    {
        // Holds the port until the end of the block. Its destructor stops listening, and so the
        // second StartClick(), with the port field unchanged, can succeed.
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
        port = taken.serverPort();
        dialog->PortEdit->setText(QString::number(port));
        dialog->StartClick();
        QCOMPARE(QtPrompter::shown().size(), 1);
        // The caption has placeholders that the message fills in, so only the part before the
        // first '%' is compared: a caption "abc %1" is cut to "abc ".
        QVERIFY(QtPrompter::shown()[0].text.startsWith(
            caption(LiveText::ListenFailed, true).section(QLatin1Char('%'), 0, 0)));
        QVERIFY(!h.program.live.server().isRunning());
        QVERIFY(dialog->StartButton->isEnabled());
    }
    dialog->StartClick();
    QVERIFY(h.program.live.server().isRunning());
    QVERIFY(!dialog->StartButton->isEnabled() && dialog->StopButton->isEnabled());
    const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    QCOMPARE(dialog->PageAddress->currentText(), address);
    QVERIFY(dialog->StatusLabel->text().startsWith(QStringLiteral("The live page is published")));

    // The QR code of the address: dark finder corner inside a light quiet zone.
    const QImage qr = dialog->QrImage->pixmap().toImage();
    // The address is encoded again to learn the number of modules on a side; the smallest QR code
    // has 21.
    const int modules = QrCode::encode(address.toUtf8()).size();
    QVERIFY(modules >= 21);
    // The 8 extra modules are the quiet zone, 4 on each side. With 25 modules, an image 132 px
    // wide gives 132 / 33 = 4 px a module. A width of 135 would also give 4, but 33 * 4 = 132
    // differs from it, so the next check catches modules of uneven width.
    const int perModule = qr.width() / (modules + 8);
    QCOMPARE(qr.width(), (modules + 8) * perModule);
    QCOMPARE(QColor(qr.pixel(perModule, perModule)), QColor(Qt::white));
    // At 4 px a module this is pixel (17, 17), inside the first module after the quiet zone, which
    // covers 16 to 19. The check before it reads (4, 4), still in the quiet zone.
    QCOMPARE(QColor(qr.pixel(4 * perModule + 1, 4 * perModule + 1)), QColor(Qt::black));
    // The whole code in view, inside the dialog and clear of its Close button.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QApplication::processEvents();
    const QRect label(dialog->QrImage->mapTo(dialog, QPoint(0, 0)), dialog->QrImage->size());
    // Works out where the code is drawn, taking it as centred in the label. For a label of 200 x
    // 200 at (10, 10) the centre is (109, 109), so a 132 px code starts at (43, 43) and ends at
    // 174, within the label's 209.
    const QRect code(label.center() - QPoint(qr.width() / 2, qr.height() / 2), qr.size());
    QVERIFY2(label.contains(code) && dialog->rect().contains(code),
             qPrintable(QStringLiteral("code %1x%2 in a label of %3x%4").arg(qr.width()).arg(qr.height()).arg(label.width()).arg(label.height())));
    QVERIFY2(!code.intersects(dialog->CloseButton->geometry()), qPrintable(QStringLiteral("code %1,%2 %3x%4; Close %5,%6 %7x%8; dialog %9x%10").arg(code.x()).arg(code.y()).arg(code.width()).arg(code.height()).arg(dialog->CloseButton->x()).arg(dialog->CloseButton->y()).arg(dialog->CloseButton->width()).arg(dialog->CloseButton->height()).arg(dialog->width()).arg(dialog->height())));
    if (!qEnvironmentVariableIsEmpty("ARMSCORE_SCREENSHOTS"))
        dialog->grab().save(qEnvironmentVariable("ARMSCORE_SCREENSHOTS") + QStringLiteral("/publish-dialog.png"));

    // The page serves this table's picture.
    const HttpAnswer state = exchange(port, getRequest("/state"));
    // The request goes through a real socket to the running server, and the event name it returns
    // is the one Hall put into the state.
    QCOMPARE(state.status, 200);
    QVERIFY(state.body.contains("\"eventName\":\"Cup\""));

    QTest::mouseClick(dialog->StopButton, Qt::LeftButton);
    QVERIFY(!h.program.live.server().isRunning());
    QVERIFY(dialog->StartButton->isEnabled());
    // After the stop no answer may come, which exchange() reports as status 0; the wait is limited
    // to a second.
    QCOMPARE(exchange(port, getRequest("/state"), 1000).status, 0);
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// the definition.
QTEST_MAIN(TestHallDisplay)
#include "tst_halldisplay.moc"
