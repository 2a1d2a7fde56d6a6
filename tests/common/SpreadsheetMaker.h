/*
 * Finds a usable Python, writes a conversion script into a private temporary folder and runs it as
 * one child process. makeSpreadsheets asks officePython first; an empty path from there ends the
 * call with a reason in `why`. The script starts the office, connects to it over a named pipe,
 * stores each table twice and waits for the office to end. Success is judged by the child's exit
 * alone; the files it made are not looked at here.
 */
#pragma once

// Spreadsheets made by a real spreadsheet program for the import's tests:
// every .csv of a folder (UTF-8, comma-separated) is opened by LibreOffice
// Calc and saved beside it as .xlsx and .ods, all of them in one run of the
// office driven through its Python bridge.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace armscore::test {

// The Python of the system, which has LibreOffice's bridge (python3-uno).
inline QString officePython()
{
    const QString python = QStringLiteral("/usr/bin/python3");
    // The office is looked up on PATH, but Python has one fixed path: another Python found earlier
    // on PATH may lack the uno module.
    if (!QFile::exists(python) || QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        return QString();
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import uno")});
    // Python ends with status 1 when the import fails. A probe that did not start, or takes over
    // 60 s, gives the empty path too.
    return probe.waitForFinished(60000) && probe.exitCode() == 0 ? python : QString();
}

// False, with the reason, when the office could not make them.
inline bool makeSpreadsheets(const QString &folder, QString *why)
{
    const QString python = officePython();
    if (python.isEmpty()) {
        *why = QStringLiteral("LibreOffice Calc with its Python bridge is not installed");
        return false;
    }
    // Also holds the office's user profile, so the run keeps apart from an office already open
    // under the user's own profile.
    QTemporaryDir work;
    const QString script = work.filePath(QStringLiteral("convert.py"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly)) {
        *why = f.errorString();
        return false;
    }
    f.write(R"PY(import os, subprocess, sys, time
import uno
from com.sun.star.beans import PropertyValue
profile, folder = sys.argv[1], sys.argv[2]
pipe = "armscore%d" % os.getpid()
office = subprocess.Popen(["soffice", "--headless", "--norestore", "--invisible",
                           "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
                           "--accept=pipe,name=%s;urp;" % pipe],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
local = uno.getComponentContext()
resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
context = None
for _ in range(1200):  # a busy machine may take a while to start it
    try:
        context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        break
    except Exception:
        if office.poll() is not None:
            break
        time.sleep(0.1)
if context is None:
    office.kill()
    sys.exit("LibreOffice did not start")
desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p
for name in sorted(os.listdir(folder)):
    if not name.endswith(".csv"):
        continue
    # Comma, double quotes, UTF-8, from line 1, numbers as in US English.
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.join(folder, name)), "_blank", 0,
                                       (prop("FilterName", "Text - txt - csv (StarCalc)"),
                                        prop("FilterOptions", "44,34,76,1,,1033"), prop("Hidden", True)))
    base = os.path.join(folder, name[:-4])
    doc.storeToURL(uno.systemPathToFileUrl(base + ".xlsx"), (prop("FilterName", "Calc MS Excel 2007 XML"),))
    doc.storeToURL(uno.systemPathToFileUrl(base + ".ods"), (prop("FilterName", "calc8"),))
    doc.close(True)
try:
    desktop.terminate()
except Exception:
    pass
office.wait(120)
)PY");
    // Closing flushes the script to the disk before Python reads it by name.
    f.close();
    QProcess p;
    // Tracebacks and the sys.exit text go to standard error; merged, they reach the reason below.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(python, {script, work.filePath(QStringLiteral("profile")), folder});
    // The script may spend about 120 s connecting (1200 tries, 0.1 s apart) and 120 s on the
    // office's end, which leaves about 60 s of this bound for the conversion.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = QStringLiteral("the office failed: ") + QString::fromLocal8Bit(p.readAll());
        p.kill();
        return false;
    }
    return true;
}

} // namespace armscore::test
