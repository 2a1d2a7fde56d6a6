#pragma once

// The fight dialog: one window class for the ten stages (seven tours,
// semifinal, final, super final). It shows the texts the engine's show handler
// set and passes every action of the scorer to a handler; what the handler
// returns decides how the dialog closes.
//
// At the table: 1 or Up decides for the upper puller, 2 or Down for the lower
// one, Backspace is "<<"; Enter and Space decide nothing. For a short moment after it
// is shown the dialog takes no click and no key, so that the second click of
// a double click cannot decide the next fight, which opens in the same place;
// a key held down decides one fight only (its repeats count for nothing).
// Ctrl+L or the small button in the corner opens the list of fights, from
// which a decided result can be corrected.

#include "engine/Interfaces.h"
#include "engine/TournamentState.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>

#include <chrono>
#include <functional>

class QLabel;

namespace armscore {

// A button of the fight dialog. A puller's name is never cut at its start: it
// wraps to a second line and only then is cut at its end. The button with the
// focus is framed in the highlight colour.
class PullerButton : public QPushButton {
    Q_OBJECT

public:
    // `maxLines` 1: the text is shown as it is, on one line ("<<").
    explicit PullerButton(QWidget *parent = nullptr, int maxLines = 2);

    // The lines the button shows for its text.
    QStringList shownLines() const;
    static QStringList wrapName(const QString &name, const QFont &font, int width, int maxLines);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    static constexpr int TextMargin = 4;
    int m_maxLines;
};

class FightDialog : public QDialog {
    Q_OBJECT

public:
    // Close stands for every close that is not a button: the close box, Esc,
    // reject(). Fights: the list of fights; the dialog closes only when the
    // handler returns OK (a result was corrected), as after a decision.
    enum class Action { Button1, Button2, Button3, Close, Fights };
    using Handler = std::function<DialogResult(Action)>;

    // The design's client area, the smallest the dialog gets; the line of the
    // last decision adds to the height of the stage's controls (281 x 214).
    static constexpr int ClientWidth = 281;
    static constexpr int ClientHeight = 214;
    static constexpr int DesignHeight = 236;

    // How long a shown dialog takes no click and no key.
    static constexpr std::chrono::milliseconds InputGuard{350};
    // Tests that play whole tournaments through the dialogs shorten it.
    static void setInputGuard(std::chrono::milliseconds guard);
    static std::chrono::milliseconds inputGuard();

    FightDialog(int stage, QWidget *parent = nullptr);

    int stage() const { return m_stage; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Sets the window caption, the labels and the two pullers; names are plain
    // text. The tooltips (full names, keys) are in the given language.
    void setTexts(const DialogTexts &texts, bool english);

    // Shows the dialog modally; returns what the handler returned for the action
    // that closed it, or Cancel when it was closed from outside.
    DialogResult run();
    // False in the moment after the dialog was shown.
    bool takesInput() const;

    void reject() override;

    QLabel *Label1;       // stage heading, bold
    QPushButton *Button1; // first puller: wins when clicked
    QPushButton *Button2; // second puller
    QLabel *Label2;       // heading of the lower half, bold
    QLabel *Label3;       // next pair, first line / score line
    QLabel *Label4;       // next pair, second line / score line
    QPushButton *Button3; // "<<": undoes the previous decision
    QLabel *LastDecision; // the decision before this fight, in one quiet line
    QPushButton *FightsButton; // the list of fights (Ctrl+L), top right, away from the pullers' buttons

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void act(Action action);
    void layOut();

    int m_stage;
    Handler m_handler;
    DialogResult m_outcome = DialogResult::Cancel;
    bool m_acting = false;
    QElapsedTimer m_shown;
    double m_basePointSize = 0;
};

// The object name of a stage's dialog: TForm2 ... TForm5, TForm7 ... TForm12.
QString fightDialogName(int stage);

} // namespace armscore
