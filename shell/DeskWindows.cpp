/*
 * The organiser's windows for divisions, registration, weigh-in and classes, with their dialogs,
 * and the dialog in which a table picks a class. Each window reads through m_desk into a vector
 * whose index is also the table's row, sends changes back through m_desk, and then refresh() reads
 * everything again. Signals of the store lead to the same refresh() through the short timer
 * m_soon. As a refresh rebuilds the rows, the selection is remembered by id and not by row. The
 * divisions window differs: edits stay in its table until they are saved, and m_editing holds
 * refreshes off meanwhile.
 */
#include "shell/DeskWindows.h"

#include "competition/ClassLists.h"
#include "competition/CompetitionCaptions.h"
#include "competition/DeskCaptions.h"
#include "documents/ProtocolDocument.h"
#include "engine/AtomicFile.h"
#include "engine/TournamentState.h"
#include "shell/GuideWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace armscore {

using D = DeskText;

namespace {

// An editable table keeps Qt's usual ways of starting an edit; the others cannot be edited at all.
QTableWidget *table(QWidget *parent, const char *name, bool editable = false)
{
    auto *t = new QTableWidget(parent);
    t->setObjectName(QLatin1String(name));
    if (!editable)
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    return t;
}

QPushButton *button(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    // In a dialog Qt makes push buttons auto-default, and Enter in a field would then press one of
    // them; here a button acts only when it is pressed itself.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *edit(QWidget *parent, const char *name, int most)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(most);
    return e;
}

// The row must exist already, so callers set the row count first. The table owns the new items and
// deletes those they replace.
void setRow(QTableWidget *t, int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size(); ++c)
        t->setItem(row, c, new QTableWidgetItem(cells[c]));
}

// Columns must exist before a resize mode is set on one of them. The general mode comes first,
// since set afterwards it would overwrite the stretched column's.
void headings(QTableWidget *t, const QStringList &texts, int stretch)
{
    t->setColumnCount(int(texts.size()));
    t->setHorizontalHeaderLabels(texts);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(stretch, QHeaderView::Stretch);
}

// Returns a pointer into the caller's vector, good only until that vector changes, or null for an
// id that is not there. Callers have to allow for null, for instance with an athlete who has no
// division.
const Division *divisionOf(const QVector<Division> &divisions, const QString &id)
{
    for (const Division &d : divisions)
        if (d.id == id)
            return &d;
    return nullptr;
}

// The enum value is stored with the item, so callers select and read by value and depend neither
// on the order of the items nor on the language.
void fillArms(QComboBox *box, bool en)
{
    box->clear();
    for (DivisionArms a : {DivisionArms::Left, DivisionArms::Right, DivisionArms::Both})
        box->addItem(armsName(a, en), int(a));
}

// The athletes' table of registration and weigh-in: one row an athlete.
QStringList athleteRow(const Athlete &a, const QVector<Division> &divisions, bool en, bool full)
{
    // With an unknown division both its name and the weight class stay empty, as a class can be
    // worked out only from the division's limits.
    const Division *d = divisionOf(divisions, a.divisionId);
    const QString weightClass = d ? athleteClass(a, *d) : QString();
    // Withdrawn comes before not weighed; an athlete who is weighed and still entered has an empty
    // status.
    const QString status = a.withdrawn ? caption(D::Withdrawn, en)
                           : a.weight.isEmpty() ? caption(D::NotWeighed, en)
                                                : QString();
    // Six cells for the weigh-in, nine for registration. Their order has to match the headings
    // each window sets in its refresh().
    if (!full)
        return {a.name, a.team, d ? d->name : QString(), a.weight, weightClass, status};
    return {a.name,
            a.team,
            a.level,
            d ? d->name : QString(),
            a.birthYear > 0 ? QString::number(a.birthYear) : QString(),
            armsName(a.arms, en),
            a.weight,
            weightClass,
            status};
}

} // namespace

// ---------------------------------------------------------------- DeskWindow

DeskWindow::DeskWindow(CompetitionStore &store, Prompter &prompter, EnglishNow english, QWidget *parent)
    : QWidget(parent, Qt::Window), m_store(store), m_desk(store), m_prompter(prompter), m_english(std::move(english))
{
    setGuidePage(this, QStringLiteral("desk")); // F1: the guide's page of this window
    // Gathers bursts of signals into one refresh, because start() on a running timer begins the
    // wait again: signals at 0, 50 and 100 ms give a single refresh at 250 ms.
    m_soon = new QTimer(this);
    m_soon->setSingleShot(true);
    m_soon->setInterval(150);
    connect(m_soon, &QTimer::timeout, this, [this] {
        // A hidden window does not read the store; showEvent() catches up.
        if (isVisible())
            refresh();
    });
    // The list works because the three signals have the same type. qOverload picks the start()
    // without an argument, which uses the interval set above.
    for (auto signal : {&CompetitionStore::deskChanged, &CompetitionStore::changed, &CompetitionStore::tablesChanged})
        connect(&m_store, signal, m_soon, qOverload<>(&QTimer::start));
}

// The store is told to watch at each showing, and the full refresh brings in whatever the timer
// skipped while the window was hidden.
void DeskWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_store.watch();
    refresh();
}

void DeskWindow::showError(const QString &why)
{
    m_prompter.error(caption(D::DeskCaption, en()), why);
}

// ---------------------------------------------------------------- Divisions

DivisionsWindow::DivisionsWindow(CompetitionStore &store, Prompter &prompter, EnglishNow english, QWidget *parent)
    : DeskWindow(store, prompter, std::move(english), parent)
{
    setObjectName(QStringLiteral("DivisionsWindow"));
    DivisionsTable = table(this, "DivisionsTable", true);
    // Replaces the triggers left by table(): a single click or a key press already opens a cell
    // for editing.
    DivisionsTable->setEditTriggers(QAbstractItemView::AllEditTriggers);
    AddButton = button(this, "AddButton");
    RemoveButton = button(this, "RemoveButton");
    SaveButton = button(this, "SaveButton");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AddButton);
    buttons->addWidget(RemoveButton);
    buttons->addStretch(1);
    buttons->addWidget(SaveButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DivisionsTable, 1);
    layout->addLayout(buttons);
    connect(AddButton, &QPushButton::clicked, this, &DivisionsWindow::AddClick);
    connect(RemoveButton, &QPushButton::clicked, this, &DivisionsWindow::RemoveClick);
    connect(SaveButton, &QPushButton::clicked, this, &DivisionsWindow::SaveClick);
    // Any change of a cell counts as unsaved work, and from then on refresh() leaves the rows
    // alone. Code that fills the table itself has to block this signal.
    connect(DivisionsTable, &QTableWidget::itemChanged, this, [this] { m_editing = true; });
    resize(900, 420);
}

