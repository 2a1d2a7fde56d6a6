#pragma once

// The hall display: a window for a second screen with the table's live
// picture in large type: the event, the class and the arm, the stage, the two
// pullers of the fight on the table with their teams, the pair that gets
// ready, and at the end places 1 to 6. It shows what it is given
// (showPicture(), told by the live feed) in the picture's language. Its own
// menu (right click) puts it full screen on a chosen screen or in a window;
// Esc leaves full screen, a double click goes full screen.

#include "live/LivePicture.h"

#include <QWidget>

#include <array>

class QScreen;
class QStackedLayout;

namespace armscore {

class FitText;

class HallDisplayWindow : public QWidget {
    Q_OBJECT

public:
    explicit HallDisplayWindow(QWidget *parent = nullptr);

    void showPicture(const LivePicture &picture);
    const LivePicture &picture() const { return m_picture; }

    // Full screen on `screen`; null: a window.
    void placeOn(QScreen *screen);
    // Shows it: full screen on a screen other than the one of `beside` when
    // there is one, otherwise as a window.
    void open(const QWidget *beside);

    // --- The texts, for the tests ---
    FitText *EventLine;  // event, class, arm
    FitText *TableLine;  // "Table 2"
    FitText *StageLine;  // "3rd Tour, Group B" / "Places"
    FitText *FirstName, *FirstTeam, *SecondName, *SecondTeam;
    FitText *NextLine;   // "Get ready: ..."
    FitText *Waiting;    // before the first fight
    struct PlaceRow {
        FitText *place, *name, *team, *score;
    };
    std::array<PlaceRow, 6> Places;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QWidget *makeFightPage();
    QWidget *makePlacesPage();
    // The champion's name is never the smallest text of the places: the
    // teams, and the champion's score, are no larger than it.
    void balancePlaces();

    LivePicture m_picture;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_fightPage = nullptr;
    QWidget *m_placesPage = nullptr;
    QWidget *m_waitingPage = nullptr;
};

} // namespace armscore
