/*
 * Turns a document failure, with its own arguments and the reason nested in it, into a readable
 * message. The English wording is made once at construction for what(); message() words the whole
 * chain again in the language asked for.
 */
#include "documents/DocumentError.h"

namespace armscore {

// m_what is declared last in the class, so message() finds the other members already built when it
// runs here.
DocumentError::DocumentError(DocText text, QStringList arguments)
    : m_text(text), m_arguments(std::move(arguments)), m_what(message(true).toStdString())
{
}

DocumentError::DocumentError(DocText text, QStringList arguments, const DocumentError &reason)
    : m_text(text), m_arguments(std::move(arguments)), m_reason(std::make_shared<DocumentError>(reason)),
      m_what(message(true).toStdString())
{
}

DocumentError::DocumentError(DocText text, QStringList arguments, const FileError &reason)
    : m_text(text), m_arguments(std::move(arguments)), m_fileReason(reason), m_what(message(true).toStdString())
{
}

QString DocumentError::message(bool english) const
{
    QStringList args = m_arguments;
    if (m_reason)
        args.append(m_reason->message(english));
    if (m_fileReason)
        args.append(fileErrorText(*m_fileReason, english));
    // All arguments in one pass: an argument's own "%1" is never replaced again.
    const QString text = caption(m_text, english);
    switch (args.size()) {
    case 0: return text;
    case 1: return text.arg(args[0]);
    case 2: return text.arg(args[0], args[1]);
    default:
        // Two own arguments and a reason make three.
        Q_ASSERT(args.size() == 3);
        return text.arg(args[0], args[1], args[2]);
    }
}

} // namespace armscore
