#pragma once

// The competition window ("Results..."): the classes recorded, the team
// standings (for every class or a chosen set), each puller's results across
// classes, the exports, and how many records wait to be sent. It follows the
// store by itself: another table's record (a server's notification, a change
// of the file) shows at once.

#include "competition/CompetitionRecorder.h"
#include "competition/CompetitionStore.h"
#include "engine/Interfaces.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace armscore {

class CompetitionWindow : public QWidget {
    Q_OBJECT

public:
    CompetitionWindow(CompetitionStore &store, CompetitionRecorder &recorder, Prompter &prompter,
                      std::function<bool()> english, QWidget *parent = nullptr);

    // Reads the store again and shows what it holds.
    void refresh();
    // The recorded tournament of a line of the classes table: its final table, and its protocol opened.
    void showTournament(int row);

    QTabWidget *Tabs;
    QTableWidget *ClassesTable;
    QTableWidget *StandingsTable;
    QListWidget *ClassFilter; // classes counted in the standings; none checked: all
    QTableWidget *PullersTable;
    QLabel *WaitingLabel;
    QPushButton *BookButton;
    QPushButton *CsvButton;
    QPushButton *RefreshButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();
    void exportBook();
    void exportCsv();
    void refreshStandings();
    void showWaiting();

    CompetitionStore &m_store;
    CompetitionRecorder &m_recorder;
    Prompter &m_prompter;
    std::function<bool()> m_english;
    QTimer *m_soon;
    QVector<RecordSummary> m_summaries;
    bool m_filling = false;
};

} // namespace armscore
