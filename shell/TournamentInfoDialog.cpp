/*
 * Edits the information of a tournament held in the shared TournamentState, for a new event or as
 * a correction of a running one. Both ways lock the main window, mark the entry as not yet
 * accepted and fill the fields before the window appears. Accepting copies the fields into the
 * state and then closes, and the close handler asks for confirmation before it gives the main
 * window its input back. The language switch works at once on the state and on both windows,
 * without waiting for acceptance. Lists are stored as text in the language of the moment, so
 * reading them back has to match either language.
 */
#include "shell/TournamentInfoDialog.h"

#include "engine/Captions.h"
#include "engine/Tournament.h"
#include "shell/GuideWindow.h"
#include "shell/MainWindow.h"
#include "shell/ShellCaptions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace armscore {

namespace {

// The text format is fixed to plain, so Qt does not take a caption holding something like markup
// for rich text. The parent owns the label and deletes it.
QLabel *plainLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *redLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    QLabel *label = plainLabel(parent, name, text);
    label->setStyleSheet(QStringLiteral("color: red;"));
    return label;
}

void selectText(QComboBox *box, const QString &text)
{
    // findText gives -1 when no item matches, so an unknown text clears the choice just as an
    // empty one does: "11" selects nothing in a list of 1 to 10.
    box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text, Qt::MatchExactly));
}

// The item of an arm stored in either language.
int armIndex(const QString &arm)
{
    // The numbers are the positions in which the constructor adds the arms to ComboBox1, right
    // first and left second. Changing that order means changing this function, and -1 leaves the
    // box without a choice.
    if (matches(arm, Text::RightArm))
        return 0;
    return matches(arm, Text::LeftArm) ? 1 : -1;
}

} // namespace

