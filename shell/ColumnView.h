#pragma once

// One column of the main window: a read-only list of text lines, each in
// the window text colour or gray.

#include "engine/TournamentState.h"

#include <QListWidget>

namespace armscore {

class ColumnView : public QListWidget {
    Q_OBJECT

public:
    explicit ColumnView(QWidget *parent = nullptr);

    // Shows the column's lines; does nothing when they are already shown.
    void showColumn(const TextColumn &column);
    // The line under a point of the viewport; the line count below the last line.
    int lineAt(const QPoint &viewportPos) const;
    QStringList texts() const;
    bool isGrayLine(int line) const;

    static QColor grayColor() { return QColor(128, 128, 128); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVector<Line> m_shown;
};

} // namespace armscore
