#pragma once

// A .docx package held in memory: the parts of the zip archive, read on demand,
// replaced or added, and written back as a complete new archive. Unchanged
// parts are copied as they are stored, without inflating them again.
//
// The archive is read and written here with zlib alone: a package is a plain
// zip (stored or deflated parts, no zip64, no encryption), and a general zip
// library brings a cryptography library into every start of the program.

#include "documents/DocumentError.h"
#include "engine/AtomicFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace armscore {

class DocxPackage {
public:
    // Reads the whole file (a work file: no link is followed, and it must be
    // a regular file of this user; ":/" paths are the program's resources);
    // throws DocumentError when it cannot be read or is not a zip archive.
    explicit DocxPackage(const QString &path);
    ~DocxPackage();
    DocxPackage(const DocxPackage &) = delete;
    DocxPackage &operator=(const DocxPackage &) = delete;

    const QString &path() const { return m_path; }
    QStringList partNames() const;
    bool hasPart(const QString &name) const;
    // The part's bytes; throws DocumentError when it is missing or unreadable.
    QByteArray part(const QString &name) const;
    // Replaces a part, or adds it after the others.
    void setPart(const QString &name, const QByteArray &data);
    // The main document part named by the package relationships (word/document.xml).
    QString mainPartName() const;
    // The relationships part of a part: word/document.xml -> word/_rels/document.xml.rels.
    static QString relationshipsPartOf(const QString &partName);

    // The complete new archive.
    QByteArray toBytes() const;
    // Writes the archive to `path` atomically (writeFileAtomically), never
    // through a link; throws DocumentError naming the file on failure. A
    // work file the program makes again is not waited for (Sync::None).
    void saveAs(const QString &path, Sync sync = Sync::ToDisk) const;

    // A failure naming this package's file and `detail`, or its file, a part and `detail`.
    DocumentError error(DocText text, const QString &detail = QString()) const;
    DocumentError error(DocText text, const QString &part, const QString &detail) const;

private:
    // One part as the archive stores it: where its bytes are in the file.
    struct Entry {
        quint16 method = 0; // 0 stored, 8 deflated
        quint16 time = 0, date = 0;
        quint32 crc = 0;
        qsizetype stored = 0, size = 0, offset = 0;
    };

    QString m_path;
    QByteArray m_bytes;
    std::vector<Entry> m_entries;        // archive order, as m_names
    QStringList m_names;                  // archive order
    std::map<QString, QByteArray> m_changed; // replaced or added parts
    QStringList m_added;
};

} // namespace armscore