// All widgets are created before the first call of setMarksVisible or applyCaptions, because both
// use the pointers without a check. The state and the prompter are kept as references and must
// outlive the window.
TForm14::TForm14(TournamentState &state, Prompter &prompter, TForm1 *mainWindow)
    : QWidget(mainWindow, Qt::Tool), m_state(state), m_prompter(prompter), m_main(mainWindow)
{
    setObjectName(QStringLiteral("TForm14"));
    setGuidePage(this, QStringLiteral("tournament-info")); // F1: the guide's page of this window
    setWindowTitle(caption(UiText::InfoDesignCaption, true));

    Label1 = plainLabel(this, "Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);

    Label11 = redLabel(this, "Label11");
    Label3 = redLabel(this, "Label3");
    Label4 = redLabel(this, "Label4");
    Label12 = redLabel(this, "Label12", QStringLiteral("*"));
    Label9 = redLabel(this, "Label9", QStringLiteral("*"));
    Label10 = redLabel(this, "Label10", QStringLiteral("*"));
    Label2 = plainLabel(this, "Label2");
    Label13 = plainLabel(this, "Label13");
    Label5 = plainLabel(this, "Label5");
    Label6 = plainLabel(this, "Label6");
    Label7 = plainLabel(this, "Label7");
    Label8 = redLabel(this, "Label8");
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setWordWrap(true);

    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItems({caption(Text::DoubleEvent, true), caption(Text::OneArmEvent, true)});
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // Digits and "+" only (110+ is the open class), typed or pasted.
    Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+]*")), Edit2));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({caption(Text::RightArm, true), caption(Text::LeftArm, true)});
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit6 = new QLineEdit(this);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit5 = new QLineEdit(this);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    for (int n = 1; n <= 10; ++n)
        ComboBox2->addItem(QString::number(n));
    // Qt selects the first item when a list gets its first entries. Setting -1 keeps "nothing
    // chosen" distinct from a real choice, and Button1Click and closeEvent rely on that.
    for (QComboBox *box : {ComboBox3, ComboBox1, ComboBox2})
        box->setCurrentIndex(-1);
    // The texts go into the journal and the protocol: each has its bound.
    for (QLineEdit *edit : {Edit1, Edit2, Edit4, Edit5, Edit6})
        edit->setMaxLength(MaxInfoLength);
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // A key press goes to the widget with the focus, so the filter has to sit on each field for
    // Enter to accept from wherever the scorer is typing.
    for (QWidget *field : std::initializer_list<QWidget *>{Edit1, Edit2, Edit4, Edit5, Edit6, ComboBox1, ComboBox2,
                                                          ComboBox3, CheckBox1})
        field->installEventFilter(this);

    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TForm14::Button1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm14::BitBtn1Click);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(BitBtn1);
    top->addStretch(1);
    layout->addLayout(top);
    layout->addWidget(Label1);
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    // Each row is caption, field and mark. A null mark means that the field may stay empty, and
    // the third grid column is then left free.
    const std::tuple<QLabel *, QWidget *, QLabel *> rows[] = {
        {Label11, ComboBox3, Label12}, {Label3, Edit2, Label9},  {Label4, ComboBox1, Label10},
        {Label2, Edit1, nullptr},      {Label13, Edit6, nullptr}, {Label5, Edit4, nullptr}, {Label6, Edit5, nullptr},
        {Label7, ComboBox2, nullptr},
    };
    int r = 0;
    for (const auto &[label, field, mark] : rows) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
        if (mark)
            grid->addWidget(mark, r, 2);
        ++r;
    }
    // After the eight rows r is 8, so the check box stands in a ninth row, in the column of the
    // fields and without a caption beside it.
    grid->addWidget(CheckBox1, r, 1);
    // Hidden labels take no room in a layout. The reserved width keeps the fields from changing
    // their size when the marks appear.
    grid->setColumnMinimumWidth(2, fontMetrics().horizontalAdvance(QStringLiteral("**")));
    layout->addLayout(grid);
    layout->addWidget(Label8);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    Label8->hide();
    setMarksVisible(false);
    // Captions come before the size hint is taken, since the hint depends on their length.
    // applyCaptions also changes the window title, which is why the title is set once more below.
    applyCaptions(true);
    BitBtn1->setText(caption(UiText::LanguageButton, true));
    setWindowTitle(caption(UiText::InfoDesignCaption, true));
    // The width is at least 60 letters "x" of the current font. The 0 leaves the height to the
    // layout's own hint.
    resize(sizeHint().expandedTo(QSize(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60, 0)));
    // rect() already has the size set above, so its centre is the offset that puts the middle of
    // the window on the middle of the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);
    Timer1->setSingleShot(true);
    // By the time the 50 ms are over the window may have been closed again or not shown yet. It is
    // raised only if it is visible, so the timer never opens it.
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (isVisible()) {
            raise();
            activateWindow();
        }
    });
    Timer1->start();
}

void TForm14::setMarksVisible(bool visible)
{
    for (QLabel *mark : {Label12, Label9, Label10})
        mark->setVisible(visible);
}

void TForm14::applyCaptions(bool en)
{
    // BitBtn1 is left out here on purpose of the split: its text names the language to switch to
    // and is set by applyLanguage.
    setWindowTitle(caption(UiText::InfoCaption, en));
    Label1->setText(caption(UiText::InfoHeading, en));
    Label11->setText(caption(UiText::TypeOfEvent, en));
    Label3->setText(caption(UiText::WeightClass, en));
    Label4->setText(caption(UiText::Arm, en));
    Label2->setText(caption(UiText::EventName, en));
    Label13->setText(caption(UiText::Division, en));
    Label5->setText(caption(UiText::Venue, en));
    Label6->setText(caption(UiText::Date, en));
    Label7->setText(caption(UiText::TableNumber, en));
    CheckBox1->setText(caption(UiText::KeepTeamsApart, en));
    Button1->setText(caption(UiText::Accept, en));
    // The item texts change in place.
    ComboBox3->setItemText(0, caption(Text::DoubleEvent, en));
    ComboBox3->setItemText(1, caption(Text::OneArmEvent, en));
    ComboBox1->setItemText(0, caption(Text::RightArm, en));
    ComboBox1->setItemText(1, caption(Text::LeftArm, en));
}

void TForm14::showInfo()
{
    // Locks left from a correction are taken off before FormShow fills the fields. show() comes
    // after it, so the window appears with its final contents.
    setCorrecting(false);
    FormShow();
    show();
    raise();
    activateWindow();
    m_main->refresh();
}

