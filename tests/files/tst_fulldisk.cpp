// Writes on a full disk, without root: the suite runs each case in a child
// process of itself whose file size limit (RLIMIT_FSIZE, with SIGXFSZ
// ignored) makes every write past a few kilobytes fail as a full disk does,
// at the write or only at the last flush. The journal, Save List, the
// protocol fill and Save Doc File must each keep the old file whole, leave
// nothing behind, say why in the program's language, and work again once
// there is room.

#include "documents/TemplateStore.h"
#include "engine/AtomicFile.h"
#include "journal/Journal.h"
#include "register/ListFile.h"
#include "register/ParticipantEntry.h"
#include "tests/common/DocumentFixture.h"
#include "tests/common/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>

#include <sys/resource.h>

using namespace armscore;
using namespace armscore::test;

namespace {

// ---------------------------------------------------------------- the child

// What the child saw, one "key<TAB>value" line each, for the parent to check.
void report(const char *key, const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::printf("%s\t%s\n", key, v.toUtf8().constData());
    std::fflush(stdout);
}

void limitFileSize(rlim_t bytes)
{
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

void liftFileSizeLimit()
{
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

QString filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(QLatin1Char(' '));
}

void addPullers(TournamentState &s, int n, const QString &prefix)
{
    for (int i = 0; i < n; ++i)
        s.appendParticipant(prefix + QChar(0x00A0) + QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                            LevelFiller, TeamFiller, QStringLiteral("7%1").arg(i % 10));
}

int journalCase(const QString &folder, bool english)
{
    TournamentState state;
    state.EnglishUi = english;
    addPullers(state, 4, QStringLiteral("Puller"));
    Journal journal(state, folder);
    int told = 0;
    journal.setStatusListener([&told] { ++told; });
    if (!journal.write())
        return 2;
    const QByteArray good = bytesOf(journal.path());
    // Room for the journal as it is, not for a longer one that still fits
    // the write buffer (the last flush is what fails).
    limitFileSize(rlim_t(good.size() + 200));
    addPullers(state, 8, QStringLiteral("Latecomer with a long name"));
    const bool written = journal.write();
    const bool again = journal.write(); // the next change tries again
    report("written", QString::number(written || again));
    report("kept", QString::number(bytesOf(journal.path()) == good));
    report("files", filesIn(folder));
    report("status", journal.statusText(english));
    report("told", QString::number(told));

    liftFileSizeLimit();
    report("rewritten", QString::number(journal.write()));
    report("status after", journal.statusText(english));
    report("told after", QString::number(told));
    JournalContents contents;
    report("restores", QString::number(decodeJournal(bytesOf(journal.path()), contents).ok()
                                       ? contents.state.PullerCount : -1));
    return 0;
}

int saveListCase(const QString &folder, bool english)
{
    TournamentState state;
    state.EnglishUi = english;
    state.info.EventType = caption(Text::OneArmEvent, english);
    addPullers(state, 20, QStringLiteral("Иванов"));
    ScriptedPrompter prompter;
    ParticipantRegister reg(state, prompter);
    const QString path = QDir(folder).filePath(QStringLiteral("list.txt"));
    QFile old(path);
    old.open(QIODevice::WriteOnly);
    old.write("the old list\r\n");
    old.close();
    limitFileSize(200);
    prompter.files = {path};
    prompter.answers = {Prompter::Answer::Yes}; // replace it
    reg.Button6Click();
    report("message", prompter.messages.value(1));
    report("kept", QString::number(bytesOf(path) == "the old list\r\n"));
    report("files", filesIn(folder));
    liftFileSizeLimit();
    report("saved", QString::number(SaveListToFile(path, reg.entries()).ok));
    return 0;
}

// A one-arm tournament of 16 pullers played through the engine with the
// real "Save Doc File".
void play(DocumentEvent &event, bool english)
{
    TournamentState &s = event.state();
    s.EnglishUi = english;
    s.info.EventType = caption(Text::OneArmEvent, english);
    for (int i = 0; i < 16; ++i)
        event.addPuller({QStringLiteral("Puller number %1").arg(i + 1), {}, QStringLiteral("Team %1").arg(i), {}});
    event.play();
}

int saveDocFileCase(const QString &folder, bool english)
{
    DocumentEvent event;
    play(event, english);
    if (event.prompter.errors() != 0)
        return 2;
    const QString target = QDir(folder).filePath(QStringLiteral("protocol.docx"));
    QFile old(target);
    old.open(QIODevice::WriteOnly);
    old.write("the old protocol");
    old.close();
    limitFileSize(1024);
    event.save(target);
    report("message", event.prompter.messages.value(1));
    report("target", target);
    report("kept", QString::number(bytesOf(target) == "the old protocol"));
    report("saved flag", QString::number(event.state().documents.ProtocolSaved));
    report("files", filesIn(folder));
    liftFileSizeLimit();
    event.prompter.messages.clear();
    event.prompter.shown.clear();
    event.save(target);
    report("saved again", QString::number(paragraphTexts(target).contains(QStringLiteral("Puller number 16"))));
    report("errors", QString::number(event.prompter.errors()));
    return 0;
}

int fillCase(const QString &, bool english)
{
    DocumentEvent event;
    // Room for the template, not for the filled protocol.
    QFile resource(templateResource(RcData, english ? QStringLiteral("tableEn") : QStringLiteral("table")));
    resource.open(QIODevice::ReadOnly);
    limitFileSize(rlim_t(resource.size() + 64));
    play(event, english);
    const QString work = event.workFile(QStringLiteral("Table1.docx"));
    report("message", event.prompter.messages.value(0));
    report("work", work);
    report("finished", QString::number(event.state().flags.TournamentFinished));
    report("files", filesIn(QFileInfo(work).absolutePath()));
    liftFileSizeLimit();
    // The next press fills the work file again, then saves it.
    event.prompter.messages.clear();
    event.prompter.shown.clear();
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("protocol.docx"));
    event.save(target);
    report("errors", QString::number(event.prompter.errors()));
    report("saved", QString::number(paragraphTexts(target).contains(QStringLiteral("Puller number 16"))));
    return 0;
}

int runChild(const QString &which, const QString &folder, bool english)
{
    // A write past the limit fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::map<QString, int (*)(const QString &, bool)> cases = {
        {QStringLiteral("journal"), journalCase},
        {QStringLiteral("save list"), saveListCase},
        {QStringLiteral("save doc file"), saveDocFileCase},
        {QStringLiteral("fill"), fillCase},
    };
    const auto it = cases.find(which);
    return it == cases.end() ? 2 : it->second(folder, english);
}

