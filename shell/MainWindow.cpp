/*
 * Shows a shared TournamentState as the program's main window and turns the scorer's clicks and
 * keys into calls on the register, the tournament engine and the document handler. Handlers change
 * the state and then call refresh(), which copies it into the widgets; typed text goes into the
 * state at once, so a refresh does not lose it. Widgets are built first, then the layout, then the
 * menus, whose bar hangs on the layout. Runs and corrections of a tournament pass through
 * runTournament(), which marks the window as busy until the engine returns. The type follows the
 * window's size, and the column widths are measured again after every change of the type.
 */
#include "shell/MainWindow.h"

#include "engine/Captions.h"
#include "engine/NewTournament.h"
#include "engine/Tournament.h"
#include "register/RatingSort.h"
#include "register/RegisterCaptions.h"
#include "shell/AboutDialog.h"
#include "shell/ColumnView.h"
#include "shell/FightsDialog.h"
#include "shell/GuideWindow.h"
#include "shell/ShellCaptions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace armscore {

using RE = RichEdit;

namespace {

// A caption is shown as it stands: "&" is no shortcut mark.
void setButtonText(QPushButton *button, const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    // The button holds the doubled form, so that is the one to compare. An unchanged caption is
    // not set again, which saves a layout and a repaint at every refresh.
    if (button->text() != shown)
        button->setText(shown);
}

QLabel *plainLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Vertical positions of the design, in pixels from the window's top: every
// label and column starts and ends at one of them. The grid gets one row per
// band between neighbouring positions, stretched by the band's height, so the
// bracket keeps its shape at any size.
const int Bands[] = {24,  40,  64,  80,  96,  104, 112, 120, 136, 193, 200, 216, 249, 273, 289,
                     296, 312, 320, 336, 344, 360, 368, 384, 392, 408, 465, 489, 513, 537, 561};
// 30 positions make 29 grid rows; the last position, 561, only closes the last row.
constexpr int BandCount = int(sizeof(Bands) / sizeof(Bands[0]));

// Turns a design position into its grid row: bandRow(40) is 1 and bandRow(561) is 29, so a column
// from 40 to 561 spans 28 rows. `y` must be one of Bands; for another value the result is
// BandCount, a row behind the bracket.
int bandRow(int y)
{
    return int(std::find(std::begin(Bands), std::end(Bands), y) - std::begin(Bands));
}

// The design's window, at which the type is the desktop's own; a larger
// window gets larger type, up to this factor.
constexpr int DesignWidth = 1124;
constexpr int DesignHeight = 697;
// With a desktop type of 10 points the largest window gets 16.
constexpr double LargestTypeScale = 1.6;
// What the window system's frame takes of the screen, before it is known.
const QSize FrameAllowance(16, 48);

// What a button's caption shows, "&&" being one "&".
QString shownCaption(const QString &buttonText)
{
    // Undoes what setButtonText() did. A tooltip takes the caption as plain words, where a doubled
    // mark would be seen twice.
    QString shown = buttonText;
    shown.replace(QLatin1String("&&"), QLatin1String("&"));
    return shown;
}

// The captions each button of the window can show, whatever state it is in.
const std::pair<Control, std::vector<Text>> ButtonCaptions[] = {
    {Control::Button1, {Text::AddToList, Text::SaveChanges}},
    {Control::Button2, {Text::StartTournament, Text::StartTournamentBang, Text::StartOtherArm}},
    {Control::Button3, {Text::Rating, Text::Return}},
    {Control::Button4, {Text::SaveDocFile}},
    {Control::Button5, {Text::LoadList}},
    {Control::Button6, {Text::SaveList}},
    {Control::Button7, {Text::NewTournament}},
};

} // namespace

// A click counts when the left button is let go inside the label, so the scorer can still drag off
// the link to call it off.
void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

// Writes the captions into the state, not into the widgets; they are seen after the next
// refresh(). Every button goes back to its first meaning here, whatever it showed before.
// speakInStateLanguage() is the one that keeps the meaning and changes just the language.
void applyMainWindowCaptions(TournamentState &s)
{
    const bool en = s.english();
    // A pending edit keeps going; only the caption reads "Add To List" again.
    s.control(Control::Button1).text = caption(Text::AddToList, en);
    s.control(Control::Button2).text = caption(Text::StartTournamentBang, en);
    s.control(Control::Button3).text = caption(Text::Rating, en);
    s.control(Control::Button4).text = caption(Text::SaveDocFile, en);
    s.control(Control::Button5).text = caption(Text::LoadList, en);
    s.control(Control::Button6).text = caption(Text::SaveList, en);
    s.control(Control::Label3).text = caption(UiText::Puller, en);
    s.control(Control::Label17).text = caption(UiText::Weight, en);
    s.control(Control::Label15).text = caption(UiText::Level, en);
    s.control(Control::Label16).text = caption(UiText::Team, en);
    s.control(Control::Label23).text = caption(Text::SavingResults, en);
    s.window.WindowCaption = caption(Text::TournamentTitle, en);
    // The level field of the language: free text in English, the list in Russian.
    s.showEntryRow(s.entryRowShown());
}

// Looks up each button's stored text among the captions that button can show, in both languages,
// and puts the same caption in the state's language. "Save Changes" on Button1 therefore stays
// Save Changes and does not fall back to Add To List. A text that matches none of them is left as
// it is, so a new caption for a button must also be entered in ButtonCaptions.
void speakInStateLanguage(TournamentState &s)
{
    const bool en = s.english();
    // A caption of either language becomes the same caption in the state's;
    // which one a button shows (Add To List or Save Changes...) stays.
    for (const auto &[control, texts] : ButtonCaptions) {
        // A reference into the state: the assignment below changes the stored caption itself.
        QString &shown = s.control(control).text;
        for (Text t : texts) {
            if (shown == caption(t, true) || shown == caption(t, false)) {
                shown = caption(t, en);
                break;
            }
        }
    }
    const std::pair<Control, QString> labels[] = {
        {Control::Label3, caption(UiText::Puller, en)},   {Control::Label15, caption(UiText::Level, en)},
        {Control::Label16, caption(UiText::Team, en)},    {Control::Label17, caption(UiText::Weight, en)},
        {Control::Label23, caption(Text::SavingResults, en)},
    };
    for (const auto &[control, text] : labels)
        s.control(control).text = text;
    // Only the standard title of the other language is exchanged; a title with other words stays.
    if (s.window.WindowCaption == caption(Text::TournamentTitle, !en))
        s.window.WindowCaption = caption(Text::TournamentTitle, en);
    s.showEntryRow(s.entryRowShown());
}

