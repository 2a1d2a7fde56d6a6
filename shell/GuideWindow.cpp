/*
 * Shows the guide's HTML pages from the program's resources in a text browser, in one of two
 * languages, and finds which page belongs to a window. A request comes in through showGuide() or
 * showPage(), which first settle the language and then load a page through open(); links, Back and
 * Forward are handled by the browser itself. m_opened and m_english carry over between requests,
 * so that a repeated request in the same language can leave the reader where he was.
 */
#include "shell/GuideWindow.h"

#include "shell/ShellCaptions.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace armscore {

namespace {

const char GuidePageProperty[] = "armscoreGuidePage";

} // namespace

void setGuidePage(QWidget *window, const QString &page)
{
    window->setProperty(GuidePageProperty, page);
}

QString guidePageOf(const QWidget *window)
{
    // The nearest window up the chain of parents wins, so a dialog without a page of its own gets
    // the page of its owner. An empty page name counts as none.
    for (const QWidget *w = window; w; w = w->parentWidget()) {
        const QString page = w->property(GuidePageProperty).toString();
        if (!page.isEmpty())
            return page;
    }
    return QString();
}

GuideWindow::GuideWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("GuideWindow"));
    // The program ends with its main window, whether the guide is open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A page is read while a fight dialog holds the main window.
    setWindowModality(Qt::NonModal);
    // A shortcut of the window, so Esc works while the browser or a button has the focus.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    GuideContents = new QPushButton(this);
    GuideContents->setObjectName(QStringLiteral("GuideContents"));
    GuideBack = new QPushButton(this);
    GuideBack->setObjectName(QStringLiteral("GuideBack"));
    GuideForward = new QPushButton(this);
    GuideForward->setObjectName(QStringLiteral("GuideForward"));
    GuideBrowser = new QTextBrowser(this);
    GuideBrowser->setObjectName(QStringLiteral("GuideBrowser"));
    // The guide's pages only: a link out of it is not followed inside the program.
    GuideBrowser->setOpenLinks(true);
    GuideBrowser->setOpenExternalLinks(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(GuideContents);
    buttons->addWidget(GuideBack);
    buttons->addWidget(GuideForward);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(GuideBrowser, 1);

    connect(GuideContents, &QPushButton::clicked, this, &GuideWindow::openContents);
    connect(GuideBack, &QPushButton::clicked, GuideBrowser, &QTextBrowser::backward);
    connect(GuideForward, &QPushButton::clicked, GuideBrowser, &QTextBrowser::forward);
    connect(GuideBrowser, &QTextBrowser::backwardAvailable, GuideBack, &QWidget::setEnabled);
    connect(GuideBrowser, &QTextBrowser::forwardAvailable, GuideForward, &QWidget::setEnabled);
    // The browser signals only changes in its history, so the state before the first page is set
    // by hand.
    GuideBack->setEnabled(false);
    GuideForward->setEnabled(false);

    // Wide enough for the pictures of the main window where the screen allows.
    QSize size(1100, 760);
    // Width and height are limited separately: with 1280 x 720 available the limit is 1152 x 648,
    // and the window becomes 1100 x 648.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size);
    retranslate();
}

QUrl GuideWindow::contentsPage(bool english)
{
    return page(QStringLiteral("index"), english);
}

QUrl GuideWindow::page(const QString &name, bool english)
{
    // The name "fights" in English gives qrc:/guide/en/fights.html.
    return QUrl(QStringLiteral("qrc:/guide/%1/%2.html").arg(english ? QLatin1String("en") : QLatin1String("ru"), name));
}

void GuideWindow::showPage(const QString &name, bool english)
{
    if (!m_opened || english != m_english) {
        m_english = english;
        retranslate();
        GuideBrowser->clearHistory();
    }
    m_opened = true;
    const QUrl url = page(name, english);
    // QFile knows resources as ":/guide/..." and not by the qrc scheme, so the colon is put before
    // the URL's path.
    if (QFile::exists(QLatin1Char(':') + url.path())) {
        // A page already on show is not loaded again, which keeps the place the reader scrolled
        // to.
        if (GuideBrowser->source() != url)
            open(url);
    } else {
        openContents();
    }
    show();
    raise();
    activateWindow();
}

void GuideWindow::showGuide(bool english)
{
    if (!m_opened || english != m_english) {
        m_english = english;
        m_opened = true;
        retranslate();
        // The contents are opened before the history is cleared, so that the step away from the
        // old page is cleared with it.
        openContents();
        // Back never leads into the other language.
        GuideBrowser->clearHistory();
    }
    show();
    raise();
    activateWindow();
}

void GuideWindow::openContents()
{
    open(contentsPage(m_english));
}

void GuideWindow::open(const QUrl &url)
{
    // When even the contents page is missing, the browser shows a plain message instead of staying
    // empty.
    if (QFile::exists(QLatin1Char(':') + url.path()))
        GuideBrowser->setSource(url);
    else
        GuideBrowser->setPlainText(caption(UiText::GuideMissing, m_english));
}

void GuideWindow::retranslate()
{
    setWindowTitle(caption(UiText::GuideCaption, m_english));
    GuideContents->setText(caption(UiText::GuideContents, m_english));
    GuideBack->setText(caption(UiText::GuideBack, m_english));
    GuideForward->setText(caption(UiText::GuideForward, m_english));
}

} // namespace armscore
