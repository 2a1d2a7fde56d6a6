/*
 * Shows the state of a tournament in large type for the hall: the current fight, the places, or a
 * waiting text. showPicture() is the one entry for data: it fills the lines at the top, which stay
 * through all phases, then the labels of the page for the phase, and brings that page to the
 * front. The labels are built once in the constructor and reused, so each picture must also clear
 * what the one before it left. The rest moves the window between screens and between full screen
 * and a normal window, with placeOn() doing the work for the menu, the keys and the mouse.
 */
#include "shell/HallDisplayWindow.h"

#include "live/LiveCaptions.h"
#include "shell/FitText.h"
#include "shell/GuideWindow.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWindow>

namespace armscore {

namespace {

const QColor Background(0x0b, 0x0f, 0x14);
const QColor Foreground(0xf2, 0xf5, 0xf8);
const QColor Muted(0xa3, 0xad, 0xba);
const QColor Accent(0xff, 0xc5, 0x3d);
const QColor FirstColour(0xe5, 0x48, 0x4d);
const QColor SecondColour(0x3e, 0x8e, 0xf7);

// The share is a part of the window's height, not of the label's box: 0.12 in a window 720 high
// asks for 86 pixels.
FitText *text(double share, QWidget *parent, const QColor &colour = Foreground, bool bold = false,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *t = new FitText(share, parent);
    t->setColor(colour);
    t->setBold(bold);
    t->setAlignment(alignment);
    return t;
}

// A bar in the puller's colour beside his name, as on the page.
QWidget *bar(const QColor &colour, QWidget *parent)
{
    auto *b = new QWidget(parent);
    // A plain widget paints no background of its own, so without this the palette's colour would
    // not show.
    b->setAutoFillBackground(true);
    QPalette p = b->palette();
    p.setColor(QPalette::Window, colour);
    b->setPalette(p);
    b->setFixedWidth(12);
    return b;
}

QString joined(const QStringList &parts)
{
    QStringList kept;
    // Empty parts are dropped before joining, so no separator is left hanging: "Cup", "" and
    // "Left" give two parts with one dot between them.
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept.append(p);
    return kept.join(QStringLiteral(" \u00b7 "));
}

QString withTeam(const LivePuller &p)
{
    return p.team.isEmpty() ? p.name : QStringLiteral("%1 (%2)").arg(p.name, p.team);
}

} // namespace

HallDisplayWindow::HallDisplayWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HallDisplay"));
    setGuidePage(this, QStringLiteral("hall")); // F1: the guide's page of this window
    // Closing the main window ends the program even while the display is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Background);
    p.setColor(QPalette::WindowText, Foreground);
    setPalette(p);
    setMinimumSize(320, 180);
    resize(1280, 720);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(36, 24, 36, 24);
    outer->setSpacing(8);

    auto *head = new QHBoxLayout;
    EventLine = text(0.045, this, Muted);
    TableLine = text(0.045, this, Foreground, true, Qt::AlignRight | Qt::AlignVCenter);
    head->addWidget(EventLine, 5);
    head->addWidget(TableLine, 1);
    // The stretches 7, 11 and 82 of the three parts add up to 100, so each reads as a percentage
    // of the height. FitText ignores its size hint, so the stretches and not the texts decide the
    // boxes.
    outer->addLayout(head, 7);

    StageLine = text(0.08, this, Accent, true);
    outer->addWidget(StageLine, 11);

    m_pages = new QStackedLayout;
    m_fightPage = makeFightPage();
    m_placesPage = makePlacesPage();
    m_waitingPage = new QWidget(this);
    auto *waiting = new QVBoxLayout(m_waitingPage);
    waiting->setContentsMargins(0, 0, 0, 0);
    Waiting = text(0.07, m_waitingPage, Muted, false, Qt::AlignCenter);
    waiting->addWidget(Waiting);
    m_pages->addWidget(m_fightPage);
    m_pages->addWidget(m_placesPage);
    m_pages->addWidget(m_waitingPage);
    outer->addLayout(m_pages, 82);

    // Comes last because it writes to labels on all the pages; it gives the window its title and a
    // first page before any picture has arrived.
    showPicture(m_picture);
}

