// Recording finished tournaments: played through the engine with the real
// "Save Doc File", each tournament's record holds its pullers, places,
// scores, draw and every decision; its protocol made again from the record
// has the entries the program filled; a double event records both arms and
// their combined ranking; the same class and arm again asks whether to
// replace (default No); a store that fails leaves the record waiting, sent
// once when the store is back.

#include "competition/CompetitionCaptions.h"
#include "competition/StateRecord.h"
#include "tests/common/CompetitionFixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace armscore;
using namespace armscore::test;

namespace {

// Takes a table away from the store's file, or puts it back, over a connection apart from the
// store's own. A QVERIFY that fails here leaves only this helper: the failure is recorded, but the
// calling test goes on.
void renameTable(const QString &path, const QString &from, const QString &to)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("behind"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Table names cannot be bound as SQL parameters, so they are put into the statement's
        // text.
        QVERIFY(q.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to)));
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed, so both live
    // in the inner block and are gone by now. Removing it frees the name "behind" for the next
    // call.
    QSqlDatabase::removeDatabase(QStringLiteral("behind"));
}

} // namespace

class TestRecorder : public QObject {
    Q_OBJECT

private slots:
    void aFinishedTournamentIsRecorded_data();
    void aFinishedTournamentIsRecorded();
    void aDoubleEventRecordsBothArmsAndTheirRanking();
    void theSameClassAndArmAsksWhetherToReplace_data();
    void theSameClassAndArmAsksWhetherToReplace();
    void aRecordThatMeetsAnotherTablesRecordOfItsClassAsksFirst_data();
    void aRecordThatMeetsAnotherTablesRecordOfItsClassAsksFirst();
    void withoutACompetitionNothingIsRecorded();
    void aFailingStoreLeavesTheRecordWaiting();
    void anAbandonedTournamentIsNoRecord();

private:
    QString file(const QString &name) { return m_dir.filePath(name); }
    // One folder for all the tests, deleted with the test object. The tests share it, so every
    // competition needs a file name of its own.
    QTemporaryDir m_dir;
};

void TestRecorder::aFinishedTournamentIsRecorded_data()
{
    // The order of the columns is the order of the values in each row below, and their types must
    // match the QFETCH lines of the test.
    QTest::addColumn<int>("pullers");
    QTest::addColumn<bool>("withBacks");
    QTest::addColumn<bool>("english");
    QTest::newRow("4 pullers") << 4 << false << true;
    QTest::newRow("5 pullers, Russian") << 5 << false << false;
    QTest::newRow("11 pullers with back buttons") << 11 << true << true;
    QTest::newRow("17 pullers with back buttons, Russian") << 17 << true << false;
    QTest::newRow("32 pullers") << 32 << false << true;
    QTest::newRow("32 pullers with back buttons") << 32 << true << false;
}

