#include "documents/PdfExport.h"

#include "documents/DocumentTexts.h"
#include "documents/DocxPackage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <signal.h>
#include <unistd.h>

namespace armscore {

namespace {

// What LibreOffice said, for the message: " (its first line)", not too long.
QString saying(const QByteArray &output)
{
    const QStringList lines = QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString line = lines.isEmpty() ? QString() : lines.first().trimmed();
    if (line.isEmpty())
        return QString();
    if (line.size() > 200)
        line = line.left(200) + QChar(0x2026);
    return QStringLiteral(" (") + line + QLatin1Char(')');
}

} // namespace

QString officeProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

bool convertToPdf(const QString &program, const QString &docx, const QString &target, bool english, QString &why,
                  int timeLimitMs, const std::function<void()> &whileWaiting)
{
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/armscore-pdf-XXXXXX"));
    if (!work.isValid()) {
        why = caption(DocText::WorkFolderMissing, english).arg(QDir::tempPath());
        return false;
    }
    // The document goes in under a fixed name: the output's name is then
    // known, and no file name of the user's reaches the command line.
    const QString input = work.filePath(QStringLiteral("protocol.docx"));
    const QString outDir = work.filePath(QStringLiteral("out"));
    QFile source(docx);
    if (!source.copy(input)) {
        why = caption(DocText::WriteFailed, english).arg(input, source.errorString());
        return false;
    }
    if (!QDir().mkpath(outDir)) {
        why = caption(DocText::WorkFolderMissing, english).arg(outDir);
        return false;
    }
    const QString profile =
        QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded);

    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    // A process group of its own, so that a conversion past its time limit is
    // ended together with the processes LibreOffice starts itself.
    office.setChildProcessModifier([] { ::setpgid(0, 0); });
    office.start(program, {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                           QStringLiteral("--nolockcheck"), QStringLiteral("-env:UserInstallation=") + profile,
                           QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), outDir,
                           input});
    if (!office.waitForStarted()) {
        why = caption(DocText::PdfNotStarted, english).arg(program, office.errorString());
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (!office.waitForFinished(200)) {
        if (clock.elapsed() > timeLimitMs) {
            ::kill(-pid_t(office.processId()), SIGKILL);
            office.kill();
            office.waitForFinished(5000);
            why = caption(DocText::PdfTimedOut, english).arg((timeLimitMs + 999) / 1000);
            return false;
        }
        if (whileWaiting)
            whileWaiting();
    }
    if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0) {
        why = caption(DocText::PdfExitStatus, english)
                  .arg(office.exitStatus() == QProcess::NormalExit ? office.exitCode() : -1)
                  .arg(saying(office.readAll()));
        return false;
    }
    QFile pdf(QDir(outDir).filePath(QStringLiteral("protocol.pdf")));
    const QByteArray data = pdf.open(QIODevice::ReadOnly) ? pdf.readAll() : QByteArray();
    if (!data.startsWith("%PDF-")) {
        why = caption(DocText::PdfNoOutput, english).arg(saying(office.readAll()));
        return false;
    }
    // A file of the user's: a failed write is said, never taken for a saved PDF.
    if (const std::optional<FileError> failed = writeFileAtomically(target, data)) {
        why = DocumentError(DocText::WriteFailed, {target}, *failed).message(english);
        return false;
    }
    return true;
}

} // namespace armscore
