#pragma once

// The live page's web server: read-only, inside the program, on the addresses
// and the port the scorer chose. It serves the page (its HTML, style and
// script from the program's resources, by a fixed table of names; nothing a
// request names ever reaches the file system), the latest page data as JSON
// (GET /state) and as Server-Sent Events (GET /events), one event per update,
// in order. Only GET is answered; everything else gets 405.
//
// The connections are served on a thread of the server's own, so that neither
// many viewers nor a slow one hold up the scorer's table. No one address may
// hold more than a few connections, a connection that asks nothing goes
// soon, and an event stream that takes nothing goes after a while: one
// viewer cannot shut out the hall. The object itself is
// used from the thread that made it (the interface thread): publish() only
// hands the data over and returns.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace armscore {

class LiveHttp;

class LiveServer : public QObject {
    Q_OBJECT

public:
    struct Limits {
        int maxClients = 200;         // connections at once; further ones get 503 and are closed
        int maxPerAddress = 16;       // of them from one address; further ones are closed at once
        int maxRequestBytes = 8192;   // request line and headers (a GET has no body)
        int firstRequestTimeoutMs = 5000; // a new connection must begin its first request within this
        int requestTimeoutMs = 10000; // a request begun must be complete within this
        int idleTimeoutMs = 60000;    // a connection that is no event stream and asks nothing more is closed
        int maxQueuedBytes = 1 << 20; // events not yet taken by one client before it is dropped
        int streamStallMs = 30000;    // an event stream with data waiting that takes none for this long is dropped
        int streamSendBuffer = 64 * 1024; // the system's send buffer of an event stream, so that one that takes nothing shows
        int heartbeatMs = 15000;      // a comment on every event stream, so that dead ones show
    };

    explicit LiveServer(QObject *parent = nullptr);
    ~LiveServer() override; // stops
    LiveServer(const LiveServer &) = delete;
    LiveServer &operator=(const LiveServer &) = delete;

    // Takes effect at the next start().
    void setLimits(const Limits &limits) { m_limits = limits; }
    const Limits &limits() const { return m_limits; }

    // Listens on every address at the port (0: a free port, then the same one
    // on every address). False when any of them fails: then nothing listens,
    // and failedAddress() and errorString() tell where and why. A running
    // server is stopped first.
    bool start(const QList<QHostAddress> &addresses, quint16 port);
    // Closes every connection and stops listening; waits until it is done.
    void stop();

    bool isRunning() const { return m_http != nullptr; }
    quint16 port() const { return m_port; }
    QList<QHostAddress> addresses() const { return m_addresses; }
    QHostAddress failedAddress() const { return m_failedAddress; }
    QString errorString() const { return m_error; }

    // The page data of update `sequence` (compact JSON). Kept for /state and
    // for event streams opened later; sent at once on every event stream.
    void publish(quint64 sequence, const QByteArray &page);

    int clientCount() const { return m_clients.load(); } // connections open now
    int streamCount() const { return m_streams.load(); } // of them, event streams

private:
    Limits m_limits;
    std::unique_ptr<QThread> m_thread;
    QObject *m_context = nullptr; // lives in m_thread; queued calls go through it
    LiveHttp *m_http = nullptr;   // lives in m_thread
    quint16 m_port = 0;
    QList<QHostAddress> m_addresses;
    QHostAddress m_failedAddress;
    QString m_error;
    quint64 m_sequence = 0;
    QByteArray m_page;
    std::atomic<int> m_clients{0};
    std::atomic<int> m_streams{0};
};

} // namespace armscore
