// The scorer's guide as the program carries it: "Help" -> "Scorer's Guide"
// opens its window at the contents, F1 in each window of the program at that
// window's page, in the interface's language, also while a dialog holds the
// main window; Esc closes it. Every link of every page leads to a page of the
// guide (and to an anchor there when it names one), every picture is there,
// every page is reached from the contents, and both languages show the same
// pages with the same pictures.

#include "engine/TournamentState.h"
#include "competition/CompetitionStore.h"
#include "engine/Tournament.h"
#include "live/LiveServer.h"
#include "shell/CompetitionWindow.h"
#include "shell/DeskWindows.h"
#include "shell/FightDialog.h"
#include "shell/FightsDialog.h"
#include "shell/GuideWindow.h"
#include "shell/HallDisplayWindow.h"
#include "shell/Program.h"
#include "shell/PublishDialog.h"
#include "shell/MainWindow.h"
#include "shell/QtPrompter.h"
#include "shell/ShellCaptions.h"
#include "shell/TournamentInfoDialog.h"

#include <QAction>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <map>
#include <memory>

using namespace armscore;

namespace {

const QString Languages[] = {QStringLiteral("en"), QStringLiteral("ru")};

QString folderOf(const QString &language)
{
    return QStringLiteral(":/guide/") + language;
}

QUrl pageUrl(const QString &language, const QString &page)
{
    return QUrl(QStringLiteral("qrc:/guide/%1/%2").arg(language, page));
}

QStringList pagesOf(const QString &language)
{
    return QDir(folderOf(language)).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

QString resourcePath(const QUrl &url)
{
    return QLatin1Char(':') + url.path();
}

// What a page refers to: its links (as written) and its pictures.
struct References {
    QStringList links;
    QStringList pictures;
    QSet<QString> anchors; // the names it gives for links to point at
};

References referencesOf(const QUrl &page)
{
    QFile file(resourcePath(page));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    References found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                found.pictures.append(format.toImageFormat().name());
            if (format.isAnchor()) {
                if (!format.anchorHref().isEmpty())
                    found.links.append(format.anchorHref());
                for (const QString &name : format.anchorNames())
                    found.anchors.insert(name);
            }
        }
    }
    return found;
}

// Clicks the first link to `href` on the page shown, as the reader does.
bool clickLink(QTextBrowser *browser, const QString &href)
{
    const QTextDocument *document = browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(browser->document());
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            browser->ensureCursorVisible();
            browser->setTextCursor(cursor);
            browser->ensureCursorVisible();
            const QPoint at = browser->cursorRect(cursor).center();
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
            return true;
        }
    }
    return false;
}

struct Ui {
    TournamentState state;
    QtPrompter prompter{[this] { return state.english(); }};
    TForm1 form1{state, prompter};
    TForm14 form14{state, prompter, &form1};

    explicit Ui(bool english)
    {
        state.EnglishUi = english;
        applyMainWindowCaptions(state);
        form1.refresh();
    }
    GuideWindow *guide() const { return form1.guideWindow(); }
};

} // namespace

class TestGuide : public QObject {
    Q_OBJECT

private slots:
    void init();
    void theWindowOpensInTheInterfaceLanguage_data();
    void theWindowOpensInTheInterfaceLanguage();
    void f1OpensThePageOfTheWindow_data();
    void f1OpensThePageOfTheWindow();
    void anotherLanguageOpensItsContents();
    void everyLinkAndPictureResolves_data();
    void everyLinkAndPictureResolves();
    void everyPageIsReachedFromTheContents_data();
    void everyPageIsReachedFromTheContents();
    void bothLanguagesShowTheSamePagesAndPictures();
};

void TestGuide::init()
{
    QtPrompter::setHeadless(true);
    QtPrompter::reset();
}

void TestGuide::theWindowOpensInTheInterfaceLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("how");
    for (const char *how : {"F1", "menu", "F1 in Tournament Info"}) {
        QTest::newRow(qPrintable(QStringLiteral("English, ") + QLatin1String(how))) << true << QString::fromLatin1(how);
        QTest::newRow(qPrintable(QStringLiteral("Russian, ") + QLatin1String(how))) << false << QString::fromLatin1(how);
    }
}

