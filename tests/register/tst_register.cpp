// The participant register without widgets: the line splitter, the weight
// reader, list file reading and writing, and the register's handlers driven
// through a scripted prompter.

#include "engine/Captions.h"
#include "register/CodePage.h"
#include "register/ListFile.h"
#include "register/ListLineSplitter.h"
#include "register/ParticipantEntry.h"
#include "register/ParticipantText.h"
#include "register/RegisterCaptions.h"
#include "tests/common/TestDoubles.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <random>

#include <sys/stat.h>

using namespace armscore;
using armscore::test::bytesOf;
using armscore::test::writeBytes;

namespace {

// The scorer's table keeps names and teams with this character where a plain space was typed, so
// an expected text spelt with an ordinary space would not equal a stored one.
const QChar Nb = NoBreakSpace;


// The encoder returns an empty optional for a character the page lacks, and value() then throws,
// so pass only text that Windows-1251 can hold.
QByteArray cp1251(const QString &s)
{
    return encodeCodePage(CodePage::Windows1251, s).value();
}

// A name other than the two tested for falls through to Windows-1251, so a misspelt encoding in a
// data row gives Windows-1251 bytes instead of an error.
QByteArray encoded(const char *encoding, const QString &s)
{
    const QByteArray name(encoding);
    const CodePage page = name == "KOI8-R" ? CodePage::Koi8R : name == "IBM866" ? CodePage::Ibm866 : CodePage::Windows1251;
    return encodeCodePage(page, s).value();
}

// A register with its state and a scripted user. The state and the prompter must be declared
// before the register, because members are built in the order of declaration and the register is
// handed both.
struct Fixture {
    TournamentState state;
    test::ScriptedPrompter prompter;
    ParticipantRegister reg{state, prompter};

    Fixture()
    {
        // A question without a scripted answer should stop the test instead of being answered by
        // default; editBelowLastLineDoesNothing leans on this to show that nothing was asked.
        prompter.strict = true;
        // The one-arm event takes pullers without a weight, which lets the tests add bare names;
        // the double event refuses a list that lacks them.
        state.info.EventType = caption(Text::OneArmEvent, false);
        state.EnglishUi = true;
    }
    // Fills the entry fields without pressing anything, so a test can still change a control
    // before the click. The arguments run name, weight, team, level, unlike a list file's name,
    // level, team, weight. All four fields are written each time, so an argument left out clears
    // its field.
    void type(const QString &name, const QString &weight = QString(), const QString &team = QString(),
              const QString &level = QString())
    {
        state.control(Control::Edit1).text = name;
        state.control(Control::Edit5).text = weight;
        state.control(Control::Edit4).text = team;
        state.control(Control::Edit3).text = level;
    }
    // Presses the button without looking at the outcome, so a test that depends on the entry has
    // to check the count or the names. While an edit is pending the same button saves that edit
    // instead of adding a line.
    void add(const QString &name, const QString &weight = QString())
    {
        type(name, weight);
        reg.Button1Click();
    }
    // The names as stored, with non-breaking spaces between the words, not as they were typed.
    QStringList names() const { return state.column(RichEdit::RichEdit1).texts(); }
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data first, to make the rows for
// the slot it is named after. A new test has to be declared here to run at all. The tests that
// need a register build their own Fixture, so no register state passes from one to the next.
class TestRegister : public QObject {
    Q_OBJECT
private slots:
    void separator_data();
    void separator();
    void separatorBounds();
    void separatorKeepsToItsBounds();
    void weight_data();
    void weight();
    void lines_data();
    void lines();
    void codePagesMapAsTheirTables_data();
    void codePagesMapAsTheirTables();
    void codePagesRefuseWhatTheyLack();
    void decoding();
    void encodingFallsBackToUtf8();
    void loadChecks_data();
    void loadChecks();
    void loadMessagesNameTheLine_data();
    void loadMessagesNameTheLine();
    void decodingByEvidence_data();
    void decodingByEvidence();
    void aListInNoEncodingIsRefusedNamingThem();
    void randomRegistersLoadBackUnchanged();
    void onlyRegularFilesOfAListsSizeAreRead_data();
    void onlyRegularFilesOfAListsSizeAreRead();
    void typedAndLoadedLinesAreNormalisedAlike_data();
    void typedAndLoadedLinesAreNormalisedAlike();
    void typedTextsAreBounded_data();
    void typedTextsAreBounded();
    void loadRejectionKeepsRegister();
    void saveAndLoadRoundTrip();
    void saveNameAndOverwrite();
    void saveFailureIsReported();
    void enterReportsEveryMatchingLine();
    void typedNoBreakSpaceIsSameName();
    void noBreakSpacesAtTheEndsStay_data();
    void noBreakSpacesAtTheEndsStay();
    void controlCharactersBecomeSpaces();
    void editTargetsTheConfirmedLine();
    void editBelowLastLineDoesNothing();
    void deleteFollowsPendingEdit();
    void registerChangeForcesNewDraw();
};

// A run of separators counts as one, so a line cannot carry an empty field: "A", two tabs and "T"
// give two fields, and T would be taken for the level. This is why saved lists write dashes for a
// value that is missing.
void TestRegister::separator_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("four fields") << "a\tb\tc\td" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("run of tabs is one") << "a\t\t\tb" << QStringList{"a", "b"};
    QTest::newRow("tabs at both ends") << "\t\ta\tb\t" << QStringList{"a", "b"};
    QTest::newRow("spaces stay in a field") << "Ivanov Ivan\tКМС" << QStringList{"Ivanov Ivan", "КМС"};
    QTest::newRow("single character") << "x" << QStringList{"x"};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("only tabs") << "\t\t\t" << QStringList{};
}

void TestRegister::separator()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    TSeparator s(QLatin1Char('\t'));
    s.Split(line);
    QCOMPARE(s.Text, line);
    QCOMPARE(s.FieldCount, fields.size());
    QStringList got;
    // Fields are numbered from 1 up to and including FieldCount.
    for (int n = 1; n <= s.FieldCount; ++n)
        got.append(s.Field(n));
    QCOMPARE(got, fields);
    // The numbers just outside the range, 0 and FieldCount + 1, give an empty string, so a caller
    // may ask for a field that the line does not have.
    QCOMPARE(s.Field(0), QString());
    QCOMPARE(s.Field(s.FieldCount + 1), QString());
}

void TestRegister::separatorBounds()
{
    TSeparator s(QLatin1Char(';'));
    QCOMPARE(s.FieldCount, 0);
    // Two numbers are kept for a field, so 4096 of them make room for 2048 fields, the limit that
    // separatorKeepsToItsBounds reaches.
    QCOMPARE(int(s.Bounds.size()), 4096);
    s.Split(QStringLiteral(";ab;;c"));
    QCOMPARE(s.FieldCount, 2);
    // Bounds holds the first and last position of each field, counted from 1 and both inclusive.
    // In ";ab;;c" the field "ab" covers 2 to 3 and "c" covers 6 to 6; the 0 after them marks the
    // unused rest.
    QCOMPARE((std::vector<int>(s.Bounds.begin(), s.Bounds.begin() + 5)), (std::vector<int>{2, 3, 6, 6, 0}));
    s.Split(QStringLiteral("z"));
    // The third number was 6 after the split before. It has to be 0 again, or the bounds of a
    // longer line would linger behind those of a shorter one.
    QCOMPARE((std::vector<int>(s.Bounds.begin(), s.Bounds.begin() + 3)), (std::vector<int>{1, 1, 0}));
}