void TestRecorder::aFinishedTournamentIsRecorded()
{
    QFETCH(int, pullers);
    QFETCH(bool, withBacks);
    QFETCH(bool, english);
    // Both values go into the name because 32 pullers come twice, with and without back buttons:
    // "one-32-1" and "one-32-0" are separate competitions, so each row finds exactly one record.
    RecordedEvent e(file(QStringLiteral("one-%1-%2.armscore").arg(pullers).arg(withBacks)), unsigned(pullers));
    e.setInfo(english ? QStringLiteral("One Arm Event") : QStringLiteral("Борьба на одну руку"), QStringLiteral("80"),
              english ? QStringLiteral("Right") : QStringLiteral("Правая"), english);
    addTeamPullers(e, pullers, 5);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    QCOMPARE(e.play(withBacks ? policyWithBacks(unsigned(pullers)) : mixedPolicy(unsigned(pullers))),
             RunOutcome::Finished);
    QVERIFY2(e.prompter.errors() == 0, qPrintable(e.prompter.texts().join('\n')));

    QString why;
    // With false the store also returns records that another one has replaced; with true, only the
    // current ones.
    const QVector<TournamentRecord> records = e.store.records(false, &why);
    QCOMPARE(records.size(), 1);
    const TournamentRecord &r = records[0];
    const TournamentState &s = e.state();
    QCOMPARE(r.id, e.recorder.lastRecordId());
    QCOMPARE(r.weightClass, QStringLiteral("80"));
    QCOMPARE(r.eventName, s.info.EventName);
    QCOMPARE(r.tableNumber, QStringLiteral("2"));
    QCOMPARE(r.english, english);
    QVERIFY(!r.doubleEvent);
    // The lower bound gives way by a second, so a start time cut to whole seconds would still
    // pass: begun at 10.7 s and kept as 10.0, it is above 9.7.
    QVERIFY(r.startedAt >= before.addMSecs(-1000) && r.startedAt <= r.endedAt);
    QVERIFY(!r.host.isEmpty());
    QCOMPARE(r.pullers.size(), pullers);
    // The record keeps the pullers in the order of the entry lines, so the same row is compared on
    // both sides, not the same name.
    for (int row = 0; row < pullers; ++row) {
        QCOMPARE(r.pullers[row].name, s.line(RichEdit::RichEdit1, row));
        QCOMPARE(r.pullers[row].team, s.line(RichEdit::RichEdit3, row));
        QCOMPARE(r.pullers[row].place, s.line(RichEdit::RichEdit5, row));
        QCOMPARE(r.pullers[row].score, s.line(RichEdit::RichEdit21, row));
    }
    QCOMPARE(r.draw, s.column(RichEdit::RichEdit7).texts());
    // Columns are numbered from 1 and the record's list from 0, so column c is found at c - 1.
    for (int c = 1; c <= ColumnCount; ++c)
        QCOMPARE(r.columns[c - 1], s.column(columnAt(c)).texts());

    // Every fight that stands, once, as the scorer's last decisions made it:
    // a double-elimination tournament of n pullers has 2n - 2 fights, or 2n - 1
    // with a super final.
    const bool superFinal = s.lineCount(RichEdit::RichEdit20) == 2;
    // For 4 pullers that is 6 fights: three pullers lose twice and the winner never. With a super
    // final it is 7, as the winner has lost once too.
    QCOMPARE(r.decisions.size(), 2 * pullers - 2 + (superFinal ? 1 : 0));
    QMap<QString, int> losses;
    for (const FightDecision &d : r.decisions)
        losses[d.loser] += 1;
    // A puller who never lost has no entry in the map, and value() then gives 0.
    QCOMPARE(losses.value(r.winner()), superFinal ? 1 : 0);
    int eliminated = 0;
    // Only exactly two losses count. With 5 pullers four must reach 2; a puller with three losses,
    // fighting on after elimination, would be missing from the sum.
    for (int n : losses)
        eliminated += n == 2;
    QCOMPARE(eliminated, pullers - 1); // all but the winner lost twice
    if (!withBacks) {
        // Without undo the decisions are the live decisions, in their order.
        QCOMPARE(r.decisions.size(), e.harness.decisions.size());
        // The sizes were compared first, and a failed QCOMPARE leaves the test, so k is in range
        // for both lists.
        for (int k = 0; k < r.decisions.size(); ++k) {
            QCOMPARE(r.decisions[k].stage, e.harness.decisions[k].stage);
            QCOMPARE(r.decisions[k].winner, e.harness.decisions[k].winner);
            QCOMPARE(r.decisions[k].loser, e.harness.decisions[k].loser);
        }
    }

    // The protocol made again from the record is the one the program filled.
    QCOMPARE(protocolEntries(r).size(), e.keptEntries(QStringLiteral("Table1.docx")).size());
    const TReplaces again = protocolEntries(r);
    const TReplaces filled = e.keptEntries(QStringLiteral("Table1.docx"));
    // Order counts as well as content. Joining the mark and its text makes a failure show which
    // entry differs along with its value.
    for (int k = 0; k < filled.size(); ++k)
        QCOMPARE(again[k].FindText + QLatin1Char('=') + again[k].ReplaceText,
                 filled[k].FindText + QLatin1Char('=') + filled[k].ReplaceText);
    QCOMPARE(protocolTemplate(r), english ? QStringLiteral("tableEn") : QStringLiteral("table"));
}

