/*
 * Shows the results of the open competition in three tabs and exports them. refresh() keeps one
 * ResultsReader for the store open now and asks it to read; the answer comes back later by signal
 * to showReading(), which fills the tables and the list of classes. A double click on a class
 * takes the record's id from m_summaries, fetches that record and passes it to showRecord().
 * Exports run in m_export and end in exportFinished(). m_staleWhy decides whether the warning
 * shows, and m_filling keeps a rebuild of the class list from starting another reading.
 */
#include "shell/CompetitionWindow.h"

#include "competition/CompetitionCaptions.h"
#include "competition/ResultsBook.h"
#include "competition/StateRecord.h"
#include "documents/TemplateStore.h"
#include "documents/WordReplace.h"
#include "engine/TeamName.h"
#include "shell/GuideWindow.h"

#include <QUuid>

#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace armscore {

using T = CompetitionText;

namespace {

// Cells are read-only and one whole row is selected at a time, so a row number is enough to tell
// what was chosen.
QTableWidget *table(QWidget *parent, const char *name)
{
    auto *t = new QTableWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    // Columns sized by the first lines, not by every line of a large competition.
    t->horizontalHeader()->setResizeContentsPrecision(400);
    return t;
}

// `stretch`: the column that takes the room left (a name or a team).
void fill(QTableWidget *t, const QStringList &headings, const QVector<QStringList> &rows, int stretch)
{
    // Painting is off while the cells are replaced, so a large table is drawn once; the last line
    // has to turn it on again.
    t->setUpdatesEnabled(false);
    // clear() drops the items and headings but keeps the old dimensions, hence both counts are set
    // anew before the cells.
    t->clear();
    t->setColumnCount(int(headings.size()));
    t->setHorizontalHeaderLabels(headings);
    t->setRowCount(int(rows.size()));
    // The no-break spaces are replaced in a copy of the cell, as the rows passed in are const.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            t->setItem(r, c, new QTableWidgetItem(QString(rows[r][c]).replace(QChar(0x00A0), QLatin1Char(' '))));
    // The widths are measured once here and stay adjustable by hand; the stretched column is set
    // afterwards and takes what is left.
    t->resizeColumnsToContents();
    t->horizontalHeader()->setSectionResizeMode(stretch, QHeaderView::Stretch);
    t->setUpdatesEnabled(true);
}

// No team is an empty cell, as the hall display and the page show it.
QString printedTeam(const QString &team)
{
    return teamDisplay(team);
}

} // namespace

