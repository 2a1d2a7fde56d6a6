// The live page's server on loopback: the fixed table of what it serves, GET
// only, the event stream with every update in order, the limits on clients,
// request size and time, slow readers, and stopping.

#include "live/LiveServer.h"
#include "tests/common/LiveClient.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace armscore;
using namespace armscore::test;

namespace {

const QByteArray Page = R"({"seq":1,"tables":[{"fight":[{"name":"<img src=x onerror=alert(1)>"}]}]})";

struct Running {
    explicit Running(const LiveServer::Limits &limits = {})
    {
        server.setLimits(limits);
        server.publish(1, Page);
        ok = server.start({QHostAddress(QHostAddress::LocalHost)}, 0);
        port = server.port();
    }
    LiveServer server;
    bool ok = false;
    quint16 port = 0;
};

// Connections of one hostile client from 127.0.0.1, as plain sockets that
// read nothing: each only sends what it is told (nothing, or one request).
class Hostile {
public:
    Hostile(int count, quint16 port)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int k = 0; k < count; ++k) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            const int small = 4096;
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            ::connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to);
            m_fds.push_back(fd);
        }
    }
    ~Hostile()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    // Waits (a bounded while) until every connection is made or refused.
    void waitConnected()
    {
        for (int fd : m_fds) {
            pollfd p{fd, POLLOUT, 0};
            for (int tries = 0; tries < 3000 && ::poll(&p, 1, 10) == 0; ++tries) {}
        }
    }
    // Sends `bytes` on every connection.
    void sendOnEach(const QByteArray &bytes)
    {
        for (int fd : m_fds)
            ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    }
    // How many of them the server has closed (seen at once for those it
    // never took; one closed with unread data may not show here).
    int closedByServer() const
    {
        int closed = 0;
        for (int fd : m_fds) {
            pollfd p{fd, POLLRDHUP, 0};
            closed += ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
        }
        return closed;
    }
    int count() const { return int(m_fds.size()); }

private:
    std::vector<int> m_fds;
};

bool connectable(const QHostAddress &address, quint16 port)
{
    QTcpSocket s;
    s.connectToHost(address, port);
    return s.waitForConnected(2000);
}

} // namespace

class TestLiveServer : public QObject {
    Q_OBJECT

private slots:
    void answersOnlyFromItsFixedTable_data();
    void answersOnlyFromItsFixedTable();
    void eventStreamCarriesEveryUpdateInOrder();
    void connectionCloseIsHonoured();
    void oversizedRequestIsRefused();
    void clientsBeyondTheLimitAreRefused();
    void unfinishedAndIdleConnectionsAreClosed_data();
    void unfinishedAndIdleConnectionsAreClosed();
    void readerThatFallsBehindIsDropped();
    void oneAddressCannotShutOutTheHall_data();
    void oneAddressCannotShutOutTheHall();
    void stopClosesEveryConnection();
    void addressInUseLeavesNothingListening();
};

void TestLiveServer::answersOnlyFromItsFixedTable_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("contains");
    QTest::newRow("the page") << getRequest("/") << 200 << QByteArray("text/html") << QByteArray("src=\"/app.js\"");
    QTest::newRow("its script") << getRequest("/app.js") << 200 << QByteArray("text/javascript")
                                << QByteArray("textContent");
    QTest::newRow("its style") << getRequest("/style.css") << 200 << QByteArray("text/css")
                               << QByteArray("overflow-wrap");
    QTest::newRow("the data") << getRequest("/state") << 200 << QByteArray("application/json") << Page;
    QTest::newRow("a query changes nothing") << getRequest("/app.js?v=2") << 200 << QByteArray("text/javascript")
                                             << QByteArray("EventSource");
    for (const char *path : {"/index.html", "/live/page/app.js", "/:/live/page/app.js", "/../live/page/app.js",
                             "/%2e%2e/%2e%2e/etc/passwd", "//etc/passwd", "/app.js/", "/APP.JS", "/favicon.ico"})
        QTest::newRow(path) << getRequest(path) << 404 << QByteArray("text/plain") << QByteArray("Not Found");
    QTest::newRow("POST") << QByteArray("POST /state HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello") << 405
                          << QByteArray("text/plain") << QByteArray("Method Not Allowed");
    for (const char *method : {"HEAD", "PUT", "DELETE", "OPTIONS", "PATCH"})
        QTest::newRow(method) << QByteArray(method) + " / HTTP/1.1\r\nHost: x\r\n\r\n" << 405
                              << QByteArray("text/plain") << QByteArray();
}

void TestLiveServer::answersOnlyFromItsFixedTable()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, contains);
    Running r;
    QVERIFY(r.ok);
    const HttpAnswer a = exchange(r.port, request);
    QCOMPARE(a.status, status);
    QVERIFY2(a.header("Content-Type").startsWith(type), a.header("Content-Type").constData());
    if (!contains.isEmpty())
        QVERIFY(a.body.contains(contains));
    if (status == 405)
        QCOMPARE(a.header("Allow"), QByteArray("GET"));
    // The page runs only its own script and style and is never framed.
    QVERIFY(a.header("Content-Security-Policy").contains("script-src 'self'"));
    QVERIFY(a.header("Content-Security-Policy").contains("frame-ancestors 'none'"));
    QCOMPARE(a.header("X-Content-Type-Options"), QByteArray("nosniff"));
}

