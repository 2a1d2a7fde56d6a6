#pragma once

// The main window: the participant table, the bracket, the entry row and the
// buttons. Everything it shows is read from the tournament state; refresh()
// brings the widgets up to date and is called after every handler (and by the
// fight presenter before each modal showing). Texts the scorer types go back
// into the state's copies of the entry fields at once.

#include "engine/Interfaces.h"
#include "engine/Tournament.h"
#include "engine/TournamentState.h"
#include "register/ParticipantEntry.h"
#include "shell/QtLanguage.h"

#include <QKeySequence>
#include <QLabel>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QAction;
class QProgressBar;
class QPushButton;

class QGridLayout;

namespace armscore {

class ColumnView;
class GuideWindow;
class Tournament;

// The footer's credit line and contact links, settings of the build.
struct Footer {
    QString creditEnglish;
    QString creditRussian;
    QString webAddress; // empty: the link is hidden
    QString mailAddress;
};

// Writes the main window's captions of the language in force into the state
// (button captions, entry labels, window caption, level field).
void applyMainWindowCaptions(TournamentState &state);
// Puts every caption of the main window that the state holds into the
// state's language, keeping which caption each control shows: a restored
// event's journal may hold them in the language the program started in.
void speakInStateLanguage(TournamentState &state);

// A label that reacts to a click (the footer's links).
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class TForm1;

// F1 anywhere in the program: the guide at the page of the window it was
// pressed in (a filter of the application's events, so that the windows a
// dialog holds answer it too, and the dialog itself).
class GuideKey : public QObject {
public:
    explicit GuideKey(TForm1 *main);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TForm1 *m_main;
};

class TForm1 : public QWidget, public MainActions {
    Q_OBJECT

public:
    TForm1(TournamentState &state, Prompter &prompter, QWidget *parent = nullptr);
    ~TForm1() override;

    // Mirrors the state onto the widgets.
    void refresh();

    // The engine's start handler, run by "Start Tournament".
    void setTournament(Tournament *tournament) { m_tournament = tournament; }
    // The Tournament Info dialog, shown at the first showing and by New Tournament.
    void setInfoDialog(std::function<void()> showInfo) { m_showInfo = std::move(showInfo); }
    // The protocol's "Save Doc File" (fill or save).
    void setSaveDocFile(std::function<void()> saveDocFile) { m_saveDocFile = std::move(saveDocFile); }
    // "Tournament Info...": the dialog pre-filled, for a correction.
    void setCorrectInfo(std::function<void()> correctInfo) { m_correctInfo = std::move(correctInfo); }
    // While "Start Tournament" runs its tournament.
    bool tournamentRunning() const { return m_running; }
    void setFooter(const Footer &footer);
    // The status line under the buttons: what the journal has to say (a
    // failed write), in the language of the moment; hidden while empty.
    void setStatusSource(std::function<QString()> source);
    void refreshStatus();
    // A passing word in the status line (behind what the journal says), for
    // NoticeTime.
    void showNotice(const QString &text);
    static constexpr std::chrono::milliseconds NoticeTime{20000};
    QString notice() const { return m_notice; }
    // Shown after the window caption (the open competition's name).
    void setTitleSuffix(const QString &suffix);
    // Told of every change the window makes to the event: the register's, the
    // rating order and a new tournament.
    void setChangeListener(ChangeListener *listener);

    // Off while the Tournament Info dialog is shown: the window takes no input.
    void setInteractive(bool interactive);
    bool isInteractive() const;

    // MainActions: the run loop's own presses.
    void button3Click() override { Button3Click(); }
    void button4Click() override { Button4Click(); }

    // The menus of the menu bar, made on first use and always in this order;
    // the bar itself appears with its first menu.
    enum class MainMenu { Tournament, Competition, View, Help };
    QMenu *mainMenu(MainMenu which);

    ParticipantRegister &participantRegister() { return m_register; }
    QWidget *widgetFor(Control control) const;
    ColumnView *columnView(RichEdit column) const { return m_columns[columnNumber(column) - 1]; }

    // --- Widgets, named as the controls they stand for ---
    ColumnView *RichEdit1;  // Pullers (names), with the pop-up menu
    ColumnView *RichEdit2;  // Level
    ColumnView *RichEdit3;  // Team
    ColumnView *RichEdit4;  // Weight
    ColumnView *RichEdit5;  // Place
    ColumnView *RichEdit6;  // "№"
    ColumnView *RichEdit7;  // 1st Tour
    ColumnView *RichEdit8;  // 2nd Tour, Group A
    ColumnView *RichEdit9;  // 2nd Tour, Group B
    ColumnView *RichEdit10; // 3rd Tour, Group A
    ColumnView *RichEdit11; // 3rd Tour, Group B
    ColumnView *RichEdit12; // 4th Tour, Group A
    ColumnView *RichEdit13; // 4th Tour, Group B
    ColumnView *RichEdit14; // 5th Tour, Group A
    ColumnView *RichEdit15; // 5th Tour, Group B
    ColumnView *RichEdit16; // 6th Tour, Group B
    ColumnView *RichEdit17; // 7th Tour, Group B
    ColumnView *RichEdit18; // Final, 1st fight
    ColumnView *RichEdit19; // Semifinal
    ColumnView *RichEdit20; // Final, 2nd fight (super final)
    ColumnView *RichEdit21; // Score

