// The Windows forms of the platform parts: the credential store, LibreOffice
// where its installer puts it, links and devices where the program follows
// none, the replace that keeps the old file on failure, the journal's folder.

#include "documents/PdfExport.h"
#include "engine/AtomicFile.h"
#include "journal/Journal.h"
#include "shell/PasswordKeeper.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <windows.h>

using namespace armscore;
using armscore::test::bytesOf;
using armscore::test::writeBytes;

namespace {

// The wide Win32 calls take UTF-16 text, and Qt keeps paths with forward slashes. The string comes
// back by value, so a c_str() taken straight from the call lasts only to the end of that full
// expression.
std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// The files of a folder other than those named.
QStringList othersIn(const QString &folder, const QStringList &known)
{
    // Hidden and system files are listed too, so a leftover with such attributes still shows up.
    // Plain folders are not, and removeAll() does nothing for an absent name, so both rows of the
    // link test can pass one list.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : known)
        names.removeAll(name);
    return names;
}

} // namespace

// Qt Test runs the private slots as tests, apart from the _data one, which supplies rows. Two
// tests write to the user's own credential store and registry instead of a temporary folder, and
// so have to remove their entries themselves.
class WindowsTest : public QObject {
    Q_OBJECT

private slots:
    void passwordsAreKeptInTheCredentialStore();
    void libreOfficeIsFoundWhereItsSetupPutIt();
    void linksInTheWorkFolderAreRefused_data();
    void linksInTheWorkFolderAreRefused();
    void devicesAreNoFiles();
    void aRefusedReplaceKeepsTheOldFile();
    void theJournalLivesInTheUsersAppData();
};

void WindowsTest::passwordsAreKeptInTheCredentialStore()
{
    const QString key = QStringLiteral("tst_windows@127.0.0.1:5432/cup");
    // An entry outlives the process, so one left by a run that stopped at a failed check would
    // spoil the empty read below.
    PasswordKeeper::forget(key);
    QCOMPARE(PasswordKeeper::read(key), std::nullopt);
    // Cyrillic, spaces, an ampersand and accented Latin letters in one text make a lossy
    // conversion show.
    const QString password = QStringLiteral("пароль with spaces & ünïcode");
    QVERIFY(PasswordKeeper::keep(key, password));
    QCOMPARE(PasswordKeeper::read(key), std::optional<QString>(password));
    // A second keep under the same key has to replace the first value.
    QVERIFY(PasswordKeeper::keep(key, QStringLiteral("second")));
    QCOMPARE(PasswordKeeper::read(key), std::optional<QString>(QStringLiteral("second")));
    PasswordKeeper::forget(key);
    QCOMPARE(PasswordKeeper::read(key), std::nullopt);
}

void WindowsTest::libreOfficeIsFoundWhereItsSetupPutIt()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("soffice.exe"));
    writeBytes(program, "MZ");
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\LibreOffice\\UNO\\InstallPath");
    {
        // In the native format "Default" names the key's unnamed default value. The sync and the
        // end of the scope come before officeProgram() looks, so the value is already in the
        // registry.
        QSettings registry(key, QSettings::NativeFormat);
        registry.setValue(QStringLiteral("Default"), QDir::toNativeSeparators(folder.path()));
        registry.sync();
    }
    const QString found = officeProgram();
    // Removed before the comparison, because a failed QCOMPARE returns at once and would leave the
    // entry pointing into a folder about to be deleted.
    QSettings(key, QSettings::NativeFormat).remove(QStringLiteral("Default"));
    // Canonical paths let two spellings of one file compare equal. If nothing was found the left
    // side is empty and the right is not, so the check fails.
    QCOMPARE(QFileInfo(found).canonicalFilePath(), QFileInfo(program).canonicalFilePath());
}

void WindowsTest::linksInTheWorkFolderAreRefused_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("a link to a file") << false;
    QTest::newRow("a link to a folder") << true;
}