// Appends one row for refresh() and AddClick(). Name and limits are ordinary cells, while the arms
// are a combo box placed over the third column.
void DivisionsWindow::addRow(const Division &d)
{
    const bool english = en();
    const int row = DivisionsTable->rowCount();
    DivisionsTable->insertRow(row);
    DivisionsTable->setItem(row, 0, new QTableWidgetItem(d.name));
    DivisionsTable->setItem(row, 1, new QTableWidgetItem(limitsText(d.limits)));
    auto *arms = new QComboBox(DivisionsTable);
    // The name uses the row at the time of insertion; removing a row above does not rename the
    // box.
    arms->setObjectName(QStringLiteral("ArmsBox%1").arg(row));
    fillArms(arms, english);
    // Set before the connection below, so filling the box does not count as an edit. The signal
    // blocker in refresh() covers the table but not this box.
    arms->setCurrentIndex(arms->findData(int(d.arms)));
    connect(arms, &QComboBox::currentIndexChanged, this, [this] { m_editing = true; });
    DivisionsTable->setCellWidget(row, 2, arms);
}

// Titles and button texts are renewed each time, but the rows only while nothing is unsaved. A
// change made elsewhere therefore waits until the organiser has saved.
void DivisionsWindow::refresh()
{
    const bool english = en();
    setWindowTitle(caption(D::DivisionsCaption, english) + QStringLiteral(" — ") + m_store.info().name);
    AddButton->setText(caption(D::AddDivision, english));
    RemoveButton->setText(caption(D::RemoveDivision, english));
    SaveButton->setText(caption(D::SaveDivisions, english));
    if (m_editing)
        return; // the organiser's unsaved rows stay
    QString why;
    m_divisions = m_desk.divisions(&why);
    // Filling the cells emits itemChanged, which would set m_editing and stop the refreshes that
    // follow.
    const QSignalBlocker quiet(DivisionsTable);
    DivisionsTable->setRowCount(0);
    headings(DivisionsTable, {caption(D::ColumnDivision, english), caption(D::ColumnLimits, english),
                              caption(D::ColumnArms, english)},
             1);
    // Row i now stands for m_divisions[i]. Rows added later lie beyond the end of that vector, and
    // this is how RemoveClick() and SaveClick() tell new rows from stored ones.
    for (const Division &d : m_divisions)
        addRow(d);
    m_editing = false;
}

// The new row lives in the table alone until SaveClick() stores it.
void DivisionsWindow::AddClick()
{
    addRow({QString(), int(m_divisions.size()), QString(), {}, DivisionArms::Both});
    m_editing = true;
    DivisionsTable->setCurrentCell(DivisionsTable->rowCount() - 1, 0);
    // Opens the name cell at once, so the organiser can type without another click.
    DivisionsTable->editItem(DivisionsTable->item(DivisionsTable->rowCount() - 1, 0));
}

// A stored division is removed from the store right away, not at the next save; a row never saved
// just leaves the table.
void DivisionsWindow::RemoveClick()
{
    const int row = DivisionsTable->currentRow();
    if (row < 0)
        return;
    // With three stored divisions, rows 0 to 2 go through the store and row 3 is a new one. If the
    // store refuses, the row stays.
    if (row < m_divisions.size()) {
        QString why;
        if (!m_desk.removeDivision(m_divisions[row].id, en(), &why)) {
            showError(why);
            return;
        }
        // Vector and table lose the same position, otherwise the rows below would stand for the
        // wrong divisions.
        m_divisions.removeAt(row);
    }
    DivisionsTable->removeRow(row);
}

// Saves from the top and stops at the first refusal. The rows above it are stored by then, and
// m_editing stays set so that no refresh discards the rest. Returns true when every row was
// stored.
bool DivisionsWindow::SaveClick()
{
    const bool english = en();
    for (int row = 0; row < DivisionsTable->rowCount(); ++row) {
        // A stored division is the starting point for its row, so fields the table does not show,
        // such as the id, are carried over. A new row starts from an empty division.
        Division d = row < m_divisions.size() ? m_divisions[row] : Division{};
        d.name = DivisionsTable->item(row, 0) ? DivisionsTable->item(row, 0)->text() : QString();
        const QString limits = DivisionsTable->item(row, 1) ? DivisionsTable->item(row, 1)->text() : QString();
        const LimitsCheck check = parseLimits(limits);
        // Limits that cannot be parsed are passed on as the typed words, "70 x 80" as "70", "x"
        // and "80", so saveDivision() judges what was entered and not an empty list.
        d.limits = check.problem ? limits.split(QLatin1Char(' '), Qt::SkipEmptyParts) : check.limits;
        if (auto *arms = qobject_cast<QComboBox *>(DivisionsTable->cellWidget(row, 2)))
            d.arms = DivisionArms(arms->currentData().toInt());
        QString why;
        if (!m_desk.saveDivision(d, english, &why)) {
            // Puts the cursor on the likely cell: the name if the message quotes it, otherwise the
            // limits. The test for an empty name is needed because every text contains the empty
            // one.
            DivisionsTable->setCurrentCell(row, why.contains(d.name) && !d.name.isEmpty() ? 0 : 1);
            showError(why);
            return false;
        }
        // Keeps the vector in step with the rows saved so far, which matters when a later row is
        // refused. New rows follow the stored ones, so the first of them has row equal to size()
        // and append() lands on the right index.
        if (row < m_divisions.size())
            m_divisions[row] = d;
        else
            m_divisions.append(d);
    }
    // Has to be cleared first, or refresh() would return before reading the saved divisions.
    m_editing = false;
    refresh();
    return true;
}

