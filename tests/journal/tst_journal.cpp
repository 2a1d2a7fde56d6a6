// The journal on disk: its format and checksum, damaged journals, atomic
// writes, removal, the lock of each running copy, and the start-up offer.

#include "engine/NewTournament.h"
#include "journal/Journal.h"
#include "journal/JournalCaptions.h"
#include "journal/JournalDocuments.h"
#include "journal/JournalRestore.h"
#include "tests/common/DocumentFixture.h"
#include "tests/common/JournalFixture.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <random>

using namespace armscore;
using namespace armscore::test;

namespace {

// Encodes with the same stands, no sections and a fixed time, so two states give equal payloads
// when everything the journal keeps of them is equal. Tests compare states through this because it
// covers each field the encoder writes, not a chosen few.
QJsonValue payloadOf(const TournamentState &s)
{
    return QJsonDocument::fromJson(encodeJournal(s, EventStands::Entry, {}, Written)).object().value(
        QStringLiteral("payload"));
}

// Hidden files are listed too, so a temporary file left behind by a write would show up. Sorting
// by name lets a test compare the list as a whole.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The pattern leaves out the .lock files, and also journals that were set aside, whose names begin
// with "damaged-" or "declined-". An empty result therefore means that nothing is left to be
// offered.
QStringList journalsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("journal-*.json")}, QDir::Files);
}

// Puts the bytes in place as they are, with no lock beside them, so a starting Journal finds the
// file as one left by a copy that is gone. A failed QVERIFY here returns from this helper only,
// not from the test that called it.
void putJournal(const QString &folder, const QString &id, const QByteArray &bytes)
{
    QFile f(QDir(folder).filePath(QStringLiteral("journal-%1.json").arg(id)));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A journal left by a copy that is gone: written, then its lock let go.
QString abandonJournal(const QString &folder, const TournamentState &state, bool running = false)
{
    // The journal goes on reading the state it was given, so the copy is declared first and is
    // destroyed after it.
    TournamentState copy = state;
    Journal gone(copy, folder);
    // The Start change writes the journal by itself and makes it stand as Running. A plain write()
    // leaves it standing as Entry.
    if (running)
        gone.tournamentChanged(ChangeListener::Change::Start);
    else
        gone.write();
    // The path is taken while the journal still exists. Its destructor then lets the lock go but
    // leaves the file, and that is what makes the journal abandoned.
    return gone.path();
}

// Fills the state through a Harness that is thrown away, and returns it by value. No tournament is
// started, so there is no draw and no record in it. The count may go past MaxPullers, which
// damaged_data() needs for a journal with one puller too many.
TournamentState entryState(int pullers, bool english)
{
    Harness h;
    h.addPullers(pullers);
    h.state.EnglishUi = english;
    h.state.info.WeightClass = QStringLiteral("80");
    h.state.info.Arm = english ? QStringLiteral("Right") : QStringLiteral("Правая");
    return h.state;
}

} // namespace

// QFETCH and addColumn need the type registered with Qt's meta-type system, and the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(armscore::JournalProblem)

class TestJournal : public QObject {
    Q_OBJECT

private slots:
    // Runs before the first test and moves the standard locations to Qt's test folders, so a
    // Journal made without a folder cannot touch the journals of a real user.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void roundTripKeepsEveryText();
    void teamsApartOptionKeptAndOffInOlderJournals();
    void journalOfAnEarlierBuildRestoresUnchanged();
    void journalWithoutLogRebuildsIt_data();
    void journalWithoutLogRebuildsIt();
    void damaged_data();
    void damaged();
    void changedBytesNeverPassUnnoticed();
    void largestJournalIsRead();
    void writeReplacesTheJournalAtomically();
    void removeDeletesTheJournalForGood();
    void chosenQuitInADialogKeepsTheTournament();
    void showingAFightWritesNothing();
    void newTournamentStartsAFreshJournal();
    void twoCopiesKeepTheirOwnJournals();
    void defaultFolderIsTheApplicationDataFolder();
    void failedWriteIsReportedOnce();
    void restoreQuestion_data();
    void restoreQuestion();
    void yesRestoresAndGoesOnWritingTheSameJournal();
    void noSetsTheJournalAsideWithDateAndTime();
    void journalOfARunningCopyIsNotOffered();
    void emptyJournalIsNotOffered();
    void newestJournalIsOfferedFirst();
    void sectionsAreWrittenAndRestored();
    void protocolDocumentsSectionRoundTrip();
};

void TestJournal::roundTripKeepsEveryText()
{
    // Texts the JSON must carry exactly: quotes, backslashes, non-breaking
    // spaces, Cyrillic, placeholders, control characters.
    Harness h;
    for (const char *name : {"Иванов\u00a0Иван", "O\"Brien \\ Jr", "$F02$", "Tab\there", "Line\nbreak", "A & <B>"})
        h.addPuller(QString::fromUtf8(name));
    h.state.info.EventName = QStringLiteral("Кубок «Север»");
    // The second argument marks the line gray. The mark is kept apart from the text, so it is
    // checked by itself after decoding.
    h.state.column(RichEdit::RichEdit7).append(QStringLiteral("gray line"), true);
    h.state.control(Control::Edit1).text = QStringLiteral("typed, not added");
    h.state.window.Focus = Control::Edit4;
    // The second entry is empty on purpose: a writer or reader that dropped empty texts would
    // shorten the list, and the payload comparison below would show it.
    h.state.participants.RatingBackup[2] = {QStringLiteral("x"), QString()};

    const QByteArray bytes = encodeJournal(h.state, EventStands::Entry, {}, Written);
    JournalContents c;
    const JournalCheck check = decodeJournal(bytes, c);
    QVERIFY2(check.ok(), qPrintable(check.detail));
    QCOMPARE(c.written, Written);
    QCOMPARE(c.state.column(RichEdit::RichEdit1).texts(), h.state.column(RichEdit::RichEdit1).texts());
    QVERIFY(c.state.column(RichEdit::RichEdit7).isGray(0));
    QCOMPARE(c.state.info.EventName, h.state.info.EventName);
    QCOMPARE(c.state.window.Focus, Control::Edit4);
    // The checks above name the field that failed; this one covers whatever else the encoder
    // writes. It cannot notice a field the encoder itself leaves out.
    QCOMPARE(payloadOf(c.state), payloadOf(h.state));

    // A running tournament too, with its records and undo flags.
    const QByteArray running = runningJournal();
    QVERIFY(decodeJournal(running, c).ok());
    QCOMPARE(c.stands, EventStands::Running);
    // Records are indexed by stage and then by fight counted from 0, and hold 1 or 2 for the
    // winner. This is the first fight of the 1st Tour, won by puller 1.
    QCOMPARE(c.state.undo.RecordedResults[1][0], 1);
    // Encoding is repeatable to the byte: the same state, stands, sections and time give the same
    // text, ended by one line break. A new field with an unstable order or value would break this.
    QCOMPARE(encodeJournal(c.state, c.stands, {}, Written), running.trimmed() + '\n');
}

