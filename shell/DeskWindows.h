#pragma once

// The organiser's desk's windows, on the competition open: "Divisions"
// (each division's name, weight classes and arms), "Registration" (the
// athletes, searched as one types; add, edit, withdraw, import from a
// spreadsheet with a preview), "Weigh-in" (the weight measured puts the
// athlete into his class at once) and "Classes" (every class with its
// athletes and status, the tables' queues, the class lists), and the dialog
// of "Take Class...". Each reads the store again when another desk or table
// changes it.

#include "competition/AthleteImport.h"
#include "competition/OrganiserDesk.h"
#include "engine/Interfaces.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;

namespace armscore {

using EnglishNow = std::function<bool()>;

// A window of the desk: its store, its prompter, the language of the moment,
// and a refresh soon after the store tells of a change.
class DeskWindow : public QWidget {
    Q_OBJECT

public:
    DeskWindow(CompetitionStore &store, Prompter &prompter, EnglishNow english, QWidget *parent);
    virtual void refresh() = 0;

protected:
    void showEvent(QShowEvent *event) override;
    bool en() const { return m_english(); }
    void showError(const QString &why);

    CompetitionStore &m_store;
    OrganiserDesk m_desk;
    Prompter &m_prompter;
    EnglishNow m_english;
    QTimer *m_soon;
};

class DivisionsWindow : public DeskWindow {
    Q_OBJECT

public:
    DivisionsWindow(CompetitionStore &store, Prompter &prompter, EnglishNow english, QWidget *parent = nullptr);
    void refresh() override;
    // Saves every row; false after the first refusal was shown.
    bool SaveClick();
    void AddClick();
    void RemoveClick();

    QTableWidget *DivisionsTable; // name, weight classes, arms
    QPushButton *AddButton;
    QPushButton *RemoveButton;
    QPushButton *SaveButton;

private:
    void addRow(const Division &division);
    QVector<Division> m_divisions; // as read, by row
    bool m_editing = false;        // unsaved rows: a refresh leaves them
};

class AthleteDialog : public QDialog {
    Q_OBJECT

public:
    AthleteDialog(OrganiserDesk &desk, const QVector<Division> &divisions, const Athlete &athlete, bool english,
                  QWidget *parent = nullptr);
    void accept() override;
    const Athlete &athlete() const { return m_athlete; }

    QLineEdit *NameEdit;
    QLineEdit *TeamEdit;
    QLineEdit *LevelEdit;
    QComboBox *DivisionBox;
    QLineEdit *YearEdit;
    QComboBox *ArmsBox;
    QLabel *Message;

private:
    OrganiserDesk &m_desk;
    QVector<Division> m_divisions;
    Athlete m_athlete;
    bool m_english;
};

class ImportDialog : public QDialog {
    Q_OBJECT

public:
    ImportDialog(OrganiserDesk &desk, const SpreadsheetRows &rows, bool english, QWidget *parent = nullptr);
    void accept() override;
    const ImportPreview &shownPreview() const { return m_preview; }
    const ImportResult &stored() const { return m_result; }

    QTableWidget *ColumnsTable; // the file's first lines, a field chosen above each column
    QCheckBox *HeaderBox;
    QLabel *AcceptedLabel;
    QLabel *RefusedLabel;
    QListWidget *RefusedList;
    QPushButton *RegisterButton;

private:
    void refreshPreview();

    OrganiserDesk &m_desk;
    SpreadsheetRows m_rows;
    QVector<QComboBox *> m_fields;
    ImportPreview m_preview;
    ImportResult m_result;
    bool m_english;
};

class RegistrationWindow : public DeskWindow {
    Q_OBJECT

public:
    RegistrationWindow(CompetitionStore &store, Prompter &prompter, EnglishNow english, QWidget *parent = nullptr);
    void refresh() override;
    void AddClick();
    void EditClick();
    void WithdrawClick();
    void ImportClick();
    // The import of a file chosen already: its preview, then what it stored.
    void importFile(const QString &path);

    QLineEdit *SearchEdit;
    QTableWidget *AthletesTable;
    QLabel *CountLabel;
    QPushButton *AddButton;
    QPushButton *EditButton;
    QPushButton *WithdrawButton;
    QPushButton *ImportButton;

    // Shown modally by the buttons; tests answer them.
    std::function<int(QDialog &)> execDialog;

private:
    void search();
    int chosen() const; // index into m_athletes, -1 for none
    QVector<Division> m_divisions;
    QVector<Athlete> m_athletes;
    AthleteSearch m_search;
};

class WeighInWindow : public DeskWindow {
    Q_OBJECT

public:
    WeighInWindow(CompetitionStore &store, Prompter &prompter, EnglishNow english, QWidget *parent = nullptr);
    void refresh() override;
    void WeighClick();

    QLineEdit *SearchEdit;
    QTableWidget *AthletesTable; // name, team, division, weight, class
    QLineEdit *WeightEdit;
    QPushButton *WeighButton;
    QLabel *ResultLabel; // the class weighed into, at once

private:
    void search();
    QVector<Division> m_divisions;
    QVector<Athlete> m_athletes;
    AthleteSearch m_search;
};

class ClassesWindow : public DeskWindow {
    Q_OBJECT

public:
    ClassesWindow(CompetitionStore &store, Prompter &prompter, EnglishNow english, QWidget *parent = nullptr);
    void refresh() override;
    void AddToQueueClick();
    void RemoveFromQueueClick();
    void moveInQueue(int by);
    void ListsClick();
    void CsvClick();

    QTableWidget *ClassesTable; // division, class, arm, athletes, status, queue, estimated end
    QComboBox *TableBox;        // the table whose queue the buttons change
    QPushButton *AddToQueueButton;
    QPushButton *RemoveFromQueueButton;
    QPushButton *UpButton;
    QPushButton *DownButton;
    QPushButton *ListsButton;
    QPushButton *CsvButton;
    const QVector<ClassEntry> &classes() const { return m_classes; }

private:
    QStringList queueOf(const QString &table) const;
    int chosen() const;
    QVector<ClassEntry> m_classes;
};

// "Take Class...": the classes of the competition, open ones first; the one chosen.
class TakeClassDialog : public QDialog {
    Q_OBJECT

public:
    TakeClassDialog(const QVector<ClassEntry> &classes, bool english, QWidget *parent = nullptr);
    QString classId() const;

    QTableWidget *ClassesTable;

private:
    QVector<ClassEntry> m_classes;
};

} // namespace armscore
