#pragma once

// One column of the main window: a read-only list of text lines, each in
// the window text colour or gray. A line too long for the column is cut at
// its end, never at its start, and shows whole in its tooltip. The two lines
// of the fight on screen are marked: bold and framed, their shading kept.

#include "engine/TournamentState.h"

#include <QListWidget>

namespace armscore {

class ColumnView : public QListWidget {
    Q_OBJECT

public:
    explicit ColumnView(QWidget *parent = nullptr);

    // Shows the column's lines; does nothing when they are already shown.
    void showColumn(const TextColumn &column);
    // Marks lines `line` and `line` + 1 (-1: none).
    void setMarkedPair(int line);
    int markedPair() const { return m_marked; }
    bool isMarkedLine(int line) const;
    // The line under a point of the viewport; the line count below the last line.
    int lineAt(const QPoint &viewportPos) const;
    QStringList texts() const;
    bool isGrayLine(int line) const;

    static QColor grayColor() { return QColor(128, 128, 128); }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyMarks();
    // The menu of a column that has one, for the current line (Menu key, Shift+F10).
    void requestMenuForCurrentLine();

    QVector<Line> m_shown;
    int m_marked = -1;
};

} // namespace armscore