QWidget *HallDisplayWindow::makeFightPage()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);

    auto *pair = new QHBoxLayout;
    pair->setSpacing(40);
    // Builds one puller's half and hands the two labels back through the references, so the same
    // code fills the members of the first and the second puller.
    auto side = [page](FitText *&name, FitText *&team, const QColor &colour) {
        auto *box = new QHBoxLayout;
        box->setSpacing(20);
        box->addWidget(bar(colour, page));
        auto *words = new QVBoxLayout;
        words->setSpacing(4);
        // The name sits at the bottom of its box and the team at the top of the one below, so the
        // two stay together however small the type gets.
        name = text(0.12, page, Foreground, true, Qt::AlignLeft | Qt::AlignBottom);
        team = text(0.055, page, Muted, false, Qt::AlignLeft | Qt::AlignTop);
        words->addWidget(name, 3);
        words->addWidget(team, 1);
        box->addLayout(words, 1);
        return box;
    };
    pair->addLayout(side(FirstName, FirstTeam, FirstColour), 1);
    pair->addLayout(side(SecondName, SecondTeam, SecondColour), 1);
    v->addLayout(pair, 5);

    NextLine = text(0.055, page, Foreground);
    v->addWidget(NextLine, 1);
    return page;
}

QWidget *HallDisplayWindow::makePlacesPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(6);
    // showPicture() and balancePlaces() go through the whole of Places without a check for null,
    // so the rows built here must cover all of it.
    for (int k = 0; k < 6; ++k) {
        PlaceRow &row = Places[size_t(k)];
        row.place = text(0.07, page, Accent, true, Qt::AlignRight | Qt::AlignVCenter);
        row.name = text(0.07, page, Foreground, true);
        row.team = text(0.05, page, Muted);
        row.score = text(0.06, page, Muted, false, Qt::AlignRight | Qt::AlignVCenter);
        // A long name takes more lines before it takes smaller type than its team.
        row.name->setSmallest(0.055);
        grid->addWidget(row.place, k, 0);
        grid->addWidget(row.name, k, 1);
        grid->addWidget(row.team, k, 2);
        grid->addWidget(row.score, k, 3);
        // The champion's line has twice the room of the others.
        grid->setRowStretch(k, k == 0 ? 2 : 1);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 10);
    grid->setColumnStretch(2, 5);
    grid->setColumnStretch(3, 2);
    // Connected after the loop, so that balancePlaces() cannot run before the labels of all the
    // rows exist.
    connect(Places[0].name, &FitText::fitted, this, &HallDisplayWindow::balancePlaces);
    return page;
}

// Keeps the other labels from outgrowing the champion's name. With the name at 40 pixels, his own
// team and score are held to 39 and the teams of the other rows to 40. It must not change the size
// of the name itself: that would emit fitted() and call this again.
void HallDisplayWindow::balancePlaces()
{
    const int champion = Places[0].name->pixelSize();
    // A limit of 0 or less means no limit to FitText, so an unfitted name must not be passed on.
    if (champion <= 0)
        return;
    for (const PlaceRow &row : Places)
        row.team->setLargest(row.name == Places[0].name ? champion - 1 : champion);
    Places[0].score->setLargest(champion - 1);
}