void WindowsTest::linksInTheWorkFolderAreRefused()
{
    QFETCH(bool, folder);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString target = work.filePath(folder ? QStringLiteral("elsewhere") : QStringLiteral("elsewhere.docx"));
    if (folder)
        QVERIFY(QDir().mkdir(target));
    else
        writeBytes(target, "theirs");
    const QString link = work.filePath(QStringLiteral("protocol.docx"));
    const DWORD flags = (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2 /* unprivileged create */;
    // (Wine says yes and makes none.)
    if (!::CreateSymbolicLinkW(native(link).c_str(), native(target).c_str(), flags) || !QFileInfo(link).isSymLink())
        QSKIP("this system makes no symbolic links for this user");

    const FileRead read = readFileChecked(link, {Links::Refuse, true, -1});
    QVERIFY(read.error);
    QCOMPARE(read.error->kind, FileError::Kind::IsLink);
    const std::optional<FileError> written = writeFileAtomically(link, "ours", Links::Refuse);
    QVERIFY(written);
    QCOMPARE(written->kind, FileError::Kind::IsLink);
    // Only the file row has bytes to compare: a write that went through the link would have turned
    // "theirs" into "ours".
    if (!folder)
        QCOMPARE(bytesOf(target), QByteArray("theirs"));
    QCOMPARE(othersIn(work.path(), {QStringLiteral("elsewhere.docx"), QStringLiteral("protocol.docx")}), {});
}

void WindowsTest::devicesAreNoFiles()
{
    for (const QString &device : {QStringLiteral("NUL"), QStringLiteral("\\\\.\\NUL")}) {
        // Following links is allowed here, so the refusal has to come from the target being no
        // regular file.
        const FileRead read = readFileChecked(device, {Links::Follow, false, 1000});
        QVERIFY2(read.error, qPrintable(device));
        QCOMPARE(read.error->kind, FileError::Kind::NotRegular);
    }
}

void WindowsTest::aRefusedReplaceKeepsTheOldFile()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString path = work.filePath(QStringLiteral("list.txt"));
    writeBytes(path, "old");
    // The result is an optional error, so an empty one means the write succeeded.
    QVERIFY(!writeFileAtomically(path, "new"));
    QCOMPARE(bytesOf(path), QByteArray("new"));

    // A file another program holds open without letting it go (a protocol open
    // in a word processor) is not replaced: the old bytes stay, nothing is
    // left beside them.
    const HANDLE held = ::CreateFileW(native(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    const std::optional<FileError> refused = writeFileAtomically(path, "newer");
    ::CloseHandle(held);
    // The checks wait until the handle is closed: a failing one returns at once, and a file still
    // held could not be deleted with the temporary folder.
    QVERIFY(refused);
    QCOMPARE(refused->kind, FileError::Kind::System);
    // The flag picks the language of the message, true for English and false for Russian.
    QCOMPARE(fileErrorText(*refused, true), QStringLiteral("Permission denied"));
    QCOMPARE(fileErrorText(*refused, false), QStringLiteral("Отказано в доступе"));
    QCOMPARE(bytesOf(path), QByteArray("new"));
    QCOMPARE(othersIn(work.path(), {QStringLiteral("list.txt")}), {});

    // A folder where the file should be.
    const std::optional<FileError> folder = writeFileAtomically(work.path(), "x");
    QVERIFY(folder);
    QCOMPARE(fileErrorText(*folder, true), QStringLiteral("Is a directory"));
}

void WindowsTest::theJournalLivesInTheUsersAppData()
{
    const QString appData = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    QVERIFY(!appData.isEmpty());
    // The added slash keeps a sibling folder from passing: with ".../Roaming" alone,
    // ".../Roaming2" would match as well. Case is ignored, as Windows does in paths.
    QVERIFY2(Journal::defaultFolder().startsWith(appData + QLatin1Char('/'), Qt::CaseInsensitive),
             qPrintable(Journal::defaultFolder()));
}

QTEST_GUILESS_MAIN(WindowsTest)
#include "tst_windows.moc"
