/*
 * Reads a zip archive into memory, indexes it from its central directory and can write a new
 * archive from it. The constructor checks the structure and records where the bytes of each part
 * lie; part() unpacks and verifies a part when it is asked for. setPart() leaves the loaded bytes
 * alone and keeps the new data beside them, where part() and toBytes() look first. toBytes() packs
 * changed parts again, copies the others raw and builds a fresh directory, which saveAs() puts on
 * disk. The entry list and the name list share one index, and added names come after both.
 */
#include "documents/DocxPackage.h"

#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace armscore {

namespace {

QString fileName(const QString &path) { return QFileInfo(path).fileName(); }

// Zip numbers are little-endian, so this signature stands in the file as the bytes 50 4b 03 04,
// "PK" and then 3 and 4.
constexpr quint32 LocalHeader = 0x04034b50;
constexpr quint32 CentralHeader = 0x02014b50;
constexpr quint32 EndOfDirectory = 0x06054b50;
// The three sizes cover the fixed fields only; names, extra fields and comments of variable length
// follow them.
constexpr int LocalHeaderSize = 30;
constexpr int CentralHeaderSize = 46;
constexpr int EndOfDirectorySize = 22;
constexpr quint16 Stored = 0;
constexpr quint16 Deflated = 8;
constexpr quint16 Encrypted = 0x0001;
constexpr quint16 Utf8Names = 0x0800;
// The largest unpacked size part() makes room for, 512 MiB; toBytes() still copies a larger part
// that was not changed.
constexpr qsizetype MaxPartSize = qsizetype(512) * 1024 * 1024;

// Reads byte by byte, so the position needs no alignment and the host's byte order does not
// matter. The caller must have checked that the bytes exist.
quint16 get16(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint16(u[0] | u[1] << 8);
}

quint32 get32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    // Each byte is widened before its shift: a top byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

void put16(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

void put32(QByteArray &out, quint32 v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((v >> shift) & 0xff));
}

quint32 crcOf(const char *data, qsizetype size)
{
    uLong crc = crc32(0, nullptr, 0);
    while (size > 0) {
        // zlib takes the length as a uInt, so longer data goes through in several chunks that
        // carry the running check sum on.
        const uInt chunk = uInt(std::min<qsizetype>(size, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data), chunk);
        data += chunk;
        size -= chunk;
    }
    return quint32(crc);
}

// Raw deflate (no zlib header), as a zip entry holds it; empty on failure.
// The fastest level: a protocol's main part is written at every fill and
// save, and the best level would take most of that time for a file a few
// kilobytes smaller.
std::optional<QByteArray> deflated(const QByteArray &data)
{
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound gives the worst-case packed size, so a single deflate call with Z_FINISH has
    // room to end the stream.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int r = deflate(&z, Z_FINISH);
    const qsizetype written = qsizetype(z.total_out);
    deflateEnd(&z);
    if (r != Z_STREAM_END)
        return std::nullopt;
    out.truncate(written);
    return out;
}

// The part's bytes from its raw deflate stream, exactly `size` of them.
std::optional<QByteArray> inflated(const char *data, qsizetype stored, qsizetype size)
{
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    QByteArray out(size, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(stored);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(size);
    // The output buffer has exactly the expected size. A stream that holds more cannot reach
    // Z_STREAM_END, and one that holds less fails the comparison of total_out.
    const int r = inflate(&z, Z_FINISH);
    const bool whole = r == Z_STREAM_END && qsizetype(z.total_out) == size;
    inflateEnd(&z);
    if (!whole)
        return std::nullopt;
    return out;
}

} // namespace

// Messages name the file without its folder. For PartMissing the detail is the part's name, which
// fills %2.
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
    // A resource lives inside the program, so it is read through QFile and skips the link and
    // ownership checks made for files on disk.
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

