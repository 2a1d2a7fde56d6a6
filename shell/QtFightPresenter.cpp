#include "shell/QtFightPresenter.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace armscore {

QtFightPresenter::QtFightPresenter(TournamentState &state, FightRules &rules, QWidget *mainWindow)
    : m_state(state), m_rules(rules), m_mainWindow(mainWindow)
{
    for (int stage = 1; stage <= StageCount; ++stage) {
        auto *window = new FightDialog(stage, mainWindow);
        window->setHandler([this, stage](FightDialog::Action action) { return handle(stage, action); });
        m_windows[stage] = window;
    }
}

QtFightPresenter::~QtFightPresenter()
{
    // Dialogs the main window has not already destroyed with itself.
    for (auto &window : m_windows)
        delete window.data();
}

FightDialog *QtFightPresenter::dialog(int stage) const
{
    return stage >= 1 && stage <= StageCount ? m_windows[stage].data() : nullptr;
}

DialogResult QtFightPresenter::showLive(int stage)
{
    FightDialog *window = dialog(stage);
    if (!window)
        return DialogResult::Cancel;
    // Once the scorer has chosen to end the program, nothing is shown again.
    if (m_rules.quitRequested())
        return DialogResult::Quit;
    if (m_refresh)
        m_refresh();
    window->setTexts(m_state.dialog(stage), m_state.english());
    place(window);
    const DialogResult result = window->run();
    notePlacement(window);
    return m_rules.quitRequested() ? DialogResult::Quit : result;
}

DialogResult QtFightPresenter::handle(int stage, FightDialog::Action action)
{
    DialogResult result = DialogResult::Ok;
    switch (action) {
    case FightDialog::Action::Button1: result = m_rules.button1Click(stage); break;
    case FightDialog::Action::Button2: result = m_rules.button2Click(stage); break;
    case FightDialog::Action::Button3: result = m_rules.button3Click(stage); break;
    case FightDialog::Action::Close: result = m_rules.closeRequest(stage); break;
    case FightDialog::Action::Fights:
        result = m_fightsList && m_fightsList(dialog(stage)) ? DialogResult::Ok : DialogResult::Cancel;
        break;
    }
    // The final's Button2 runs the super final inside its handler and returns
    // OK even when the scorer ended the program there: carry the Quit on.
    return m_rules.quitRequested() ? DialogResult::Quit : result;
}

namespace {

constexpr double DesignWidth = 1124;
constexpr double DesignHeight = 697;
constexpr double LargestScale = 2.0;

// A window of the given frame size at `where`, moved back inside the screen
// area when it would stick out of it.
QPoint keptInside(QPoint where, const QSize &frame, const QRect &screen)
{
    if (screen.isValid()) {
        where.setX(std::max(std::min(where.x(), screen.left() + screen.width() - frame.width()), screen.left()));
        where.setY(std::max(std::min(where.y(), screen.top() + screen.height() - frame.height()), screen.top()));
    }
    return where;
}

} // namespace

double QtFightPresenter::dialogScale(const QSize &mainWindow)
{
    const double scale = std::min(mainWindow.width() / DesignWidth, mainWindow.height() / DesignHeight);
    return std::clamp(scale, 1.0, LargestScale);
}

QPoint QtFightPresenter::dialogPosition(const QRect &mainFrame, const QSize &dialogFrame, const QRect &screen)
{
    // Over the lower part of the participant table, wherever the window's
    // size puts it.
    const double sx = std::max(1.0, mainFrame.width() / DesignWidth);
    const double sy = std::max(1.0, mainFrame.height() / DesignHeight);
    const QPoint where(mainFrame.left() + qRound(3 * sx), mainFrame.top() + qRound(446 * sy));
    return keptInside(where, dialogFrame, screen);
}

void QtFightPresenter::place(FightDialog *window)
{
    if (!m_mainWindow)
        return;
    const QScreen *screen = m_mainWindow->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    if (m_scorers) {
        QSize size = m_scorers->size();
        if (available.isValid())
            size = size.boundedTo(available.size());
        window->resize(size.expandedTo(window->minimumSize()));
    } else {
        const double scale = dialogScale(m_mainWindow->size());
        window->resize(qRound(FightDialog::ClientWidth * scale), qRound(FightDialog::DesignHeight * scale));
    }
    // Until a window has been shown its frame may be unknown; the main
    // window's frame is the best guess for it then.
    QSize frame = window->frameGeometry().size();
    if (frame == window->size()) {
        const QRect outer = m_mainWindow->frameGeometry();
        const QRect inner = m_mainWindow->geometry();
        frame += outer.size() - inner.size();
    }
    window->move(m_scorers ? keptInside(m_scorers->topLeft(), frame, available)
                           : dialogPosition(m_mainWindow->frameGeometry(), frame, available));
    m_placed = QRect(window->pos(), window->size());
}

void QtFightPresenter::notePlacement(FightDialog *window)
{
    const QRect now(window->pos(), window->size());
    if (m_mainWindow && now != m_placed)
        m_scorers = now;
}

} // namespace armscore