void TestJournal::teamsApartOptionKeptAndOffInOlderJournals()
{
    TournamentState s = entryState(6, false);
    s.info.KeepTeamsApart = true;
    const QByteArray bytes = encodeJournal(s, EventStands::Entry, {}, Written);
    JournalContents c;
    QVERIFY(decodeJournal(bytes, c).ok());
    QVERIFY(c.state.info.KeepTeamsApart);

    // A journal of a version that did not have the option restores with it off.
    const QByteArray older = withPayload(
        bytes, [](QJsonObject &p) { setAt(p, {"info", "KeepTeamsApart"}, QJsonValue::Undefined); });
    // Makes sure the option really is gone, as otherwise the test would pass without testing
    // anything. That decoding then succeeds also shows that withPayload() gives the changed
    // payload a matching checksum.
    QVERIFY(!older.contains("KeepTeamsApart"));
    JournalContents o;
    const JournalCheck check = decodeJournal(older, o);
    QVERIFY2(check.ok(), qPrintable(check.detail));
    QVERIFY(!o.state.info.KeepTeamsApart);
    QCOMPARE(o.state.column(RichEdit::RichEdit1).texts(), s.column(RichEdit::RichEdit1).texts());
}

void TestJournal::journalOfAnEarlierBuildRestoresUnchanged()
{
    // Written by an earlier build (without a fight log) in the second arm of
    // a double event (the first arm's protocol kept in its documents
    // section), cut off while a fight waited after a back button: it
    // restores with the log of its three decisions made by the replay, and
    // written again it is the same journal but for the fields added since
    // (the teams-apart option, the division and the class taken, the log)
    // and the version.
    QFile file(QStringLiteral(ARMSCORE_JOURNAL_DATA "/second-arm-running.json"));
    // The folder comes from the build as a string literal, which is why it can be joined to the
    // file name inside QStringLiteral.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Guards the data file itself: written again by a newer build, it would carry the newer
    // version and no longer test the reading of version 1.
    QCOMPARE(QJsonDocument::fromJson(bytes).object().value(QStringLiteral("version")), QJsonValue(1));
    JournalContents c;
    const JournalCheck check = decodeJournal(bytes, c);
    QVERIFY2(check.ok(), qPrintable(problemText(check, true)));
    QCOMPARE(c.stands, EventStands::Running);
    QVERIFY(c.state.flags.SecondArmRun);
    QVERIFY(c.sections.contains(QStringLiteral("documents")));

    struct Expected {
        int stage, fight;
        bool groupA;
        const char *upper, *lower;
        int winner;
    };
    // The fights stand in the order they were decided, since the log is compared entry by entry.
    // Stages count from 1 and fights from 0.
    const Expected expected[] = {
        {1, 0, false, "Смирнов Антон", "Петров Пётр", 2},
        {1, 1, false, "Иванов Иван", "Кузнецов Илья", 1},
        {2, 0, true, "Сидоров Олег", "Петров Пётр", 2},
    };
    // Compared before the loop, because a failed QCOMPARE leaves the test and so keeps both
    // indices below within range.
    QCOMPARE(c.state.log.count(), int(std::size(expected)));
    for (int i = 0; i < c.state.log.count(); ++i) {
        const LoggedFight &f = c.state.log.at(i);
        const Expected &e = expected[i];
        QCOMPARE(f.stage, e.stage);
        QCOMPARE(f.fight, e.fight);
        QCOMPARE(f.groupA, e.groupA);
        // Names are stored with non-breaking spaces.
        QCOMPARE(f.upper, QString::fromUtf8(e.upper).replace(QLatin1Char(' '), NoBreakSpace));
        QCOMPARE(f.lower, QString::fromUtf8(e.lower).replace(QLatin1Char(' '), NoBreakSpace));
        QCOMPARE(f.winner, e.winner);
        QVERIFY(f.secondArm);
        QVERIFY(!f.decidedAt.isValid()); // not known to the earlier build
    }
    SilentPrompter prompter;
    NoActions actions;
    NoRandom random;
    // The same c.state is encoded again further down and compared with the file, so looking for
    // the waiting fight must not change anything the journal keeps.
    Tournament tournament(c.state, prompter, actions, random);
    const std::optional<Tournament::WaitingFight> waiting = tournament.findWaitingFight();
    QVERIFY(waiting);
    // The last decision in the log is stage 2, fight 0, so the fight that waits is the next one of
    // that stage, index 1.
    QCOMPARE(waiting->stage, 2);
    QCOMPARE(waiting->fight, 1);

    // Stands, sections and time are handed back exactly as they were read, so any difference in
    // the payload comes from how the state is encoded.
    const QByteArray written = encodeJournal(c.state, c.stands, c.sections, c.written);
    QCOMPARE(QJsonDocument::fromJson(written).object().value(QStringLiteral("version")), QJsonValue(JournalVersion));
    QJsonObject again = QJsonDocument::fromJson(written).object().value(QStringLiteral("payload")).toObject();
    // Switches are kept as the numbers 0 and 1, not as JSON booleans. Each added field is first
    // checked to hold its default and then taken out, so that the whole payload can be compared
    // with the old one. A field added to the format later needs the same two steps here.
    QCOMPARE(again.value(QStringLiteral("info")).toObject().value(QStringLiteral("KeepTeamsApart")), QJsonValue(0));
    setAt(again, {QStringLiteral("info"), QStringLiteral("KeepTeamsApart")}, QJsonValue::Undefined);
    for (const char *added : {"Division", "ClassId"}) {
        QCOMPARE(again.value(QStringLiteral("info")).toObject().value(QLatin1String(added)), QJsonValue(QString()));
        setAt(again, {QStringLiteral("info"), QLatin1String(added)}, QJsonValue::Undefined);
    }
    QCOMPARE(again.value(QStringLiteral("log")).toObject().value(QStringLiteral("fights")).toArray().size(), 3);
    again.remove(QStringLiteral("log"));
    // QJsonObject compares keys and values whatever their order in the text, so only the contents
    // have to agree, not the bytes.
    QCOMPARE(again, QJsonDocument::fromJson(bytes).object().value(QStringLiteral("payload")).toObject());
    // Restored again from what it wrote, the log comes back as it is.
    JournalContents d;
    QVERIFY(decodeJournal(written, d).ok());
    QCOMPARE(d.state.log, c.state.log);
}