void TestRecorder::aDoubleEventRecordsBothArmsAndTheirRanking()
{
    RecordedEvent e(file(QStringLiteral("double.armscore")), 21);
    e.setInfo(QStringLiteral("Double-event"), QStringLiteral("90"), QStringLiteral("Left"));
    addTeamPullers(e, 9, 3);
    QCOMPARE(e.play(mixedPolicy(4)), RunOutcome::Finished);
    // Between the arms one puller leaves and one joins.
    e.removePuller(QStringLiteral("Puller 9"));
    // Nine pulled the first arm; without Puller 9 and with Newcomer, nine pull the second. Ten
    // people have pulled at least one arm, so the combined ranking below has ten rows.
    e.addPuller({QStringLiteral("Newcomer"), {}, QStringLiteral("Team 1"), QStringLiteral("70.25")});
    // The event's info is not set again: the test gave only "Left", so the "Right" checked below
    // is the program's own change of arm.
    QCOMPARE(e.play(policyWithBacks(5)), RunOutcome::Finished);
    QVERIFY2(e.prompter.errors() == 0, qPrintable(e.prompter.texts().join('\n')));

    QString why;
    const QVector<TournamentRecord> records = e.store.records(false, &why);
    QCOMPARE(records.size(), 2);
    // The list is read as oldest first, so the first arm is at 0.
    const TournamentRecord &first = records[0];
    const TournamentRecord &second = records[1];
    QVERIFY(first.doubleEvent && !first.secondArm);
    QVERIFY(second.doubleEvent && second.secondArm);
    QCOMPARE(first.arm, QStringLiteral("Left"));
    QCOMPARE(second.arm, QStringLiteral("Right"));
    // Two links tie the arms together: an event id they share, and the second record's reference
    // to the first one's id.
    QCOMPARE(second.eventId, first.eventId);
    QCOMPARE(second.firstArmId, first.id);
    // The ranking needs both arms, so only the second record carries it.
    QVERIFY(first.combined.isEmpty());
    // Both arms are different tournaments of one class: neither replaces the other.
    QVERIFY(first.isCurrent() && second.isCurrent());
    QVERIFY(e.prompter.shown.isEmpty());

    // The combined ranking: the result table made from the record is the program's.
    QCOMPARE(second.combined.size(), 10);
    // This fills the result table, so it has to run before the entries of Result.docx are read.
    QVERIFY(e.protocol.makeResultDocument());
    const TReplaces filled = e.keptEntries(QStringLiteral("Result.docx"));
    const TReplaces again = combinedEntries(second);
    QCOMPARE(again.size(), filled.size());
    for (int k = 0; k < filled.size(); ++k)
        QCOMPARE(again[k].FindText + QLatin1Char('=') + again[k].ReplaceText,
                 filled[k].FindText + QLatin1Char('=') + filled[k].ReplaceText);
    // Equal totals may stand next to each other; a total may only never rise down the list.
    for (int k = 1; k < second.combined.size(); ++k)
        QVERIFY(second.combined[k].total <= second.combined[k - 1].total);
    QCOMPARE(second.combined[0].total,
             scoreValue(second.combined[0].firstScore) + scoreValue(second.combined[0].secondScore));
}

void TestRecorder::theSameClassAndArmAsksWhetherToReplace_data()
{
    QTest::addColumn<int>("answer"); // 0: no answer given (Enter), 1: Yes, 2: No
    QTest::newRow("Yes: the new result replaces the recorded one") << 1;
    QTest::newRow("No: the recorded result stays") << 2;
    QTest::newRow("the default is No") << 0;
}

