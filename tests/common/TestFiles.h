#pragma once

// Reading and writing the files of a test in one line.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

namespace armscore::test {

// The file's bytes; empty when it cannot be read.
inline QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file's contents with `data` (the test fails when it cannot).
inline void writeBytes(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), qint64(data.size()));
}

// A symbolic link at `link` to the file `target`. Windows makes one only for
// an administrator or in developer mode (and Wine not at all): there the test
// that needs one is skipped (QFile::link would make a shortcut, no link).
#ifdef Q_OS_WIN
bool makeSymbolicLink(const QString &target, const QString &link); // TestFilesWindows.cpp
// A second name of the file `target` (a hard link).
bool makeHardLink(const QString &target, const QString &link);
#else
inline bool makeSymbolicLink(const QString &target, const QString &link)
{
    return QFile::link(target, link);
}
#endif

} // namespace armscore::test

// Makes the link, or skips the test where the system makes none for this user.
#ifdef Q_OS_WIN
#define ARMSCORE_SYMLINK(target, link)                                                                                 \
    do {                                                                                                               \
        if (!armscore::test::makeSymbolicLink(target, link))                                                          \
            QSKIP("this system makes no symbolic link for this user");                                                 \
    } while (false)
#else
#define ARMSCORE_SYMLINK(target, link) QVERIFY(armscore::test::makeSymbolicLink(target, link))
#endif
