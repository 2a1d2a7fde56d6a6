/*
 * Finds the largest pixel size at which a text, wrapped to the widget's width, stays inside its
 * box, and paints it at that size. A change of text, weight, size limits or box runs fit(), which
 * searches by trial layouts and stores the size and the wrap mode; painting repeats the layout
 * from these stored values. Colour and alignment only repaint, as they do not change the measured
 * size.
 */
#include "shell/FitText.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace armscore {

FitText::FitText(double share, QWidget *parent) : QWidget(parent), m_share(share)
{
    // The layout gives the box; the text never asks for more.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FitText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    fit();
    update();
}

void FitText::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void FitText::setBold(bool bold)
{
    m_bold = bold;
    fit();
    update();
}

void FitText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void FitText::setSmallest(double share)
{
    m_smallest = share;
    fit();
    update();
}

void FitText::setLargest(int pixelSize)
{
    if (pixelSize == m_largest)
        return;
    m_largest = pixelSize;
    fit();
    update();
}

QFont FitText::fontAt(int pixelSize) const
{
    QFont f = font();
    f.setPixelSize(std::max(pixelSize, 1));
    f.setBold(m_bold);
    return f;
}

QSizeF FitText::layOut(QTextLayout &layout, int pixelSize, bool insideWords) const
{
    QTextOption option(m_alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(insideWords ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    layout.setText(m_text);
    layout.setFont(fontAt(pixelSize));
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width(), 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(widest, y);
}

// Binary search for the biggest size that fits, 0 when none from 4 up does. With wanted 40 and 25
// the biggest that fits, the middles are 20, 30, 25, 27 and 26, and low ends at 25. The middle is
// rounded up: with low 25 and high 26, a middle of 25 that fits would repeat for ever.
int FitText::largestFitting(int wanted, bool insideWords) const
{
    auto fits = [&](int size) {
        QTextLayout layout;
        const QSizeF s = layOut(layout, size, insideWords);
        // The width counts too: under WordWrap a word longer than the line stays whole and would
        // run out of the box.
        return s.height() <= height() && s.width() <= width();
    };
    if (fits(wanted))
        return wanted;
    int low = 0; // 0: not even the smallest size fits
    int high = wanted - 1;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (middle >= 4 && fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

void FitText::fit()
{
    int wanted = std::max(6, int(m_share * window()->height()));
    if (m_largest > 0)
        wanted = std::max(4, std::min(wanted, m_largest));
    // In a window 720 high a share of 0.07 wants 50 pixels; with m_smallest 0.055 the fair size is
    // 39, without it 25.
    const int fair = m_smallest > 0 ? std::min(wanted, int(m_smallest * window()->height())) : wanted / 2;
    m_insideWords = false;
    int size = wanted;
    if (!m_text.isEmpty()) {
        // Whole words while they keep a fair size; else words may break.
        size = largestFitting(wanted, false);
        if (size < fair) {
            m_insideWords = true;
            // 4 is the floor, even when the text still does not fit at that size.
            size = std::max(largestFitting(wanted, true), 4);
        }
    }
    m_pixelSize = size;
    QTextLayout layout;
    m_textSize = layOut(layout, size, m_insideWords);
    m_lines = layout.lineCount();
    emit fitted();
}

void FitText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fit();
}

void FitText::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    QTextLayout layout;
    const QSizeF s = layOut(layout, m_pixelSize, m_insideWords);
    qreal top = 0;
    if (m_alignment & Qt::AlignVCenter)
        top = (height() - s.height()) / 2;
    else if (m_alignment & Qt::AlignBottom)
        top = height() - s.height();
    QPainter painter(this);
    painter.setPen(m_color);
    // A text higher than the box starts at its top edge, so that the first lines stay visible.
    layout.draw(&painter, QPointF(0, std::max<qreal>(top, 0)));
}

} // namespace armscore