// Of 3000 fields the first 2048 are kept and the rest are dropped. The parts count from 0 and the
// fields from 1, so field 2048 holds "2047", and 2049 is already out of range.
void TestRegister::separatorKeepsToItsBounds()
{
    QStringList parts;
    for (int i = 0; i < 3000; ++i)
        parts.append(QString::number(i));
    TSeparator s(QLatin1Char('\t'));
    s.Split(parts.join(QLatin1Char('\t')));
    QCOMPARE(s.FieldCount, 2048);
    QCOMPARE(s.Field(2048), QStringLiteral("2047"));
    QCOMPARE(s.Field(2049), QString());
}

// A weight may have one decimal mark, comma or point, at either end or inside, but needs at least
// one digit. The class name "110+" is no weight; the open class is a matter for the weight rule in
// loadChecks_data.
void TestRegister::weight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "80" << true << 80.0;
    QTest::newRow("comma") << "80,5" << true << 80.5;
    QTest::newRow("point") << "80.5" << true << 80.5;
    QTest::newRow("trailing mark") << "80." << true << 80.0;
    QTest::newRow("leading mark") << ",5" << true << 0.5;
    QTest::newRow("two marks") << "8.0.5" << false << 0.0;
    QTest::newRow("mixed marks") << "8,0.5" << false << 0.0;
    QTest::newRow("letter") << "8a" << false << 0.0;
    QTest::newRow("only a mark") << "." << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("open class") << "110+" << false << 0.0;
}

void TestRegister::weight()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(double, value);
    const auto w = parseWeight(text);
    QCOMPARE(w.has_value(), number);
    // For a refused text the optional is empty and must not be dereferenced; the 0.0 in those rows
    // only fills the column.
    if (number)
        QCOMPARE(*w, value);
    // The decimal mark does not depend on the locale.
    QLocale::setDefault(QLocale(QLocale::German));
    // German writes the decimal mark as a comma and groups thousands with a point, so a reader
    // that followed the locale would treat "80.5" differently here.
    QCOMPARE(parseWeight(text).has_value(), number);
    // The default locale belongs to the whole process, so it is set to the C locale before the
    // next row or test runs.
    QLocale::setDefault(QLocale::c());
}

// A line end closes a line and does not open another: "a" with two line ends is two lines, "a" and
// a blank one, not three. CR LF together is one end, while CR or LF alone also counts. The last
// line may lack its end.
void TestRegister::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF with final end") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("CR") << "a\rb\r" << QStringList{"a", "b"};
    QTest::newRow("blank line kept") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("blank line at the end") << "a\r\n\r\n" << QStringList{"a", ""};
    QTest::newRow("empty text") << "" << QStringList{};
}

void TestRegister::lines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(splitListLines(text), lines);
}


// The same bytes mean the same letters on every platform (ICU's tables on
// Linux, the system's code pages on Windows).
void TestRegister::codePagesMapAsTheirTables_data()
{
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("1251 letters") << CodePage::Windows1251 << QByteArray("\xC0\xDF\xE0\xFF\xA8\xB8") << QStringLiteral("АЯаяЁё");
    QTest::newRow("1251 signs") << CodePage::Windows1251 << QByteArray("\xA0\x88\xB9\x96\xAB\xBB")
                                << QStringLiteral("\u00A0€№–«»");
    // The page gives this byte no letter. It decodes to the control character of the same value
    // and encodes back to the same byte, so it is neither lost nor refused.
    QTest::newRow("1251 unassigned byte") << CodePage::Windows1251 << QByteArray("\x98") << QStringLiteral("\u0098");
    QTest::newRow("1251 ASCII") << CodePage::Windows1251 << QByteArray("Ivan\t-\t70\r\n") << QStringLiteral("Ivan\t-\t70\r\n");
    // The non-breaking space has a different byte in each page: 0xA0 in Windows-1251, 0x9A here
    // and 0xFF in IBM866. Stored names contain it, so a wrong mapping would spoil names in an
    // ordinary list.
    QTest::newRow("KOI8-R") << CodePage::Koi8R << QByteArray("\xE1\xFA\xC1\xDA\xB3\xA3\x9A") << QStringLiteral("АЗазЁё\u00A0");
    QTest::newRow("IBM866") << CodePage::Ibm866 << QByteArray("\x80\x9F\xA0\xEF\xF0\xF1\xFF") << QStringLiteral("АЯаяЁё\u00A0");
}

void TestRegister::codePagesMapAsTheirTables()
{
    QFETCH(CodePage, page);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeCodePage(page, bytes), text);
    QCOMPARE(encodeCodePage(page, text), std::optional<QByteArray>(bytes));
}

// A character outside the page makes the whole text fail; it is not replaced by a question mark or
// by a similar letter, as L for Ł. encodeListText can then turn to UTF-8 without having lost
// anything.
void TestRegister::codePagesRefuseWhatTheyLack()
{
    for (const CodePage page : {CodePage::Windows1251, CodePage::Koi8R, CodePage::Ibm866}) {
        QVERIFY(!encodeCodePage(page, QStringLiteral("Ω")));
        QVERIFY(!encodeCodePage(page, QStringLiteral("Anna \u2713")));
        QVERIFY(!encodeCodePage(page, QStringLiteral("Łukasz")));
        // Empty text is a success with no bytes, to be told apart from the empty optional that
        // means refusal.
        QCOMPARE(encodeCodePage(page, QString()), std::optional<QByteArray>(QByteArray()));
    }
}

void TestRegister::decoding()
{
    const QString russian = QStringLiteral("Иванов") + Nb + QStringLiteral("Иван");
    // Windows-1251 bytes, the non-breaking space as 0xA0.
    const QByteArray bytes = cp1251(russian);
    // One byte for each character: 6 letters, the space and 4 letters make 11. In UTF-8 the same
    // text would take 22 bytes.
    QCOMPARE(bytes.size(), russian.size());
    // The space follows the six letters of the surname, at index 6. The cast is needed because
    // char may be signed, and 0xA0 as an int would then not compare equal.
    QCOMPARE(bytes.at(6), char(0xA0));
    QCOMPARE(decodeListBytes(bytes), russian);
    // UTF-8, with and without a byte-order mark.
    QCOMPARE(decodeListBytes(russian.toUtf8()), russian);
    // The mark is taken off while reading; left in, it would become the first character of the
    // first puller's name.
    QCOMPARE(decodeListBytes("\xEF\xBB\xBF" + russian.toUtf8()), russian);
    // Saving a list of Russian names gives single bytes again.
    QCOMPARE(encodeListText(russian), bytes);
}

void TestRegister::encodingFallsBackToUtf8()
{
    // A character the code page lacks; Windows-1251 bytes that would read
    // back as other text ("Г©" is "é" in UTF-8).
    for (const QString &text : {QStringLiteral("Łukasz\tЖ\t-\t80\r\n"), QStringLiteral("Г©\t-\t-\t80\r\n")}) {
        // In Windows-1251 the letter Г is byte C3 and the sign © is A9, and together they are the
        // UTF-8 form of "é". Written as single bytes, the second text could come back as another
        // name.
        const QByteArray bytes = encodeListText(text);
        // The mark settles the encoding for the reader, so nothing has to be judged from the
        // letters when the list is loaded again.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(decodeListBytes(bytes), text);
    }
}