void TestRecorder::theSameClassAndArmAsksWhetherToReplace()
{
    QFETCH(int, answer);
    const QString path = file(QStringLiteral("again-%1.armscore").arg(answer));
    QString firstId;
    {
        // The first tournament has a block of its own, so its recorder and store are gone before
        // the second event opens the same file.
        RecordedEvent e(path, 31);
        e.setInfo(QStringLiteral("One Arm Event"), QStringLiteral("75"), QStringLiteral("Right"));
        addTeamPullers(e, 6, 2);
        QCOMPARE(e.play(mixedPolicy(1)), RunOutcome::Finished);
        firstId = e.recorder.lastRecordId();
        // The first record of a class meets no other, so nothing is asked.
        QVERIFY(e.prompter.shown.isEmpty());
    }
    // Run again after a protest, at another table, in Russian.
    RecordedEvent e(path, 32);
    // Only the class is written as before. The arm is "Правая" against the recorded "Right", so
    // the question comes only if both words count as the same arm.
    e.setInfo(QStringLiteral("Борьба на одну руку"), QStringLiteral("75"), QStringLiteral("Правая"), false);
    addTeamPullers(e, 6, 2);
    // The answer is queued before play because the question comes up inside it. For answer 0 the
    // queue stays empty and the prompter falls back on the default.
    if (answer == 1)
        e.prompter.answers.push_back(Prompter::Answer::Yes);
    if (answer == 2)
        e.prompter.answers.push_back(Prompter::Answer::No);
    QCOMPARE(e.play(mixedPolicy(2)), RunOutcome::Finished);
    QCOMPARE(e.prompter.shown.size(), 1);
    QCOMPARE(e.prompter.shown[0].buttons, Prompter::Buttons::YesNo);
    QCOMPARE(e.prompter.shown[0].defaultAnswer, Prompter::Answer::No);
    QCOMPARE(e.prompter.shown[0].caption, caption(CompetitionText::ReplaceCaption, false));
    QVERIFY(e.prompter.shown[0].text.contains(QStringLiteral("75")));

    QString why;
    const QVector<TournamentRecord> records = e.store.records(false, &why);
    QCOMPARE(records.size(), 2);
    const QString secondId = e.recorder.lastRecordId();
    QCOMPARE(records[0].id, firstId);
    // The new record is stored whatever the answer, and exactly one of the two stays current. Yes
    // marks the old one as replaced by the new; No marks the new one as replaced by the old.
    QCOMPARE(records[0].replacedBy, answer == 1 ? secondId : QString());
    QCOMPARE(records[1].replacedBy, answer == 1 ? QString() : firstId);
    QCOMPARE(records[1].replaces, answer == 1);
}

void TestRecorder::aRecordThatMeetsAnotherTablesRecordOfItsClassAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes: the waiting record replaces the other table's") << true;
    QTest::newRow("No: the other table's record stays") << false;
}

void TestRecorder::aRecordThatMeetsAnotherTablesRecordOfItsClassAsksFirst()
{
    // The table asked nothing (no record of the class when it finished); by
    // the time its record goes out another table has recorded the class.
    QFETCH(bool, yes);
    const QString path = file(QStringLiteral("race-%1.armscore").arg(yes));
    RecordedEvent e(path, 51);
    const TournamentRecord mine = syntheticRecord(52, 6, QStringLiteral("70"));
    TournamentRecord theirs = syntheticRecord(53, 5, QStringLiteral("70"));
    theirs.tableNumber = QStringLiteral("7");
    QString why;
    // The record is put straight into the outbox under the competition's id, as if an earlier send
    // had not got through; no tournament is played here.
    QVERIFY(e.recorder.outbox().put(e.store.info().id, mine, true, &why));
    {
        CompetitionStore other;
        // A second store on the same file stands for the other table. MustExist works because the
        // event above has already made the competition.
        QVERIFY(other.open(fileAddress(path), {}, CompetitionStore::Mode::MustExist, true, &why));
        QCOMPARE(other.write(theirs, &why), CompetitionStore::Written::Stored);
    }
    e.prompter.answers.push_back(yes ? Prompter::Answer::Yes : Prompter::Answer::No);
    // The result is the number still waiting. It is 0 after No as well: the record is then stored
    // too, just not as the current one.
    QCOMPARE(e.recorder.sendWaiting(), 0);
    QCOMPARE(e.prompter.shown.size(), 1);
    QCOMPARE(e.prompter.shown[0].buttons, Prompter::Buttons::YesNo);
    QCOMPARE(e.prompter.shown[0].defaultAnswer, Prompter::Answer::No);
    QVERIFY(e.prompter.shown[0].text.contains(QStringLiteral("7")));
    const QVector<TournamentRecord> current = e.store.records(true, &why);
    QCOMPARE(current.size(), 1);
    QCOMPARE(current[0].id, yes ? mine.id : theirs.id);
    QCOMPARE(e.store.records(false, &why).size(), 2);
}

