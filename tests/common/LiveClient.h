#pragma once

// Plain HTTP over a loopback socket, for the live server's tests and its load
// benchmark: one request and its answer, and an event stream read event by
// event. Every wait is bounded.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QTcpSocket>

namespace armscore::test {

struct HttpAnswer {
    int status = 0; // 0: no answer
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool closed = false; // the server closed the connection after it

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
};

// Splits "HTTP/1.1 200 OK\r\nA: b\r\n\r\n" into the status and the headers;
// false while the head is not complete.
inline bool parseHead(const QByteArray &bytes, HttpAnswer &answer, qsizetype &bodyStart)
{
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    answer.status = lines.value(0).split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            answer.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    bodyStart = end + 4;
    return true;
}

// Sends `request` as it is and reads one answer (by its Content-Length, or to
// the end of the connection). `from`: the loopback address it comes from
// (127.0.0.2 and so on are other viewers to the server).
inline HttpAnswer exchange(quint16 port, const QByteArray &request, int timeoutMs = 5000,
                           const QHostAddress &from = QHostAddress())
{
    HttpAnswer answer;
    QTcpSocket socket;
    if (!from.isNull())
        socket.bind(from);
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs))
        return answer;
    socket.write(request);
    QByteArray bytes;
    QDeadlineTimer deadline(timeoutMs);
    qsizetype bodyStart = -1;
    while (!deadline.hasExpired()) {
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0) {
            answer.closed = true;
            break;
        }
        socket.waitForReadyRead(int(std::max<qint64>(1, std::min<qint64>(100, deadline.remainingTime()))));
        bytes += socket.readAll();
        HttpAnswer head;
        if (bodyStart < 0 && parseHead(bytes, head, bodyStart))
            answer = head;
        if (bodyStart >= 0) {
            const QByteArray length = answer.header("Content-Length");
            if (!length.isEmpty() && bytes.size() - bodyStart >= length.toLongLong())
                break;
        }
    }
    if (bodyStart >= 0)
        answer.body = bytes.mid(bodyStart);
    if (!answer.closed && socket.state() == QAbstractSocket::ConnectedState)
        answer.closed = !socket.waitForReadyRead(50) && socket.state() != QAbstractSocket::ConnectedState;
    return answer;
}

inline QByteArray getRequest(const QByteArray &target, const QByteArray &extra = {})
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

// An event stream of /events, read as the events come.
class EventStream : public QObject {
public:
    struct Event {
        quint64 id = 0;
        QByteArray data;
    };

    explicit EventStream(quint16 port, QObject *parent = nullptr, const QHostAddress &from = QHostAddress())
        : QObject(parent)
    {
        connect(&socket, &QTcpSocket::connected, this,
                [this] { socket.write(getRequest("/events", "Accept: text/event-stream\r\n")); });
        connect(&socket, &QTcpSocket::readyRead, this, [this] { read(); });
        if (!from.isNull())
            socket.bind(from);
        socket.connectToHost(QHostAddress::LocalHost, port);
    }

    QTcpSocket socket;
    HttpAnswer head; // status 0 until the head has come
    QList<Event> events;
    int comments = 0;

private:
    void read()
    {
        m_bytes += socket.readAll();
        if (head.status == 0) {
            qsizetype start = 0;
            if (!parseHead(m_bytes, head, start))
                return;
            m_bytes.remove(0, start);
        }
        for (qsizetype end; (end = m_bytes.indexOf("\n\n")) >= 0;) {
            const QByteArray block = m_bytes.left(end);
            m_bytes.remove(0, end + 2);
            Event e;
            bool any = false;
            for (const QByteArray &line : block.split('\n')) {
                if (line.startsWith("id: ")) {
                    e.id = line.mid(4).toULongLong();
                    any = true;
                } else if (line.startsWith("data: ")) {
                    e.data = line.mid(6);
                    any = true;
                } else if (line.startsWith(':')) {
                    ++comments;
                }
            }
            if (any && !e.data.isEmpty())
                events.append(e);
        }
    }

    QByteArray m_bytes;
};

} // namespace armscore::test