// Each row gives an event, a weight class and the text of a list, with the RegText expected as a
// number. The event is named in English in some rows and in Russian in others, since the rule has
// to know it by either caption.
void TestRegister::loadChecks_data()
{
    QTest::addColumn<QString>("eventType");
    QTest::addColumn<QString>("weightClass");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("error"); // -1: accepted
    const QString one = caption(Text::OneArmEvent, true);
    const QString dbl = caption(Text::DoubleEvent, false);
    auto e = [](RegText t) { return int(t); };
    QTest::newRow("one arm, no weights") << one << "" << "A\t-\tT\r\nB\r\n" << -1;
    // A blank line between pullers is an error, while blank lines and lines of tabs alone after
    // the last puller are dropped, as the rows below show.
    QTest::newRow("blank line") << one << "" << "A\r\n\r\nB\r\n" << e(RegText::BlankNames);
    QTest::newRow("empty lines after the last") << one << "" << "A\r\nB\r\n\r\n\n" << -1;
    QTest::newRow("tabs-only line at the end") << one << "" << "A\r\n\t\t\r\n" << -1;
    QTest::newRow("tabs-only line between") << one << "" << "A\r\n\t\t\r\nB" << e(RegText::BlankNames);
    // A non-breaking space is no blank: it prints as the name's own.
    QTest::newRow("no-break space name") << one << "" << QString(Nb) + "\t-\t-\t80" << -1;
    QTest::newRow("two spaces as name") << one << "" << "A\r\n  \t-\t-\t80" << e(RegText::BlankNames);
    QTest::newRow("space, no-break space, space") << one << "" << "A\r\n " + QString(Nb) + " \t-" << -1;
    // Control characters and the byte-order mark are taken out before the name is tested, so a
    // name made of them alone counts as blank.
    QTest::newRow("controls only as name") << one << "" << QStringLiteral("A\r\n\u0001\u007F\u0085\uFEFF\t-")
                                           << e(RegText::BlankNames);
    QTest::newRow("empty file") << one << "" << "" << e(RegText::NoPullers);
    QTest::newRow("only line ends") << one << "" << "\r\n\r\n" << e(RegText::NoPullers);
    // A name, a level and a team may have 100 characters and a weight 10. The rows below go one
    // over in each field in turn.
    QTest::newRow("name of 100") << one << "" << QString(100, 'n') + "\t-" << -1;
    QTest::newRow("name of 101") << one << "" << "A\r\n" + QString(101, 'n') + "\t-" << e(RegText::LineTooLong);
    QTest::newRow("level of 101") << one << "" << "A\t" + QString(101, 'l') << e(RegText::LineTooLong);
    QTest::newRow("team of 101") << one << "" << "A\t-\t" + QString(101, 't') << e(RegText::LineTooLong);
    QTest::newRow("weight of 11") << one << "" << "A\t-\t-\t12345678901" << e(RegText::LineTooLong);
    // The filler is longer than the ten characters allowed to a weight, yet it passes, because it
    // stands for a weight not given and is recognised before the length matters.
    QTest::newRow("filler weight") << one << "" << "A\t-\t-\t-----------" << -1;
    QTest::newRow("names that print the same") << one << "" << QStringLiteral("Ivan\r\nIvan\u0001\r\n\uFEFFIvan")
                                               << e(RegText::RepeatedNames);
    // The double event needs a real weight for each puller: a missing field, the filler and a
    // single dash are all refused with the same message.
    QTest::newRow("double, weight missing") << dbl << "" << "A\tx\ty" << e(RegText::NoWeights);
    QTest::newRow("double, filler weight") << dbl << "" << "A\tx\ty\t-----------" << e(RegText::NoWeights);
    QTest::newRow("double, dash weight") << dbl << "" << "A\tx\ty\t-" << e(RegText::NoWeights);
    QTest::newRow("letter in weight") << dbl << "80" << "A\tx\ty\t8a" << e(RegText::IncorrectWeights);
    QTest::newRow("weight not a number") << dbl << "" << "A\tx\ty\t8.0.5" << e(RegText::IncorrectWeights);
    QTest::newRow("point over class") << one << "80" << "A\tx\ty\t80.5" << e(RegText::OverClassFile);
    QTest::newRow("comma over class") << one << "80" << "A\tx\ty\t80,5" << e(RegText::OverClassFile);
    // The class is an upper bound that still belongs to it: 80 passes in the 80 class, while 80.5
    // and 80,5 are over.
    QTest::newRow("equal to bound") << one << "80" << "A\tx\ty\t80" << -1;
    // With the class 80 set, a weight of one character is refused as incorrect although it is a
    // number below the bound.
    QTest::newRow("one character") << one << "80" << "A\tx\ty\t9" << e(RegText::IncorrectWeights);
    // A class ending in "+" has no upper bound, so 190,5 passes in "110+".
    QTest::newRow("open class") << one << "110+" << "A\tx\ty\t190,5" << -1;
    QTest::newRow("no trailing mark test") << dbl << "" << "A\tx\ty\t90," << -1;
    QTest::newRow("repeated names") << one << "" << "Ivanov Ivan\r\nPetrov\r\nIvanov" + QString(Nb) + "Ivan"
                                    << e(RegText::RepeatedNames);
    QString many;
    for (int i = 0; i < 33; ++i)
        many += QStringLiteral("P%1\r\n").arg(i);
    QTest::newRow("33 lines") << one << "" << many << e(RegText::TooManyInFile);
    // "P32" with its CR LF is five characters; the sixth one cut is the LF of the line before.
    // "P31" is then closed by a CR alone, which also ends a line, so exactly 32 lines remain, P0
    // to P31.
    many.chop(6);
    QTest::newRow("32 lines") << one << "" << many << -1;
}

void TestRegister::loadChecks()
{
    QFETCH(QString, eventType);
    QFETCH(QString, weightClass);
    QFETCH(QString, text);
    QFETCH(int, error);
    TournamentState s;
    s.info.EventType = eventType;
    s.info.WeightClass = weightClass;
    // The rule is taken from the event type and weight class in the state, the way the register
    // judges a list, so the rows can set both as plain captions.
    const LoadResult r = checkListText(text, WeightRule::of(s));
    QCOMPARE(r.error ? int(*r.error) : -1, error);
    // Entries come back exactly when there is no error. A list refused at its last line must not
    // hand over the lines before it, or a caller could load half a list.
    QCOMPARE(r.entries.isEmpty(), error != -1);
}

void TestRegister::loadMessagesNameTheLine_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString lines = "Alpha\t-\t-\t70\r\nBravo\t-\t" + QString(101, 'T') + "\t70\r\n";
    QTest::newRow("English") << true << lines << "Line 2: the text is too long";
    QTest::newRow("Russian") << false << lines << "Строка 2: слишком длинный текст";
    QTest::newRow("empty, English") << true << "" << "File contains no pullers";
    QTest::newRow("empty, Russian") << false << "\r\n" << "Файл не содержит участников";
}

// Goes through the load button, with the queued path standing for the user's choice in the file
// dialog. Besides the wording it shows that a refused list leaves the names and the count as they
// were.
void TestRegister::loadMessagesNameTheLine()
{
    QFETCH(bool, english);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QTemporaryDir dir;
    Fixture f;
    f.state.EnglishUi = english;
    for (const char *n : {"A", "B", "C", "D"})
        f.add(QString::fromLatin1(n));
    const QStringList before = f.names();
    const QString path = dir.filePath("list.txt");
    writeBytes(path, cp1251(text));
    f.prompter.files = {path};
    f.reg.Button5Click();
    QCOMPARE(f.prompter.texts(), QStringList{message});
    QCOMPARE(f.names(), before);
    QCOMPARE(f.state.PullerCount, 4);
}