void TestJournal::journalWithoutLogRebuildsIt_data()
{
    // Each row says how far the event goes before its journal is taken. A double event with one
    // arm played stops between the arms.
    QTest::addColumn<bool>("doubleEvent");
    QTest::addColumn<int>("arms");
    QTest::addColumn<bool>("superFinal");
    QTest::addColumn<int>("runningAt"); // showings of the last arm before the journal is taken; 0: at its end
    QTest::newRow("one arm over") << false << 1 << false << 0;
    QTest::newRow("one arm over after a super final") << false << 1 << true << 0;
    QTest::newRow("between the arms") << true << 1 << false << 0;
    QTest::newRow("second arm over") << true << 2 << true << 0;
    QTest::newRow("running in the 3rd Tour") << false << 1 << false << 9;
    // With 9 pullers, each beaten puller leaves after two losses, which makes 2 * 8 = 16 fights. A
    // winner who has lost once makes it 17, so the 17th showing is the super final.
    QTest::newRow("running, super final waits") << false << 1 << true << 17;
}

void TestJournal::journalWithoutLogRebuildsIt()
{
    // The same event written by the earlier build, without the log: its
    // running (or last finished) arm's log is made by the replay at restore,
    // every decision as it stood, when it was decided unknown.
    QFETCH(bool, doubleEvent);
    QFETCH(int, arms);
    QFETCH(bool, superFinal);
    QFETCH(int, runningAt);
    Harness h(21);
    h.addPullers(9);
    h.state.info.EventType = caption(doubleEvent ? Text::DoubleEvent : Text::OneArmEvent, false);
    MemoryJournal journal(h.state);
    // The listener keeps the journal in memory as of the latest change, so the policy below can
    // copy it while a fight is still waiting for its decision.
    h.tournament.addChangeListener(&journal);
    QByteArray taken;
    int shown = 0;
    h.policy = [&](const Harness &hh, int stage) {
        if (runningAt > 0 && ++shown == runningAt) {
            // Copied before this showing is answered, so the fight being shown has no result in
            // the journal yet.
            taken = journal.bytes;
            // The super final's close box only shows it again.
            if (stage != Stage::SuperFinal)
                return Act::CloseYes;
        }
        // Win2 in the Final is what leads to a super final, so the row's flag decides that one
        // fight.
        return stage == Stage::Final && superFinal ? Act::Win2 : fightOutcome(4, stage, hh.state.dialog(stage));
    };
    // Only the row that stops at the 9th showing really quits. At the super final the policy
    // returns its ordinary answer instead, the event plays on to the end and start() returns
    // Finished, while the journal copied on the way is the one tested.
    const bool quits = runningAt > 0 && !superFinal;
    for (int arm = 1; arm <= arms; ++arm)
        QCOMPARE(h.start(), quits ? RunOutcome::Quit : RunOutcome::Finished);
    if (runningAt == 0)
        taken = journal.bytes;
    // Fails if the event ended before the wanted showing was reached, instead of letting an empty
    // journal go on into the decoder.
    QVERIFY(!taken.isEmpty());

    JournalContents now;
    QVERIFY(decodeJournal(taken, now).ok());
    QVERIFY(!now.state.log.isEmpty());
    QByteArray older = withPayload(taken, [](QJsonObject &p) { p.remove(QStringLiteral("log")); });
    // The version stands outside the checksummed payload, so it can be changed in the text without
    // spoiling the checksum. The search text has to match the encoder's spelling and its present
    // version, or the replace does nothing.
    older.replace("\"version\":2", "\"version\":1");
    JournalContents rebuilt;
    const JournalCheck check = decodeJournal(older, rebuilt);
    QVERIFY2(check.ok(), qPrintable(problemText(check, true)));
    const bool arm = now.state.flags.SecondArmRun;
    // The journal's own log can hold both arms, but the records in the state are those of the
    // latest arm, so the replay can make only that one. With the second arm over, the expected
    // fights are narrowed to the second arm.
    const QVector<LoggedFight> expected = now.state.log.ofArm(arm);
    const QVector<LoggedFight> got = rebuilt.state.log.fights();
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) {
        // The fights are compared by identity and winner, not as whole entries, because the
        // rebuilt ones have no time of decision.
        QVERIFY(got[i].sameFight(expected[i]));
        QCOMPARE(got[i].winner, expected[i].winner);
        QVERIFY(!got[i].decidedAt.isValid());
    }
    // The super final is still undecided here, so the last decision the replay can find is the one
    // in the Final.
    if (superFinal && runningAt > 0)
        QCOMPARE(got.back().stage, int(Stage::Final));
}

