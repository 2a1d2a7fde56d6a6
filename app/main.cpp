// Creates the twelve windows in their order (main window, the ten fight
// dialogs, Tournament Info) and runs the event loop until the main window
// closes.

#include "shell/JournalStartup.h"
#include "shell/Program.h"

#include <QApplication>

using namespace armscore;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("armscore"));

    Program program({QString::fromUtf8(ARMSCORE_CREDIT_EN), QString::fromUtf8(ARMSCORE_CREDIT_RU),
                     QString::fromUtf8(ARMSCORE_WEB_ADDRESS), QString::fromUtf8(ARMSCORE_MAIL_ADDRESS)});
    // The event journal: offers what a run that did not end normally left.
    JournalStartup journal(program);
    journal.restoreAtStartUp();
    program.show();
    return app.exec();
}
