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

    DialogResult showLive(int stage) override;

    FightDialog *dialog(int stage) const;

    // Where a dialog of the given frame size goes: main window frame left + 3,
    // top + 446, moved back inside the available screen area when it would
    // stick out of it.
    static QPoint dialogPosition(const QRect &mainFrame, const QSize &dialogFrame, const QRect &screen);

private:
    DialogResult handle(int stage, FightDialog::Action action);
    void place(FightDialog *dialog) const;

    TournamentState &m_state;
    FightRules &m_rules;
    QPointer<QWidget> m_mainWindow;
    std::array<QPointer<FightDialog>, StageCount + 1> m_windows;
    std::function<void()> m_refresh;
};

} // namespace armscore
