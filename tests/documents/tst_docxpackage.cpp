// The zip archive of a .docx package: archives as other programs write them
// read part by part, a package written again with its unchanged parts copied
// as they were stored, and damaged archives refused with a clear error.

#include "documents/DocxPackage.h"
#include "documents/TemplateStore.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

using namespace armscore;

namespace {

// Builds small zip archives byte by byte and opens them through DocxPackage, so the reader is
// tested against input that the class did not write. The parts from someParts() go through
// archive() to raw bytes, saved() puts them in a temporary file, and what the package gives back
// is compared with the same parts. The damage tests patch single bytes at offsets that follow from
// the order in which archive() writes its fields, so a field added or moved there shifts those
// offsets too. The error tests look for the fixed file name used by saved() in the message.
struct Part {
    QByteArray name;
    QByteArray data;
    bool deflate = true;
};

// Writes the low byte first, as zip numbers are stored. Higher bits are dropped without notice: a
// value of 65536 would go out as 0.
void put16(QByteArray &out, quint32 v) { out.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); }
void put32(QByteArray &out, quint32 v)
{
    // Low half first, so 0x04034b50 becomes the bytes 50 4b 03 04, "PK" 03 04. The searches for
    // "PK" signatures in the damage tests rely on this order.
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Compresses in one pass. The negative window bits select raw deflate without the zlib header and
// trailer, which is what zip method 8 holds. The same input gives the same bytes on a second call,
// and writtenAgainKeepsEveryPart() depends on that.
QByteArray rawDeflate(const QByteArray &data)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() is an upper limit for these settings, so the single Z_FINISH call has room to
    // complete and needs no loop.
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// An archive as a streaming writer makes it: with `descriptors` the sizes
// and check sum follow each part's data instead of its header; `comment`
// after the end record.
QByteArray archive(const QList<Part> &parts, bool descriptors, const QByteArray &comment = {})
{
    // The directory is gathered beside the parts and appended after the last of them, because its
    // entries need each part's offset and sizes.
    QByteArray out, directory;
    for (const Part &p : parts) {
        const QByteArray stored = p.deflate ? rawDeflate(p.data) : p.data;
        // The check sum is taken over the plain data, not over the compressed bytes.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(p.data.constData()), uInt(p.data.size())));
        const quint32 flags = descriptors ? 0x0008 : 0;
        const quint32 method = p.deflate ? 8 : 0;
        // Taken before the header is written, so it points at the part's own header: 0 for the
        // first part.
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, flags);
        put16(out, method);
        put32(out, 0); // time and date
        put32(out, descriptors ? 0 : crc);
        put32(out, descriptors ? 0 : quint32(stored.size()));
        put32(out, descriptors ? 0 : quint32(p.data.size()));
        put16(out, quint32(p.name.size()));
        // The part's own header announces four extra bytes, while its directory entry below
        // announces none. The data can therefore be found only with the lengths in this header.
        put16(out, 4);
        out += p.name;
        out += QByteArray(4, '\0'); // an extra field the reader skips
        out += stored;
        if (descriptors) {
            put32(out, 0x08074b50);
            put32(out, crc);
            put32(out, quint32(stored.size()));
            put32(out, quint32(p.data.size()));
        }
        put32(directory, 0x02014b50);
        put16(directory, 0x031e);
        put16(directory, 20);
        put16(directory, flags);
        put16(directory, method);
        put32(directory, 0);
        // The directory holds the true check sum and sizes in both modes. With descriptors the
        // part's own header has zeros in these places.
        put32(directory, crc);
        put32(directory, quint32(stored.size()));
        put32(directory, quint32(p.data.size()));
        put16(directory, quint32(p.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += p.name;
    }
    const quint32 at = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    // One 32-bit zero fills two 16-bit disk numbers, at offsets 4 and 6 of the end record. The
    // counts follow at 8 and 10, the directory's size at 12 and its place at 16.
    put32(out, 0);
    put16(out, quint32(parts.size()));
    put16(out, quint32(parts.size()));
    put32(out, quint32(directory.size()));
    put32(out, at);
    put16(out, quint32(comment.size()));
    return out + comment;
}

// Replaces the previous p.docx in the folder and gives its path, or an empty string when it cannot
// be written in full. One folder thus holds one archive at a time.
QString saved(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("p.docx"));
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

const QList<Part> &someParts()
{
    // The set covers compressed and stored data, names outside ASCII and a part without data. Its
    // order matters as well, since the tests compare it with partNames().
    static const QList<Part> parts = {
        {"[Content_Types].xml", QByteArray("<Types/>").repeated(40), true},
        {"word/document.xml", QByteArray("<w:document>") + QByteArray("Иванов Пётр ").repeated(500) + "</w:document>"},
        {"word/media/стол.bin", QByteArray(3000, '\x7f'), false},
        {"empty", QByteArray(), true},
    };
    return parts;
}

} // namespace

class TestDocxPackage : public QObject {
    Q_OBJECT

private slots:
    void readsArchivesOfOtherWriters_data();
    void readsArchivesOfOtherWriters();
    void writtenAgainKeepsEveryPart();
    void damagedArchivesAreRefused_data();
    void damagedArchivesAreRefused();
    void noCutOrChangedByteReadsPastTheArchive();
};

void TestDocxPackage::readsArchivesOfOtherWriters_data()
{
    QTest::addColumn<bool>("descriptors");
    QTest::addColumn<QByteArray>("comment");
    QTest::newRow("sizes in the headers") << false << QByteArray();
    QTest::newRow("sizes after the data") << true << QByteArray();
    // A search for the signature from the end of the file meets the copy in the comment before the
    // true record, and must not stop there.
    QTest::newRow("a comment after the end, one that looks like an end record")
        << false << QByteArray("PK\x05\x06 not the end record");
}

void TestDocxPackage::readsArchivesOfOtherWriters()
{
    QFETCH(bool, descriptors);
    QFETCH(QByteArray, comment);
    QTemporaryDir dir;
    DocxPackage package(saved(dir, archive(someParts(), descriptors, comment)));
    QStringList names;
    for (const Part &p : someParts())
        names << QString::fromUtf8(p.name);
    // The comparison covers the order too: names come back in the order of the archive.
    QCOMPARE(package.partNames(), names);
    for (const Part &p : someParts())
        QCOMPARE(package.part(QString::fromUtf8(p.name)), p.data);
    QVERIFY(!package.hasPart(QStringLiteral("word/styles.xml")));
    QVERIFY_THROWS_EXCEPTION(DocumentError, package.part(QStringLiteral("word/styles.xml")));
}

// Changed and added parts read back; the unchanged ones are the same bytes as
// stored before (not inflated and deflated again); the program's templates too.
void TestDocxPackage::writtenAgainKeepsEveryPart()
{
    QTemporaryDir dir;
    const QByteArray before = archive(someParts(), true);
    QByteArray again;
    const QByteArray changed = QByteArray("<w:document>Kuznetsov Vladislav</w:document>");
    {
        // The inner scope ends this package before saved() replaces the file it was opened from;
        // only its bytes are kept.
        DocxPackage package(saved(dir, before));
        package.setPart(QStringLiteral("word/document.xml"), changed);
        package.setPart(QStringLiteral("word/новая.xml"), QByteArray("<new/>"));
        again = package.toBytes();
    }
    DocxPackage package(saved(dir, again));
    QStringList names;
    for (const Part &p : someParts())
        names << QString::fromUtf8(p.name);
    // The changed part keeps its place in the list, and the added one comes last.
    QCOMPARE(package.partNames(), names << QStringLiteral("word/новая.xml"));
    QCOMPARE(package.part(QStringLiteral("word/document.xml")), changed);
    QCOMPARE(package.part(QStringLiteral("word/новая.xml")), QByteArray("<new/>"));
    for (const Part &p : someParts()) {
        if (p.name == "word/document.xml")
            continue;
        QCOMPARE(package.part(QString::fromUtf8(p.name)), p.data);
        // Compressed here with the same settings as in archive(), which reproduces the bytes of
        // the first archive.
        const QByteArray stored = p.deflate ? rawDeflate(p.data) : p.data;
        // The match needs the data directly behind the name, so the four extra bytes of the first
        // archive must be gone while the data is unchanged. The part without data is checked as
        // well, since deflate turns no input into a few bytes.
        if (!stored.isEmpty())
            QVERIFY2(again.contains(p.name + stored), p.name.constData());
    }
    // A template written again is the same package, part for part.
    DocxPackage table(templateResource(RcData, QStringLiteral("table")));
    DocxPackage copy(saved(dir, table.toBytes()));
    QCOMPARE(copy.partNames(), table.partNames());
    for (const QString &name : table.partNames())
        QCOMPARE(copy.part(name), table.part(name));
}

void TestDocxPackage::damagedArchivesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("part"); // empty: refused when opened
    QTest::addColumn<QString>("why");
    const QByteArray good = archive(someParts(), false);
    const qsizetype end = good.lastIndexOf("PK\x05\x06");
    // The fixed part of the header takes 30 bytes, then come the name and the four extra bytes.
    // For "[Content_Types].xml" with 19 characters that is 30 + 19 + 4 = 53.
    const qsizetype firstData = 30 + someParts()[0].name.size() + 4;

    QTest::newRow("not a zip") << QByteArray("this is no document") << QString() << "not a zip archive";
    QTest::newRow("empty file") << QByteArray() << QString() << "not a zip archive";
    // The end record stands at the back, so half an archive has none and looks like any other
    // file.
    QTest::newRow("cut in the middle") << good.left(good.size() / 2) << QString() << "not a zip archive";
    QByteArray b = good;
    b[end + 10] = char(b[end + 10] + 1); // one more part than the directory holds
    // Both counts go from 4 to 5. They still agree with each other, so the fault can be noticed
    // only by walking the directory.
    b[end + 8] = b[end + 10];
    QTest::newRow("more parts counted than held") << b << QString() << "damaged zip archive";
    b = good;
    // Changes the low byte of the directory's offset, which then points at something other than
    // the first entry.
    b[end + 16] = char(b[end + 16] + 7);
    QTest::newRow("the directory's place wrong") << b << QString() << "damaged zip archive";
    b = good;
    // Breaks the signature at the very start of the file. The directory is intact, so opening must
    // also look at the parts' own headers.
    b[3] = 9;
    QTest::newRow("a part's own header missing") << b << QString() << "damaged zip archive";
    b = good;
    b[end + 6] = 1;
    QTest::newRow("an archive of several disks") << b << QString() << "a zip archive of several parts";
    b = good;
    // XOR with a value other than zero changes the byte whatever it was. The directory is
    // untouched, so the package opens and the error comes from reading the part.
    b[firstData + 5] = char(b[firstData + 5] ^ 0x55);
    QTest::newRow("a changed byte in the compressed data") << b << QStringLiteral("[Content_Types].xml") << "";
    b = good;
    // This part is stored uncompressed, so its bytes can be found as they are. Its length stays
    // right after the change, and only the check sum can tell.
    const qsizetype stored = good.indexOf(QByteArray(3000, '\x7f'));
    b[stored + 100] = 'x';
    QTest::newRow("a stored part that does not match its check sum")
        << b << QStringLiteral("word/media/стол.bin") << "CRC error";
    b = good;
    const qsizetype central = good.indexOf("PK\x01\x02");
    // Offset 10 of a directory entry is the method. The part's own header still says 8, so the
    // reader has to go by the directory here.
    b[central + 10] = 12; // bzip2
    QTest::newRow("a compression method the program does not read")
        << b << QStringLiteral("[Content_Types].xml") << "compression method not supported";
}

