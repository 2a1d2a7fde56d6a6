#include "live/LiveServer.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace armscore {

namespace {

// What the page is made of: a fixed table from request paths to the program's
// resources. A request's path is only ever a key into it.
struct PageFile {
    const char *path;
    const char *resource;
    const char *type;
};
const PageFile PageFiles[] = {
    {"/", ":/live/page/index.html", "text/html; charset=utf-8"},
    {"/app.js", ":/live/page/app.js", "text/javascript; charset=utf-8"},
    {"/style.css", ":/live/page/style.css", "text/css; charset=utf-8"},
};

struct Resource {
    QByteArray type;
    QByteArray body;
};

// Sent with every answer: the page runs only its own script and style, talks
// only to this server, and is never framed by another page.
const char CommonHeaders[] =
    "X-Content-Type-Options: nosniff\r\n"
    "Referrer-Policy: no-referrer\r\n"
    "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
    "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'\r\n";

QByteArray statusLine(int status)
{
    switch (status) {
    case 200: return "HTTP/1.1 200 OK\r\n";
    case 404: return "HTTP/1.1 404 Not Found\r\n";
    case 405: return "HTTP/1.1 405 Method Not Allowed\r\n";
    case 408: return "HTTP/1.1 408 Request Timeout\r\n";
    case 431: return "HTTP/1.1 431 Request Header Fields Too Large\r\n";
    case 503: return "HTTP/1.1 503 Service Unavailable\r\n";
    default: return "HTTP/1.1 500 Internal Server Error\r\n";
    }
}

QByteArray answer(int status, const QByteArray &type, const QByteArray &body, const QByteArray &extraHeaders,
                  bool close)
{
    QByteArray out = statusLine(status);
    out += CommonHeaders;
    out += "Content-Type: " + type + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += extraHeaders;
    if (close)
        out += "Connection: close\r\n";
    out += "\r\n";
    out += body;
    return out;
}

QByteArray plainAnswer(int status, bool close, const QByteArray &extraHeaders = {})
{
    const QByteArray line = statusLine(status);
    // "HTTP/1.1 404 Not Found\r\n" -> "404 Not Found\n"
    return answer(status, "text/plain; charset=utf-8", line.mid(9, line.size() - 11) + '\n', extraHeaders, close);
}

QByteArray pageEvent(quint64 sequence, const QByteArray &page)
{
    return "id: " + QByteArray::number(sequence) + "\ndata: " + page + "\n\n";
}

} // namespace

// The HTTP side, living on the server's thread. Qt HTTP Server reads and
// parses the requests; this class answers them, watches every connection
// against the limits, and keeps the event streams.
class LiveHttp : public QAbstractHttpServer {
public:
    LiveHttp(const LiveServer::Limits &limits, QHash<QString, Resource> files, std::atomic<int> &clients,
             std::atomic<int> &streams)
        : m_limits(limits), m_files(std::move(files)), m_clients(clients), m_streams(streams)
    {
        m_clock.start();
        m_sweep.setInterval(std::clamp(std::min({m_limits.requestTimeoutMs, m_limits.idleTimeoutMs,
                                                  m_limits.firstRequestTimeoutMs, m_limits.streamStallMs}) /
                                           4,
                                       20, 1000));
        QObject::connect(&m_sweep, &QTimer::timeout, this, [this] { sweep(); });
        m_sweep.start();
        m_heartbeat.setInterval(std::max(m_limits.heartbeatMs, 50));
        QObject::connect(&m_heartbeat, &QTimer::timeout, this, [this] { sendToStreams(QByteArrayLiteral(":\n\n")); });
        m_heartbeat.start();
    }