void TestLiveServer::eventStreamCarriesEveryUpdateInOrder()
{
    Running r;
    QVERIFY(r.ok);
    EventStream early(r.port);
    QTRY_COMPARE_WITH_TIMEOUT(early.events.size(), 1, 5000);
    QCOMPARE(early.head.status, 200);
    QVERIFY(early.head.header("Content-Type").startsWith("text/event-stream"));
    QCOMPARE(early.events[0].id, 1u); // the latest update at once
    QCOMPARE(early.events[0].data, Page);

    for (quint64 k = 2; k <= 40; ++k)
        r.server.publish(k, QByteArray("{\"seq\":") + QByteArray::number(k) + "}");
    EventStream late(r.port);
    QTRY_COMPARE_WITH_TIMEOUT(early.events.size(), 40, 5000);
    for (int k = 0; k < 40; ++k)
        QCOMPARE(early.events[k].id, quint64(k + 1));
    QCOMPARE(early.events.last().data, QByteArray("{\"seq\":40}"));
    // A stream opened later starts with the latest update, not the old ones.
    QTRY_COMPARE_WITH_TIMEOUT(late.events.size(), 1, 5000);
    QCOMPARE(late.events[0].id, 40u);
    QCOMPARE(r.server.streamCount(), 2);
    // /state is the same data as the latest event.
    QCOMPARE(exchange(r.port, getRequest("/state")).body, QByteArray("{\"seq\":40}"));
}

void TestLiveServer::connectionCloseIsHonoured()
{
    Running r;
    QVERIFY(r.ok);
    const HttpAnswer a = exchange(r.port, getRequest("/state", "Connection: close\r\n"));
    QCOMPARE(a.status, 200);
    QCOMPARE(a.header("Connection"), QByteArray("close"));
    QVERIFY(a.closed);
}

void TestLiveServer::oversizedRequestIsRefused()
{
    LiveServer::Limits limits;
    limits.maxRequestBytes = 4096;
    Running r(limits);
    QVERIFY(r.ok);
    const QByteArray big = getRequest("/", "X-Filler: " + QByteArray(20000, 'a') + "\r\n");
    const HttpAnswer a = exchange(r.port, big);
    QVERIFY(a.closed);
    QVERIFY(a.status == 0 || a.status == 431);
    // Requests within the limit are answered as before.
    QCOMPARE(exchange(r.port, getRequest("/", "X-Filler: " + QByteArray(2000, 'a') + "\r\n")).status, 200);
}

void TestLiveServer::clientsBeyondTheLimitAreRefused()
{
    LiveServer::Limits limits;
    limits.maxClients = 3;
    Running r(limits);
    QVERIFY(r.ok);
    std::vector<std::unique_ptr<EventStream>> streams;
    for (int k = 0; k < 3; ++k)
        streams.push_back(std::make_unique<EventStream>(r.port));
    QTRY_COMPARE_WITH_TIMEOUT(r.server.streamCount(), 3, 5000);
    const HttpAnswer refused = exchange(r.port, getRequest("/state"));
    QCOMPARE(refused.status, 503);
    QVERIFY(refused.closed);
    // A place that comes free is taken again.
    streams.pop_back();
    QTRY_COMPARE_WITH_TIMEOUT(r.server.clientCount(), 2, 5000);
    QCOMPARE(exchange(r.port, getRequest("/state")).status, 200);
}

void TestLiveServer::unfinishedAndIdleConnectionsAreClosed_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("a request never finished") << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    QTest::newRow("nothing at all") << QByteArray();
    QTest::newRow("not HTTP") << QByteArray("\x01\x02\x03 hello\r\n\r\n");
}

void TestLiveServer::unfinishedAndIdleConnectionsAreClosed()
{
    QFETCH(QByteArray, sent);
    LiveServer::Limits limits;
    limits.requestTimeoutMs = 300;
    limits.idleTimeoutMs = 300;
    Running r(limits);
    QVERIFY(r.ok);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, r.port);
    QVERIFY(socket.waitForConnected(2000));
    socket.write(sent);
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(r.server.clientCount(), 0, 5000);
    // The server goes on serving.
    QCOMPARE(exchange(r.port, getRequest("/state")).status, 200);
}

