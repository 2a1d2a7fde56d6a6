/*
 * Shows the logged fights in a table and lets the scorer pick one whose winner should be the other
 * puller. A click on the correct button, a double click and Enter in the table all end in
 * correctChosen(), which passes the log index of the row to askCorrection(). That function only
 * asks: it looks for a refusal, shows CorrectResultDialog, takes a preview of the correction and
 * puts the final question. The correction itself is not applied here. What was agreed is kept in
 * m_entry and m_winner, and the list then closes as accepted.
 */
#include "shell/FightsDialog.h"

#include "engine/Captions.h"
#include "shell/GuideWindow.h"
#include "shell/ShellCaptions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace armscore {

namespace {

// Names are stored with non-breaking spaces; a line of text may wrap there.
QString shown(const QString &name)
{
    // Works on a copy, because replace() changes a string in place and the logged name must keep
    // its non-breaking spaces.
    QString text = name;
    text.replace(NoBreakSpace, QLatin1Char(' '));
    return text;
}

// The list's rows: Enter corrects the chosen one (the dialog has no default button).
class FightsTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // Empty until the dialog sets it; until then Enter goes to the table's own handling.
    std::function<void()> onEnter;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Key_Return is the main key and Key_Enter the keypad's. Returning without the base call
        // ends the key press here, so it does not travel on to the dialog.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
            onEnter();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
};

} // namespace

// Returns the side that is to win instead, 1 or 2, or 0 when nothing is to change: a refusal, a
// cancelled dialog and a No all give 0. `entry` counts from 0, as the log does.
int askCorrection(QWidget *parent, Tournament &tournament, Prompter &prompter, const TournamentState &state, int entry)
{
    const bool en = state.english();
    const QString title = caption(Text::CorrectCaption, en);
    // Checked before anything else, since the log may only be read at an index it has.
    if (entry < 0 || entry >= state.log.count()) {
        prompter.information(title, correctionRefusalText(CorrectionRefusal::NoSuchFight, en));
        return 0;
    }
    const LoggedFight &fight = state.log.at(entry);
    // The sides are numbered 1 and 2, so subtracting from 3 gives the other one: 3 - 1 = 2 and 3 -
    // 2 = 1.
    const int other = 3 - fight.winner;
    // Refused before the scorer picks anything: the arm, the moment, the register.
    const CorrectionRefusal refusal = tournament.correctionRefusal(entry, other);
    if (refusal != CorrectionRefusal::None) {
        prompter.information(title, correctionRefusalText(refusal, en));
        return 0;
    }
    CorrectResultDialog dialog(fight, en, parent);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // Taken only after the dialog was accepted. It carries a refusal of its own, which must be
    // ruled out before the question is worded from it.
    const CorrectionPreview preview = tournament.previewCorrection(entry, other);
    if (preview.refusal != CorrectionRefusal::None) {
        prompter.information(title, correctionRefusalText(preview.refusal, en));
        return 0;
    }
    // The scorer is told what will happen; No (the default) changes nothing.
    if (!prompter.askYesNo(Prompter::Icon::Warning, title, correctionQuestion(preview, en), Prompter::Answer::No))
        return 0;
    return other;
}

// ---------------------------------------------------------------- CorrectResultDialog

