#pragma once

// A text painted as large as its box and its window allow, for the hall
// display: the pixel size is a share of the window's height, made smaller only
// when the text, wrapped at word boundaries, would not fit the box. A word too
// long for the line at a fair size is broken inside rather than made tiny.
// Nothing is ever cut.

#include <QColor>
#include <QString>
#include <QWidget>

class QTextLayout;

namespace armscore {

class FitText : public QWidget {
    Q_OBJECT

public:
    // `share`: the pixel size as a share of the window's height.
    explicit FitText(double share, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setColor(const QColor &color);
    void setBold(bool bold);
    void setAlignment(Qt::Alignment alignment);
    // The size whole words keep at the least, as a share of the window's
    // height: below it a word may break inside (0: half the wanted size).
    void setSmallest(double share);
    // The largest pixel size it may take (0: what the share gives).
    void setLargest(int pixelSize);

    // What the text is painted at: the pixel size, the number of lines and
    // the size of the wrapped text.
    int pixelSize() const { return m_pixelSize; }
    int lineCount() const { return m_lines; }
    QSizeF textSize() const { return m_textSize; }

signals:
    // The text was fitted to its box again.
    void fitted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();
    QFont fontAt(int pixelSize) const;
    // Lays the text out at a pixel size in the widget's width; the size of the result.
    QSizeF layOut(QTextLayout &layout, int pixelSize, bool insideWords) const;
    int largestFitting(int wanted, bool insideWords) const;

    double m_share;
    QString m_text;
    QColor m_color = Qt::white;
    bool m_bold = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    double m_smallest = 0;
    int m_largest = 0;
    int m_pixelSize = 0;
    bool m_insideWords = false; // the fitted layout breaks a word
    int m_lines = 0;
    QSizeF m_textSize;
};

} // namespace armscore
