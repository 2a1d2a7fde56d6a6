// The participant register without widgets: the line splitter, the weight
// reader, list file reading and writing, and the register's handlers driven
// through a scripted prompter.

#include "engine/Captions.h"
#include "register/ListFile.h"
#include "register/ListLineSplitter.h"
#include "register/ParticipantEntry.h"
#include "register/ParticipantText.h"
#include "register/RegisterCaptions.h"
#include "tests/common/TestDoubles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>

using namespace armscore;

namespace {

const QChar Nb = NoBreakSpace;


QByteArray cp1251(const QString &s)
{
    QStringEncoder e("windows-1251");
    return e(s);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

struct Fixture {
    TournamentState state;
    test::ScriptedPrompter prompter;
    ParticipantRegister reg{state, prompter};

    Fixture()
    {
        prompter.strict = true;
        state.info.EventType = caption(Text::OneArmEvent, false);
        state.EnglishUi = true;
    }
    void type(const QString &name, const QString &weight = QString(), const QString &team = QString(),
              const QString &level = QString())
    {
        state.control(Control::Edit1).text = name;
        state.control(Control::Edit5).text = weight;
        state.control(Control::Edit4).text = team;
        state.control(Control::Edit3).text = level;
    }
    void add(const QString &name, const QString &weight = QString())
    {
        type(name, weight);
        reg.Button1Click();
    }
    QStringList names() const { return state.column(RichEdit::RichEdit1).texts(); }
};

} // namespace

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
    void decoding();
    void encodingFallsBackToUtf8();
    void loadChecks_data();
    void loadChecks();
    void loadRejectionKeepsRegister();
    void saveAndLoadRoundTrip();
    void saveNameAndOverwrite();
    void saveFailureIsReported();
    void enterReportsEveryMatchingLine();
    void typedNoBreakSpaceIsSameName();
    void controlCharactersBecomeSpaces();
    void editTargetsTheConfirmedLine();
    void editBelowLastLineDoesNothing();
    void deleteFollowsPendingEdit();
    void registerChangeForcesNewDraw();
};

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
    for (int n = 1; n <= s.FieldCount; ++n)
        got.append(s.Field(n));
    QCOMPARE(got, fields);
    QCOMPARE(s.Field(0), QString());
    QCOMPARE(s.Field(s.FieldCount + 1), QString());
}

void TestRegister::separatorBounds()
{
    TSeparator s(QLatin1Char(';'));
    QCOMPARE(s.FieldCount, 0);
    QCOMPARE(int(s.Bounds.size()), 4096);
    s.Split(QStringLiteral(";ab;;c"));
    QCOMPARE(s.FieldCount, 2);
    QCOMPARE((std::vector<int>(s.Bounds.begin(), s.Bounds.begin() + 5)), (std::vector<int>{2, 3, 6, 6, 0}));
    s.Split(QStringLiteral("z"));
    QCOMPARE((std::vector<int>(s.Bounds.begin(), s.Bounds.begin() + 3)), (std::vector<int>{1, 1, 0}));
}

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
    if (number)
        QCOMPARE(*w, value);
    // The decimal mark does not depend on the locale.
    QLocale::setDefault(QLocale(QLocale::German));
    QCOMPARE(parseWeight(text).has_value(), number);
    QLocale::setDefault(QLocale::c());
}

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

void TestRegister::decoding()
{
    const QString russian = QStringLiteral("Иванов") + Nb + QStringLiteral("Иван");
    // Windows-1251 bytes, the non-breaking space as 0xA0.
    const QByteArray bytes = cp1251(russian);
    QCOMPARE(bytes.size(), russian.size());
    QCOMPARE(bytes.at(6), char(0xA0));
    QCOMPARE(decodeListBytes(bytes), russian);
    // UTF-8, with and without a byte-order mark.
    QCOMPARE(decodeListBytes(russian.toUtf8()), russian);
    QCOMPARE(decodeListBytes("\xEF\xBB\xBF" + russian.toUtf8()), russian);
    // Saving a list of Russian names gives single bytes again.
    QCOMPARE(encodeListText(russian), bytes);
}