void TestJournal::damaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<JournalProblem>("problem");
    QTest::addColumn<bool>("english");

    // The rows that follow mostly spoil this one good journal in a single place, so the problem
    // found can come only from that change.
    const QByteArray good = runningJournal();
    using P = JournalProblem;
    QTest::newRow("empty file") << QByteArray() << P::CutShort << false;
    // The row's label drops the fraction, so 0.999 is shown as 99%. Parts above 0.4 run in English
    // and the others in Russian, so the message is checked in both languages.
    for (double part : {0.02, 0.3, 0.5, 0.9, 0.999})
        QTest::addRow("cut short at %d%%", int(part * 100))
            << good.left(qsizetype(good.size() * part)) << P::CutShort << (part > 0.4);
    // The journal ends with a line break, so it is trimmed first. Taking one byte off the
    // untrimmed text would remove only that break and leave a complete journal.
    QTest::newRow("cut short before the last brace") << good.trimmed().chopped(1) << P::CutShort << true;
    // The length is given because the text contains zero bytes: without it QByteArray would stop
    // at the first of them and hold 8 bytes instead of 10.
    QTest::newRow("not JSON") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << P::NotAJournal << false;
    QByteArray garbled = good;
    // The break is in the middle and the end is whole, so this must be told apart from a journal
    // cut short, which also fails to parse.
    garbled[garbled.indexOf(',', garbled.size() / 2)] = '#';
    QTest::newRow("garbled in the middle") << garbled << P::NotAJournal << true;
    QTest::newRow("another program's JSON") << QByteArray(R"({"name": "x", "version": 1})") << P::NotAJournal
                                            << true;
    QByteArray edited = good;
    // The new name has the same length and the JSON stays valid, so nothing but the checksum can
    // tell that the text was changed.
    edited.replace("\"P03\"", "\"P3X\"");
    QTest::newRow("wrong checksum") << edited << P::WrongChecksum << false;
    edited = good;
    // One above the present version. The literal does not follow JournalVersion, so this row has
    // to be changed when the version goes up.
    edited.replace("\"version\":2", "\"version\":3");
    QTest::newRow("unknown version") << edited << P::UnknownVersion << true;
    edited = good;
    // A version given as text is refused, not converted, even though its digits name the present
    // version.
    edited.replace("\"version\":2", "\"version\":\"2\"");
    QTest::newRow("version not a number") << edited << P::UnknownVersion << false;

    // Sets one value in the payload and renews the checksum, so the row gets past the checksum and
    // reaches the check of the contents. An Undefined value takes the key out.
    auto edit = [&good](const QStringList &path, const QJsonValue &value) {
        return withPayload(good, [&](QJsonObject &p) { setAt(p, path, value); });
    };
    QTest::newRow("missing columns") << edit({"columns"}, QJsonValue::Undefined) << P::BadContents << false;
    QTest::newRow("a count as text") << edit({"PullerCount"}, QStringLiteral("8")) << P::BadContents << true;
    QTest::newRow("language out of range") << edit({"EnglishUi"}, 7) << P::BadContents << false;
    QTest::newRow("team-mates option out of range")
        << edit({"info", "KeepTeamsApart"}, 2) << P::BadContents << true;
    // QJsonValue::toInt() returns its default for a number that is not whole, so a reader relying
    // on it alone would take 0.5 for 0 without a word.
    QTest::newRow("fractional record") << edit({"undo", "RestartRequested"}, 0.5) << P::BadContents << false;
    QTest::newRow("unknown stands") << edit({"stands"}, QStringLiteral("paused")) << P::BadContents << false;
    // The name becomes part of a path, so a journal must not be able to point it at another
    // folder. A correct checksum does not make it acceptable.
    QTest::newRow("temporary name leading out of the folder")
        << edit({"documents", "TempName"}, QStringLiteral("../../etc/")) << P::BadContents << true;
    QTest::newRow("work document elsewhere")
        << edit({"documents", "CurrentDocument"}, QStringLiteral("/home/someone/secret.docx")) << P::BadContents
        << false;
    QTest::newRow("more pullers than names") << edit({"PullerCount"}, 9) << P::BadContents << false;
    // Two colour marks cannot cover the column's lines. Accepted, they would leave lines without a
    // colour of their own.
    QTest::newRow("colours that do not fit the lines")
        << edit({"columns", "RichEdit7", "gray"}, QStringLiteral("bb")) << P::BadContents << false;

    // The rows below change the decoded state and encode it again. The encoder writes whatever
    // state it is given, so all the checking tested here is done by the decoder.
    JournalContents c;
    QVERIFY(decodeJournal(good, c).ok());
    auto encoded = [](const TournamentState &s, EventStands stands) { return encodeJournal(s, stands, {}, Written); };
    TournamentState s = c.state;
    s.column(RichEdit::RichEdit7).setText(0, s.line(RichEdit::RichEdit7, 1)); // one puller twice, one never
    QTest::newRow("1st Tour not a permutation of the table") << encoded(s, EventStands::Running) << P::BadDraw << true;
    s = c.state;
    // 30 is below MaxPullers, so a check against that bound alone would pass it. The index has to
    // be measured against the pullers this journal really holds.
    s.draw.DrawIndex[3] = 30;
    QTest::newRow("draw index beyond the table") << encoded(s, EventStands::Running) << P::BadDraw << false;
    s = entryState(6, false);
    s.draw.LastDrawCount = 6;
    // Each index lies within the 6 rows, but row 2 is taken twice and row 3 never, so a range
    // check is not enough. LastDrawCount equal to the number of pullers is what makes this a draw
    // to re-use.
    s.draw.DrawIndex = {0, 1, 2, 2, 4, 5};
    QTest::newRow("draw to re-use takes a row twice") << encoded(s, EventStands::Entry) << P::BadDraw << false;
    s = c.state;
    // The trial replay takes the recorded results in the order of the fights. A result it never
    // gets to means that the records do not belong to this tournament.
    s.undo.RecordedResults[2][3] = 1;
    QTest::newRow("record no pass reaches") << encoded(s, EventStands::Running) << P::NotReplayable << true;
    s = c.state;
    s.undo.RecordedResults[1][6] = 2;
    QTest::newRow("record after the waiting fight") << encoded(s, EventStands::Running) << P::NotReplayable
                                                     << false;
    s = entryState(3, true);
    QTest::newRow("running with 3 pullers") << encoded(s, EventStands::Running) << P::NotReplayable << true;

    // Counts and indices out of their ranges, in a journal that is not
    // replayed on trial (the event is over): nothing else would notice them.
    s = entryState(MaxPullers + 1, true);
    // The state really has 33 names, so the count agrees with the table and only the upper bound
    // can refuse it.
    QTest::newRow("33 pullers") << encoded(s, EventStands::Over) << P::BadContents << true;
    const QByteArray over = edit({"stands"}, QStringLiteral("over"));
    // Works like edit(), but starts from a journal whose event is over. That base is decoded below
    // to show it is accepted, so a row can fail only by its own change.
    auto editOver = [&over](const QStringList &path, const QJsonValue &value) {
        return withPayload(over, [&](QJsonObject &p) { setAt(p, path, value); });
    };
    JournalContents o;
    QVERIFY(decodeJournal(over, o).ok());
    QJsonArray counts;
    // The other entries are harmless, so that the million alone is tested. The array's length has
    // to follow the format, or the row could be refused for its length instead.
    for (int t = 0; t < 8; ++t)
        counts.append(t == 3 ? 1000000 : 0);
    QTest::newRow("a group count of a million") << editOver({"tour", "GroupBCount"}, counts) << P::BadContents << false;
    QTest::newRow("a negative group count") << editOver({"tour", "GroupACount"}, QJsonArray{0, 0, -1, 0, 0, 0, 0, 0})
                                           << P::BadContents << true;
    QTest::newRow("fight index beyond a tour") << editOver({"tour", "FightIndex"}, 33) << P::BadContents << false;
    // 1 << 30 still fits into an int, so reading the number does not catch it. Only a check of the
    // range does.
    QTest::newRow("last fight index beyond a tour") << editOver({"tour", "LastFightIndex"}, 1 << 30) << P::BadContents
                                                   << true;
    QJsonArray pairLines;
    for (int t = 0; t <= TourCount; ++t)
        pairLines.append(t == 2 ? 70 : -2);
    QTest::newRow("pair line beyond a tour") << editOver({"tour", "PairLine"}, pairLines) << P::BadContents << false;
    QTest::newRow("rating count beyond the table") << editOver({"register", "RatingOtherCount"}, 34) << P::BadContents
                                                  << true;
}

void TestJournal::damaged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(JournalProblem, problem);
    QFETCH(bool, english);

    // Decoded directly first: the result gives the problem to compare and also the text that the
    // message at start-up must contain.
    JournalContents c;
    const JournalCheck check = decodeJournal(bytes, c);
    QCOMPARE(check.problem, problem);

    // At start-up: set aside with a clear message, and the program starts afresh.
    QTemporaryDir dir;
    putJournal(dir.path(), QStringLiteral("damaged1"), bytes);
    TournamentState state;
    // The message about a damaged journal is in the language of the running program, because the
    // journal's own language may not be readable.
    state.EnglishUi = english;
    const QJsonValue fresh = payloadOf(state);
    Journal journal(state, dir.path());
    // No answer is prepared, because damage is reported with a single message and not put as a
    // question.
    ScriptedPrompter prompter;
    const RestoreResult result = offerRestore(journal, state, prompter);

    QVERIFY(!result.restored);
    QCOMPARE(result.damaged, 1);
    QCOMPARE(prompter.messages.size(), 1);
    // value(0) gives an empty text when nothing was set aside, so the comparison fails cleanly
    // instead of reading beyond the list.
    QCOMPARE(prompter.messages[0], damagedMessage(check, result.setAside.value(0), english));
    QVERIFY(prompter.messages[0].contains(problemText(check, english)));
    QVERIFY(prompter.messages[0].startsWith(english ? QStringLiteral("The journal") : QStringLiteral("Журнал")));
    // The damaged file no longer has a journal's name, and the starting copy has not written its
    // own yet: making a Journal takes the lock but writes no journal.
    QVERIFY(journalsIn(dir.path()).isEmpty());
    const QString kept = QFileInfo(result.setAside.value(0)).fileName();
    // The new name keeps the reason, the date, the time and the old id, so several journals set
    // aside can be told apart.
    QVERIFY2(QRegularExpression(QStringLiteral("^damaged-\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d-damaged1\\.json$"))
                 .match(kept)
                 .hasMatch(),
             qPrintable(kept));
    QFile keptFile(result.setAside.value(0));
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), bytes); // nothing of it is lost
    QCOMPARE(payloadOf(state), fresh);
    QVERIFY(prompter.answers.empty());
}