// A list without a mark says nothing of its encoding, so the reader weighs what the bytes give in
// each candidate. An empty expected text means that the bytes must be refused, so no row can
// expect an empty list to decode.
void TestRegister::decodingByEvidence_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // empty: refused
    // Д with the non-breaking space is C4 A0 in Windows-1251, which in UTF-8 is the single letter
    // Ġ. Being valid UTF-8 is therefore not enough to be read as UTF-8.
    const QString d = QStringLiteral("Д") + Nb + "Smith\t-\t-\t80\r\n";
    // Windows-1251 lines whose bytes happen to be valid UTF-8.
    QTest::newRow("Д and a no-break space") << cp1251(d) << d;
    QTest::newRow("В and a no-break space") << cp1251(QStringLiteral("В") + Nb + "Li") << QStringLiteral("В") + Nb + "Li";
    QTest::newRow("Р and a no-break space") << cp1251(QStringLiteral("Р") + Nb + "Smith") << QStringLiteral("Р") + Nb + "Smith";
    // The bytes D0 A8 are "РЁ" in Windows-1251 and "Ш" in UTF-8, both plausible Russian; a tie
    // goes to Windows-1251.
    QTest::newRow("two Russian readings tie") << cp1251(QStringLiteral("РЁ\t-")) << QStringLiteral("РЁ\t-");
    // UTF-8 from a spreadsheet, without and with the mark.
    const QString sheet = QStringLiteral("Иванов Пётр\tКМС\tДинамо\t80\r\nJosé Müller\t-\tFC Köln\t81\r\n");
    QTest::newRow("UTF-8 without a mark") << sheet.toUtf8() << sheet;
    QTest::newRow("UTF-8 with a mark") << "\xEF\xBB\xBF" + sheet.toUtf8() << sheet;
    // The UTF-8 space is C2 A0, the same two bytes as "В" and a non-breaking space in
    // Windows-1251. Here they stand between two Latin words and have to read as the space; two
    // rows up from the tie they open the text and have to read as the letter.
    QTest::newRow("UTF-8 no-break space") << QStringLiteral("Ivan\u00A0Petrov").toUtf8() << QStringLiteral("Ivan\u00A0Petrov");
    QTest::newRow("UTF-8 Cyrillic word") << QStringLiteral("Рио").toUtf8() << QStringLiteral("Рио");
    // C4 needs a continuation byte after it and a space is none. A mark promises UTF-8, so the
    // list is refused and not tried in another page.
    QTest::newRow("mark and no UTF-8") << QByteArray("\xEF\xBB\xBF\xC4\x20Smith") << QString();

    // Lists as people have them: one name, or a few lines of a table.
    const QString lines = QStringLiteral("Иванов Иван\tКМС\tДинамо\t80\r\nПетров Пётр\t-\tСпартак\t79,5\r\n"
                                         "Лебедев Олег\tМС\tБелый медведь\t81\r\n");
    // Capitals are a case of their own: the bytes that hold capitals in Windows-1251 hold small
    // letters in KOI8-R, so the case of the letters is part of what tells the two apart.
    const QString capitals = QStringLiteral("МЕДВЕДЕВ РОМАН\t\tЦСКА\t80\r\nЩУКИН ЛЕВ\t\tЗЕНИТ\t78\r\n");
    const QStringList names = {QStringLiteral("Иванов"), QStringLiteral("Лебедев"), QStringLiteral("Семёнов Фёдор"),
                               QStringLiteral("Хабибуллин Айдар"), QStringLiteral("Цой Виктор"),
                               QStringLiteral("Ёлкин Ян\t\tТитан")};
    for (const char *encoding : {"windows-1251", "KOI8-R", "IBM866"}) {
        QTest::addRow("%s, a table", encoding) << encoded(encoding, lines) << lines;
        QTest::addRow("%s, names in capitals", encoding) << encoded(encoding, capitals) << capitals;
        for (const QString &name : names)
            QTest::addRow("%s, %s", encoding, qPrintable(name)) << encoded(encoding, name + "\r\n") << name + "\r\n";
    }
    QTest::newRow("IBM866, a short name") << encoded("IBM866", QStringLiteral("Ли Анна")) << QStringLiteral("Ли Анна");
    // Names with accents, letters of other Cyrillic alphabets, Greek, Georgian and a zero-width
    // space, in UTF-8 without a mark. The reader must not prefer a Russian code page merely
    // because the text is not Russian.
    const QStringList latin = {QStringLiteral("Mirosław Żółć"), QStringLiteral("Jiří Dvořák"), QStringLiteral("Gülşen Yılmaz"),
                               QStringLiteral("Jānis Bērziņš"), QStringLiteral("Ğ Ali"), QStringLiteral("Ðorđe Đoković"),
                               QStringLiteral("Björk Guðmundsdóttir"), QStringLiteral("Ілля Шевченко"),
                               QStringLiteral("Ғалым Қасымов"), QStringLiteral("Γιώργος"), QStringLiteral("გიორგი"),
                               QStringLiteral("Ivan\u200BPetrov")};
    for (const QString &name : latin)
        QTest::addRow("UTF-8 without a mark, %s", qPrintable(name)) << name.toUtf8() << name;
    // Nothing in any encoding tried: refused, not loaded as garbage.
    const QString utf16 = QStringLiteral("Иванов Иван\t\tДинамо\t80\r\n");
    // The string's memory is taken as it lies, in the machine's byte order and without a mark. Its
    // size counts units of 16 bits, hence twice as many bytes.
    QTest::newRow("UTF-16") << QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2) << QString();
    // The length is given because the data contains zero bytes; without it the array would end at
    // the first one, after eight bytes.
    QTest::newRow("binary") << QByteArray("\x01\x02\x03\x04\xB0\xB1\xB2\xDB\x00\x00\x7F", 11) << QString();
}

void TestRegister::decodingByEvidence()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const std::optional<QString> decoded = decodeListBytes(bytes);
    // Refusal is an empty optional, never an empty text passed off as a result.
    QCOMPARE(decoded.has_value(), !text.isEmpty());
    if (decoded)
        QCOMPARE(*decoded, text);
}

// Uses UTF-16, which the reader does not try, and checks that the message lists the encodings it
// does try in the same words and order in both languages, so the user knows what to save the list
// as.
void TestRegister::aListInNoEncodingIsRefusedNamingThem()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    const QString text = QStringLiteral("Иванов\r\nПетров\r\nСидоров\r\nКозлов\r\n");
    writeBytes(path, QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
    for (const bool english : {true, false}) {
        Fixture f;
        f.state.EnglishUi = english;
        for (const char *n : {"A", "B", "C", "D"})
            f.add(QString::fromLatin1(n));
        f.prompter.files = {path};
        f.reg.Button5Click();
        QCOMPARE(f.prompter.texts().size(), 1);
        QVERIFY2(f.prompter.texts().first().contains(QLatin1String("UTF-8, Windows-1251, KOI8-R, IBM866")),
                 qPrintable(f.prompter.texts().first()));
        QVERIFY(f.prompter.texts().first().contains(english ? QStringLiteral("not loaded") : QStringLiteral("не загружен")));
    }
    // A list in KOI8-R loads as it reads.
    writeBytes(path, encoded("KOI8-R", text));
    const LoadResult loaded = LoadListFromFile(path, WeightRule{});
    QVERIFY(!loaded.error);
    QCOMPARE(loaded.entries.size(), 4);
    QCOMPARE(loaded.entries[3].name, QStringLiteral("Козлов"));
}