    // The central directory, found from the end record (the last one: a
    // comment after it may hold anything).
    const char *const data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    qsizetype end = -1;
    // The end record is 22 bytes plus a comment of at most 0xffff, which limits the search
    // backwards. The comment length must also fit the file: with 1000 bytes and no comment the
    // first try is at 978, and 978 + 22 + 0 = 1000 is accepted. A file under 22 bytes skips the
    // loop and is refused below.
    for (qsizetype at = size - EndOfDirectorySize; at >= 0 && at >= size - EndOfDirectorySize - 0xffff; --at) {
        if (get32(data + at) == EndOfDirectory && at + EndOfDirectorySize + get16(data + at + 20) <= size) {
            end = at;
            break;
        }
    }
    if (end < 0)
        throw error(DocText::NotAPackage, QStringLiteral("not a zip archive"));
    const quint16 count = get16(data + end + 10);
    const quint32 directorySize = get32(data + end + 12);
    const quint32 directoryOffset = get32(data + end + 16);
    // Both disk numbers must be 0, and the entry count of this disk must equal the total.
    if (get16(data + end + 4) != 0 || get16(data + end + 6) != 0 || get16(data + end + 8) != count)
        throw error(DocText::NotAPackage, QStringLiteral("a zip archive of several parts"));
    // Fields filled with ones mean that the real value stands in a zip64 record, which is not read
    // here.
    if (count == 0xffff || directoryOffset == 0xffffffff)
        throw error(DocText::NotAPackage, QStringLiteral("a zip64 archive"));
    // Widened before adding, so that two large 32-bit values cannot wrap round and pass the check.
    if (qsizetype(directoryOffset) + qsizetype(directorySize) > end)
        throw error(DocText::NotAPackage, QStringLiteral("damaged zip archive"));

    qsizetype at = directoryOffset;
    const qsizetype directoryEnd = qsizetype(directoryOffset) + qsizetype(directorySize);
    for (int i = 0; i < count; ++i) {
        // The fixed header must lie inside the directory before its fields are read.
        if (at + CentralHeaderSize > directoryEnd || get32(data + at) != CentralHeader)
            throw error(DocText::NotAPackage, QStringLiteral("damaged zip archive"));
        Entry e;
        const quint16 flags = get16(data + at + 8);
        e.method = get16(data + at + 10);
        e.time = get16(data + at + 12);
        e.date = get16(data + at + 14);
        e.crc = get32(data + at + 16);
        const quint32 stored = get32(data + at + 20);
        const quint32 plain = get32(data + at + 24);
        const quint16 nameLength = get16(data + at + 28);
        // The next header follows the name, extra field and comment of this one. For
        // word/document.xml, 17 bytes, with neither of the other two, that is 46 + 17 = 63 bytes
        // further on.
        const qsizetype headerEnd =
            at + CentralHeaderSize + nameLength + get16(data + at + 30) + get16(data + at + 32);
        const quint32 local = get32(data + at + 42);
        if (headerEnd > directoryEnd)
            throw error(DocText::NotAPackage, QStringLiteral("damaged zip archive"));
        if (stored == 0xffffffff || plain == 0xffffffff || local == 0xffffffff)
            throw error(DocText::NotAPackage, QStringLiteral("a zip64 archive"));
        const QByteArray name(data + at + CentralHeaderSize, nameLength);
        // The part's own header must agree with the directory's.
        if (qsizetype(local) + LocalHeaderSize > directoryOffset || get32(data + local) != LocalHeader ||
            get16(data + local + 26) != nameLength ||
            QByteArray::fromRawData(data + local + LocalHeaderSize, nameLength) != name)
            throw error(DocText::NotAPackage, QStringLiteral("damaged zip archive"));
        // The extra field's length comes from the part's own header, since it may differ from the
        // one in the directory.
        e.offset = qsizetype(local) + LocalHeaderSize + nameLength + get16(data + local + 28);
        e.stored = stored;
        e.size = plain;
        if (e.offset + e.stored > directoryOffset)
            throw error(DocText::NotAPackage, QStringLiteral("damaged zip archive"));
        // An encrypted part is kept as it is and refused when it is read.
        if (flags & Encrypted)
            e.method = 0xffff;
        // Entry and name are added together, because part() and toBytes() use one index for both
        // lists.
        m_entries.push_back(e);
        m_names.append(QString::fromUtf8(name));
        at = headerEnd;
    }
}

DocxPackage::~DocxPackage() = default;

QStringList DocxPackage::partNames() const
{
    // Archive names must come first: toBytes() takes an index below the number of entries as a
    // part of the loaded archive.
    return m_names + m_added;
}

