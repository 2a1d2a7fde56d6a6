#include "shell/CompetitionWindow.h"

#include "competition/CompetitionCaptions.h"
#include "competition/ResultsBook.h"
#include "competition/StateRecord.h"
#include "documents/TemplateStore.h"
#include "documents/WordReplace.h"
#include "engine/TeamName.h"

#include <QUuid>

#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace armscore {

using T = CompetitionText;

namespace {

QTableWidget *table(QWidget *parent, const char *name)
{
    auto *t = new QTableWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    return t;
}

// `stretch`: the column that takes the room left (a name or a team).
void fill(QTableWidget *t, const QStringList &headings, const QVector<QStringList> &rows, int stretch)
{
    t->clear();
    t->setColumnCount(int(headings.size()));
    t->setHorizontalHeaderLabels(headings);
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            t->setItem(r, c, new QTableWidgetItem(QString(rows[r][c]).replace(QChar(0x00A0), QLatin1Char(' '))));
    t->resizeColumnsToContents();
    t->horizontalHeader()->setSectionResizeMode(stretch, QHeaderView::Stretch);
}

QString printedTeam(const QString &team)
{
    const QString shown = teamDisplay(team);
    return shown.isEmpty() ? QStringLiteral("-") : shown;
}

} // namespace

CompetitionWindow::CompetitionWindow(CompetitionStore &store, CompetitionRecorder &recorder, Prompter &prompter,
                                     std::function<bool()> english, QWidget *parent)
    : QWidget(parent, Qt::Window), m_store(store), m_recorder(recorder), m_prompter(prompter),
      m_english(std::move(english))
{
    setObjectName(QStringLiteral("CompetitionWindow"));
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
    filterLayout->addWidget(filterLabel);
    filterLayout->addWidget(ClassFilter);
    standings->addWidget(filterBox);
    standings->addWidget(StandingsTable);
    standings->setStretchFactor(1, 3);
    Tabs->addTab(ClassesTable, QString());
    Tabs->addTab(standings, QString());
    Tabs->addTab(PullersTable, QString());

    WaitingLabel = new QLabel(this);
    WaitingLabel->setObjectName(QStringLiteral("WaitingLabel"));
    WaitingLabel->setTextFormat(Qt::PlainText);
    BookButton = new QPushButton(this);
    BookButton->setObjectName(QStringLiteral("BookButton"));
    CsvButton = new QPushButton(this);
    CsvButton->setObjectName(QStringLiteral("CsvButton"));
    RefreshButton = new QPushButton(this);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(WaitingLabel, 1);
    bottom->addWidget(RefreshButton);
    bottom->addWidget(CsvButton);
    bottom->addWidget(BookButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Tabs, 1);
    layout->addLayout(bottom);

    m_soon = new QTimer(this);
    m_soon->setSingleShot(true);
    m_soon->setInterval(150);
    connect(m_soon, &QTimer::timeout, this, [this] {
        if (isVisible())
            refresh();
    });
    connect(&m_store, &CompetitionStore::changed, m_soon, qOverload<>(&QTimer::start));
    connect(&m_recorder, &CompetitionRecorder::waitingChanged, this, [this] { showWaiting(); });
    connect(&m_recorder, &CompetitionRecorder::recorded, m_soon, qOverload<>(&QTimer::start));
    connect(RefreshButton, &QPushButton::clicked, this, &CompetitionWindow::refresh);
    connect(BookButton, &QPushButton::clicked, this, &CompetitionWindow::exportBook);
    connect(CsvButton, &QPushButton::clicked, this, &CompetitionWindow::exportCsv);
    connect(ClassesTable, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { showTournament(row); });
    connect(ClassFilter, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            refreshStandings();
    });
    resize(960, 600);
    retranslate();
}

void CompetitionWindow::retranslate()
{
    const bool en = m_english();
    setWindowTitle(caption(T::ResultsCaption, en) + QStringLiteral(" — ") + m_store.info().name);
    Tabs->setTabText(0, caption(T::ClassesTab, en));
    Tabs->setTabText(1, caption(T::StandingsTab, en));
    Tabs->setTabText(2, caption(T::PullersTab, en));
    findChild<QLabel *>(QStringLiteral("FilterLabel"))->setText(caption(T::ChooseClasses, en));
    BookButton->setText(caption(T::ExportBook, en));
    CsvButton->setText(caption(T::ExportCsv, en));
    RefreshButton->setText(caption(T::Refresh, en));
    showWaiting();
}

void CompetitionWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_store.watch();
    refresh();
}

void CompetitionWindow::showWaiting()
{
    const bool en = m_english();
    const int waiting = m_recorder.waiting();
    WaitingLabel->setText(waiting > 0 ? caption(T::RecordWaiting, en).arg(waiting)
                                      : caption(T::WaitingNone, en));
}

