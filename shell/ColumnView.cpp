/*
 * Shows text lines in a list that can be scrolled and walked through but not edited, with two
 * neighbouring lines marked as a pair. showColumn refills the items and setMarkedPair moves the
 * mark; both end in applyMarks, which sets the bold type, while paintEvent draws the frame from
 * the same m_marked. Menu requests from the keyboard become the custom context menu signal, placed
 * at the current line.
 */
#include "shell/ColumnView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

namespace armscore {

ColumnView::ColumnView(QWidget *parent) : QListWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::ClickFocus); // no tab stop
    setWordWrap(false);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    // The size hint is ignored so that long lines cannot widen the column; the layout alone
    // decides its size.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void ColumnView::showColumn(const TextColumn &column)
{
    if (column.lines() == m_shown)
        return;
    m_shown = column.lines();
    clear();
    for (const Line &line : m_shown) {
        auto *item = new QListWidgetItem(line.text, this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setToolTip(line.text);
        if (line.gray)
            item->setForeground(grayColor());
    }
    // The new items have no bold type yet and m_marked outlives the refill, so the marks are set
    // again.
    applyMarks();
}

void ColumnView::setMarkedPair(int line)
{
    if (line == m_marked)
        return;
    m_marked = line;
    applyMarks();
    viewport()->update();
}

bool ColumnView::isMarkedLine(int line) const
{
    return m_marked >= 0 && (line == m_marked || line == m_marked + 1) && line < count();
}

void ColumnView::applyMarks()
{
    // Unmarked lines take the column's type, which follows the window's size.
    QFont bold = font();
    // The bold copy keeps the size of this moment, which is why event() calls this method again on
    // a font change.
    bold.setBold(true);
    for (int r = 0; r < count(); ++r)
        item(r)->setData(Qt::FontRole, isMarkedLine(r) ? QVariant(bold) : QVariant());
    if (m_marked >= 0 && m_marked < count())
        scrollToItem(item(std::min(m_marked + 1, count() - 1)));
}

void ColumnView::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    if (m_marked < 0 || m_marked >= count())
        return;
    QRect pair = visualItemRect(item(m_marked));
    if (m_marked + 1 < count())
        pair = pair.united(visualItemRect(item(m_marked + 1)));
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // Moved in by one pixel, the two-pixel pen stays inside the pair's rectangle.
    painter.drawRect(pair.adjusted(1, 1, -1, -1));
}

// Only the height counts; x is not looked at. With rows 20 pixels high and no scrolling, row 0
// ends at 19, so y 25 gives row 1.
int ColumnView::lineAt(const QPoint &viewportPos) const
{
    for (int r = 0; r < count(); ++r) {
        const QRect rect = visualItemRect(item(r));
        if (viewportPos.y() <= rect.bottom())
            return r;
    }
    return count();
}

QStringList ColumnView::texts() const
{
    QStringList out;
    for (int r = 0; r < count(); ++r)
        out.append(item(r)->text());
    return out;
}

bool ColumnView::isGrayLine(int line) const
{
    const QListWidgetItem *it = item(line);
    return it && it->foreground().style() != Qt::NoBrush && it->foreground().color() == grayColor();
}

void ColumnView::requestMenuForCurrentLine()
{
    if (currentRow() < 0 && count() > 0)
        setCurrentRow(0);
    // An empty column has no current item, so its menu opens near the top left corner.
    const QPoint at = currentItem() ? visualItemRect(currentItem()).center() : QPoint(4, 4);
    emit customContextMenuRequested(at);
}

bool ColumnView::event(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        applyMarks();
    // The Menu key: the menu is for the line chosen with the arrow keys, not
    // for where the pointer happens to be.
    if (event->type() == QEvent::ContextMenu && contextMenuPolicy() == Qt::CustomContextMenu
        && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        requestMenuForCurrentLine();
        return true;
    }
    return QListWidget::event(event);
}

void ColumnView::keyPressEvent(QKeyEvent *event)
{
    // The two keys that could join lines or insert text are refused.
    if (event->key() == Qt::Key_Backspace ||
        (event->key() == Qt::Key_V && (event->modifiers() & Qt::ControlModifier))) {
        event->accept();
        return;
    }
    const bool menuKey = event->key() == Qt::Key_Menu
        || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey && contextMenuPolicy() == Qt::CustomContextMenu) {
        event->accept();
        requestMenuForCurrentLine();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace armscore
