// The caption tables of every folder, read through the one lookup: each text
// has both forms, the forms take the same arguments, no text stands twice;
// and document errors worded in the language asked.

#include "documents/DocumentError.h"
#include "engine/AtomicFile.h"
#include "engine/Captions.h"
#include "journal/JournalCaptions.h"
#include "register/RegisterCaptions.h"
#include "shell/ShellCaptions.h"

#include <QRegularExpression>
#include <QtTest>

#include <set>

using namespace armscore;

namespace {

// Builds one list of entries for each caption table by asking caption() for both language forms of
// a key, then checks the lists for empty forms, differing arguments and repeated pairs. tables()
// holds the lists: the data function turns them into test rows and the cross-table test walks them
// directly, so both judge the same entries. A separate data-driven test nests one document error
// in another and compares the worded message in both languages.
struct Entry {
    int key = 0;
    QString english;
    QString russian;
    bool matchesBoth = false;
};
using Entries = QVector<Entry>;

template <class Key>
Entries entriesOf()
{
    Entries out;
    for (const CaptionRow<Key> &row : captionTable<Key>()) {
        const QString en = caption(row.key, true);
        const QString ru = caption(row.key, false);
        // matches() needs the typed key, and the key becomes a plain int here, so its result is
        // worked out now and carried along as a flag.
        out.append({int(row.key), en, ru, matches(en, row.key) && matches(ru, row.key)});
    }
    return out;
}

const std::pair<const char *, Entries> &tables(int i)
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The index is not checked.
    static const std::pair<const char *, Entries> all[] = {
        {"engine", entriesOf<Text>()},        {"register", entriesOf<RegText>()},
        {"documents", entriesOf<DocText>()},  {"journal", entriesOf<JournalText>()},
        {"shell", entriesOf<UiText>()},       {"files", entriesOf<FileText>()},
    };
    return all[i];
}
// Must equal the number of rows in tables(): a larger value reads past the array, a smaller one
// leaves tables untested.
constexpr int TableCount = 6;

// A set ignores order and repetition: "%2 of %1" and "%1 of %2" both give {"%1", "%2"}.
std::set<QString> markers(const QString &text)
{
    std::set<QString> found;
    for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("%\\d")).globalMatch(text))
        found.insert(m.captured());
    return found;
}

} // namespace

Q_DECLARE_METATYPE(Entries)

class TestCaptions : public QObject {
    Q_OBJECT
private slots:
    void everyTextHasBothFormsOnce_data();
    void everyTextHasBothFormsOnce();
    void noTextStandsInTwoTables();
    void documentErrorsAreWordedInTheLanguageAsked_data();
    void documentErrorsAreWordedInTheLanguageAsked();
};

void TestCaptions::everyTextHasBothFormsOnce_data()
{
    QTest::addColumn<Entries>("entries");
    for (int i = 0; i < TableCount; ++i)
        QTest::newRow(tables(i).first) << tables(i).second;
}

void TestCaptions::everyTextHasBothFormsOnce()
{
    QFETCH(Entries, entries);
    QVERIFY(!entries.isEmpty());
    std::set<std::pair<QString, QString>> seen;
    for (const Entry &e : entries) {
        const QByteArray where = QByteArray::number(e.key) + ": " + e.english.toUtf8();
        QVERIFY2(!e.english.isEmpty() && !e.russian.isEmpty(), where);
        // A form that lost an argument would show a bare "%2" or drop a value.
        QVERIFY2(markers(e.english) == markers(e.russian), where);
        QVERIFY2(e.matchesBoth, where);
        // The pair is what must be new, so two keys may share an English text when their Russian
        // ones differ.
        QVERIFY2(seen.insert({e.english, e.russian}).second, where);
    }
}

void TestCaptions::noTextStandsInTwoTables()
{
    std::map<std::pair<QString, QString>, QString> owner;
    QStringList twice;
    for (int i = 0; i < TableCount; ++i) {
        for (const Entry &e : tables(i).second) {
            // insert() leaves an existing owner in place, so on a repeat it->second names the
            // table that had the text first.
            const auto [it, fresh] = owner.insert({{e.english, e.russian}, QString::fromLatin1(tables(i).first)});
            if (!fresh && it->second != QLatin1String(tables(i).first))
                twice.append(e.english + QStringLiteral(" (") + it->second + QStringLiteral(", ") +
                             QLatin1String(tables(i).first) + QLatin1Char(')'));
        }
    }
    QVERIFY2(twice.isEmpty(), qPrintable(twice.join(QStringLiteral("; "))));
}

void TestCaptions::documentErrorsAreWordedInTheLanguageAsked_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("expected");
    // The file name holds a "%1" of its own: an argument is never replaced again.
    QTest::newRow("English") << true
                             << QStringLiteral("The protocol could not be saved: a%1.docx cannot be written: disk full");
    QTest::newRow("Russian") << false
                             << QStringLiteral("Не удалось сохранить протокол: не удаётся записать a%1.docx: disk full");
}

void TestCaptions::documentErrorsAreWordedInTheLanguageAsked()
{
    QFETCH(bool, english);
    QFETCH(QString, expected);
    const DocumentError writeFailed(DocText::WriteFailed, {QStringLiteral("a%1.docx"), QStringLiteral("disk full")});
    // The write error goes in as the cause; its own wording follows the colon in the expected
    // message.
    const DocumentError saveFailed(DocText::SaveFailed, {}, writeFailed);
    QCOMPARE(saveFailed.message(english), expected);
}

// No widget is created, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestCaptions)
#include "tst_captions.moc"