void TForm14::showForCorrection()
{
    // A second request while the window is open only brings it to the front. Filling the fields
    // again would throw away what has been typed.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    setCorrecting(true);
    fillFromEvent();
    setMarksVisible(false);
    Label8->hide();
    m_main->setInteractive(false);
    // closeEvent chooses its question by this flag, and a correction counts as accepted only once
    // Button1Click has cleared it.
    m_acceptPending = true;
    show();
    raise();
    activateWindow();
    Edit1->setFocus(Qt::OtherFocusReason);
    m_main->refresh();
}

void TForm14::setCorrecting(bool correcting)
{
    m_correcting = correcting;
    // The type of event, the arm and the language of a tournament already run
    // stay: the run and its protocol were made for them.
    const bool fixed = correcting && m_state.flags.FirstArmDone;
    // A class taken from the competition fixes its division, weight class,
    // arm and type of event: the class is given back to change them.
    const bool taken = !m_state.info.ClassId.isEmpty();
    // The two conditions act separately. With a first arm done and no class taken, both lists and
    // the language button are locked while the weight class can still be edited; with a class
    // taken before any run, the language can still be switched.
    ComboBox3->setEnabled(!fixed && !taken);
    ComboBox1->setEnabled(!fixed && !taken);
    Edit2->setReadOnly(taken);
    Edit6->setReadOnly(taken);
    BitBtn1->setEnabled(!fixed);
}

void TForm14::fillFromEvent()
{
    const TournamentState &s = m_state;
    Edit1->setText(s.info.EventName);
    Edit6->setText(s.info.Division);
    Edit2->setText(s.info.WeightClass);
    ComboBox1->setCurrentIndex(armIndex(s.info.Arm));
    Edit4->setText(s.info.Venue);
    Edit5->setText(s.info.EventDate);
    selectText(ComboBox2, s.info.TableNumber);
    CheckBox1->setChecked(s.info.KeepTeamsApart);
    // The positions follow the order of the items in ComboBox3. A stored type that matches neither
    // text leaves the list without a choice.
    ComboBox3->setCurrentIndex(matches(s.info.EventType, Text::DoubleEvent) ? 0
                               : matches(s.info.EventType, Text::OneArmEvent) ? 1
                                                                               : -1);
}

void TForm14::FormShow()
{
    TournamentState &s = m_state;
    for (QLineEdit *edit : {Edit1, Edit2, Edit4, Edit5, Edit6})
        edit->clear();
    CheckBox1->setChecked(false);
    ComboBox3->setCurrentIndex(-1); // a new event's type is chosen anew
    setMarksVisible(false);
    m_main->setInteractive(false);
    m_acceptPending = true;

    // In the language in force: the one chosen last (the scorer's
    // remembered choice at the first showing).
    applyLanguage(s.english());
    notify();

    // The flag works once: it is switched off after the fields are filled, so the next new event
    // starts without the old data. The focus is set here because applyLanguage has just moved it
    // to the type of event.
    if (s.flags.KeepEventInfo) {
        // The stored texts may be of the other language: the arm and the type
        // are found in either.
        fillFromEvent();
        s.flags.KeepEventInfo = false;
        Edit2->setFocus(Qt::OtherFocusReason);
    }
}

void TForm14::applyLanguage(bool english)
{
    TournamentState &s = m_state;
    // The positions are remembered before the captions change and restored afterwards, as they
    // mean the same in both languages while the texts do not.
    const int arm = ComboBox1->currentIndex();
    const int type = ComboBox3->currentIndex();
    // Stored before applyMainWindowCaptions receives the state, so that the state already carries
    // the new language there.
    s.EnglishUi = english;
    // The button names the other language.
    BitBtn1->setText(caption(UiText::LanguageButton, english));
    applyCaptions(english);
    applyMainWindowCaptions(s);
    Label8->hide();
    setMarksVisible(false);
    // The items change their language in place; what was chosen stays chosen.
    ComboBox1->setCurrentIndex(arm);
    ComboBox3->setCurrentIndex(type);
    m_main->refresh();
    ComboBox3->setFocus(Qt::OtherFocusReason);
}