void TestGuide::theWindowOpensInTheInterfaceLanguage()
{
    QFETCH(bool, english);
    QFETCH(QString, how);
    Ui ui(english);
    ui.form1.show();
    QVERIFY(QTest::qWaitForWindowActive(&ui.form1));

    // The entry stands in the Help menu, before About, in the language of the moment.
    QMenu *help = ui.form1.findChild<QMenu *>(QStringLiteral("HelpMenu"));
    QVERIFY(help);
    QAction *entry = ui.form1.ScorersGuide;
    QVERIFY(entry);
    QCOMPARE(entry->text(), caption(UiText::MenuGuide, english));
    QVERIFY(help->actions().indexOf(entry) >= 0);
    QVERIFY(help->actions().indexOf(entry) < help->actions().indexOf(ui.form1.AboutArmscore));
    QVERIFY(!ui.guide());

    QUrl expected = GuideWindow::contentsPage(english);
    if (how == QLatin1String("menu")) {
        entry->trigger();
    } else if (how == QLatin1String("F1")) {
        // The main window before a tournament: the page on the pullers.
        QTest::keyClick(ui.form1.Edit1, Qt::Key_F1);
        expected = GuideWindow::page(QStringLiteral("pullers"), english);
    } else {
        // The window over the main window at start-up, in the language in force.
        ui.form14.showInfo();
        QVERIFY(QTest::qWaitForWindowActive(&ui.form14));
        // The dialog comes forward once by itself shortly after it is made:
        // that has to be over, or it takes the guide's activation away.
        QTRY_VERIFY(!ui.form14.Timer1->isActive());
        QVERIFY(QTest::qWaitForWindowActive(&ui.form14));
        QCOMPARE(ui.state.english(), english);
        QTest::keyClick(ui.form14.Edit2, Qt::Key_F1);
        expected = GuideWindow::page(QStringLiteral("tournament-info"), english);
    }

    GuideWindow *guide = nullptr;
    QTRY_VERIFY((guide = ui.guide()) && guide->isVisible());
    QCOMPARE(guide->windowTitle(), caption(UiText::GuideCaption, english));
    QCOMPARE(guide->GuideContents->text(), caption(UiText::GuideContents, english));
    QCOMPARE(guide->GuideBrowser->source(), expected);
    // The page itself, not the message of a build without the guide.
    QVERIFY(!guide->GuideBrowser->toPlainText().contains(caption(UiText::GuideMissing, english)));
    if (how == QLatin1String("menu"))
        QCOMPARE(guide->GuideBrowser->documentTitle(), caption(UiText::GuideCaption, english));
    // Esc closes it.
    QVERIFY(QTest::qWaitForWindowActive(guide));
    QTest::keyClick(guide->GuideBrowser, Qt::Key_Escape);
    QTRY_VERIFY(!guide->isVisible());
}

void TestGuide::f1OpensThePageOfTheWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("page");
    QTest::newRow("a fight dialog, holding the main window") << "fight" << "fights";
    QTest::newRow("the main window after the tournament") << "main finished" << "places";
    QTest::newRow("the list of fights") << "fights" << "undo";
    QTest::newRow("the competition's results") << "results" << "competition";
    QTest::newRow("a window of the organiser's desk") << "desk" << "desk";
    QTest::newRow("the hall display") << "hall" << "hall";
    QTest::newRow("the live page's dialog") << "publish" << "hall";
}

