/*
 * Joins the version, summary, licence and library list into one plain string and shows it in a box
 * that deletes itself. showAbout creates the dialog, its constructor gets the string from
 * aboutText, and aboutText takes its last lines from librariesUsed. Captions are looked up once,
 * with the language flag passed in, so an open box keeps the language it was opened in.
 */
#include "shell/AboutDialog.h"

#include "documents/DocumentLibraries.h"
#include "shell/GuideWindow.h"
#include "shell/ShellCaptions.h"
#include "shell/Version.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace armscore {

namespace {

// The libraries the program is built with, one line each; a part of the
// program that links another library adds its line here.
QStringList librariesUsed()
{
    QStringList lines;
    // qVersion() names the Qt loaded at run time, which can differ from the one compiled against.
    lines << QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion()));
    for (const LibraryVersion &library : documentLibraries())
        lines << QStringLiteral("%1 %2").arg(library.name, library.version);
    return lines;
}

} // namespace

QString aboutText(bool english)
{
    QStringList lines;
    // The empty strings become blank lines between the sections once the list is joined.
    lines << QStringLiteral("Armscore") << caption(UiText::AboutVersion, english).arg(QLatin1String(ArmscoreVersion))
          << QString() << caption(UiText::AboutSummary, english) << QString()
          << caption(UiText::AboutLicence, english) << QString() << caption(UiText::AboutLibraries, english);
    for (const QString &library : librariesUsed())
        lines << QStringLiteral("    ") + library;
    return lines.join(QLatin1Char('\n'));
}

AboutDialog::AboutDialog(bool english, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setGuidePage(this, QStringLiteral("index")); // F1: the guide's page of this window
    setWindowTitle(caption(UiText::AboutCaption, english));

    AboutText = new QLabel(aboutText(english), this);
    AboutText->setObjectName(QStringLiteral("AboutText"));
    // Plain text keeps the line breaks and the indent of the library lines, which rich text would
    // collapse.
    AboutText->setTextFormat(Qt::PlainText);
    AboutText->setWordWrap(true);
    AboutText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AboutText->setMinimumWidth(AboutText->fontMetrics().averageCharWidth() * 60);

    auto *buttons = new QDialogButtonBox(this);
    AboutOk = buttons->addButton(caption(UiText::ButtonOk, english), QDialogButtonBox::AcceptRole);
    AboutOk->setObjectName(QStringLiteral("AboutOk"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *row = new QHBoxLayout;
    const QIcon icon = QApplication::windowIcon();
    // Without an application icon the text takes the whole row.
    if (!icon.isNull()) {
        auto *picture = new QLabel(this);
        picture->setPixmap(icon.pixmap(64, 64));
        picture->setAlignment(Qt::AlignTop);
        row->addWidget(picture);
    }
    row->addWidget(AboutText, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void showAbout(QWidget *parent, bool english)
{
    // open() returns at once, so the box has to outlive this function: it lives on the heap and is
    // freed on closing.
    auto *box = new AboutDialog(english, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace armscore
