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
    window->setTexts(m_state.dialog(stage));
    place(window);
    const DialogResult result = window->run();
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
    }
    // The final's Button2 runs the super final inside its handler and returns
    // OK even when the scorer ended the program there: carry the Quit on.
    return m_rules.quitRequested() ? DialogResult::Quit : result;
}

QPoint QtFightPresenter::dialogPosition(const QRect &mainFrame, const QSize &dialogFrame, const QRect &screen)
{
    int x = mainFrame.left() + 3;
    int y = mainFrame.top() + 446;
    if (screen.isValid()) {
        x = std::max(std::min(x, screen.left() + screen.width() - dialogFrame.width()), screen.left());
        y = std::max(std::min(y, screen.top() + screen.height() - dialogFrame.height()), screen.top());
    }
    return QPoint(x, y);
}

void QtFightPresenter::place(FightDialog *window) const
{
    if (!m_mainWindow)
        return;
    const QScreen *screen = m_mainWindow->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // Until a window has been shown its frame may be unknown; the main
    // window's frame is the best guess for it then.
    QSize frame = window->frameGeometry().size();
    if (frame == window->size()) {
        const QRect outer = m_mainWindow->frameGeometry();
        const QRect inner = m_mainWindow->geometry();
        frame += outer.size() - inner.size();
    }
    window->move(dialogPosition(m_mainWindow->frameGeometry(), frame, available));
}

} // namespace armscore