void TestDocxPackage::damagedArchivesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, part);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = saved(dir, bytes);
    // Stays empty when nothing is thrown, and the check for the file name below then fails.
    QString message;
    try {
        DocxPackage package(path);
        // A row without a part name expects the constructor to throw, so getting here is already
        // the failure.
        QVERIFY2(!part.isEmpty(), "opened");
        package.part(part);
    } catch (const DocumentError &e) {
        message = e.message(true);
    }
    QVERIFY2(message.contains(QStringLiteral("p.docx")), qPrintable(message));
    QVERIFY2(message.contains(why), qPrintable(message));
    if (!part.isEmpty())
        QVERIFY2(message.contains(part), qPrintable(message));
}

// Every prefix of an archive, and archives with bytes changed at random, are
// read or refused, never read beyond their end (the sanitizer build sees it).
void TestDocxPackage::noCutOrChangedByteReadsPastTheArchive()
{
    QTemporaryDir dir;
    const QByteArray good = archive(someParts(), true, "c");
    // The fixed seed gives the same changes in each run, so a failure can be repeated.
    QRandomGenerator random(23);
    int refused = 0;
    // The first good.size() rounds take the prefixes of length 0 to size - 1; the 400 after them
    // change up to four bytes of the whole archive.
    for (int k = 0; k < good.size() + 400; ++k) {
        QByteArray b;
        if (k < good.size()) {
            b = good.left(k);
        } else {
            b = good;
            for (int n = 0; n < 4; ++n)
                b[random.bounded(int(b.size()))] = char(random.bounded(256));
        }
        try {
            DocxPackage package(saved(dir, b));
            // Damage inside a part's data shows only when that part is read, so opening alone
            // would not test enough.
            for (const QString &name : package.partNames())
                package.part(name);
            package.toBytes();
        } catch (const DocumentError &) {
            ++refused;
        }
    }
    // Refusals in the random rounds count too, but none is demanded there, since a changed byte
    // may leave an archive that can be read.
    QVERIFY(refused >= good.size() - 1); // every cut archive but the whole one
}

QTEST_MAIN(TestDocxPackage)
#include "tst_docxpackage.moc"
