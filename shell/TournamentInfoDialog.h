#pragma once

// The Tournament Info dialog: type of event, weight class, arm, event name,
// venue, date and table number. While it is shown the main window takes no
// input. Its language button switches the whole interface.

#include "engine/Interfaces.h"
#include "engine/TournamentState.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace armscore {

class TForm1;

class TForm14 : public QWidget {
    Q_OBJECT

public:
    TForm14(TournamentState &state, Prompter &prompter, TForm1 *mainWindow);

    // Shows the dialog for a new event: empty fields (or the previous event's
    // data when KeepEventInfo is on), in the language chosen last.
    void showInfo();
    // Shows the dialog again during an event, filled with its information and
    // in the language of the moment, to correct it. Accept takes complete data
    // only; the register and the results stay. Once a tournament has been run
    // the type of event and the arm cannot be changed.
    void showForCorrection();
    bool correcting() const { return m_correcting; }
    // Told when a correction was accepted and the dialog closed.
    void setInfoCorrected(std::function<void()> corrected) { m_infoCorrected = std::move(corrected); }
    bool acceptPending() const { return m_acceptPending; }
    // Told when the information or the language changed (Change::Information).
    void setChangeListener(ChangeListener *listener) { m_listener = listener; }
    // Told when the scorer switched the language, to remember it.
    void setLanguageChosen(std::function<void(bool english)> chosen) { m_languageChosen = std::move(chosen); }

    QLabel *Label1;        // heading
    QLabel *Label11;       // "Type of Event"
    QComboBox *ComboBox3;  // type of event
    QLabel *Label12;       // "*" of the type of event
    QLabel *Label3;        // "Weight Class"
    QLineEdit *Edit2;      // weight class
    QLabel *Label9;        // "*" of the weight class
    QLabel *Label4;        // "Arm"
    QComboBox *ComboBox1;  // arm
    QLabel *Label10;       // "*" of the arm
    QLabel *Label2;        // "Event Name"
    QLineEdit *Edit1;      // event name
    QLabel *Label13;       // "Division"
    QLineEdit *Edit6;      // division (the taken class's, or free text)
    QLabel *Label5;        // "Venue"
    QLineEdit *Edit4;      // venue
    QLabel *Label6;        // "Date"
    QLineEdit *Edit5;      // date
    QLabel *Label7;        // "Table Number"
    QComboBox *ComboBox2;  // table number
    QCheckBox *CheckBox1;  // keep team-mates apart in the 1st Tour
    QLabel *Label8;        // message line
    QPushButton *Button1;  // Accept
    QPushButton *BitBtn1;  // language switch
    QTimer *Timer1;        // takes the focus once after creation

public slots:
    void FormShow();
    void Button1Click();
    void BitBtn1Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyCaptions(bool english);
    // The whole interface in the language: this dialog, the main window.
    void applyLanguage(bool english);
    void setMarksVisible(bool visible);
    void setCorrecting(bool correcting);
    // The fields from the event's information, the lists matched in either language.
    void fillFromEvent();

    TournamentState &m_state;
    Prompter &m_prompter;
    TForm1 *m_main;
    bool m_acceptPending = false;
    bool m_correcting = false;
    std::function<void()> m_infoCorrected;
    std::function<void(bool)> m_languageChosen;
    ChangeListener *m_listener = nullptr;
    void notify();
};

} // namespace armscore
