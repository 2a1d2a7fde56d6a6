#pragma once

// Reads a saved document back through a real word processor: LibreOffice,
// headless, converts it to text or to PDF.

#include "engine/TournamentState.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

namespace armscore::test {

namespace office {

inline QString program(QString &error, const QString &also = QString())
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty() || (!also.isEmpty() && QStandardPaths::findExecutable(also).isEmpty()))
        error = QStringLiteral("LibreOffice (soffice) or %1 is not installed; scripts/bootstrap installs them")
                    .arg(also.isEmpty() ? QStringLiteral("pdftotext") : also);
    return error.isEmpty() ? soffice : QString();
}

// One LibreOffice run converting all `docx` into `work` (which then holds the
// files of the same base names); a profile of its own, so that parallel runs
// do not meet. `timeoutMs`: how long the word processor may take.
inline bool convertAll(const QString &soffice, const QStringList &docx, const QString &format, const QString &work,
                       QString &error, int timeoutMs = 600000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + work + QStringLiteral("/profile");
    p.start(soffice, QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"), profile,
                                 QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), work} +
                         docx);
    if (!p.waitForFinished(timeoutMs) || p.exitCode() != 0) {
        error = QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

inline QString unescaped(QString s)
{
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

} // namespace office

// The lines of each document as the word processor's text export gives them,
// non-breaking spaces read as spaces: all documents in one run. The
// documents' file names must differ.
inline QVector<QStringList> convertToTexts(const QStringList &docx, QString &error)
{
    const QString soffice = office::program(error, QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return {};
    QTemporaryDir work;
    if (!office::convertAll(soffice, docx, QStringLiteral("txt:Text (encoded):UTF8"), work.path(), error))
        return {};
    QVector<QStringList> out;
    for (const QString &file : docx) {
        QFile text(work.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".txt")));
        if (!text.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("no text from soffice for %1").arg(file);
            return {};
        }
        QString all = QString::fromUtf8(text.readAll());
        all.remove(QChar(0xFEFF));
        all.replace(NoBreakSpace, QLatin1Char(' '));
        all.remove(QLatin1Char('\r'));
        out.append(all.split(QLatin1Char('\n')));
    }
    return out;
}

inline QStringList convertToText(const QString &docx, QString &error)
{
    const QVector<QStringList> all = convertToTexts({docx}, error);
    return all.isEmpty() ? QStringList() : all.first();
}

// A word of a PDF page where pdftotext finds it, in points from the page's
// top left corner.
struct PdfWord {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// A document as LibreOffice prints it: each page's text (pdftotext -layout,
// non-breaking spaces read as spaces) and words.
struct PdfDocument {
    QStringList pages;
    QVector<QVector<PdfWord>> words; // by page
};

// All documents converted to PDF in one LibreOffice run, which is what takes
// the time, and read back by pdftotext. The documents' file names must
// differ. Also keeps the PDFs in `keep` when given.
inline QVector<PdfDocument> convertToPdf(const QStringList &docx, QString &error, const QString &keep = {},
                                         int timeoutMs = 600000)
{
    const QString soffice = office::program(error, QStringLiteral("pdftotext"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (soffice.isEmpty())
        return {};
    QTemporaryDir work;
    if (!office::convertAll(soffice, docx, QStringLiteral("pdf"), work.path(), error, timeoutMs))
        return {};
    auto run = [&](const QStringList &arguments, QByteArray &out) {
        QProcess p;
        p.start(pdftotext, arguments);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            error = QStringLiteral("pdftotext failed: %1").arg(QString::fromLocal8Bit(p.readAllStandardError()));
            return false;
        }
        out = p.readAllStandardOutput();
        return true;
    };
    QVector<PdfDocument> out;
    const QRegularExpression wordPattern(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (const QString &file : docx) {
        const QString pdf = work.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
        if (!keep.isEmpty())
            QFile::copy(pdf, keep + QLatin1Char('/') + QFileInfo(pdf).fileName());
        PdfDocument d;
        QByteArray layout, boxes;
        if (!run({QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")},
                 layout)
            || !run({QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")},
                    boxes))
            return {};
        QString all = QString::fromUtf8(layout);
        all.replace(NoBreakSpace, QLatin1Char(' '));
        d.pages = all.split(QLatin1Char('\f'));
        if (!d.pages.isEmpty() && d.pages.last().trimmed().isEmpty())
            d.pages.removeLast();
        const QStringList pages = QString::fromUtf8(boxes).split(QStringLiteral("<page "));
        for (qsizetype k = 1; k < pages.size(); ++k) {
            QVector<PdfWord> words;
            for (auto it = wordPattern.globalMatch(pages[k]); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                words.append({office::unescaped(m.captured(5)), m.captured(1).toDouble(), m.captured(2).toDouble(),
                              m.captured(3).toDouble(), m.captured(4).toDouble()});
            }
            d.words.append(words);
        }
        out.append(d);
    }
    return out;
}

// The pages of each document (see convertToPdf).
inline QVector<QStringList> convertToPdfPages(const QStringList &docx, QString &error, const QString &keep = {},
                                              int timeoutMs = 600000)
{
    QVector<QStringList> out;
    for (const PdfDocument &d : convertToPdf(docx, error, keep, timeoutMs))
        out.append(d.pages);
    return out;
}

} // namespace armscore::test
