#pragma once

// The fight dialogs on the screen: the ten dialog windows, created once, and
// the modal showing the run loop asks for. While a dialog is open the
// scorer's clicks and close requests go to the engine's dialog handlers.

#include "engine/FightRules.h"
#include "engine/Interfaces.h"
#include "engine/TournamentState.h"
#include "shell/FightDialog.h"

#include <QPoint>
#include <QPointer>
#include <QRect>

#include <array>
#include <functional>
#include <optional>

class QWidget;

namespace armscore {

class QtFightPresenter : public FightPresenter {
public:
    // The dialogs are created in stage order with mainWindow as their parent
    // (null gives parentless dialogs, as in tests); they are placed relative to it.
    QtFightPresenter(TournamentState &state, FightRules &rules, QWidget *mainWindow = nullptr);
    ~QtFightPresenter() override;
    QtFightPresenter(const QtFightPresenter &) = delete;
    QtFightPresenter &operator=(const QtFightPresenter &) = delete;

    // Called before every modal showing, so that the main window shows the
    // bracket as it stands.
    void setRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }
    // The list of fights, opened over the dialog on screen; true when a
    // result was corrected, and the dialog then closes as after a decision.
    void setFightsList(std::function<bool(QWidget *over)> list) { m_fightsList = std::move(list); }

    DialogResult showLive(int stage) override;

    FightDialog *dialog(int stage) const;

    // Where a dialog of the given frame size goes: main window frame left + 3,
    // top + 446 at the design's 1124 x 697, in proportion on a larger window;
    // moved back inside the available screen area when it would stick out of it.
    static QPoint dialogPosition(const QRect &mainFrame, const QSize &dialogFrame, const QRect &screen);
    // The dialog's scale for a main window of the given size: 1 at the
    // design's size and below, growing with the window (so with the screen
    // it opens on), at most 2.
    static double dialogScale(const QSize &mainWindow);

private:
    DialogResult handle(int stage, FightDialog::Action action);
    void place(FightDialog *dialog);
    // After a showing: a dialog the scorer moved or resized keeps that place
    // and size, for every stage, for the rest of the run.
    void notePlacement(FightDialog *dialog);

    TournamentState &m_state;
    FightRules &m_rules;
    QPointer<QWidget> m_mainWindow;
    std::array<QPointer<FightDialog>, StageCount + 1> m_windows;
    std::function<void()> m_refresh;
    std::function<bool(QWidget *)> m_fightsList;
    QRect m_placed;                  // where the last showing was put (frame position, size)
    std::optional<QRect> m_scorers; // where the scorer put a dialog
};

} // namespace armscore
