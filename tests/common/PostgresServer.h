#pragma once

// A real PostgreSQL server for a test suite: Debian's server programs run by
// an unprivileged user (the tests may run as root, and initdb refuses root)
// in a temporary folder that user owns, listening on a free loopback port
// with a socket folder of its own, stopped (and its folder removed) at the
// end. A suite skips only when the programs are not installed.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>

namespace armscore::test {

class PostgresServer {
public:
    PostgresServer() : m_bin(findPrograms()) {}
    ~PostgresServer() { stop(); }
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // The folder of initdb, pg_ctl and postgres; empty when not installed.
    static QString findPrograms()
    {
        QDir lib(QStringLiteral("/usr/lib/postgresql"));
        QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
        for (const QString &v : versions) {
            const QString bin = lib.filePath(v + QStringLiteral("/bin"));
            if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")) &&
                QFile::exists(bin + QStringLiteral("/postgres")))
                return bin;
        }
        return QString();
    }
    bool available() const { return !m_bin.isEmpty(); }

    const QString &user() const { return m_user; }
    const QString &password() const { return m_password; }
    int port() const { return m_port; }
    QString url(const QString &database) const
    {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3?sslmode=disable").arg(m_user).arg(m_port).arg(database);
    }
    QString log() const
    {
        QFile f(m_dir ? m_dir->filePath(QStringLiteral("server.log")) : QString());
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

    // Makes the cluster and starts the server. False, with the reason.
    bool start(QString *why)
    {
        if (!available()) {
            *why = QStringLiteral("the PostgreSQL server programs are not installed");
            return false;
        }
        m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/armscore-pg-XXXXXX"));
        if (!m_dir->isValid()) {
            *why = m_dir->errorString();
            return false;
        }
        // The server's programs run as nobody when the tests run as root.
        if (::geteuid() == 0) {
            const passwd *pw = ::getpwnam("nobody");
            if (!pw || ::chown(QFile::encodeName(m_dir->path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
                *why = QStringLiteral("cannot give the server's folder to nobody");
                return false;
            }
            m_uid = pw->pw_uid;
            m_gid = pw->pw_gid;
            m_asOther = true;
        }
        m_password = QUuid::createUuid().toString(QUuid::Id128);
        const QString pwfile = m_dir->filePath(QStringLiteral("pw"));
        {
            QFile f(pwfile);
            if (!f.open(QIODevice::WriteOnly)) {
                *why = f.errorString();
                return false;
            }
            f.write(m_password.toUtf8() + '\n');
        }
        if (m_asOther)
            ::chown(QFile::encodeName(pwfile).constData(), m_uid, m_gid);
        QDir(m_dir->path()).mkdir(QStringLiteral("socket"));
        if (m_asOther)
            ::chown(QFile::encodeName(m_dir->filePath(QStringLiteral("socket"))).constData(), m_uid, m_gid);
        if (!run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), m_user, QStringLiteral("--pwfile=") + pwfile,
                  QStringLiteral("--auth=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                  QStringLiteral("--no-locale"), QStringLiteral("--no-sync")},
                 why))
            return false;
        QFile::remove(pwfile);
        // The port was free a moment ago; another suite on this machine may
        // take it before the server binds it: then another one.
        for (int attempt = 0;; ++attempt) {
            m_port = freePort();
            if (startAgain(why))
                return true;
            if (attempt == 4 || !why->contains(QLatin1String("already in use")))
                return false;
        }
    }

    // Starts the server again on its port after stop().
    bool startAgain(QString *why)
    {
        // pg_ctl passes -o through a shell: only our own port and paths go there.
        const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                               "-c synchronous_commit=off -c full_page_writes=off")
                                    .arg(m_port)
                                    .arg(m_dir->filePath(QStringLiteral("socket")));
        if (!run(QStringLiteral("pg_ctl"),
                 {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"), m_dir->filePath(QStringLiteral("server.log")),
                  QStringLiteral("-o"), options, QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                  QStringLiteral("start")},
                 why))
            return false;
        m_running = true;
        return true;
    }

    void stop()
    {
        if (!m_running)
            return;
        QString why;
        run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"), QStringLiteral("fast"),
                                       QStringLiteral("-w"), QStringLiteral("stop")},
            &why);
        m_running = false;
    }

    // A new empty database.
    bool createDatabase(const QString &name, QString *why)
    {
        bool ok = false;
        const QString connection = QStringLiteral("pg-admin-") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(m_port);
            db.setUserName(m_user);
            db.setPassword(m_password);
            db.setDatabaseName(QStringLiteral("postgres"));
            if (!db.open()) {
                *why = db.lastError().text();
            } else {
                QSqlQuery q(db);
                // A name of the test's own, checked before it goes into the statement.
                ok = name.contains(QRegularExpression(QStringLiteral("^[a-z][a-z0-9_]*$"))) &&
                     q.exec(QStringLiteral("CREATE DATABASE ") + name);
                if (!ok)
                    *why = q.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return ok;
    }

    // A connection of the test's own to a database of the server.
    QSqlDatabase connect(const QString &database, const QString &connection) const
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_port);
        db.setUserName(m_user);
        db.setPassword(m_password);
        db.setDatabaseName(database);
        db.open();
        return db;
    }

private:
    QString dataDir() const { return m_dir->filePath(QStringLiteral("data")); }

    static int freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const int port = probe.serverPort();
        probe.close();
        return port;
    }

    bool run(const QString &program, const QStringList &arguments, QString *why)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(m_dir->path());
        const QString path = m_bin + QLatin1Char('/') + program;
        if (m_asOther) {
            const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"),
                                                                   {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
            if (runuser.isEmpty()) {
                *why = QStringLiteral("runuser is missing");
                return false;
            }
            p.start(runuser, QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), path} +
                                 arguments);
        } else {
            p.start(path, arguments);
        }
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            *why = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()) + log();
            return false;
        }
        return true;
    }

    QString m_bin;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_user = QStringLiteral("armscore");
    QString m_password;
    int m_port = 0;
    bool m_running = false;
    bool m_asOther = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

} // namespace armscore::test