bool DocxPackage::hasPart(const QString &name) const
{
    return m_changed.count(name) > 0 || m_names.contains(name);
}

QByteArray DocxPackage::part(const QString &name) const
{
    // A replacement hides the archived bytes, so a caller reads back what setPart() stored.
    const auto changed = m_changed.find(name);
    if (changed != m_changed.end())
        return changed->second;
    const int index = int(m_names.indexOf(name));
    if (index < 0)
        throw error(DocText::PartMissing, name);
    const Entry &e = m_entries[size_t(index)];
    // Deflate makes at most 1032 bytes of one: a larger size is a damaged
    // directory, not a part to make room for.
    if (e.size > MaxPartSize || (e.method == Deflated && e.size > e.stored * 1032 + 64))
        throw error(DocText::BadPart, name, QStringLiteral("size"));
    // The constructor has checked that offset and stored size stay in front of the directory, so
    // this range lies within the loaded bytes.
    const char *bytes = m_bytes.constData() + e.offset;
    std::optional<QByteArray> data;
    if (e.method == Stored && e.stored == e.size)
        data = QByteArray(bytes, e.size);
    else if (e.method == Deflated)
        data = inflated(bytes, e.stored, e.size);
    else if (e.method == Stored)
        throw error(DocText::BadPart, name, QStringLiteral("damaged zip archive"));
    else
        throw error(DocText::BadPart, name, QStringLiteral("compression method not supported"));
    if (!data)
        throw error(DocText::BadPart, name, QStringLiteral("damaged compressed data"));
    // The check sum is that of the unpacked bytes, so it applies to stored and deflated parts
    // alike.
    if (crcOf(data->constData(), data->size()) != e.crc)
        throw error(DocText::BadPart, name, QStringLiteral("CRC error"));
    return *data;
}

void DocxPackage::setPart(const QString &name, const QByteArray &data)
{
    // Must come before the assignment below. Afterwards hasPart() would find the new name in
    // m_changed, and the part would not get into m_added and so not into the written archive.
    // Setting the same new part twice adds its name once.
    if (!hasPart(name))
        m_added.append(name);
    m_changed[name] = data;
}

QString DocxPackage::relationshipsPartOf(const QString &partName)
{
    const int slash = int(partName.lastIndexOf(QLatin1Char('/')));
    const QString folder = slash >= 0 ? partName.left(slash + 1) : QString();
    // With no slash the folder is empty and mid(0) keeps the whole name: document.xml gives
    // _rels/document.xml.rels.
    return folder + QStringLiteral("_rels/") + partName.mid(slash + 1) + QStringLiteral(".rels");
}

QString DocxPackage::mainPartName() const
{
    static const char OfficeDocument[] =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
    const QString fallback = QStringLiteral("word/document.xml");
    if (!hasPart(QStringLiteral("_rels/.rels")))
        return fallback;
    // The fallback covers a missing or unparsable relationships part; one that cannot be unpacked
    // makes part() throw from here.
    const QByteArray rels = part(QStringLiteral("_rels/.rels"));
    pugi::xml_document doc;
    if (!doc.load_buffer(rels.constData(), size_t(rels.size())))
        return fallback;
    for (pugi::xml_node r : doc.document_element().children()) {
        if (QByteArray(r.attribute("Type").value()) == OfficeDocument) {
            QString target = QString::fromUtf8(r.attribute("Target").value());
            // A target may be written from the package root, as /word/document.xml, while the
            // names in the archive have no leading slash.
            while (target.startsWith(QLatin1Char('/')))
                target.remove(0, 1);
            return target.isEmpty() ? fallback : target;
        }
    }
    return fallback;
}

