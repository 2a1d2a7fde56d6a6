#pragma once

// The competition window ("Results..."): the classes recorded, the team
// standings (for every class or a chosen set), each puller's results across
// classes, the exports, and how many records wait to be sent. A window of its
// own beside the main window, usable while a fight dialog waits. It follows
// the store by itself, reading it on a thread of its own: another table's
// record (a server's notification, a change of the file) shows at once; while
// the store cannot be reached it says that the results may be out of date,
// tries again by itself, and reads everything again when the store answers.
// The book and the CSV are written in the background, with their progress
// and a Cancel that leaves no file.

#include "competition/CompetitionRecorder.h"
#include "competition/CompetitionStore.h"
#include "competition/ResultsExport.h"
#include "competition/ResultsReader.h"
#include "engine/Interfaces.h"

#include <QWidget>

#include <memory>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;

namespace armscore {

class CompetitionWindow : public QWidget {
    Q_OBJECT

public:
    CompetitionWindow(CompetitionStore &store, CompetitionRecorder &recorder, Prompter &prompter,
                      std::function<bool()> english, QWidget *parent = nullptr);
    ~CompetitionWindow() override;

    // Reads the store again and shows what it holds (when the reading comes).
    void refresh();
    // The recorded tournament of a line of the classes table: its final table, and its protocol opened.
    void showTournament(int row);
    // How the reader follows the store (the tests follow it closely).
    void setReaderTiming(const ResultsReader::Timing &timing);

    QTabWidget *Tabs;
    QTableWidget *ClassesTable;
    QTableWidget *StandingsTable;
    QListWidget *ClassFilter; // classes counted in the standings; none checked: all
    QTableWidget *PullersTable;
    QLabel *WaitingLabel;
    QLabel *StaleLabel;        // "The results may be out of date: ..."
    QProgressBar *ExportProgress;
    QPushButton *CancelButton; // of the export under way
    QPushButton *BookButton;
    QPushButton *CsvButton;
    QPushButton *RefreshButton;

signals:
    // A reading of the store has been shown.
    void shown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();
    void exportTo(ResultsExport::Kind kind);
    void exportFinished(bool ok, const QString &why);
    void showReading(const ResultsReading &reading);
    void showRecord(const FetchedRecord &fetched);
    void showStale();
    void showWaiting();
    void keepInFront();
    QSet<QString> chosenClasses() const;

    CompetitionStore &m_store;
    CompetitionRecorder &m_recorder;
    Prompter &m_prompter;
    std::function<bool()> m_english;
    ResultsReader::Timing m_timing;
    std::unique_ptr<ResultsReader> m_reader;
    QString m_readerStore; // the store the reader reads (its address and competition)
    ResultsExport m_export;
    ResultsExport::Kind m_exportKind = ResultsExport::Kind::Book;
    QString m_exportPath;
    QVector<RecordSummary> m_summaries;
    QString m_staleWhy; // empty while the store answers
    bool m_filling = false;
    QSplitter *m_standingsSplit = nullptr;
    bool m_split = false; // the split of the standings tab made at the first showing
};

} // namespace armscore