// Builds the widgets without texts and connects them. retranslate() at the end gives the texts,
// and the first reading waits for showEvent().
CompetitionWindow::CompetitionWindow(CompetitionStore &store, CompetitionRecorder &recorder, Prompter &prompter,
                                     std::function<bool()> english, QWidget *parent)
    : QWidget(parent, Qt::Window), m_store(store), m_recorder(recorder), m_prompter(prompter),
      m_english(std::move(english))
{
    setObjectName(QStringLiteral("CompetitionWindow"));
    setGuidePage(this, QStringLiteral("competition")); // F1: the guide's page of this window
    // A window of its own, not one over the main window, so that a fight
    // dialog (modal to the main window) leaves it usable; closing the main
    // window still ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    ClassesTable = table(this, "ClassesTable");
    StandingsTable = table(this, "StandingsTable");
    PullersTable = table(this, "PullersTable");
    ClassFilter = new QListWidget(this);
    ClassFilter->setObjectName(QStringLiteral("ClassFilter"));
    auto *standings = new QSplitter(this);
    auto *filterBox = new QWidget(standings);
    auto *filterLayout = new QVBoxLayout(filterBox);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    auto *filterLabel = new QLabel(filterBox);
    filterLabel->setObjectName(QStringLiteral("FilterLabel"));
    filterLabel->setWordWrap(true); // the standings take the room, not the label
    filterLayout->addWidget(filterLabel);
    filterLayout->addWidget(ClassFilter);
    standings->addWidget(filterBox);
    standings->addWidget(StandingsTable);
    // Index 1 is the standings table: when the window grows it gets the extra width rather than
    // the filter at index 0.
    standings->setStretchFactor(1, 3);
    m_standingsSplit = standings;
    // The tabs get their texts in retranslate() by the indexes 0, 1 and 2, so a change of order
    // here has to be made there too.
    Tabs->addTab(ClassesTable, QString());
    Tabs->addTab(standings, QString());
    Tabs->addTab(PullersTable, QString());

    StaleLabel = new QLabel(this);
    StaleLabel->setObjectName(QStringLiteral("StaleLabel"));
    StaleLabel->setTextFormat(Qt::PlainText);
    StaleLabel->setWordWrap(true);
    StaleLabel->setStyleSheet(QStringLiteral("QLabel { background: #fff3cd; color: #664d03; border: 1px solid #ffcd39; "
                                             "padding: 4px 8px; font-weight: bold; }"));
    StaleLabel->hide();
    WaitingLabel = new QLabel(this);
    WaitingLabel->setObjectName(QStringLiteral("WaitingLabel"));
    WaitingLabel->setTextFormat(Qt::PlainText);
    ExportProgress = new QProgressBar(this);
    ExportProgress->setObjectName(QStringLiteral("ExportProgress"));
    ExportProgress->hide();
    CancelButton = new QPushButton(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->hide();
    BookButton = new QPushButton(this);
    BookButton->setObjectName(QStringLiteral("BookButton"));
    CsvButton = new QPushButton(this);
    CsvButton->setObjectName(QStringLiteral("CsvButton"));
    RefreshButton = new QPushButton(this);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(WaitingLabel, 1);
    bottom->addWidget(ExportProgress, 1);
    bottom->addWidget(CancelButton);
    bottom->addWidget(RefreshButton);
    bottom->addWidget(CsvButton);
    bottom->addWidget(BookButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StaleLabel);
    layout->addWidget(Tabs, 1);
    layout->addLayout(bottom);

    connect(&m_recorder, &CompetitionRecorder::waitingChanged, this, [this] { showWaiting(); });
    // This table's own record: read when the recorder has written it.
    connect(&m_recorder, &CompetitionRecorder::recorded, this, [this] {
        // A hidden window skips the reading; showEvent() refreshes when it is shown again.
        if (isVisible())
            refresh();
    });
    connect(RefreshButton, &QPushButton::clicked, this, &CompetitionWindow::refresh);
    connect(BookButton, &QPushButton::clicked, this, [this] { exportTo(ResultsExport::Kind::Book); });
    connect(CsvButton, &QPushButton::clicked, this, [this] { exportTo(ResultsExport::Kind::Csv); });
    connect(CancelButton, &QPushButton::clicked, &m_export, &ResultsExport::cancel);
    connect(&m_export, &ResultsExport::progress, this, [this](int done, int total) {
        // The maximum goes first, because QProgressBar ignores a value outside its range: with an
        // old maximum of 5, a step of 6 of 10 would be lost.
        ExportProgress->setMaximum(total);
        ExportProgress->setValue(done);
    });
    connect(&m_export, &ResultsExport::finished, this, &CompetitionWindow::exportFinished);
    // The row of the table is also the index in m_summaries, which holds as long as the table is
    // not sorted on its own.
    connect(ClassesTable, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { showTournament(row); });
    connect(ClassFilter, &QListWidget::itemChanged, this, [this] {
        // A tick by the user asks for new standings of the chosen classes. Ticks set while
        // showReading() builds the list are not the user's, and without the m_filling test each
        // reading would lead to the next. Before the first refresh() there is no reader yet.
        if (!m_filling && m_reader)
            m_reader->read(m_english(), chosenClasses());
    });
    resize(960, 600);
    retranslate();
}

CompetitionWindow::~CompetitionWindow() = default;

// With a reader at work, it is dropped and refresh() makes another with the new timing, provided
// the store is open. Without one the timing is just kept for the first reader.
void CompetitionWindow::setReaderTiming(const ResultsReader::Timing &timing)
{
    m_timing = timing;
    if (m_reader) {
        m_reader.reset();
        refresh();
    }
}

// m_english is asked anew at each call, so a change of language appears with the next refresh().
// It needs the widgets of the constructor to exist.
void CompetitionWindow::retranslate()
{
    const bool en = m_english();
    setWindowTitle(caption(T::ResultsCaption, en) + QStringLiteral(" — ") + m_store.info().name);
    Tabs->setTabText(0, caption(T::ClassesTab, en));
    Tabs->setTabText(1, caption(T::StandingsTab, en));
    Tabs->setTabText(2, caption(T::PullersTab, en));
    // This label has no member and is found by its object name, so the name here and in the
    // constructor must stay the same.
    findChild<QLabel *>(QStringLiteral("FilterLabel"))->setText(caption(T::ChooseClasses, en));
    BookButton->setText(caption(T::ExportBook, en));
    CsvButton->setText(caption(T::ExportCsv, en));
    RefreshButton->setText(caption(T::Refresh, en));
    CancelButton->setText(caption(T::Cancel, en));
    showWaiting();
    showStale();
}

void CompetitionWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The standings' columns want the room, the list of classes less of it.
    if (!m_split) {
        // Done at the first showing only, so that a later drag of the splitter is kept. A width of
        // 960 gives 240 and 720; the floor of 400 gives 100 and 300 when the tab has not been laid
        // out yet.
        m_split = true;
        const int room = std::max(m_standingsSplit->width(), 400);
        m_standingsSplit->setSizes({room / 4, room - room / 4});
    }
    refresh();
}