void TestRegister::encodingFallsBackToUtf8()
{
    const QString text = QStringLiteral("Łukasz\tЖ\t-\t80\r\n");
    const QByteArray bytes = encodeListText(text);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(decodeListBytes(bytes), text);
}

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
    QTest::newRow("blank line") << one << "" << "A\r\n\r\nB\r\n" << e(RegText::BlankNames);
    QTest::newRow("blank after last") << one << "" << "A\r\nB\r\n\r\n" << e(RegText::BlankNames);
    QTest::newRow("tabs only") << one << "" << "A\r\n\t\t\r\n" << e(RegText::BlankNames);
    QTest::newRow("no-break space name") << one << "" << QString(Nb) + "\t-\t-\t80" << e(RegText::BlankNames);
    QTest::newRow("double, weight missing") << dbl << "" << "A\tx\ty" << e(RegText::NoWeights);
    QTest::newRow("double, filler weight") << dbl << "" << "A\tx\ty\t-----------" << e(RegText::NoWeights);
    QTest::newRow("double, dash weight") << dbl << "" << "A\tx\ty\t-" << e(RegText::NoWeights);
    QTest::newRow("letter in weight") << dbl << "80" << "A\tx\ty\t8a" << e(RegText::IncorrectWeights);
    QTest::newRow("weight not a number") << dbl << "" << "A\tx\ty\t8.0.5" << e(RegText::IncorrectWeights);
    QTest::newRow("point over class") << one << "80" << "A\tx\ty\t80.5" << e(RegText::OverClassFile);
    QTest::newRow("comma over class") << one << "80" << "A\tx\ty\t80,5" << e(RegText::OverClassFile);
    QTest::newRow("equal to bound") << one << "80" << "A\tx\ty\t80" << -1;
    QTest::newRow("one character") << one << "80" << "A\tx\ty\t9" << e(RegText::IncorrectWeights);
    QTest::newRow("open class") << one << "110+" << "A\tx\ty\t190,5" << -1;
    QTest::newRow("no trailing mark test") << dbl << "" << "A\tx\ty\t90," << -1;
    QTest::newRow("repeated names") << one << "" << "Ivanov Ivan\r\nPetrov\r\nIvanov" + QString(Nb) + "Ivan"
                                    << e(RegText::RepeatedNames);
    QString many;
    for (int i = 0; i < 33; ++i)
        many += QStringLiteral("P%1\r\n").arg(i);
    QTest::newRow("33 lines") << one << "" << many << e(RegText::TooManyInFile);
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
    const LoadResult r = checkListText(text, WeightRule::of(s));
    QCOMPARE(r.error ? int(*r.error) : -1, error);
    QCOMPARE(r.entries.isEmpty(), error != -1);
}