void TestRegister::randomRegistersLoadBackUnchanged()
{
    // Registers as the scorer's table keeps them: names and teams of words,
    // each of Russian or of Latin letters, many with Russian initials, which
    // with the non-breaking space after them often make valid UTF-8 too;
    // levels and weights as entered. Every one is saved and loaded back
    // exactly, nearly all as Windows-1251.
    const QString capitals = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    const QString russian = capitals + QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    const QString latin = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The seed is fixed so that a failing register can be made again. The standard fixes the
    // numbers of this generator, and the plain remainder in pick keeps them alike on each
    // platform, which the library's distributions do not promise.
    std::mt19937 g(20240501);
    // Gives 0 to n - 1, so n must be above zero.
    auto pick = [&g](int n) { return int(g() % unsigned(n)); };
    auto letters = [&](const QString &from, int count) {
        QString w;
        while (count-- > 0)
            w += from[pick(int(from.size()))];
        return w;
    };
    // Two words in five are Latin and one in five is a mix of Russian letters. The other two are a
    // single Russian capital, in one case followed by Ё one time in four: "РЁ", for instance, is
    // also valid UTF-8.
    auto word = [&] {
        switch (pick(5)) {
        case 0: case 1: return letters(latin, 1 + pick(10));
        case 2: return letters(capitals, 1) + (pick(4) ? QString() : QStringLiteral("Ё"));
        case 3: return letters(capitals, 1);
        default: return letters(russian, 1 + pick(10));
        }
    };
    // Joins one to `most` words and brings them to the form of the scorer's table, the form in
    // which entries are saved and must come back.
    auto words = [&](int most) {
        QStringList out;
        for (int k = 1 + pick(most); k > 0; --k)
            out.append(word());
        return toTableForm(out.join(QLatin1Char(' ')));
    };
    // Some entries carry the weight filler and weights run up to 129,9, so the rule must neither
    // demand a weight nor set a class. Any difference is then down to the encoding or the
    // splitting.
    const WeightRule rule{false, QString()};
    int utf8 = 0;
    int ambiguous = 0; // Windows-1251 bytes that are valid UTF-8 as well
    for (int r = 0; r < 35000; ++r) {
        QVector<ListEntry> entries;
        QSet<QString> names;
        // Seven registers in eight have one to three lines, because a short list gives the reader
        // the least to judge by; the others go up to the register's limit. There is always at
        // least one line, as an empty list is refused.
        for (int i = pick(8) ? 1 + pick(3) : 1 + pick(MaxPullers); i > 0; --i) {
            const QString name = words(3);
            // Loading refuses repeated names, so one that comes up twice is skipped. They are
            // compared in the form for entry; the first name cannot be a repeat, so a register
            // never ends up empty.
            if (names.contains(toEntryForm(name)))
                continue;
            names.insert(toEntryForm(name));
            const int l = pick(4);
            const QString level = l == 0 ? russianLevels().value(1 + pick(10)) : l == 1 ? letters(latin, 2) : LevelFiller;
            const QString team = pick(2) ? words(2) : TeamFiller;
            // Three in four get a weight between 50,0 and 129,9, the rest the filler.
            const QString weight = pick(4) ? QStringLiteral("%1,%2").arg(50 + pick(80)).arg(pick(10)) : WeightFiller;
            entries.append({name, level, team, weight});
        }
        const QByteArray bytes = listFileBytes(entries);
        utf8 += bytes.startsWith("\xEF\xBB\xBF");
        QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Storing the result in a QString is what runs the decoder, so hasError has to be asked
        // after this line.
        const QString asUtf8 = strict(bytes);
        // Plain ASCII is valid UTF-8 as well, but reads the same as Latin-1 and so is not counted;
        // only bytes above ASCII can be taken for other letters.
        ambiguous += !strict.hasError() && asUtf8 != QString::fromLatin1(bytes);
        const LoadResult loaded = checkListBytes(bytes, rule);
        // A refused list has no entries, so this one comparison catches both a refusal and a
        // changed line. The bytes are printed in hex, since the text itself may look right.
        if (loaded.entries != entries)
            QFAIL(qPrintable(QStringLiteral("register %1 changed: ").arg(r) + QString::fromUtf8(bytes.toHex(' '))));
    }
    // KOI8-R reads the same bytes as the same letters in another order and
    // the other case: now and then letter soup reads as names in it, and
    // such a register goes to UTF-8 with its mark (loaded back exactly all
    // the same). Registers of names never do.
    QVERIFY2(utf8 * 1000 < 35000, qPrintable(QString::number(utf8)));
    // Guards the test itself: if the words changed so that few lists could be misread, the loop
    // would pass without proving much. Lists saved with the mark are counted too, but at most 34
    // are allowed above, so at least 167 of these are plain Windows-1251.
    QVERIFY2(ambiguous > 200, qPrintable(QString::number(ambiguous)));
}

void TestRegister::onlyRegularFilesOfAListsSizeAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // empty: loaded
    QTest::newRow("named pipe") << "pipe" << "The file cannot be read: it is not a regular file";
    QTest::newRow("device") << "device" << "The file cannot be read: it is not a regular file";
    QTest::newRow("folder") << "folder" << "The file cannot be read: it is not a regular file";
    QTest::newRow("over 1 MB") << "large" << "The file is too large for a list of pullers";
    QTest::newRow("1 MB of list") << "limit" << "";
    QTest::newRow("link to a list") << "link" << "";
}

void TestRegister::onlyRegularFilesOfAListsSizeAreRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QString path = dir.filePath("list.txt");
    // A list padded with spaces after its last line, up to the size given.
    auto list = [](qint64 size) {
        QByteArray bytes("Alpha\t-\t-\t70\r\nBravo\t-\t-\t71\r\n");
        bytes.append(QByteArray(size - bytes.size(), ' '));
        return bytes;
    };
    if (kind == QLatin1String("pipe")) {
#ifdef Q_OS_WIN
        QSKIP("a named pipe of Windows is no file in a folder");
#else
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    } else if (kind == QLatin1String("device")) {
#ifdef Q_OS_WIN
        path = QStringLiteral("NUL");
#else
        // This device never runs out of bytes, so a loader that read to the end before checking
        // the kind of file would not return.
        path = QStringLiteral("/dev/zero");
#endif
    }
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir("list.txt"));
    else if (kind == QLatin1String("large"))
        writeBytes(path, list(MaxListBytes + 1));
    else if (kind == QLatin1String("limit"))
        writeBytes(path, list(MaxListBytes));
    else if (kind == QLatin1String("link")) {
        writeBytes(dir.filePath("real.txt"), list(100));
        // A link is judged by the file it leads to, so a link to an ordinary list loads.
        ARMSCORE_SYMLINK(dir.filePath("real.txt"), path);
    }
    Fixture f;
    // A puller that is not in the list tells the two outcomes apart: a refused file leaves this
    // name, and a loaded one replaces it instead of adding to it.
    f.add(QStringLiteral("Kept"));
    f.prompter.files = {path};
    f.reg.Button5Click(); // returns: a pipe without a writer is not waited on
    QCOMPARE(f.prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    const QStringList expected = message.isEmpty() ? QStringList{"Alpha", "Bravo"} : QStringList{"Kept"};
    QCOMPARE(f.names(), expected);
}

void TestRegister::typedAndLoadedLinesAreNormalisedAlike_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("team");
    // QStringLiteral takes the length from the literal, so the zero character at the front stays
    // in; a string made from a char pointer would end there.
    QTest::newRow("controls and DEL") << QStringLiteral("\u0000Ivan\u0001Petrov\u007F") << QStringLiteral("Red\u0085Star");
    QTest::newRow("byte-order mark") << QStringLiteral("\uFEFFIvan") << QStringLiteral("\u200EDinamo");
    QTest::newRow("blanks at the ends") << QStringLiteral("  Ivan ") + Nb << QStringLiteral(" Team ");
    QTest::newRow("no-break spaces inside") << QStringLiteral("Ivan") + Nb + "Petrov" << QStringLiteral("A") + Nb + "B";
    // Half of a surrogate pair cannot be written with an escape in a literal, so it is put in as a
    // QChar.
    QTest::newRow("half of a surrogate pair") << QStringLiteral("Ivan") + QChar(0xD800) << QString(QChar(0xDC00)) + "X";
    QTest::newRow("a whole pair") << QStringLiteral("Ivan \U0001F600") << QStringLiteral("\U0001D400 Team");
}

