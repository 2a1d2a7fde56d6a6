#pragma once

// The About box of the Help menu: the program's version, its licence and the
// libraries it is built with, in the language of the moment.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace armscore {

// The box's text: name and version, what the program is, the licence, and
// one line per library used.
QString aboutText(bool english);

class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(bool english, QWidget *parent = nullptr);

    QLabel *AboutText;
    QPushButton *AboutOk;
};

// Opens the box over `parent` without blocking; it goes when closed.
void showAbout(QWidget *parent, bool english);

} // namespace armscore