    QLabel *Label9, *Label10, *Label11, *Label12, *Label13, *Label14, *Label21; // table headers
    QLabel *Label4, *Label5, *Label6, *Label7, *Label8, *Label19, *Label20;     // tour headers
    QLabel *Label24, *Label25, *Label27, *Label28;                              // tour headers
    QLabel *Label29; // "1th Fight"
    QLabel *Label30; // "2th Fight"
    QLabel *Label31; // "Semifinal"
    QLabel *Label32; // "Final", above both final columns
    QLabel *Label3, *Label17, *Label15, *Label16; // entry labels
    QLabel *Label23;                              // "Saving Results..."
    QLabel *Label18;                              // credit line
    QLabel *Label22;                              // "Questions and Suggestions:"
    LinkLabel *Label1;                            // web page link
    LinkLabel *Label2;                            // e-mail link
    QLabel *statusLine;

    QLineEdit *Edit1; // name
    QLineEdit *Edit5; // weight
    QLineEdit *Edit3; // level, English interface
    QComboBox *ComboBox1; // level, Russian interface
    QLineEdit *Edit4; // team

    QPushButton *Button1; // Add To List / Save Changes
    QPushButton *Button2; // Start Tournament
    QPushButton *Button3; // Rating / Return
    QPushButton *Button4; // Save Doc File
    QPushButton *Button5; // Load List
    QPushButton *Button6; // Save List
    QPushButton *Button7; // New Tournament
    QProgressBar *ProgressBar1;

    QMenu *PopupMenu1;
    QAction *Reduct1; // Edit
    QAction *delete1; // Delete
    QAction *TournamentInfo = nullptr; // Tournament menu: Tournament Info again, to correct it
    QAction *FightsList = nullptr;       // Tournament menu: the list of fights, to correct a result
    QAction *UndoLastDecision = nullptr; // Tournament menu: "<<" after the deciding fight
    QPushButton *UndoButton;             // the same, beside "Save Doc File" (Backspace)
    QMenu *BracketMenu;                  // the bracket's pop-up menu
    QAction *CorrectResult;              // ...its "Correct result..." for the pair chosen
    QAction *ScorersGuide = nullptr;   // Help menu (and F1): the guide's window
    QAction *AboutArmscore = nullptr;  // Help menu: the About box

signals:
    // After every refresh(): the state may have changed (the live views look again).
    void refreshed();

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void EntryKeyEnter();
    void Reduct1Click();
    void delete1Click();
    void Label1Click();
    void Label2Click();
    // The guide in the interface's language, at its contents.
    void ScorersGuideClick();
    // The guide at the page of a window of the program (F1 there).
    void showGuideFor(const QWidget *window);
    GuideWindow *guideWindow() const { return m_guide.get(); } // none before its first opening
    // "Fights...": the list of fights, from which a result is corrected.
    void FightsListClick();
    // "<<" after the deciding fight.
    void UndoLastDecisionClick();
    // A double click on a pair of the bracket, or its menu's "Correct result...".
    void correctBracketLine(RichEdit column, int line);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void buildWidgets();
    void buildLayout();
    void PopupMenu1Popup(const QPoint &viewportPos);
    // Runs the engine's handler of a tournament (a start, a correction or a
    // step back after the end) with the window in its running state.
    void runTournament(const std::function<RunOutcome()> &run);
    bool mayCorrect() const;
    void refreshCaptions();
    void fitLongestName();
    void shareTableColumns();
    // The widths that follow the type: columns, fields, buttons.
    void applyTypeMinimums();
    void followSizeWithType();

    TournamentState &m_state;
    Prompter &m_prompter;
    ParticipantRegister m_register;
    Tournament *m_tournament = nullptr;
    ChangeListener *m_listener = nullptr;
    std::function<void()> m_showInfo;
    std::function<void()> m_saveDocFile;
    std::function<void()> m_correctInfo;
    bool m_running = false;
    std::vector<std::pair<QPushButton *, QKeySequence>> m_buttonKeys;
    QtLanguage m_qtLanguage;
    double m_basePointSize = 0;
    QSize m_baseSize; // the window at which the type is the desktop's own
    std::function<QString()> m_statusSource;
    QString m_notice;
    Footer m_footer;
    QString m_titleSuffix;
    QWidget *m_client = nullptr;
    GuideWindow &guide();
    std::unique_ptr<GuideWindow> m_guide; // made at its first opening
    QMenuBar *m_menuBar = nullptr;
    std::array<QMenu *, 4> m_menus{};
    std::array<ColumnView *, ColumnCount> m_columns{};
    bool m_shownOnce = false;
    bool m_quitConfirmed = false;
    // Widening the name and bracket columns to the longest name entered.
    QGridLayout *m_grid = nullptr;
    std::array<int, 7> m_bracketGridColumns{};
    int m_fittedLongest = 0;
    std::pair<int, int> m_tableMinimum{0, 0}; // of the names and the teams: a usual name, the filler
};

} // namespace armscore
