// The page of a competition in headless Chromium on a 1920x1080 projector,
// served in this process from a competition file with two tables: the
// heading is the competition's name; the other table's picture says its age,
// is marked when nothing comes from it and then left out; the page says when
// the competition's results are older than that (the store locked by another
// connection, so that nothing can be read); teams of a lone dash show as no
// team; and what does not fit the screen is shown part by part in turn.
// With ARMSCORE_SCREENSHOTS=DIR: a picture of each part.

#include "competition/CompetitionStore.h"
#include "live/LiveFeed.h"
#include "live/LiveServer.h"
#include "live/StoreBoard.h"
#include "tests/common/CompetitionFixture.h"
#include "tests/common/EngineHarness.h"
#include "tests/live/WebDriverClient.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>


using namespace armscore;
using namespace armscore::test;

namespace {

LivePicture fightOn(const QString &table)
{
    LivePicture p;
    p.phase = LivePicture::Phase::Fight;
    p.english = true;
    p.table = table;
    p.eventName = QStringLiteral("Open Cup");
    p.weightClass = QStringLiteral("90");
    p.arm = {QStringLiteral("Left"), QStringLiteral("Левая")};
    p.stage = 3;
    p.stageName = {QStringLiteral("3rd Tour, Group A"), QStringLiteral("3-й тур, группа A")};
    p.first = {QStringLiteral("Sidorov"), QStringLiteral("Titan")};
    p.second = {QStringLiteral("Smirnov"), QString()};
    return p;
}

} // namespace

class TestLivePage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theProjectorPageOfACompetition();
    void cleanupTestCase();

private:
    QString script(const QString &source) { return m_web->script(source).value.toString(); }
    bool waitFor(const QString &condition, int timeoutMs);
    void picture(const QString &name);

    QTemporaryDir m_dir;
    HeadlessBrowser m_browser;
    WebDriverClient *m_web = nullptr;
};

void TestLivePage::initTestCase()
{
    if (!HeadlessBrowser::available())
        QSKIP("chromium and chromedriver are not installed (scripts/bootstrap installs them)");
    QVERIFY(m_browser.start(1920, 1080));
    m_web = m_browser.web.get();
}

bool TestLivePage::waitFor(const QString &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    do {
        if (m_web->script(QStringLiteral("return !!(%1);").arg(condition)).value.toBool())
            return true;
        QTest::qWait(50);
    } while (clock.elapsed() < timeoutMs);
    qWarning("not seen: %s", qPrintable(condition));
    return false;
}

