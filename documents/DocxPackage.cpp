#include "documents/DocxPackage.h"

#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>
#include <zip.h>

namespace armscore {

namespace {

QString fileName(const QString &path) { return QFileInfo(path).fileName(); }

} // namespace

DocumentError DocxPackage::error(DocText text, const QString &detail) const
{
    return DocumentError(text, {fileName(m_path), detail});
}

DocumentError DocxPackage::error(DocText text, const QString &part, const QString &detail) const
{
    return DocumentError(text, {fileName(m_path), part, detail});
}

DocxPackage::DocxPackage(const QString &path) : m_path(path)
{
    if (path.startsWith(QLatin1Char(':'))) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw error(DocText::NotAPackage, file.errorString());
        m_bytes = file.readAll();
    } else {
        FileRead read = readFileChecked(path, {Links::Refuse, true, -1});
        if (read.error)
            throw DocumentError(DocText::ReadFailed, {path}, *read.error);
        m_bytes = std::move(read.data);
    }

    zip_error_t ze;
    zip_error_init(&ze);
    m_source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &ze);
    if (m_source)
        m_zip = zip_open_from_source(m_source, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    if (!m_zip) {
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        if (m_source)
            zip_source_free(m_source);
        m_source = nullptr;
        throw error(DocText::NotAPackage, why);
    }
    zip_error_fini(&ze);
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *name = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        m_names.append(name ? QString::fromUtf8(name) : QString());
    }
}

DocxPackage::~DocxPackage()
{
    if (m_zip)
        zip_discard(m_zip); // also frees the source
}

QStringList DocxPackage::partNames() const
{
    return m_names + m_added;
}

bool DocxPackage::hasPart(const QString &name) const
{
    return m_changed.count(name) > 0 || m_names.contains(name);
}

QByteArray DocxPackage::part(const QString &name) const
{
    const auto changed = m_changed.find(name);
    if (changed != m_changed.end())
        return changed->second;
    const int index = int(m_names.indexOf(name));
    if (index < 0)
        throw error(DocText::PartMissing, name);
    zip_stat_t st;
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw error(DocText::BadPart, name, QString::fromUtf8(zip_strerror(m_zip)));
    if (st.size > zip_uint64_t(512) * 1024 * 1024)
        throw error(DocText::BadPart, name, QStringLiteral("size"));
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f)
        throw error(DocText::BadPart, name, QString::fromUtf8(zip_strerror(m_zip)));
    const zip_int64_t got = zip_fread(f, data.data(), st.size);
    QString why;
    if (got != zip_int64_t(st.size))
        why = QString::fromUtf8(zip_file_strerror(f));
    zip_fclose(f);
    if (got != zip_int64_t(st.size))
        throw error(DocText::BadPart, name, why);
    return data;
}

void DocxPackage::setPart(const QString &name, const QByteArray &data)
{
    if (!hasPart(name))
        m_added.append(name);
    m_changed[name] = data;
}

QString DocxPackage::relationshipsPartOf(const QString &partName)
{
    const int slash = int(partName.lastIndexOf(QLatin1Char('/')));
    const QString folder = slash >= 0 ? partName.left(slash + 1) : QString();
    return folder + QStringLiteral("_rels/") + partName.mid(slash + 1) + QStringLiteral(".rels");
}

QString DocxPackage::mainPartName() const
{
    static const char OfficeDocument[] =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
    const QString fallback = QStringLiteral("word/document.xml");
    if (!hasPart(QStringLiteral("_rels/.rels")))
        return fallback;
    const QByteArray rels = part(QStringLiteral("_rels/.rels"));
    pugi::xml_document doc;
    if (!doc.load_buffer(rels.constData(), size_t(rels.size())))
        return fallback;
    for (pugi::xml_node r : doc.document_element().children()) {
        if (QByteArray(r.attribute("Type").value()) == OfficeDocument) {
            QString target = QString::fromUtf8(r.attribute("Target").value());
            while (target.startsWith(QLatin1Char('/')))
                target.remove(0, 1);
            return target.isEmpty() ? fallback : target;
        }
    }
    return fallback;
}

QByteArray DocxPackage::toBytes() const
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t *out = target ? zip_open_from_source(target, ZIP_TRUNCATE, &ze) : nullptr;
    if (!out) {
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        if (target)
            zip_source_free(target);
        throw error(DocText::WriteFailed, why);
    }
    zip_error_fini(&ze);
    zip_source_keep(target);

    auto fail = [&](const QString &why) -> DocumentError {
        zip_discard(out);
        zip_source_free(target);
        return error(DocText::WriteFailed, why);
    };

    const QStringList names = partNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        const QByteArray utf8 = name.toUtf8();
        const auto changed = m_changed.find(name);
        zip_source_t *src;
        if (changed != m_changed.end())
            src = zip_source_buffer(out, changed->second.constData(), zip_uint64_t(changed->second.size()), 0);
        else
            src = zip_source_zip(out, m_zip, zip_uint64_t(i), ZIP_FL_COMPRESSED, 0, -1);
        if (!src)
            throw fail(QString::fromUtf8(zip_strerror(out)));
        const zip_int64_t index = zip_file_add(out, utf8.constData(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            throw fail(QString::fromUtf8(zip_strerror(out)));
        }
        // The fastest level: a protocol's main part is written at every fill
        // and save, and the best level would take most of that time for a
        // file a few kilobytes smaller.
        if (changed != m_changed.end())
            zip_set_file_compression(out, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    if (zip_close(out) != 0)
        throw fail(QString::fromUtf8(zip_strerror(out)));

    QByteArray bytes;
    zip_stat_t st;
    if (zip_source_stat(target, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(target) == 0) {
        bytes.resize(qsizetype(st.size));
        const zip_int64_t got = zip_source_read(target, bytes.data(), st.size);
        zip_source_close(target);
        if (got != zip_int64_t(st.size))
            bytes.clear();
    }
    zip_source_free(target);
    if (bytes.isEmpty())
        throw error(DocText::WriteFailed, QStringLiteral("zip"));
    return bytes;
}

void DocxPackage::saveAs(const QString &path, Sync sync) const
{
    const QByteArray bytes = toBytes();
    if (const std::optional<FileError> failed = writeFileAtomically(path, bytes, Links::Refuse, sync))
        throw DocumentError(DocText::WriteFailed, {path}, *failed);
}

} // namespace armscore
