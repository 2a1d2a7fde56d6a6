#pragma once

// A tournament played through the real fight dialogs: a scripted prompter, a
// plan that says what the scorer does at each showing, and a driver that waits
// for the active modal fight dialog and acts on it by its controls' names.

#include "engine/Interfaces.h"
#include "engine/Tournament.h"
#include "engine/TournamentState.h"
#include "shell/FightDialog.h"
#include "shell/QtFightPresenter.h"
#include "tests/common/TestDoubles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace armscore::test {




// What the scorer does in a dialog: a click, the close box, Esc, reject(), or a
// key of the table sent to the button with the focus.
// Fights: the dialog's button of the list of fights. LowerFocusedKeySpace:
// Space with the focus on the lower puller, as after a click there. HoldKey1: "1" pressed
// and not let go; RepeatKey1: the repeats of a held "1" (auto-repeated
// presses), then its release.
enum class Act {
    Win1, Win2, Back, CloseBox, Esc, Reject, Fights, Key1, KeypadKey1, KeyUp, Key2, KeyDown, KeyBackspace, KeyEnter,
    HoldKey1, RepeatKey1, KeySpace, LowerFocusedKeySpace
};

// What a button shows: a single "&" marks a mnemonic and is not drawn, "&&" is one "&".
inline QString shownText(const QString &text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown.append(text[i]);
    }
    return shown;
}

// One showing of a fight dialog as the scorer saw it.
struct Seen {
    FightDialog *dialog = nullptr;
    QString name;
    QString title;
    QString label1, label2, label3, label4;
    QString button1, button2; // as shown
    QString lastDecision;
    QRect frame;
    bool modal = false;
};

// Win1 everywhere, the final won by Button2 so that a super final follows,
// with exceptions at the n-th showing of a dialog.
class Plan {
public:
    Plan &at(const QString &dialog, int occurrence, Act act)
    {
        m_exceptions[{dialog, occurrence}] = act;
        return *this;
    }
    Act next(const QString &dialog)
    {
        const int occurrence = ++m_count[dialog];
        const auto it = m_exceptions.find({dialog, occurrence});
        if (it != m_exceptions.end())
            return it->second;
        return dialog == QLatin1String("TForm11") ? Act::Win2 : Act::Win1;
    }

private:
    std::map<std::pair<QString, int>, Act> m_exceptions;
    std::map<QString, int> m_count;
};

class DialogDriver : public QObject {
public:
    // The driver acts on a dialog as soon as it is shown: the guard against a
    // double click would take every such click away.
    DialogDriver(ScriptedPrompter &prompter, Plan &plan)
        : m_prompter(prompter), m_plan(plan), m_guard(FightDialog::inputGuard())
    {
        FightDialog::setInputGuard(std::chrono::milliseconds(0));
    }
    ~DialogDriver() override { FightDialog::setInputGuard(m_guard); }

    QVector<Seen> seen;
    QStringList failures;
    int maxShowings = 60;
    std::function<void()> onGiveUp; // also answer another prompter Yes
    // Sees every showing before the plan's action (the program as it found it,
    // a picture of the moment, ...).
    std::function<void(const Seen &)> onShowing;

    void start()
    {
        m_idle.start();
        schedule();
    }
    void stop() { m_stopped = true; }

private:
    void schedule() { QTimer::singleShot(1, this, [this] { tick(); }); }

    void tick()
    {
        if (m_stopped)
            return;
        // The next tick first: an action may open a nested modal loop.
        schedule();
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<FightDialog *>(modal);
        if (!dialog || !dialog->isVisible()) {
            if (m_idle.elapsed() > 10000) {
                failures.append(QStringLiteral("no fight dialog came"));
                giveUp();
                if (modal)
                    modal->close();
                m_idle.restart();
            }
            return;
        }
        m_idle.restart();
        // A key goes to the dialog once it is the active window, as the
        // scorer's key does (the window system activates it soon after it
        // shows; a loaded machine may take its time). Sent to a window that
        // is not active, the key would decide nothing.
        if (m_pending && m_pendingFor == dialog) {
            if (QApplication::activeWindow() != dialog) {
                if (m_pendingSince.elapsed() < 60000)
                    return;
                failures.append(QStringLiteral("the fight dialog never became the active window"));
                giveUp();
            }
            const Act act = m_giveUp ? Act::Reject : *m_pending;
            m_pending.reset();
            perform(dialog, dialog->stage() == Stage::SuperFinal && m_giveUp ? Act::Back : act);
            return;
        }
        m_pending.reset();
        record(dialog);
        if (onShowing)
            onShowing(seen.last());
        Act act = m_giveUp ? Act::Reject : m_plan.next(dialog->objectName());
        if (!m_giveUp && seen.size() > maxShowings) {
            failures.append(QStringLiteral("dialogs shown without end"));
            giveUp();
            act = Act::Reject;
        }
        // The super final has no way out but its back button.
        if (m_giveUp && dialog->stage() == Stage::SuperFinal)
            act = Act::Back;
        if (isKey(act) && QApplication::activeWindow() != dialog) {
            m_pending = act;
            m_pendingFor = dialog;
            m_pendingSince.start();
            return;
        }
        perform(dialog, act);
    }