// The order matters. buildLayout() needs the widgets, and mainMenu() needs the layout to hang the
// menu bar on. Each call of mainMenu() that makes a menu also refreshes the captions while later
// actions do not exist yet, which is why refreshCaptions() tests them for null.
TForm1::TForm1(TournamentState &state, Prompter &prompter, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_state(state), m_prompter(prompter), m_register(state, prompter)
{
    setObjectName(QStringLiteral("TForm1"));
    buildWidgets();
    buildLayout();
    // Help: the guide at its contents, and the About box, in the language of
    // the moment. F1 in every window of the program opens the guide at that
    // window's page.
    ScorersGuide = mainMenu(MainMenu::Help)->addAction(QString());
    ScorersGuide->setObjectName(QStringLiteral("ScorersGuide"));
    connect(ScorersGuide, &QAction::triggered, this, &TForm1::ScorersGuideClick);
    // Installed on the application, the filter sees the key presses of dialogs too, not just those
    // of this window. As a child of this window it goes when the window goes.
    qApp->installEventFilter(new GuideKey(this));
    AboutArmscore = mainMenu(MainMenu::Help)->addAction(QString());
    AboutArmscore->setObjectName(QStringLiteral("AboutArmscore"));
    AboutArmscore->setMenuRole(QAction::AboutRole);
    connect(AboutArmscore, &QAction::triggered, this, [this] { showAbout(this, m_state.english()); });
    // Tournament: the information dialog again, to correct what was accepted.
    TournamentInfo = mainMenu(MainMenu::Tournament)->addAction(QString());
    TournamentInfo->setObjectName(QStringLiteral("TournamentInfo"));
    TournamentInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    // The handler can be unset, and calling an empty std::function throws, so it is tested first.
    connect(TournamentInfo, &QAction::triggered, this, [this] {
        if (TournamentInfo->isEnabled() && m_correctInfo)
            m_correctInfo();
    });
    // The fights decided, to correct one; "<<" after the deciding fight.
    FightsList = mainMenu(MainMenu::Tournament)->addAction(QString());
    FightsList->setObjectName(QStringLiteral("FightsList"));
    FightsList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(FightsList, &QAction::triggered, this, &TForm1::FightsListClick);
    UndoLastDecision = mainMenu(MainMenu::Tournament)->addAction(QString());
    UndoLastDecision->setObjectName(QStringLiteral("UndoLastDecision"));
    connect(UndoLastDecision, &QAction::triggered, this, &TForm1::UndoLastDecisionClick);
    // This empties the state the window was given. Whatever is to be shown, a restored event for
    // example, has to be put into the state after the window is built.
    FormCreate();
    refresh();
}

// Defined here, where GuideWindow is a complete type: m_guide deletes its window with this one.
TForm1::~TForm1() = default;

// Makes the widgets and their connections without placing them; buildLayout() does that. The
// fields, columns, labels and buttons are children of m_client, so setInteractive() can switch
// them all with one call. The pop-up menus and the shortcuts belong to the window itself, and so
// the shortcuts ask isInteractive() on their own.
void TForm1::buildWidgets()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    QWidget *w = m_client;

    // Columns are counted from 1 and the array from 0: column 7, where the bracket begins, is
    // m_columns[6].
    for (int c = 1; c <= ColumnCount; ++c) {
        auto *view = new ColumnView(w);
        view->setObjectName(QStringLiteral("RichEdit%1").arg(c));
        m_columns[c - 1] = view;
        view->installEventFilter(this);
    }
    RichEdit1 = m_columns[0];  RichEdit2 = m_columns[1];  RichEdit3 = m_columns[2];
    RichEdit4 = m_columns[3];  RichEdit5 = m_columns[4];  RichEdit6 = m_columns[5];
    RichEdit7 = m_columns[6];  RichEdit8 = m_columns[7];  RichEdit9 = m_columns[8];
    RichEdit10 = m_columns[9]; RichEdit11 = m_columns[10]; RichEdit12 = m_columns[11];
    RichEdit13 = m_columns[12]; RichEdit14 = m_columns[13]; RichEdit15 = m_columns[14];
    RichEdit16 = m_columns[15]; RichEdit17 = m_columns[16]; RichEdit18 = m_columns[17];
    RichEdit19 = m_columns[18]; RichEdit20 = m_columns[19]; RichEdit21 = m_columns[20];
    // Number, place and score can be neither focused nor selected.
    for (ColumnView *v : {RichEdit6, RichEdit5, RichEdit21})
        v->setFocusPolicy(Qt::NoFocus);
    // The bracket is drawn flat.
    for (int c = columnNumber(RE::RichEdit7); c <= columnNumber(RE::RichEdit20); ++c) {
        m_columns[c - 1]->setFrameShape(QFrame::Panel);
        m_columns[c - 1]->setFrameShadow(QFrame::Plain);
    }

    Label9 = plainLabel(w, "Label9", QStringLiteral("№"));
    Label10 = plainLabel(w, "Label10");
    Label11 = plainLabel(w, "Label11");
    Label12 = plainLabel(w, "Label12");
    Label13 = plainLabel(w, "Label13");
    Label14 = plainLabel(w, "Label14");
    Label21 = plainLabel(w, "Label21");
    Label4 = plainLabel(w, "Label4");
    Label5 = plainLabel(w, "Label5");
    Label6 = plainLabel(w, "Label6");
    Label7 = plainLabel(w, "Label7");
    Label8 = plainLabel(w, "Label8");
    Label19 = plainLabel(w, "Label19");
    Label20 = plainLabel(w, "Label20");
    Label24 = plainLabel(w, "Label24");
    Label25 = plainLabel(w, "Label25");
    Label27 = plainLabel(w, "Label27");
    Label28 = plainLabel(w, "Label28");
    Label29 = plainLabel(w, "Label29");
    Label30 = plainLabel(w, "Label30");
    Label31 = plainLabel(w, "Label31");
    Label32 = plainLabel(w, "Label32");
    Label32->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    Label3 = plainLabel(w, "Label3");
    Label17 = plainLabel(w, "Label17");
    Label15 = plainLabel(w, "Label15");
    Label16 = plainLabel(w, "Label16");
    Label23 = plainLabel(w, "Label23");
    Label18 = plainLabel(w, "Label18");
    Label18->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label22 = plainLabel(w, "Label22");
    Label22->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1 = new LinkLabel(w);
    Label2 = new LinkLabel(w);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    for (LinkLabel *link : {Label1, Label2}) {
        link->setTextFormat(Qt::PlainText);
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("color: blue;"));
    }
    statusLine = plainLabel(w, "statusLine");
    statusLine->setWordWrap(true);
    statusLine->setStyleSheet(QStringLiteral("color: darkred;"));
    // Stays hidden until refreshStatus() has a text for it.
    statusLine->hide();
    connect(Label1, &LinkLabel::clicked, this, &TForm1::Label1Click);
    connect(Label2, &LinkLabel::clicked, this, &TForm1::Label2Click);

    Edit1 = new QLineEdit(w);
    Edit5 = new QLineEdit(w);
    Edit3 = new QLineEdit(w);
    Edit4 = new QLineEdit(w);
    ComboBox1 = new QComboBox(w);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit4->setObjectName(QStringLiteral("Edit4"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(russianLevels());
    // -1 means that no level is chosen; without it the combo box would start on its first entry.
    ComboBox1->setCurrentIndex(-1);
    // No longer than the table takes (ParticipantEntry checks it too).
    Edit1->setMaxLength(MaxNameLength);
    Edit3->setMaxLength(MaxLevelLength);
    Edit4->setMaxLength(MaxTeamLength);
    Edit5->setMaxLength(MaxWeightLength);
    // Only digits and the two decimal marks, typed or pasted.
    Edit5->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,.]*")), Edit5));

    // textEdited comes from the user's typing and not from setText(), so refresh() can write into
    // a field without an echo into the state. The state is up to date after every key, and a
    // refresh in the middle of an entry finds the same text and leaves the field alone.
    auto writeBack = [this](QLineEdit *edit, Control c) {
        connect(edit, &QLineEdit::textEdited, this, [this, c](const QString &text) { m_state.control(c).text = text; });
    };
    writeBack(Edit1, Control::Edit1);
    writeBack(Edit3, Control::Edit3);
    writeBack(Edit4, Control::Edit4);
    writeBack(Edit5, Control::Edit5);
    // activated likewise comes from a choice of the user, not from the setCurrentIndex() in
    // refresh().
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { m_state.control(Control::ComboBox1).index = index; });
    for (QWidget *field : std::initializer_list<QWidget *>{Edit1, Edit3, Edit4, Edit5, ComboBox1})
        field->installEventFilter(this);

    // Tab order of the entry row; the hidden level field is skipped.
    setTabOrder(Edit1, Edit5);
    setTabOrder(Edit5, Edit3);
    setTabOrder(Edit3, ComboBox1);
    setTabOrder(ComboBox1, Edit4);

    auto button = [w](const char *name) {
        auto *b = new QPushButton(w);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::ClickFocus);
        b->setAutoDefault(false);
        return b;
    };
    Button1 = button("Button1");
    Button2 = button("Button2");
    Button3 = button("Button3");
    Button4 = button("Button4");
    Button5 = button("Button5");
    Button6 = button("Button6");
    Button7 = button("Button7");
    Button7->setFocusPolicy(Qt::StrongFocus); // the one button in the tab order
    UndoButton = button("UndoButton");

    // A key for every button, shown in its tooltip. Tab stays with the entry
    // fields; a key presses its button only when a click could.
    const std::pair<QPushButton *, QKeySequence> keys[] = {
        {Button5, QKeySequence(Qt::CTRL | Qt::Key_O)},        // Load List
        {Button6, QKeySequence(Qt::CTRL | Qt::Key_S)},        // Save List
        {Button1, QKeySequence(Qt::CTRL | Qt::Key_Return)},   // Add To List
        {Button2, QKeySequence(Qt::Key_F5)},                  // Start Tournament
        {Button3, QKeySequence(Qt::CTRL | Qt::Key_R)},        // Rating / Return
        {Button4, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, // Save Doc File
        {Button7, QKeySequence(Qt::CTRL | Qt::Key_N)},        // New Tournament
        {UndoButton, QKeySequence(Qt::Key_Backspace)},        // "<<" after the deciding fight
    };
    for (const auto &[b, key] : keys) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setObjectName(b->objectName() + QStringLiteral("Key"));
        // A plain copy of the pointer, because a lambda cannot capture a structured binding before
        // C++20.
        QPushButton *pressed = b;
        connect(shortcut, &QShortcut::activated, this, [this, pressed] {
            // click() on a hidden button would still run its handler. Without the test for
            // visible, Backspace could reach the "<<" button while it is not offered.
            if (isInteractive() && pressed->isVisible() && pressed->isEnabled())
                pressed->click();
        });
        // Kept for refresh(), which writes the key into the button's tooltip in the language of
        // the moment.
        m_buttonKeys.push_back({b, key});
    }
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
    connect(UndoButton, &QPushButton::clicked, this, &TForm1::UndoLastDecisionClick);
    UndoButton->hide();

    // A pair of the bracket: a double click, or the pop-up menu (also the
    // Menu key on the chosen line), corrects its result.
    BracketMenu = new QMenu(this);
    BracketMenu->setObjectName(QStringLiteral("BracketMenu"));
    CorrectResult = BracketMenu->addAction(QString());
    CorrectResult->setObjectName(QStringLiteral("CorrectResult"));
    for (int c = columnNumber(RE::RichEdit7); c <= columnNumber(RE::RichEdit20); ++c) {
        ColumnView *view = m_columns[c - 1];
        const RichEdit column = columnAt(c);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QListWidget::itemDoubleClicked, this,
                [this, view, column](QListWidgetItem *item) { correctBracketLine(column, view->row(item)); });
        connect(view, &QWidget::customContextMenuRequested, this, [this, view, column](const QPoint &pos) {
            // The line is taken before the menu opens, as the pointer moves on while the scorer
            // chooses.
            const int line = view->lineAt(pos);
            // A line can be corrected when a decided fight in the log belongs to it; a negative
            // entry means there is none.
            CorrectResult->setEnabled(mayCorrect() && loggedEntryAt(m_state, column, line) >= 0);
            // exec() waits until the menu closes and returns the chosen action, or null when it
            // was dismissed. correctBracketLine() then checks again whether a correction is
            // allowed.
            if (BracketMenu->exec(view->viewport()->mapToGlobal(pos)) == CorrectResult)
                correctBracketLine(column, line);
        });
    }

    ProgressBar1 = new QProgressBar(w);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Reduct1 = PopupMenu1->addAction(QString());
    Reduct1->setObjectName(QStringLiteral("Reduct1"));
    delete1 = PopupMenu1->addAction(QString());
    delete1->setObjectName(QStringLiteral("delete1"));
    connect(Reduct1, &QAction::triggered, this, &TForm1::Reduct1Click);
    connect(delete1, &QAction::triggered, this, &TForm1::delete1Click);
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The names can be walked with the arrow keys; the Menu key or Shift+F10
    // opens the menu for the line chosen.
    RichEdit1->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *tableKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    tableKey->setObjectName(QStringLiteral("RichEdit1Key"));
    connect(tableKey, &QShortcut::activated, this, [this] {
        // With an empty table there is no line to stand on, so the focus stays where it is.
        if (!isInteractive() || RichEdit1->count() == 0)
            return;
        RichEdit1->setFocus(Qt::ShortcutFocusReason);
        // A line chosen earlier is kept; the first one is taken only when none is chosen.
        if (RichEdit1->currentRow() < 0)
            RichEdit1->setCurrentRow(0);
    });
    connect(RichEdit1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // Must come before the menu is shown: it tells the register which line is meant, and Edit
        // and Delete then act on that line. popup() returns at once, and the choice arrives later
        // through the actions' own signals.
        PopupMenu1Popup(pos);
        PopupMenu1->popup(RichEdit1->viewport()->mapToGlobal(pos));
    });
}