// ---------------------------------------------------------------- the parent

std::map<QString, QString> runCase(const QString &which, const QString &folder, bool english, QString *errors)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), folder); // the work folder goes there too
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--full-disk"), which, folder, english ? QStringLiteral("en") : QStringLiteral("ru")});
    child.waitForFinished(120000);
    *errors = QString::fromUtf8(child.readAllStandardError());
    std::map<QString, QString> seen;
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        seen[QStringLiteral("exit")] = QString::number(child.exitCode());
        return seen;
    }
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab > 0)
            seen[line.left(tab)] = line.mid(tab + 1);
    }
    return seen;
}

} // namespace

class TestFullDisk : public QObject {
    Q_OBJECT

private slots:
    void journal_data();
    void journal();
    void saveList_data();
    void saveList();
    void saveDocFile_data();
    void saveDocFile();
    void fill_data();
    void fill();
    void replacementWithAndWithoutWaitingForTheDisk_data();
    void replacementWithAndWithoutWaitingForTheDisk();
    void reasonIsTheSystemsOwn_data();
    void reasonIsTheSystemsOwn();

private:
    void languages();
};

void TestFullDisk::languages()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("English") << true;
    QTest::newRow("Russian") << false;
}

void TestFullDisk::journal_data() { languages(); }