void CompetitionWindow::showWaiting()
{
    const bool en = m_english();
    const int waiting = m_recorder.waiting();
    WaitingLabel->setText(waiting > 0 ? caption(T::RecordWaiting, en).arg(waiting)
                                      : caption(T::WaitingNone, en));
}

// m_staleWhy is the one switch: empty hides the label. The visible text depends on whether the
// store is a server or a file, and the reason itself goes into the tooltip.
void CompetitionWindow::showStale()
{
    const bool en = m_english();
    StaleLabel->setVisible(!m_staleWhy.isEmpty());
    StaleLabel->setText(caption(m_store.address().isServer() ? T::StaleServer : T::StaleFile, en));
    StaleLabel->setToolTip(m_staleWhy);
}

// Returns the keys stored in the items, not their titles, in the form classKeyOf() gives them. No
// tick gives an empty set, which stands for all classes.
QSet<QString> CompetitionWindow::chosenClasses() const
{
    QSet<QString> chosen;
    for (int i = 0; i < ClassFilter->count(); ++i)
        if (ClassFilter->item(i)->checkState() == Qt::Checked)
            chosen.insert(ClassFilter->item(i)->data(Qt::UserRole).toString());
    return chosen;
}

// Only asks for a reading; the tables change later, in showReading(). The texts are renewed first,
// so they follow the language even when the store is closed.
void CompetitionWindow::refresh()
{
    retranslate();
    if (!m_store.isOpen())
        return;
    // A reader of its own for the store open now (the menu may open another).
    const QString store = m_store.address().display() + QLatin1Char('\x1f') + m_store.info().id;
    // The key joins address and competition id with a control character, so the two parts cannot
    // run into each other. Another competition at the same address thus gets a new reader too.
    // Assigning it destroys the previous reader, and its connections go with it.
    if (!m_reader || store != m_readerStore) {
        m_reader = std::make_unique<ResultsReader>(m_store.access(), m_timing);
        m_readerStore = store;
        connect(m_reader.get(), &ResultsReader::reading, this, &CompetitionWindow::showReading);
        connect(m_reader.get(), &ResultsReader::fetched, this, &CompetitionWindow::showRecord);
        connect(m_reader.get(), &ResultsReader::reachableChanged, this, [this](bool reachable) {
            if (reachable)
                return; // the reading that follows says so
            // No reason is known at this point, so the caption's place for one is filled with
            // nothing and the space left over is trimmed.
            m_staleWhy = caption(T::ConnectionLost, m_english()).arg(QString()).trimmed();
            showStale();
        });
    }
    m_reader->read(m_english(), chosenClasses());
}

