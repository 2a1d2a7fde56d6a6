// "Save Doc File": the fill at the end of a tournament, the save, the
// double-event bookkeeping and ranking, and the result document.

#include "documents/DocumentTexts.h"
#include "documents/ProtocolFit.h"
#include "documents/ProtocolLayout.h"
#include "documents/TemplateStore.h"
#include "tests/common/DocumentFixture.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <numeric>

#include <unistd.h>

using namespace armscore;
using namespace armscore::test;

namespace {

// Plays tournaments through DocumentEvent and checks what becomes of their protocol: the list of
// markers with their replacement texts, the filled work file read back paragraph by paragraph, and
// the flags and controls in the state. The work file is filled when a tournament ends, and a save
// copies it to the chosen place; for a double-event the save first builds a combined document from
// both tournaments and the ranking. Other tests set up the state by hand and call one step alone,
// such as the ranking or the fitting of texts. Lookups in the marker lists go through this
// function, whose "<missing>" keeps an absent marker apart from one with an empty text.
QString findValue(const TReplaces &list, const QString &find)
{
    for (const TReplace &e : list)
        if (e.FindText == find)
            return e.ReplaceText;
    return QStringLiteral("<missing>");
}

// The order in each row is name, level, team, weight. The gaps are wanted: row 2 has no level and
// no team, row 3 a typed dash, row 4 no weight, and row 6 a decimal comma. bracketEntries_data()
// refers to these rows by number, so their order must stay.
const QVector<PullerRow> EightPullers = {
    {"Иван Петров", "КМС", "Динамо", "79.5"}, {"Пётр Сидоров", "", "", "78"},
    {"Олег Орлов", "-", "Спартак", "80"},     {"Ян Ли", "МС", "Динамо", ""},
    {"Гоша Кац", "1", "Локо", "77"},          {"Дан Бор", "2", "Локо", "76,5"},
    {"Лев Мир", "3", "Торпедо", "75"},        {"Ефим Рой", "КМС", "Торпедо", "74"},
};

} // namespace

// The slots run in the order they are declared, yet none relies on what another left behind. A
// slot ending in _data supplies the rows for the slot of the same name.
class TestProtocol : public QObject {
    Q_OBJECT

private slots:
    void oneArmEventFillsAndSaves();
    void overwriteQuestion();
    void saveFailuresKeepTheOldFile();
    void failedFillIsReportedAndRepeated();
    void noLinkInTheWorkFolderIsFollowed_data();
    void noLinkInTheWorkFolderIsFollowed();
    void doubleEvent();

    void bracketEntries_data();
    void bracketEntries();
    void extension_data();
    void extension();
    void proposedName_data();
    void proposedName();
    void ranking_data();
    void ranking();
    void pullersOfBothTournaments();
    void linesOfACell_data();
    void linesOfACell();
    void pairBoxTexts_data();
    void pairBoxTexts();
    void longNameWholeInTheTableShortenedInTheBoxes();
    void fittedProtocol_data();
    void fittedProtocol();
    void resultColumnsFollowTheArm_data();
    void resultColumnsFollowTheArm();
    void languageSwitchBetweenArms_data();
    void languageSwitchBetweenArms();

private:
    // Shared by all tests of the class, so each save goes to a file name of its own; a name used
    // twice would bring up the question about overwriting.
    QTemporaryDir m_dir;
};

void TestProtocol::oneArmEventFillsAndSaves()
{
    DocumentEvent e;
    TournamentState &s = e.state();
    s.info.EventType = QStringLiteral("Борьба на одну руку");
    s.info.EventName = QStringLiteral("Кубок");
    s.info.WeightClass = QStringLiteral("80");
    s.info.Arm = QStringLiteral("Правая");
    for (const PullerRow &r : EightPullers)
        e.addPuller(r);
    QCOMPARE(e.play(), RunOutcome::Finished);

    // The fill at the end of the tournament: no message, the work file filled.
    QVERIFY2(e.prompter.shown.isEmpty(), qPrintable(e.prompter.texts().join('\n')));
    const QString table1 = e.workFile(QStringLiteral("Table1.docx"));
    // The fill at the end of the tournament leaves the path of the work file here.
    QCOMPARE(s.documents.CurrentDocument, table1);
    const QStringList text = paragraphTexts(table1);
    QCOMPARE(placeholdersIn(text), QStringList());
    QVERIFY(text.contains(QStringLiteral("Кубок")));
    QVERIFY(text.contains(QStringLiteral("Правая")));
    QCOMPARE(text.count(QString(25, '_')), 2); // venue and date
    // Names and teams with ordinary spaces: a cell breaks between words.
    for (const PullerRow &r : EightPullers)
        QVERIFY2(text.contains(r.name), qPrintable(r.name));
    // The state holds names with non-breaking spaces, which must not reach the document.
    QVERIFY(!text.join(QString()).contains(NoBreakSpace));
    QVERIFY(text.contains(QStringLiteral("25")));
    QVERIFY(text.contains(QStringLiteral("Спартак")));
    // The fillers that stand for a missing level or team in the table are not printed as they are.
    QVERIFY(!text.contains(LevelFiller));
    QVERIFY(!text.contains(TeamFiller));
    // The protocol lists the table in rating order: row 1 holds place 1.
    const int row1 = int(text.indexOf(QStringLiteral("1"), int(text.indexOf(QStringLiteral("Очки")))));
    // documentText() brings the name from the state into the form the document prints, as the two
    // differ in their spaces.
    QCOMPARE(text[row1 + 1], documentText(e.harness.holderOf(QStringLiteral("1"))));
    QCOMPARE(text[row1 + 4], QStringLiteral("1"));
    QCOMPARE(text[row1 + 5], QStringLiteral("25"));

    QCOMPARE(s.draw.LastDrawCount, -1);
    QCOMPARE(s.flags.TournamentFinished, 1);
    // The end of the tournament enables the save button and takes away the label and the progress
    // bar shown during the fill.
    QVERIFY(s.control(Control::Button4).enabled);
    QVERIFY(!s.control(Control::Label23).visible);
    QVERIFY(!s.control(Control::ProgressBar1).visible);
    // bracketEntries() gives 291 entries, so this asks for at least one repaint an entry and the
    // window stays alive during the fill.
    QVERIFY(e.repaints >= 291);
    // Filling the work file is not saving; the flag changes only below, after the user's copy is
    // written.
    QCOMPARE(s.documents.ProtocolSaved, 0);

    // The save: a name without extension gets ".docx"; the copy is opened.
    // Without LibreOffice on PATH only DOCX is offered.
    const QString target = m_dir.filePath(QStringLiteral("oneArm"));
    {
        // The empty PATH holds only in this block, so an office program on the test machine cannot
        // add the PDF filter.
        const ScopedPath noOffice(QString{});
        e.save(target);
    }
    QCOMPARE(e.prompter.proposals, QStringList{QStringLiteral("Кубок_80_Правая.docx")});
    QCOMPARE(e.prompter.filters, QStringList{QStringLiteral("Документы Word|*.docx")});
    QCOMPARE(e.prompter.opened, QStringList{target + QStringLiteral(".docx")});
    // The saved file is the work file byte for byte, not a second fill.
    QCOMPARE(bytesOf(target + QStringLiteral(".docx")), bytesOf(table1));
    QCOMPARE(s.documents.ProtocolSaved, 1);
    QCOMPARE(e.prompter.shown.size(), 0);
}