void TestFullDisk::journal()
{
    QFETCH(bool, english);
    QTemporaryDir dir;
    QString errors;
    auto seen = runCase(QStringLiteral("journal"), dir.path(), english, &errors);
    QVERIFY2(!seen.count(QStringLiteral("exit")), qPrintable(errors));
    QCOMPARE(seen[QStringLiteral("written")], QStringLiteral("0"));
    // The last good journal stays whole, and it is all there is.
    QCOMPARE(seen[QStringLiteral("kept")], QStringLiteral("1"));
    QCOMPARE(seen[QStringLiteral("files")].split(QLatin1Char(' ')).size(), 2); // the journal and its lock
    QCOMPARE(seen[QStringLiteral("status")],
             english ? QStringLiteral("The tournament journal cannot be written (File too large). After a crash the "
                                      "tournament would be restored as it was last written; the program tries again "
                                      "at every change.")
                     : QStringLiteral("Не удаётся записать журнал турнира (Файл слишком большой). После сбоя турнир "
                                      "восстановится таким, каким был записан в последний раз; программа пробует "
                                      "снова при каждом изменении."));
    QCOMPARE(seen[QStringLiteral("told")], QStringLiteral("1")); // once, for two failed writes
    // With room again the next write goes through and the status clears.
    QCOMPARE(seen[QStringLiteral("rewritten")], QStringLiteral("1"));
    QCOMPARE(seen[QStringLiteral("status after")], QString());
    QCOMPARE(seen[QStringLiteral("told after")], QStringLiteral("2"));
    QCOMPARE(seen[QStringLiteral("restores")], QStringLiteral("12"));
}

void TestFullDisk::saveList_data() { languages(); }

void TestFullDisk::saveList()
{
    QFETCH(bool, english);
    QTemporaryDir dir;
    QString errors;
    auto seen = runCase(QStringLiteral("save list"), dir.path(), english, &errors);
    QVERIFY2(!seen.count(QStringLiteral("exit")), qPrintable(errors));
    QCOMPARE(seen[QStringLiteral("message")], english ? QStringLiteral("The list could not be saved: File too large")
                                                      : QStringLiteral("Не удалось сохранить список: Файл слишком большой"));
    QCOMPARE(seen[QStringLiteral("kept")], QStringLiteral("1"));
    QCOMPARE(seen[QStringLiteral("files")], QStringLiteral("list.txt"));
    QCOMPARE(seen[QStringLiteral("saved")], QStringLiteral("1"));
}

void TestFullDisk::saveDocFile_data() { languages(); }

void TestFullDisk::saveDocFile()
{
    QFETCH(bool, english);
    QTemporaryDir dir;
    QString errors;
    auto seen = runCase(QStringLiteral("save doc file"), dir.path(), english, &errors);
    QVERIFY2(!seen.count(QStringLiteral("exit")), qPrintable(errors));
    const QString target = seen[QStringLiteral("target")];
    QCOMPARE(seen[QStringLiteral("message")],
             english ? QStringLiteral("The protocol could not be saved: %1 cannot be written: File too large").arg(target)
                     : QStringLiteral("Не удалось сохранить протокол: не удаётся записать %1: Файл слишком большой")
                           .arg(target));
    QCOMPARE(seen[QStringLiteral("kept")], QStringLiteral("1"));
    QCOMPARE(seen[QStringLiteral("saved flag")], QStringLiteral("0"));
    QVERIFY2(!seen[QStringLiteral("files")].contains(QLatin1String("protocol.docx.")), qPrintable(seen["files"]));
    QCOMPARE(seen[QStringLiteral("saved again")], QStringLiteral("1"));
    QCOMPARE(seen[QStringLiteral("errors")], QStringLiteral("0"));
}

void TestFullDisk::fill_data() { languages(); }

