// The protocol kept as PDF: the conversion by LibreOffice (here a stand-in
// program on PATH that does what the test asks of it) and "Save Doc File"
// offering PDF beside DOCX.

#include "documents/DocumentTexts.h"
#include "documents/PdfExport.h"
#include "engine/Captions.h"
#include "tests/common/DocumentFixture.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace armscore;
using namespace armscore::test;

namespace {

// Records its arguments in $FAKE_OFFICE_LOG, then: "ok" writes a PDF where
// LibreOffice would, "fail" ends with status 1, "nopdf" ends well without a
// PDF, "hang" waits (with a child of its own) until it is ended.
const char FakeOffice[] = R"(#!/bin/sh
PATH=/usr/bin:/bin
printf '%s\n' "$@" > "$FAKE_OFFICE_LOG"
out=; prev=; input=
for a in "$@"; do [ "$prev" = "--outdir" ] && out=$a; prev=$a; input=$a; done
case "$FAKE_OFFICE" in
  ok) printf '%%PDF-1.4 made by the stand-in\n' > "$out/$(basename "$input" .docx).pdf" ;;
  fail) echo "Error: source file could not be loaded"; exit 1 ;;
  nopdf) echo "convert nothing" ;;
  hang) sleep 60 & echo $! > "$FAKE_OFFICE_LOG.child"; wait ;;
esac
)";

// A process that is gone or only waits to be reaped.
bool ended(qint64 pid)
{
    // The kernel keeps this file while the process exists or waits to be reaped, so a file that
    // cannot be opened is taken for a process that is gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The line reads like "123 (sleep) S 1 ...". The program name may itself hold spaces or
    // brackets, so the state letter is looked for behind the last closing bracket.
    const qsizetype close = line.lastIndexOf(')');
    // In "123 (sleep) Z" the bracket stands at 10 and the state at 12. A line without a bracket,
    // as when the process goes away before the read, counts as ended.
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

} // namespace

class TestPdfExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void convert_data();
    void convert();
    void timeLimitEndsTheWholeConversion();
    void pdfThatCannotBeWrittenIsSaid();
    void programThatCannotStart();
    void saveTargets_data();
    void saveTargets();
    void saveOffersPdfBesideDocx();
    void failedConversionKeepsTheDocx();

private:
    // The save tests give no path, only this folder on PATH, so the file has to carry the name the
    // program looks for.
    QString office() const { return m_bin.filePath(QStringLiteral("soffice")); }
    QString log() const { return m_dir.filePath(QStringLiteral("office.log")); }
    QStringList loggedArguments() const
    {
        // The script writes one argument a line and overwrites the log on each run, so this is the
        // last call alone.
        return QString::fromLocal8Bit(bytesOf(log())).split('\n', Qt::SkipEmptyParts);
    }
    // An event of eight pullers played to its end: its protocol is filled.
    void playOneArmEvent(DocumentEvent &e);

    // The program has a folder to itself, which can be put on PATH without the log, the input and
    // the results.
    QTemporaryDir m_bin, m_dir;
};