void TestProtocol::overwriteQuestion()
{
    DocumentEvent e;
    e.state().info.EventType = QStringLiteral("One Arm Event");
    e.state().EnglishUi = true;
    for (int i = 0; i < 5; ++i)
        e.addPuller({QStringLiteral("Puller %1").arg(i), {}, {}, {}});
    QCOMPARE(e.play(), RunOutcome::Finished);

    // The upper-case ending is not taken for an extension, so the file becomes "Final.DOCX.docx".
    const QString target = m_dir.filePath(QStringLiteral("Final.DOCX"));
    const QString saved = target + QStringLiteral(".docx");
    // The old file stands under the completed name. The question must be asked about that name,
    // not about the one typed.
    writeBytes(saved, "old");
    e.save(target, Prompter::Answer::No);
    QCOMPARE(bytesOf(saved), QByteArray("old"));
    QCOMPARE(e.prompter.shown.size(), 1);
    QCOMPARE(e.prompter.shown[0].caption, QStringLiteral("Warning"));
    QCOMPARE(e.prompter.shown[0].text,
             QStringLiteral("File with such a name already exists. Do you want to replace it?"));
    QCOMPARE(e.prompter.shown[0].buttons, Prompter::Buttons::YesNo);
    QVERIFY(e.prompter.opened.isEmpty());
    // An answer of No counts as no save at all, so the protocol is still unsaved.
    QCOMPARE(e.state().documents.ProtocolSaved, 0);

    // The same event can be saved again after No, and this time the old file is replaced.
    e.save(target, Prompter::Answer::Yes);
    QCOMPARE(bytesOf(saved), bytesOf(e.workFile(QStringLiteral("Table1.docx"))));
    QCOMPARE(e.prompter.opened, QStringList{saved});
    QCOMPARE(e.state().documents.ProtocolSaved, 1);
}

void TestProtocol::saveFailuresKeepTheOldFile()
{
    DocumentEvent e;
    e.state().info.EventType = QStringLiteral("One Arm Event");
    for (int i = 0; i < 4; ++i)
        e.addPuller({QStringLiteral("П %1").arg(i), {}, {}, {}});
    QCOMPARE(e.play(), RunOutcome::Finished);
    const QString table1 = e.workFile(QStringLiteral("Table1.docx"));
    // Kept from before the failing saves and compared at the end, since one of them chooses the
    // work file itself as the target.
    const QByteArray filled = bytesOf(table1);

    struct Case {
        QString path;
        QString expected;
    };
    // A folder with something in it stands at the chosen name, so it cannot simply be replaced by
    // a file.
    QDir(m_dir.path()).mkpath(QStringLiteral("folder.docx/inside"));
    // Three ways to fail: the target's folder does not exist, the target is the work file itself,
    // and the target is a folder.
    const QVector<Case> cases = {
        {m_dir.filePath(QStringLiteral("no/such/folder/x.docx")), caption(DocText::SaveFailed, false).arg(QString())},
        {table1, caption(DocText::SaveFailed, false).arg(caption(DocText::WorkFileChosen, false))},
        {m_dir.filePath(QStringLiteral("folder.docx")), caption(DocText::ReplaceImpossible, false)},
    };
    for (const Case &c : cases) {
        // Cleared in each round, so the count of one error belongs to this path alone.
        e.prompter.shown.clear();
        e.save(c.path, Prompter::Answer::Yes);
        QVERIFY2(e.prompter.errors() == 1, qPrintable(c.path));
        // Only the first 20 characters are compared, because the rest may carry details that
        // depend on the system.
        QVERIFY2(e.prompter.shown.last().text.startsWith(c.expected.left(20)), qPrintable(e.prompter.shown.last().text));
        QVERIFY(e.prompter.opened.isEmpty());
        QCOMPARE(e.state().documents.ProtocolSaved, 0);
        // The button stays usable, so the user can try again with another name.
        QVERIFY(e.state().control(Control::Button4).enabled);
    }
    QCOMPARE(bytesOf(table1), filled);
    QCOMPARE(e.prompter.shown.last().caption, QStringLiteral("Ошибка"));

    // A cancelled dialog does nothing.
    e.prompter.shown.clear();
    // No file is chosen for this press, unlike in save(), which supplies one.
    e.protocol.Button4Click();
    QVERIFY(e.prompter.shown.isEmpty());
    QCOMPARE(e.state().documents.ProtocolSaved, 0);
}

void TestProtocol::failedFillIsReportedAndRepeated()
{
    DocumentEvent e;
    e.state().info.EventType = QStringLiteral("One Arm Event");
    for (int i = 0; i < 5; ++i)
        e.addPuller({QStringLiteral("Борец %1").arg(i), {}, {}, {}});
    // Something the fill cannot delete stands where the work file goes.
    const QString table1 = e.workFile(QStringLiteral("Table1.docx"));
    // Makes a folder with a subfolder under the name of the work file. Deleting it as a file
    // fails, and so does the fill.
    QVERIFY(QDir().mkpath(table1 + QStringLiteral("/blocker")));

    QCOMPARE(e.play(), RunOutcome::Finished);
    QCOMPARE(e.prompter.errors(), 1);
    // The message must name the path in the way, so the user can find it, and must not show the
    // name of an internal function.
    QVERIFY(e.prompter.shown[0].text.contains(table1));
    QVERIFY(!e.prompter.texts().join(' ').contains(QStringLiteral("ExtractRes")));
    // The tournament has ended all the same.
    QCOMPARE(e.state().draw.LastDrawCount, -1);
    // The controls are those of a finished tournament, though its document is missing.
    QVERIFY(e.state().control(Control::Button7).visible);
    QVERIFY(!e.state().control(Control::Label23).visible);

    // The next press fills the work file again before it saves it.
    QVERIFY(QDir(table1).removeRecursively());
    e.prompter.shown.clear();
    const QString target = m_dir.filePath(QStringLiteral("refilled.docx"));
    e.save(target);
    QVERIFY2(e.prompter.shown.isEmpty(), qPrintable(e.prompter.texts().join('\n')));
    const QStringList text = paragraphTexts(target);
    QCOMPARE(placeholdersIn(text), QStringList());
    QVERIFY(text.contains(QStringLiteral("Борец 3")));
    QCOMPARE(e.state().documents.ProtocolSaved, 1);
}

void TestProtocol::noLinkInTheWorkFolderIsFollowed_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("message"); // how the error box begins; empty: no error
    // The first column is a key for the test below. Two of its values are file names, while
    // "before" and "owner" choose a course of events around Table1.docx. The %1 in a message is
    // replaced with the path of the work file.
    QTest::newRow("link at Res.docx") << "Res.docx" << true
                                      << "The double-event result could not be made: %1 cannot be written: it is a "
                                         "symbolic link, and the program follows no link in its work folder";
    QTest::newRow("link at Table1.docx after the fill")
        << "Table1.docx" << false
        << "Не удалось сохранить протокол: не удаётся прочитать %1: это символическая ссылка, а программа не "
           "переходит по ссылкам в своей рабочей папке";
    QTest::newRow("link at Table1.docx before the fill") << "before" << true << "";
    QTest::newRow("Table1.docx of another user") << "owner" << true
                                                 << "The protocol could not be saved: %1 cannot be read: it belongs "
                                                    "to another user";
}

