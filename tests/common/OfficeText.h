#pragma once

// Reads a saved document back through a real word processor: LibreOffice,
// headless, converts it to text.

#include "engine/TournamentState.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

// The text of each page of the document as the word processor lays it out:
// converted to PDF by LibreOffice, each page's text read by pdftotext.
inline QStringList convertToPages(const QString &docx, QString &error)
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
    p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                      QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                      QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), work.path(),
                      docx});
    if (!p.waitForFinished(240000) || p.exitCode() != 0) {
        error = QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(p.readAll());
        return {};
    }
    const QString pdf = work.filePath(QFileInfo(docx).completeBaseName() + QStringLiteral(".pdf"));
    QProcess text;
    text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(120000) || text.exitCode() != 0) {
        error = QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(text.readAllStandardError());
        return {};
    }
    QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString &page : pages)
        page.replace(NoBreakSpace, QLatin1Char(' '));
    return pages;
}

} // namespace armscore::test