void TestJournal::changedBytesNeverPassUnnoticed()
{
    const QByteArray good = runningJournal(12, 9);
    JournalContents original;
    QVERIFY(decodeJournal(good, original).ok());
    // The fixed seed gives the same 600 changes in every run, so a failure can be repeated.
    std::mt19937 g(5);
    int noticed = 0;
    for (int round = 0; round < 600; ++round) {
        QByteArray bytes = good;
        const int at = int(g() % unsigned(bytes.size()));
        // The three kinds take turns, 200 rounds each: one of the low seven bits of a byte
        // flipped, one to eight bytes removed, or one printable character inserted.
        switch (round % 3) {
        case 0: bytes[at] = char(bytes[at] ^ char(1 << (g() % 7))); break;
        case 1: bytes.remove(at, 1 + int(g() % 8)); break;
        case 2: bytes.insert(at, char(32 + g() % 90)); break;
        }
        JournalContents c;
        const JournalCheck check = decodeJournal(bytes, c);
        if (!check.ok()) {
            ++noticed;
            continue;
        }
        // Passing is allowed only when the change did not change what it says.
        QCOMPARE(payloadOf(c.state), payloadOf(original.state));
    }
    // At most 49 of the 600 changes may pass, and each of those was shown above to leave the
    // payload as it was. The floor keeps the test from passing with a decoder that accepts nearly
    // everything.
    QVERIFY(noticed > 550);
}

void TestJournal::largestJournalIsRead()
{
    // Every text at its bound, in the characters that take the most bytes:
    // 32 pullers in each arm of a double event, none in both, super finals,
    // the combined document made, the entry row and Tournament Info full. The
    // journal of it is read back whole: the reader takes all its writer makes.
    const QString wide(MaxNameLength - 3, QChar(0x20AC)); // three bytes each
    // A high surrogate without its partner has no UTF-8 form, so the JSON writer escapes it. That
    // takes twice the bytes of the three-byte character used for the names.
    auto widest = [](int length) { return QString(length, QChar(0xD800)); }; // "\ud800": six bytes
    DocumentEvent event(3);
    TournamentState &s = event.state();
    s.documents.TempName = QStringLiteral("large00001");
    s.info.EventType = caption(Text::DoubleEvent, true);
    s.info.WeightClass = QString(MaxInfoLength - 1, QLatin1Char('9')) + QLatin1Char('+');
    for (QString *t : {&s.info.EventName, &s.info.Venue, &s.info.EventDate, &s.info.TableNumber})
        *t = widest(MaxInfoLength);
    s.info.Arm = caption(Text::RightArm, true);
    // A name is MaxNameLength - 3 wide characters, then the arm's letter and two digits, which is
    // exactly MaxNameLength. The letter and the digits keep all 64 names different, so nobody is
    // counted in both arms.
    auto field = [&](const QString &arm) {
        for (int i = 0; i < MaxPullers; ++i)
            s.appendParticipant(wide + arm + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')),
                                QString(MaxLevelLength, QChar(0x20AC)), QString(MaxTeamLength, QChar(0x20AC)),
                                QStringLiteral("12345678,9"));
    };
    field(QStringLiteral("A"));
    // Win2 in the Final leads to a super final in each arm, which adds one more fight to the
    // records and the log.
    auto superFinals = [](const Harness &, int stage) { return stage == Stage::Final ? Act::Win2 : Act::Win1; };
    QCOMPARE(event.play(superFinals), RunOutcome::Finished);
    // Row 0 is removed each time because the rows below move up. Counting the index upwards would
    // skip every second puller.
    for (int i = 0; i < MaxPullers; ++i)
        event.removePuller(s.line(RichEdit::RichEdit1, 0));
    field(QStringLiteral("B"));
    QCOMPARE(event.play(superFinals), RunOutcome::Finished);
    QTemporaryDir dir;
    event.save(dir.filePath(QStringLiteral("both.docx")));
    QCOMPARE(event.prompter.errors(), 0);
    QCOMPARE(event.protocol.keptDocuments().size(), 3);
    for (Control c : {Control::Edit1, Control::Edit3, Control::Edit4})
        s.control(c).text = QString(MaxNameLength, QChar(0x20AC));

    const QJsonObject sections{{QStringLiteral("documents"), documentsSection(event.protocol)}};
    const QByteArray bytes = encodeJournal(s, EventStands::Over, sections, Written);
    qInfo("the largest journal: %lld bytes", qlonglong(bytes.size()));
    // The reader's limit is kept at more than four times the largest journal. If the format grows
    // and this fails, the limit has to be raised before the reader begins to refuse the program's
    // own journals.
    QVERIFY(bytes.size() < MaxJournalBytes / 4);
    JournalContents c;
    const JournalCheck check = decodeJournal(bytes, c);
    QVERIFY2(check.ok(), qPrintable(problemText(check, true)));
    QCOMPARE(payloadOf(c.state), payloadOf(s));
    ProtocolDocument restored(c.state, event.prompter);
    QVERIFY(restoreDocumentsSection(restored, c.sections.value(QStringLiteral("documents")).toObject()));
    // Nobody pulls in both arms, so the combined list has 32 + 32 = 64 names.
    QCOMPARE(restored.lists().DoubleEventCount, 2 * MaxPullers);
}