CorrectResultDialog::CorrectResultDialog(const LoggedFight &fight, bool en, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CorrectResultDialog"));
    setGuidePage(this, QStringLiteral("undo")); // F1: the guide's page of this window
    setWindowTitle(caption(Text::CorrectCaption, en));
    StageLabel = new QLabel(stageName(fight.stage, fight.groupA, en), this);
    StageLabel->setObjectName(QStringLiteral("StageLabel"));
    QFont bold = StageLabel->font();
    bold.setBold(true);
    StageLabel->setFont(bold);
    PairLabel = new QLabel(shown(fight.upper) + QStringLiteral(" - ") + shown(fight.lower), this);
    PairLabel->setObjectName(QStringLiteral("PairLabel"));
    WinnerLabel = new QLabel(caption(UiText::CorrectWinner, en).arg(shown(fight.winnerName())), this);
    WinnerLabel->setObjectName(QStringLiteral("WinnerLabel"));
    for (QLabel *label : {StageLabel, PairLabel, WinnerLabel}) {
        // As plain text, a name with "<" or "&" in it appears as typed and is not read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }

    OtherWinnerButton = new QPushButton(caption(UiText::CorrectOtherWinner, en).arg(shown(fight.loserName())), this);
    OtherWinnerButton->setObjectName(QStringLiteral("OtherWinnerButton"));
    // A push button in a dialog is auto-default unless told otherwise and would become the default
    // on getting the focus. Switched off, Cancel stays the default.
    OtherWinnerButton->setAutoDefault(false);
    CancelButton = new QPushButton(caption(UiText::ButtonCancel, en), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setDefault(true);
    connect(OtherWinnerButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StageLabel);
    layout->addWidget(PairLabel);
    layout->addWidget(WinnerLabel);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OtherWinnerButton);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // With the focus here as well, Space or Enter pressed right after the opening leaves the
    // result as it was.
    CancelButton->setFocus();
}

// ---------------------------------------------------------------- FightsDialog

FightsDialog::FightsDialog(const TournamentState &state, Tournament &tournament, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_state(state), m_tournament(tournament), m_prompter(prompter)
{
    const bool en = state.english();
    setGuidePage(this, QStringLiteral("undo")); // F1: the guide's page of this window
    setObjectName(QStringLiteral("FightsDialog"));
    setWindowTitle(caption(UiText::FightsCaption, en));
    setSizeGripEnabled(true);

    auto *table = new FightsTable(this);
    FightsList = table;
    FightsList->setObjectName(QStringLiteral("FightsList"));
    FightsList->setColumnCount(5);
    FightsList->setHorizontalHeaderLabels({caption(UiText::FightsNumber, en), caption(UiText::FightsStage, en),
                                           caption(UiText::FightsPair, en), caption(UiText::FightsWinner, en),
                                           caption(UiText::FightsDecided, en)});
    FightsList->verticalHeader()->hide();
    FightsList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FightsList->setSelectionMode(QAbstractItemView::SingleSelection);
    FightsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the buttons instead of walking from cell to cell.
    FightsList->setTabKeyNavigation(false);
    FightsList->setWordWrap(false);
    FightsList->horizontalHeader()->setStretchLastSection(false);

    const QVector<LoggedFight> &fights = state.log.fights();
    FightsList->setRowCount(int(fights.size()));
    for (int i = 0; i < fights.size(); ++i) {
        const LoggedFight &f = fights[i];
        // A fight without a valid time gets an empty cell.
        const QString decided = f.decidedAt.isValid() ? f.decidedAt.toLocalTime().toString(QStringLiteral("HH:mm:ss"))
                                                      : QString();
        // The number shown counts from 1 while the log counts from 0: fight 5 is entry 4.
        const QString cells[] = {QString::number(i + 1), stageName(f.stage, f.groupA, en),
                                 shown(f.upper) + QStringLiteral(" - ") + shown(f.lower), shown(f.winnerName()), decided};
        // Fights that can no longer be corrected (the first arm once the
        // other arm began) are shown, grayed, with the reason.
        const CorrectionRefusal refusal = tournament.correctionRefusal(i, 3 - f.winner);
        const bool open = refusal == CorrectionRefusal::None;
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Each cell carries its log index; entryAtRow() reads it back from column 0.
            item->setData(Qt::UserRole, i);
            if (!open) {
                // A grayed row can still be chosen. The correct button is then disabled, but Enter
                // or a double click still reaches askCorrection(), which tells the reason.
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
                item->setToolTip(correctionRefusalText(refusal, en));
            }
            FightsList->setItem(i, c, item);
        }
    }
    FightsList->resizeColumnsToContents();
    FightsList->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    CorrectButton = new QPushButton(caption(UiText::FightsCorrect, en), this);
    CorrectButton->setObjectName(QStringLiteral("CorrectButton"));
    CorrectButton->setAutoDefault(false);
    CloseButton = new QPushButton(caption(UiText::FightsClose, en), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoDefault(false);
    connect(CorrectButton, &QPushButton::clicked, this, [this] { correctChosen(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(FightsList, &QTableWidget::cellDoubleClicked, this, [this] { correctChosen(); });
    table->onEnter = [this] { correctChosen(); };
    auto updateButton = [this] {
        const int entry = entryAtRow(FightsList->currentRow());
        // The test for -1 comes first: with no row chosen there is no log entry to read a winner
        // from.
        CorrectButton->setEnabled(entry >= 0
                                  && m_tournament.correctionRefusal(entry, 3 - m_state.log.at(entry).winner)
                                         == CorrectionRefusal::None);
    };
    connect(FightsList, &QTableWidget::currentCellChanged, this, updateButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FightsList, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CorrectButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);

    const int width = FightsList->horizontalHeader()->length() + 40;
    // At least 520 wide: a header of 430 gives 470 and so 520, one of 600 gives 640.
    resize(std::max(width, 520), 420);
    // Starts on the latest fight. With an empty log this passes -1, which choose() ignores.
    choose(int(fights.size()) - 1);
    // Called directly because an empty list never changes its current cell, and the button would
    // stay enabled.
    updateButton();
    FightsList->setFocus();
}

void FightsDialog::choose(int entry)
{
    if (entry < 0 || entry >= FightsList->rowCount())
        return;
    // Moving the current cell also fires currentCellChanged, which brings the correct button up to
    // date.
    FightsList->setCurrentCell(entry, 0);
    FightsList->scrollToItem(FightsList->item(entry, 0));
}

int FightsDialog::entryAtRow(int row) const
{
    // Without a current cell the row is -1, and the answer is -1 too.
    const QTableWidgetItem *item = row >= 0 ? FightsList->item(row, 0) : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void FightsDialog::correctChosen()
{
    const int entry = entryAtRow(FightsList->currentRow());
    if (entry < 0)
        return;
    const int winner = askCorrection(this, m_tournament, m_prompter, m_state, entry);
    // After a refusal or a No the list stays open, so another fight can be chosen.
    if (winner == 0)
        return;
    // Both are set before accept(), so they are in place once the dialog reports its result.
    m_entry = entry;
    m_winner = winner;
    accept();
}

} // namespace armscore