void TestProtocol::noLinkInTheWorkFolderIsFollowed()
{
    QFETCH(QString, planted);
    QFETCH(bool, english);
    QFETCH(QString, message);
#ifdef Q_OS_WIN
    if (planted == QLatin1String("owner"))
        QSKIP("giving a file to another user needs an administrator's rights on Windows");
#else
    // Only root may give a file away, so this row is skipped for an ordinary user.
    if (planted == QLatin1String("owner") && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
#endif
    DocumentEvent e(5);
    TournamentState &s = e.state();
    s.EnglishUi = english;
    // Res.docx is made only for a double-event, so that row needs the other type of event.
    s.info.EventType = caption(planted == QLatin1String("Res.docx") ? Text::DoubleEvent : Text::OneArmEvent, english);
    for (int i = 0; i < 4; ++i)
        e.addPuller({QStringLiteral("Puller %1").arg(i), {}, {}, QStringLiteral("7%1").arg(i)});
    // What a link would lead to: a file of the user's, kept as it is.
    QTemporaryDir elsewhere;
    // Lies in a folder of its own, outside the work folder, so only a followed link could change
    // it.
    const QString victim = elsewhere.filePath(QStringLiteral("victim.docx"));
    writeBytes(victim, "the user's own file");
    const QString table1 = e.workFile(QStringLiteral("Table1.docx"));
    // For "before" and "owner" the file concerned is Table1.docx, as those keys are no file names.
    QString work = e.workFile(planted == QLatin1String("Res.docx") ? planted : QStringLiteral("Table1.docx"));
    QFile::remove(work);
    // This link is in place while the tournament is played, so the fill itself meets it and has to
    // put a real file there.
    if (planted == QLatin1String("before"))
        ARMSCORE_SYMLINK(victim, table1);

    QCOMPARE(e.play(), RunOutcome::Finished);
    // The combined document needs both tournaments, so a second one is played. It is built during
    // the save, so the link planted now is met there.
    if (planted == QLatin1String("Res.docx")) {
        QCOMPARE(e.play(), RunOutcome::Finished);
        ARMSCORE_SYMLINK(victim, work);
    } else if (planted == QLatin1String("Table1.docx")) {
        // The filled file gives way to a link, which the save then finds where it wants to read.
        QVERIFY(QFile::remove(table1));
        ARMSCORE_SYMLINK(victim, table1);
    } else if (planted == QLatin1String("owner")) {
#ifndef Q_OS_WIN
        QCOMPARE(::chown(QFile::encodeName(table1).constData(), 65534, 65534), 0);
#endif
    }
    // Nothing has gone wrong up to here, so the single error counted below comes from the save.
    QCOMPARE(e.prompter.errors(), 0);
    // The name of the row goes into the file name, with its spaces replaced, so the rows do not
    // share a target.
    const QString target = m_dir.filePath(QStringLiteral("linked-%1.docx").arg(QTest::currentDataTag()).replace(' ', '_'));
    e.save(target);

    // Holds for every row, whether the save succeeds or is refused.
    QCOMPARE(bytesOf(victim), QByteArray("the user's own file"));
    if (message.isEmpty()) {
        QCOMPARE(e.prompter.errors(), 0);
        // The fill replaced the link with a file of its own instead of writing through it.
        QVERIFY(!QFileInfo(table1).isSymLink());
        QCOMPARE(placeholdersIn(paragraphTexts(target)), QStringList());
        return;
    }
    QCOMPARE(e.prompter.errors(), 1);
    // The whole message is compared, with the path of the refused file filled in.
    QCOMPARE(e.prompter.shown.last().text, message.arg(work));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(e.prompter.opened.isEmpty());
    QCOMPARE(s.documents.ProtocolSaved, 0);
}

void TestProtocol::doubleEvent()
{
    DocumentEvent e(7);
    TournamentState &s = e.state();
    s.EnglishUi = true;
    s.info.EventType = QStringLiteral("Double-event");
    s.info.EventName = QStringLiteral("Cup");
    s.info.WeightClass = QStringLiteral("80");
    s.info.Arm = QStringLiteral("Right");
    for (int i = 0; i < 9; ++i)
        e.addPuller({QStringLiteral("Puller %1").arg(i + 1), QStringLiteral("1"), QStringLiteral("Team"),
                     QStringLiteral("7%1.5").arg(i)});
    // Gives both tournaments the same rule for deciding fights, so the outcome is the same in each
    // run.
    auto policy = [](const Harness &h, int stage) { return fightOutcome(3, stage, h.state.dialog(stage)); };
    QCOMPARE(e.play(policy), RunOutcome::Finished);
    QVERIFY(s.control(Control::Button2).visible);
    QCOMPARE(s.control(Control::Button2).text, QStringLiteral("Start Other Arm Tournament"));
    // One slot for each of the nine pullers of the first arm.
    QCOMPARE(e.protocol.lists().DoubleEventCount, 9);

    // The first arm's protocol may be saved; the event's protocol is not yet.
    e.save(m_dir.filePath(QStringLiteral("firstArm.docx")));
    // The proposal leaves out the arm, as this event will have two.
    QCOMPARE(e.prompter.proposals.last(), QStringLiteral("Cup_80.docx"));
    QCOMPARE(s.documents.ProtocolSaved, 0);

    // Between the arms one puller leaves and one joins.
    const QString gone = s.line(RichEdit::RichEdit1, 8);
    e.removePuller(gone);
    e.addPuller({QStringLiteral("Newcomer"), {}, {}, QStringLiteral("70.25")});
    QCOMPARE(e.play(policy), RunOutcome::Finished);
    QVERIFY(s.control(Control::Button7).visible);
    QCOMPARE(s.flags.KeepEventInfo, 1);
    QCOMPARE(s.info.Arm, QStringLiteral("Left"));

    const DoubleEventLists &l = e.protocol.lists();
    // Nine slots from the first arm and one for the newcomer. The puller who left keeps his slot,
    // as his first score still counts.
    QCOMPARE(l.DoubleEventCount, 10);
    const int goneSlot = int(l.FirstArmNames.indexOf(gone));
    const int newSlot = int(l.FirstArmNames.indexOf(QStringLiteral("Newcomer")));
    QCOMPARE(newSlot, 9);
    // Whoever missed an arm has an empty place there but the score "0", so totals can be added
    // without a special case.
    QCOMPARE(l.SecondArmPlaces[goneSlot], QString());
    QCOMPARE(l.SecondArmScores[goneSlot], QStringLiteral("0"));
    QCOMPARE(l.FirstArmPlaces[newSlot], QString());
    QCOMPARE(l.FirstArmScores[newSlot], QStringLiteral("0"));
    for (int k = 0; k < 10; ++k) {
        // ResultOrder leads from a rank to a slot. The totals are kept by rank, while names,
        // places and scores are kept by slot, so the two indexes must not be mixed.
        const int p = s.documents.ResultOrder[k];
        QCOMPARE(l.TotalScores[k], l.FirstArmScores[p].toInt() + l.SecondArmScores[p].toInt());
        if (k > 0)
            QVERIFY(l.TotalScores[k] <= l.TotalScores[k - 1]);
    }
    // Typed as "70.25" and kept with a comma.
    QCOMPARE(s.snapshots.SnapshotWeights[newSlot], QStringLiteral("70,25"));

    // A cancelled save still builds the combined document but saves nothing.
    e.protocol.Button4Click();
    // The document exists although nothing was chosen, because it is built before the dialog asks
    // for a name.
    QCOMPARE(s.documents.CurrentDocument, e.workFile(QStringLiteral("Res.docx")));
    QCOMPARE(s.documents.ProtocolSaved, 0);

    const QString target = m_dir.filePath(QStringLiteral("double.docx"));
    e.save(target);
    QVERIFY2(e.prompter.errors() == 0, qPrintable(e.prompter.texts().join('\n')));
    QCOMPARE(s.documents.ProtocolSaved, 1);
    QCOMPARE(e.prompter.opened.last(), target);
    const QStringList text = paragraphTexts(target);
    QCOMPARE(placeholdersIn(text), QStringList());
    // Both protocols, then the result table.
    const int first = int(text.indexOf(QStringLiteral("Right")));
    const int second = int(text.indexOf(QStringLiteral("Left")));
    const int result = int(text.indexOf(QStringLiteral("DOUBLE-EVENT")));
    QVERIFY(first >= 0 && first < second && second < result);
    // One signature line for each of the two protocols and one for the result.
    QCOMPARE(text.count(QStringLiteral("Chief  Referee _____________________________")), 3);
    // Row 1 of the result: the best total.
    const int row1 = int(text.indexOf(QStringLiteral("1"), int(text.indexOf(QStringLiteral("Weight"), result))));
    // A row of the result takes ten paragraphs: the name is 1 on from the number, the two arms'
    // places and scores are 4 to 7, the total is 8 and the weight 9.
    QCOMPARE(text[row1 + 1], documentText(s.snapshots.SnapshotNames[s.documents.ResultOrder[0]]));
    QCOMPARE(text[row1 + 8], QString::number(l.TotalScores[0]));
    // Begun on the right arm: the first tournament's place stands under the
    // right-arm heading, the second's under the left-arm one.
    int differing = 0;
    // Each row begins 10 paragraphs after the one before, so row k is read from row1 + 10 * k + 4.
    for (int k = 0; k < 10; ++k) {
        const int p = s.documents.ResultOrder[k];
        QCOMPARE(text.mid(row1 + 10 * k + 4, 4), QStringList({l.SecondArmPlaces[p], l.SecondArmScores[p],
                                                              l.FirstArmPlaces[p], l.FirstArmScores[p]}));
        // Counts the pullers whose places differ between the arms. If all were alike, swapped
        // columns would go unnoticed and the check above would prove nothing.
        differing += l.FirstArmPlaces[p] != l.SecondArmPlaces[p];
    }
    QVERIFY(differing > 0);
    QCOMPARE(text[row1 + 9], s.snapshots.SnapshotWeights[s.documents.ResultOrder[0]]);
    QVERIFY(text.contains(QStringLiteral("70,25")));

    // A second save rebuilds the same document.
    const QString again = m_dir.filePath(QStringLiteral("double2.docx"));
    // The builder must start afresh, as a document added to the earlier one would hold more
    // paragraphs.
    e.save(again);
    QCOMPARE(paragraphTexts(again), text);
}

void TestProtocol::bracketEntries_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("expected");
    // Without a value the document gets a line to write on by hand, with a length of its own for
    // each field.
    QTest::newRow("weight class fallback") << "$W$" << QString(5, '_');
    QTest::newRow("arm fallback") << "$ARM$" << QString(9, '_');
    QTest::newRow("event name fallback") << "$TOURN$" << QString(63, '_');
    QTest::newRow("venue fallback") << "$PLACE$" << QString(25, '_');
    QTest::newRow("date fallback") << "$DATE$" << QString(25, '_');
    QTest::newRow("name as it stands") << "$F01$" << nbsp("Иван Петров");
    // The level missing in row 2 and the dash typed in row 3 look alike in print.
    QTest::newRow("level filler") << "$L02$" << "-";
    QTest::newRow("level typed dash") << "$L03$" << "-";
    QTest::newRow("team filler") << "$T02$" << "-";
    QTest::newRow("score raw, not 0") << "$I08$" << "";
    QTest::newRow("score") << "$I01$" << "25";
    // The event has eight pullers, so row 9 has an entry, but with nothing to print.
    QTest::newRow("row past the table") << "$F09$" << "";
    // The second line of RichEdit7, which the test sets to "d2".
    QTest::newRow("1st tour") << "$T1G_P02$" << "d2";
    QTest::newRow("semifinal from RichEdit19") << "$HFINP01$" << "semi";
    QTest::newRow("final from RichEdit18") << "$FINP02$" << "fin2";
    QTest::newRow("super final from RichEdit20") << "$SFINP01$" << "super";
    QTest::newRow("7th tour past its lines") << "$T7GBP01$" << "";
}

