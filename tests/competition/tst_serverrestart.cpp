// The competition's server stopped and started again while two tables and a
// results window are connected: the window says that its results may be out
// of date while the server is down, and once it is back reloads by itself
// and follows the other table's records again (it listens again).
// With ARMSCORE_SCREENSHOTS=DIR: the window while the server is down.

#include "competition/CompetitionCaptions.h"
#include "shell/CompetitionWindow.h"
#include "shell/Program.h"
#include "tests/common/CompetitionFixture.h"
#include "tests/common/PostgresServer.h"

#include <QLabel>
#include <QTableWidget>
#include <QtTest>

using namespace armscore;
using namespace armscore::test;

class TestServerRestart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theResultsWindowReloadsAndListensAgain();

private:
    StoreAddress address(const QString &database) { return *parseStoreAddress(m_server.url(database), true, nullptr); }
    PostgresServer m_server;
};

void TestServerRestart::initTestCase()
{
    if (!m_server.available())
        QSKIP("the PostgreSQL server programs are not installed (scripts/bootstrap installs postgresql-15)");
    QtPrompter::setHeadless(true);
    QString why;
    QVERIFY2(m_server.start(&why), qPrintable(why));
    QVERIFY2(m_server.createDatabase(QStringLiteral("restart"), &why), qPrintable(why));
    CompetitionStore made;
    QVERIFY2(made.open(address(QStringLiteral("restart")), m_server.password(), CompetitionStore::Mode::CreateIfMissing,
                       true, &why),
             qPrintable(why));
    QVERIFY(made.setInfo(QStringLiteral("Open Cup"), {}, {}, &why));
}

void TestServerRestart::cleanupTestCase()
{
    m_server.stop();
}

void TestServerRestart::theResultsWindowReloadsAndListensAgain()
{
    // Table 1: the program with its results window; table 2: another store.
    Program p;
    p.state.EnglishUi = true;
    QVERIFY(p.competitionMenu.openCompetition(address(QStringLiteral("restart")), m_server.password()));
    CompetitionWindow *window = p.competitionMenu.showResults();
    QVERIFY(window);
    window->setReaderTiming({300, 300, 3000});
    QVERIFY(QTest::qWaitForWindowExposed(window));
    CompetitionStore other;
    QString why;
    QVERIFY2(other.open(address(QStringLiteral("restart")), m_server.password(), CompetitionStore::Mode::MustExist,
                        true, &why),
             qPrintable(why));
    QCOMPARE(other.write(syntheticRecord(1, 8, QStringLiteral("70")), &why), CompetitionStore::Written::Stored);
    QTRY_COMPARE_WITH_TIMEOUT(window->ClassesTable->rowCount(), 1, 15000);
    QVERIFY(window->StaleLabel->isHidden());

    // The server goes away: the window says so, in the window's language.
    m_server.stop();
    QTRY_VERIFY_WITH_TIMEOUT(window->StaleLabel->isVisible(), 20000);
    QCOMPARE(window->StaleLabel->text(), caption(CompetitionText::StaleServer, true));
    QCOMPARE(window->ClassesTable->rowCount(), 1); // what it had stays in view
    if (!qEnvironmentVariableIsEmpty("ARMSCORE_SCREENSHOTS"))
        window->grab().save(qEnvironmentVariable("ARMSCORE_SCREENSHOTS") + QStringLiteral("/results-server-down.png"));

    // Back: the window reads again by itself and no longer warns.
    QVERIFY2(m_server.startAgain(&why), qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(window->StaleLabel->isHidden(), 20000);
    // It listens again: the other table's next class shows without a refresh.
    QSignalSpy shown(window, &CompetitionWindow::shown);
    QCOMPARE(other.write(syntheticRecord(2, 6, QStringLiteral("80")), &why), CompetitionStore::Written::Stored);
    QTRY_COMPARE_WITH_TIMEOUT(window->ClassesTable->rowCount(), 2, 15000);
    QVERIFY(!shown.isEmpty());
    QVERIFY(window->StaleLabel->isHidden());
}

QTEST_MAIN(TestServerRestart)
#include "tst_serverrestart.moc"