    ~LiveHttp() override
    {
        // The sockets are children of the TCP servers, which are children of
        // this object: they go with it. Forget them first, so that nothing
        // counts them any more.
        for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it)
            QObject::disconnect(it.key(), nullptr, this, nullptr);
        m_connections.clear();
        m_perAddress.clear();
        m_clients.store(0);
        m_streams.store(0);
    }

    enum class Admission { Admitted, Full, TooManyFromAddress };

    // A connection the TCP server has just accepted, before Qt HTTP Server
    // sees it: its readyRead reaches guard() first.
    Admission admit(QTcpSocket *socket)
    {
        const QHostAddress from = peerOf(socket);
        if (m_perAddress.value(from) >= m_limits.maxPerAddress)
            return Admission::TooManyFromAddress;
        if (int(m_connections.size()) >= m_limits.maxClients)
            return Admission::Full;
        const qint64 now = m_clock.elapsed();
        m_connections.insert(socket, Connection{from, false, false, 0, 0, now, now});
        m_perAddress[from] += 1;
        m_clients.store(int(m_connections.size()));
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { guard(socket); });
        QObject::connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            if (auto found = m_connections.find(socket); found != m_connections.end())
                found->lastWritten = m_clock.elapsed();
        });
        QObject::connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); });
        return Admission::Admitted;
    }

    void setPage(quint64 sequence, const QByteArray &page)
    {
        m_sequence = sequence;
        m_page = page;
        if (sequence > 0)
            sendToStreams(pageEvent(sequence, page));
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        auto found = m_connections.find(socket);
        if (found == m_connections.end())
            return true; // dropped a moment ago
        found->pendingBytes = 0;
        found->asked = true;
        found->lastActive = m_clock.elapsed();
        const bool close = request.value(QByteArrayLiteral("connection")).toLower() == "close";

        if (request.method() != QHttpServerRequest::Method::Get) {
            socket->write(plainAnswer(405, close, "Allow: GET\r\n"));
        } else {
            const QString path = request.url().path();
            if (path == QLatin1String("/events")) {
                openStream(socket, *found);
                return true;
            }
            if (path == QLatin1String("/state")) {
                socket->write(answer(200, "application/json", m_page, "Cache-Control: no-store\r\n", close));
            } else if (const auto file = m_files.constFind(path); file != m_files.cend()) {
                socket->write(answer(200, file->type, file->body, "Cache-Control: no-cache\r\n", close));
            } else {
                socket->write(plainAnswer(404, close));
            }
        }
        if (close)
            socket->disconnectFromHost();
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *socket) override
    {
        socket->write(plainAnswer(404, false));
    }

private:
    struct Connection {
        QHostAddress from;
        bool stream;          // an event stream: kept open while it takes what it is sent
        bool asked;           // a request has been answered on it
        qint64 pendingBytes;  // received since the last complete request
        qint64 requestBegan;  // when the first of them came
        qint64 lastActive;    // the last request answered, or the connection made
        qint64 lastWritten;   // when the system last took bytes of it, or the connection made
    };

    // The peer's address, an IPv4 one mapped into IPv6 counted as itself.
    static QHostAddress peerOf(const QTcpSocket *socket)
    {
        const QHostAddress peer = socket->peerAddress();
        bool v4 = false;
        const quint32 ip4 = peer.toIPv4Address(&v4);
        return v4 ? QHostAddress(ip4) : peer;
    }

    void openStream(QTcpSocket *socket, Connection &c)
    {
        if (c.stream)
            return; // asked again on the same connection: it has it already
        c.stream = true;
        c.lastWritten = m_clock.elapsed();
        m_streams.fetch_add(1);
        // A small send buffer: a client that takes nothing soon has its
        // events waiting here, where the stall shows.
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, m_limits.streamSendBuffer);
        QByteArray head = statusLine(200);
        head += CommonHeaders;
        head += "Content-Type: text/event-stream; charset=utf-8\r\n"
                "Cache-Control: no-store\r\n"
                "\r\n"
                "retry: 2000\n\n";
        if (m_sequence > 0)
            head += pageEvent(m_sequence, m_page);
        socket->write(head);
    }

    // Counts what a connection sends before Qt HTTP Server parses it; a
    // request larger than the limit ends the connection.
    void guard(QTcpSocket *socket)
    {
        auto found = m_connections.find(socket);
        if (found == m_connections.end())
            return;
        if (found->pendingBytes == 0)
            found->requestBegan = m_clock.elapsed();
        found->pendingBytes += socket->bytesAvailable();
        if (found->pendingBytes > m_limits.maxRequestBytes)
            drop(socket, 431);
    }

    void sendToStreams(const QByteArray &bytes)
    {
        QList<QTcpSocket *> slow;
        for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
            if (!it->stream)
                continue;
            QTcpSocket *socket = it.key();
            if (socket->bytesToWrite() + bytes.size() > m_limits.maxQueuedBytes)
                slow.append(socket);
            else
                socket->write(bytes);
        }
        // A client that does not take its events is dropped; its browser
        // connects again and gets the latest update at once.
        for (QTcpSocket *socket : slow)
            drop(socket, 0);
    }

    void sweep()
    {
        const qint64 now = m_clock.elapsed();
        QList<QTcpSocket *> late;
        for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
            if (it->stream) {
                // Events waiting, and none taken for a while: a viewer that reads nothing.
                if (it.key()->bytesToWrite() > 0 && now - it->lastWritten > m_limits.streamStallMs)
                    late.append(it.key());
                continue;
            }
            if (it->pendingBytes > 0 ? now - it->requestBegan > m_limits.requestTimeoutMs
                                     : now - it->lastActive > (it->asked ? m_limits.idleTimeoutMs
                                                                         : m_limits.firstRequestTimeoutMs))
                late.append(it.key());
        }
        for (QTcpSocket *socket : late)
            drop(socket, m_connections.value(socket).pendingBytes > 0 ? 408 : 0);
    }

    // Ends a connection at once, with a last answer when `status` is not 0.
    // The socket is forgotten first: a socket whose request Qt HTTP Server
    // could not parse has lost its signals and would never tell its end.
    void drop(QTcpSocket *socket, int status)
    {
        if (!m_connections.contains(socket))
            return;
        forget(socket);
        QObject::disconnect(socket, nullptr, this, nullptr);
        if (status != 0 && socket->state() == QAbstractSocket::ConnectedState) {
            socket->write(plainAnswer(status, true));
            socket->flush();
        }
        socket->abort();
        socket->deleteLater();
    }

    void forget(QTcpSocket *socket)
    {
        const auto found = m_connections.constFind(socket);
        if (found == m_connections.cend())
            return;
        if (found->stream)
            m_streams.fetch_sub(1);
        if (auto count = m_perAddress.find(found->from); count != m_perAddress.end() && --count.value() <= 0)
            m_perAddress.erase(count);
        m_connections.erase(found);
        m_clients.store(int(m_connections.size()));
    }

    LiveServer::Limits m_limits;
    QHash<QString, Resource> m_files;
    std::atomic<int> &m_clients;
    std::atomic<int> &m_streams;
    QHash<QTcpSocket *, Connection> m_connections;
    QHash<QHostAddress, int> m_perAddress; // connections open from each address
    QElapsedTimer m_clock;
    QTimer m_sweep;
    QTimer m_heartbeat;
    quint64 m_sequence = 0;
    QByteArray m_page;
};

