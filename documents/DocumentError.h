#pragma once

// A failure of a document operation. It carries what went wrong as a text of
// the documents' table and its arguments; whoever shows it words it, in the
// language of the moment. A failure around another one (the protocol could
// not be saved: the file cannot be written) holds that reason, whose wording
// is its last argument.

#include "documents/DocumentTexts.h"
#include "engine/AtomicFile.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace armscore {

class DocumentError : public std::exception {
public:
    explicit DocumentError(DocText text, QStringList arguments = {});
    DocumentError(DocText text, QStringList arguments, const DocumentError &reason);
    // A file that could not be written or read: its reason is worded last.
    DocumentError(DocText text, QStringList arguments, const FileError &reason);

    DocText text() const { return m_text; }
    const QStringList &arguments() const { return m_arguments; }
    const DocumentError *reason() const { return m_reason.get(); }
    const std::optional<FileError> &fileReason() const { return m_fileReason; }

    QString message(bool english) const;
    // The English message, for a display that does not know the language.
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    DocText m_text;
    QStringList m_arguments;
    std::shared_ptr<const DocumentError> m_reason;
    std::optional<FileError> m_fileReason;
    std::string m_what;
};

} // namespace armscore