// A failed reading leaves the tables as they were and just raises the warning, without emitting
// shown(). A good one replaces everything the window displays.
void CompetitionWindow::showReading(const ResultsReading &reading)
{
    if (!reading.ok) {
        m_staleWhy = reading.why.isEmpty() ? caption(T::ConnectionLost, m_english()).arg(QString()).trimmed()
                                           : reading.why;
        showStale();
        return;
    }
    // Cleared by a successful reading alone; a store that merely answers again does not take the
    // warning away.
    m_staleWhy.clear();
    showStale();
    const bool en = m_english();
    // Replaced in the same call as the rows of ClassesTable, because showTournament() uses the row
    // as an index here.
    m_summaries = reading.summaries;
    setWindowTitle(caption(T::ResultsCaption, en) + QStringLiteral(" — ") + reading.info.name);

    // A class whose two arms are not one double event's says so.
    QSet<qsizetype> notOne;
    // first and second are positions in m_summaries, so both records of such a pair are marked and
    // looked up by k below.
    for (const DoubleEventArms &arms : doubleEventArms(m_summaries))
        if (arms.state == DoubleEventArms::State::NotOne)
            notOne.unite({arms.first, arms.second});
    const QLocale locale(en ? QLocale::English : QLocale::Russian);
    QVector<QStringList> rows;
    for (qsizetype k = 0; k < m_summaries.size(); ++k) {
        const RecordSummary &s = m_summaries[k];
        QString type = s.eventType;
        if (s.doubleEvent)
            type += s.secondArm ? QStringLiteral(" (2)") : QStringLiteral(" (1)");
        // Being replaced outranks the note on the two arms: a record with both conditions shows
        // the first one.
        const QString state = !s.replacedBy.isEmpty() ? caption(T::Replaced, en)
                              : notOne.contains(k)    ? caption(T::NotOneDoubleEvent, en)
                                                      : QString();
        // The order of the cells has to match the headings passed to fill() below. A record
        // without a table number shows the computer's host instead, and the end is converted to
        // local time.
        rows.append({s.division, s.weightClass, s.arm, type, QString::number(s.pullerCount), s.winner,
                     s.tableNumber.isEmpty() ? s.host : s.tableNumber,
                     locale.toString(s.endedAt.toLocalTime(), QLocale::ShortFormat), s.eventName, state});
    }
    fill(ClassesTable,
         {caption(T::ColumnDivision, en), caption(T::ColumnClass, en), caption(T::ColumnArm, en),
          caption(T::ColumnType, en), caption(T::ColumnPullers, en), caption(T::ColumnWinner, en),
          caption(T::ColumnTable, en), caption(T::ColumnEndedAt, en),
          caption(T::ColumnEvent, en), caption(T::ColumnStatus, en)},
         rows, 8);

    // The classes to choose from, keeping what was chosen.
    const QSet<QString> chosen = chosenClasses();
    // The ticks were collected above before clear() removes them. From here on itemChanged comes
    // from this code and must be ignored until the flag is down again.
    m_filling = true;
    ClassFilter->clear();
    QSet<QString> listed;
    for (const RecordSummary &s : m_summaries) {
        const QString key = classKeyOf(s.eventName, s.weightClass, s.division);
        // The key has no arm in it, so the left and right arm of one class make a single line.
        // Replaced records make none.
        if (!s.replacedBy.isEmpty() || listed.contains(key))
            continue;
        listed.insert(key);
        auto *item = new QListWidgetItem(s.eventName + QStringLiteral(" ") + classTitle(s.division, s.weightClass),
                                         ClassFilter);
        item->setData(Qt::UserRole, key);
        // Without the selectable flag a line can be ticked but not highlighted, which could be
        // mistaken for a choice.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // A class listed for the first time starts unticked: if others are ticked it stays out of
        // the standings until the user adds it.
        item->setCheckState(chosen.contains(key) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;

    QVector<QStringList> standingRows;
    for (const TeamStanding &t : reading.standings) {
        QStringList row = {QString::number(t.rank), t.team, QString::number(t.points)};
        // The place counts follow rank, team and points, under the six place headings added below:
        // 3 + 6 = 9 columns.
        for (int n : t.places)
            row.append(QString::number(n));
        standingRows.append(row);
    }
    QStringList headings = {caption(T::ColumnRank, en), caption(T::ColumnTeam, en), caption(T::ColumnPoints, en)};
    for (int p = 1; p <= 6; ++p)
        headings.append(placeHeading(p, en));
    fill(StandingsTable, headings, standingRows, 1);

    QVector<QStringList> pullers;
    // One row for each result line, so a puller with three results fills three rows with his name
    // repeated.
    for (const PullerResults &p : reading.pullers)
        for (const ResultLine &l : p.lines)
            pullers.append({p.name, printedTeam(l.team),
                            l.eventName + QStringLiteral(" ") + classTitle(l.division, l.weightClass), l.arm, l.place,
                            l.score});
    fill(PullersTable,
         {caption(T::ColumnName, en), caption(T::ColumnTeam, en), caption(T::ColumnClass, en),
          caption(T::ColumnArm, en), caption(T::ColumnPlace, en), caption(T::ColumnScore, en)},
         pullers, 0);
    emit shown();
}

// Passes the record's id on rather than the row, so a reading that changes the rows before the
// answer arrives does no harm.
void CompetitionWindow::showTournament(int row)
{
    if (row < 0 || row >= m_summaries.size() || !m_reader)
        return;
    m_reader->fetch(m_summaries[row].id);
}

// Shows the final table first and then makes the protocol, so a protocol that cannot be written
// still leaves the table on the screen.
void CompetitionWindow::showRecord(const FetchedRecord &fetched)
{
    const bool en = m_english();
    if (!fetched.found) {
        m_prompter.error(caption(T::StoreCaption, en), caption(T::OpenFailed, en).arg(fetched.why));
        keepInFront();
        return;
    }
    const TournamentRecord *record = &fetched.record;
    QString why;
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("FinalTable"));
    // The dialog is shown without blocking and deletes itself on closing, so several final tables
    // can stand side by side. Its cells hold copies, as the fetched record lasts only for this
    // call.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(caption(T::FinalTable, en) + QStringLiteral(" — ") +
                           classTitle(record->division, record->weightClass) +
                           QStringLiteral(" | ") + record->arm);
    QVector<PullerEntry> pullers = record->pullers;
    // An empty or non-numeric place reads as 0 and is sorted as 99, to the end: "2", "", "1"
    // becomes "1", "2", "". Equal places keep the record's order. A copy is sorted, so the
    // protocol gets the record unchanged.
    std::stable_sort(pullers.begin(), pullers.end(), [](const PullerEntry &a, const PullerEntry &b) {
        const int pa = a.place.toInt(), pb = b.place.toInt();
        return (pa > 0 ? pa : 99) < (pb > 0 ? pb : 99);
    });
    QVector<QStringList> rows;
    for (const PullerEntry &p : pullers)
        rows.append({p.place, p.name, p.level == LevelFiller ? QStringLiteral("-") : p.level, printedTeam(p.team),
                     p.weight == WeightFiller ? QStringLiteral("-") : p.weight, p.score});
    auto *t = table(dialog, "FinalTableView");
    fill(t,
         {caption(T::ColumnPlace, en), caption(T::ColumnName, en), caption(T::ColumnLevel, en),
          caption(T::ColumnTeam, en), caption(T::ColumnWeight, en), caption(T::ColumnScore, en)},
         rows, 1);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(t);
    dialog->resize(640, 520);
    dialog->show();

    // Its protocol, made again from the record in the program's work folder.
    // The record's id comes from the store: only its UUID form names the file.
    const QString folder = TempFolderPath();
    const QUuid id = QUuid::fromString(record->id);
    const QString path = folder + QStringLiteral("protocol-") + id.toString(QUuid::WithoutBraces) + QStringLiteral(".docx");
    // The tests run from left to right: without a folder or with an id that is no UUID, nothing is
    // written.
    if (folder.isEmpty() || id.isNull() || !writeRecordProtocol(*record, path, en, &why)) {
        m_prompter.error(caption(T::StoreCaption, en), caption(T::ExportFailed, en).arg(why));
        keepInFront();
        return;
    }
    m_prompter.openExternally(path);
}