void CompetitionWindow::refresh()
{
    retranslate();
    const bool en = m_english();
    QString why;
    m_summaries = m_store.summaries(&why);
    const QLocale locale(en ? QLocale::English : QLocale::Russian);
    QVector<QStringList> rows;
    for (const RecordSummary &s : m_summaries) {
        QString type = s.eventType;
        if (s.doubleEvent)
            type += s.secondArm ? QStringLiteral(" (2)") : QStringLiteral(" (1)");
        QString state = s.replacedBy.isEmpty() ? QString() : caption(T::Replaced, en);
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
    QSet<QString> chosen;
    for (int i = 0; i < ClassFilter->count(); ++i)
        if (ClassFilter->item(i)->checkState() == Qt::Checked)
            chosen.insert(ClassFilter->item(i)->data(Qt::UserRole).toString());
    m_filling = true;
    ClassFilter->clear();
    QSet<QString> listed;
    for (const RecordSummary &s : m_summaries) {
        const QString key = classKeyOf(s.eventName, s.weightClass, s.division);
        if (!s.replacedBy.isEmpty() || listed.contains(key))
            continue;
        listed.insert(key);
        auto *item = new QListWidgetItem(s.eventName + QStringLiteral(" ") + classTitle(s.division, s.weightClass),
                                         ClassFilter);
        item->setData(Qt::UserRole, key);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(chosen.contains(key) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    refreshStandings();

    QVector<QStringList> pullers;
    for (const PullerResults &p : pullerResults(m_store.resultLines(&why)))
        for (const ResultLine &l : p.lines)
            pullers.append({p.name, printedTeam(l.team), l.eventName + QStringLiteral(" ") + classTitle(l.division, l.weightClass), l.arm,
                            l.place, l.score});
    fill(PullersTable,
         {caption(T::ColumnName, en), caption(T::ColumnTeam, en), caption(T::ColumnClass, en),
          caption(T::ColumnArm, en), caption(T::ColumnPlace, en), caption(T::ColumnScore, en)},
         pullers, 0);
}

void CompetitionWindow::refreshStandings()
{
    const bool en = m_english();
    QSet<QString> chosen;
    for (int i = 0; i < ClassFilter->count(); ++i)
        if (ClassFilter->item(i)->checkState() == Qt::Checked)
            chosen.insert(ClassFilter->item(i)->data(Qt::UserRole).toString());
    QString why;
    const QVector<TeamStanding> standings = m_store.standings(chosen, &why);
    QVector<QStringList> rows;
    for (int k = 0; k < standings.size(); ++k) {
        QStringList row = {QString::number(k + 1), standings[k].team, QString::number(standings[k].points)};
        for (int n : standings[k].places)
            row.append(QString::number(n));
        rows.append(row);
    }
    QStringList headings = {caption(T::ColumnRank, en), caption(T::ColumnTeam, en),
                            caption(T::ColumnPoints, en)};
    for (int p = 1; p <= 6; ++p)
        headings.append(placeHeading(p, en));
    fill(StandingsTable, headings, rows, 1);
}

void CompetitionWindow::showTournament(int row)
{
    if (row < 0 || row >= m_summaries.size())
        return;
    const bool en = m_english();
    QString why;
    const std::optional<TournamentRecord> record = m_store.record(m_summaries[row].id, &why);
    if (!record) {
        m_prompter.error(caption(T::StoreCaption, en), caption(T::OpenFailed, en).arg(why));
        return;
    }
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("FinalTable"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(caption(T::FinalTable, en) + QStringLiteral(" — ") +
                           classTitle(record->division, record->weightClass) +
                           QStringLiteral(" | ") + record->arm);
    QVector<PullerEntry> pullers = record->pullers;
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
    if (folder.isEmpty() || id.isNull() || !writeRecordProtocol(*record, path, en, &why)) {
        m_prompter.error(caption(T::StoreCaption, en), caption(T::ExportFailed, en).arg(why));
        return;
    }
    m_prompter.openExternally(path);
}

void CompetitionWindow::exportBook()
{
    const bool en = m_english();
    const QString name = m_store.info().name.isEmpty() ? QStringLiteral("results") : m_store.info().name;
    QString path = m_prompter.saveFileName(caption(T::ExportBook, en), name + QStringLiteral(".docx"),
                                           QStringLiteral("*.docx|*.docx"));
    if (path.isEmpty())
        return;
    path = withDocxExtension(path);
    BookContents contents;
    QString why;
    setCursor(Qt::WaitCursor);
    const bool ok = readBookContents(m_store, contents, &why) && writeResultsBook(contents, path, en, &why);
    unsetCursor();
    if (!ok) {
        m_prompter.error(caption(T::StoreCaption, en), caption(T::ExportFailed, en).arg(why));
        return;
    }
    m_prompter.openExternally(path);
}

void CompetitionWindow::exportCsv()
{
    const bool en = m_english();
    const QString name = m_store.info().name.isEmpty() ? QStringLiteral("results") : m_store.info().name;
    QString path = m_prompter.saveFileName(caption(T::ExportCsv, en), name + QStringLiteral(".csv"),
                                           QStringLiteral("CSV|*.csv"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    BookContents contents;
    QString why;
    if (!readBookContents(m_store, contents, &why) || !writeResultsCsv(contents, path, en, &why)) {
        m_prompter.error(caption(T::StoreCaption, en), caption(T::ExportFailed, en).arg(why));
        return;
    }
    m_prompter.information(caption(T::StoreCaption, en), caption(T::ExportDone, en).arg(path));
}

} // namespace armscore
