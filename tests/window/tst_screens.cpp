// The windows on the screens of real tables, offscreen: run once on a
// 1366 x 768 screen and once on a 1920 x 1080 one. The main window takes the
// screen's available area, its type follows its size, and the fight dialog
// is sized from the window and placed over the participant table.

#include "shell/ColumnView.h"
#include "register/ParticipantText.h"
#include "shell/Program.h"
#include "tests/common/DialogDriver.h"

#include <QScreen>
#include <QtTest>

using namespace armscore;
using namespace armscore::test;

class TestScreens : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QtPrompter::setHeadless(true);
        QtPrompter::reset();
    }
    void windowTakesTheScreen();
    void fightDialogIsSizedAndPlacedFromTheWindow();
    void tableColumnsShareTheWidthByWhatTheyHold();
};

namespace {

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
// A screen of a full-HD table or larger.
bool largeScreen() { return available().height() >= 1000; }

} // namespace

void TestScreens::windowTakesTheScreen()
{
    Program program;
    program.form1.setInfoDialog({});
    program.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.form1));
    const QRect frame = program.form1.frameGeometry();
    QVERIFY2(available().contains(frame), qPrintable(QStringLiteral("%1x%2").arg(frame.width()).arg(frame.height())));
    // All of it but what a window system's frame may need.
    QVERIFY(frame.width() >= available().width() - 16);
    QVERIFY(frame.height() >= available().height() - 48);
    const double base = QApplication::font().pointSizeF();
    if (largeScreen())
        QVERIFY(program.form1.font().pointSizeF() >= base * 1.3);
    else
        QCOMPARE(program.form1.font().pointSizeF(), base);
}

void TestScreens::fightDialogIsSizedAndPlacedFromTheWindow()
{
    Program program;
    program.form1.setInfoDialog({});
    TournamentState &s = program.state;
    s.EnglishUi = true;
    s.info.EventType = QStringLiteral("One Arm Event");
    for (const char *n : {"Adams", "Baker", "Clark", "Davis"})
        s.appendParticipant(QString::fromLatin1(n), LevelFiller, TeamFiller, WeightFiller);
    s.control(Control::Button2).enabled = true;
    program.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.form1));
    program.form1.refresh();

    Plan plan;
    plan.at(QStringLiteral("TForm2"), 1, Act::CloseBox);
    ScriptedPrompter unused; // the program asks through its own prompter
    DialogDriver driver(unused, plan);
    QRect table;
    QFont dialogFont;
    driver.onShowing = [&](const Seen &seen) {
        FightDialog *d = seen.dialog;
        ColumnView *names = program.form1.RichEdit1;
        table = QRect(program.form1.RichEdit6->mapToGlobal(QPoint()),
                      names->mapToGlobal(QPoint(names->width(), names->height())));
        dialogFont = d->Button1->font();
    };
    driver.start();
    QTest::mouseClick(program.form1.Button2, Qt::LeftButton);
    driver.stop();
    QCOMPARE(driver.seen.size(), 1);
    const QRect dialog = driver.seen.first().frame;
    const double scale = QtFightPresenter::dialogScale(program.form1.size());
    QVERIFY(dialog.width() >= qRound(FightDialog::ClientWidth * scale));
    QVERIFY(dialog.height() >= qRound(FightDialog::DesignHeight * scale));
    QVERIFY(available().contains(dialog));
    // Over the lower part of the participant table.
    QVERIFY2(dialog.left() < table.center().x() && dialog.top() > table.center().y() && dialog.top() < table.bottom(),
             qPrintable(QStringLiteral("dialog %1,%2 table %3,%4-%5,%6")
                            .arg(dialog.left()).arg(dialog.top()).arg(table.left()).arg(table.top())
                            .arg(table.right()).arg(table.bottom())));
    if (largeScreen()) {
        QVERIFY(scale > 1.3);
        QVERIFY(dialogFont.pointSizeF() > QApplication::font().pointSizeF() * 1.3);
    }
}

// The participant table's columns share its width by what they hold: the
// numbers' columns as wide as their texts, the names the room they leave.
// On the smaller screen a name of 28 letters shows at least 20 of them.
void TestScreens::tableColumnsShareTheWidthByWhatTheyHold()
{
    Program program;
    program.form1.setInfoDialog({});
    TournamentState &s = program.state;
    const QString longName = QStringLiteral("Константинопольский Владимир");
    for (int i = 0; i < 32; ++i)
        s.appendParticipant(toTableForm(i == 5 ? longName : QStringLiteral("Иванов Пётр %1").arg(i)),
                            QStringLiteral("КМС"), toTableForm(QStringLiteral("Динамо")), QStringLiteral("7%1").arg(i % 10));
    program.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.form1));
    program.form1.refresh();
    TForm1 &w = program.form1;
    const QFontMetrics fm = w.RichEdit1->fontMetrics();
    // Each narrow column holds its widest text, with little to spare.
    for (ColumnView *narrow : {w.RichEdit2, w.RichEdit4, w.RichEdit6}) {
        int widest = 0;
        for (const QString &text : narrow->texts())
            widest = std::max(widest, fm.horizontalAdvance(text));
        QVERIFY2(narrow->width() >= widest && narrow->width() <= widest + 60,
                 qPrintable(QStringLiteral("%1: %2 for %3").arg(narrow->objectName()).arg(narrow->width()).arg(widest)));
    }
    QTRY_VERIFY2(w.RichEdit1->width() >= fm.horizontalAdvance(longName.left(20)) + 10,
                 qPrintable(QStringLiteral("names %1, 20 letters %2").arg(w.RichEdit1->width())
                                .arg(fm.horizontalAdvance(longName.left(20)))));
    QVERIFY(w.RichEdit1->width() > w.RichEdit3->width());
}

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
