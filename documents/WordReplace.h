#pragma once

// Find-and-replace in .docx documents and the assembly of one document from
// three. The package is edited directly: the text of each paragraph of the
// main document part is matched across its runs.

#include "documents/DocxPackage.h"
#include "engine/Interfaces.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace armscore {

// Bits of TReplace::Flags.
enum : quint8 {
    ReplaceAll = 1,    // every occurrence, otherwise only the first
    CaseSensitive = 2, // upper and lower case must match
    Wildcards = 4,     // a pattern search; not supported here
};

struct TReplace {
    QString FindText;
    QString ReplaceText;
    quint8 Flags = ReplaceAll;
    // The type size the value is printed at, in half-points; 0 keeps the
    // template's. Set by the fitting of a protocol's texts to their cells.
    int HalfPoints = 0;
};
using TReplaces = QVector<TReplace>;

// The widths of a table's columns, set before the entries are applied: the
// table is the innermost one holding `marker` (a placeholder of it, such as
// "$F01$"); its grid, its width and the cells of every row take the widths.
// A table of another number of columns is left as it is.
struct TableColumns {
    QString marker;
    QVector<int> widths; // twips
};

struct WordReplaceContext {
    Prompter *prompter = nullptr; // for "Specified Document not found."
    QString caption;              // caption of that message
    // Called after each entry with its 0-based index.
    std::function<void(int)> progress;
};

// Applies the entries in order and writes the document back over itself
// (atomically; it is a work file, not waited for on the disk). False, after
// the message, when the document does not exist; other failures throw
// DocumentError and leave the document as it was.
bool ReplaceInDocument(const QString &path, const TReplaces &list, const WordReplaceContext &context,
                       const QVector<TableColumns> &columns = {});
// The same with the document read from `source` (a template of the program's
// resources, or a file) and written to the work file `target`.
bool fillDocument(const QString &source, const QString &target, const TReplaces &list,
                  const WordReplaceContext &context, const QVector<TableColumns> &columns = {});

// Writes to `target` one document holding the first document's body, then
// the second's, then the base's, each starting on a new page, on A4 landscape
// pages with 1.27 cm margins. The target is a work file, made again at every
// save. False, after the message, when one of the three inputs does not
// exist; other failures throw DocumentError.
bool MergeDocuments(const QString &first, const QString &second, const QString &base, const QString &target,
                    const WordReplaceContext &context);

// Writes to `target` one document holding the bodies of `documents` in order:
// the first is the base (its styles and page), each following one starts on
// a new page by the page break before its first paragraph. A4 landscape with
// 1.27 cm margins as MergeDocuments. False, after the message, when one of
// them does not exist; other failures throw DocumentError.
bool MergeDocumentList(const QStringList &documents, const QString &target, const WordReplaceContext &context);

// The replacement on a main document part's XML text; throws DocumentError
// naming the part and its document `sourceName` on bad XML.
QByteArray replaceInMainPart(const QByteArray &xml, const TReplaces &list, const WordReplaceContext &context,
                             const QString &partName, const QString &sourceName,
                             const QVector<TableColumns> &columns = {});

// One document assembled from parts filled in memory, as MergeDocumentList
// assembles documents from files: the base's body first, then every part, each
// on a new page, in the order appended, on the base's A4 landscape pages. The
// parts are filled from templates added as sources first. fill() may run on
// many threads at once; everything else runs on the thread that made the
// assembly. Failures throw DocumentError.
class DocumentAssembly {
public:
    explicit DocumentAssembly(const QString &base);
    ~DocumentAssembly();
    DocumentAssembly(const DocumentAssembly &) = delete;
    DocumentAssembly &operator=(const DocumentAssembly &) = delete;

    // A template the parts are filled from: its styles, and the parts its body
    // refers to, go into the document. Its number, for fill().
    int addSource(const QString &templatePath);
    // The body of source `source` with the entries replaced, ready to append
    // as the document's part `number` (1, 2, ...: its bookmarks get names of their own).
    QByteArray fill(int source, const TReplaces &entries, int number) const;
    // Room for this many bytes of parts, so that appending never copies them.
    void reserve(qsizetype bytes);
    // A filled body, on a new page after what was appended before.
    void append(const QByteArray &body);
    // The whole document as a .docx package.
    QByteArray finish();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace armscore