// Sends the same texts through the entry fields and through a line of a list. Both ways must give
// equal entries, or a puller typed by hand and the same one loaded from a file would not be found
// to be the same.
void TestRegister::typedAndLoadedLinesAreNormalisedAlike()
{
    QFETCH(QString, name);
    QFETCH(QString, team);
    Fixture typed;
    typed.type(name, QString(), team, QStringLiteral("KMS"));
    typed.reg.Button1Click();
    QCOMPARE(typed.state.PullerCount, 1);
    // The line carries the weight filler because the typed entry has no weight and the register
    // stores the filler for it; otherwise the entries would differ in that field.
    const LoadResult loaded = checkListText(name + "\tKMS\t" + team + "\t-----------", WeightRule{});
    QCOMPARE(loaded.entries.size(), 1);
    QCOMPARE(loaded.entries[0], typed.reg.entries().value(0));
    const QString kept = typed.reg.entries().value(0).name + typed.reg.entries().value(0).team;
    for (QChar c : kept)
        QVERIFY(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format);
    // Half of a pair has no UTF-8 form and would come back as the replacement character, so the
    // comparison fails if one was kept.
    QCOMPARE(QString::fromUtf8(kept.toUtf8()), kept); // no half of a pair left
}

void TestRegister::typedTextsAreBounded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("team");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<int>("focus"); // -1: added
    const QString n100(100, 'n');
    // The weight has 7 digits, a comma and 2 more digits, which makes 10 characters.
    QTest::newRow("all at their bounds") << n100 << QString(100, 'l') << QString(100, 't') << "1234567,89" << -1;
    QTest::newRow("name of 101") << n100 + "n" << "" << "" << "" << int(Control::Edit1);
    // 104 characters are typed, but the blanks at the ends go first and 100 are left, so the
    // length is that of the trimmed name.
    QTest::newRow("name of 100 in blanks") << "  " + n100 + "  " << "" << "" << "" << -1;
    QTest::newRow("level of 101") << "A" << QString(101, 'l') << "" << "" << int(Control::Edit3);
    QTest::newRow("team of 101") << "A" << "" << QString(101, 't') << "" << int(Control::Edit4);
    QTest::newRow("weight of 11") << "A" << "" << "" << "12345678901" << int(Control::Edit5);
}

void TestRegister::typedTextsAreBounded()
{
    QFETCH(QString, name);
    QFETCH(QString, level);
    QFETCH(QString, team);
    QFETCH(QString, weight);
    QFETCH(int, focus);
    for (bool english : {true, false}) {
        Fixture f;
        f.state.EnglishUi = english;
        f.type(name, weight, team, level);
        f.reg.Button1Click();
        if (focus < 0 || (!english && Control(focus) == Control::Edit3)) {
            // The Russian level is chosen from the list: Edit3 is not read.
            QVERIFY2(f.prompter.texts().isEmpty(), qPrintable(f.prompter.texts().join(' ')));
            QCOMPARE(f.state.PullerCount, 1);
            continue;
        }
        QCOMPARE(f.prompter.texts(), QStringList{english ? "The text is too long" : "Слишком длинный текст"});
        // The focus goes to the field that is too long, so the message need not name it.
        QCOMPARE(int(f.state.window.Focus), focus);
        QCOMPARE(f.state.PullerCount, 0);
    }
}

