/*
 * Finds a document template among the program's Qt resources and puts it on disk as a work file.
 * ExtractRes relies on templateFor, which looks the resource up through templateResource, reports
 * a missing one to the user and clears the target path; ExtractRes then copies the bytes. The work
 * folder's path is kept in a static inside TempFolderPath, so later calls return the same folder.
 */
#include "documents/TemplateStore.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace armscore {

QString TempFolderPath()
{
    static QString path;
    if (path.isEmpty()) {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/armscore-XXXXXX"));
        if (dir.isValid()) {
            // Work files outlive the run.
            dir.setAutoRemove(false);
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
            path = dir.path();
            if (!path.endsWith(QLatin1Char('/')))
                path += QLatin1Char('/');
        }
    }
    return path;
}

QString templateResource(const QString &type, const QString &name)
{
    if (type.compare(RcData, Qt::CaseInsensitive) != 0 || name.isEmpty())
        return QString();
    const QString folder = QStringLiteral(":/templates");
    // Resource paths are case-sensitive, so the folder is listed and its entries compared; the
    // path returned carries the stored spelling, not the caller's.
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    }
    return QString();
}

QString templateFor(Prompter &prompter, bool english, const QString &type, const QString &name, const QString &target,
                    std::optional<DocumentError> *why)
{
    const QString resource = templateResource(type, name);
    if (resource.isEmpty() || !QFileInfo::exists(resource)) {
        const DocumentError missing(DocText::ResourceMissing, {type, name});
        prompter.message(Prompter::Icon::Error, caption(DocText::ResourceCaption, english), missing.message(english),
                         Prompter::Buttons::Ok);
        if (why)
            *why = missing;
        return QString();
    }

    const QFileInfo info(target);
    // A link whose target is gone does not count as existing, so isSymLink is asked too; otherwise
    // a dangling link would stay in the way.
    if (info.exists() || info.isSymLink()) {
        if (!QFile::remove(target)) {
            if (why)
                *why = DocumentError(DocText::TargetLocked, {target});
            return QString();
        }
    }
    return resource;
}

bool ExtractRes(Prompter &prompter, bool english, const QString &type, const QString &name, const QString &target,
                std::optional<DocumentError> *why)
{
    const QString resource = templateFor(prompter, english, type, name, target, why);
    // An empty path means templateFor has already filled `why`, so nothing is added here.
    if (resource.isEmpty())
        return false;
    QFile in(resource);
    if (!in.open(QIODevice::ReadOnly)) {
        if (why)
            *why = DocumentError(DocText::ResourceMissing, {type, name});
        return false;
    }
    // Written whole or not at all, and never through a link planted after the
    // delete; a work file, not waited for on the disk.
    const QByteArray data = in.readAll();
    if (const std::optional<FileError> failed = writeFileAtomically(target, data, Links::Refuse, Sync::None)) {
        if (why)
            *why = DocumentError(DocText::ResourceWriteFailed, {target}, *failed);
        return false;
    }
    return QFileInfo::exists(target);
}

} // namespace armscore