void TestProtocol::bracketEntries()
{
    QFETCH(QString, find);
    QFETCH(QString, expected);
    DocumentEvent e;
    TournamentState &s = e.state();
    for (const PullerRow &r : EightPullers)
        e.addPuller(r);
    // Eight lines, one for each puller, the last two without a score. The columns set below have
    // fewer lines than the table has boxes.
    s.column(RichEdit::RichEdit21).setTexts({"25", "17", "9", "5", "3", "2", "", ""});
    s.column(RichEdit::RichEdit7).setTexts({"d1", "d2"});
    s.column(RichEdit::RichEdit19).setTexts({"semi"});
    s.column(RichEdit::RichEdit18).setTexts({"fin1", "fin2"});
    s.column(RichEdit::RichEdit20).setTexts({"super"});
    const TReplaces list = armscore::bracketEntries(s);
    // The number does not depend on the pullers: rows and boxes without content have their entries
    // as well, so no marker is left standing in the document.
    QCOMPARE(list.size(), 291);
    QCOMPARE(list[0].FindText, QStringLiteral("$W$"));
    QCOMPARE(list.last().FindText, QStringLiteral("$SFINP02$"));
    // A marker may stand in more than one place, so each entry asks for all of them to be
    // replaced.
    for (const TReplace &r : list)
        QCOMPARE(r.Flags, quint8(ReplaceAll));
    QCOMPARE(findValue(list, find), expected);
    // The kept first-arm scores get "0" where the table has none.
    DoubleEventLists lists;
    // Row 8 shows the difference: its score is empty in the bracket's entries above, but becomes
    // "0" in the lists, where it is added to another.
    lists.keepFirstArm(s);
    lists.fillAbsentScores(s);
    QCOMPARE(lists.FirstArmScores[7], QStringLiteral("0"));
}

void TestProtocol::extension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension") << "/d/Final" << "/d/Final.docx";
    QTest::newRow("docx") << "/d/Final.docx" << "/d/Final.docx";
    // The ending is compared with its case, so ".DOCX" is part of the name and gets a second
    // extension.
    QTest::newRow("upper case") << "/d/Final.DOCX" << "/d/Final.DOCX.docx";
    QTest::newRow("other extension") << "/d/Final.doc" << "/d/Final.doc.docx";
    // Only the last part of the path counts; a dot in a folder's name is no extension.
    QTest::newRow("dot in the folder only") << "/d.docx/Final" << "/d.docx/Final.docx";
}

void TestProtocol::extension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    // The result is the name used for the file, so the question about overwriting concerns it as
    // well.
    QCOMPARE(withDocxExtension(chosen), saved);
}

void TestProtocol::proposedName_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("arm");
    QTest::addColumn<bool>("combined");
    QTest::addColumn<QString>("proposal");
    // The parts that are given are joined with underscores. For one arm the event name may be
    // missing, and the rest still makes a name.
    QTest::newRow("one arm, all") << true << "One Arm Event" << "Cup" << "80" << "Right" << false << "Cup_80_Right.docx";
    QTest::newRow("one arm, no event") << true << "One Arm Event" << "" << "80" << "Right" << false << "80_Right.docx";
    // Nothing to name it by: never the hidden ".docx".
    QTest::newRow("one arm, no arm, Russian") << false << "Борьба на одну руку" << "Cup" << "80" << "" << false << "Протокол.docx";
    QTest::newRow("one arm, nothing, English") << true << "One Arm Event" << "" << "" << "" << false << "Protocol.docx";
    QTest::newRow("double, first arm") << true << "Double-event" << "Cup" << "80" << "Right" << false << "Cup_80.docx";
    // For a double-event the class may be missing, but not the event: the next row has a class
    // alone and gets the general name.
    QTest::newRow("double, no class") << false << "Двоеборье" << "Cup" << "" << "Right" << false << "Cup.docx";
    QTest::newRow("double, nothing") << false << "Двоеборье" << "" << "80" << "" << false << "Протокол.docx";
    // The combined document is not proposed under the first arm's name.
    QTest::newRow("double, combined, English") << true << "Double-event" << "Cup" << "80" << "Left" << true << "Cup_80_double.docx";
    QTest::newRow("double, combined, Russian") << false << "Двоеборье" << "Кубок" << "80" << "Левая" << true << "Кубок_80_двоеборье.docx";
    QTest::newRow("double, combined, nothing") << false << "Двоеборье" << "" << "" << "" << true << "Протокол_двоеборье.docx";
    // Slashes, the backslash and the tab each become an underscore. "80" with a tab turns into
    // "80_", and the joining underscore makes two before "Right".
    QTest::newRow("path characters") << true << "One Arm Event" << "A/B\\C" << "80\t" << "Right" << false << "A_B_C_80__Right.docx";
}