void TestRegister::loadRejectionKeepsRegister()
{
    QTemporaryDir dir;
    Fixture f;
    f.state.info.WeightClass = QStringLiteral("80");
    for (const char *n : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"})
        f.add(QString::fromLatin1(n), QStringLiteral("75"));
    QCOMPARE(f.state.PullerCount, 5);
    // Places left from a run. They are not part of a list file, yet a refused load must leave them
    // alone too.
    f.state.column(RichEdit::RichEdit5).setTexts({"1", "2"});
    const QVector<TextColumn> before = {f.state.column(RichEdit::RichEdit1), f.state.column(RichEdit::RichEdit6),
                                        f.state.column(RichEdit::RichEdit4), f.state.column(RichEdit::RichEdit5)};

    const QString bad = dir.filePath("bad.txt");
    // The first line fits the 80 class and the second, at 95, does not. A loader that filled the
    // table while it was still checking would already have replaced Alpha with Zulu.
    writeBytes(bad, cp1251("Zulu\t-\t-\t70\r\nYankee\t-\t-\t95\r\n"));
    // Two paths for two clicks: each click takes the next one.
    f.prompter.files = {bad, dir.filePath("missing.txt")};
    f.reg.Button5Click();
    f.reg.Button5Click();
    QCOMPARE(f.prompter.shown.size(), 2);
    QCOMPARE(f.prompter.shown[0].icon, Prompter::Icon::Error);
    QCOMPARE(f.prompter.shown[0].caption, QStringLiteral("Error!"));
    QCOMPARE(f.prompter.shown[0].text, caption(RegText::OverClassFile, true));
    QCOMPARE(f.prompter.shown[1].text, QStringLiteral("File doesn`t exist!"));
    const QVector<TextColumn> after = {f.state.column(RichEdit::RichEdit1), f.state.column(RichEdit::RichEdit6),
                                       f.state.column(RichEdit::RichEdit4), f.state.column(RichEdit::RichEdit5)};
    QCOMPARE(after, before);
    QCOMPARE(f.state.PullerCount, 5);

    // Russian captions: only the missing-file box carries "!".
    f.state.EnglishUi = false;
    f.prompter.shown.clear();
    f.prompter.files = {bad, dir.filePath("missing.txt")};
    f.reg.Button5Click();
    f.reg.Button5Click();
    QCOMPARE(f.prompter.shown[0].caption, QStringLiteral("Ошибка"));
    QCOMPARE(f.prompter.shown[1].caption, QStringLiteral("Ошибка!"));
    QCOMPARE(f.prompter.shown[1].text, QStringLiteral("Файла не существует!"));
}

void TestRegister::saveAndLoadRoundTrip()
{
    QTemporaryDir dir;
    Fixture f;
    f.state.EnglishUi = false;
    f.state.info.WeightClass = QStringLiteral("90");
    const QStringList levels = russianLevels();
    struct P { QString name, weight, team; int level; };
    // The rows mix both decimal marks, a weight equal to the class, a missing team, a doubled
    // space, and levels chosen at several places of the list or, with -1, not at all.
    const QVector<P> pullers = {{"Иванов Иван", "88,5", "Динамо Москва", 7}, {"Петров", "90", "", 0},
                                {"Сидоров Пётр", "75.2", "ЦСКА", -1}, {"Smith John", "81", "Team  X", 8},
                                {"Кузнецов", "89", "Спартак", 10}};
    for (const P &p : pullers) {
        f.type(p.name, p.weight, p.team);
        // With the Russian interface the level comes from the list box and Edit3 is not read, so
        // type() is given no level.
        f.state.control(Control::ComboBox1).index = p.level;
        f.reg.Button1Click();
    }
    QCOMPARE(f.state.PullerCount, 5);
    QCOMPARE(f.state.line(RichEdit::RichEdit1, 0), QStringLiteral("Иванов") + Nb + QStringLiteral("Иван"));
    // Two spaces typed in a row stay two; they are not drawn together into one.
    QCOMPARE(f.state.line(RichEdit::RichEdit3, 3), QStringLiteral("Team") + Nb + Nb + QStringLiteral("X"));
    const QVector<ListEntry> saved = f.reg.entries();

    const QString path = dir.filePath("list");
    f.prompter.files = {path};
    f.reg.Button6Click();
    QVERIFY(f.prompter.shown.isEmpty());
    const QByteArray bytes = bytesOf(path + ".txt");
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    // Each of the five lines ends in CR LF, the last one included.
    QCOMPARE(bytes.count("\r\n"), 5);
    QVERIFY(bytes.endsWith("\r\n"));
    QVERIFY(!bytes.contains("\n\n"));
    // The non-breaking spaces go into the file as they are, so the names come back without having
    // to be rebuilt.
    QVERIFY(bytes.contains(char(0xA0)));

    Fixture g;
    g.state.info.WeightClass = QStringLiteral("90");
    // What the load replaces: places of an earlier run, a rating, a draw.
    g.state.column(RichEdit::RichEdit5).setTexts({"1", "2"});
    g.state.column(RichEdit::RichEdit21).setTexts({"25", "17"});
    g.state.control(Control::Button3).visible = true;
    g.state.draw.LastDrawCount = 5;
    g.prompter.files = {path + ".txt"};
    g.reg.Button5Click();
    // Places, rating and draw belong to the old pullers and would be read against the wrong lines
    // if they outlived the load.
    QCOMPARE(g.state.column(RichEdit::RichEdit5).count(), 0);
    QCOMPARE(g.state.column(RichEdit::RichEdit21).count(), 0);
    QVERIFY(!g.state.control(Control::Button3).visible);
    QCOMPARE(g.state.draw.LastDrawCount, -1);
    QVERIFY(g.prompter.shown.isEmpty());
    QCOMPARE(g.reg.entries(), saved);
    QCOMPARE(g.state.column(RichEdit::RichEdit6).texts(), (QStringList{"1", "2", "3", "4", "5"}));
    // The rows are shaded in turn, beginning with a plain one, so the load has to set the shading
    // along with the texts.
    QVERIFY(!g.state.column(RichEdit::RichEdit1).isGray(0));
    QVERIFY(g.state.column(RichEdit::RichEdit1).isGray(1));
    QVERIFY(g.state.control(Control::Button6).visible);
    QVERIFY(g.state.control(Control::Button2).enabled);
    QCOMPARE(g.state.window.Focus, Control::Edit1);

    // A name the code page cannot hold is kept: the list goes out as UTF-8.
    g.state.column(RichEdit::RichEdit1).setText(2, QStringLiteral("Łukasz"));
    g.prompter.files = {path + ".txt"};
    // The file is there from the first save, so saving asks before it replaces it.
    g.prompter.answers = {Prompter::Answer::Yes};
    g.reg.Button6Click();
    Fixture h;
    h.prompter.files = {path + ".txt"};
    h.reg.Button5Click();
    QCOMPARE(h.state.line(RichEdit::RichEdit1, 2), QStringLiteral("Łukasz"));
}

void TestRegister::saveNameAndOverwrite()
{
    QTemporaryDir dir;
    Fixture f;
    for (const char *n : {"A", "B", "C", "D"})
        f.add(QString::fromLatin1(n));
    f.state.info.EventName = QStringLiteral("Cup");
    f.state.info.WeightClass = QStringLiteral("80");
    f.state.info.Arm = QStringLiteral("Right");
    QCOMPARE(f.reg.proposedListName(), QStringLiteral("Cup_80_Right"));
    f.state.info.EventName = QStringLiteral("Cup 1/8\\final\tx");
    // Slash, backslash and tab would break a file name and each turn into an underscore; the space
    // stays.
    QCOMPARE(f.reg.proposedListName(), QStringLiteral("Cup 1_8_final_x_80_Right"));
    f.state.info.EventName.clear();
    // A missing event name is left out together with its underscore, and with the arm missing too
    // nothing is proposed at all.
    QCOMPARE(f.reg.proposedListName(), QStringLiteral("80_Right"));
    f.state.info.Arm.clear();
    QCOMPARE(f.reg.proposedListName(), QString());

    // ".txt" only when the name does not already end with it, case-sensitively.
    f.prompter.files = {dir.filePath("Cup_80_Right"), dir.filePath("x.TXT"), dir.filePath("y.txt")};
    f.reg.Button6Click();
    f.reg.Button6Click();
    f.reg.Button6Click();
    QVERIFY(QFile::exists(dir.filePath("Cup_80_Right.txt")));
    QVERIFY(QFile::exists(dir.filePath("x.TXT.txt")));
    QVERIFY(QFile::exists(dir.filePath("y.txt")));
    QVERIFY(!QFile::exists(dir.filePath("y.txt.txt")));
    QVERIFY(f.prompter.shown.isEmpty());

    // An existing file: No keeps it, Yes replaces it.
    writeBytes(dir.filePath("y.txt"), "old");
    f.prompter.files = {dir.filePath("y.txt"), dir.filePath("y.txt")};
    f.prompter.answers = {Prompter::Answer::No, Prompter::Answer::Yes};
    f.reg.Button6Click();
    QCOMPARE(bytesOf(dir.filePath("y.txt")), QByteArray("old"));
    QCOMPARE(f.prompter.shown.last().caption, QStringLiteral("Warning"));
    QCOMPARE(f.prompter.shown.last().text,
             QStringLiteral("File with such a name already exists. Do you want to replace it?"));
    f.reg.Button6Click();
    // Missing values are written as runs of dashes. Left empty, the tabs around them would join
    // into one separator and the fields after them would move to the left.
    QCOMPARE(bytesOf(dir.filePath("y.txt")), QByteArray("A\t-----------\t--------------------\t-----------\r\n"
                                                           "B\t-----------\t--------------------\t-----------\r\n"
                                                           "C\t-----------\t--------------------\t-----------\r\n"
                                                           "D\t-----------\t--------------------\t-----------\r\n"));
    // Cancelled: nothing written, nothing asked.
    f.prompter.shown.clear();
    // An empty path is what the file dialog gives when it is cancelled.
    f.prompter.files = {QString()};
    f.reg.Button6Click();
    QVERIFY(f.prompter.shown.isEmpty());
}

void TestRegister::saveFailureIsReported()
{
    QTemporaryDir dir;
    Fixture f;
    f.add(QStringLiteral("A"));
    f.prompter.files = {dir.filePath("no/such/folder/list.txt")};
    f.reg.Button6Click();
    QCOMPARE(f.prompter.shown.size(), 1);
    QCOMPARE(f.prompter.shown[0].icon, Prompter::Icon::Error);
    // Only the start is compared, since the text may go on after the caption.
    QVERIFY(f.prompter.shown[0].text.startsWith(caption(RegText::SaveFailed, true)));
}

void TestRegister::enterReportsEveryMatchingLine()
{
    // A register holding one name twice (as an old list file could give).
    Fixture f;
    for (const QString &n : {QStringLiteral("Ivanov") + Nb + "Ivan", QStringLiteral("B"),
                             QStringLiteral("Ivanov") + Nb + "Ivan"})
        f.state.appendParticipant(n, LevelFiller, TeamFiller, WeightFiller);
    f.type(QStringLiteral("  Ivanov Ivan \t"));
    QCOMPARE(checkEntry(f.state, EntrySource::Button).size(), 1);
    QCOMPARE(checkEntry(f.state, EntrySource::EnterKey).size(), 2);
    f.reg.EnterKey();
    QCOMPARE(f.prompter.shown.size(), 2);
    QCOMPARE(f.prompter.shown[1].text, QStringLiteral("This name already exists!"));
    QCOMPARE(f.state.PullerCount, 3);
}

void TestRegister::typedNoBreakSpaceIsSameName()
{
    Fixture f;
    f.add(QStringLiteral("Ivanov Ivan"));
    f.type(QStringLiteral("Ivanov") + Nb + "Ivan");
    f.reg.Button1Click();
    QCOMPARE(f.state.PullerCount, 1);
    QCOMPARE(f.prompter.shown.last().text, QStringLiteral("This name already exists!"));
}

void TestRegister::noBreakSpacesAtTheEndsStay_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("before the name") << QString(Nb) + "Ivan" << QString(Nb) + "Ivan";
    // The tab at the end is trimmed and the non-breaking space stops the trimming. The plain space
    // before it is then inside the name and becomes a non-breaking one, so two are stored.
    QTest::newRow("after the name, behind blanks") << QStringLiteral(" Ivan ") + Nb + "\t" << QStringLiteral("Ivan") + Nb + Nb;
    QTest::newRow("two of them, nothing else") << QString(2, Nb) << QString(2, Nb);
    QTest::newRow("controls and spaces around them") << QStringLiteral("\u0001 ") + Nb + "Ivan\u007F"
                                                     << QString(Nb) + "Ivan";
}