// Asks for a file, prepares the bottom row and starts the export; exportFinished() puts the row
// back. One export runs at a time.
void CompetitionWindow::exportTo(ResultsExport::Kind kind)
{
    if (m_export.isRunning() || !m_store.isOpen())
        return;
    const bool en = m_english();
    const bool book = kind == ResultsExport::Kind::Book;
    const QString name = m_store.info().name.isEmpty() ? QStringLiteral("results") : m_store.info().name;
    QString path = book ? m_prompter.saveFileName(caption(T::ExportBook, en), name + QStringLiteral(".docx"),
                                                  QStringLiteral("*.docx|*.docx"))
                        : m_prompter.saveFileName(caption(T::ExportCsv, en), name + QStringLiteral(".csv"),
                                                  QStringLiteral("CSV|*.csv"));
    // Comes before the test for an empty path, so the window returns to the front after a
    // cancelled file dialog as well.
    keepInFront();
    if (path.isEmpty())
        return;
    // "results" becomes "results.csv", while "Results.CSV" stays as typed because case is ignored.
    if (book)
        path = withDocxExtension(path);
    else if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    // Kept because the finished signal brings only success and reason, not what was exported or
    // where.
    m_exportKind = kind;
    m_exportPath = path;
    // Written in the background; the window stays usable meanwhile.
    ExportProgress->setRange(0, 0);
    // The range of 0 to 0 shows a busy bar until the first progress signal brings the total.
    ExportProgress->setValue(0);
    ExportProgress->setFormat(book ? caption(T::ExportBook, en).remove(QStringLiteral("...")) + QStringLiteral(": %p%")
                                   : QStringLiteral("CSV: %p%"));
    ExportProgress->show();
    CancelButton->show();
    // The bar and the label of waiting records share the same room in the bottom row, so one gives
    // way to the other.
    WaitingLabel->hide();
    BookButton->setEnabled(false);
    CsvButton->setEnabled(false);
    m_export.start(kind, m_store.access(), path, en);
}

void CompetitionWindow::exportFinished(bool ok, const QString &why)
{
    ExportProgress->hide();
    CancelButton->hide();
    WaitingLabel->show();
    BookButton->setEnabled(true);
    CsvButton->setEnabled(true);
    const bool en = m_english();
    // A finished book is opened at once, while a CSV is just reported with its path.
    if (!ok)
        m_prompter.error(caption(T::StoreCaption, en), caption(T::ExportFailed, en).arg(why));
    else if (m_exportKind == ResultsExport::Kind::Book)
        m_prompter.openExternally(m_exportPath);
    else
        m_prompter.information(caption(T::StoreCaption, en), caption(T::ExportDone, en).arg(m_exportPath));
    keepInFront();
}

void CompetitionWindow::keepInFront()
{
    // After its own boxes and dialogs the window is in front again, not the
    // main window behind it.
    if (!isVisible())
        return;
    // raise() puts the window on top and activateWindow() gives it the keyboard; one does not
    // imply the other.
    raise();
    activateWindow();
}

} // namespace armscore