void TestLiveServer::readerThatFallsBehindIsDropped()
{
    LiveServer::Limits limits;
    limits.maxQueuedBytes = 256 * 1024;
    Running r(limits);
    QVERIFY(r.ok);
    // A client that reads its head and then nothing more.
    QTcpSocket stalled;
    stalled.setReadBufferSize(1024);
    stalled.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    stalled.connectToHost(QHostAddress::LocalHost, r.port);
    QVERIFY(stalled.waitForConnected(2000));
    stalled.write(getRequest("/events"));
    QTRY_COMPARE_WITH_TIMEOUT(r.server.streamCount(), 1, 5000);
    EventStream reading(r.port);
    QTRY_COMPARE_WITH_TIMEOUT(r.server.streamCount(), 2, 5000);
    const QByteArray big = "{\"filler\":\"" + QByteArray(64 * 1024, 'x') + "\"}";
    quint64 k = 1;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            r.server.publish(++k, big);
            return r.server.streamCount() == 1;
        }(),
        20000);
    // The one that reads has every update.
    QTRY_COMPARE_WITH_TIMEOUT(reading.events.size(), int(k), 20000);
    QCOMPARE(reading.events.last().id, k);
}

void TestLiveServer::oneAddressCannotShutOutTheHall_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("200 idle connections") << QByteArray();
    QTest::newRow("200 event streams that read nothing") << getRequest("/events");
}

void TestLiveServer::oneAddressCannotShutOutTheHall()
{
    QFETCH(QByteArray, sent);
    LiveServer::Limits limits;
    limits.firstRequestTimeoutMs = 1000;
    // Long beside the test's own reading, which a loaded machine may hold up
    // for a while: only the streams that never read are dropped.
    limits.streamStallMs = 5000;
    limits.maxQueuedBytes = 1 << 30; // only the stall drops a stream here
    Running r(limits);
    QVERIFY(r.ok);
    Hostile hostile(200, r.port);
    hostile.waitConnected();
    if (!sent.isEmpty())
        hostile.sendOnEach(sent);
    // It keeps no more than its share: the others are closed at once.
    QTRY_VERIFY_WITH_TIMEOUT(hostile.closedByServer() >= hostile.count() - limits.maxPerAddress, 30000);
    QVERIFY(r.server.clientCount() <= limits.maxPerAddress);
    if (!sent.isEmpty()) // streams are not idle: exactly its share is held
        QTRY_COMPARE_WITH_TIMEOUT(r.server.streamCount(), limits.maxPerAddress, 10000);

    // Twenty viewers of the hall, each from its own address, are all served,
    // and one of them follows the updates.
    EventStream following(r.port, nullptr, QHostAddress(QStringLiteral("127.0.0.22")));
    QTRY_COMPARE_WITH_TIMEOUT(following.events.size(), 1, 10000);
    int served = 0;
    for (int v = 0; v < 20; ++v)
        served += exchange(r.port, getRequest("/state"), 10000, QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + v)))
                      .status == 200;
    QCOMPARE(served, 20);

    // What it keeps goes too: idle connections after a short while, streams
    // that take nothing once their events wait unread.
    const QByteArray big = "{\"filler\":\"" + QByteArray(64 * 1024, 'x') + "\"}";
    quint64 k = 1;
    QTRY_VERIFY2_WITH_TIMEOUT(
        [&] {
            if (!sent.isEmpty())
                r.server.publish(++k, big);
            return r.server.clientCount() == 1 && r.server.streamCount() == 1;
        }(),
        qPrintable(QStringLiteral("%1 connections, %2 streams kept; the follower %3, %4 events of %5")
                       .arg(r.server.clientCount())
                       .arg(r.server.streamCount())
                       .arg(following.socket.state() == QAbstractSocket::ConnectedState ? QStringLiteral("connected")
                                                                                         : QStringLiteral("gone"))
                       .arg(following.events.size())
                       .arg(k)),
        30000);
    QTRY_COMPARE_WITH_TIMEOUT(following.events.size(), int(k), 20000);
    QCOMPARE(following.events.last().id, k);
    QCOMPARE(exchange(r.port, getRequest("/state"), 10000, QHostAddress(QStringLiteral("127.0.0.2"))).status, 200);
}

void TestLiveServer::stopClosesEveryConnection()
{
    Running r;
    QVERIFY(r.ok);
    EventStream stream(r.port);
    QTRY_COMPARE_WITH_TIMEOUT(stream.events.size(), 1, 5000);
    r.server.stop();
    QVERIFY(!r.server.isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(stream.socket.state(), QAbstractSocket::UnconnectedState, 5000);
    QCOMPARE(r.server.clientCount(), 0);
    QTcpServer again;
    QVERIFY(again.listen(QHostAddress::LocalHost, r.port));
}

void TestLiveServer::addressInUseLeavesNothingListening()
{
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    const quint16 port = taken.serverPort();
    const QHostAddress other(QStringLiteral("127.0.0.2"));
    LiveServer server;
    QVERIFY(!server.start({other, QHostAddress(QHostAddress::LocalHost)}, port));
    QVERIFY(!server.isRunning());
    QCOMPARE(server.failedAddress(), QHostAddress(QHostAddress::LocalHost));
    QVERIFY(!server.errorString().isEmpty());
    // The address that had worked does not listen either.
    QVERIFY(!connectable(other, port));
}

QTEST_GUILESS_MAIN(TestLiveServer)
#include "tst_liveserver.moc"
