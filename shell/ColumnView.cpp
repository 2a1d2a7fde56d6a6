#include "shell/ColumnView.h"

#include <QKeyEvent>

namespace armscore {

ColumnView::ColumnView(QWidget *parent) : QListWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::ClickFocus); // no tab stop
    setWordWrap(false);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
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
        item->setFlags(Qt::ItemIsEnabled);
        if (line.gray)
            item->setForeground(grayColor());
    }
}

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

void ColumnView::keyPressEvent(QKeyEvent *event)
{
    // The two keys that could join lines or insert text are refused.
    if (event->key() == Qt::Key_Backspace ||
        (event->key() == Qt::Key_V && (event->modifiers() & Qt::ControlModifier))) {
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace armscore
