#pragma once

// Reads a saved document back through a real word processor: LibreOffice,
// headless, converts it to text or to PDF.

#include "engine/TournamentState.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

namespace armscore::test {

// The lines of the document as the word processor's text export gives them,
// non-breaking spaces read as spaces.
inline QStringList convertToText(const QString &docx, QString &error)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        error = QStringLiteral("LibreOffice (soffice) is not installed; scripts/bootstrap installs it");
        return {};
    }
    QTemporaryDir work; // a profile of its own, so that parallel runs do not meet
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                      QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                      QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                      QStringLiteral("--outdir"), work.path(), docx});
    if (!p.waitForFinished(240000) || p.exitCode() != 0) {
        error = QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(p.readAll());
        return {};
    }
    QFile out(work.filePath(QFileInfo(docx).completeBaseName() + QStringLiteral(".txt")));
    if (!out.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("no text from soffice: ") + QString::fromLocal8Bit(p.readAll());
        return {};
    }
    QString text = QString::fromUtf8(out.readAll());
    text.remove(QChar(0xFEFF));
    text.replace(NoBreakSpace, QLatin1Char(' '));
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char('\n'));
}

// The pages of each document as LibreOffice prints it: converted to PDF (all
// documents in one run, which is what takes the time) and read back by
// pdftotext -layout, one text a page, non-breaking spaces read as spaces.
// The documents' file names must differ. Also keeps the PDFs in `keep` when
// given. `timeoutMs`: how long the word processor may take.
inline QVector<QStringList> convertToPdfPages(const QStringList &docx, QString &error, const QString &keep = {},
                                              int timeoutMs = 240000)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (soffice.isEmpty() || pdftotext.isEmpty()) {
        error = QStringLiteral("LibreOffice (soffice) or pdftotext is not installed; scripts/bootstrap installs them");
        return {};
    }
    QTemporaryDir work;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile"));
    p.start(soffice, QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"), profile,
                                 QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                                 work.path()} +
                         docx);
    if (!p.waitForFinished(timeoutMs) || p.exitCode() != 0) {
        error = QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(p.readAll());
        return {};
    }
    QVector<QStringList> out;
    for (const QString &file : docx) {
        const QString pdf = work.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
        if (!keep.isEmpty())
            QFile::copy(pdf, keep + QLatin1Char('/') + QFileInfo(pdf).fileName());
        QProcess text;
        text.start(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                               QStringLiteral("-")});
        if (!text.waitForFinished(60000) || text.exitCode() != 0) {
            error = QStringLiteral("no PDF text for %1: %2")
                        .arg(file, QString::fromLocal8Bit(text.readAllStandardError()));
            return {};
        }
        QString all = QString::fromUtf8(text.readAllStandardOutput());
        all.replace(NoBreakSpace, QLatin1Char(' '));
        QStringList pages = all.split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        out.append(pages);
    }
    return out;
}

} // namespace armscore::test