// ---------------------------------------------------------------- Athlete dialog

AthleteDialog::AthleteDialog(OrganiserDesk &desk, const QVector<Division> &divisions, const Athlete &athlete,
                             bool en, QWidget *parent)
    : QDialog(parent), m_desk(desk), m_divisions(divisions), m_athlete(athlete), m_english(en)
{
    setObjectName(QStringLiteral("AthleteDialog"));
    setWindowTitle(caption(D::AthleteCaption, en));
    // The fields take 20 characters more than the limits, so a text slightly too long is not cut
    // off unnoticed while it is typed or pasted.
    NameEdit = edit(this, "NameEdit", MaxNameLength + 20);
    TeamEdit = edit(this, "TeamEdit", MaxTeamLength + 20);
    LevelEdit = edit(this, "LevelEdit", MaxLevelLength + 20);
    YearEdit = edit(this, "YearEdit", 4);
    // Up to four digits; an empty field is allowed and means that the year is not known.
    YearEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), YearEdit));
    DivisionBox = new QComboBox(this);
    DivisionBox->setObjectName(QStringLiteral("DivisionBox"));
    for (const Division &d : divisions)
        DivisionBox->addItem(d.name, d.id);
    ArmsBox = new QComboBox(this);
    ArmsBox->setObjectName(QStringLiteral("ArmsBox"));
    fillArms(ArmsBox, en);
    Message = new QLabel(this);
    Message->setObjectName(QStringLiteral("Message"));
    Message->setStyleSheet(QStringLiteral("color: red;"));
    Message->setWordWrap(true);
    Message->setTextFormat(Qt::PlainText);
    NameEdit->setText(athlete.name);
    TeamEdit->setText(athlete.team);
    LevelEdit->setText(athlete.level);
    YearEdit->setText(athlete.birthYear > 0 ? QString::number(athlete.birthYear) : QString());
    // findData() gives -1 for an unknown division, which becomes 0: the dialog then starts with
    // the first one.
    DivisionBox->setCurrentIndex(std::max(0, int(DivisionBox->findData(athlete.divisionId))));
    // Sets the arms to those the selected division contests. Once connected below, it runs at any
    // change of division, so it also replaces the arms of an athlete registered earlier.
    auto armsOfDivision = [this] {
        const Division *d = divisionOf(m_divisions, DivisionBox->currentData().toString());
        if (d)
            ArmsBox->setCurrentIndex(ArmsBox->findData(int(d->arms)));
    };
    // An empty id marks a new athlete. A registered one keeps the arms he entered, and the
    // connection follows later so that selecting his division above does not overwrite them.
    if (athlete.id.isEmpty())
        armsOfDivision();
    else
        ArmsBox->setCurrentIndex(ArmsBox->findData(int(athlete.arms)));
    // A new athlete enters the arms his division contests.
    connect(DivisionBox, &QComboBox::currentIndexChanged, this, armsOfDivision);

    auto *form = new QFormLayout;
    form->addRow(caption(D::ColumnName, en), NameEdit);
    form->addRow(caption(D::ColumnTeam, en), TeamEdit);
    form->addRow(caption(D::ColumnLevel, en), LevelEdit);
    form->addRow(caption(D::ColumnDivision, en), DivisionBox);
    form->addRow(caption(D::ColumnYear, en), YearEdit);
    form->addRow(caption(D::ColumnArmsEntered, en), ArmsBox);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(caption(D::SaveDivisions, en));
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    box->button(QDialogButtonBox::Cancel)->setText(caption(CompetitionText::Cancel, en));
    connect(box, &QDialogButtonBox::accepted, this, &AthleteDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &AthleteDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Message);
    layout->addWidget(box);
    // The height follows the contents, but the width is at least 480.
    resize(sizeHint().expandedTo(QSize(480, 0)));
}

// Closes the dialog only after the athlete has been stored. On a bad year or a refusal it stays
// open with the reason in Message and the entries untouched.
void AthleteDialog::accept()
{
    // Starts from the athlete passed in, so what the form does not show, such as the id and the
    // weight, is kept.
    Athlete a = m_athlete;
    a.name = NameEdit->text();
    a.team = TeamEdit->text();
    a.level = LevelEdit->text();
    a.divisionId = DivisionBox->currentData().toString();
    a.arms = DivisionArms(ArmsBox->currentData().toInt());
    bool ok = true;
    // No year is stored as 0, which the constructor shows as an empty field. ok tells a wrong
    // entry from an empty one.
    a.birthYear = parseBirthYear(YearEdit->text(), &ok).value_or(0);
    if (!ok) {
        Message->setText(caption(D::BadYear, m_english).arg(YearEdit->text()));
        YearEdit->setFocus();
        return;
    }
    QString why;
    // Any result other than Stored counts as a refusal, and its text is shown.
    if (m_desk.saveAthlete(a, m_english, &why) != OrganiserDesk::Registered::Stored) {
        Message->setText(why);
        NameEdit->setFocus();
        return;
    }
    m_athlete = a;
    QDialog::accept();
}

// ---------------------------------------------------------------- Import dialog