// F1 in a window opens the guide at that window's page, in the interface's
// language; the guide can be read while a fight dialog holds the main window.
void TestGuide::f1OpensThePageOfTheWindow()
{
    QFETCH(QString, window);
    QFETCH(QString, page);
    for (const bool english : {true, false}) {
        Program p;
        p.state.EnglishUi = english;
        applyMainWindowCaptions(p.state);
        p.form1.setInfoDialog({});
        p.form1.show();
        QVERIFY(QTest::qWaitForWindowActive(&p.form1));
        QTemporaryDir dir;
        std::unique_ptr<QWidget> own; // a dialog the test makes as the program does
        QWidget *target = &p.form1;
        if (window == QLatin1String("main finished")) {
            p.state.flags.TournamentFinished = true;
            p.form1.refresh();
        } else if (window == QLatin1String("fight")) {
            own = std::make_unique<FightDialog>(Stage::FirstTour, &p.form1);
        } else if (window == QLatin1String("fights")) {
            own = std::make_unique<FightsDialog>(p.state, p.tournament, p.prompter, &p.form1);
        } else if (window == QLatin1String("hall")) {
            p.live.HallDisplayClick();
            target = p.live.hallDisplay();
        } else if (window == QLatin1String("publish")) {
            p.live.PublishClick();
            target = p.live.publishDialog();
        } else {
            QVERIFY(p.competitionMenu.createCompetition(dir.filePath(QStringLiteral("cup.armscore")),
                                                        QStringLiteral("Cup"), {}, {}));
            target = window == QLatin1String("results") ? static_cast<QWidget *>(p.competitionMenu.showResults())
                                                        : p.competitionMenu.showDivisions();
        }
        if (own)
            target = own.get();
        QVERIFY(target);
        target->show();
        QVERIFY(QTest::qWaitForWindowActive(target));
        QWidget *focus = target->focusWidget() ? target->focusWidget() : target;
        QTest::keyClick(focus, Qt::Key_F1);
        GuideWindow *guide = nullptr;
        QTRY_VERIFY((guide = p.form1.guideWindow()) && guide->isVisible());
        QCOMPARE(guide->GuideBrowser->source(), GuideWindow::page(page, english));
        QCOMPARE(guide->windowTitle(), caption(UiText::GuideCaption, english));
        QVERIFY(QTest::qWaitForWindowActive(guide));
        if (window == QLatin1String("fight")) {
            // A fight dialog holds only the main window: the guide takes the
            // reader's clicks.
            QTest::mouseClick(guide->GuideContents, Qt::LeftButton);
            QTRY_COMPARE(guide->GuideBrowser->source(), GuideWindow::contentsPage(english));
        }
        QTest::keyClick(guide->GuideBrowser, Qt::Key_Escape);
        QTRY_VERIFY(!guide->isVisible());
        if (window != QLatin1String("main finished") && window != QLatin1String("fight") && window != QLatin1String("fights"))
            p.competitionMenu.closeCompetition();
    }
}

void TestGuide::anotherLanguageOpensItsContents()
{
    Ui ui(true);
    ui.form1.show();
    QVERIFY(QTest::qWaitForWindowActive(&ui.form1));
    ui.form1.ScorersGuide->trigger();
    GuideWindow *guide = ui.guide();
    QVERIFY(guide);
    QTextBrowser *browser = guide->GuideBrowser;
    QVERIFY(!guide->GuideBack->isEnabled());

    // A link followed; Back and Forward go through the pages read.
    const QUrl fights = pageUrl(QStringLiteral("en"), QStringLiteral("fights.html"));
    QVERIFY(clickLink(browser, QStringLiteral("fights.html")));
    QTRY_COMPARE(browser->source(), fights);
    QVERIFY(guide->GuideBack->isEnabled());
    QTest::mouseClick(guide->GuideBack, Qt::LeftButton);
    QCOMPARE(browser->source(), GuideWindow::contentsPage(true));
    QVERIFY(guide->GuideForward->isEnabled());
    QTest::mouseClick(guide->GuideForward, Qt::LeftButton);
    QCOMPARE(browser->source(), fights);

    // The same language again: the page being read stays.
    ui.form1.ScorersGuide->trigger();
    QCOMPARE(browser->source(), fights);

    // Another language: its contents, its captions, no way back into the other one.
    ui.state.EnglishUi = false;
    applyMainWindowCaptions(ui.state);
    ui.form1.refresh();
    ui.form1.ScorersGuide->trigger();
    QCOMPARE(ui.guide(), guide);
    QCOMPARE(browser->source(), GuideWindow::contentsPage(false));
    QCOMPARE(guide->windowTitle(), caption(UiText::GuideCaption, false));
    QCOMPARE(guide->GuideBack->text(), caption(UiText::GuideBack, false));
    QVERIFY(!guide->GuideBack->isEnabled());

    QTest::mouseClick(guide->GuideForward, Qt::LeftButton);
    QCOMPARE(browser->source(), GuideWindow::contentsPage(false));
    QVERIFY(clickLink(browser, QStringLiteral("places.html")));
    QTRY_COMPARE(browser->source(), pageUrl(QStringLiteral("ru"), QStringLiteral("places.html")));
    QTest::mouseClick(guide->GuideContents, Qt::LeftButton);
    QCOMPARE(browser->source(), GuideWindow::contentsPage(false));
}

