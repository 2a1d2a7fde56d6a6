#pragma once

// Reading and writing the files of a test in one line.

#include <QByteArray>
#include <QFile>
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

} // namespace armscore::test