void TestLivePage::picture(const QString &name)
{
    const QString dir = qEnvironmentVariable("ARMSCORE_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    QFile f(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    if (f.open(QIODevice::WriteOnly))
        f.write(m_web->screenshot());
}

void TestLivePage::theProjectorPageOfACompetition()
{
    // This table (entry mode) and its board, quick to follow the store.
    const QString file = m_dir.filePath(QStringLiteral("page.armscore"));
    CompetitionStore own, other;
    QString why;
    QVERIFY2(own.open(fileAddress(file), {}, CompetitionStore::Mode::CreateNew, true, &why), qPrintable(why));
    QVERIFY(own.setInfo(QStringLiteral("Northern Open Cup 2025"), QStringLiteral("Arena"), {}, &why));
    QVERIFY2(other.open(fileAddress(file), {}, CompetitionStore::Mode::MustExist, true, &why), qPrintable(why));
    // Finished classes enough for more than one screen, a champion of a lone dash's team among them.
    for (int k = 0; k < 18; ++k) {
        TournamentRecord r = syntheticRecord(unsigned(k + 1), 8, QString::number(55 + 5 * k));
        if (k == 0)
            for (PullerEntry &p : r.pullers)
                if (p.place == QLatin1String("1"))
                    p.team = QStringLiteral("\u2014");
        QCOMPARE(other.write(r, &why), CompetitionStore::Written::Stored);
    }

    Harness table;
    table.state.EnglishUi = 1;
    table.state.info.EventName = QStringLiteral("Open Cup");
    table.state.info.TableNumber = QStringLiteral("1");
    StoreBoard::Timing quick;
    quick.staleAfterMs = 7000;
    quick.heartbeatMs = 400;
    StoreBoard board(own, QStringLiteral("hall-a"), quick);
    LiveFeed feed(table.state, table.tournament.fightRules());
    feed.setBoard(&board);
    feed.setFreshEvery(500);
    LiveServer server;
    QObject::connect(&feed, &LiveFeed::pageChanged, &server, &LiveServer::publish);
    server.publish(feed.sequence(), feed.page());
    QVERIFY(server.start({QHostAddress(QHostAddress::LocalHost)}, 0));

    // Table 2 sends its picture once, and then nothing more.
    StoreBoard::Timing silent;
    silent.heartbeatMs = 3600 * 1000;
    auto table2 = std::make_unique<StoreBoard>(other, QStringLiteral("hall-b"), silent);
    table2->publishTable(fightOn(QStringLiteral("2")));

    QVERIFY(m_web->go(QStringLiteral("http://127.0.0.1:%1/?dwell=1200").arg(server.port())).ok());
    // The page sees all of a 1920x1080 screen, as on a projector.
    const int chrome = m_web->script(QStringLiteral("return window.outerHeight - window.innerHeight;")).value.toInt();
    m_web->call("POST", QStringLiteral("/session/%1/window/rect").arg(m_web->session()),
                {{QStringLiteral("width"), 1920}, {QStringLiteral("height"), 1080 + chrome}});
    QVERIFY(waitFor(QStringLiteral("window.innerWidth === 1920 && window.innerHeight === 1080"), 5000));
    QVERIFY(waitFor(QStringLiteral("document.querySelectorAll('.table').length === 2"), 15000));
    QCOMPARE(script(QStringLiteral("return document.getElementById('event-name').textContent;")),
             QStringLiteral("Northern Open Cup 2025"));
    QVERIFY(waitFor(QStringLiteral("document.querySelectorAll('.finished .class').length === 18"), 15000));
    // No team is shown for the team of a lone dash.
    QCOMPARE(m_web->script(QStringLiteral("return Array.prototype.filter.call(document.querySelectorAll('.team'), "
                                          "function (e) { return /^\\W*[-\\u2013\\u2014]\\W*$/.test(e.textContent); }).length;"))
                 .value.toInt(-1),
             0);

    // The other table's age, then its mark while nothing comes, then it goes.
    QVERIFY(waitFor(QStringLiteral("(document.querySelector('.table .age') || {}).textContent"), 5000));
    // (On a slow machine the mark may be there already.)
    const QString age = script(QStringLiteral("return document.querySelector('.table .age').textContent;"));
    QVERIFY2(age.startsWith(QStringLiteral("updated ")) || age.startsWith(QStringLiteral("nothing from this table")),
             qPrintable(age));
    QVERIFY(waitFor(QStringLiteral("document.querySelector('.table.stale')"), 15000));
    QVERIFY(script(QStringLiteral("return document.querySelector('.table.stale .age').textContent;"))
                .startsWith(QStringLiteral("nothing from this table for")));
    QVERIFY(script(QStringLiteral("return document.querySelector('.table.stale .table-no').textContent;"))
                .contains(QLatin1Char('2')));
    picture(QStringLiteral("page-projector-stale-table"));
    QVERIFY(waitFor(QStringLiteral("document.querySelectorAll('.table').length === 1"), 20000));

    // On the projector the parts come in turn, a screenful at a time.
    QVERIFY(waitFor(QStringLiteral("document.body.classList.contains('rotating')"), 10000));
    QSet<QString> seen;
    QElapsedTimer clock;
    clock.start();
    while (seen.size() < 3 && clock.elapsed() < 30000) {
        const QString part = script(QStringLiteral("return document.body.getAttribute('data-part') || '';"));
        const QString id = part.section(QLatin1Char(':'), 0, 0);
        if (!id.isEmpty() && !seen.contains(id)) {
            seen.insert(id);
            // Only that part is on the screen, and it fits the screen.
            QCOMPARE(m_web->script(QStringLiteral("return Array.prototype.filter.call(document.querySelectorAll('main > *'), "
                                                  "function (e) { return e.offsetHeight > 0; }).length;"))
                         .value.toInt(),
                     1);
            QVERIFY(m_web->script(QStringLiteral("return document.documentElement.scrollHeight <= window.innerHeight + 1;"))
                        .value.toBool());
            picture(QStringLiteral("page-projector-") + id);
        }
        QTest::qWait(100);
    }
    QCOMPARE(seen, (QSet<QString>{QStringLiteral("tables"), QStringLiteral("finished-section"),
                                   QStringLiteral("standings-section")}));

    // The store cannot be read (another connection holds it locked): once
    // that lasts longer than a table may stay silent, the page says so.
    {
        QSqlDatabase lock = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lock"));
        lock.setDatabaseName(file);
        QVERIFY(lock.open());
        QSqlQuery q(lock);
        QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(waitFor(QStringLiteral("!document.getElementById('results-stale').hidden"), 30000));
        QVERIFY(script(QStringLiteral("return document.getElementById('results-stale').textContent;"))
                    .startsWith(QStringLiteral("What is shown may be out of date")));
        picture(QStringLiteral("page-projector-results-stale"));
        QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        lock.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lock"));
    // Read again, the page no longer warns.
    QVERIFY(waitFor(QStringLiteral("document.getElementById('results-stale').hidden"), 40000));
    table2.reset();
}

void TestLivePage::cleanupTestCase()
{
    m_browser.stop();
}

QTEST_GUILESS_MAIN(TestLivePage)
#include "tst_livepage.moc"
