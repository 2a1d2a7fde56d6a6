// Whole tournaments played through the engine and saved; the saved files are
// opened by a real word processor (LibreOffice, headless), which prints them
// as text and as PDF: every value where the protocol puts it, every protocol
// on its pages, names that look alike never printed alike, no word broken.
// All the events are played first and converted in two LibreOffice runs (one
// to text, one to PDF), which is what takes the time.

#include "documents/ProtocolFit.h"
#include "documents/ProtocolLayout.h"
#include "engine/Captions.h"
#include "tests/common/DocumentFixture.h"
#include "tests/common/OfficeText.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>
#include <random>

using namespace armscore;
using namespace armscore::test;

namespace L = armscore::layout;

namespace {

QString plain(QString s)
{
    s.replace(NoBreakSpace, QLatin1Char(' '));
    return s;
}

// Whether `word` stands whole in `text`, not as part of a longer word.
bool hasWord(const QString &text, const QString &word)
{
    const QRegularExpression re(QStringLiteral("(?<![\\w_])") + QRegularExpression::escape(word) +
                                    QStringLiteral("(?![\\w_])"),
                                QRegularExpression::UseUnicodePropertiesOption);
    return re.match(text).hasMatch();
}

// How often a line of exactly `n` underscores stands in `text`.
int underscoreLines(const QString &text, int n)
{
    const QRegularExpression re(QStringLiteral("(?<!_)_{%1}(?!_)").arg(n));
    int count = 0;
    for (auto it = re.globalMatch(text); it.hasNext(); it.next())
        ++count;
    return count;
}

QString firstLine(const QString &page)
{
    for (const QString &line : page.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    return QString();
}

int lineOf(const QStringList &lines, const QString &text, int from = 0)
{
    return int(lines.indexOf(text, from));
}

QString valueOf(const TReplaces &entries, const QString &find)
{
    for (const TReplace &e : entries)
        if (e.FindText == find)
            return e.ReplaceText;
    return QString();
}

QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The placeholder of a family's row: "$F07$".
QString placeholder(char family, int n)
{
    return QStringLiteral("$%1%2$").arg(QLatin1Char(family)).arg(two(n));
}

// ---------------------------------------------------------------- the page, read back

// Where a table's columns stand on the page, in points: the page's margin,
// then the widths.
std::vector<std::pair<double, double>> columnsAt(const QVector<int> &widths, double left = L::PageMargin / 20.0)
{
    std::vector<std::pair<double, double>> out;
    double x = left;
    for (int w : widths) {
        out.emplace_back(x, x + w / 20.0);
        x += w / 20.0;
    }
    return out;
}

// The lines of the words standing in a column: by height, each line's words
// from left to right.
QStringList linesIn(const QVector<PdfWord> &words, double left, double right, double below = 0, double above = 1e9)
{
    std::vector<PdfWord> in;
    for (const PdfWord &w : words)
        if (w.xMin >= left - 0.5 && w.xMin < right - 0.5 && w.yMin > below && w.yMin < above)
            in.push_back(w);
    std::sort(in.begin(), in.end(), [](const PdfWord &a, const PdfWord &b) {
        return std::abs(a.yMin - b.yMin) > 0.8 ? a.yMin < b.yMin : a.xMin < b.xMin;
    });
    QStringList lines;
    double y = -100;
    for (const PdfWord &w : in) {
        if (std::abs(w.yMin - y) > 0.8) {
            lines.append(w.text);
            y = w.yMin;
        } else {
            lines.last() += QLatin1Char(' ') + w.text;
        }
    }
    return lines;
}

// A column's text read on: its lines joined, a line ending in "-" (a break
// after a hyphen) joined to the next without a space.
QString columnText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('-')))
            text += QLatin1Char(' ');
        text += line;
    }
    return text;
}

// Every word of `texts` stands whole among `words`: once for every time it
// is written, or in pieces broken only after its hyphens. The words that do
// not are given back.
QStringList brokenWords(const QStringList &texts, const QVector<PdfWord> &words, double left, double right)
{
    std::map<QString, int> printed;
    for (const PdfWord &w : words)
        if (w.xMin >= left - 0.5 && w.xMin < right - 0.5)
            ++printed[w.text];
    QStringList broken;
    for (const QString &text : texts) {
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (printed[word] > 0) {
                --printed[word];
                continue;
            }
            QStringList pieces;
            for (qsizetype from = 0; from < word.size();) {
                qsizetype hyphen = word.indexOf(QLatin1Char('-'), from);
                const qsizetype end = hyphen < 0 ? word.size() : hyphen + 1;
                pieces.append(word.mid(from, end - from));
                from = end;
            }
            bool whole = pieces.size() > 1;
            for (const QString &piece : pieces)
                whole = whole && printed[piece] > 0;
            if (whole) {
                for (const QString &piece : pieces)
                    --printed[piece];
            } else {
                broken.append(word);
            }
        }
    }
    return broken;
}