void HallDisplayWindow::showPicture(const LivePicture &picture)
{
    // Kept because the context menu takes its language from the last picture.
    m_picture = picture;
    const bool en = picture.english;
    setWindowTitle(caption(LiveText::MenuHallDisplay, en));
    EventLine->setText(joined({picture.eventName, picture.weightClass, picture.arm.in(en)}));
    TableLine->setText(picture.table.isEmpty() ? QString() : caption(LiveText::TableNumber, en).arg(picture.table));

    switch (picture.phase) {
    // The braces confine `next` to this case; without them the jump to the later cases would cross
    // its initialisation and not compile.
    case LivePicture::Phase::Fight: {
        StageLine->setText(picture.stageName.in(en));
        FirstName->setText(picture.first.name);
        FirstTeam->setText(picture.first.team);
        SecondName->setText(picture.second.name);
        SecondTeam->setText(picture.second.team);
        QStringList next;
        // With both pullers known the line has a dash between them, with one it has that name
        // alone, and with none it is emptied, caption and all.
        for (const LivePuller *p : {&picture.nextFirst, &picture.nextSecond})
            if (!p->isEmpty())
                next.append(withTeam(*p));
        NextLine->setText(next.isEmpty() ? QString()
                                         : caption(LiveText::GetReady, en) + QLatin1Char(' ')
                                               + next.join(QStringLiteral(" \u2014 ")));
        m_pages->setCurrentWidget(m_fightPage);
        break;
    }
    case LivePicture::Phase::Places:
        StageLine->setText(caption(LiveText::Places, en));
        for (size_t k = 0; k < Places.size(); ++k) {
            // Rows beyond the list are blanked, since an earlier picture may have filled them:
            // with four places, the rows from the fifth on become empty. Places beyond the last
            // row are not shown.
            const bool there = qsizetype(k) < picture.places.size();
            const LivePlace place = there ? picture.places[qsizetype(k)] : LivePlace{};
            Places[k].place->setText(there ? QString::number(place.place) : QString());
            Places[k].name->setText(place.name);
            Places[k].team->setText(place.team);
            // A score of 0 leaves the column empty rather than showing a zero.
            Places[k].score->setText(there && place.score > 0 ? QString::number(place.score) : QString());
        }
        m_pages->setCurrentWidget(m_placesPage);
        break;
    case LivePicture::Phase::Entry:
        // The stage line stands above the pages and is seen in every phase, so the text of the
        // last fight or of the places has to be removed here.
        StageLine->setText(QString());
        Waiting->setText(caption(LiveText::NotStarted, en));
        m_pages->setCurrentWidget(m_waitingPage);
        break;
    }
}

// Puts the window full screen on the given screen; null means back to a normal window.
void HallDisplayWindow::placeOn(QScreen *screen)
{
    if (!screen) {
        showNormal();
        return;
    }
    // Leaves full screen first, so that the new geometry is set on a normal window before it fills
    // the other screen.
    if (isFullScreen())
        showNormal();
    setGeometry(screen->geometry());
    // There is no window handle until the native window has been created; before that the geometry
    // alone points to the screen.
    if (QWindow *w = windowHandle())
        w->setScreen(screen);
    showFullScreen();
}

void HallDisplayWindow::open(const QWidget *beside)
{
    // Takes the first screen other than the one `beside` is on. Without `beside` no screen is
    // excluded, so the first in the list is used; with a single shared screen the loop finds none
    // and the display is shown without covering it.
    QScreen *mine = beside ? beside->screen() : nullptr;
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != mine) {
            placeOn(screen);
            raise();
            return;
        }
    }
    show();
    raise();
    activateWindow();
}

void HallDisplayWindow::contextMenuEvent(QContextMenuEvent *event)
{
    const bool en = m_picture.english;
    // Built anew at each click, so it lists the screens connected now and uses the current
    // language. exec() returns only after the choice, so the local menu outlives its actions'
    // handlers.
    QMenu menu(this);
    for (QScreen *screen : QGuiApplication::screens()) {
        QAction *a = menu.addAction(caption(LiveText::FullScreenOn, en).arg(screen->name()));
        connect(a, &QAction::triggered, this, [this, screen] { placeOn(screen); });
    }
    connect(menu.addAction(caption(LiveText::InWindow, en)), &QAction::triggered, this, [this] { placeOn(nullptr); });
    menu.addSeparator();
    connect(menu.addAction(caption(LiveText::CloseDisplay, en)), &QAction::triggered, this, &QWidget::close);
    menu.exec(event->globalPos());
}

void HallDisplayWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc only leaves full screen; in a normal window the key goes on to the base class.
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        placeOn(nullptr);
        return;
    }
    QWidget::keyPressEvent(event);
}

void HallDisplayWindow::mouseDoubleClickEvent(QMouseEvent *)
{
    // Full screen is entered on the screen where the window stands now, so dragging it to another
    // screen first chooses that one.
    placeOn(isFullScreen() ? nullptr : screen());
}

} // namespace armscore