void TestRecorder::withoutACompetitionNothingIsRecorded()
{
    RecordedEvent e(file(QStringLiteral("none.armscore")), 41);
    // Only the recorder loses the store. The store itself stays open, so the test can look into it
    // and find it empty.
    e.recorder.setStore(nullptr);
    e.setInfo(QStringLiteral("One Arm Event"), QStringLiteral("65"), QStringLiteral("Right"));
    addTeamPullers(e, 4, 2);
    QCOMPARE(e.play(mixedPolicy(1)), RunOutcome::Finished);
    QString why;
    QCOMPARE(e.store.summaries(&why).size(), 0);
    QCOMPARE(e.recorder.waiting(), 0);
    // Nothing is left on disk either, so no record could turn up later in some competition.
    QVERIFY(QDir(e.outboxDir.path()).isEmpty());
}

void TestRecorder::aFailingStoreLeavesTheRecordWaiting()
{
    const QString path = file(QStringLiteral("failing.armscore"));
    RecordedEvent e(path, 51);
    e.setInfo(QStringLiteral("One Arm Event"), QStringLiteral("100"), QStringLiteral("Left"));
    addTeamPullers(e, 7, 3);
    // The competition is open and its file is there, but writing the record fails for want of its
    // table.
    renameTable(path, QStringLiteral("tournament"), QStringLiteral("away"));
    QCOMPARE(e.play(mixedPolicy(3)), RunOutcome::Finished);
    QCOMPARE(e.recorder.waiting(), 1);
    QCOMPARE(e.recorder.outbox().count(e.store.info().id), 1);
    // Said once, without stopping the tournament.
    QCOMPARE(e.prompter.shown.size(), 1);
    QCOMPARE(e.prompter.shown[0].buttons, Prompter::Buttons::Ok);
    // Still failing, so one is still waiting, and the further try brings no second message.
    QCOMPARE(e.recorder.sendWaiting(), 1);
    QCOMPARE(e.prompter.shown.size(), 1);

    renameTable(path, QStringLiteral("away"), QStringLiteral("tournament"));
    // The first call sends the record and the second finds nothing to send; the single record
    // below shows that it went out once.
    QCOMPARE(e.recorder.sendWaiting(), 0);
    QCOMPARE(e.recorder.sendWaiting(), 0);
    QString why;
    const QVector<TournamentRecord> records = e.store.records(false, &why);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].id, e.recorder.lastRecordId());
    QCOMPARE(records[0].pullers.size(), 7);
    QCOMPARE(e.recorder.outbox().count(e.store.info().id), 0);
}

void TestRecorder::anAbandonedTournamentIsNoRecord()
{
    RecordedEvent e(file(QStringLiteral("abandoned.armscore")), 61);
    e.setInfo(QStringLiteral("One Arm Event"), QStringLiteral("55"), QStringLiteral("Right"));
    addTeamPullers(e, 6, 2);
    // The 1st Tour dialog closed before its first decision: back to entry mode.
    e.harness.policy = [](const Harness &, int) { return Act::CloseNo; };
    e.harness.fixDraw();
    // The tournament did start, with its draw made, but it ends as ReturnedToEntry and not
    // Finished, and so leaves nothing in the store.
    QCOMPARE(e.harness.start(), RunOutcome::ReturnedToEntry);
    QString why;
    QCOMPARE(e.store.summaries(&why).size(), 0);
}

// Questions are answered by a scripted prompter, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestRecorder)
#include "tst_recorder.moc"