    static bool isKey(Act act)
    {
        switch (act) {
        case Act::Key1:
        case Act::KeypadKey1:
        case Act::KeyUp:
        case Act::Key2:
        case Act::KeyDown:
        case Act::KeyBackspace:
        case Act::KeyEnter:
        case Act::HoldKey1:
        case Act::RepeatKey1:
        case Act::KeySpace:
        case Act::LowerFocusedKeySpace:
        case Act::Esc:
            return true;
        default:
            return false;
        }
    }

    void giveUp()
    {
        m_giveUp = true;
        m_prompter.alwaysYes = true;
        if (onGiveUp)
            onGiveUp();
    }

    void record(FightDialog *d)
    {
        Seen s;
        s.dialog = d;
        s.name = d->objectName();
        s.title = d->windowTitle();
        s.label1 = d->findChild<QLabel *>(QStringLiteral("Label1"))->text();
        s.label2 = d->findChild<QLabel *>(QStringLiteral("Label2"))->text();
        s.label3 = d->findChild<QLabel *>(QStringLiteral("Label3"))->text();
        s.label4 = d->findChild<QLabel *>(QStringLiteral("Label4"))->text();
        s.button1 = shownText(d->findChild<QPushButton *>(QStringLiteral("Button1"))->text());
        s.button2 = shownText(d->findChild<QPushButton *>(QStringLiteral("Button2"))->text());
        s.lastDecision = d->findChild<QLabel *>(QStringLiteral("LastDecision"))->text();
        s.frame = d->frameGeometry();
        s.modal = d->isModal();
        seen.append(s);
    }

    static void click(FightDialog *d, const char *name)
    {
        QTest::mouseClick(d->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
    }

    static void key(FightDialog *d, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, key, modifiers);
    }

    static void perform(FightDialog *d, Act act)
    {
        switch (act) {
        case Act::Win1: click(d, "Button1"); break;
        case Act::Win2: click(d, "Button2"); break;
        case Act::Back: click(d, "Button3"); break;
        case Act::CloseBox: d->windowHandle()->close(); break; // as the window system's close box
        case Act::Esc: QTest::keyClick(d, Qt::Key_Escape); break;
        case Act::Reject: d->reject(); break;
        case Act::Fights: click(d, "FightsButton"); break;
        case Act::Key1: key(d, Qt::Key_1); break;
        case Act::KeypadKey1: key(d, Qt::Key_1, Qt::KeypadModifier); break;
        case Act::KeyUp: key(d, Qt::Key_Up); break;
        case Act::Key2: key(d, Qt::Key_2); break;
        case Act::KeyDown: key(d, Qt::Key_Down); break;
        case Act::KeyBackspace: key(d, Qt::Key_Backspace); break;
        case Act::KeyEnter: key(d, Qt::Key_Return); break;
        case Act::KeySpace: key(d, Qt::Key_Space); break;
        case Act::LowerFocusedKeySpace:
            d->findChild<QPushButton *>(QStringLiteral("Button2"))->setFocus();
            key(d, Qt::Key_Space);
            break;
        case Act::HoldKey1: QTest::keyPress(d->focusWidget() ? d->focusWidget() : d, Qt::Key_1); break;
        case Act::RepeatKey1: {
            QWidget *to = d->focusWidget() ? d->focusWidget() : d;
            for (int i = 0; i < 20; ++i) {
                QKeyEvent repeat(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), true);
                QApplication::sendEvent(to, &repeat);
            }
            QTest::keyRelease(to, Qt::Key_1);
            break;
        }
        }
    }

    ScriptedPrompter &m_prompter;
    Plan &m_plan;
    std::chrono::milliseconds m_guard;
    QElapsedTimer m_idle;
    std::optional<Act> m_pending; // a key waiting for its dialog to be active
    FightDialog *m_pendingFor = nullptr;
    QElapsedTimer m_pendingSince;
    bool m_stopped = false;
    bool m_giveUp = false;
};

// A tournament of the given pullers with the fixed draw "in table order":
// 1st Tour pairs are lines 0-1, 2-3, ...
struct DialogEvent {
    explicit DialogEvent(const QStringList &names, bool english, QWidget *mainWindow = nullptr)
        : tournament(state, prompter, actions, random),
          presenter(state, tournament.fightRules(), mainWindow)
    {
        tournament.setPresenter(&presenter);
        presenter.setRefresh([this] { ++refreshes; });
        state.EnglishUi = english;
        state.info.EventType = QStringLiteral("Double-event");
        for (const QString &name : names)
            state.appendParticipant(name, LevelFiller, TeamFiller, WeightFiller);
        for (int k = 0; k < state.PullerCount; ++k)
            state.draw.DrawIndex[k] = k;
        state.draw.LastDrawCount = state.PullerCount;
    }

    // Starts the tournament and answers its dialogs by the plan until it returns.
    RunOutcome play(Plan &plan)
    {
        DialogDriver driver(prompter, plan);
        driver.start();
        const RunOutcome outcome = tournament.Button2Click();
        driver.stop();
        seen = driver.seen;
        failures = driver.failures;
        return outcome;
    }

    QString place(const QString &name) const
    {
        const int row = state.column(RichEdit::RichEdit1).texts().indexOf(name);
        return state.line(RichEdit::RichEdit5, row);
    }

    TournamentState state;
    ScriptedPrompter prompter;
    RecordingActions actions;
    NoRandom random;
    Tournament tournament;
    QtFightPresenter presenter;
    int refreshes = 0;
    QVector<Seen> seen;
    QStringList failures;
};

} // namespace armscore::test