const QStringList SectionCaptions = {
    "1 ТУР", "2 ТУР, ГРУППА А", "2 ТУР, ГРУППА Б", "3 ТУР, ГРУППА А", "3 ТУР, ГРУППА Б", "4 ТУР, ГРУППА А",
    "4 ТУР, ГРУППА Б", "5 ТУР, ГРУППА А", "5 ТУР, ГРУППА Б", "ФИНАЛ", "ПОЛУФИНАЛ", "6 ТУР, ГРУППА Б",
    "СУПЕРФИНАЛ", "7 ТУР, ГРУППА Б", "1st Tour", "2nd Tour, Group A", "2nd Tour, Group B", "3rd Tour, Group A",
    "3rd Tour, Group B", "4th Tour, Group A", "4th Tour, Group B", "5th Tour, Group A", "5th Tour, Group B",
    "FINAL", "SEMIFINAL", "6th Tour, Group B", "SUPERFINAL", "7th Tour, Group B"};

// The lines of a bracket page's pair boxes: what stands in the tour columns
// between their first caption and the signature lines, but the captions.
QStringList pairBoxLines(const QVector<PdfWord> &words)
{
    const auto columns = columnsAt(QVector<int>(L::BracketColumns.begin(), L::BracketColumns.end()));
    double top = 1e9;
    double signatures = 1e9;
    for (const PdfWord &w : words) {
        if (w.xMin >= columns[1].first - 0.5 && (w.text == QStringLiteral("ТУР") || w.text == QStringLiteral("Tour")))
            top = std::min(top, w.yMin);
        if (w.text.contains(QStringLiteral("___")) && w.yMin > top)
            signatures = std::min(signatures, w.yMin);
    }
    QStringList out;
    for (size_t c = 1; c < columns.size(); ++c)
        for (const QString &line : linesIn(words, columns[c].first, columns[c].second, top - 0.5, signatures - 0.5))
            if (!SectionCaptions.contains(line))
                out.append(line);
    return out;
}

// What each box line says of its puller: a name whole, or its number in the
// participant table (and its beginning) when cut. Empty when the line names
// none of the pullers, or not only one.
QString pullerOfBoxLine(const QString &line, const QStringList &rows)
{
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)\\. (.*)$"));
    const QRegularExpressionMatch m = numbered.match(line);
    if (line.endsWith(QChar(0x2026))) {
        if (!m.hasMatch())
            return QString();
        const int n = m.captured(1).toInt();
        const QString beginning = m.captured(2).chopped(1).trimmed();
        const QString name = rows.value(n - 1);
        return !beginning.isEmpty() && name.startsWith(beginning) ? name : QString();
    }
    if (m.hasMatch() && rows.value(m.captured(1).toInt() - 1) == m.captured(2))
        return m.captured(2);
    return int(rows.count(line)) == 1 ? line : QString();
}

// ---------------------------------------------------------------- events

struct Event {
    std::unique_ptr<DocumentEvent> event;
    QString docx;
    // The entries of each printed part, in the order of its pages.
    QVector<QPair<QString, TReplaces>> parts; // template, entries
};

// Names of pullers that look alike: pairs sharing at least their first 20
// letters, and the short pairs that once printed alike.
QStringList lookAlike(bool english, int n)
{
    const QStringList ru = {
        "Константинопольский Владимир", "Константинопольский Владислав", "Kuznetsov Vladimir", "Kuznetsov Vladislav",
        "Новосильцева-Голицына Анастасия", "Новосильцева-Голицына Анастасия 2", "O'Brien Patrick", "O'Brien Patrick 2",
        "Преображенский Александр", "Преображенский Александра", "Белозерский-Белосельский Игорь",
        "Белозерский-Белосельский Игорёк", "Черногорский-Задунайский Пётр", "Черногорский-Задунайский Павел",
        "Абдурахмангаджиев Магомед", "Абдурахмангаджиев Магомедали", "Верхнеднепровский Иван", "Верхнеднепровский Илья",
        "Ярославцева-Ростовская Ольга", "Ярославцева-Ростовская Олеся", "Долгоруковская Екатерина",
        "Долгоруковская Екатерина 2", "Волконский-Оболенский Фёдор", "Волконский-Оболенский Филипп",
        "Трубецкой-Шереметев Николай", "Трубецкой-Шереметев Никита", "Воронцов-Дашковский Илларион",
        "Воронцов-Дашковский Ипполит", "Салтыков-Щедринский Михаил", "Салтыков-Щедринский Мирон",
        "Разумовская-Головкина Софья", "Разумовская-Головкина Сабина"};
    const QStringList en = {
        "Wolfeschlegelstein Maximilian", "Wolfeschlegelstein Maximiliana", "Kuznetsov Vladimir", "Kuznetsov Vladislav",
        "Montgomery-Smithson Alexander", "Montgomery-Smithson Alexandra", "O'Brien Patrick", "O'Brien Patrick 2",
        "Featherstonehaugh Christopher", "Featherstonehaugh Christophe", "Vanderhoogenband Bartholomew",
        "Vanderhoogenband Bartholomeus", "Abernathy-Cunningham Jonathan", "Abernathy-Cunningham Jonas",
        "Fitzgerald-Kennedy Elizabeth", "Fitzgerald-Kennedy Elisabeth", "Oppenheimer-Rosenthal Benjamin",
        "Oppenheimer-Rosenthal Benedict", "Wintergreen-Ashworth Margaret", "Wintergreen-Ashworth Marguerite",
        "Blankenship-Harrington Thomas", "Blankenship-Harrington Theodore", "Worthington-Smythe Frederick",
        "Worthington-Smythe Frederica", "Kowalczykowski Krzysztof", "Kowalczykowski Krzysztofa",
        "Papadopoulos-Georgiou Nikolaos", "Papadopoulos-Georgiou Nikolas", "Schwarzenbergerhof Leopold",
        "Schwarzenbergerhof Leopoldine", "Castellanos-Villanueva Alejandro", "Castellanos-Villanueva Alejandra"};
    return (english ? en : ru).mid(0, n);
}