void TestFullDisk::fill()
{
    QFETCH(bool, english);
    QTemporaryDir dir;
    QString errors;
    auto seen = runCase(QStringLiteral("fill"), dir.path(), english, &errors);
    QVERIFY2(!seen.count(QStringLiteral("exit")), qPrintable(errors));
    const QString work = seen[QStringLiteral("work")];
    // Said at the end of the tournament, which ends all the same.
    const QString message = english
        ? QStringLiteral("The protocol could not be filled in the work file %1: %1 cannot be written: File too "
                         "large. Press \"Save Doc File\" to try again.")
        : QStringLiteral("Не удалось заполнить протокол в рабочем файле %1: не удаётся записать %1: Файл слишком "
                         "большой. Нажмите \"Сохранить протокол\", чтобы повторить.");
    QCOMPARE(seen[QStringLiteral("message")], message.arg(work));
    QCOMPARE(seen[QStringLiteral("finished")], QStringLiteral("1"));
    // Nothing half-written in the work folder: the protocol is filled
    // straight from the template, and its work file is made whole or not at all.
    QCOMPARE(seen[QStringLiteral("files")], QString());
    // With room again, Save Doc File fills the work file again and saves it whole.
    QCOMPARE(seen[QStringLiteral("errors")], QStringLiteral("0"));
    QCOMPARE(seen[QStringLiteral("saved")], QStringLiteral("1"));
}

void TestFullDisk::replacementWithAndWithoutWaitingForTheDisk_data()
{
    QTest::addColumn<Sync>("sync");
    QTest::newRow("synced to the disk") << Sync::ToDisk;
    QTest::newRow("not waited for") << Sync::None;
}

// Either way a write replaces the file whole, keeps its permissions, writes
// through a link only where links are followed, and leaves nothing beside it.
void TestFullDisk::replacementWithAndWithoutWaitingForTheDisk()
{
    QFETCH(Sync, sync);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    writeBytes(path, "the old contents, longer than the new");
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    QVERIFY(!writeFileAtomically(path, "new", Links::Refuse, sync));
    QCOMPARE(bytesOf(path), QByteArray("new"));
    // rw-r----- as before (the user's and the group's bits; the owner's are the user's).
    QCOMPARE(QFileInfo(path).permissions() & 0x0FFF,
             QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);

    const QString link = dir.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(path, link));
    const std::optional<FileError> refused = writeFileAtomically(link, "through the link", Links::Refuse, sync);
    QVERIFY(refused && refused->kind == FileError::Kind::IsLink);
    QCOMPARE(bytesOf(path), QByteArray("new"));
    QVERIFY(!writeFileAtomically(link, "through the link", Links::Follow, sync));
    QCOMPARE(bytesOf(path), QByteArray("through the link"));
    QVERIFY(QFileInfo(link).isSymLink());

    const QString fresh = dir.filePath(QStringLiteral("fresh"));
    QVERIFY(!writeFileAtomically(fresh, "made", Links::Refuse, sync));
    QCOMPARE(bytesOf(fresh), QByteArray("made"));
    QCOMPARE(filesIn(dir.path()), QStringLiteral("file fresh link"));
    QVERIFY(writeFileAtomically(dir.filePath(QStringLiteral("no/folder/f")), "data", Links::Refuse, sync));
}

void TestFullDisk::reasonIsTheSystemsOwn_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    QTest::newRow("full disk") << ENOSPC << "No space left on device" << "На устройстве не осталось свободного места";
    QTest::newRow("quota") << EDQUOT << "Disk quota exceeded" << "Превышена дисковая квота";
    QTest::newRow("read-only") << EROFS << "Read-only file system" << "Файловая система доступна только для чтения";
    QTest::newRow("a rare one") << ENAMETOOLONG << QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))
                                << QString::fromLocal8Bit(std::strerror(ENAMETOOLONG));
}

void TestFullDisk::reasonIsTheSystemsOwn()
{
    QFETCH(int, code);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    const FileError e{FileError::Kind::System, code, QStringLiteral("/x")};
    QCOMPARE(fileErrorText(e, true), english);
    QCOMPARE(fileErrorText(e, false), russian);
    // A write that fails before any data gives the system's reason too, never "Unknown error".
    QTemporaryDir dir;
    const std::optional<FileError> missing =
        writeFileAtomically(dir.filePath(QStringLiteral("no/such/folder/f")), "data");
    QVERIFY(missing);
    QCOMPARE(fileErrorText(*missing, true), QStringLiteral("No such file or directory"));
}

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--full-disk") == 0) {
        QCoreApplication app(argc, argv);
        return runChild(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]), std::strcmp(argv[4], "en") == 0);
    }
    QCoreApplication app(argc, argv);
    TestFullDisk test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fulldisk.moc"