void TestGuide::everyLinkAndPictureResolves_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("page");
    for (const QString &language : Languages) {
        QVERIFY2(!pagesOf(language).isEmpty(), qPrintable(language));
        for (const QString &page : pagesOf(language))
            QTest::newRow(qPrintable(language + QLatin1Char('/') + page)) << language << page;
    }
}

void TestGuide::everyLinkAndPictureResolves()
{
    QFETCH(QString, language);
    QFETCH(QString, page);
    const QUrl base = pageUrl(language, page);
    const References refs = referencesOf(base);
    QStringList faults;
    for (const QString &link : refs.links) {
        const QUrl target = base.resolved(QUrl(link));
        // The guide is read without a network: it never leads out of itself.
        if (target.scheme() != QLatin1String("qrc") || !target.path().startsWith(QStringLiteral("/guide/") + language)) {
            faults.append(link + QStringLiteral(": outside the guide"));
            continue;
        }
        if (!QFile::exists(resourcePath(target))) {
            faults.append(link + QStringLiteral(": no such page"));
            continue;
        }
        if (target.hasFragment() && !referencesOf(target).anchors.contains(target.fragment()))
            faults.append(link + QStringLiteral(": no such place on the page"));
    }
    for (const QString &picture : refs.pictures) {
        const QUrl target = base.resolved(QUrl(picture));
        if (target.scheme() != QLatin1String("qrc") || QImage(resourcePath(target)).isNull())
            faults.append(picture + QStringLiteral(": no picture"));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
}

void TestGuide::everyPageIsReachedFromTheContents_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : Languages)
        QTest::newRow(qPrintable(language)) << language;
}

void TestGuide::everyPageIsReachedFromTheContents()
{
    QFETCH(QString, language);
    QSet<QString> reached;
    QStringList next = {QStringLiteral("index.html")};
    while (!next.isEmpty()) {
        const QString page = next.takeFirst();
        if (reached.contains(page) || !QFile::exists(resourcePath(pageUrl(language, page))))
            continue;
        reached.insert(page);
        const QUrl base = pageUrl(language, page);
        for (const QString &link : referencesOf(base).links)
            next.append(base.resolved(QUrl(link)).fileName());
    }
    QStringList lost;
    for (const QString &page : pagesOf(language))
        if (!reached.contains(page))
            lost.append(page);
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join(QLatin1String(", "))));
    // Every page shows the way back to the contents.
    for (const QString &page : pagesOf(language)) {
        if (page == QLatin1String("index.html"))
            continue;
        QVERIFY2(referencesOf(pageUrl(language, page)).links.contains(QStringLiteral("index.html")), qPrintable(page));
    }
}

void TestGuide::bothLanguagesShowTheSamePagesAndPictures()
{
    QCOMPARE(pagesOf(QStringLiteral("ru")), pagesOf(QStringLiteral("en")));
    for (const QString &page : pagesOf(QStringLiteral("en"))) {
        const References en = referencesOf(pageUrl(QStringLiteral("en"), page));
        const References ru = referencesOf(pageUrl(QStringLiteral("ru"), page));
        QVERIFY2(en.pictures == ru.pictures, qPrintable(page));
        QVERIFY2(QSet<QString>(en.links.begin(), en.links.end()) == QSet<QString>(ru.links.begin(), ru.links.end()),
                 qPrintable(page));
    }
}

QTEST_MAIN(TestGuide)
#include "tst_guide.moc"