// Words of made-up names, teams and places: ordinary letters of the language.
QString madeUp(std::mt19937 &random, int length, bool english, bool widest = false)
{
    const QString letters = english ? QStringLiteral("abcdefghijklmnopqrstuvwxyz")
                                    : QStringLiteral("абвгдежзийклмнопрстуфхцчшщыэюя");
    QString out;
    while (out.size() < length) {
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        const int k = 4 + int(random() % 9);
        for (int i = 0; i < k; ++i) {
            QChar c = widest ? QChar(english ? 'W' : 0x0428) : letters[int(random() % letters.size())];
            out += i == 0 ? c.toUpper() : c;
        }
    }
    return out.left(length).trimmed();
}

} // namespace

class TestRealClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void oneArmEvent();
    void doubleEventWithSuperFinal();
    void printedPages();
    void lookAlikeNamesNeverPrintAlike_data();
    void lookAlikeNamesNeverPrintAlike();
    void noWordOfANameOrTeamIsBroken_data();
    void noWordOfANameOrTeamIsBroken();
    void protocolsAtTheFieldLimitsKeepTheirPages_data();
    void protocolsAtTheFieldLimitsKeepTheirPages();
    void languageSwitchBetweenArms_data();
    void languageSwitchBetweenArms();

private:
    Event &play(const QString &key, unsigned seed, bool english);
    void save(Event &e, const QString &file);
    const PdfDocument &pdf(const QString &key) const { return m_pdf.at(key); }

    QTemporaryDir m_dir;
    std::map<QString, Event> m_events;
    std::map<QString, QStringList> m_text;
    std::map<QString, PdfDocument> m_pdf;
};

Event &TestRealClient::play(const QString &key, unsigned seed, bool english)
{
    Event &e = m_events[key];
    e.event = std::make_unique<DocumentEvent>(seed);
    e.event->state().EnglishUi = english;
    return e;
}

void TestRealClient::save(Event &e, const QString &file)
{
    e.docx = m_dir.filePath(file);
    e.event->save(e.docx);
    QCOMPARE(e.event->prompter.errors(), 0);
    for (const ProtocolDocument::KeptDocument &d : e.event->protocol.keptDocuments())
        e.parts.append({d.templateName, d.entries});
}

