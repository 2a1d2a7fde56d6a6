#pragma once

// A .docx package held in memory: the parts of the zip archive, read on demand,
// replaced or added, and written back as a complete new archive. Unchanged
// parts are copied as they are stored, without inflating them again.

#include "documents/DocumentTexts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <stdexcept>

struct zip;
struct zip_source;

namespace armscore {

// A failure of a document operation, with the text to show the user.
class DocumentError : public std::runtime_error {
public:
    explicit DocumentError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

class DocxPackage {
public:
    // Reads the whole file; throws DocumentError when it is not a zip archive.
    DocxPackage(const QString &path, bool english);
    ~DocxPackage();
    DocxPackage(const DocxPackage &) = delete;
    DocxPackage &operator=(const DocxPackage &) = delete;

    const QString &path() const { return m_path; }
    bool english() const { return m_english; }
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
    // Writes the archive to `path` under a temporary name and renames it into
    // place only when it is complete; throws DocumentError on failure.
    void saveAs(const QString &path) const;

    DocumentError error(DocText text, const QString &detail = QString()) const;

private:
    QString m_path;
    bool m_english = false;
    QByteArray m_bytes;
    zip_source *m_source = nullptr;
    zip *m_zip = nullptr;
    QStringList m_names;                  // archive order
    std::map<QString, QByteArray> m_changed; // replaced or added parts
    QStringList m_added;
};

// Writes `data` to `path` atomically (temporary file in the same folder, then
// rename); throws DocumentError naming the file on failure.
void writeFileAtomically(const QString &path, const QByteArray &data, bool english);

} // namespace armscore