// Only blanks up to the space and the controls are trimmed, typed and loaded
// alike; an edit keeps what the name holds; a name that prints as one
// entered is that name.
void TestRegister::noBreakSpacesAtTheEndsStay()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Fixture f;
    f.add(typed);
    QCOMPARE(f.names(), QStringList{stored});
    const LoadResult loaded = checkListText(typed + "\t-\t-\t-----------", WeightRule{});
    QVERIFY(!loaded.error);
    QCOMPARE(loaded.entries.value(0).name, stored);

    f.reg.PopupMenu1Popup(0);
    f.prompter.answers = {Prompter::Answer::Yes};
    f.reg.Reduct1Click();
    f.reg.Button1Click();
    QCOMPARE(f.names(), QStringList{stored});

    const QString plain = nameKey(stored);
    // A name whose key is empty leaves nothing to type, so the check for a repeated name is left
    // out for it.
    if (!plain.isEmpty()) {
        f.add(plain);
        QCOMPARE(f.names(), QStringList{stored});
        QCOMPARE(f.prompter.shown.last().text, QStringLiteral("This name already exists!"));
        QVERIFY(checkListText(stored + "\t-\r\n" + plain + "\t-", WeightRule{}).error);
    }
}

void TestRegister::controlCharactersBecomeSpaces()
{
    Fixture f;
    f.type(QStringLiteral("Ivanov\tIvan\n"), QString(), QStringLiteral("Red\tStar "), QStringLiteral("a\tb"));
    f.reg.Button1Click();
    // The three texts are treated differently. The tab inside the name becomes a non-breaking
    // space and the line feed at its end is trimmed; the team keeps its last blank as a
    // non-breaking space; the level gets a plain space.
    QCOMPARE(f.state.line(RichEdit::RichEdit1, 0), QStringLiteral("Ivanov") + Nb + "Ivan");
    QCOMPARE(f.state.line(RichEdit::RichEdit3, 0), QStringLiteral("Red") + Nb + "Star" + Nb);
    QCOMPARE(f.state.line(RichEdit::RichEdit2, 0), QStringLiteral("a b"));
}

void TestRegister::editTargetsTheConfirmedLine()
{
    Fixture f;
    for (const char *n : {"A", "B", "C", "D"})
        f.add(QString::fromLatin1(n), QStringLiteral("70"));
    // The popup notes the line under the pointer, counted from 0, and Reduct1Click starts the edit
    // on that line once the question is answered. The calls have to come in this order.
    f.reg.PopupMenu1Popup(1);
    f.prompter.answers = {Prompter::Answer::Yes};
    f.reg.Reduct1Click();
    QCOMPARE(f.state.control(Control::Edit1).text, QStringLiteral("B"));
    QCOMPARE(f.state.control(Control::Button1).text, QStringLiteral("Save Changes"));
    // The menu opened again over another line does not move the edit.
    f.reg.PopupMenu1Popup(3);
    // Only the name is changed; the other fields keep what the start of the edit put into them.
    // The blanks at the ends are trimmed as for a new entry.
    f.state.control(Control::Edit1).text = QStringLiteral(" Bravo  ");
    f.reg.Button1Click();
    QCOMPARE(f.names(), (QStringList{"A", "Bravo", "C", "D"}));
    QCOMPARE(f.state.participants.EditMode, 0);
    QCOMPARE(f.state.control(Control::Button1).text, QStringLiteral("Add To List"));
}

void TestRegister::editBelowLastLineDoesNothing()
{
    Fixture f;
    f.add(QStringLiteral("A"));
    f.reg.PopupMenu1Popup(1);
    QVERIFY(!f.reg.deleteEnabled());
    f.reg.Reduct1Click(); // asks nothing: the script would abort on a question
    QCOMPARE(f.state.participants.EditMode, 0);
    QVERIFY(f.prompter.shown.isEmpty());
}

void TestRegister::deleteFollowsPendingEdit()
{
    Fixture f;
    for (const char *n : {"A", "B", "C", "D", "E"})
        f.add(QString::fromLatin1(n));
    f.reg.PopupMenu1Popup(3); // edit D
    // One answer for the question before the edit and one for the question before the deletion.
    f.prompter.answers = {Prompter::Answer::Yes, Prompter::Answer::Yes};
    f.reg.Reduct1Click();
    f.reg.PopupMenu1Popup(1); // delete B above it
    f.reg.delete1Click();
    QCOMPARE(f.state.participants.EditedLine, 2);
    f.state.control(Control::Edit1).text = QStringLiteral("Dora");
    f.reg.Button1Click();
    QCOMPARE(f.names(), (QStringList{"A", "C", "Dora", "E"}));

    // Deleting the edited line itself ends the edit.
    f.prompter.answers = {Prompter::Answer::Yes, Prompter::Answer::Yes};
    f.reg.PopupMenu1Popup(0);
    f.reg.Reduct1Click();
    // No new popup is needed: the menu's line is still 0, the one being edited.
    f.reg.delete1Click();
    QCOMPARE(f.state.participants.EditMode, 0);
    QCOMPARE(f.state.control(Control::Button1).text, QStringLiteral("Add To List"));
    f.state.control(Control::Edit1).text = QStringLiteral("Zed");
    f.reg.Button1Click();
    QCOMPARE(f.names(), (QStringList{"C", "Dora", "E", "Zed"}));
}

void TestRegister::registerChangeForcesNewDraw()
{
    Fixture f;
    for (const char *n : {"A", "B", "C", "D"})
        f.add(QString::fromLatin1(n));
    // Puts the state as it is after a draw: the count drawn equals the number of pullers and
    // Button3 is shown. A count of -1 means that a new draw is needed.
    auto drawn = [&] {
        f.state.draw.LastDrawCount = f.state.PullerCount;
        f.state.control(Control::Button3).visible = true;
    };
    drawn();
    f.add(QStringLiteral("E"));
    QCOMPARE(f.state.draw.LastDrawCount, -1);
    QVERIFY(!f.state.control(Control::Button3).visible);

    drawn();
    f.prompter.answers = {Prompter::Answer::Yes};
    f.reg.PopupMenu1Popup(0);
    f.reg.delete1Click();
    QCOMPARE(f.state.draw.LastDrawCount, -1);

    // An edit that keeps the name keeps the draw; a new name does not.
    drawn();
    f.prompter.answers = {Prompter::Answer::Yes, Prompter::Answer::Yes};
    f.reg.Reduct1Click();
    f.state.control(Control::Edit5).text = QStringLiteral("77");
    f.reg.Button1Click();
    // Four pullers are left after one was added and one deleted. A weight does not change who was
    // drawn, so the draw is kept, though Button3 is hidden even then.
    QCOMPARE(f.state.draw.LastDrawCount, 4);
    QVERIFY(!f.state.control(Control::Button3).visible);
    f.reg.Reduct1Click();
    f.state.control(Control::Edit1).text = QStringLiteral("Beta");
    f.reg.Button1Click();
    QCOMPARE(f.state.draw.LastDrawCount, -1);
}

// Starts a QCoreApplication only, so whatever the register calls here has to work without widgets
// or a display. The moc file is included below because the class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestRegister)
#include "tst_register.moc"