void TestRealClient::initTestCase()
{
    // LibreOffice lays the protocols out with the fonts it finds: the checks
    // hold with fonts of Arial Narrow's and Times New Roman's widths.
    QProcess fonts;
    fonts.start(QStringLiteral("fc-match"), {QStringLiteral("Arial Narrow")});
    QVERIFY(fonts.waitForFinished(30000));
    QVERIFY2(fonts.readAllStandardOutput().contains("Liberation Sans Narrow"),
             "no font of Arial Narrow's widths; scripts/bootstrap installs fonts-liberation");

    // A one-arm event of five, read back as text.
    {
        Event &e = play(QStringLiteral("one-arm"), 1, false);
        TournamentState &s = e.event->state();
        s.info.EventType = QStringLiteral("Борьба на одну руку");
        s.info.EventName = QStringLiteral("Кубок «Север» & <друзья>");
        s.info.WeightClass = QStringLiteral("80");
        s.info.Arm = QStringLiteral("Правая");
        s.info.EventDate = QStringLiteral("01.02.2024");
        const QVector<PullerRow> rows = {{"Иван Петров", "КМС", "Динамо", "79"},
                                         {"Пётр Сидоров", "", "", ""},
                                         {"Олег Орлов", "МС", "Спартак Москва", "78,5"},
                                         {"Ян Ли", "1", "Динамо", "80"},
                                         {"Гоша Кац", "2", "Локо", "77"}};
        for (const PullerRow &r : rows)
            e.event->addPuller(r);
        QCOMPARE(e.event->play(), RunOutcome::Finished);
        save(e, QStringLiteral("one-arm.docx"));
    }
    // A double event whose first arm ends in a super final, read back as text.
    {
        Event &e = play(QStringLiteral("double"), 5, true);
        TournamentState &s = e.event->state();
        s.info.EventType = QStringLiteral("Double-event");
        s.info.EventName = QStringLiteral("Spring Cup");
        s.info.WeightClass = QStringLiteral("90");
        s.info.Arm = QStringLiteral("Left");
        s.info.Venue = QStringLiteral("Hall 2");
        for (int i = 0; i < 9; ++i)
            e.event->addPuller({QStringLiteral("Puller No %1").arg(i + 1), QStringLiteral("II"),
                                QStringLiteral("Club %1").arg(i % 3), QStringLiteral("8%1.5").arg(i)});
        QCOMPARE(e.event->play([](const Harness &, int stage) { return stage == Stage::Final ? Act::Win2 : Act::Win1; }),
                 RunOutcome::Finished);
        QCOMPARE(e.event->play(), RunOutcome::Finished);
        save(e, QStringLiteral("double.docx"));
    }
    // Double events with a 40-letter name and team (the first arm's protocol
    // saved on its own too); the venue and the date empty.
    auto doubleEvent = [this](const QString &key, unsigned seed, bool english, int pullers, const QString &arm,
                              const QString &name, const QString &team, bool firstToo) {
        Event &e = play(key, seed, english);
        TournamentState &s = e.event->state();
        s.info.EventType = caption(Text::DoubleEvent, english);
        s.info.EventName = english ? QStringLiteral("Spring Cup") : QStringLiteral("Кубок Севера");
        s.info.WeightClass = QStringLiteral("80");
        s.info.Arm = arm;
        e.event->addPuller({name, QStringLiteral("КМС"), team, QStringLiteral("79,5")});
        for (int i = 1; i < pullers; ++i)
            e.event->addPuller({QStringLiteral("%1 %2").arg(english ? "Puller" : "Спортсмен").arg(i + 1),
                                QStringLiteral("1"), QStringLiteral("Динамо"), QStringLiteral("7%1").arg(i % 10)});
        QCOMPARE(e.event->play(), RunOutcome::Finished);
        if (firstToo) {
            Event &first = m_events[key + QStringLiteral("-first")];
            first.docx = m_dir.filePath(key + QStringLiteral("-first.docx"));
            e.event->save(first.docx);
            first.parts.append({e.event->protocol.keptDocuments()[0].templateName,
                                e.event->protocol.keptDocuments()[0].entries});
        }
        QCOMPARE(e.event->play(), RunOutcome::Finished);
        save(e, key + QStringLiteral(".docx"));
    };
    doubleEvent(QStringLiteral("ru-combined"), 3, false, 32, QStringLiteral("Правая"),
                QStringLiteral("Константинопольская-Задунайская Василиса"),
                QStringLiteral("Клуб армрестлинга «Богатырь» Новосибирск"), true);
    doubleEvent(QStringLiteral("en-combined"), 4, true, 6, QStringLiteral("Left"),
                QStringLiteral("Kristopher Alexanderson Montgomery-Smith"), QStringLiteral("Club"), false);

    // Look-alike names, both languages, fields of 4, 7, 16 and 32.
    for (const bool english : {false, true}) {
        for (const int n : {4, 7, 16, 32}) {
            const QString key = QStringLiteral("alike-%1-%2").arg(english ? "en" : "ru").arg(n);
            Event &e = play(key, unsigned(n), english);
            TournamentState &s = e.event->state();
            s.info.EventType = caption(Text::OneArmEvent, english);
            s.info.WeightClass = QStringLiteral("80");
            s.info.Arm = caption(Text::RightArm, english);
            const QStringList names = lookAlike(english, n);
            for (int i = 0; i < n; ++i)
                e.event->addPuller({names[i], QStringLiteral("1"),
                                    english ? QStringLiteral("Armwrestling Club Siberia") : QStringLiteral("Клуб «Богатырь»"),
                                    QStringLiteral("7%1").arg(i % 10)});
            QCOMPARE(e.event->play(), RunOutcome::Finished);
            save(e, key + QStringLiteral(".docx"));
        }
    }

    // Every text at its field's limit: 32 pullers, names, levels and teams of
    // 100 characters, Tournament Info's texts of 200; made-up words, and
    // the widest letter.
    for (const bool english : {false, true}) {
        for (const bool widest : {false, true}) {
            const QString key = QStringLiteral("limits-%1%2").arg(english ? "en" : "ru", widest ? "-widest" : "");
            Event &e = play(key, 7, english);
            TournamentState &s = e.event->state();
            std::mt19937 random(english ? 11 : 12);
            s.info.EventType = caption(Text::DoubleEvent, english);
            s.info.WeightClass = QString(MaxInfoLength - 1, QLatin1Char('9')) + QLatin1Char('+');
            s.info.Arm = caption(Text::RightArm, english);
            s.info.EventName = madeUp(random, MaxInfoLength, english, widest);
            s.info.Venue = madeUp(random, MaxInfoLength, english, widest);
            s.info.EventDate = madeUp(random, MaxInfoLength, english, widest);
            s.info.TableNumber = QStringLiteral("10");
            for (int i = 0; i < 32; ++i) {
                const QString name = two(i) + QLatin1Char(' ') + madeUp(random, MaxNameLength - 3, english, widest);
                e.event->addPuller({name, madeUp(random, MaxLevelLength, english, widest),
                                    madeUp(random, MaxTeamLength, english, widest), QStringLiteral("7%1").arg(i % 10)});
            }
            QCOMPARE(e.event->play(), RunOutcome::Finished);
            QCOMPARE(e.event->play([](const Harness &, int) { return Act::Win2; }), RunOutcome::Finished);
            save(e, key + QStringLiteral(".docx"));
        }
    }

    // A double event whose language is switched between the arms.
    for (const bool startEnglish : {false, true}) {
        const QString key = QStringLiteral("switch-%1").arg(startEnglish ? "en-ru" : "ru-en");
        Event &e = play(key, 9, startEnglish);
        TournamentState &s = e.event->state();
        s.info.EventType = caption(Text::DoubleEvent, startEnglish);
        s.info.WeightClass = QStringLiteral("80");
        s.info.Arm = caption(Text::RightArm, startEnglish);
        for (int i = 0; i < 8; ++i)
            e.event->addPuller({QStringLiteral("%1 %2").arg(startEnglish ? "Puller" : "Спортсмен").arg(i + 1),
                                QStringLiteral("1"), QStringLiteral("Динамо"), QStringLiteral("7%1").arg(i)});
        QCOMPARE(e.event->play(), RunOutcome::Finished);
        s.EnglishUi = !startEnglish;
        QCOMPARE(e.event->play([](const Harness &, int) { return Act::Win2; }), RunOutcome::Finished);
        save(e, key + QStringLiteral(".docx"));
    }

    // Two LibreOffice runs for all of them.
    QString error;
    const QStringList asText = {m_events[QStringLiteral("one-arm")].docx, m_events[QStringLiteral("double")].docx};
    const QVector<QStringList> texts = convertToTexts(asText, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_text[QStringLiteral("one-arm")] = texts[0];
    m_text[QStringLiteral("double")] = texts[1];
    QStringList keys, files;
    for (const auto &[key, e] : m_events) {
        if (key == QLatin1String("one-arm") || key == QLatin1String("double"))
            continue;
        keys.append(key);
        files.append(e.docx);
    }
    const QVector<PdfDocument> pdfs = convertToPdf(files, error, qEnvironmentVariable("ARMSCORE_KEEP_PDF"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (qsizetype k = 0; k < keys.size(); ++k)
        m_pdf[keys[k]] = pdfs[k];
}

void TestRealClient::oneArmEvent()
{
    const Event &e = m_events.at(QStringLiteral("one-arm"));
    const TournamentState &s = e.event->state();
    const QStringList &lines = m_text.at(QStringLiteral("one-arm"));
    QCOMPARE(placeholdersIn(lines), QStringList());

    // Heading with its values and fallbacks.
    const int heading = lineOf(lines, QStringLiteral("ВЕСОВАЯ КАТЕГОРИЯ"));
    QVERIFY(heading >= 0);
    QCOMPARE(lines.mid(heading, 6), QStringList({"ВЕСОВАЯ КАТЕГОРИЯ", "80", "КГ", s.info.EventName, "МЕСТО ПРОВЕДЕНИЯ",
                                                 QString(25, '_')}));
    const int arm = lineOf(lines, QStringLiteral("РУКА"));
    QCOMPARE(lines.mid(arm, 6), QStringList({"РУКА", "Правая", "", "НАЗВАНИЕ СОРЕВНОВАНИЙ", "ДАТА_", "01.02.2024"}));

    // The participant table in rating order with places and scores.
    const int header = lineOf(lines, QStringLiteral("Очки"));
    QVERIFY(header > arm);
    const QStringList scores = {"25", "17", "9", "5", "3"};
    for (int n = 1; n <= 5; ++n) {
        const int row = header + 1 + (n - 1) * 6;
        const QString name = e.event->harness.holderOf(QString::number(n));
        QCOMPARE(lines[row], QString::number(n));
        QCOMPARE(lines[row + 1], plain(name));
        QCOMPARE(lines[row + 4], QString::number(n));
        QCOMPARE(lines[row + 5], scores[n - 1]);
    }
    const int second = lineOf(lines, QStringLiteral("Пётр Сидоров"), header);
    QCOMPARE(lines.mid(second + 1, 2), QStringList({"-", "-"})); // level and team fillers
    // Rows past the table show their number only.
    const int row6 = header + 1 + 5 * 6;
    QCOMPARE(lines.mid(row6, 7), QStringList({"6", "", "", "", "", "", "7"}));
    // The 1st Tour boxes hold the draw, the empty sections stay empty.
    const int tour1 = lineOf(lines, QStringLiteral("1 ТУР"));
    QCOMPARE(lines[tour1 + 1], plain(s.line(RichEdit::RichEdit7, 0)));
    QCOMPARE(lines[tour1 + 2], plain(s.line(RichEdit::RichEdit7, 1)));
    const int super = lineOf(lines, QStringLiteral("СУПЕРФИНАЛ"));
    QCOMPARE(lines.mid(super + 1, 2), QStringList({"", ""}));
    QVERIFY(lines.contains(QStringLiteral("Гл. судья _____________________________")));
}

void TestRealClient::doubleEventWithSuperFinal()
{
    const Event &e = m_events.at(QStringLiteral("double"));
    const TournamentState &s = e.event->state();
    const QStringList &lines = m_text.at(QStringLiteral("double"));
    QCOMPARE(s.documents.ProtocolSaved, 1);
    QCOMPARE(placeholdersIn(lines), QStringList());

    // Both protocols, then the result table.
    const int first = lineOf(lines, QStringLiteral("ARM"));
    const int second = lineOf(lines, QStringLiteral("ARM"), first + 1);
    const int result = lineOf(lines, QStringLiteral("DOUBLE-EVENT"));
    QVERIFY(first >= 0 && first < second && second < result);
    QCOMPARE(lines[first + 1], QStringLiteral("Left"));
    QCOMPARE(lines[second + 1], QStringLiteral("Right"));
    QCOMPARE(lines.mid(lineOf(lines, QStringLiteral("WEIGHT CLASS")), 6),
             QStringList({"WEIGHT CLASS", "90", "", "Spring Cup", "VENUE", "Hall 2"}));
    // The first arm ended in a super final: its pair as the first protocol has it.
    const TReplaces &firstArm = e.parts[0].second;
    const int firstSuper = lineOf(lines, QStringLiteral("SUPERFINAL"), first);
    QVERIFY(firstSuper < second);
    QCOMPARE(lines.mid(firstSuper + 1, 2),
             QStringList({plain(valueOf(firstArm, "$SFINP01$")), plain(valueOf(firstArm, "$SFINP02$"))}));
    QVERIFY(!lines[firstSuper + 1].isEmpty());
    QCOMPARE(lines.count(QStringLiteral("Chief  Referee _____________________________")), 3);
    const int firstRow1 = lineOf(lines, QStringLiteral("Score"), first) + 1;
    QCOMPARE(lines[firstRow1], QStringLiteral("1"));
    QCOMPARE(lines[firstRow1 + 1], plain(valueOf(firstArm, "$F01$")));
    QCOMPARE(lines[firstRow1 + 5], QStringLiteral("25"));

    // The result table: every puller once, in rank order, with totals and weights.
    const DoubleEventLists &l = e.event->protocol.lists();
    const int header = lineOf(lines, QStringLiteral("Weight"), result);
    QVERIFY(header > result);
    for (int n = 1; n <= 9; ++n) {
        const int row = header + 1 + (n - 1) * 10;
        const int p = s.documents.ResultOrder[n - 1];
        QCOMPARE(lines[row], QString::number(n));
        QCOMPARE(lines[row + 1], plain(s.snapshots.SnapshotNames[p]));
        QCOMPARE(lines[row + 2], QStringLiteral("II"));
        QCOMPARE(lines[row + 5], l.FirstArmScores[p]);
        QCOMPARE(lines[row + 7], l.SecondArmScores[p]);
        QCOMPARE(lines[row + 8], QString::number(l.TotalScores[n - 1]));
        QVERIFY(lines[row + 9].contains(QLatin1Char(',')));
    }
    QCOMPARE(lines[header + 1 + 9 * 10], QStringLiteral("10"));
    QCOMPARE(lines.mid(header + 92, 9), QStringList(9, QString())); // row 10: its number only
}

// The protocols as LibreOffice prints them: the combined double-event
// document has each part on a page of its own, every caption word and the
// underscore fallbacks stand whole, a 40-letter name is whole in the
// participant and result tables (its number and beginning in the pair boxes).
void TestRealClient::printedPages()
{
    const QStringList &bracket = pdf(QStringLiteral("ru-combined-first")).pages;
    const QStringList &ruPages = pdf(QStringLiteral("ru-combined")).pages;
    const QStringList &enPages = pdf(QStringLiteral("en-combined")).pages;

    // Pages, and the part each begins with.
    QCOMPARE(bracket.size(), 1);
    QCOMPARE(ruPages.size(), 3);
    QCOMPARE(enPages.size(), 3);
    for (const QStringList *pages : {&bracket, &ruPages})
        for (const QString &page : *pages)
            QVERIFY2(firstLine(page).startsWith(QStringLiteral("ВЕСОВАЯ КАТЕГОРИЯ")), qPrintable(page.left(400)));
    for (const QString &page : enPages)
        QVERIFY2(firstLine(page).startsWith(QStringLiteral("WEIGHT CLASS")), qPrintable(page.left(400)));
    QVERIFY(hasWord(ruPages[0], QStringLiteral("Правая")) && !hasWord(ruPages[0], QStringLiteral("Левая")));
    QVERIFY(hasWord(ruPages[1], QStringLiteral("Левая")) && !hasWord(ruPages[1], QStringLiteral("Правая")));
    QVERIFY(ruPages[2].contains(QStringLiteral("РЕЗУЛЬТАТЫ ПО «ДВОЕБОРЬЮ»")));
    QVERIFY(hasWord(enPages[0], QStringLiteral("Left")) && hasWord(enPages[1], QStringLiteral("Right")));
    QVERIFY(enPages[2].contains(QStringLiteral("DOUBLE-EVENT")));

    // Caption words whole, in both languages.
    const QStringList ruBracketWords = {"Фамилия", "Имя", "Квал.", "Команда", "Место", "Очки", "ВЕСОВАЯ",
                                        "КАТЕГОРИЯ", "МЕСТО", "ПРОВЕДЕНИЯ", "НАЗВАНИЕ", "СОРЕВНОВАНИЙ", "СУПЕРФИНАЛ"};
    const QStringList enBracketWords = {"Pullers", "Level", "Team", "Place", "Score", "WEIGHT", "CLASS", "VENUE",
                                        "SUPERFINAL"};
    const QStringList ruResultWords = {"«двоеборью»", "Квалификация", "Команда", "борьбе", "левой", "правой",
                                       "руке", "Очки", "Сумма", "очков", "Вес", "спортсмена"};
    const QStringList enResultWords = {"Double-event", "Pullers", "Level", "Team", "Place", "Left", "Right", "Arm",
                                       "Tournament", "Score", "Total", "Weight"};
    for (const QString &page : {bracket[0], ruPages[0], ruPages[1]})
        for (const QString &w : ruBracketWords)
            QVERIFY2(hasWord(page, w), qPrintable(w));
    for (const QString &page : {enPages[0], enPages[1]})
        for (const QString &w : enBracketWords)
            QVERIFY2(hasWord(page, w), qPrintable(w));
    for (const QString &w : ruResultWords)
        QVERIFY2(hasWord(ruPages[2], w), qPrintable(w));
    for (const QString &w : enResultWords)
        QVERIFY2(hasWord(enPages[2], w), qPrintable(w));
    // The venue's and the date's fallback: 25 underscores on one line each.
    for (const QString &page : bracket + ruPages + enPages)
        QVERIFY2(underscoreLines(page, 25) >= 2, qPrintable(page.left(800)));

    // The 40-letter name: whole in the name columns, its beginning behind
    // its number in the pair boxes.
    for (const char *key : {"ru-combined", "en-combined"}) {
        const Event &e = m_events.at(QLatin1String(key));
        const PdfDocument &d = pdf(QLatin1String(key));
        for (qsizetype page = 0; page < e.parts.size(); ++page) {
            const auto &[templateName, entries] = e.parts[page];
            const FittedProtocol fitted = fitProtocol(templateName, entries);
            const int name = templateName.startsWith(QLatin1String("table"), Qt::CaseInsensitive) ? L::ParticipantName
                                                                                               : L::ResultName;
            const auto columns = columnsAt(fitted.tables[0].widths);
            const QString printed = columnText(linesIn(d.words[page], columns[size_t(name)].first,
                                                       columns[size_t(name)].second));
            const QString long40 = QLatin1String(key) == QLatin1String("ru-combined")
                ? QStringLiteral("Константинопольская-Задунайская Василиса")
                : QStringLiteral("Kristopher Alexanderson Montgomery-Smith");
            QVERIFY2(printed.contains(long40), qPrintable(printed.left(400)));
        }
    }
    const QStringList boxes = pairBoxLines(pdf(QStringLiteral("ru-combined-first")).words[0]);
    bool cut = false;
    for (const QString &line : boxes)
        cut = cut || (line.contains(QStringLiteral(". Константинопольская")) && line.endsWith(QChar(0x2026)));
    QVERIFY2(cut, qPrintable(boxes.join(QLatin1Char('\n'))));
    QVERIFY(ruPages[2].contains(QStringLiteral("Клуб армрестлинга «Богатырь» Новосибирск")));
}

void TestRealClient::lookAlikeNamesNeverPrintAlike_data()
{
    QTest::addColumn<QString>("key");
    for (const char *language : {"ru", "en"})
        for (const int n : {4, 7, 16, 32})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 pullers").arg(QLatin1String(language)).arg(n)))
                << QStringLiteral("alike-%1-%2").arg(QLatin1String(language)).arg(n);
}

// Every line of every pair box, as LibreOffice prints it, names one puller:
// the name whole, or its number in the participant table with its beginning;
// so two pullers never print alike, and nothing is lost at a box's edge.
void TestRealClient::lookAlikeNamesNeverPrintAlike()
{
    QFETCH(QString, key);
    const Event &e = m_events.at(key);
    const PdfDocument &d = pdf(key);
    QCOMPARE(d.pages.size(), 1);
    const TReplaces &entries = e.parts[0].second;
    QStringList rows;
    for (int n = 1; n <= 32; ++n)
        rows.append(documentText(valueOf(entries, placeholder('F', n))));
    int filled = 0;
    for (const TReplace &entry : entries) {
        static const QRegularExpression box(QStringLiteral("^\\$(T\\dG[_AB]P|HFINP|FINP|SFINP)\\d\\d\\$$"));
        if (box.match(entry.FindText).hasMatch() && !entry.ReplaceText.isEmpty())
            ++filled;
    }
    const QStringList lines = pairBoxLines(d.words[0]);
    QCOMPARE(lines.size(), filled);
    std::map<QString, QString> lineOfPuller;
    std::map<QString, QString> pullerOfLine;
    for (const QString &line : lines) {
        const QString puller = pullerOfBoxLine(line, rows);
        QVERIFY2(!puller.isEmpty(), qPrintable(QStringLiteral("names no one puller: ") + line));
        if (pullerOfLine.count(line))
            QCOMPARE(pullerOfLine[line], puller);
        pullerOfLine[line] = puller;
        lineOfPuller[puller] = line;
    }
    // Names that share their first 20 letters are in every field but the smallest.
    const int pullers = e.event->state().PullerCount;
    if (pullers >= 7)
        QVERIFY(int(lineOfPuller.size()) >= 6);
}

void TestRealClient::noWordOfANameOrTeamIsBroken_data()
{
    QTest::addColumn<QString>("key");
    for (const char *key : {"ru-combined", "en-combined", "alike-ru-32", "alike-en-32", "limits-ru", "limits-en",
                            "switch-ru-en"})
        QTest::newRow(key) << QString::fromLatin1(key);
}

// In LibreOffice's layout the names and teams of the participant and result
// tables break only between words (or after a hyphen), never inside one.
void TestRealClient::noWordOfANameOrTeamIsBroken()
{
    QFETCH(QString, key);
    const Event &e = m_events.at(key);
    const PdfDocument &d = pdf(key);
    QCOMPARE(d.words.size(), e.parts.size());
    for (qsizetype page = 0; page < e.parts.size(); ++page) {
        const auto &[templateName, entries] = e.parts[page];
        const FittedProtocol fitted = fitProtocol(templateName, entries);
        const bool bracket = templateName.startsWith(QLatin1String("table"), Qt::CaseInsensitive);
        const auto columns = columnsAt(fitted.tables[0].widths);
        for (const auto &[family, column] :
             {std::pair{'F', bracket ? L::ParticipantName : L::ResultName},
              std::pair{'T', bracket ? L::ParticipantTeam : L::ResultTeam}}) {
            QStringList texts;
            for (int n = 1; n <= 32; ++n)
                texts.append(valueOf(fitted.entries, placeholder(family, n)));
            const QStringList broken =
                brokenWords(texts, d.words[page], columns[size_t(column)].first, columns[size_t(column)].second);
            QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(page + 1) + broken.join(", ")));
        }
    }
}

void TestRealClient::protocolsAtTheFieldLimitsKeepTheirPages_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Russian, made-up words") << "limits-ru";
    QTest::newRow("English, made-up words") << "limits-en";
    QTest::newRow("Russian, the widest letter") << "limits-ru-widest";
    QTest::newRow("English, the widest letter") << "limits-en-widest";
}

