#pragma once

// A small client of the W3C WebDriver protocol (JSON over HTTP) for
// chromedriver on a loopback port: a session, navigation, scripts run in the
// page, a screenshot, and the open alert. Every call waits a bounded time.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

#include <unistd.h>

namespace armscore::test {

class WebDriverClient {
public:
    struct Result {
        int status = 0;     // HTTP status; 0 when no answer came
        QJsonValue value;   // the answer's "value"
        QString error() const { return value.toObject().value(QLatin1String("error")).toString(); }
        bool ok() const { return status == 200; }
    };

    explicit WebDriverClient(quint16 port) : m_base(QStringLiteral("http://127.0.0.1:%1").arg(port)) {}

    Result call(const QByteArray &method, const QString &path, const QJsonObject &body = {}, int timeoutMs = 30000)
    {
        QNetworkRequest request(QUrl(m_base + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const QByteArray bytes = method == "GET" || method == "DELETE" ? QByteArray()
                                                                       : QJsonDocument(body).toJson(QJsonDocument::Compact);
        QNetworkReply *reply = m_network.sendCustomRequest(request, method, bytes);
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        if (!reply->isFinished())
            loop.exec();
        Result r;
        if (reply->isFinished()) {
            r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            r.value = QJsonDocument::fromJson(reply->readAll()).object().value(QLatin1String("value"));
        } else {
            reply->abort();
        }
        reply->deleteLater();
        return r;
    }

    bool ready()
    {
        const Result r = call("GET", QStringLiteral("/status"), {}, 2000);
        return r.ok() && r.value.toObject().value(QLatin1String("ready")).toBool();
    }

    bool startSession(const QString &browser, const QStringList &arguments)
    {
        const QJsonObject options{{QStringLiteral("binary"), browser},
                                  {QStringLiteral("args"), QJsonArray::fromStringList(arguments)}};
        const QJsonObject capabilities{
            {QStringLiteral("alwaysMatch"),
             QJsonObject{{QStringLiteral("browserName"), QStringLiteral("chrome")},
                         {QStringLiteral("goog:chromeOptions"), options}}}};
        const Result r = call("POST", QStringLiteral("/session"), {{QStringLiteral("capabilities"), capabilities}}, 60000);
        m_session = r.value.toObject().value(QLatin1String("sessionId")).toString();
        return r.ok() && !m_session.isEmpty();
    }

    void endSession()
    {
        if (!m_session.isEmpty())
            call("DELETE", QStringLiteral("/session/") + m_session, {}, 10000);
        m_session.clear();
    }

    Result go(const QString &url)
    {
        return call("POST", sessionPath(QStringLiteral("/url")), {{QStringLiteral("url"), url}});
    }

    // Runs a script in the page and gives what it returned.
    Result script(const QString &source)
    {
        return call("POST", sessionPath(QStringLiteral("/execute/sync")),
                    {{QStringLiteral("script"), source}, {QStringLiteral("args"), QJsonArray()}}, 10000);
    }

    // A picture of the page as the browser shows it (PNG); empty when none came.
    QByteArray screenshot()
    {
        const Result r = call("GET", sessionPath(QStringLiteral("/screenshot")), {}, 30000);
        return r.ok() ? QByteArray::fromBase64(r.value.toString().toLatin1()) : QByteArray();
    }

    // The text of an open alert; a "no such alert" error when none is open.
    Result alertText() { return call("GET", sessionPath(QStringLiteral("/alert/text")), {}, 10000); }

    const QString &session() const { return m_session; }

private:
    QString sessionPath(const QString &tail) const { return QStringLiteral("/session/") + m_session + tail; }

    QString m_base;
    QString m_session;
    QNetworkAccessManager m_network;
};

// Headless Chromium driven through chromedriver on a free loopback port,
// with a profile of its own, for the tests of the live page.
class HeadlessBrowser {
public:
    ~HeadlessBrowser() { stop(); }

    // Whether chromium and chromedriver are installed.
    static bool available()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("chromedriver")).isEmpty();
    }

    // A session with a window of `width` x `height`; false when none could be had.
    bool start(int width, int height)
    {
        // The port was free a moment ago; should another program on this
        // machine take it first, the driver ends: then another port.
        for (int attempt = 0;; ++attempt) {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            const quint16 port = probe.serverPort();
            probe.close();
            m_driver.start(QStandardPaths::findExecutable(QStringLiteral("chromedriver")),
                           {QStringLiteral("--port=%1").arg(port)});
            if (!m_driver.waitForStarted(10000))
                return false;
            web = std::make_unique<WebDriverClient>(port);
            QElapsedTimer waited;
            waited.start();
            while (!web->ready() && m_driver.state() == QProcess::Running) {
                if (waited.elapsed() > 30000)
                    return false;
                QEventLoop loop;
                QTimer::singleShot(100, &loop, &QEventLoop::quit);
                loop.exec();
            }
            if (m_driver.state() == QProcess::Running)
                break;
            web.reset();
            if (attempt == 2)
                return false;
        }
        QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--disable-gpu"),
                              QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                              QStringLiteral("--disable-background-networking"),
                              QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                              QStringLiteral("--hide-scrollbars"),
                              QStringLiteral("--window-size=%1,%2").arg(width).arg(height),
                              QStringLiteral("--user-data-dir=") + m_profile.path()};
        // The sandbox needs an unprivileged user; as root (CI) it must be off.
        if (::geteuid() == 0)
            arguments.append(QStringLiteral("--no-sandbox"));
        return web->startSession(QStandardPaths::findExecutable(QStringLiteral("chromium")), arguments);
    }

    void stop()
    {
        if (web)
            web->endSession();
        web.reset();
        if (m_driver.state() != QProcess::NotRunning) {
            m_driver.terminate();
            if (!m_driver.waitForFinished(5000))
                m_driver.kill();
        }
    }

    std::unique_ptr<WebDriverClient> web;

private:
    QProcess m_driver;
    QTemporaryDir m_profile;
};

} // namespace armscore::test