void TestRegister::loadRejectionKeepsRegister()
{
    QTemporaryDir dir;
    Fixture f;
    f.state.info.WeightClass = QStringLiteral("80");
    for (const char *n : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"})
        f.add(QString::fromLatin1(n), QStringLiteral("75"));
    QCOMPARE(f.state.PullerCount, 5);
    f.state.column(RichEdit::RichEdit5).setTexts({"1", "2"});
    const QVector<TextColumn> before = {f.state.column(RichEdit::RichEdit1), f.state.column(RichEdit::RichEdit6),
                                        f.state.column(RichEdit::RichEdit4), f.state.column(RichEdit::RichEdit5)};

    const QString bad = dir.filePath("bad.txt");
    writeFile(bad, cp1251("Zulu\t-\t-\t70\r\nYankee\t-\t-\t95\r\n"));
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
    const QVector<P> pullers = {{"Иванов Иван", "88,5", "Динамо Москва", 7}, {"Петров", "90", "", 0},
                                {"Сидоров Пётр", "75.2", "ЦСКА", -1}, {"Smith John", "81", "Team  X", 8},
                                {"Кузнецов", "89", "Спартак", 10}};
    for (const P &p : pullers) {
        f.type(p.name, p.weight, p.team);
        f.state.control(Control::ComboBox1).index = p.level;
        f.reg.Button1Click();
    }
    QCOMPARE(f.state.PullerCount, 5);
    QCOMPARE(f.state.line(RichEdit::RichEdit1, 0), QStringLiteral("Иванов") + Nb + QStringLiteral("Иван"));
    QCOMPARE(f.state.line(RichEdit::RichEdit3, 3), QStringLiteral("Team") + Nb + Nb + QStringLiteral("X"));
    const QVector<ListEntry> saved = f.reg.entries();

    const QString path = dir.filePath("list");
    f.prompter.files = {path};
    f.reg.Button6Click();
    QVERIFY(f.prompter.shown.isEmpty());
    const QByteArray bytes = readFile(path + ".txt");
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(bytes.count("\r\n"), 5);
    QVERIFY(bytes.endsWith("\r\n"));
    QVERIFY(!bytes.contains("\n\n"));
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
    QCOMPARE(g.state.column(RichEdit::RichEdit5).count(), 0);
    QCOMPARE(g.state.column(RichEdit::RichEdit21).count(), 0);
    QVERIFY(!g.state.control(Control::Button3).visible);
    QCOMPARE(g.state.draw.LastDrawCount, -1);
    QVERIFY(g.prompter.shown.isEmpty());
    QCOMPARE(g.reg.entries(), saved);
    QCOMPARE(g.state.column(RichEdit::RichEdit6).texts(), (QStringList{"1", "2", "3", "4", "5"}));
    QVERIFY(!g.state.column(RichEdit::RichEdit1).isGray(0));
    QVERIFY(g.state.column(RichEdit::RichEdit1).isGray(1));
    QVERIFY(g.state.control(Control::Button6).visible);
    QVERIFY(g.state.control(Control::Button2).enabled);
    QCOMPARE(g.state.window.Focus, Control::Edit1);

    // A name the code page cannot hold is kept: the list goes out as UTF-8.
    g.state.column(RichEdit::RichEdit1).setText(2, QStringLiteral("Łukasz"));
    g.prompter.files = {path + ".txt"};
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
    QCOMPARE(f.reg.proposedListName(), QStringLiteral("Cup 1_8_final_x_80_Right"));
    f.state.info.EventName.clear();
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
    writeFile(dir.filePath("y.txt"), "old");
    f.prompter.files = {dir.filePath("y.txt"), dir.filePath("y.txt")};
    f.prompter.answers = {Prompter::Answer::No, Prompter::Answer::Yes};
    f.reg.Button6Click();
    QCOMPARE(readFile(dir.filePath("y.txt")), QByteArray("old"));
    QCOMPARE(f.prompter.shown.last().caption, QStringLiteral("Warning"));
    QCOMPARE(f.prompter.shown.last().text,
             QStringLiteral("File with such a name already exists. Do you want to replace it?"));
    f.reg.Button6Click();
    QCOMPARE(readFile(dir.filePath("y.txt")), QByteArray("A\t-----------\t--------------------\t-----------\r\n"
                                                           "B\t-----------\t--------------------\t-----------\r\n"
                                                           "C\t-----------\t--------------------\t-----------\r\n"
                                                           "D\t-----------\t--------------------\t-----------\r\n"));
    // Cancelled: nothing written, nothing asked.
    f.prompter.shown.clear();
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

void TestRegister::controlCharactersBecomeSpaces()
{
    Fixture f;
    f.type(QStringLiteral("Ivanov\tIvan\n"), QString(), QStringLiteral("Red\tStar "), QStringLiteral("a\tb"));
    f.reg.Button1Click();
    QCOMPARE(f.state.line(RichEdit::RichEdit1, 0), QStringLiteral("Ivanov") + Nb + "Ivan");
    QCOMPARE(f.state.line(RichEdit::RichEdit3, 0), QStringLiteral("Red") + Nb + "Star" + Nb);
    QCOMPARE(f.state.line(RichEdit::RichEdit2, 0), QStringLiteral("a b"));
}

void TestRegister::editTargetsTheConfirmedLine()
{
    Fixture f;
    for (const char *n : {"A", "B", "C", "D"})
        f.add(QString::fromLatin1(n), QStringLiteral("70"));
    f.reg.PopupMenu1Popup(1);
    f.prompter.answers = {Prompter::Answer::Yes};
    f.reg.Reduct1Click();
    QCOMPARE(f.state.control(Control::Edit1).text, QStringLiteral("B"));
    QCOMPARE(f.state.control(Control::Button1).text, QStringLiteral("Save Changes"));
    // The menu opened again over another line does not move the edit.
    f.reg.PopupMenu1Popup(3);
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
    QCOMPARE(f.state.draw.LastDrawCount, 4);
    QVERIFY(!f.state.control(Control::Button3).visible);
    f.reg.Reduct1Click();
    f.state.control(Control::Edit1).text = QStringLiteral("Beta");
    f.reg.Button1Click();
    QCOMPARE(f.state.draw.LastDrawCount, -1);
}

QTEST_GUILESS_MAIN(TestRegister)
#include "tst_register.moc"
