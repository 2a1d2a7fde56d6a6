// guide-html: the scorer's guide's pages from Markdown into HTML, read and
// written by Qt's own rich text (QTextDocument), for the program's help
// window and for any browser.
//
//   guide-html SOURCE_FOLDER OUTPUT_FOLDER PAGE.md...
//
// Every page named is read from SOURCE_FOLDER and written to OUTPUT_FOLDER as
// PAGE.html. A link to another page (other.md) becomes a link to its HTML
// (other.html); it must be one of the pages named. Every picture a page shows
// must be in OUTPUT_FOLDER already (the picture program makes them there) and
// readable. Any fault is reported, and then nothing is written and the tool
// fails, so that the guide's build fails with it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Page {
    QString name; // "index" for index.md
    std::unique_ptr<QTextDocument> document;
};

void report(const QString &text)
{
    std::fprintf(stderr, "guide-html: %s\n", qPrintable(text));
}

// The first heading's text: the page's title.
QString titleOf(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.blockFormat().headingLevel() > 0)
            return block.text();
    return QString();
}

// Checks and rewrites the links and pictures of one page; returns its faults.
QStringList convertReferences(QTextDocument &document, const QString &page, const QSet<QString> &pages,
                              const QDir &output)
{
    QStringList faults;
    struct Change {
        int position, length;
        QTextCharFormat format;
    };
    std::vector<Change> changes; // applied after the walk, which they would disturb
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                const QString picture = format.toImageFormat().name();
                const QUrl url(picture);
                if (!url.isRelative() || picture.startsWith(QLatin1Char('/'))) {
                    faults.append(QStringLiteral("%1 shows %2, which is not a picture of the guide").arg(page, picture));
                } else if (!QFileInfo(output.filePath(picture)).isFile()) {
                    faults.append(QStringLiteral("%1 shows %2, which the picture program did not make").arg(page, picture));
                } else if (QImageReader(output.filePath(picture)).size().isEmpty()) {
                    faults.append(QStringLiteral("%1 shows %2, which cannot be read").arg(page, picture));
                }
                continue;
            }
            if (!format.isAnchor())
                continue;
            const QUrl url(format.anchorHref());
            if (!url.isRelative() || !url.path().endsWith(QLatin1String(".md")))
                continue;
            const QString target = url.path().chopped(3);
            if (!pages.contains(target)) {
                faults.append(QStringLiteral("%1 links to %2, which is not a page of the guide").arg(page, url.path()));
                continue;
            }
            QUrl html = url;
            html.setPath(target + QStringLiteral(".html"));
            QTextCharFormat changed = format;
            changed.setAnchorHref(html.toString());
            changes.push_back({fragment.position(), fragment.length(), changed});
        }
    }
    for (const Change &change : changes) {
        QTextCursor cursor(&document);
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
    return faults;
}

QString htmlOf(QTextDocument &document)
{
    QString html = document.toHtml();
    // The reader's own font: the page does not fix the family or the size.
    static const QRegularExpression bodyStyle(QStringLiteral("<body style=\"[^\"]*\">"));
    html.replace(bodyStyle, QStringLiteral("<body>"));
    return html;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts and pictures need a GUI application; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 4) {
        report(QStringLiteral("usage: guide-html SOURCE_FOLDER OUTPUT_FOLDER PAGE.md..."));
        return 2;
    }
    const QDir source(args[1]);
    const QDir output(args[2]);

    QSet<QString> names;
    for (int i = 3; i < args.size(); ++i)
        names.insert(QFileInfo(args[i]).completeBaseName());

    QStringList faults;
    std::vector<Page> pages;
    for (int i = 3; i < args.size(); ++i) {
        QFile file(source.filePath(args[i]));
        if (!args[i].endsWith(QLatin1String(".md")) || !file.open(QIODevice::ReadOnly)) {
            faults.append(QStringLiteral("%1 cannot be read").arg(file.fileName()));
            continue;
        }
        Page page{QFileInfo(args[i]).completeBaseName(), std::make_unique<QTextDocument>()};
        page.document->setMarkdown(QString::fromUtf8(file.readAll()), QTextDocument::MarkdownDialectGitHub);
        const QString title = titleOf(*page.document);
        if (title.isEmpty())
            faults.append(QStringLiteral("%1 has no heading").arg(args[i]));
        page.document->setMetaInformation(QTextDocument::DocumentTitle, title);
        faults += convertReferences(*page.document, args[i], names, output);
        pages.push_back(std::move(page));
    }
    if (!faults.isEmpty()) {
        for (const QString &fault : faults)
            report(fault);
        return 1;
    }

    for (Page &page : pages) {
        QSaveFile file(output.filePath(page.name + QStringLiteral(".html")));
        if (!file.open(QIODevice::WriteOnly) || file.write(htmlOf(*page.document).toUtf8()) < 0 || !file.commit()) {
            report(QStringLiteral("%1 cannot be written: %2").arg(file.fileName(), file.errorString()));
            return 1;
        }
    }
    return 0;
}
