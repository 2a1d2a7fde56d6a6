#pragma once

// The fight dialog: one window class for the ten stages (seven tours,
// semifinal, final, super final). It shows the texts the engine's show handler
// set and passes every action of the scorer to a handler; what the handler
// returns decides how the dialog closes.

#include "engine/Interfaces.h"
#include "engine/TournamentState.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace armscore {

class FightDialog : public QDialog {
    Q_OBJECT

public:
    // Close stands for every close that is not a button: the close box, Esc, reject().
    enum class Action { Button1, Button2, Button3, Close };
    using Handler = std::function<DialogResult(Action)>;

    // Client area; with the usual frame the window measures 289 x 248.
    static constexpr int ClientWidth = 281;
    static constexpr int ClientHeight = 214;

    FightDialog(int stage, QWidget *parent = nullptr);

    int stage() const { return m_stage; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Sets the window caption, the labels and the two pullers; names are plain text.
    void setTexts(const DialogTexts &texts);

    // Shows the dialog modally; returns what the handler returned for the action
    // that closed it, or Cancel when it was closed from outside.
    DialogResult run();

    void reject() override;

    QLabel *Label1;       // stage heading, bold
    QPushButton *Button1; // first puller: wins when clicked
    QPushButton *Button2; // second puller
    QLabel *Label2;       // heading of the lower half, bold
    QLabel *Label3;       // next pair, first line / score line
    QLabel *Label4;       // next pair, second line / score line
    QPushButton *Button3; // "<<": undoes the previous decision

private:
    void act(Action action);

    int m_stage;
    Handler m_handler;
    DialogResult m_outcome = DialogResult::Cancel;
    bool m_acting = false;
};

// The object name of a stage's dialog: TForm2 ... TForm5, TForm7 ... TForm12.
QString fightDialogName(int stage);

} // namespace armscore