void TestProtocol::proposedName()
{
    QFETCH(bool, english);
    QFETCH(QString, type);
    QFETCH(QString, event);
    QFETCH(QString, weight);
    QFETCH(QString, arm);
    QFETCH(bool, combined);
    QFETCH(QString, proposal);
    // A bare state is enough, since the name depends only on the language, the event's details and
    // the flag for the combined document.
    TournamentState s;
    s.EnglishUi = english;
    s.info.EventType = type;
    s.info.EventName = event;
    s.info.WeightClass = weight;
    s.info.Arm = arm;
    QCOMPARE(proposedFileName(s, combined), proposal);
}

// Each puller: name, weight, first score, second score ("" = not placed, "x" = absent).
void TestProtocol::ranking_data()
{
    // A puller is written as one string with four fields between spaces. In the scores "_" stands
    // for no score, "x" for not taking part in the second tournament and "-" for not taking part
    // in the first.
    QTest::addColumn<QStringList>("pullers");
    QTest::addColumn<QStringList>("order");
    // The totals are A 14, B 42 and C 42. B and C weigh the same, so they stay in the order of
    // their slots.
    QTest::newRow("higher total first")
        << QStringList{"A 80 9 5", "B 80 25 17", "C 80 17 25"} << QStringList{"B", "C", "A"};
    // All three have 34, so the weights decide: 85.5, then 85.6, then 90. A comma and a point are
    // both read as decimal marks.
    QTest::newRow("equal totals: the lighter first")
        << QStringList{"A 90 25 9", "B 85.5 17 17", "C 85,6 9 25"} << QStringList{"B", "C", "A"};
    QTest::newRow("equal totals and weights: slot order")
        << QStringList{"A 80 25 9", "B 80 17 17"} << QStringList{"A", "B"};
    // C has 3 and leads. A and B have nothing, and there the weight is not looked at: the lighter
    // B stays behind A.
    QTest::newRow("total 0 keeps the slot order")
        << QStringList{"A 90 _ _", "B 60 _ _", "C 70 3 _"} << QStringList{"C", "A", "B"};
    // Both have 18. The filler counts as 0, which is lighter than 60, so B comes first.
    QTest::newRow("filler weight counts as 0")
        << QStringList{"A 60 9 9", "B ----------- 9 9"} << QStringList{"B", "A"};
    // A has 25 from one arm alone, B has 18 from two, and N, who joined later, has 9.
    QTest::newRow("absent from the second, newcomer in it")
        << QStringList{"A 80 25 x", "B 80 9 9", "N 70 - 9"} << QStringList{"A", "B", "N"};
}

void TestProtocol::ranking()
{
    QFETCH(QStringList, pullers);
    QFETCH(QStringList, order);
    TournamentState s;
    DoubleEventLists l;
    // Puts one tournament's table into the state as if it had just been played. Field 2 holds the
    // first score and field 3 the second.
    auto fillTable = [&s](const QVector<QStringList> &rows, int scoreField) {
        for (RichEdit c : {RichEdit::RichEdit6, RichEdit::RichEdit1, RichEdit::RichEdit2, RichEdit::RichEdit3,
                           RichEdit::RichEdit4, RichEdit::RichEdit5, RichEdit::RichEdit21})
            s.column(c).clear();
        s.PullerCount = 0;
        for (const QStringList &f : rows) {
            const QString score = f[scoreField] == QLatin1String("_") ? QString() : f[scoreField];
            s.appendParticipant(f[0], LevelFiller, TeamFiller, f[1]);
            // A puller with a score gets a place too. Its text is not compared here; it only has
            // to be present.
            s.column(RichEdit::RichEdit5).append(score.isEmpty() ? QString() : QStringLiteral("p"));
            s.column(RichEdit::RichEdit21).append(score);
        }
    };
    QVector<QStringList> first, second;
    for (const QString &p : pullers) {
        const QStringList f = p.split(' ');
        if (f[2] != QLatin1String("-"))
            first.append(f);
        if (f[3] != QLatin1String("x"))
            second.append(f);
    }
    // The calls keep the order of a real event: the first table is kept before the second replaces
    // it, and only then are the two merged. Missing scores are filled after each step, because the
    // merge may bring in new pullers.
    fillTable(first, 2);
    l.keepFirstArm(s);
    l.fillAbsentScores(s);
    fillTable(second, 3);
    l.mergeSecondArm(s);
    l.fillAbsentScores(s);

    // Pullers in both tournaments share a slot, so the count is that of the different names.
    QCOMPARE(l.DoubleEventCount, int(pullers.size()));
    QStringList got;
    // Reads the names by rank through ResultOrder, as the slots themselves keep the order of
    // arrival.
    for (int k = 0; k < l.DoubleEventCount; ++k)
        got.append(s.snapshots.SnapshotNames[s.documents.ResultOrder[k]]);
    QCOMPARE(got, order);

    // The result table prints the rows in rank order with the weight's comma.
    const TReplaces list = resultEntries(s, l);
    QCOMPARE(list.size(), 293);
    QCOMPARE(findValue(list, QStringLiteral("$F01$")), order[0]);
    QCOMPARE(findValue(list, QStringLiteral("$I01$")), QString::number(l.TotalScores[0]));
    const QString w1 = s.snapshots.SnapshotWeights[s.documents.ResultOrder[0]];
    // A weight that was never given prints as a dash instead of the filler kept in the table.
    QCOMPARE(findValue(list, QStringLiteral("$W01$")), w1 == WeightFiller ? QStringLiteral("-") : w1);
    QVERIFY(!findValue(list, QStringLiteral("$W01$")).contains('.'));
    // The first row behind the last puller must be empty. With two pullers that is "$F03$", its
    // number filled up to two digits.
    QCOMPARE(findValue(list, QStringLiteral("$F%1$").arg(pullers.size() + 1, 2, 10, QLatin1Char('0'))), QString());
    QCOMPARE(findValue(list, QStringLiteral("$I%1$").arg(pullers.size() + 1, 2, 10, QLatin1Char('0'))), QString());
    for (int n = 1; n <= int(pullers.size()); ++n) {
        const QString il = findValue(list, QStringLiteral("$IL%1$").arg(n, 2, 10, QLatin1Char('0')));
        const QString ir = findValue(list, QStringLiteral("$IR%1$").arg(n, 2, 10, QLatin1Char('0')));
        QVERIFY(!il.isEmpty() && !ir.isEmpty()); // "0" for the absent
    }
}