void TForm14::BitBtn1Click()
{
    // The button is recognised by its caption in either language.
    const bool toEnglish = BitBtn1->text() == caption(UiText::LanguageButton, false);
    applyLanguage(toEnglish);
    // Only a click reports a choice. FormShow also goes through applyLanguage, but showing the
    // window is not a decision to be remembered.
    if (m_languageChosen)
        m_languageChosen(toEnglish);
    notify();
}

void TForm14::Button1Click()
{
    TournamentState &s = m_state;
    const bool en = s.english();
    // This check stands before the first write to the state. A new event takes the other way: its
    // data are stored even when incomplete, and the window stays open with the marks shown.
    if (m_correcting && (Edit2->text().isEmpty() || ComboBox1->currentIndex() < 0)) {
        // A correction takes complete data only: the event keeps what it has.
        setMarksVisible(true);
        Label8->setText(caption(UiText::InfoMissing, en));
        Label8->show();
        return;
    }
    // Cleared before close() is called below, because closeEvent runs inside that call and reads
    // it.
    m_acceptPending = false;
    s.info.EventName = Edit1->text();
    s.info.Division = Edit6->text();
    s.info.WeightClass = Edit2->text();
    s.info.Arm = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
    s.info.Venue = Edit4->text();
    s.info.EventDate = Edit5->text();
    s.info.TableNumber = ComboBox2->currentIndex() >= 0 ? ComboBox2->currentText() : QString();
    s.info.KeepTeamsApart = CheckBox1->isChecked();
    // A missing type does not hold up acceptance: the double event is taken instead. Only the
    // weight class and the arm are required further down.
    s.info.EventType = ComboBox3->currentIndex() >= 0 ? ComboBox3->currentText() : caption(Text::DoubleEvent, en);

    // The title is composed from the values just stored, and refresh() follows so that the main
    // window can show it.
    s.window.ApplicationTitle = Tournament::composeTitle(s.info.WeightClass, s.info.Arm, s.info.TableNumber, en);
    s.window.WindowCaption = s.window.ApplicationTitle;
    m_main->refresh();

    if (!s.info.WeightClass.isEmpty() && !s.info.Arm.isEmpty()) {
        Label8->hide();
        setMarksVisible(false);
        // The scorer can still refuse in closeEvent. The window then stays open, but the accepted
        // data remain in the state.
        close();
    } else {
        setMarksVisible(true);
        Label8->setText(caption(UiText::InfoMissing, en));
        Label8->show();
    }
    notify();
}

void TForm14::closeEvent(QCloseEvent *event)
{
    TournamentState &s = m_state;
    const bool en = s.english();
    const UiText question = m_acceptPending ? UiText::CloseWithoutAccept : UiText::CloseAfterAccept;
    // The question comes before any change. If it is refused, the main window stays locked and the
    // locks of a correction stay as they are.
    if (m_prompter.message(Prompter::Icon::None, caption(UiText::ConfirmCaption, en), caption(question, en),
                           Prompter::Buttons::OkCancel) != Prompter::Answer::Ok) {
        event->ignore();
        return;
    }
    // An event always has a type once the dialog is closed.
    if (ComboBox3->currentIndex() < 0 || s.info.EventType.isEmpty())
        s.info.EventType = caption(Text::DoubleEvent, en);
    event->accept();
    m_main->setInteractive(true);
    // The callback needs m_correcting, so setCorrecting(false) has to come after it. A correction
    // closed without acceptance still has m_acceptPending set and reports nothing.
    if (m_correcting && !m_acceptPending && m_infoCorrected)
        m_infoCorrected();
    setCorrecting(false);
    m_main->refresh();
    m_main->activateWindow();
    notify();
}

void TForm14::notify()
{
    // The listener is optional, so a window without one works the same way.
    if (m_listener)
        m_listener->tournamentChanged(ChangeListener::Change::Information);
}

bool TForm14::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Return is the main key and Enter the one of the number pad. Answering true ends the
        // event here, so the field does not handle the key as well.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Button1Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace armscore