void TestPdfExport::initTestCase()
{
    QVERIFY(m_bin.isValid() && m_dir.isValid());
    writeBytes(office(), FakeOffice);
    // Without the execute right the script could not be started.
    QVERIFY(QFile::setPermissions(office(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The script inherits the environment of the test, which is how it learns where to write its
    // log.
    qputenv("FAKE_OFFICE_LOG", log().toLocal8Bit());
    // The content need not be a real document, because the script uses only the name of its input.
    writeBytes(m_dir.filePath(QStringLiteral("in.docx")), "a filled protocol");
}

void TestPdfExport::convert_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("why");
    QTest::newRow("converted") << "ok" << QString();
    // The expected text includes what the script printed, in brackets behind the exit status, so
    // the program's own words must reach the user.
    QTest::newRow("LibreOffice fails")
        << "fail" << caption(DocText::PdfExitStatus, true).arg(1).arg(" (Error: source file could not be loaded)");
    QTest::newRow("LibreOffice ends without a PDF")
        << "nopdf" << caption(DocText::PdfNoOutput, true).arg(" (convert nothing)");
}

void TestPdfExport::convert()
{
    QFETCH(QString, mode);
    QFETCH(QString, why);
    qputenv("FAKE_OFFICE", mode.toLocal8Bit());
    const QString target = m_dir.filePath(QStringLiteral("out %1.pdf").arg(mode));
    // An older file stands at the target in every row. A successful conversion must replace it,
    // and a failed one must leave it as it was.
    writeBytes(target, "the old file");
    QString reason;
    const bool ok = convertToPdf(office(), m_dir.filePath(QStringLiteral("in.docx")), target, true, reason);
    QCOMPARE(reason, why);
    // The result and the reason go together: a reason is given exactly when the conversion failed.
    QCOMPARE(ok, why.isEmpty());
    QCOMPARE(bytesOf(target).startsWith("%PDF-1.4 made by the stand-in"), ok);
    if (!ok)
        QCOMPARE(bytesOf(target), QByteArray("the old file"));

    // Headless, in a profile folder of its own, on a copy under a fixed name.
    const QStringList args = loggedArguments();
    QVERIFY(args.contains(QStringLiteral("--headless")));
    // Takes the option and the argument right behind it, so "pdf" elsewhere in the list would not
    // do.
    QCOMPARE(args.mid(int(args.indexOf(QStringLiteral("--convert-to"))), 2),
             QStringList({QStringLiteral("--convert-to"), QStringLiteral("pdf")}));
    const QString input = args.last();
    QCOMPARE(QFileInfo(input).fileName(), QStringLiteral("protocol.docx"));
    // The copy lies in a folder other than that of the input, and the profile is expected inside
    // the same folder, so removing that one folder clears both.
    const QString folder = QFileInfo(input).absolutePath();
    QVERIFY(folder != m_dir.path());
    const QString profile = QUrl::fromLocalFile(folder + "/profile").toString();
    QVERIFY(args.contains(QStringLiteral("-env:UserInstallation=") + profile));
    QVERIFY2(!QFileInfo::exists(folder), "the conversion's folder is removed");
}

// The conversion went well, but the chosen folder takes no file: that is
// said, never taken for a saved PDF.
void TestPdfExport::pdfThatCannotBeWrittenIsSaid()
{
    qputenv("FAKE_OFFICE", "ok");
    // The script writes its PDF into the conversion's own folder, so the missing folder matters
    // only when the result is put in place.
    const QString target = m_dir.filePath(QStringLiteral("no such folder/out.pdf"));
    QString why;
    QVERIFY(!convertToPdf(office(), m_dir.filePath(QStringLiteral("in.docx")), target, true, why));
    QVERIFY2(why.startsWith(target + QStringLiteral(" cannot be written: ")), qPrintable(why));
    QVERIFY(!QFileInfo::exists(target));
}

void TestPdfExport::timeLimitEndsTheWholeConversion()
{
    qputenv("FAKE_OFFICE", "hang");
    // A process number left by an earlier run must not be taken for the child of this one.
    QFile::remove(log() + QStringLiteral(".child"));
    const QString target = m_dir.filePath(QStringLiteral("late.pdf"));
    int waits = 0;
    QElapsedTimer clock;
    clock.start();
    QString why;
    QVERIFY(!convertToPdf(office(), m_dir.filePath(QStringLiteral("in.docx")), target, false, why, 600,
                          [&waits] { ++waits; }));
    // The script would sleep for 60 seconds, so ending within 10 shows that the limit of 600 ms
    // stopped it.
    QVERIFY(clock.elapsed() < 10000);
    // The limit of 600 ms appears in the message as 1, not as 0.
    QCOMPARE(why, caption(DocText::PdfTimedOut, false).arg(1));
    QVERIFY(waits >= 1); // the window could repaint meanwhile
    QVERIFY(!QFileInfo::exists(target));
    // The program's own child ends with it.
    const qint64 child = bytesOf(log() + QStringLiteral(".child")).trimmed().toLongLong();
    // A missing or unreadable number converts to 0, so this also proves that the script got as far
    // as starting its child.
    QVERIFY(child > 0);
    // A process ends some time after it was told to, hence the repeated check instead of a single
    // one.
    QTRY_VERIFY_WITH_TIMEOUT(ended(child), 5000);
}

void TestPdfExport::programThatCannotStart()
{
    const QString missing = m_dir.filePath(QStringLiteral("no-such-office"));
    QString why;
    QVERIFY(!convertToPdf(missing, m_dir.filePath(QStringLiteral("in.docx")), m_dir.filePath("x.pdf"), false, why));
    // Only the beginning is compared, because the system's own reason may follow it.
    QVERIFY2(why.startsWith(caption(DocText::PdfNotStarted, false).arg(missing, QString())), qPrintable(why));
}

void TestPdfExport::saveTargets_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("docx");
    QTest::addColumn<QString>("pdf");
    // Type 0 is DOCX and 1 is PDF, in the order of the dialog's filters. Here the .pdf name
    // outweighs the DOCX type, and the .docx is still written beside it.
    QTest::newRow("a .pdf name") << "/d/Cup.pdf" << true << 0 << "/d/Cup.docx" << "/d/Cup.pdf";
    QTest::newRow("the PDF type, no extension") << "/d/Cup" << true << 1 << "/d/Cup.docx" << "/d/Cup.pdf";
    QTest::newRow("the PDF type, the proposed .docx name")
        << "/d/Cup.docx" << true << 1 << "/d/Cup.docx" << "/d/Cup.pdf";
    QTest::newRow("the DOCX type, a .docx name") << "/d/Cup.docx" << true << 0 << "/d/Cup.docx" << "";
    // Only lower-case endings are recognised. "Cup.DOCX" therefore keeps its ending as part of the
    // name, and both extensions are added behind it.
    QTest::newRow("the PDF type, another extension")
        << "/d/Cup.DOCX" << true << 1 << "/d/Cup.DOCX.docx" << "/d/Cup.DOCX.pdf";
    QTest::newRow("the DOCX type, no extension") << "/d/Cup" << true << 0 << "/d/Cup.docx" << "";
    QTest::newRow("upper-case PDF is no .pdf") << "/d/Cup.PDF" << true << 0 << "/d/Cup.PDF.docx" << "";
    QTest::newRow("a dot in the folder only") << "/d.pdf/Cup" << true << 0 << "/d.pdf/Cup.docx" << "";
    QTest::newRow("not offered: a .pdf name is a .docx one")
        << "/d/Cup.pdf" << false << 1 << "/d/Cup.pdf.docx" << "";
}

void TestPdfExport::saveTargets()
{
    QFETCH(QString, chosen);
    QFETCH(bool, offered);
    QFETCH(int, type);
    QFETCH(QString, docx);
    QFETCH(QString, pdf);
    // The qualified name is needed, since the slot of the same name hides the free function inside
    // the class.
    const SaveTargets t = armscore::saveTargets(chosen, offered, type == 1);
    QCOMPARE(t.docx, docx);
    QCOMPARE(t.pdf, pdf);
}

void TestPdfExport::playOneArmEvent(DocumentEvent &e)
{
    TournamentState &s = e.state();
    s.EnglishUi = true;
    s.info.EventType = QStringLiteral("One Arm Event");
    s.info.EventName = QStringLiteral("Cup");
    s.info.WeightClass = QStringLiteral("80");
    s.info.Arm = QStringLiteral("Left");
    for (int i = 0; i < 8; ++i)
        e.addPuller({QStringLiteral("Puller %1").arg(i + 1), {}, {}, {}});
    QCOMPARE(e.play(), RunOutcome::Finished);
    QCOMPARE(e.prompter.errors(), 0);
}

void TestPdfExport::saveOffersPdfBesideDocx()
{
    const ScopedPath withOffice(m_bin.path());
    qputenv("FAKE_OFFICE", "ok");
    DocumentEvent e;
    playOneArmEvent(e);
    const QString table1 = e.workFile(QStringLiteral("Table1.docx"));

    // The PDF type chosen, the name typed without extension: both files.
    e.prompter.chosenType = 1;
    const QString chosen = m_dir.filePath(QStringLiteral("pdf/Cup_80_Left"));
    QVERIFY(QDir().mkpath(QFileInfo(chosen).path()));
    e.save(chosen);
    QVERIFY2(e.prompter.shown.isEmpty(), qPrintable(e.prompter.texts().join('\n')));
    QCOMPARE(e.prompter.filters.last(), QStringLiteral("Word documents|*.docx|PDF|*.pdf"));
    QCOMPARE(e.prompter.proposals.last(), QStringLiteral("Cup_80_Left.docx"));
    QCOMPARE(bytesOf(chosen + ".docx"), bytesOf(table1));
    QVERIFY(bytesOf(chosen + ".pdf").startsWith("%PDF-"));
    QCOMPARE(e.protocol.savedPath(), chosen + ".pdf");
    QCOMPARE(e.prompter.opened, QStringList{chosen + ".pdf"});
    QCOMPARE(e.state().documents.ProtocolSaved, 1);
    QVERIFY(!e.state().control(Control::Label23).visible);

    // Saving there again asks once for both files; No leaves both as they are.
    writeBytes(chosen + ".pdf", "kept");
    // The file was overwritten with "kept" just before, so any new conversion would show in its
    // content.
    e.save(chosen + ".pdf", Prompter::Answer::No);
    QCOMPARE(e.prompter.shown.size(), 1);
    QCOMPARE(e.prompter.shown[0].text, caption(Text::OverwriteQuestion, true));
    QCOMPARE(bytesOf(chosen + ".pdf"), QByteArray("kept"));
    // After No there is no saved file, and the path of the earlier save is not kept either.
    QCOMPARE(e.protocol.savedPath(), QString());
}

void TestPdfExport::failedConversionKeepsTheDocx()
{
    const ScopedPath withOffice(m_bin.path());
    qputenv("FAKE_OFFICE", "fail");
    DocumentEvent e;
    playOneArmEvent(e);
    // Switched after the tournament, so the errors of the save must come in the language set at
    // that moment.
    e.state().EnglishUi = false;
    const QString chosen = m_dir.filePath(QStringLiteral("failed.pdf"));
    const QString docx = m_dir.filePath(QStringLiteral("failed.docx"));
    e.save(chosen);
    QCOMPARE(e.prompter.errors(), 1);
    QCOMPARE(e.prompter.shown[0].caption, QStringLiteral("Ошибка"));
    // The message nests two texts: the reason, with the exit status and the script's output, and
    // the path of the DOCX that was kept.
    QCOMPARE(e.prompter.shown[0].text,
             caption(DocText::PdfFailed, false)
                 .arg(caption(DocText::PdfExitStatus, false).arg(1).arg(" (Error: source file could not be loaded)"),
                      docx));
    QCOMPARE(bytesOf(docx), bytesOf(e.workFile(QStringLiteral("Table1.docx"))));
    QVERIFY(!QFileInfo::exists(chosen));
    // The DOCX takes the place of the PDF: it is the saved file, it is the one opened, and the
    // protocol counts as saved.
    QCOMPARE(e.protocol.savedPath(), docx);
    QCOMPARE(e.prompter.opened, QStringList{docx});
    QCOMPARE(e.state().documents.ProtocolSaved, 1);
    QVERIFY(!e.state().control(Control::Label23).visible);
    QVERIFY(e.state().control(Control::Button4).enabled);
}

// Runs without a GUI application, so the code under test must not need a window here.
QTEST_GUILESS_MAIN(TestPdfExport)
#include "tst_pdfexport.moc"