// With 32 pullers in each tournament and none in common, all 64 are kept and
// ranked; the table prints 32 and says how many did not fit. Empty lines of
// the table never make slots.
void TestProtocol::pullersOfBothTournaments()
{
    // With the same names in both tournaments the slots stay at 32. With different names none
    // match, and there are 64.
    for (const bool sameField : {true, false}) {
        DocumentEvent e;
        TournamentState &s = e.state();
        auto setTable = [&](const QString &prefix) {
            for (RichEdit c : {RichEdit::RichEdit1, RichEdit::RichEdit2, RichEdit::RichEdit3, RichEdit::RichEdit4,
                               RichEdit::RichEdit5, RichEdit::RichEdit21, RichEdit::RichEdit6})
                s.column(c).clear();
            s.PullerCount = 0;
            for (int i = 0; i < 32; ++i)
                e.addPuller({QStringLiteral("%1%2").arg(prefix).arg(i), {}, {}, QStringLiteral("80")});
            // Six scores for 32 pullers: the score column is shorter than the list of names.
            s.column(RichEdit::RichEdit21).setTexts({"25", "17", "9", "5", "3", "2"});
        };
        setTable(QStringLiteral("A"));
        s.documents.CurrentDocument = e.workFile(QStringLiteral("Table1.docx"));
        // The first fill also keeps the results of the first arm in the lists, before the table is
        // replaced below.
        QVERIFY(e.protocol.fill());
        setTable(sameField ? QStringLiteral("A") : QStringLiteral("B"));
        // Tells the next fill that this is the second arm, whose results are merged with those
        // kept.
        s.flags.SecondArmRun = true;
        s.documents.CurrentDocument = e.workFile(QStringLiteral("Table2.docx"));
        QVERIFY(e.protocol.fill());
        const DoubleEventLists &l = e.protocol.lists();
        QCOMPARE(l.DoubleEventCount, sameField ? 32 : 64);
        QVERIFY(!l.FirstArmNames.mid(0, l.DoubleEventCount).contains(QString()));
        // The same puller wins both arms in the first case, 25 + 25 = 50. In the second no one has
        // scores from both, so 25 is the best.
        QCOMPARE(l.TotalScores[0], sameField ? 50 : 25);

        e.prompter.shown.clear();
        QVERIFY(e.protocol.makeResultDocument());
        const QStringList shown = e.prompter.texts();
        if (sameField) {
            QVERIFY(shown.isEmpty());
        } else {
            QCOMPARE(shown.size(), 1);
            // 64 pullers less the 32 rows of the table leave 32 who did not fit.
            QVERIFY(shown[0].contains(QStringLiteral("32")));
        }
        const QStringList text = paragraphTexts(e.workFile(QStringLiteral("Result.docx")));
        QCOMPARE(placeholdersIn(text), QStringList());
    }
}

void TestProtocol::linesOfACell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("room"); // in twips beyond the least line that holds the text at 8 pt
    QTest::addColumn<int>("lines");
    QTest::newRow("one word, room to spare") << "Ivanov" << 2000 << 1;
    // Room 0 means the narrowest line that still takes both words; the next row takes 2 twips
    // away, and the second word must move down.
    QTest::newRow("two words in the room of both") << "Ivanov Ivan" << 0 << 1;
    QTest::newRow("two words, a twip too little") << "Ivanov Ivan" << -2 << 2;
    QTest::newRow("three words, room for two") << "Ivanov Ivan Ivanovich" << -400 << 2;
    // An empty cell still has the height of one line.
    QTest::newRow("empty: one line") << "" << 100 << 1;
}

// Lines as a word processor breaks them: between words, a word longer than
// the line within itself.
void TestProtocol::linesOfACell()
{
    QFETCH(QString, text);
    QFETCH(int, room);
    QFETCH(int, lines);
    // The exact width, in the font's units (textWidth rounds up to a twip).
    const FontTable &font = fontTable(Typeface::ArialNarrow);
    qint64 units = 0;
    for (const QChar c : text)
        units += advanceOf(font, c.unicode());
    // At 8 pt an em is 160 twips, so the sum of the advances is scaled by 160 / unitsPerEm. Adding
    // unitsPerEm - 1 before the division rounds up, and the text is never taken for narrower than
    // it is.
    const int exact = int((units * 160 + font.unitsPerEm - 1) / font.unitsPerEm);
    // The least line width whose usable part holds the text.
    int fits = exact;
    // Not all of a line's width is usable, so the line is widened twip by twip until its usable
    // part reaches the text. This finds the exact limit without repeating the rule of
    // usableWidth().
    while (usableWidth(fits) < exact)
        ++fits;
    const int line = room > 0 ? fits + room : room == 0 ? fits : fits + room;
    QCOMPARE(linesOf(text, Typeface::ArialNarrow, 16, line), lines);
    // A word longer than its line is broken within itself.
    const QString word = QStringLiteral("Abcdefghijklmnopqrstuvwxyz");
    // The line takes about two thirds of the word, so the rest needs a second line, though there
    // is no space to break at.
    const int half = textWidth(word, Typeface::ArialNarrow, 16) * 2 / 3;
    QCOMPARE(linesOf(word, Typeface::ArialNarrow, 16, half), 2);
}

void TestProtocol::pairBoxTexts_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("numbers"); // each name's row in the participant table, 0: none
    // Expected, name by name: whole (the name itself) or cut (its number, its beginning and "…").
    QTest::addColumn<QStringList>("how");
    QTest::newRow("short: whole at 8 pt") << QStringList{"Ян Ли", "Ivanov Ivan"} << QList<int>{1, 2}
                                          << QStringList{"whole", "whole"};
    // The names differ only near their end. They fit the box whole, so nothing may be cut from
    // them.
    QTest::newRow("names that look alike at 15 letters: whole")
        << QStringList{"Kuznetsov Vladimir", "Kuznetsov Vladislav", "O'Brien Patrick", "O'Brien Patrick 2"}
        << QList<int>{1, 2, 3, 4} << QStringList{"whole", "whole", "whole", "whole"};
    // Cut to the width of the box, both names would read the same. The numbers 7 and 12 in front
    // tell them apart.
    QTest::newRow("sharing their first 20 letters, too long: cut behind their numbers")
        << QStringList{"Константинопольский Владимир", "Константинопольский Владислав"} << QList<int>{7, 12}
        << QStringList{"cut", "cut"};
    QTest::newRow("English, sharing 20 letters") << QStringList{"Wolfeschlegelsteinhausen Maximilian",
                                                                "Wolfeschlegelsteinhausen Maximiliana"}
                                                 << QList<int>{3, 4} << QStringList{"cut", "cut"};
    QTest::newRow("a name that is another's shortened line gets its number")
        << QStringList{"Константинопольский Владимир", "Константинопольский Владимир 2"} << QList<int>{1, 2}
        << QStringList{"cut", "cut"};
    // Forty wide letters behind a number of two digits leave the least room for the name, so this
    // row tests the limit of the cutting.
    QTest::newRow("a name of the widest letters") << QStringList{QString(40, QChar(0x0428))} << QList<int>{32}
                                                  << QStringList{"cut"};
}

// A pair box prints each name whole as large as its line allows, or cut
// behind the puller's number; no two pullers print alike, every text fits
// its line.
void TestProtocol::pairBoxTexts()
{
    QFETCH(QStringList, names);
    QFETCH(QList<int>, numbers);
    QFETCH(QStringList, how);
    QHash<QString, int> byName;
    for (int k = 0; k < names.size(); ++k)
        byName.insert(names[k], numbers[k]);
    // Each name is passed twice, as a puller appears in several boxes of the bracket. The result
    // has one text a name, so its size is that of the single list.
    const QHash<QString, PairBoxText> boxes = armscore::pairBoxTexts(names + names, byName);
    QCOMPARE(boxes.size(), names.size());
    QSet<QString> printed;
    // What is left for text between the margins on both sides of the box.
    const int line = layout::PairBoxWidth - 2 * layout::CellMargin;
    for (int k = 0; k < names.size(); ++k) {
        const PairBoxText box = boxes.value(names[k]);
        printed.insert(box.text);
        QVERIFY2(textWidth(box.text, Typeface::ArialNarrow, box.halfPoints) <= usableWidth(line), qPrintable(box.text));
        // The size lies between the least that can be read and the normal one for entries.
        QVERIFY(box.halfPoints >= layout::ReadableHalfPoints && box.halfPoints <= layout::EntryHalfPoints);
        if (how[k] == QLatin1String("whole")) {
            QCOMPARE(box.text, names[k]);
        } else {
            const QString number = QString::number(numbers[k]) + QStringLiteral(". ");
            QVERIFY2(box.text.startsWith(number) && box.text.endsWith(QChar(0x2026)), qPrintable(box.text));
            // Between the number and the "…" there must be a true beginning of the name.
            // chopped(1) takes off the "…", and trimmed() a space left at the cut.
            QVERIFY(names[k].startsWith(box.text.mid(number.size()).chopped(1).trimmed()));
            // A name is cut only when the smallest readable size is not enough, so a cut one is
            // printed in that size.
            QCOMPARE(box.halfPoints, layout::ReadableHalfPoints);
        }
    }
    // A set keeps equal texts once, so two pullers printed alike would make it smaller.
    QCOMPARE(printed.size(), names.size());
}