// Returns the menu, making it and the menu bar at the first request. The order in the bar follows
// MainMenu and not the order of the calls: when Help exists and Tournament is asked for,
// Tournament is inserted before Help. The window's layout must exist before the first call.
QMenu *TForm1::mainMenu(MainMenu which)
{
    // A reference to the slot, so the assignment below also stores the new menu for the next call.
    QMenu *&menu = m_menus[size_t(which)];
    if (menu)
        return menu;
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(this);
        m_menuBar->setObjectName(QStringLiteral("MainMenu"));
        layout()->setMenuBar(m_menuBar);
    }
    menu = new QMenu(this);
    static const char *const Names[] = {"TournamentMenu", "CompetitionMenu", "ViewMenu", "HelpMenu"};
    menu->setObjectName(QLatin1String(Names[size_t(which)]));
    // Inserted before the first menu that comes later in the order.
    QAction *before = nullptr;
    for (size_t k = size_t(which) + 1; k < m_menus.size() && !before; ++k)
        if (m_menus[k])
            before = m_menus[k]->menuAction();
    // With `before` null, when no later menu exists yet, Qt adds the menu at the end.
    m_menuBar->insertMenu(before, menu);
    // Gives the new menu its title at once; otherwise it would stay blank until the next
    // refresh().
    refreshCaptions();
    return menu;
}