// 32 pullers, every text at its field's limit: the double event's document
// is its three pages, each part on its own, nothing of it on another.
void TestRealClient::protocolsAtTheFieldLimitsKeepTheirPages()
{
    QFETCH(QString, key);
    const Event &e = m_events.at(key);
    const PdfDocument &d = pdf(key);
    QCOMPARE(d.pages.size(), 3);
    const bool english = e.event->state().english();
    const QString chief = english ? QStringLiteral("Chief") : QStringLiteral("Гл.");
    for (int page = 0; page < 3; ++page) {
        // Each page ends with its signature lines, below the table's row 32.
        const double firstColumn = (L::PageMargin + (page < 2 ? L::ParticipantColumns[0] : L::ResultColumns[0])) / 20.0;
        double row32 = 0, signature = 0;
        for (const PdfWord &w : d.words[page]) {
            if (w.text == QLatin1String("32") && w.xMin < firstColumn)
                row32 = std::max(row32, w.yMin);
            if (w.text == chief)
                signature = std::max(signature, w.yMin);
        }
        QVERIFY2(row32 > 0 && signature > row32, qPrintable(QStringLiteral("page %1").arg(page + 1)));
        QVERIFY(d.pages[page].contains(page < 2 ? (english ? QStringLiteral("ARM") : QStringLiteral("РУКА"))
                                                : (english ? QStringLiteral("DOUBLE-EVENT")
                                                           : QStringLiteral("РЕЗУЛЬТАТЫ"))));
    }
}

