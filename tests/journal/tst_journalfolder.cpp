// The journal's folder as safe as the work folder: a link planted in the
// journal's place is never written through, a folder that is a link or
// another user's is refused with the reason said, one that others may
// write in is made private, another user's journal is never offered, and
// what a killed write left behind goes at the next start (beside the
// journal, and beside a file the user chose to save).

#include "engine/AtomicFile.h"
#include "journal/Journal.h"
#include "journal/JournalRestore.h"
#include "tests/common/EngineHarness.h"
#include "tests/common/TestDoubles.h"
#include "tests/common/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace armscore;
using namespace armscore::test;

namespace {

TournamentState withPullers(int n)
{
    Harness h;
    h.addPullers(n);
    return h.state;
}

mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Gives a file or folder to the user "nobody"; false when this test may not.
bool giveToAnotherUser(const QString &path)
{
    const passwd *nobody = ::getpwnam("nobody");
    return ::geteuid() == 0 && nobody &&
           ::lchown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}

// A process id that no process has: a child's that has ended.
qint64 goneProcessId()
{
    QProcess p;
    p.start(QStringLiteral("/bin/true"));
    p.waitForFinished();
    return p.processId() > 0 ? p.processId() : 999999;
}

} // namespace

class TestJournalFolder : public QObject {
    Q_OBJECT

private slots:
    void aLinkInTheJournalsPlaceIsNeverWrittenThrough();
    void aFolderThatIsNotTheUsersOwnIsRefused_data();
    void aFolderThatIsNotTheUsersOwnIsRefused();
    void aFolderOthersMayWriteInIsMadePrivate();
    void onlyTheUsersOwnJournalsAreOffered();
    void leftoversOfAKilledJournalWriteGoAtTheNextStart();
    void leftoversBesideASavedFileGoAtTheNextStart();
};

void TestJournalFolder::aLinkInTheJournalsPlaceIsNeverWrittenThrough()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("journal"));
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    writeBytes(victim, "the user's own file\n");
    TournamentState state = withPullers(4);
    Journal journal(state, folder);
    QVERIFY(journal.write());

    // Between two decisions a link takes the journal's place.
    QVERIFY(QFile::remove(journal.path()));
    QVERIFY(QFile::link(victim, journal.path()));
    state.appendParticipant(QStringLiteral("Latecomer"), LevelFiller, TeamFiller, QStringLiteral("80"));
    QVERIFY(journal.write());
    QCOMPARE(bytesOf(victim), QByteArray("the user's own file\n"));
    QVERIFY(!isSymbolicLink(journal.path()));
    QVERIFY(isOwnRegularFile(journal.path()));
    JournalContents contents;
    QVERIFY(decodeJournal(bytesOf(journal.path()), contents).ok());
    QCOMPARE(contents.state.PullerCount, 5);

    // A link in the place of its lock is no lock either.
    const QString lock = QString(journal.path()).replace(QLatin1String(".json"), QLatin1String(".lock"));
    QVERIFY(isOwnRegularFile(lock));
}

void TestJournalFolder::aFolderThatIsNotTheUsersOwnIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    QTest::newRow("a link to a folder") << "link" << "it is a symbolic link" << "это символическая ссылка";
    QTest::newRow("another user's folder") << "other" << "it belongs to another user"
                                           << "он принадлежит другому пользователю";
    QTest::newRow("a file") << "file" << "it is not a regular file" << "это не обычный файл";
}

void TestJournalFolder::aFolderThatIsNotTheUsersOwnIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("journal"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(elsewhere, folder));
    } else if (kind == QLatin1String("other")) {
        QVERIFY(QDir().mkpath(folder));
        if (!giveToAnotherUser(folder))
            QSKIP("giving a folder to another user needs root");
    } else {
        writeBytes(folder, "not a folder");
    }
    TournamentState state = withPullers(4);
    Journal journal(state, folder);
    QVERIFY(!journal.holdsLock());
    QVERIFY(!journal.write());
    QVERIFY2(journal.statusText(true).contains(english), qPrintable(journal.statusText(true)));
    QVERIFY2(journal.statusText(false).contains(russian), qPrintable(journal.statusText(false)));
    // Nothing was written through it.
    QVERIFY(QDir(elsewhere).isEmpty());
    if (kind == QLatin1String("other"))
        QVERIFY(QDir(folder).isEmpty());
}

void TestJournalFolder::aFolderOthersMayWriteInIsMadePrivate()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("journal"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
    TournamentState state = withPullers(4);
    Journal journal(state, folder);
    QVERIFY(journal.holdsLock());
    QCOMPARE(modeOf(folder), mode_t(0700));
    QVERIFY(journal.write());
    // A folder made new is private from its first moment.
    const QString fresh = dir.filePath(QStringLiteral("a/b/journal"));
    Journal second(state, fresh);
    QCOMPARE(modeOf(fresh), mode_t(0700));
}

