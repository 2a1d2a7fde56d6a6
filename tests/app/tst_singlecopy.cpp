// One copy of the program for each user: a second copy started by the same
// user (the real program, as a process) says that one is running, brings the
// running copy's window forward and ends; copies of other users (other data
// folders: the tests each have theirs) never refuse each other; a copy that
// crashed leaves nothing that refuses the next, nor does a lock whose writing
// was cut short.

#include "shell/Program.h"
#include "shell/QtPrompter.h"
#include "shell/ShellCaptions.h"
#include "shell/SingleInstance.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QLocalServer>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace armscore;

namespace {

// The environment of a copy of the user whose folders are in `home`.
QProcessEnvironment userAt(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

QString dataFolder(const QString &home)
{
    return home + QStringLiteral("/data/armscore");
}

} // namespace

class TestSingleCopy : public QObject {
    Q_OBJECT

private slots:
    void init() { QtPrompter::setHeadless(true); }
    void secondCopyIsRefusedAndTheFirstComesForward_data();
    void secondCopyIsRefusedAndTheFirstComesForward();
    void otherUsersNeverRefuseEachOther();
    void crashedCopyRefusesNobody();
    void lockThatNamesNoProcess_data();
    void lockThatNamesNoProcess();
};

void TestSingleCopy::secondCopyIsRefusedAndTheFirstComesForward_data()
{
    QTest::addColumn<QByteArray>("language"); // the second copy's remembered choice
    QTest::addColumn<QString>("said");
    QTest::newRow("English") << QByteArray("en\n") << caption(UiText::SecondCopyRefused, true);
    QTest::newRow("Russian") << QByteArray() << caption(UiText::SecondCopyRefused, false);
}

void TestSingleCopy::secondCopyIsRefusedAndTheFirstComesForward()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, said);
    QTemporaryDir home;
    if (!language.isEmpty()) {
        QDir().mkpath(home.filePath(QStringLiteral("config/armscore")));
        test::writeBytes(home.filePath(QStringLiteral("config/armscore/language")), language);
    }

    // The running copy: this process, its window out of sight.
    Program program;
    SingleInstance first(dataFolder(home.path()));
    QVERIFY(first.claim());
    QObject::connect(&first, &SingleInstance::anotherCopyStarted, [&program] { program.bringForward(); });
    QSignalSpy started(&first, &SingleInstance::anotherCopyStarted);
    program.form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.form1));
    program.form1.showMinimized();
    QTRY_VERIFY(program.form1.isMinimized());

    QProcess second;
    second.setProcessEnvironment(userAt(home.path()));
    second.start(QStringLiteral(ARMSCORE_PROGRAM), QStringList());
    QVERIFY(second.waitForStarted(30000));
    // This copy answers on its event loop, which the wait keeps running.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 60000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // Its last word (Qt may say something of its own before).
    const QStringList lines = QString::fromUtf8(second.readAllStandardError()).trimmed().split(QLatin1Char('\n'));
    QCOMPARE(lines.last(), QStringLiteral("armscore: ") + said);

    QCOMPARE(started.count(), 1);
    QTRY_VERIFY(!program.form1.isMinimized());
    QVERIFY(program.form1.isVisible());
    QCOMPARE(program.form1.notice(), caption(UiText::RunningAlready, false));
    QVERIFY(program.form1.statusLine->isVisible());
    QCOMPARE(program.form1.statusLine->text(), program.form1.notice());
}

void TestSingleCopy::otherUsersNeverRefuseEachOther()
{
    QTemporaryDir one, two;
    SingleInstance a(dataFolder(one.path()));
    SingleInstance b(dataFolder(two.path()));
    QVERIFY(a.claim());
    QVERIFY(b.claim());
    QVERIFY(a.serverName() != b.serverName());
    // The same user's next copy is refused while the first runs, and then not.
    {
        SingleInstance again(dataFolder(one.path()));
        QVERIFY(!again.claim());
    }
    SingleInstance c(dataFolder(two.path()) + QStringLiteral("/deeper"));
    QVERIFY(c.claim());
}

void TestSingleCopy::crashedCopyRefusesNobody()
{
    QTemporaryDir home;
    QProcess crashed;
    crashed.setProcessEnvironment(userAt(home.path()));
    crashed.start(QStringLiteral(ARMSCORE_PROGRAM), QStringList());
    QVERIFY(crashed.waitForStarted(30000));
    // Running: it holds the lock (a copy started now would be refused).
    const QString lock = SingleInstance(dataFolder(home.path())).lockPath();
    // The lock names the program once it is written whole (killed between
    // making the file and writing it, it would leave an empty one).
    auto holder = [&lock] {
        qint64 pid = 0;
        QString host;
        QString application;
        return QLockFile(lock).getLockInfo(&pid, &host, &application) ? pid : qint64(0);
    };
    QTRY_VERIFY_WITH_TIMEOUT(holder() == crashed.processId(), 60000);
    QVERIFY(!SingleInstance(dataFolder(home.path())).claim());
    crashed.kill(); // as a crash: nothing is cleaned up
    QVERIFY(crashed.waitForFinished(30000));
    QVERIFY(QFileInfo::exists(lock));

    SingleInstance next(dataFolder(home.path()));
    QVERIFY(next.claim());
}

void TestSingleCopy::lockThatNamesNoProcess_data()
{
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("claimed");
    // Cut short by a power cut: it would refuse every copy for good.
    QTest::newRow("old, nobody answers") << 3600 << false << true;
    // A copy that is only starting writes its lock in a moment.
    QTest::newRow("just made") << 0 << false << false;
    // A copy answers beside it: it is running.
    QTest::newRow("old, a copy answers") << 3600 << true << false;
}

void TestSingleCopy::lockThatNamesNoProcess()
{
    QFETCH(int, ageSeconds);
    QFETCH(bool, answered);
    QFETCH(bool, claimed);
    QTemporaryDir home;
    const QString folder = dataFolder(home.path());
    QVERIFY(QDir().mkpath(folder));
    SingleInstance next(folder);
    {
        QFile empty(next.lockPath());
        QVERIFY(empty.open(QIODevice::WriteOnly));
        QVERIFY(empty.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                  QFileDevice::FileModificationTime));
    }
    QLocalServer running;
    if (answered) {
        QLocalServer::removeServer(next.serverName());
        QVERIFY(running.listen(next.serverName()));
    }
    QCOMPARE(next.claim(), claimed);
    // Taken, the lock names this copy; refused, it is left as it was.
    qint64 pid = 0;
    QString host;
    QString application;
    QCOMPARE(QLockFile(next.lockPath()).getLockInfo(&pid, &host, &application), claimed);
    if (claimed)
        QCOMPARE(pid, QCoreApplication::applicationPid());
}

QTEST_MAIN(TestSingleCopy)
#include "tst_singlecopy.moc"