// Places the widgets, then measures what they need and sets the window's smallest size and its
// first size. Runs once, after buildWidgets() and before the first mainMenu(). The table and the
// bracket share one grid, so their rows line up and grow together.
void TForm1::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_client);

    auto *main = new QVBoxLayout(m_client);
    main->setContentsMargins(12, 8, 12, 8);
    main->setSpacing(6);

    // --- Table and bracket: one grid, columns by the design's widths ---
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(0);
    // The stretch is the band's height in the design: row 0, from 24 to 40, gets 16 and row 8,
    // from 136 to 193, gets 57.
    for (int r = 0; r + 1 < BandCount; ++r)
        grid->setRowStretch(r, Bands[r + 1] - Bands[r]);

    // Participant table: grid columns 0..6.
    const int tableWidths[] = {24, 140, 55, 100, 48, 40, 40};
    // The sum is 447, against 7 x 103 = 721 for the bracket. The bottom row is divided by the same
    // two numbers, which keeps the entry fields under the table and the buttons under the bracket.
    // shareTableColumns() has the 447 as a constant of its own, so the two must change together.
    int tableStretchSum = 0;
    for (int w : tableWidths)
        tableStretchSum += w;
    const int bracketStretchSum = 7 * (97 + 6);
    ColumnView *tableViews[] = {RichEdit6, RichEdit1, RichEdit2, RichEdit3, RichEdit4, RichEdit5, RichEdit21};
    QLabel *tableHeads[] = {Label9, Label10, Label11, Label12, Label13, Label14, Label21};
    for (int k = 0; k < 7; ++k) {
        grid->setColumnStretch(k, tableWidths[k]);
        grid->addWidget(tableHeads[k], bandRow(24), k, bandRow(40) - bandRow(24), 1, Qt::AlignBottom);
        grid->addWidget(tableViews[k], bandRow(40), k, bandRow(561) - bandRow(40), 1);
    }

    // Bracket: seven columns of 97 with gaps.
    const int firstBracket = 7;
    // Every bracket column has a narrow gap column to its left: the gaps are grid columns 7, 9 ...
    // 19 and the bracket columns 8, 10 ... 20.
    auto bracketColumn = [&](int k) { return firstBracket + 2 * k + 1; };
    for (int k = 0; k < 7; ++k) {
        grid->setColumnMinimumWidth(bracketColumn(k) - 1, 6);
        grid->setColumnStretch(bracketColumn(k) - 1, 6);
        grid->setColumnStretch(bracketColumn(k), 97);
    }
    m_grid = grid;
    // Remembered because applyTypeMinimums() and fitLongestName() set the width of these columns
    // again later.
    for (int k = 0; k < 7; ++k)
        m_bracketGridColumns[k] = bracketColumn(k);

    // Puts a widget into bracket column `k` (from 0) between two positions of Bands. A span of 2
    // covers two bracket columns and the gap between them, so 2 x 2 - 1 = 3 grid columns. Labels
    // sit at the bottom of their cell, close to the column they head; other widgets fill theirs.
    // RichEdit8, from 40 to 289, gets grid column 10 and rows 1 to 13.
    auto place = [&](QWidget *widget, int k, int top, int bottom, int span = 1) {
        const int col = bracketColumn(k);
        const int colSpan = span == 1 ? 1 : 2 * span - 1;
        grid->addWidget(widget, bandRow(top), col, bandRow(bottom) - bandRow(top), colSpan,
                        qobject_cast<QLabel *>(widget) ? Qt::AlignBottom : Qt::Alignment());
    };
    place(Label4, 0, 24, 40);    place(RichEdit7, 0, 40, 561);
    place(Label5, 1, 24, 40);    place(RichEdit8, 1, 40, 289);
    place(Label6, 1, 296, 312);  place(RichEdit9, 1, 312, 561);
    place(Label7, 2, 64, 80);    place(RichEdit10, 2, 80, 249);
    place(Label8, 2, 296, 312);  place(RichEdit11, 2, 312, 561);
    place(Label19, 3, 96, 112);  place(RichEdit12, 3, 112, 216);
    place(Label20, 3, 320, 336); place(RichEdit13, 3, 336, 537);
    place(Label24, 4, 120, 136); place(RichEdit14, 4, 136, 193);
    place(Label25, 4, 344, 360); place(RichEdit15, 4, 360, 513);
    place(Label32, 5, 104, 120, 2);
    place(Label29, 5, 120, 136); place(RichEdit18, 5, 136, 193);
    place(Label30, 6, 120, 136); place(RichEdit20, 6, 136, 193);
    place(Label31, 5, 200, 216); place(RichEdit19, 5, 216, 273);
    place(Label27, 5, 368, 384); place(RichEdit16, 5, 384, 489);
    place(Label28, 6, 392, 408); place(RichEdit17, 6, 408, 465);
    main->addLayout(grid, 1);

    // --- Entry row under the table, buttons under the bracket ---
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(2);
    fields->addWidget(Label3, 0, 0);
    fields->addWidget(Label17, 0, 1);
    fields->addWidget(Label15, 0, 2);
    fields->addWidget(Label16, 0, 3);
    fields->addWidget(Edit1, 1, 0);
    fields->addWidget(Edit5, 1, 1);
    fields->addWidget(Edit3, 1, 2);
    // Shares the cell with Edit3. The state's visible flags, applied in refresh(), decide which of
    // the two is seen.
    fields->addWidget(ComboBox1, 1, 2);
    fields->addWidget(Edit4, 1, 3);
    const int fieldStretch[] = {140, 50, 90, 110};
    for (int k = 0; k < 4; ++k) {
        fields->setColumnStretch(k, fieldStretch[k]);
        // With the width hint ignored, the stretch factors alone divide the row, and a field does
        // not push its neighbours.
        qobject_cast<QWidget *>(fields->itemAtPosition(1, k)->widget())
            ->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    // itemAtPosition() gives just one of the two widgets in the shared cell, so both level fields
    // are set by name as well.
    ComboBox1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Edit3->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    // Every button keeps its place whether or not its neighbours are shown;
    // "New Tournament" takes the place of the start button, which is hidden
    // whenever it is shown.
    auto *buttons = new QGridLayout;
    buttons->setHorizontalSpacing(6);
    buttons->setVerticalSpacing(2);
    int col = 0;
    for (QPushButton *b : {Button6, Button5, Button1, Button3, Button2})
        buttons->addWidget(b, 1, col++);
    // After the loop `col` is 5, so this is column 4, the cell of Button2.
    buttons->addWidget(Button7, 1, col - 1);
    for (QPushButton *b : {Button1, Button2, Button3, Button4, Button5, Button6, Button7}) {
        QSizePolicy policy = b->sizePolicy();
        // "<<" is not in this list and takes no room while hidden. It stands behind the stretching
        // column, which gives way when it appears, so the buttons on the left do not move.
        policy.setRetainSizeWhenHidden(true);
        b->setSizePolicy(policy);
    }
    buttons->setColumnStretch(col++, 1);
    buttons->addWidget(UndoButton, 1, col++);
    auto *docBox = new QVBoxLayout;
    docBox->setSpacing(1);
    docBox->addWidget(Label23);
    docBox->addWidget(ProgressBar1);
    buttons->addLayout(docBox, 0, col, Qt::AlignBottom);
    buttons->addWidget(Button4, 1, col);
    // Row 0 is kept as high as the labels over the entry fields even while the progress bar is
    // hidden; without it the buttons would not stand level with the fields.
    buttons->setRowMinimumHeight(0, Label3->sizeHint().height());

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    bottom->addLayout(fields, tableStretchSum);
    bottom->addLayout(buttons, bracketStretchSum);
    main->addLayout(bottom);

    main->addWidget(statusLine);

    // --- Footer, bottom right ---
    auto *footer = new QVBoxLayout;
    footer->setSpacing(0);
    footer->addWidget(Label18);
    auto *links = new QHBoxLayout;
    links->setSpacing(12);
    links->addStretch(1);
    links->addWidget(Label22);
    links->addWidget(Label1);
    links->addWidget(Label2);
    footer->addLayout(links);
    main->addLayout(footer);

    // Taken before any scaling, as the base for every later size. Qt gives -1 for a font set in
    // pixels; followSizeWithType() then leaves the type alone.
    m_basePointSize = font().pointSizeF();
    // Has to come before minimumSizeHint() is asked, as the hint is made from the widths set here.
    applyTypeMinimums();
    // The type is the desktop's own at the design's size, or at the smallest
    // size that holds everything when that is larger.
    // (With a little room: type does not grow quite in proportion.)
    const QSize smallest = minimumSizeHint();
    // The base is the design's size or the smallest size plus 5 % of width, whichever is larger in
    // each direction. A smallest width of 1200 gives 1200 + 60 = 1260 in place of 1124, and the
    // type starts to grow only beyond that.
    m_baseSize = QSize(DesignWidth, DesignHeight).expandedTo(smallest + QSize(smallest.width() / 20, 0));
    // The window can always be made as small as it is with the desktop's
    // type: the type then follows it down.
    setMinimumSize(minimumSizeHint());

    // The screen's available area, less the frame the window system adds.
    QSize size(DesignWidth, DesignHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = screen->availableGeometry().size() - FrameAllowance;
    // The window opens over the whole available area. Where the screen is smaller than the
    // contents need, the contents win.
    resize(size.expandedTo(minimumSizeHint()));
}

// Sets every width that depends on the type, measured in the window's present font, so it must run
// after each change of that font. Headings and buttons are measured in both languages, so a change
// of language does not shift the layout.
void TForm1::applyTypeMinimums()
{
    const QFontMetrics fm = fontMetrics();
    QGridLayout *grid = m_grid;
    const int numberWidth = fm.horizontalAdvance(QStringLiteral("000")) + 8;
    RichEdit6->setMinimumWidth(numberWidth);
    // Every bracket column as wide as the widest heading of either language,
    // so that the columns stay of one width and every heading fits.
    int headingWidth = 0;
    // Tries 7 tours for both groups in both languages, and then the headings of the two fights and
    // of the semifinal.
    for (bool en : {true, false}) {
        for (int tour = 1; tour <= 7; ++tour)
            for (bool groupA : {true, false})
                headingWidth = std::max(headingWidth, fm.horizontalAdvance(tourCaption(tour, groupA, en)));
        for (UiText t : {UiText::FirstFight, UiText::SecondFight})
            headingWidth = std::max(headingWidth, fm.horizontalAdvance(caption(t, en)));
        headingWidth = std::max(headingWidth, fm.horizontalAdvance(caption(Text::SemifinalName, en)));
    }
    headingWidth += 4;
    for (int column : m_bracketGridColumns)
        grid->setColumnMinimumWidth(column, headingWidth);
    // Participant columns wide enough for a usual name, the fillers and a weight.
    const int nameWidth = fm.horizontalAdvance(QStringLiteral("Sidorov Aleksandr")) + 8;
    const int tableMinimum[] = {numberWidth, nameWidth, fm.horizontalAdvance(LevelFiller) + 8,
                                fm.horizontalAdvance(TeamFiller) + 8, fm.horizontalAdvance(QStringLiteral("000,00")) + 8,
                                fm.horizontalAdvance(caption(UiText::Place, false)) + 6,
                                fm.horizontalAdvance(caption(UiText::ScoreColumn, true)) + 6};
    for (int k = 0; k < 7; ++k)
        grid->setColumnMinimumWidth(k, tableMinimum[k]);
    // The widths for names and teams are kept for shareTableColumns(), which needs them at every
    // refresh, when nothing is measured here.
    m_tableMinimum = {tableMinimum[1], tableMinimum[3]};
    // Comes after the loop above because it replaces those widths, except that of the names, with
    // what the columns hold now.
    shareTableColumns();
    for (QWidget *field : std::initializer_list<QWidget *>{Edit1, Edit5, Edit3, ComboBox1, Edit4})
        field->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("00000")));

    // Each button as wide as the longest of its captions in either language,
    // so that no caption moves the buttons beside it.
    int startWidth = 0;
    for (const auto &[control, texts] : ButtonCaptions) {
        auto *button = static_cast<QPushButton *>(widgetFor(control));
        QStyleOptionButton option;
        option.initFrom(button);
        int widest = 0;
        for (Text t : texts) {
            for (bool en : {true, false}) {
                const QSize text(fm.horizontalAdvance(caption(t, en)), fm.height());
                // The style adds its own frame and margins to the bare text, so the width is right
                // on every desktop.
                widest = std::max(widest, button->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, button)
                                              .width());
            }
        }
        button->setFixedWidth(widest);
        if (button == Button2 || button == Button7)
            startWidth = std::max(startWidth, widest);
    }
    // The two that share a place share its width.
    Button2->setFixedWidth(startWidth);
    Button7->setFixedWidth(startWidth);
    // The widths just set have undone what fitLongestName() had widened. With 0 here its next call
    // measures again instead of taking the names for fitted.
    m_fittedLongest = 0;
}

