// The About box, reached from the main window's Help menu: its entry follows
// the language, and the box tells the version, the licence and the
// libraries, in the language of the moment.

#include "shell/AboutDialog.h"
#include "shell/MainWindow.h"
#include "shell/QtPrompter.h"
#include "shell/ShellCaptions.h"
#include "shell/Version.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using namespace armscore;

// Each language row runs the same scenario: the window is shown in the opposite language,
// switched, and then the menu, the box's text and its closing are checked in turn. QtTest calls
// the _data slot first and the test body once per row, so each row gets its own state, prompter
// and window.
class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void helpMenuOpensTheAboutBox_data();
    void helpMenuOpensTheAboutBox();
};

void TestAbout::helpMenuOpensTheAboutBox_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("menuTitle");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("licence");
    // The menu title and entry keep their ampersands because title() and text() return the
    // mnemonic marker unstripped.
    QTest::newRow("English") << true << "&Help" << "&About Armscore" << "About Armscore" << "GNU General Public License";
    QTest::newRow("Russian") << false << "&Справка" << "&О программе" << "О программе Armscore" << "Свободная программа";
}

void TestAbout::helpMenuOpensTheAboutBox()
{
    QFETCH(bool, english);
    QFETCH(QString, menuTitle);
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(QString, licence);

    TournamentState state;
    // The lambda captures state by reference and reads the language when called, so state must
    // outlive the prompter.
    QtPrompter prompter([&state] { return state.english(); });
    TForm1 form1(state, prompter);
    // Shown in the other language first: the entry follows the switch.
    state.EnglishUi = english ? 0 : 1;
    applyMainWindowCaptions(state);
    form1.refresh();
    form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form1));
    // In the English row EnglishUi goes from 0 to 1, in the Russian row from 1 to 0, so captions
    // set only once would fail below.
    state.EnglishUi = english ? 1 : 0;
    applyMainWindowCaptions(state);
    form1.refresh();

    auto *bar = form1.findChild<QMenuBar *>(QStringLiteral("MainMenu"));
    QVERIFY(bar);
    QMenu *help = form1.findChild<QMenu *>(QStringLiteral("HelpMenu"));
    QVERIFY(help);
    QCOMPARE(bar->actions().last(), help->menuAction());
    QCOMPARE(help->title(), menuTitle);
    auto *about = form1.findChild<QAction *>(QStringLiteral("AboutArmscore"));
    QVERIFY(about);
    QVERIFY(help->actions().contains(about));
    QCOMPARE(about->text(), entry);

    // trigger() must return with the box still open; a handler blocking in a nested event loop
    // would stall the test here.
    about->trigger();
    AboutDialog *box = nullptr;
    // The lookup is repeated while events are processed, and the null test guards isVisible().
    QTRY_VERIFY((box = form1.findChild<AboutDialog *>(QStringLiteral("AboutBox"))) && box->isVisible());
    QVERIFY(box->isModal());
    QCOMPARE(box->windowTitle(), caption);
    const QString text = box->AboutText->text();
    QVERIFY2(text.startsWith(QStringLiteral("Armscore\n")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String(ArmscoreVersion)), qPrintable(text));
    QVERIFY2(text.contains(licence) && text.contains(QLatin1String("GPL-3.0-or-later")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Qt ") + QLatin1String(qVersion())), qPrintable(text));
    // Each library needs its own indented line with a version: "    zlib 1.3" matches, a bare
    // "zlib" does not.
    for (const char *library : {"zlib", "pugixml"})
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\n    %1 \\d+\\.\\d+").arg(QLatin1String(library)))),
                 qPrintable(text));
    QCOMPARE(text, aboutText(english));
    // Nothing of the other language.
    QVERIFY(!text.contains(armscore::caption(UiText::AboutLibraries, !english)));

    // QPointer turns null on deletion, whereas box would dangle; merely hiding the dialog would
    // fail the wait.
    QPointer<AboutDialog> gone = box;
    QTest::mouseClick(box->AboutOk, Qt::LeftButton);
    QTRY_VERIFY(gone.isNull()); // closed and deleted
    QVERIFY(form1.isVisible());
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