QByteArray DocxPackage::toBytes() const
{
    struct Written {
        QByteArray name;
        Entry entry;
        quint16 flags = Utf8Names;
        // Where the part's own header starts in the new archive; the directory entry written later
        // points back to it.
        qsizetype header = 0;
    };
    // The fields a part's own header and its directory entry share, in the
    // same order: from the version needed to the extra field's length.
    const auto putCommonFields = [](QByteArray &out, const Written &w) {
        put16(out, 20); // version needed: deflate
        // The encryption and data descriptor bits stay clear, as sizes and check sum are known
        // before the header is written.
        put16(out, w.flags);
        put16(out, w.entry.method);
        put16(out, w.entry.time);
        put16(out, w.entry.date);
        put32(out, w.entry.crc);
        put32(out, quint32(w.entry.stored));
        put32(out, quint32(w.entry.size));
        put16(out, quint16(w.name.size()));
        put16(out, 0); // no extra field
    };
    std::vector<Written> written;
    QByteArray out;
    qsizetype total = m_bytes.size();
    for (const auto &[name, data] : m_changed)
        total += data.size();
    out.reserve(total + 1024);

    const QStringList names = partNames();
    // A count of 0xffff is the zip64 mark, which the constructor would refuse on reading.
    if (names.size() >= 0xffff)
        throw error(DocText::WriteFailed, QStringLiteral("too many parts"));
    for (int i = 0; i < names.size(); ++i) {
        Written w;
        w.name = names[i].toUtf8();
        if (w.name.size() > 0xffff)
            throw error(DocText::WriteFailed, QStringLiteral("a part's name is too long"));
        const auto changed = m_changed.find(names[i]);
        QByteArray packed;
        const char *bytes = nullptr;
        if (changed != m_changed.end()) {
            const QByteArray &data = changed->second;
            std::optional<QByteArray> d = deflated(data);
            if (!d)
                throw error(DocText::WriteFailed, QStringLiteral("zlib"));
            packed = std::move(*d);
            if (i < int(m_entries.size()))
                w.entry = m_entries[size_t(i)]; // its time and date
            else
                w.entry.date = (0 << 9) | (1 << 5) | 1; // 1980-01-01, the zip format's first day
            w.entry.method = Deflated;
            w.entry.crc = crcOf(data.constData(), data.size());
            w.entry.size = data.size();
            w.entry.stored = packed.size();
            // Points into packed, which lives until the end of this round, after the bytes have
            // been appended.
            bytes = packed.constData();
        } else {
            // Copied as stored: the same bytes, sizes and check sum.
            w.entry = m_entries[size_t(i)];
            // The flags written here would lose the encryption mark, so such a part is refused
            // unless it was replaced. Parts with another unsupported method are copied as they
            // are.
            if (w.entry.method == 0xffff)
                throw error(DocText::WriteFailed, QStringLiteral("an encrypted part"));
            bytes = m_bytes.constData() + w.entry.offset;
        }
        // The size fields have 32 bits, and 0xffffffff is kept for zip64.
        if (w.entry.size > 0xfffffffe || w.entry.stored > 0xfffffffe)
            throw error(DocText::WriteFailed, QStringLiteral("a part too large"));
        w.header = out.size();
        put32(out, LocalHeader);
        putCommonFields(out, w);
        out.append(w.name);
        out.append(bytes, w.entry.stored);
        written.push_back(std::move(w));
    }
    const qsizetype directory = out.size();
    for (const Written &w : written) {
        put32(out, CentralHeader);
        put16(out, 20); // made by: MS-DOS attributes, version 2.0
        putCommonFields(out, w);
        put16(out, 0); // comment
        put16(out, 0); // disk
        put16(out, 0); // internal attributes
        put32(out, 0); // external attributes
        put32(out, quint32(w.header));
        out.append(w.name);
    }
    const qsizetype directoryEnd = out.size();
    // The header offsets and the directory's start and size are all no larger than this end, so
    // one check covers their narrowing to 32 bits.
    if (directoryEnd > 0xfffffffe)
        throw error(DocText::WriteFailed, QStringLiteral("the archive is too large"));
    put32(out, EndOfDirectory);
    // The two zeros are this disk and the disk where the directory starts; the part count follows
    // twice, for this disk and in total.
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(written.size()));
    put16(out, quint16(written.size()));
    put32(out, quint32(directoryEnd - directory));
    put32(out, quint32(directory));
    put16(out, 0); // no comment
    return out;
}

void DocxPackage::saveAs(const QString &path, Sync sync) const
{
    // The archive is complete in memory before the file is touched, so a part that cannot be
    // packed leaves the target as it was.
    const QByteArray bytes = toBytes();
    if (const std::optional<FileError> failed = writeFileAtomically(path, bytes, Links::Refuse, sync))
        throw DocumentError(DocText::WriteFailed, {path}, *failed);
}

} // namespace armscore