// The participant table prints a long name whole; every pair box it reaches
// prints the same line: its number there, its beginning and "…".
void TestProtocol::longNameWholeInTheTableShortenedInTheBoxes()
{
    DocumentEvent e;
    TournamentState &s = e.state();
    // The form the state holds, with a non-breaking space, as opposed to the plain text passed to
    // addPuller() below.
    const QString name = nbsp("Константинопольская-Задунайская Василиса");
    QCOMPARE(name.size(), 40);
    e.addPuller({"Константинопольская-Задунайская Василиса", "КМС", "Спортивный клуб «Богатырь» Новосибирск", "80"});
    for (int i = 0; i < 3; ++i)
        e.addPuller({QStringLiteral("Puller %1").arg(i), {}, {}, {}});
    s.column(RichEdit::RichEdit7).setTexts({s.line(RichEdit::RichEdit1, 1), name});
    s.column(RichEdit::RichEdit18).setTexts({s.line(RichEdit::RichEdit1, 1), name});
    // The entries (kept in the journal) as the window has them.
    const TReplaces list = armscore::bracketEntries(s);
    // The entries before the fitting still hold the name whole and with its non-breaking space, in
    // the table and in the boxes alike.
    QCOMPARE(findValue(list, "$F01$"), name);
    QCOMPARE(findValue(list, "$T1G_P02$"), name);
    // The document's: ordinary spaces, the boxes' line.
    const TReplaces fitted = fitProtocol(QStringLiteral("table"), list).entries;
    QCOMPARE(findValue(fitted, "$F01$"), documentText(name));
    QCOMPARE(findValue(fitted, "$T01$"), QStringLiteral("Спортивный клуб «Богатырь» Новосибирск"));
    QCOMPARE(findValue(fitted, "$T1G_P01$"), QStringLiteral("Puller 0"));
    const QString box = findValue(fitted, "$T1G_P02$");
    // The puller was added first, so his row number, 1, leads the shortened name.
    QVERIFY2(box.startsWith(QStringLiteral("1. Константинопольская")) && box.endsWith(QChar(0x2026)),
             qPrintable(box));
    QCOMPARE(findValue(fitted, "$FINP02$"), box);
    // The double-event lists keep the name whole.
    DoubleEventLists lists;
    lists.keepFirstArm(s);
    // The shortening belongs to the print alone. Pullers of two tournaments are matched by name,
    // which a cut name would spoil.
    QCOMPARE(lists.FirstArmNames[0], name);
}