// Puts the state back to an empty event with nothing to start or save, and centres the window. It
// changes the state only; the constructor calls refresh() afterwards to show it.
void TForm1::FormCreate()
{
    TournamentState &s = m_state;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    s.PullerCount = 0;
    for (int c = 1; c <= ColumnCount; ++c)
        s.column(columnAt(c)).clear();
    s.control(Control::Button2).enabled = false;
    s.control(Control::Button6).enabled = false;
    s.control(Control::Button4).enabled = false;
    s.control(Control::Label23).visible = false;
    s.flags = {};
    s.draw = {};
    s.participants = {};
    s.documents = {};
    SystemRandom random;
    // After the documents were cleared above, which would wipe the name again.
    s.documents.TempName = makeTempName(random);
    // The interface language comes with the Tournament Info dialog's first
    // showing; until then the level list of the Russian interface is shown.
    s.showEntryRow(true);
}

void TForm1::setFooter(const Footer &footer)
{
    m_footer = footer;
    refresh();
}

// The source is a function and not a text: it is asked again at every refreshStatus(), so the line
// shows how things stand at that moment. An empty function means that there is no source.
void TForm1::setStatusSource(std::function<QString()> source)
{
    m_statusSource = std::move(source);
    refreshStatus();
}

void TForm1::refreshStatus()
{
    // What the journal has to say comes first, in the colour of a failure.
    const QString failure = m_statusSource ? m_statusSource() : QString();
    // A failure covers a notice but does not remove it; when the failure is over before the
    // notice's time is up, the notice is seen again.
    const QString text = failure.isEmpty() ? m_notice : failure;
    const QString style = failure.isEmpty() ? QString() : QStringLiteral("color: darkred;");
    // A new style sheet makes Qt work out the label's look again, so it is set only on a change.
    if (statusLine->styleSheet() != style)
        statusLine->setStyleSheet(style);
    if (statusLine->text() != text)
        statusLine->setText(text);
    // An empty line is hidden and leaves its height to the bracket.
    statusLine->setVisible(!text.isEmpty());
}

void TForm1::showNotice(const QString &text)
{
    m_notice = text;
    refreshStatus();
    QTimer::singleShot(NoticeTime, this, [this, text] {
        // The timer clears its own text only. When another notice has taken its place in the
        // meantime, that one stays for its own time.
        if (m_notice == text) {
            m_notice.clear();
            refreshStatus();
        }
    });
}

// The suffix is joined on in refresh() and kept out of the state's WindowCaption. That caption
// must stay the plain title, because speakInStateLanguage() compares it as a whole.
void TForm1::setTitleSuffix(const QString &suffix)
{
    m_titleSuffix = suffix;
    refresh();
}

// The register gets the listener too and works with it directly. This window itself tells the
// listener about the rating order and a new tournament. The listener is not owned, and null means
// that nobody is told.
void TForm1::setChangeListener(ChangeListener *listener)
{
    m_listener = listener;
    m_register.setChangeListener(listener);
}

// Switches the contents, not the menu bar, which is a child of the window and not of m_client. The
// menu entries that depend on it follow at the next refresh().
void TForm1::setInteractive(bool interactive)
{
    m_client->setEnabled(interactive);
}

bool TForm1::isInteractive() const
{
    return m_client->isEnabled();
}

