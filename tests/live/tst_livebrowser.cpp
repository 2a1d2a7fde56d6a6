// The live page in a real browser: armscore-trace plays a tournament and
// serves the page (--live), headless Chromium shows it, driven through
// chromedriver. The page opens and shows the pair on the table; after a
// decision it shows the next pair within a second; a name made of markup
// shows as its characters and runs nothing. One browser session for all.

#include "tests/live/WebDriverClient.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace armscore::test;

namespace {

const QString Hostile = QStringLiteral("<img src=x onerror=alert(1)>");

// Reads the driver's standard output up to the next line that starts so.
QJsonObject nextLine(QProcess &trace, const char *start, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        while (trace.canReadLine()) {
            const QByteArray line = trace.readLine().trimmed();
            if (line.startsWith(start))
                return QJsonDocument::fromJson(line).object();
        }
        trace.waitForReadyRead(100);
    }
    return {};
}

} // namespace

class TestLiveBrowser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pageFollowsTheTableAndShowsMarkupAsText();
    void cleanupTestCase();

private:
    // The names the page shows for the pair on the table, and for the next one.
    QStringList shown(const char *selector);
    bool waitFor(const char *selector, const QStringList &names, int timeoutMs);

    QProcess m_trace;
    quint16 m_page = 0;
    HeadlessBrowser m_browserSession;
    WebDriverClient *m_web = nullptr;
};

void TestLiveBrowser::initTestCase()
{
    if (!HeadlessBrowser::available())
        QSKIP("chromium and chromedriver are not installed (scripts/bootstrap installs them)");

    // The driver, waiting at the first fight of four pullers, the first of
    // whom is named in markup.
    m_trace.start(QStringLiteral(ARMSCORE_TRACE), {QStringLiteral("--live"), QStringLiteral("0")});
    QVERIFY(m_trace.waitForStarted(10000));
    m_trace.write(QStringLiteral("lang en\nevent one\nclass 80\narm Right\nname Cup\ntable 1\n"
                                 "puller %1\t\tTeam A\t70\npuller Baker\t\tTeam B\t71\n"
                                 "puller Clark\t\tTeam A\t72\npuller Davis\t\t\t73\ndraw 0 1 2 3\nstart\n")
                      .arg(Hostile)
                      .toUtf8());
    QDeadlineTimer deadline(10000);
    QByteArray err;
    const QRegularExpression address(QStringLiteral("live page at http://127\\.0\\.0\\.1:(\\d+)/"));
    while (m_page == 0 && !deadline.hasExpired()) {
        m_trace.waitForReadyRead(100);
        err += m_trace.readAllStandardError();
        const auto m = address.match(QString::fromUtf8(err));
        if (m.hasMatch())
            m_page = quint16(m.captured(1).toUInt());
    }
    QVERIFY2(m_page != 0, err.constData());
    const QJsonObject first = nextLine(m_trace, "{\"show\"");
    QCOMPARE(first.value(QLatin1String("button1")).toString(), Hostile);

    QVERIFY(m_browserSession.start(390, 844));
    m_web = m_browserSession.web.get();
}

QStringList TestLiveBrowser::shown(const char *selector)
{
    const auto r = m_web->script(QStringLiteral("return Array.prototype.map.call(document.querySelectorAll('%1'), "
                                                "function (e) { return e.textContent; });")
                                     .arg(QLatin1String(selector)));
    QStringList names;
    for (const QJsonValue &v : r.value.toArray())
        names.append(v.toString());
    return names;
}

bool TestLiveBrowser::waitFor(const char *selector, const QStringList &names, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    do {
        if (shown(selector) == names)
            return true;
        QTest::qWait(20);
    } while (clock.elapsed() < timeoutMs);
    qWarning("the page shows %s", qPrintable(shown(selector).join(QLatin1String(", "))));
    return false;
}

void TestLiveBrowser::pageFollowsTheTableAndShowsMarkupAsText()
{
    QVERIFY(m_web->go(QStringLiteral("http://127.0.0.1:%1/").arg(m_page)).ok());
    // The pair on the table, the hostile name as its characters.
    QVERIFY(waitFor(".pair .name", {Hostile, QStringLiteral("Baker")}, 10000));
    QVERIFY(waitFor(".next .name", {QStringLiteral("Clark"), QStringLiteral("Davis")}, 1000));
    QCOMPARE(shown(".pair .team"), (QStringList{QStringLiteral("Team A"), QStringLiteral("Team B")}));
    QCOMPARE(shown(".stage"), QStringList{QStringLiteral("1st Tour")});
    // Nothing of it became an element, and nothing ran.
    QCOMPARE(m_web->script(QStringLiteral("return document.querySelectorAll('img, [onerror]').length;"))
                 .value.toInt(-1),
             0);
    QCOMPARE(m_web->alertText().error(), QStringLiteral("no such alert"));

    // A decision: the next pair within a second, without reloading.
    QVERIFY(m_web->script(QStringLiteral("window.sameDocument = true; return true;")).ok());
    QElapsedTimer sent;
    sent.start();
    m_trace.write("win 1\n");
    const QJsonObject next = nextLine(m_trace, "{\"show\"", 1000);
    const QStringList pair{next.value(QLatin1String("button1")).toString(),
                           next.value(QLatin1String("button2")).toString()};
    QCOMPARE(pair, (QStringList{QStringLiteral("Clark"), QStringLiteral("Davis")}));
    QVERIFY(waitFor(".pair .name", pair, int(std::max<qint64>(0, 1000 - sent.elapsed()))));
    qInfo("next pair shown %lld ms after the decision was sent", qlonglong(sent.elapsed()));
    QCOMPARE(m_web->script(QStringLiteral("return window.sameDocument === true;")).value.toBool(), true);
    // Now the markup name waits as the next pair: still its characters.
    QStringList waiting;
    for (const char *label : {"label3", "label4"})
        if (!next.value(QLatin1String(label)).toString().isEmpty())
            waiting.append(next.value(QLatin1String(label)).toString());
    QCOMPARE(waiting.value(0), Hostile);
    QVERIFY(waitFor(".next .name", waiting, 1000));
    QCOMPARE(m_web->script(QStringLiteral("return document.querySelectorAll('img, [onerror]').length;"))
                 .value.toInt(-1),
             0);
    QCOMPARE(m_web->alertText().error(), QStringLiteral("no such alert"));
}

void TestLiveBrowser::cleanupTestCase()
{
    m_browserSession.stop();
    if (m_trace.state() != QProcess::NotRunning) {
        m_trace.closeWriteChannel(); // the script ends: the driver stops the server and exits
        if (!m_trace.waitForFinished(10000))
            m_trace.kill();
    }
}

QTEST_GUILESS_MAIN(TestLiveBrowser)
#include "tst_livebrowser.moc"