namespace {

// Hands every accepted connection to LiveHttp before Qt HTTP Server takes it;
// one over the limit is answered 503 and closed (at once, without an answer,
// while many such answers are still on their way).
class GuardedTcpServer : public QTcpServer {
public:
    GuardedTcpServer(LiveHttp *http) : m_http(http) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        const LiveHttp::Admission admission = m_http->admit(socket);
        if (admission == LiveHttp::Admission::Admitted) {
            addPendingConnection(socket);
            return;
        }
        // One address that holds its share already gets no answer: that
        // costs nothing, however often it comes.
        if (admission == LiveHttp::Admission::TooManyFromAddress || m_refusing >= 64) {
            socket->abort();
            delete socket;
            return;
        }
        ++m_refusing;
        QObject::connect(socket, &QObject::destroyed, this, [this] { --m_refusing; });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(2000, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        socket->write(plainAnswer(503, true, "Retry-After: 10\r\n"));
        socket->disconnectFromHost();
    }

private:
    LiveHttp *m_http;
    int m_refusing = 0;
};

} // namespace

LiveServer::LiveServer(QObject *parent) : QObject(parent) {}

LiveServer::~LiveServer()
{
    stop();
}

bool LiveServer::start(const QList<QHostAddress> &addresses, quint16 port)
{
    stop();
    m_failedAddress = QHostAddress();
    m_error.clear();
    if (addresses.isEmpty()) {
        m_error = QStringLiteral("no address to listen on");
        return false;
    }

    QHash<QString, Resource> files;
    for (const PageFile &f : PageFiles) {
        QFile resource(QLatin1String(f.resource));
        if (!resource.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("the page is missing from the program (%1)").arg(QLatin1String(f.resource));
            return false;
        }
        files.insert(QLatin1String(f.path), {f.type, resource.readAll()});
    }

    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("live server"));
    m_context = new QObject;
    m_context->moveToThread(m_thread.get());
    m_thread->start();

    // Everything of the HTTP side is made on its own thread.
    quint16 listening = port;
    bool ok = true;
    QMetaObject::invokeMethod(
        m_context,
        [&] {
            m_http = new LiveHttp(m_limits, files, m_clients, m_streams);
            m_http->setPage(m_sequence, m_page);
            for (const QHostAddress &address : addresses) {
                auto *tcp = new GuardedTcpServer(m_http);
                // A burst of connections (one client opening hundreds) waits
                // in the system's queue rather than pushing others' out of it.
                tcp->setListenBacklogSize(1024);
                if (!tcp->listen(address, listening)) {
                    m_failedAddress = address;
                    m_error = tcp->errorString();
                    delete tcp;
                    ok = false;
                    return;
                }
                listening = tcp->serverPort();
                m_http->bind(tcp);
            }
        },
        Qt::BlockingQueuedConnection);
    if (!ok) {
        stop();
        return false;
    }
    m_port = listening;
    m_addresses = addresses;
    return true;
}

void LiveServer::stop()
{
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            delete m_http;
            m_http = nullptr;
            m_context->deleteLater(); // when the thread has finished
        },
        Qt::BlockingQueuedConnection);
    m_context = nullptr;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
    m_port = 0;
    m_addresses.clear();
    m_clients.store(0);
    m_streams.store(0);
}

void LiveServer::publish(quint64 sequence, const QByteArray &page)
{
    m_sequence = sequence;
    m_page = page;
    if (!m_http)
        return;
    LiveHttp *http = m_http;
    QMetaObject::invokeMethod(m_context, [http, sequence, page] { http->setPage(sequence, page); },
                              Qt::QueuedConnection);
}

} // namespace armscore