// The link between a control of the state and its widget, null for a control that has none.
// Callers cast the result without a check: a Button must stay a QPushButton here and a Label a
// QLabel.
QWidget *TForm1::widgetFor(Control c) const
{
    switch (c) {
    case Control::Button1: return Button1;
    case Control::Button2: return Button2;
    case Control::Button3: return Button3;
    case Control::Button4: return Button4;
    case Control::Button5: return Button5;
    case Control::Button6: return Button6;
    case Control::Button7: return Button7;
    case Control::Edit1: return Edit1;
    case Control::Edit3: return Edit3;
    case Control::Edit4: return Edit4;
    case Control::Edit5: return Edit5;
    case Control::ComboBox1: return ComboBox1;
    case Control::Label3: return Label3;
    case Control::Label15: return Label15;
    case Control::Label16: return Label16;
    case Control::Label17: return Label17;
    case Control::Label23: return Label23;
    case Control::ProgressBar1: return ProgressBar1;
    case Control::None: break;
    }
    return nullptr;
}

// Sets the texts that depend on the language alone and are not kept in the state. It also runs
// from mainMenu() while the window is being built, so menus and actions may still be missing.
void TForm1::refreshCaptions()
{
    const bool en = m_state.english();
    const std::pair<QLabel *, UiText> fixed[] = {
        {Label10, UiText::Pullers},       {Label11, UiText::LevelColumn},  {Label12, UiText::Team},
        {Label13, UiText::Weight},        {Label14, UiText::Place},        {Label21, UiText::ScoreColumn},
        {Label29, UiText::FirstFight},    {Label30, UiText::SecondFight},  {Label22, UiText::Questions},
    };
    for (const auto &[label, text] : fixed)
        label->setText(caption(text, en));
    Label31->setText(caption(Text::SemifinalName, en));
    Label32->setText(caption(Text::FinalName, en));
    // Each heading with its tour and its group, true being group A.
    const std::tuple<QLabel *, int, bool> tours[] = {
        {Label4, 1, true},   {Label5, 2, true},   {Label6, 2, false},  {Label7, 3, true},
        {Label8, 3, false},  {Label19, 4, true},  {Label20, 4, false}, {Label24, 5, true},
        {Label25, 5, false}, {Label27, 6, false}, {Label28, 7, false},
    };
    for (const auto &[label, tour, groupA] : tours)
        label->setText(tourCaption(tour, groupA, en));
    const UiText menuTitles[] = {UiText::MenuTournament, UiText::MenuCompetition, UiText::MenuView, UiText::MenuHelp};
    for (size_t k = 0; k < m_menus.size(); ++k)
        if (m_menus[k])
            m_menus[k]->setTitle(caption(menuTitles[k], en));
    Reduct1->setText(caption(UiText::MenuEdit, en));
    delete1->setText(caption(UiText::MenuDelete, en));
    if (ScorersGuide)
        ScorersGuide->setText(caption(UiText::MenuGuide, en));
    if (AboutArmscore)
        AboutArmscore->setText(caption(UiText::MenuAbout, en));
    if (TournamentInfo)
        TournamentInfo->setText(caption(UiText::MenuTournamentInfo, en));
    if (FightsList)
        FightsList->setText(caption(UiText::MenuFights, en));
    if (UndoLastDecision)
        UndoLastDecision->setText(caption(Text::UndoCaption, en));
    UndoButton->setText(QStringLiteral("<< ") + caption(Text::UndoCaption, en));
    CorrectResult->setText(caption(UiText::MenuCorrectResult, en));
    RichEdit1->setToolTip(caption(UiText::TableKeys, en));

    Label18->setText(en ? m_footer.creditEnglish : m_footer.creditRussian);
    Label18->setVisible(!Label18->text().isEmpty());
    Label1->setText(m_footer.webAddress);
    Label2->setText(m_footer.mailAddress);
    Label1->setVisible(!m_footer.webAddress.isEmpty());
    Label2->setVisible(!m_footer.mailAddress.isEmpty());
    // The words before the links are shown when at least one of the two links is there.
    Label22->setVisible(!m_footer.webAddress.isEmpty() || !m_footer.mailAddress.isEmpty());
}

void TForm1::shareTableColumns()
{
    // The participant table's columns share its width by what they hold:
    // number, level, weight, place and score as wide as their widest text or
    // heading, the names and the teams the rest, the names with the larger
    // share, so that names get the room the numbers do not need.
    if (!m_grid)
        return;
    const QFontMetrics fm = RichEdit1->fontMetrics();
    // Room for the frame on both sides and a little air around the text.
    const int pad = 2 * RichEdit1->frameWidth() + 10;
    // The width a column needs: its widest line or its heading, whichever is wider, and at least
    // two digits, so that an empty column does not collapse.
    auto need = [&](RichEdit column, const QLabel *heading) {
        int widest = QFontMetrics(heading->font()).horizontalAdvance(heading->text()) + 4;
        for (const Line &line : m_state.column(column).lines())
            widest = std::max(widest, fm.horizontalAdvance(line.text) + pad);
        return std::max(widest, fm.horizontalAdvance(QStringLiteral("00")) + pad);
    };
    const std::tuple<int, RichEdit, const QLabel *> fixed[] = {{0, RE::RichEdit6, Label9},
                                                               {2, RE::RichEdit2, Label11},
                                                               {4, RE::RichEdit4, Label13},
                                                               {5, RE::RichEdit5, Label14},
                                                               {6, RE::RichEdit21, Label21}};
    for (const auto &[k, column, heading] : fixed) {
        // Without stretch the column gets its minimum, and all spare width goes to names and
        // teams.
        m_grid->setColumnStretch(k, 0);
        m_grid->setColumnMinimumWidth(k, need(column, heading));
    }
    // The table's share of the window stays as the design has it.
    constexpr int TableStretch = 447;
    // Names count double. With 150 needed for names and 100 for teams, the parts are 300 and 100
    // of 400, so of the 447 the names get 335 and the teams 111.
    const int names = 2 * std::max(need(RE::RichEdit1, Label10), m_tableMinimum.first);
    const int teams = need(RE::RichEdit3, Label12);
    // One very long team name does not raise the minimum beyond the usual width; it would widen
    // the whole window.
    m_grid->setColumnMinimumWidth(3, std::min(teams, m_tableMinimum.second));
    m_grid->setColumnStretch(1, std::max(1, TableStretch * names / (names + teams)));
    m_grid->setColumnStretch(3, std::max(1, TableStretch * teams / (names + teams)));
}

void TForm1::fitLongestName()
{
    // Every name whole in the names column and the bracket, as far as the
    // screen leaves room to grow; beyond that the columns scroll.
    if (!m_grid || !isVisible())
        return;
    const QFontMetrics fm = RichEdit1->fontMetrics();
    int longest = 0;
    for (const Line &line : m_state.column(RichEdit::RichEdit1).lines())
        longest = std::max(longest, fm.horizontalAdvance(line.text));
    longest += 2 * RichEdit1->frameWidth() + 12;
    // The fitted width only grows until applyTypeMinimums() sets it back to 0. The window
    // therefore does not jump at each refresh, or when a long name is deleted.
    if (longest <= m_fittedLongest)
        return;
    m_fittedLongest = longest;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // What each column lacks at its present width. These widths are real only once the window is
    // laid out and shown, hence the test at the top.
    int wantName = std::max(0, longest - RichEdit1->width());
    int wantBracket = std::max(0, longest - RichEdit7->width());
    const int room = std::max(0, area.width() - frameGeometry().width());
    // One names column and seven bracket columns grow, the latter all by the same amount.
    const int total = wantName + 7 * wantBracket;
    if (total == 0)
        return;
    // Too little room is shared in proportion. With 50 wanted in each column the total is 50 + 7 x
    // 50 = 400; a room of 200 leaves 25 for each, and 25 + 7 x 25 is 200 again.
    if (total > room) {
        wantName = wantName * room / total;
        wantBracket = wantBracket * room / total;
    }
    m_grid->setColumnMinimumWidth(1, RichEdit1->width() + wantName);
    for (int column : m_bracketGridColumns)
        m_grid->setColumnMinimumWidth(column, RichEdit7->width() + wantBracket);
    // The window grows with its layout; resizeEvent keeps it on the screen.
}