ImportDialog::ImportDialog(OrganiserDesk &desk, const SpreadsheetRows &rows, bool en, QWidget *parent)
    : QDialog(parent), m_desk(desk), m_rows(rows), m_english(en)
{
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(caption(D::ImportCaption, en));
    bool header = false;
    // The guess sets the starting choice of the boxes and the header check box; the user can
    // change both.
    const QVector<ImportField> guessed = guessColumns(rows, &header);
    ColumnsTable = table(this, "ColumnsTable");
    // Rows of a file may differ in length, so the widest decides: four guessed columns and a row
    // of six cells give six columns.
    int columns = int(guessed.size());
    for (const QStringList &r : rows.rows)
        columns = std::max(columns, int(r.size()));
    // At most eight lines serve as a sample, while the preview works on the whole file. Table row
    // 0 holds the field boxes, so line r of the file is in table row r + 1.
    const int shown = std::min(int(rows.rows.size()), 8);
    ColumnsTable->setColumnCount(columns);
    ColumnsTable->setRowCount(shown + 1);
    for (int c = 0; c < columns; ++c) {
        auto *box = new QComboBox(ColumnsTable);
        box->setObjectName(QStringLiteral("FieldBox%1").arg(c));
        for (int f = 0; f < ImportFieldCount; ++f)
            box->addItem(importFieldName(ImportField(f), en), f);
        // Columns beyond the guess are set to Ignore. The box is connected after this, because
        // refreshPreview() uses HeaderBox and the labels, which do not exist yet.
        box->setCurrentIndex(box->findData(int(guessed.value(c, ImportField::Ignore))));
        connect(box, &QComboBox::currentIndexChanged, this, [this] { refreshPreview(); });
        ColumnsTable->setCellWidget(0, c, box);
        m_fields.append(box);
        // value() gives an empty text where a line is shorter than the widest one.
        for (int r = 0; r < shown; ++r)
            ColumnsTable->setItem(r + 1, c, new QTableWidgetItem(rows.rows[r].value(c)));
    }
    ColumnsTable->setVerticalHeaderLabels({});
    ColumnsTable->horizontalHeader()->hide();
    ColumnsTable->resizeColumnsToContents();
    HeaderBox = new QCheckBox(caption(D::ImportHeaderRow, en), this);
    HeaderBox->setObjectName(QStringLiteral("HeaderBox"));
    // Set before the connection, again so that no preview runs while widgets are still to be made.
    HeaderBox->setChecked(header);
    connect(HeaderBox, &QCheckBox::toggled, this, [this] { refreshPreview(); });
    AcceptedLabel = new QLabel(this);
    AcceptedLabel->setObjectName(QStringLiteral("AcceptedLabel"));
    RefusedLabel = new QLabel(this);
    RefusedLabel->setObjectName(QStringLiteral("RefusedLabel"));
    RefusedList = new QListWidget(this);
    RefusedList->setObjectName(QStringLiteral("RefusedList"));
    RegisterButton = button(this, "RegisterButton");
    auto *cancel = button(this, "CancelButton");
    cancel->setText(caption(CompetitionText::Cancel, en));
    connect(RegisterButton, &QPushButton::clicked, this, &ImportDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &ImportDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RegisterButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ColumnsTable, 2);
    layout->addWidget(HeaderBox);
    layout->addWidget(AcceptedLabel);
    layout->addWidget(RefusedLabel);
    layout->addWidget(RefusedList, 1);
    layout->addLayout(buttons);
    resize(900, 560);
    // Comes last, when all the widgets it fills exist.
    refreshPreview();
}

// Works out from the chosen fields which lines can be registered and which are refused, against
// the divisions and athletes in the store now. It writes nothing; accept() stores the m_preview
// left here.
void ImportDialog::refreshPreview()
{
    QVector<ImportField> columns;
    // m_fields is in column order, so the position in this list is the column in the file.
    for (QComboBox *box : m_fields)
        columns.append(ImportField(box->currentData().toInt()));
    QString why;
    m_preview = previewImport(m_rows, columns, HeaderBox->isChecked(), m_desk.divisions(&why), m_desk.athletes(&why),
                              m_english);
    AcceptedLabel->setText(caption(D::ImportAccepted, m_english).arg(m_preview.accepted.size()));
    RefusedLabel->setText(caption(D::ImportRefused, m_english).arg(m_preview.refused.size()));
    RefusedList->clear();
    for (const ImportRefusal &r : m_preview.refused)
        RefusedList->addItem(caption(D::ImportLine, m_english).arg(r.line).arg(r.reason));
    RegisterButton->setText(caption(D::ImportRegister, m_english).arg(m_preview.accepted.size()));
    // With no acceptable line there is nothing to register, and the button is off.
    RegisterButton->setEnabled(!m_preview.accepted.isEmpty());
}

