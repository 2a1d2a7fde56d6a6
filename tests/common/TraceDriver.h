#pragma once

// The real driver (armscore-trace) as a child process of a test, fed a
// command at a time: one table of a competition. Every wait is bounded.

#include <QProcess>
#include <QStringList>

namespace armscore::test {

class TraceDriver {
public:
    static constexpr int Wait = 60000; // a bound for one answer, never a speed check

    // `environment`: "NAME=value" entries on top of the test's own.
    TraceDriver(const QString &program, const QStringList &arguments, const QStringList &environment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        m_process.setProcessEnvironment(env);
        m_process.start(program, arguments);
        m_process.waitForStarted(Wait);
    }
    ~TraceDriver()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(Wait);
        }
    }
    TraceDriver(const TraceDriver &) = delete;
    TraceDriver &operator=(const TraceDriver &) = delete;

    void send(const QString &command) { m_process.write((command + QLatin1Char('\n')).toUtf8()); }
    void send(const QStringList &commands)
    {
        for (const QString &c : commands)
            send(c);
    }
    // The next line it prints; empty when it ends first.
    QString answer()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(Wait))
                return QString();
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(Wait);
    }
    // Ends the script: the driver's last line when it ended with status 0
    // (empty otherwise: killed, or refused), and what it said on standard error.
    QString finish(QString *errors = nullptr)
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(Wait);
        const QStringList rest =
            QString::fromUtf8(m_process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (errors)
            *errors = QString::fromUtf8(m_process.readAllStandardError());
        const bool normal = m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
        return normal && !rest.isEmpty() ? rest.last() : QString();
    }

private:
    QProcess m_process;
};

} // namespace armscore::test