void TestJournal::writeReplacesTheJournalAtomically()
{
    // The folder inside the temporary one does not exist yet. Journal makes it when it is
    // constructed, before anything is written.
    QTemporaryDir parent;
    QDir dir(parent.filePath(QStringLiteral("journal")));
    TournamentState state = entryState(5, true);
    Journal journal(state, dir.path());
    QVERIFY(journal.holdsLock());
    // The folder it makes is the user's alone: the journal holds personal data.
    // (On Windows it is so by the access rights of the user's AppData.)
#ifndef Q_OS_WIN
    QCOMPARE(QFileInfo(dir.path()).permissions() & 0x7077, // owner, group, others
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif
    QVERIFY(journal.write());
    const QString name = QFileInfo(journal.path()).fileName();
    // chopped(5) takes off ".json", so a journal and its lock share the same id. In the sorted
    // lists the .json file comes before the .lock file.
    const QString lock = name.chopped(5) + QStringLiteral(".lock");
    QCOMPARE(filesIn(dir.path()), (QStringList{name, lock}));

    state.info.EventName = QStringLiteral("Cup");
    QVERIFY(journal.write());
    // No temporary file is left beside it, and it holds the newest state.
    QCOMPARE(filesIn(dir.path()), (QStringList{name, lock}));
    QFile f(journal.path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    JournalContents c;
    QVERIFY(decodeJournal(f.readAll(), c).ok());
    QCOMPARE(c.state.info.EventName, QStringLiteral("Cup"));
    QCOMPARE(c.stands, EventStands::Entry);
}

void TestJournal::removeDeletesTheJournalForGood()
{
    QTemporaryDir dir;
    TournamentState state = entryState(5, false);
    Journal journal(state, dir.path());
    QVERIFY(journal.write());
    journal.remove();
    // The lock file goes together with the journal, so the folder is left empty.
    QVERIFY(filesIn(dir.path()).isEmpty());
    // The program is ending: later changes write nothing.
    journal.tournamentChanged(ChangeListener::Change::Decision);
    // After remove() a write reports success although it writes nothing. It is not a failure, so
    // the user is not told of one at exit.
    QVERIFY(journal.write());
    QVERIFY(filesIn(dir.path()).isEmpty());
}

// A quit in a fight dialog keeps the running tournament for the next start;
// the end of the program with nothing running removes the journal.
void TestJournal::chosenQuitInADialogKeepsTheTournament()
{
    QTemporaryDir dir;
    Harness h;
    h.addPullers(6);
    Journal journal(h.state, dir.path());
    h.tournament.addChangeListener(&journal);
    h.policy = [&](const Harness &hh, int) {
        // The first fight is decided and the second is closed, so the journal has exactly one
        // result to keep.
        return hh.decisions.isEmpty() ? Act::Win1 : Act::CloseYes; // "Do you really want to close this program? ..." Yes
    };
    QCOMPARE(h.start(), RunOutcome::Quit);
    // With the tournament standing as Running, the end of the program leaves the file in place,
    // and the checks below can read it.
    journal.programEnds();
    QFile f(journal.path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    JournalContents contents;
    QVERIFY(decodeJournal(f.readAll(), contents).ok());
    QCOMPARE(contents.stands, EventStands::Running);
    QCOMPARE(contents.state.recorded(Stage::FirstTour, 0), 1);
    // Windows does not remove a file that is still open, so it is closed before programEnds() is
    // expected to delete it.
    f.close();

    // With the tournament over (or never started), the end removes it.
    journal.tournamentChanged(ChangeListener::Change::End);
    journal.programEnds();
    QVERIFY(filesIn(dir.path()).isEmpty());
}

void TestJournal::showingAFightWritesNothing()
{
    // A dialog set up for a decision changes nothing the journal keeps; the
    // live views alone follow it.
    QTemporaryDir dir;
    TournamentState state = entryState(6, true);
    Journal journal(state, dir.path());
    journal.tournamentChanged(ChangeListener::Change::Start);
    // The file is taken away by hand, so that its coming back, or not, shows whether the next
    // change wrote it.
    QVERIFY(QFile::remove(journal.path()));
    journal.tournamentChanged(ChangeListener::Change::Shown);
    QVERIFY(!QFile::exists(journal.path()));
    journal.tournamentChanged(ChangeListener::Change::Decision);
    QVERIFY(QFile::exists(journal.path()));
}

void TestJournal::newTournamentStartsAFreshJournal()
{
    QTemporaryDir dir;
    Harness h;
    h.state.info.EventType = QStringLiteral("Борьба на одну руку");
    h.addPullers(4);
    h.fixDraw();
    Journal journal(h.state, dir.path());
    h.tournament.addChangeListener(&journal);
    QCOMPARE(h.start(), RunOutcome::Finished);
    QCOMPARE(journal.stands(), EventStands::Over);

    h.prompter.answers.push_back(Prompter::Answer::Yes); // drop the unsaved protocol
    QVERIFY(Button7Click(h.state, h.prompter));
    // Called after the state has been emptied, since it writes the state as it then is and lets it
    // stand as Entry again. A single journal remains, not one for each event.
    journal.startFresh();
    QFile f(journal.path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    JournalContents c;
    QVERIFY(decodeJournal(f.readAll(), c).ok());
    QCOMPARE(c.stands, EventStands::Entry);
    QCOMPARE(c.state.PullerCount, 0);
    QVERIFY(c.state.column(RichEdit::RichEdit7).isEmpty());
    QCOMPARE(journalsIn(dir.path()).size(), 1);
}

void TestJournal::twoCopiesKeepTheirOwnJournals()
{
    QTemporaryDir dir;
    TournamentState one = entryState(5, false), two = entryState(7, true);
    // Held by pointer so that this copy can end in the middle of the test while the others live
    // on.
    auto first = std::make_unique<Journal>(one, dir.path());
    Journal second(two, dir.path());
    QVERIFY(first->holdsLock() && second.holdsLock());
    QVERIFY(first->path() != second.path());
    QVERIFY(first->write() && second.write());
    QCOMPARE(journalsIn(dir.path()).size(), 2);

    // A third copy starting now takes neither.
    TournamentState third;
    Journal starting(third, dir.path());
    // The copies here are several Journals in one process, so the lock has to hold between objects
    // and not only between processes.
    QVERIFY(!starting.claimAbandoned());
    QVERIFY(!second.claimAbandoned()); // nor does a copy take its own

    // The first copy is gone without a chosen exit: its journal is abandoned.
    const QString firstPath = first->path();
    // Destroying the journal lets its lock go but keeps the file, as when a program stops without
    // a chosen exit. remove() or programEnds() would delete it instead.
    first.reset();
    std::optional<Journal::Claim> claim = starting.claimAbandoned();
    QVERIFY(claim);
    QCOMPARE(claim->path, firstPath);
    // Claimed, it is not offered to another copy at the same time.
    TournamentState fourth;
    Journal alsoStarting(fourth, dir.path());
    QVERIFY(!alsoStarting.claimAbandoned());
}

void TestJournal::defaultFolderIsTheApplicationDataFolder()
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(!appData.isEmpty());
    QCOMPARE(Journal::defaultFolder(), appData + QStringLiteral("/journal"));
    // Checked before a journal is made, so if test mode were not in force the test would stop with
    // nothing written.
    QVERIFY2(appData.contains(QStringLiteral("qttest")), qPrintable(appData)); // tests never touch the real one
    TournamentState state = entryState(4, false);
    Journal journal(state);
    QVERIFY(journal.write());
    QVERIFY(journal.path().startsWith(Journal::defaultFolder()));
    // This folder is not a temporary one and outlives the run, so a journal left here would be
    // found by the next.
    journal.remove();
}

void TestJournal::failedWriteIsReportedOnce()
{
#ifdef Q_OS_WIN
    QSKIP("Windows removes no folder whose files are open (the journal's lock)");
#endif
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("journal"));
    TournamentState state = entryState(4, true);
    Journal journal(state, folder);
    // The listener is called when writing begins to fail or begins to work again, not at every
    // attempt: 1 after two failures in a row, 2 after the recovery, 3 after the next failure.
    int told = 0;
    journal.setStatusListener([&told] { ++told; });
    QVERIFY(journal.write());
    QVERIFY(journal.statusText(true).isEmpty());
    QCOMPARE(told, 0);

    QVERIFY(QDir(folder).removeRecursively()); // the folder is gone (a pulled stick, say)
    QVERIFY(!journal.write());
    QVERIFY(!journal.write());
    QCOMPARE(told, 1); // said once, not at every change
    // The system's reason is part of the message, and the Russian text below carries it in
    // translation.
    QCOMPARE(journal.statusText(true),
             QStringLiteral("The tournament journal cannot be written (No such file or directory). After a crash the "
                            "tournament would be restored as it was last written; the program tries again at every "
                            "change."));
    QVERIFY(journal.statusText(false).startsWith(
        QStringLiteral("Не удаётся записать журнал турнира (Нет такого файла или каталога).")));

    // write() does not make a missing folder again, as the failures above show, so the test puts
    // it back before the recovery.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(journal.write());
    QCOMPARE(told, 2);
    QVERIFY(journal.statusText(true).isEmpty());
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(!journal.write());
    QCOMPARE(told, 3);
}

void TestJournal::restoreQuestion_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("weightClass");
    QTest::addColumn<QString>("arm");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("pullers");
    QTest::addColumn<QString>("question");
    QTest::newRow("English, table number")
        << true << "80" << "Right" << "3" << 8
        << QString::fromUtf8("The program was not closed properly. Restore the tournament «80 | Right | 3th Table» "
                             "(8 pullers)?");
    QTest::newRow("Russian, no table number")
        << false << "110+" << "Левая" << "" << 17
        << QString::fromUtf8("Программа была закрыта некорректно. Восстановить турнир «110+ | Левая» (17 участников)?");
    // The general word stands only when weight class, arm and table number are all empty. The next
    // row shows that a table number alone keeps the two empty parts with their separators.
    QTest::newRow("Russian, nothing entered")
        << false << "" << "" << "" << 0
        << QString::fromUtf8("Программа была закрыта некорректно. Восстановить турнир «Турнир» (0 участников)?");
    QTest::newRow("English, table number only")
        << true << "" << "" << "10" << 4
        << QString::fromUtf8("The program was not closed properly. Restore the tournament « |  | 10th Table» "
                             "(4 pullers)?");
}

void TestJournal::restoreQuestion()
{
    QFETCH(bool, english);
    QFETCH(QString, weightClass);
    QFETCH(QString, arm);
    QFETCH(QString, table);
    QFETCH(int, pullers);
    QFETCH(QString, question);
    Harness h;
    h.addPullers(pullers);
    h.state.EnglishUi = english;
    h.state.info.WeightClass = weightClass;
    h.state.info.Arm = arm;
    h.state.info.TableNumber = table;

    QTemporaryDir dir;
    abandonJournal(dir.path(), h.state);
    TournamentState fresh; // Russian at start-up: the question is in the journal's language
    Journal journal(fresh, dir.path());
    ScriptedPrompter prompter;
    // Answering No ends the offer without a restore, because only the text of the question is
    // tested here.
    prompter.answers.push_back(Prompter::Answer::No);
    offerRestore(journal, fresh, prompter);
    QCOMPARE(prompter.messages, QStringList{question});
}

void TestJournal::yesRestoresAndGoesOnWritingTheSameJournal()
{
    QTemporaryDir dir;
    JournalContents before;
    QVERIFY(decodeJournal(runningJournal(8, 5), before).ok()); // the 2nd Tour's second fight waits
    // Written through the Start change, so the abandoned journal stands as Running and can be
    // resumed after the restore.
    const QString abandoned = abandonJournal(dir.path(), before.state, true);

    Harness h(77);
    Journal journal(h.state, dir.path());
    QVERIFY(journal.write()); // the fresh start, written while the question waited
    h.prompter.answers.push_back(Prompter::Answer::Yes);
    const RestoreResult result = offerRestore(journal, h.state, h.prompter);
    QVERIFY(result.restored);
    QCOMPARE(result.stands, EventStands::Running);
    QCOMPARE(journal.path(), abandoned);
    QCOMPARE(journal.stands(), EventStands::Running);
    QCOMPARE(payloadOf(h.state), payloadOf(before.state));
    // The journal has moved to the abandoned file, as its path shows above, and the one written
    // for the fresh start is gone. Left behind, it could be offered at a later start.
    QCOMPARE(journalsIn(dir.path()).size(), 1);

    // Resumed, every further decision goes into the same journal.
    h.tournament.addChangeListener(&journal);
    // -1 is no result a record can hold, so a journal that was never read in the policy cannot
    // pass for a correct one.
    int recordedThere = -1;
    h.policy = [&](const Harness &, int) {
        // The list of showings already includes the present one. The first is won by puller 2, and
        // at the second the file is read while the dialog still waits, which shows that the
        // decision was written at once and not only at the quit.
        if (h.showings.size() == 1)
            return Act::Win2;
        QFile f(abandoned);
        JournalContents now;
        if (f.open(QIODevice::ReadOnly) && decodeJournal(f.readAll(), now).ok())
            recordedThere = now.state.undo.RecordedResults[2][1];
        return Act::CloseYes;
    };
    QCOMPARE(h.tournament.resume(), RunOutcome::Quit);
    QCOMPARE(h.showings.first().stage, 2);
    QCOMPARE(h.showings.first().fight, 1);
    QCOMPARE(recordedThere, 2);
    // The chosen quit keeps the resumed tournament in the same journal.
    QCOMPARE(journalsIn(dir.path()), QStringList{QFileInfo(abandoned).fileName()});
}

void TestJournal::noSetsTheJournalAsideWithDateAndTime()
{
    QTemporaryDir dir;
    const TournamentState event = entryState(9, false);
    const QString abandoned = abandonJournal(dir.path(), event);
    TournamentState state;
    const QJsonValue fresh = payloadOf(state);
    Journal journal(state, dir.path());
    ScriptedPrompter prompter;
    prompter.answers.push_back(Prompter::Answer::No);
    const RestoreResult result = offerRestore(journal, state, prompter);
    QVERIFY(!result.restored);
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(payloadOf(state), fresh);
    QVERIFY(journalsIn(dir.path()).isEmpty());
    const QString kept = QFileInfo(result.setAside.value(0)).fileName();
    QVERIFY2(kept.startsWith(QStringLiteral("declined-") + QDate::currentDate().toString(Qt::ISODate)), qPrintable(kept));
    // mid(8) drops "journal-", so the id and ".json" are found again at the end of the new name.
    QVERIFY(kept.endsWith(QFileInfo(abandoned).fileName().mid(8)));

    // Never offered again.
    TournamentState later;
    Journal next(later, dir.path());
    // No answer is prepared: the second start must find nothing to ask about.
    ScriptedPrompter quiet;
    QVERIFY(!offerRestore(next, later, quiet).restored);
    QVERIFY(quiet.messages.isEmpty());
}

void TestJournal::journalOfARunningCopyIsNotOffered()
{
    QTemporaryDir dir;
    TournamentState running = entryState(6, true);
    // This journal stays alive through the whole test and so holds its lock, as a running copy
    // does.
    Journal other(running, dir.path());
    QVERIFY(other.write());
    const QByteArray before = [&] {
        QFile f(other.path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    TournamentState state;
    Journal journal(state, dir.path());
    ScriptedPrompter prompter;
    QVERIFY(!offerRestore(journal, state, prompter).restored);
    QVERIFY(prompter.messages.isEmpty());
    QFile f(other.path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The bytes are the same as before, so the file was neither set aside nor written over by the
    // copy that was starting.
    QCOMPARE(f.readAll(), before);
}

void TestJournal::emptyJournalIsNotOffered()
{
    QTemporaryDir dir;
    abandonJournal(dir.path(), TournamentState());
    TournamentState state;
    Journal journal(state, dir.path());
    ScriptedPrompter prompter;
    QVERIFY(!offerRestore(journal, state, prompter).restored);
    QVERIFY(prompter.messages.isEmpty());
    // The empty journal does not stay among the others, so it does not pile up from start to
    // start.
    QVERIFY(journalsIn(dir.path()).isEmpty());
}

void TestJournal::newestJournalIsOfferedFirst()
{
    QTemporaryDir dir;
    TournamentState older = entryState(5, true), newer = entryState(7, true);
    const QString olderPath = abandonJournal(dir.path(), older);
    QFile(olderPath).setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    abandonJournal(dir.path(), newer);

    TournamentState state;
    Journal journal(state, dir.path());
    ScriptedPrompter prompter;
    // The answers are used from first to last: No for the newest journal with 7 pullers, then Yes
    // for the older one with 5. A declined journal does not end the offer.
    prompter.answers = {Prompter::Answer::No, Prompter::Answer::Yes};
    const RestoreResult result = offerRestore(journal, state, prompter);
    QVERIFY(result.restored);
    QCOMPARE(prompter.messages.size(), 2);
    QVERIFY(prompter.messages[0].contains(QStringLiteral("(7 pullers)")));
    QVERIFY(prompter.messages[1].contains(QStringLiteral("(5 pullers)")));
    QCOMPARE(state.PullerCount, 5);
    QCOMPARE(journal.path(), olderPath);
}

void TestJournal::sectionsAreWrittenAndRestored()
{
    QTemporaryDir dir;
    QString path;
    {
        TournamentState state = entryState(4, false);
        Journal journal(state, dir.path());
        int writes = 0;
        // The section is given as a function and not as a value, so each write asks for its
        // contents anew.
        journal.setSection(QStringLiteral("documents"), [&writes] {
            return QJsonObject{{QStringLiteral("writes"), ++writes}};
        });
        QVERIFY(journal.write());
        QVERIFY(journal.write());
        path = journal.path();
    }
    TournamentState state;
    Journal journal(state, dir.path());
    ScriptedPrompter prompter;
    prompter.answers.push_back(Prompter::Answer::Yes);
    QVERIFY(offerRestore(journal, state, prompter).restored);
    // The journal was written twice and the function counts its calls, so 2 shows that the
    // contents of the last write were kept.
    QCOMPARE(journal.restoredSection(QStringLiteral("documents")).value(QStringLiteral("writes")).toInt(), 2);
    QVERIFY(journal.restoredSection(QStringLiteral("other")).isEmpty());
}

void TestJournal::protocolDocumentsSectionRoundTrip()
{
    Harness h;
    h.addPullers(6);
    h.state.documents.TempName = QStringLiteral("k2k2k2k2k2");
    ProtocolDocument first(h.state, h.prompter);
    DoubleEventLists lists;
    h.state.column(RichEdit::RichEdit5).setTexts({"1", "2", "3", "4", "5", "6"});
    h.state.column(RichEdit::RichEdit21).setTexts({"25", "17", "9", "5", "3", "2"});
    lists.keepFirstArm(h.state);
    // Set after keepFirstArm(), which fills the lists from the state. The quotes in the text test
    // that the section carries them unchanged.
    lists.FirstArmTeams[1] = QStringLiteral("Север \"№1\"");
    first.restoreKept(lists, {{QStringLiteral("Table1.docx"), QStringLiteral("tableEn"),
                               {{QStringLiteral("$F01$"), QStringLiteral("P01 & \"Co\""), ReplaceAll}}, true}});
    const QJsonObject section = documentsSection(first);
    QCOMPARE(section.value(QStringLiteral("workDocuments")).toArray().size(), 1);

    ProtocolDocument second(h.state, h.prompter);
    QVERIFY(restoreDocumentsSection(second, section));
    QCOMPARE(second.lists().FirstArmNames, lists.FirstArmNames);
    QCOMPARE(second.lists().FirstArmTeams, lists.FirstArmTeams);
    QCOMPARE(second.lists().FirstArmScores.value(0), QStringLiteral("25"));
    QCOMPARE(second.lists().DoubleEventCount, 6);
    const QVector<ProtocolDocument::KeptDocument> kept = second.keptDocuments();
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept[0].entries.value(0).ReplaceText, QStringLiteral("P01 & \"Co\""));
    QVERIFY(!kept[0].filled); // this run's folder does not hold it yet
    QJsonObject again = documentsSection(second);
    // Only the lists are compared, because the kept document comes back as not filled and its part
    // of the section may therefore differ.
    QCOMPARE(again.value(QStringLiteral("lists")), section.value(QStringLiteral("lists")));

    // A section that does not fit changes nothing.
    QJsonObject bad = section;
    QJsonObject badLists = bad.value(QStringLiteral("lists")).toObject();
    badLists.insert(QStringLiteral("FirstArmNames"), QJsonArray{QStringLiteral("only one")});
    // QJsonObject hands out copies of its values, so the changed lists have to be put back into
    // the section to take effect.
    bad.insert(QStringLiteral("lists"), badLists);
    ProtocolDocument third(h.state, h.prompter);
    const QJsonObject before = documentsSection(third);
    QVERIFY(!restoreDocumentsSection(third, bad));
    // One name against 6 entries is refused, and the whole section with it: the document must stay
    // as it was, not be left half restored.
    QCOMPARE(documentsSection(third), before);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