namespace {

// Makes a text of exactly n characters from a repeated word, cut wherever the length ends. For 8
// and "Динамо" it is "Динамо Д".
QString letters(int n, const QString &word)
{
    QString out;
    while (out.size() < n)
        out += (out.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    return out.left(n);
}

} // namespace

void TestProtocol::fittedProtocol_data()
{
    QTest::addColumn<int>("pullers");
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<int>("teamLength");
    QTest::addColumn<int>("levelLength");
    QTest::addColumn<int>("infoLength"); // of the event name and the venue
    QTest::addColumn<int>("smallestName"); // the least size the names may get
    QTest::addColumn<int>("smallestTeam");
    // The last two columns are lower limits for the sizes chosen. Here the limit is the largest
    // size allowed, so short texts must get exactly that.
    QTest::newRow("short texts: as large as the table takes") << 8 << 12 << 8 << 3 << 20
                                                              << layout::ParticipantLargestHalfPoints
                                                              << layout::ParticipantLargestHalfPoints;
    QTest::newRow("32 pullers, 30-letter names, 48-letter teams: the readable size")
        << 32 << 30 << 48 << 3 << 40 << layout::ReadableHalfPoints << layout::ReadableHalfPoints;
    // Texts this long cannot keep the readable size, so only the smallest one is demanded.
    QTest::newRow("32 pullers, every text at its limit: smaller, never below the smallest")
        << 32 << 100 << 100 << 100 << 200 << layout::SmallestHalfPoints << layout::SmallestHalfPoints;
}

// A whole protocol's entries fitted: names and teams with ordinary spaces,
// one size for each column, the columns' room shared by what they hold, the
// table as wide as before.
void TestProtocol::fittedProtocol()
{
    QFETCH(int, pullers);
    QFETCH(int, nameLength);
    QFETCH(int, teamLength);
    QFETCH(int, levelLength);
    QFETCH(int, infoLength);
    QFETCH(int, smallestName);
    QFETCH(int, smallestTeam);
    TournamentState s;
    // The number in the repeated word makes the names differ from one puller to the next.
    for (int i = 0; i < pullers; ++i)
        s.appendParticipant(nbsp(letters(nameLength, QStringLiteral("Иванов%1").arg(i))),
                            letters(levelLength, QStringLiteral("КМС")), nbsp(letters(teamLength, QStringLiteral("Динамо"))),
                            QStringLiteral("80"));
    s.info.EventName = letters(infoLength, QStringLiteral("Кубок"));
    s.info.Venue = letters(infoLength, QStringLiteral("Город"));
    const FittedProtocol fitted = fitProtocol(QStringLiteral("table"), armscore::bracketEntries(s));
    QCOMPARE(fitted.tables.size(), 1);
    QCOMPARE(fitted.tables[0].marker, QStringLiteral("$F01$"));
    const QVector<int> widths = fitted.tables[0].widths;
    // The columns only share out the same total width: what one gains, others give up. Columns 0
    // and 4 take no part and keep their widths.
    QCOMPARE(std::accumulate(widths.begin(), widths.end(), 0), layout::sum(layout::ParticipantColumns));
    QCOMPARE(widths[0], layout::ParticipantColumns[0]);
    QCOMPARE(widths[4], layout::ParticipantColumns[4]);
    // The -1 for a marker that is not found lies below any real size, so the lower limits checked
    // further down would fail.
    auto sizeOf = [&](const QString &find) {
        for (const TReplace &e : fitted.entries)
            if (e.FindText == find)
                return e.HalfPoints;
        return -1;
    };
    for (int n = 1; n <= 32; ++n) {
        const QString two = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        // All 32 rows are compared, also those without a puller, so the column has one size
        // throughout.
        QCOMPARE(sizeOf("$F" + two + "$"), sizeOf("$F01$"));
        QCOMPARE(sizeOf("$T" + two + "$"), sizeOf("$T01$"));
    }
    QVERIFY2(sizeOf("$F01$") >= smallestName, qPrintable(QString::number(sizeOf("$F01$"))));
    QVERIFY2(sizeOf("$T01$") >= smallestTeam, qPrintable(QString::number(sizeOf("$T01$"))));
    QVERIFY(sizeOf("$F01$") <= layout::ParticipantLargestHalfPoints);
    QVERIFY(sizeOf("$L01$") <= layout::EntryHalfPoints);
    // The event name stands alone in the heading, so its size has limits of its own and does not
    // follow the columns.
    QVERIFY(sizeOf("$TOURN$") >= layout::SmallestHalfPoints && sizeOf("$TOURN$") <= layout::HeadingHalfPoints);
    // No non-breaking space in what the document prints.
    for (const TReplace &e : fitted.entries)
        QVERIFY2(!e.ReplaceText.contains(NoBreakSpace), qPrintable(e.FindText));
}

void TestProtocol::resultColumnsFollowTheArm_data()
{
    QTest::addColumn<QString>("firstArm");
    QTest::addColumn<bool>("firstUnderRight");
    QTest::newRow("begun on the right") << "Right" << true;
    QTest::newRow("begun on the right, Russian") << "Правая" << true;
    QTest::newRow("begun on the left") << "Left" << false;
    QTest::newRow("begun on the left, Russian") << "Левая" << false;
    // Without a known arm the first tournament goes under the first pair of columns.
    QTest::newRow("no arm given: the columns' order") << "" << false;
}

void TestProtocol::resultColumnsFollowTheArm()
{
    QFETCH(QString, firstArm);
    QFETCH(bool, firstUnderRight);
    TournamentState s;
    DoubleEventLists l;
    s.info.FirstTournamentArm = firstArm;
    // The current arm is the second one by now, the opposite of the first. The columns must follow
    // FirstTournamentArm, not this.
    s.info.Arm = firstUnderRight ? QStringLiteral("Left") : QStringLiteral("Right");
    // Puts the ranks in the order of the slots, so A prints in row 1 and B in row 2.
    s.documents.resetResultOrder();
    s.snapshots.SnapshotNames = QStringList{"A", "B"};
    for (int p = 0; p < 2; ++p) {
        l.FirstArmNames[p] = s.snapshots.SnapshotNames[p];
        l.FirstArmPlaces[p] = QString::number(p + 1);
        l.FirstArmScores[p] = p == 0 ? "25" : "17";
        // The second arm's places are 4 and 3 against 1 and 2 in the first, and the scores differ
        // as well, so any mix-up of columns or rows changes a value.
        l.SecondArmPlaces[p] = QString::number(4 - p);
        l.SecondArmScores[p] = p == 0 ? "5" : "9";
    }
    const TReplaces list = resultEntries(s, l);
    const QStringList firstColumns = {"$PL01$", "$IL01$", "$PL02$", "$IL02$"};
    const QStringList secondColumns = {"$PR01$", "$IR01$", "$PR02$", "$IR02$"};
    // "PR" and "IR" belong to the right arm, "PL" and "IL" to the left. The row decides which pair
    // the first tournament is expected in.
    const QStringList &underFirst = firstUnderRight ? secondColumns : firstColumns;
    const QStringList &underSecond = firstUnderRight ? firstColumns : secondColumns;
    QCOMPARE(findValue(list, underFirst[0]), "1");
    QCOMPARE(findValue(list, underFirst[1]), "25");
    QCOMPARE(findValue(list, underFirst[2]), "2");
    QCOMPARE(findValue(list, underFirst[3]), "17");
    QCOMPARE(findValue(list, underSecond[0]), "4");
    QCOMPARE(findValue(list, underSecond[1]), "5");
    QCOMPARE(findValue(list, underSecond[2]), "3");
    QCOMPARE(findValue(list, underSecond[3]), "9");
}

void TestProtocol::languageSwitchBetweenArms_data()
{
    QTest::addColumn<bool>("firstEnglish");
    QTest::addColumn<QString>("firstArm");
    QTest::addColumn<bool>("secondEnglish");
    QTest::addColumn<QString>("secondArm");
    QTest::addColumn<bool>("firstUnderRight");
    // The second arm is the opposite of the first, in the new language: "Правая" is followed by
    // "Left". The first arm's word stays in the old language and must still be understood for the
    // columns.
    QTest::newRow("begun on Правая, English after") << false << "Правая" << true << "Left" << true;
    QTest::newRow("begun on Левая, English after") << false << "Левая" << true << "Right" << false;
    QTest::newRow("begun on Right, Russian after") << true << "Right" << false << "Левая" << true;
    QTest::newRow("begun on Left, Russian after") << true << "Left" << false << "Правая" << false;
    QTest::newRow("Russian throughout") << false << "Правая" << false << "Левая" << true;
}

// The second arm is the arm not yet contested, named in the language of its
// protocol; the first protocol keeps its arm; the result table puts each
// tournament under the arm it was contested on.
void TestProtocol::languageSwitchBetweenArms()
{
    QFETCH(bool, firstEnglish);
    QFETCH(QString, firstArm);
    QFETCH(bool, secondEnglish);
    QFETCH(QString, secondArm);
    QFETCH(bool, firstUnderRight);
    DocumentEvent e;
    TournamentState &s = e.state();
    s.EnglishUi = firstEnglish;
    s.info.EventType = caption(Text::DoubleEvent, firstEnglish);
    s.info.WeightClass = QStringLiteral("80");
    s.info.Arm = firstArm;
    for (const PullerRow &r : EightPullers)
        e.addPuller(r);
    QCOMPARE(e.play(), RunOutcome::Finished);
    const QString firstChampion = e.harness.holderOf(QStringLiteral("1"));
    // The switch comes between the tournaments, when the first protocol is already filled.
    s.EnglishUi = secondEnglish;
    // Here the second side wins every fight, unlike in the first tournament, so that another
    // puller becomes champion. With one champion for both, his 25 would stand under both arms and
    // prove nothing.
    QCOMPARE(e.play([](const Harness &, int) { return Act::Win2; }), RunOutcome::Finished);
    const QString secondChampion = e.harness.holderOf(QStringLiteral("1"));
    QVERIFY(firstChampion != secondChampion);
    QCOMPARE(s.info.Arm, secondArm);

    const QVector<ProtocolDocument::KeptDocument> kept = e.protocol.keptDocuments();
    QCOMPARE(kept.size(), 2);
    // Both protocols are kept as entries, and the later switch must not rename the arm in the
    // first.
    QCOMPARE(findValue(kept[0].entries, "$ARM$"), firstArm);
    QCOMPARE(findValue(kept[1].entries, "$ARM$"), secondArm);
    QCOMPARE(kept[1].templateName, secondEnglish ? QStringLiteral("tableEn") : QStringLiteral("table"));

    // The result table: each champion's 25 under the arm of the tournament won.
    const TReplaces result = resultEntries(s, e.protocol.lists());
    // Rows are numbered from 1 and ordered by the ranking, not by the tournaments, so each
    // champion has to be looked up by name.
    auto rowOf = [&](const QString &name) {
        for (int n = 1; n <= 32; ++n)
            if (findValue(result, QStringLiteral("$F%1$").arg(n, 2, 10, QLatin1Char('0'))) == name)
                return n;
        return -1;
    };
    const int first = rowOf(firstChampion);
    const int second = rowOf(secondChampion);
    QVERIFY(first > 0 && second > 0);
    const char *rightOfFirst = firstUnderRight ? "IR" : "IL";
    const char *rightOfSecond = firstUnderRight ? "IL" : "IR";
    // Puts the marker together from the column and the row, for example "$IR01$". The 25 points of
    // a winner must stand under the arm he won with.
    QCOMPARE(findValue(result, QStringLiteral("$%1%2$").arg(rightOfFirst).arg(first, 2, 10, QLatin1Char('0'))), "25");
    QCOMPARE(findValue(result, QStringLiteral("$%1%2$").arg(rightOfSecond).arg(second, 2, 10, QLatin1Char('0'))),
             "25");
}

// No GUI application is created; the dialogs of the save are answered by the fixture's prompter.
QTEST_GUILESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