void TestJournalFolder::onlyTheUsersOwnJournalsAreOffered()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("journal"));
    QString own, others;
    {
        TournamentState left = withPullers(5);
        Journal a(left, folder);
        QVERIFY(a.write());
        own = a.path();
        TournamentState foreign = withPullers(6);
        Journal b(foreign, folder);
        QVERIFY(b.write());
        others = b.path();
    }
    // One journal became another user's (left when the folder was open to
    // all), and a link to the user's own journal sits beside them.
    const bool canGive = giveToAnotherUser(others);
    QVERIFY(QFile::link(own, QDir(folder).filePath(QStringLiteral("journal-00000000000000000000000000000000.json"))));
    TournamentState state;
    Journal journal(state, folder);
    ScriptedPrompter prompter;
    prompter.answers = {Prompter::Answer::No, Prompter::Answer::No, Prompter::Answer::No};
    const RestoreResult result = offerRestore(journal, state, prompter);
    QVERIFY(!result.restored);
    // Asked about the user's own journal once; never about the link, nor (as
    // root can tell) about the other user's.
    QCOMPARE(int(prompter.messages.size()), canGive ? 1 : 2);
    QCOMPARE(result.setAside.size(), canGive ? 1 : 2);
    if (canGive)
        QVERIFY(QFileInfo::exists(others));
}

void TestJournalFolder::leftoversOfAKilledJournalWriteGoAtTheNextStart()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("journal"));
    QString gone;
    {
        TournamentState left = withPullers(4);
        Journal a(left, folder);
        QVERIFY(a.write());
        gone = a.path();
    }
    TournamentState runningState = withPullers(4);
    Journal running(runningState, folder);
    QVERIFY(running.write());
    // What writes without the system's unnamed temporary files leave when killed.
    const QString goneLeftover = gone + QStringLiteral(".Xq3ZaW");
    const QString runningLeftover = running.path() + QStringLiteral(".Ab12Cd");
    const QString notOurs = gone + QStringLiteral(".bak");
    for (const QString &f : {goneLeftover, runningLeftover, notOurs})
        writeBytes(f, "{\"half\": ");

    TournamentState state;
    Journal next(state, folder);
    QVERIFY(!QFileInfo::exists(goneLeftover));
    QVERIFY(QFileInfo::exists(runningLeftover)); // its copy may still be writing it
    QVERIFY(QFileInfo::exists(notOurs));
    QVERIFY(QFileInfo::exists(gone));            // the journal itself waits to be offered
}

void TestJournalFolder::leftoversBesideASavedFileGoAtTheNextStart()
{
    QTemporaryDir dir;
    const QString notes = dir.filePath(QStringLiteral("writing"));
    const QString saved = dir.filePath(QStringLiteral("protocol.docx"));
    setWriteNotesFolder(notes);
    // A save that went through leaves neither a note nor a temporary file.
    QVERIFY(!writeFileAtomically(saved, "the protocol"));
    QVERIFY(QDir(notes).entryList(QDir::Files).isEmpty());
    QCOMPARE(modeOf(notes), mode_t(0700));

    // A save cut off by a kill: its note and its temporary file are left.
    auto leaveBehind = [&](qint64 pid, const QString &target, const QString &suffix) {
        writeBytes(QDir(notes).filePath(QStringLiteral("%1-%2.writing").arg(pid).arg(suffix)), target.toUtf8());
        writeBytes(target + QLatin1Char('.') + suffix, "PK half a zip");
    };
    leaveBehind(goneProcessId(), saved, QStringLiteral("k9QmZ2"));
    // One of a copy that still runs (this test's parent), beside another file.
    const QString other = dir.filePath(QStringLiteral("list.txt"));
    leaveBehind(::getppid(), other, QStringLiteral("Tt5Rr4"));
    writeBytes(saved + QStringLiteral(".old"), "the user's own");
    // The user's own file of a leftover's shape, from before the save.
    const QString backup = saved + QStringLiteral(".backup");
    writeBytes(backup, "the user's own");
    {
        QFile f(backup);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }

    const QStringList removed = removeLeftoverWrites();
    QCOMPARE(removed, QStringList{saved + QStringLiteral(".k9QmZ2")});
    QCOMPARE(bytesOf(saved), QByteArray("the protocol"));
    QVERIFY(QFileInfo::exists(saved + QStringLiteral(".old")));
    QVERIFY(QFileInfo::exists(backup));
    QVERIFY(QFileInfo::exists(other + QStringLiteral(".Tt5Rr4")));
    QCOMPARE(QDir(notes).entryList(QDir::Files).size(), 1); // the running copy's note stays
    setWriteNotesFolder(QString());
}

QTEST_GUILESS_MAIN(TestJournalFolder)
#include "tst_journalfolder.moc"