void TestRealClient::languageSwitchBetweenArms_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("firstArm");
    QTest::addColumn<QString>("secondArm");
    QTest::newRow("begun on Правая, English after") << "switch-ru-en" << "Правая" << "Left";
    QTest::newRow("begun on Right, Russian after") << "switch-en-ru" << "Right" << "Левая";
}

// The second arm is the arm not yet contested, named in the language of its
// protocol; the result table puts each tournament's places under its arm.
void TestRealClient::languageSwitchBetweenArms()
{
    QFETCH(QString, key);
    QFETCH(QString, firstArm);
    QFETCH(QString, secondArm);
    const Event &e = m_events.at(key);
    const PdfDocument &d = pdf(key);
    QCOMPARE(d.pages.size(), 3);
    QVERIFY(hasWord(d.pages[0], firstArm));
    QVERIFY(!hasWord(d.pages[0], armIn(secondArm, firstArm == QLatin1String("Right"))));
    QVERIFY(hasWord(d.pages[1], secondArm));
    QVERIFY(!hasWord(d.pages[1], armIn(firstArm, secondArm == QLatin1String("Left"))));

    // Each tournament's champion: place 1 under the arm of the tournament won.
    const QString firstChampion = documentText(valueOf(e.parts[0].second, QStringLiteral("$F01$")));
    const QString secondChampion = documentText(valueOf(e.parts[1].second, QStringLiteral("$F01$")));
    QVERIFY(firstChampion != secondChampion);
    const TReplaces &result = e.parts[2].second;
    const auto columns = columnsAt(fitProtocol(e.parts[2].first, result).tables[0].widths);
    auto placeUnder = [&](const QString &champion, int column) {
        for (int n = 1; n <= 32; ++n) {
            if (documentText(valueOf(result, placeholder('F', n))) != champion)
                continue;
            double y = -1;
            for (const PdfWord &w : d.words[2])
                if (w.text == QString::number(n) && w.xMin < columns[0].second)
                    y = w.yMin;
            for (const PdfWord &w : d.words[2])
                if (std::abs(w.yMin - y) < 0.8 && w.xMin >= columns[size_t(column)].first
                    && w.xMin < columns[size_t(column)].second)
                    return w.text;
        }
        return QString();
    };
    // The first arm was the right one: its places stand in the right-arm columns.
    QCOMPARE(placeUnder(firstChampion, 6), QStringLiteral("1"));
    QCOMPARE(placeUnder(secondChampion, 4), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestRealClient)
#include "tst_realclient.moc"