void TForm1::followSizeWithType()
{
    // The type grows with the window from the design's size on, within
    // bounds; a change below half a point is not worth a new layout.
    if (m_basePointSize <= 0 || m_baseSize.isEmpty())
        return;
    // The tighter direction decides. On a base of 1124 x 697, a window of 1405 x 1045 gives 1.25
    // and about 1.5, so the scale is 1.25 and 10 points become 12.5. The lower bound 1.0 keeps the
    // type from going below the desktop's size.
    const double scale = std::clamp(
        std::min(double(width()) / m_baseSize.width(), double(height()) / m_baseSize.height()), 1.0, LargestTypeScale);
    const double points = m_basePointSize * scale;
    // This test also ends the circle: the new widths below can resize the window, which leads back
    // here, and then the type already fits.
    if (std::abs(font().pointSizeF() - points) < 0.5)
        return;
    QFont f = font();
    f.setPointSizeF(points);
    // Before applyTypeMinimums(), which measures with this font. The children inherit it.
    setFont(f);
    applyTypeMinimums();
    fitLongestName();
}

// Lets the type follow the new size, then pushes a window that has grown over the edge back onto
// the screen. Before the window is shown its frame is not known, so it is not moved.
void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    followSizeWithType();
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || !isVisible())
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = frameGeometry();
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    // Checked after the right edge, so that the left one wins when the window is wider than the
    // screen.
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    // frameGeometry() and move() both count with the frame, so the position fits as it is. Without
    // a change there is no move.
    if (frame.topLeft() != frameGeometry().topLeft())
        move(frame.topLeft());
}

// Copies the whole state into the widgets; call it after every change of the state. Most values
// are set only where they differ, so it can run often, even while the scorer is typing. The one
// thing it changes in the state is the request for the focus, which it uses up.
void TForm1::refresh()
{
    // F1 here: the pullers before a tournament's end, the places after it.
    setGuidePage(this, m_state.flags.TournamentFinished ? QStringLiteral("places") : QStringLiteral("pullers"));
    TournamentState &s = m_state;
    m_qtLanguage.follow(s.english());
    for (int c = 1; c <= ColumnCount; ++c) {
        m_columns[c - 1]->showColumn(s.column(columnAt(c)));
        // At most one column has the pair of the present fight marked; -1 takes the mark from the
        // others.
        m_columns[c - 1]->setMarkedPair(columnAt(c) == s.window.FightColumn ? s.window.FightLine : -1);
    }
    shareTableColumns();
    // Tournament Info can be corrected whenever no tournament is running.
    if (TournamentInfo)
        TournamentInfo->setEnabled(!m_running && isInteractive());
    // A result can be corrected, and the deciding fight stepped back, once
    // the tournament has ended (while it runs, from its fight dialog).
    if (FightsList)
        FightsList->setEnabled(mayCorrect() && !s.log.isEmpty());
    // mayCorrect() comes first, as it makes sure that there is a tournament to ask.
    const bool mayUndo = mayCorrect() && m_tournament->mayUndoFinished();
    if (UndoLastDecision)
        UndoLastDecision->setEnabled(mayUndo);
    UndoButton->setVisible(mayUndo);
    fitLongestName();
    refreshCaptions();
    refreshStatus();

    const bool en = s.english();
    const std::pair<Control, QString> labelTexts[] = {{Control::Label3, caption(UiText::Puller, en)},
                                                      {Control::Label15, caption(UiText::Level, en)},
                                                      {Control::Label16, caption(UiText::Team, en)},
                                                      {Control::Label17, caption(UiText::Weight, en)},
                                                      {Control::Label23, caption(Text::SavingResults, en)}};
    for (const auto &[c, fallback] : labelTexts) {
        const ControlState &cs = s.control(c);
        auto *label = static_cast<QLabel *>(widgetFor(c));
        // A label whose text the state leaves empty gets the standard word of the language.
        label->setText(cs.text.isEmpty() ? fallback : cs.text);
    }
    for (Control c : {Control::Button1, Control::Button2, Control::Button3, Control::Button4, Control::Button5,
                      Control::Button6, Control::Button7})
        setButtonText(static_cast<QPushButton *>(widgetFor(c)), s.control(c).text);
    // After the button texts, because the tooltip is made from what the button shows now.
    for (const auto &[button, key] : m_buttonKeys)
        button->setToolTip(caption(UiText::KeyTip, en)
                               .arg(shownCaption(button->text()), key.toString(QKeySequence::NativeText)));
    const std::pair<QLineEdit *, Control> edits[] = {
        {Edit1, Control::Edit1}, {Edit3, Control::Edit3}, {Edit4, Control::Edit4}, {Edit5, Control::Edit5}};
    for (const auto &[edit, c] : edits) {
        // setText() moves the cursor to the end and drops the selection, which would disturb the
        // scorer in the middle of a word.
        if (edit->text() != s.control(c).text)
            edit->setText(s.control(c).text);
    }
    const int level = s.control(Control::ComboBox1).index;
    // An index outside the list, from a restored state for example, is shown as no choice.
    if (ComboBox1->currentIndex() != level)
        ComboBox1->setCurrentIndex(level >= 0 && level < ComboBox1->count() ? level : -1);
    const ControlState &progress = s.control(Control::ProgressBar1);
    // The maximum is at least 1, because Qt shows a range of 0 to 0 as a busy bar that runs
    // without end.
    if (ProgressBar1->maximum() != std::max(progress.maximum, 1))
        ProgressBar1->setRange(0, std::max(progress.maximum, 1));
    // QProgressBar ignores a value outside its range, so the value is brought inside.
    ProgressBar1->setValue(std::clamp(progress.index, 0, ProgressBar1->maximum()));

    for (int i = 0; i < ControlCount; ++i) {
        const Control c = Control(i);
        QWidget *widget = widgetFor(c);
        if (!widget)
            continue;
        // The two are equal exactly when the widget is not as wanted: hidden but to be seen, or
        // shown but to be hidden. isHidden() is asked because isVisible() is also false for every
        // child while the window itself is not shown.
        if (widget->isHidden() == s.control(c).visible)
            widget->setVisible(s.control(c).visible);
        widget->setEnabled(s.control(c).enabled);
    }
    if (windowTitle() != s.window.WindowCaption + m_titleSuffix)
        setWindowTitle(s.window.WindowCaption + m_titleSuffix);

    if (s.window.Focus != Control::None) {
        // After the loop above, because a widget that is hidden or disabled cannot take the focus.
        if (QWidget *target = widgetFor(s.window.Focus))
            target->setFocus(Qt::OtherFocusReason);
        // The request holds once; left standing, each later refresh would pull the focus back.
        s.window.Focus = Control::None;
    }
    // Sent last, when the window and the state agree; the live feed follows it. A receiver must
    // not call refresh() directly, as that would send the signal again without end.
    emit refreshed();
}

// ---------------------------------------------------------------- handlers

void TForm1::Button1Click()
{
    m_register.Button1Click();
    refresh();
}

// Enter in one of the entry fields, passed on by eventFilter().
void TForm1::EntryKeyEnter()
{
    m_register.EnterKey();
    refresh();
}

void TForm1::Button2Click()
{
    // "Start Tournament": the engine's start handler runs the whole tournament,
    // showing the fight dialogs modally, and returns when it is over.
    if (!m_tournament)
        return;
    runTournament([this] { return m_tournament->Button2Click(); });
}