// Stores the preview last shown. On failure the reason takes the place of the count of refused
// lines and the dialog stays open; on success m_result is left for the caller to report.
void ImportDialog::accept()
{
    m_result = storeImport(m_desk, m_preview, m_english);
    if (!m_result.ok) {
        RefusedLabel->setText(m_result.why);
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- Registration

RegistrationWindow::RegistrationWindow(CompetitionStore &store, Prompter &prompter, EnglishNow english,
                                       QWidget *parent)
    : DeskWindow(store, prompter, std::move(english), parent)
{
    setObjectName(QStringLiteral("RegistrationWindow"));
    // The dialogs run through this member, so another function can answer them without a window
    // being shown.
    execDialog = [](QDialog &d) { return d.exec(); };
    SearchEdit = edit(this, "SearchEdit", 200);
    SearchEdit->setClearButtonEnabled(true);
    AthletesTable = table(this, "AthletesTable");
    CountLabel = new QLabel(this);
    CountLabel->setObjectName(QStringLiteral("CountLabel"));
    AddButton = button(this, "AddButton");
    EditButton = button(this, "EditButton");
    WithdrawButton = button(this, "WithdrawButton");
    ImportButton = button(this, "ImportButton");
    auto *top = new QHBoxLayout;
    auto *searchLabel = new QLabel(this);
    searchLabel->setObjectName(QStringLiteral("SearchLabel"));
    searchLabel->setBuddy(SearchEdit);
    top->addWidget(searchLabel);
    top->addWidget(SearchEdit, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AddButton);
    buttons->addWidget(EditButton);
    buttons->addWidget(WithdrawButton);
    buttons->addStretch(1);
    buttons->addWidget(CountLabel);
    buttons->addStretch(1);
    buttons->addWidget(ImportButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(AthletesTable, 1);
    layout->addLayout(buttons);
    connect(SearchEdit, &QLineEdit::textChanged, this, &RegistrationWindow::search);
    connect(AddButton, &QPushButton::clicked, this, &RegistrationWindow::AddClick);
    connect(EditButton, &QPushButton::clicked, this, &RegistrationWindow::EditClick);
    connect(WithdrawButton, &QPushButton::clicked, this, &RegistrationWindow::WithdrawClick);
    connect(ImportButton, &QPushButton::clicked, this, &RegistrationWindow::ImportClick);
    // The slot takes no arguments, so row and column are dropped; the double click has already
    // made its row the current one.
    connect(AthletesTable, &QTableWidget::cellDoubleClicked, this, &RegistrationWindow::EditClick);
    resize(1100, 640);
}

// Reads divisions and athletes again and rebuilds the table, then brings back the selection and
// the search filter.
void RegistrationWindow::refresh()
{
    const bool english = en();
    setWindowTitle(caption(D::RegistrationCaption, english) + QStringLiteral(" — ") + m_store.info().name);
    findChild<QLabel *>(QStringLiteral("SearchLabel"))->setText(caption(D::Search, english));
    AddButton->setText(caption(D::AddAthlete, english));
    EditButton->setText(caption(D::EditAthlete, english));
    ImportButton->setText(caption(D::ImportAthletes, english));
    QString why;
    m_divisions = m_desk.divisions(&why);
    // Must be taken before m_athletes is replaced: chosen() is a row of the table still showing
    // the old list.
    const QString keep = chosen() >= 0 ? m_athletes[chosen()].id : QString();
    m_athletes = m_desk.athletes(&why);
    // The search gets the very list the table shows, so the indexes it finds are row numbers.
    m_search.setAthletes(m_athletes);
    // Going down to no rows first also drops the old selection and the hidden marks.
    AthletesTable->setRowCount(0);
    headings(AthletesTable,
             {caption(D::ColumnName, english), caption(D::ColumnTeam, english), caption(D::ColumnLevel, english),
              caption(D::ColumnDivision, english), caption(D::ColumnYear, english),
              caption(D::ColumnArmsEntered, english), caption(D::ColumnWeight, english),
              caption(D::ColumnClass, english), caption(D::ColumnStatus, english)},
             0);
    AthletesTable->setRowCount(int(m_athletes.size()));
    // Withdrawn athletes are in neither count: of ten with two withdrawn and five of the others
    // weighed, the label gets 8 and 5.
    int weighed = 0, active = 0;
    for (int i = 0; i < m_athletes.size(); ++i) {
        setRow(AthletesTable, i, athleteRow(m_athletes[i], m_divisions, english, true));
        if (!m_athletes[i].withdrawn) {
            ++active;
            weighed += !m_athletes[i].weight.isEmpty();
        }
        // Another desk may have added or removed athletes, so the one selected before is found by
        // his id.
        if (m_athletes[i].id == keep)
            AthletesTable->selectRow(i);
    }
    CountLabel->setText(caption(D::Registered, english).arg(active).arg(weighed));
    // New rows are all visible, so the filter in the search field has to be applied again.
    search();
}

// Rows are hidden and not removed, which keeps a row number valid as an index in m_athletes.
void RegistrationWindow::search()
{
    QVector<bool> shown(m_athletes.size(), false);
    for (int i : m_search.find(SearchEdit->text()))
        shown[i] = true;
    for (int i = 0; i < m_athletes.size(); ++i)
        AthletesTable->setRowHidden(i, !shown[i]);
    const int row = chosen();
    const bool english = en();
    WithdrawButton->setText(row >= 0 && m_athletes[row].withdrawn ? caption(D::ReinstateAthlete, english)
                                                                  : caption(D::WithdrawAthlete, english));
}

// Gives -1 without a usable row. A row hidden by the search counts as none, so editing or
// withdrawing cannot touch an athlete who is not on the screen.
int RegistrationWindow::chosen() const
{
    const int row = AthletesTable->currentRow();
    return row >= 0 && row < m_athletes.size() && !AthletesTable->isRowHidden(row) ? row : -1;
}

void RegistrationWindow::AddClick()
{
    // The empty id of a fresh athlete makes the dialog treat him as new; the first division is
    // just a starting choice.
    Athlete fresh;
    if (!m_divisions.isEmpty())
        fresh.divisionId = m_divisions.first().id;
    AthleteDialog dialog(m_desk, m_divisions, fresh, en(), this);
    if (execDialog(dialog) == QDialog::Accepted)
        refresh();
}

void RegistrationWindow::EditClick()
{
    const int row = chosen();
    if (row < 0)
        return;
    AthleteDialog dialog(m_desk, m_divisions, m_athletes[row], en(), this);
    if (execDialog(dialog) == QDialog::Accepted)
        refresh();
}

// The same button withdraws and reinstates, depending on the athlete's present state.
void RegistrationWindow::WithdrawClick()
{
    const int row = chosen();
    if (row < 0)
        return;
    const Athlete &a = m_athletes[row];
    const bool english = en();
    // Only withdrawing is confirmed, with No as the default answer; reinstating goes ahead at
    // once.
    if (!a.withdrawn && !m_prompter.askYesNo(Prompter::Icon::None, caption(D::RegistrationCaption, english),
                                             caption(D::WithdrawQuestion, english).arg(a.name), Prompter::Answer::No))
        return;
    QString why;
    if (!m_desk.setWithdrawn(a.id, !a.withdrawn, &why))
        showError(why);
    // Also after an error, so the table shows what the store really holds.
    refresh();
}

void RegistrationWindow::ImportClick()
{
    const QString path = m_prompter.openFileName(caption(D::ImportCaption, en()), caption(D::ImportFilter, en()));
    if (!path.isEmpty())
        importFile(path);
}

// Does the work once a path is known: read the file, let the user settle the columns, report the
// outcome. Cancelling the dialog stores nothing.
void RegistrationWindow::importFile(const QString &path)
{
    const bool english = en();
    QString why;
    // No value means the file could not be read, and why then holds the reason to show.
    const std::optional<SpreadsheetRows> rows = readSpreadsheet(path, english, &why);
    if (!rows) {
        showError(why);
        return;
    }
    ImportDialog dialog(m_desk, *rows, english, this);
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    // These numbers come from the storing itself and not from the preview.
    m_prompter.information(caption(D::ImportCaption, english),
                           caption(D::ImportDone, english).arg(dialog.stored().stored).arg(dialog.stored().refused.size()));
    refresh();
}

// ---------------------------------------------------------------- Weigh-in

WeighInWindow::WeighInWindow(CompetitionStore &store, Prompter &prompter, EnglishNow english, QWidget *parent)
    : DeskWindow(store, prompter, std::move(english), parent)
{
    setObjectName(QStringLiteral("WeighInWindow"));
    SearchEdit = edit(this, "SearchEdit", 200);
    SearchEdit->setClearButtonEnabled(true);
    AthletesTable = table(this, "AthletesTable");
    WeightEdit = edit(this, "WeightEdit", MaxWeightLength);
    // Digits with a decimal point or comma, as the register's weight field.
    WeightEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), WeightEdit));
    WeighButton = button(this, "WeighButton");
    WeighButton->setDefault(true);
    ResultLabel = new QLabel(this);
    ResultLabel->setObjectName(QStringLiteral("ResultLabel"));
    ResultLabel->setTextFormat(Qt::PlainText);
    QFont big = ResultLabel->font();
    // 1.4 times the usual size, so 10 points become 14: the result should be readable from beside
    // the scales.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    ResultLabel->setFont(big);
    auto *searchLabel = new QLabel(this);
    searchLabel->setObjectName(QStringLiteral("SearchLabel"));
    auto *weightLabel = new QLabel(this);
    weightLabel->setObjectName(QStringLiteral("WeightLabel"));
    auto *top = new QHBoxLayout;
    top->addWidget(searchLabel);
    top->addWidget(SearchEdit, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(weightLabel);
    bottom->addWidget(WeightEdit);
    bottom->addWidget(WeighButton);
    bottom->addWidget(ResultLabel, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(AthletesTable, 1);
    layout->addLayout(bottom);
    connect(SearchEdit, &QLineEdit::textChanged, this, &WeighInWindow::search);
    connect(WeighButton, &QPushButton::clicked, this, &WeighInWindow::WeighClick);
    // Enter weighs the selected athlete, after which WeighClick() returns to the search. With the
    // search's own Enter below, the whole weigh-in can be done from the keyboard.
    connect(WeightEdit, &QLineEdit::returnPressed, this, &WeighInWindow::WeighClick);
    // Enter in the search goes to the weight of the first athlete found.
    connect(SearchEdit, &QLineEdit::returnPressed, this, [this] {
        // Stops at the first row the filter left visible; if nothing was found, the focus stays in
        // the search.
        for (int i = 0; i < AthletesTable->rowCount(); ++i) {
            if (!AthletesTable->isRowHidden(i)) {
                AthletesTable->selectRow(i);
                WeightEdit->setFocus();
                WeightEdit->selectAll();
                return;
            }
        }
    });
    resize(900, 600);
}

void WeighInWindow::refresh()
{
    const bool english = en();
    setWindowTitle(caption(D::WeighInCaption, english) + QStringLiteral(" — ") + m_store.info().name);
    findChild<QLabel *>(QStringLiteral("SearchLabel"))->setText(caption(D::Search, english));
    findChild<QLabel *>(QStringLiteral("WeightLabel"))->setText(caption(D::ColumnWeight, english));
    WeighButton->setText(caption(D::WeighButton, english));
    QString why;
    m_divisions = m_desk.divisions(&why);
    const int row = AthletesTable->currentRow();
    // Taken while m_athletes still matches the rows on the screen.
    const QString keep = row >= 0 && row < m_athletes.size() ? m_athletes[row].id : QString();
    QVector<Athlete> all = m_desk.athletes(&why);
    m_athletes.clear();
    // Withdrawn athletes are left out, so a row is an index in this shorter list and not in the
    // one read from the store.
    for (const Athlete &a : all)
        if (!a.withdrawn)
            m_athletes.append(a);
    // Given the filtered list as well; with the full one the indexes found would point to the
    // wrong rows.
    m_search.setAthletes(m_athletes);
    AthletesTable->setRowCount(0);
    headings(AthletesTable,
             {caption(D::ColumnName, english), caption(D::ColumnTeam, english), caption(D::ColumnDivision, english),
              caption(D::ColumnWeight, english), caption(D::ColumnClass, english), caption(D::ColumnStatus, english)},
             0);
    AthletesTable->setRowCount(int(m_athletes.size()));
    for (int i = 0; i < m_athletes.size(); ++i) {
        setRow(AthletesTable, i, athleteRow(m_athletes[i], m_divisions, english, false));
        if (m_athletes[i].id == keep)
            AthletesTable->selectRow(i);
    }
    search();
}

// Hides what does not match and leaves the rows in place, so they still agree with m_athletes.
void WeighInWindow::search()
{
    QVector<bool> shown(m_athletes.size(), false);
    for (int i : m_search.find(SearchEdit->text()))
        shown[i] = true;
    for (int i = 0; i < m_athletes.size(); ++i)
        AthletesTable->setRowHidden(i, !shown[i]);
}

// Weighs in one or two steps: the first call may answer that a question is needed, and the second
// carries the user's consent. Nothing happens without a visible selected row.
void WeighInWindow::WeighClick()
{
    const bool english = en();
    const int row = AthletesTable->currentRow();
    if (row < 0 || row >= m_athletes.size() || AthletesTable->isRowHidden(row))
        return;
    // A copy, because m_soon can refresh the window and replace m_athletes while the question is
    // open.
    const Athlete a = m_athletes[row];
    // false means that nobody has agreed yet. AskTaken then brings the class and who has taken it,
    // for the question below.
    OrganiserDesk::Weighed w = m_desk.weigh(a.id, WeightEdit->text(), false, english);
    if (w.result == OrganiserDesk::Weighed::Result::AskTaken) {
        const Division *d = divisionOf(m_divisions, a.divisionId);
        const QString title = classTitle(d ? d->name : QString(), w.weightClass);
        // No is the default; with it the typed weight stays in the field and the second call is
        // not made.
        if (!m_prompter.askYesNo(Prompter::Icon::Warning, caption(D::WeighInCaption, english),
                                 caption(D::TakenQuestion, english).arg(title, w.takenBy), Prompter::Answer::No))
            return;
        w = m_desk.weigh(a.id, WeightEdit->text(), true, english);
    }
    // Covers the first call and the repeated one. The entry is kept and gets the focus, so it can
    // be corrected.
    if (w.result != OrganiserDesk::Weighed::Result::Weighed) {
        m_prompter.information(caption(D::WeighInCaption, english), w.message);
        WeightEdit->setFocus();
        return;
    }
    // Written before the field is cleared, since the text quotes the weight from it.
    ResultLabel->setText(caption(D::WeighedInto, english).arg(a.name, WeightEdit->text().trimmed(), w.weightClass));
    WeightEdit->clear();
    refresh();
    SearchEdit->setFocus();
    // The old search text is left selected, so typing the next name replaces it.
    SearchEdit->selectAll();
}

// ---------------------------------------------------------------- Classes

ClassesWindow::ClassesWindow(CompetitionStore &store, Prompter &prompter, EnglishNow english, QWidget *parent)
    : DeskWindow(store, prompter, std::move(english), parent)
{
    setObjectName(QStringLiteral("ClassesWindow"));
    ClassesTable = table(this, "ClassesTable");
    TableBox = new QComboBox(this);
    TableBox->setObjectName(QStringLiteral("TableBox"));
    // The number's text is the name of the queue: it is compared with queueTable and handed to
    // setQueue().
    for (int n = 1; n <= 10; ++n)
        TableBox->addItem(QString::number(n));
    AddToQueueButton = button(this, "AddToQueueButton");
    RemoveFromQueueButton = button(this, "RemoveFromQueueButton");
    UpButton = button(this, "UpButton");
    DownButton = button(this, "DownButton");
    ListsButton = button(this, "ListsButton");
    CsvButton = button(this, "CsvButton");
    auto *tableLabel = new QLabel(this);
    tableLabel->setObjectName(QStringLiteral("TableLabel"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(tableLabel);
    buttons->addWidget(TableBox);
    buttons->addWidget(AddToQueueButton);
    buttons->addWidget(RemoveFromQueueButton);
    buttons->addWidget(UpButton);
    buttons->addWidget(DownButton);
    buttons->addStretch(1);
    buttons->addWidget(ListsButton);
    buttons->addWidget(CsvButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ClassesTable, 1);
    layout->addLayout(buttons);
    connect(AddToQueueButton, &QPushButton::clicked, this, &ClassesWindow::AddToQueueClick);
    connect(RemoveFromQueueButton, &QPushButton::clicked, this, &ClassesWindow::RemoveFromQueueClick);
    // -1 moves toward the front of the queue and 1 toward its end.
    connect(UpButton, &QPushButton::clicked, this, [this] { moveInQueue(-1); });
    connect(DownButton, &QPushButton::clicked, this, [this] { moveInQueue(1); });
    connect(ListsButton, &QPushButton::clicked, this, &ClassesWindow::ListsClick);
    connect(CsvButton, &QPushButton::clicked, this, &ClassesWindow::CsvClick);
    // The estimated ends move with the clock.
    auto *clock = new QTimer(this);
    // Every 30 seconds. It starts m_soon rather than calling refresh(), so the test for a hidden
    // window and the joining with other signals apply here too.
    clock->setInterval(30000);
    connect(clock, &QTimer::timeout, m_soon, qOverload<>(&QTimer::start));
    clock->start();
    resize(1100, 640);
}

void ClassesWindow::refresh()
{
    const bool english = en();
    setWindowTitle(caption(D::ClassesCaption, english) + QStringLiteral(" — ") + m_store.info().name);
    findChild<QLabel *>(QStringLiteral("TableLabel"))->setText(caption(D::QueueTable, english));
    AddToQueueButton->setText(caption(D::AddToQueue, english));
    RemoveFromQueueButton->setText(caption(D::RemoveFromQueue, english));
    UpButton->setText(caption(D::QueueUp, english));
    DownButton->setText(caption(D::QueueDown, english));
    ListsButton->setText(caption(D::ClassLists, english));
    CsvButton->setText(caption(D::ClassListsCsv, english));
    // The selected class is remembered by id before m_classes is read again, as rows may have
    // moved.
    const int row = chosen();
    const QString keep = row >= 0 ? m_classes[row].id : QString();
    QString why;
    m_classes = m_desk.classes(&why);
    const QLocale locale(english ? QLocale::English : QLocale::Russian);
    ClassesTable->setRowCount(0);
    headings(ClassesTable,
             {caption(D::ColumnDivision, english), caption(D::ColumnClass, english), caption(D::ColumnArms, english),
              caption(D::ColumnAthletes, english), caption(D::ColumnStatus, english), caption(D::ColumnQueue, english),
              caption(D::ColumnEstimatedEnd, english)},
             4);
    ClassesTable->setRowCount(int(m_classes.size()));
    for (int i = 0; i < m_classes.size(); ++i) {
        const ClassEntry &c = m_classes[i];
        // Table 2 and position 3 show as "2 / 3"; a class in no queue has an empty cell.
        const QString queue = c.queueTable.isEmpty() ? QString()
                                                     : QStringLiteral("%1 / %2").arg(c.queueTable).arg(c.queuePosition);
        // Only the local time of day is shown for the estimated end, and nothing where there is no
        // estimate.
        setRow(ClassesTable, i,
               {c.division, c.weightClass, armsName(c.arm, english), QString::number(c.athletes.size()),
                statusText(c, english), queue,
                c.estimatedEnd.isValid() ? locale.toString(c.estimatedEnd.toLocalTime().time(), QLocale::ShortFormat)
                                         : QString()});
        if (c.id == keep)
            ClassesTable->selectRow(i);
    }
}

int ClassesWindow::chosen() const
{
    const int row = ClassesTable->currentRow();
    return row >= 0 && row < m_classes.size() ? row : -1;
}

// Gives the ids of one table's queue in order of position, from the classes as last read. The
// queue buttons change this list and hand the whole of it to setQueue().
QStringList ClassesWindow::queueOf(const QString &table) const
{
    QVector<const ClassEntry *> queued;
    for (const ClassEntry &c : m_classes)
        if (c.queueTable == table)
            queued.append(&c);
    // Pointers are sorted, so m_classes keeps the order of the rows.
    std::stable_sort(queued.begin(), queued.end(),
                     [](const ClassEntry *a, const ClassEntry *b) { return a->queuePosition < b->queuePosition; });
    QStringList out;
    for (const ClassEntry *c : queued)
        out.append(c->id);
    return out;
}

// Puts the selected class at the end of the queue of the table in TableBox.
void ClassesWindow::AddToQueueClick()
{
    const int row = chosen();
    if (row < 0)
        return;
    const QString table = TableBox->currentText();
    const ClassEntry c = m_classes[row];
    QString why;
    // Out of another table's queue, at the end of this one's.
    if (!c.queueTable.isEmpty() && c.queueTable != table) {
        // The old queue is written first, without the class. If that fails the method stops, so
        // the class is not added to a second queue while still in the first.
        QStringList other = queueOf(c.queueTable);
        other.removeAll(c.id);
        if (!m_desk.setQueue(c.queueTable, other, &why))
            return showError(why);
    }
    QStringList queue = queueOf(table);
    // A class already in this queue keeps its place and is not moved to the end.
    if (!queue.contains(c.id))
        queue.append(c.id);
    if (!m_desk.setQueue(table, queue, &why))
        showError(why);
    refresh();
    if (row + 1 < ClassesTable->rowCount())
        ClassesTable->selectRow(row + 1); // the next class is queued with one more click
}

void ClassesWindow::RemoveFromQueueClick()
{
    const int row = chosen();
    if (row < 0 || m_classes[row].queueTable.isEmpty())
        return;
    const ClassEntry c = m_classes[row];
    // The queue is written back whole without this class, so those behind it move up.
    QStringList queue = queueOf(c.queueTable);
    queue.removeAll(c.id);
    QString why;
    if (!m_desk.setQueue(c.queueTable, queue, &why))
        showError(why);
    refresh();
}

// Moves the selected class by one place within its queue. From A, B, C, moving C by -1 goes from
// index 2 to 1 and gives A, C, B.
void ClassesWindow::moveInQueue(int by)
{
    const int row = chosen();
    if (row < 0 || m_classes[row].queueTable.isEmpty())
        return;
    const ClassEntry c = m_classes[row];
    QStringList queue = queueOf(c.queueTable);
    const int at = int(queue.indexOf(c.id));
    const int to = at + by;
    // The first class cannot go further up nor the last further down, and nothing is written then.
    if (at < 0 || to < 0 || to >= queue.size())
        return;
    queue.move(at, to);
    QString why;
    if (!m_desk.setQueue(c.queueTable, queue, &why))
        showError(why);
    refresh();
}

// Writes the lists from m_classes, that is, as this window last read them, and then opens the
// document.
void ClassesWindow::ListsClick()
{
    const bool english = en();
    QString path = m_prompter.saveFileName(caption(D::ClassLists, english).remove(QStringLiteral("...")),
                                           caption(D::ClassesCaption, english) + QStringLiteral(".docx"),
                                           QStringLiteral("*.docx|*.docx"));
    if (path.isEmpty())
        return;
    path = withDocxExtension(path);
    QString why;
    if (!writeClassLists(m_classes, m_store.info(), path, english, &why))
        return showError(caption(CompetitionText::ExportFailed, english).arg(why));
    m_prompter.openExternally(path);
}

void ClassesWindow::CsvClick()
{
    const bool english = en();
    QString path = m_prompter.saveFileName(caption(D::ClassesCaption, english),
                                           caption(D::ClassesCaption, english) + QStringLiteral(".csv"),
                                           QStringLiteral("CSV|*.csv"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    // The function returns an error when it fails and nothing when it succeeds, so entering this
    // branch means the file was not written.
    if (const auto failure = writeFileAtomically(path, classListsCsv(m_classes, english)))
        return showError(caption(CompetitionText::ExportFailed, english).arg(fileErrorText(*failure, english)));
    m_prompter.information(caption(D::ClassesCaption, english), caption(CompetitionText::ExportDone, english).arg(path));
}

// ---------------------------------------------------------------- Take Class...

TakeClassDialog::TakeClassDialog(const QVector<ClassEntry> &classes, bool en, QWidget *parent)
    : QDialog(parent), m_classes(classes)
{
    setObjectName(QStringLiteral("TakeClassDialog"));
    setWindowTitle(caption(D::TakeCaption, en));
    // Open classes first, in the order of the divisions; then the others.
    std::stable_sort(m_classes.begin(), m_classes.end(), [](const ClassEntry &a, const ClassEntry &b) {
        // With > on two truth values, true sorts before false, which puts the open classes on top;
        // the stable sort keeps the given order within both groups. m_classes is the dialog's own
        // copy, so the caller's list is not touched.
        return (a.status == ClassEntry::Status::Open) > (b.status == ClassEntry::Status::Open);
    });
    ClassesTable = table(this, "ClassesTable");
    headings(ClassesTable,
             {caption(D::ColumnDivision, en), caption(D::ColumnClass, en), caption(D::ColumnArms, en),
              caption(D::ColumnAthletes, en), caption(D::ColumnStatus, en)},
             4);
    ClassesTable->setRowCount(int(m_classes.size()));
    for (int i = 0; i < m_classes.size(); ++i) {
        const ClassEntry &c = m_classes[i];
        setRow(ClassesTable, i,
               {c.division, c.weightClass, armsName(c.arm, en), QString::number(c.athletes.size()), statusText(c, en)});
    }
    // The first row is selected from the start, so OK straight away takes the first open class if
    // there is one.
    if (!m_classes.isEmpty())
        ClassesTable->selectRow(0);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The menu's caption is used again without its shortcut mark and dots: "&Take Class..." would
    // become "Take Class".
    box->button(QDialogButtonBox::Ok)->setText(caption(D::MenuTakeClass, en).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
    box->button(QDialogButtonBox::Cancel)->setText(caption(CompetitionText::Cancel, en));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ClassesTable, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ClassesTable, 1);
    layout->addWidget(box);
    resize(720, 520);
}

// The row refers to the list as sorted here, so the caller gets an id and not an index. It is
// empty when no row is selected, and it is returned whatever the status of the class.
QString TakeClassDialog::classId() const
{
    const int row = ClassesTable->currentRow();
    return row >= 0 && row < m_classes.size() ? m_classes[row].id : QString();
}

} // namespace armscore