// Every call that starts, goes on with or corrects a tournament from this window runs through
// here. The engine's fight dialogs keep handling events while `run` is at work, so m_running is
// what stops a second run or correction in the meantime. The first refresh() greys out the menu
// entries, the second shows the result.
void TForm1::runTournament(const std::function<RunOutcome()> &run)
{
    m_running = true;
    refresh();
    const RunOutcome outcome = run();
    m_running = false;
    refresh();
    if (outcome == RunOutcome::Quit) {
        // The scorer ended the program in a fight dialog: no further question.
        m_quitConfirmed = true;
        // The flag set above lets closeEvent() accept without its question. quit() then ends the
        // program even when another window, such as the hall display, is still open.
        close();
        QCoreApplication::quit();
    }
}

// A true result also promises that m_tournament is not null; the callers use it without a further
// test.
bool TForm1::mayCorrect() const
{
    return m_tournament && !m_running && isInteractive();
}

void TForm1::FightsListClick()
{
    if (!mayCorrect() || m_state.log.isEmpty())
        return;
    FightsDialog list(m_state, *m_tournament, m_prompter, this);
    if (list.exec() != QDialog::Accepted)
        return;
    // Both are read while the dialog still exists. The correction starts after exec() has
    // returned, so the list is closed by then.
    const int entry = list.chosenEntry();
    const int winner = list.chosenWinner();
    runTournament([this, entry, winner] { return m_tournament->correctFinished(entry, winner); });
}

void TForm1::correctBracketLine(RichEdit column, int line)
{
    if (!mayCorrect())
        return;
    // The line is looked up in the log of decided fights; an empty line or a pair without a
    // decision gives a negative entry, and the double click does nothing.
    const int entry = loggedEntryAt(m_state, column, line);
    if (entry < 0)
        return;
    const int winner = askCorrection(this, *m_tournament, m_prompter, m_state, entry);
    // 0 means that no winner was chosen and the result stays.
    if (winner != 0)
        runTournament([this, entry, winner] { return m_tournament->correctFinished(entry, winner); });
}

void TForm1::UndoLastDecisionClick()
{
    // Asked again here because the key, the button and the menu entry all lead to this handler.
    if (!mayCorrect() || !m_tournament->mayUndoFinished())
        return;
    const bool en = m_state.english();
    // Yes takes back the places: No is the default.
    if (!m_prompter.askYesNo(Prompter::Icon::Warning, caption(Text::UndoCaption, en), undoFinishedQuestion(m_state, en),
                             Prompter::Answer::No))
        return;
    runTournament([this] { return m_tournament->undoFinished(); });
}

void TForm1::Button3Click()
{
    RatingClick(m_state);
    refresh();
    // Told after the change is complete, so that a listener that writes the state down writes the
    // new order.
    if (m_listener)
        m_listener->tournamentChanged(ChangeListener::Change::Window);
}

void TForm1::Button4Click()
{
    // "Save Doc File": the protocol documents fill or save; the handler
    // disables the button while it runs and repaints the window as it goes.
    if (m_saveDocFile)
        m_saveDocFile();
    refresh();
}

void TForm1::Button5Click()
{
    m_register.Button5Click();
    refresh();
}

void TForm1::Button6Click()
{
    m_register.Button6Click();
    refresh();
}

void TForm1::Button7Click()
{
    // The free function that resets the state, named with its namespace because the member of the
    // same name hides it. It returns false when nothing was reset; then neither the listener nor
    // the information dialog is called.
    const bool reset = armscore::Button7Click(m_state, m_prompter);
    refresh();
    if (reset && m_listener)
        m_listener->tournamentChanged(ChangeListener::Change::Window);
    // Last, so that the listener knows of the emptied event before the dialog opens and waits for
    // the scorer.
    if (reset && m_showInfo)
        m_showInfo();
}

void TForm1::PopupMenu1Popup(const QPoint &viewportPos)
{
    // The line under the pointer is set first, because whether it may be deleted is asked of the
    // register next.
    m_register.PopupMenu1Popup(RichEdit1->lineAt(viewportPos));
    delete1->setEnabled(m_register.deleteEnabled());
    Reduct1->setEnabled(true);
}

void TForm1::Reduct1Click()
{
    m_register.Reduct1Click();
    refresh();
}

void TForm1::delete1Click()
{
    m_register.delete1Click();
    refresh();
}

void TForm1::Label1Click()
{
    if (!m_footer.webAddress.isEmpty())
        m_prompter.openExternally(m_footer.webAddress);
}

void TForm1::Label2Click()
{
    if (!m_footer.mailAddress.isEmpty())
        m_prompter.openExternally(QStringLiteral("mailto:") + m_footer.mailAddress);
}

// The guide is made at the first request and then kept, so the reference stays good as long as
// this window lives.
GuideWindow &TForm1::guide()
{
    // A window of its own: no dialog that holds the main window holds it.
    if (!m_guide)
        m_guide = std::make_unique<GuideWindow>();
    return *m_guide;
}

void TForm1::ScorersGuideClick()
{
    guide().showGuide(m_state.english());
}

void TForm1::showGuideFor(const QWidget *window)
{
    const QString page = guidePageOf(window);
    // A window without a page of its own opens the guide at its contents.
    guide().showPage(page.isEmpty() ? QStringLiteral("index") : page, m_state.english());
}

GuideKey::GuideKey(TForm1 *main) : QObject(main), m_main(main) {}

// Sees the events of the whole application and takes out one: a plain F1 on a widget.
bool GuideKey::eventFilter(QObject *watched, QEvent *event)
{
    // Objects that are no widgets receive events too; the cast to QWidget below is right only
    // after this test.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // A key held down repeats, and only the first press counts. F1 with a modifier is left to
    // others.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || key->isAutoRepeat())
        return false;
    const QWidget *window = static_cast<QWidget *>(watched)->window();
    // The guide does not call itself; its window gets the key as usual.
    if (qobject_cast<const GuideWindow *>(window))
        return false;
    m_main->showGuideFor(window);
    // The key ends here. Passed on, a widget without use for it would hand it to its parent, and
    // the guide would be called once more for each.
    return true;
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Both the main Enter key and the one of the number block count. The event is used up by
        // the return below, so the field itself does not act on it as well.
        if (enter && (watched == Edit1 || watched == Edit3 || watched == Edit4 || watched == Edit5 ||
                      watched == ComboBox1)) {
            EntryKeyEnter();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first showing opens the information dialog, not a later one after the window was
    // hidden. m_showInfo must be set by then, or no dialog comes at the start.
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (m_showInfo)
            QTimer::singleShot(0, this, [this] { m_showInfo(); });
    }
}

// Asks one question before the program ends: about the unsaved protocol when there is one,
// otherwise the plain one, with Cancel as the default. An end already confirmed, here or in a
// fight dialog, is not asked about again.
void TForm1::closeEvent(QCloseEvent *event)
{
    if (m_quitConfirmed) {
        event->accept();
        return;
    }
    const bool en = m_state.english();
    bool confirmed = false;
    if (protocolUnsaved(m_state)) {
        // The results would be lost with the program: the question of New Tournament.
        confirmed = mayDropUnsavedProtocol(m_state, m_prompter);
    } else {
        confirmed = m_prompter.message(Prompter::Icon::Warning, caption(Text::ExitCaption, en),
                                       caption(UiText::MainExitQuestion, en), Prompter::Buttons::OkCancel,
                                       Prompter::Answer::Cancel) == Prompter::Answer::Ok;
    }
    if (confirmed) {
        // Remembered, so that a second close event on the way out passes without a question.
        m_quitConfirmed = true;
        event->accept();
    } else {
        // An ignored close event leaves the window open and the event as it was.
        event->ignore();
        refresh();
    }
}

} // namespace armscore
