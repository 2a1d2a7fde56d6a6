// The whole program as the scorer uses it, offscreen: Tournament Info, pullers
// typed into the entry row, every fight clicked in the real dialogs, the
// protocol filled and saved, the other arm, New Tournament. The saved
// document is read back through a real word processor.

#include "documents/DocxPackage.h"
#include "engine/Captions.h"
#include "shell/ColumnView.h"
#include "shell/FightsDialog.h"
#include "shell/Program.h"
#include "tests/common/DialogDriver.h"
#include "tests/common/OfficeText.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace armscore;
using namespace armscore::test;

namespace {

using A = Prompter::Answer;

struct Scorer {
    Program program;
    ScriptedPrompter unused; // the dialog driver's own prompter; the program asks through QtPrompter

    template <class W> W *find(const char *name) const
    {
        W *w = program.form1.findChild<W *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }

    // Fills Tournament Info and accepts it.
    void info(int type, const QString &weightClass, int arm, const QString &eventName)
    {
        TForm14 &d = program.form14;
        QTRY_VERIFY(d.isVisible());
        d.ComboBox3->setCurrentIndex(type);
        d.Edit2->setText(weightClass);
        d.ComboBox1->setCurrentIndex(arm);
        d.Edit1->setText(eventName);
        QtPrompter::setNextAnswer(A::Ok); // "Do you want to save information and close window?"
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        QTRY_VERIFY(!d.isVisible());
    }
    void type(const char *field, const QString &text)
    {
        auto *e = find<QLineEdit>(field);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        // Key events carrying the characters: keyClicks takes Latin-1 only.
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(e, &press);
            QApplication::sendEvent(e, &release);
        }
    }
    void add(const QString &name, const QString &weight)
    {
        type("Edit1", name);
        type("Edit5", weight);
        QTest::mouseClick(button("Button1"), Qt::LeftButton);
    }
    // Presses "Start Tournament" and answers the fight dialogs by the plan.
    RunOutcome start(Plan &plan, QVector<Seen> *seen = nullptr)
    {
        DialogDriver driver(unused, plan);
        driver.onGiveUp = [] {
            for (int i = 0; i < 50; ++i)
                QtPrompter::setNextAnswer(A::Yes);
        };
        driver.start();
        // The click runs the whole tournament inside its handler.
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        driver.stop();
        if (seen)
            *seen = driver.seen;
        if (!driver.failures.isEmpty())
            qWarning("%s", qPrintable(driver.failures.join(QLatin1String("; "))));
        return program.state.flags.TournamentFinished ? RunOutcome::Finished : RunOutcome::ReturnedToEntry;
    }
    void deleteRow(int row)
    {
        ColumnView *v = program.form1.RichEdit1;
        const QPoint pos = v->visualItemRect(v->item(row)).center();
        QContextMenuEvent ev(QContextMenuEvent::Mouse, pos, v->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(v->viewport(), &ev);
        QTRY_VERIFY(program.form1.PopupMenu1->isVisible());
        QVERIFY(program.form1.delete1->isEnabled());
        QtPrompter::setNextAnswer(A::Yes);
        program.form1.delete1->trigger();
        program.form1.PopupMenu1->hide();
    }
    QStringList column(RichEdit c) const { return program.state.column(c).texts(); }
    QString placeOf(const QString &name) const
    {
        const int row = column(RichEdit::RichEdit1).indexOf(QString(name).replace(' ', NoBreakSpace));
        return program.state.line(RichEdit::RichEdit5, row);
    }
};

// Each of the places 1..places held once.
void checkPlaces(const QStringList &placeColumn, int places)
{
    for (int p = 1; p <= places; ++p)
        QCOMPARE(placeColumn.count(QString::number(p)), 1);
}

} // namespace

class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QtPrompter::setHeadless(true);
        QtPrompter::reset();
    }
    void cleanup() { QCOMPARE(QtPrompter::unanswered(), 0); }
    void wholeDoubleEvent();
    void oneArmEventOfFive();
    void newTournamentWithoutSaving();
    void fightOnScreenIsMarkedInTheBracket();
    void correctedInformationReachesTheProtocol();
    void resultsCorrectedFromTheFightTheListAndTheBracket();
};

void TestProgram::wholeDoubleEvent()
{
    QTemporaryDir dir;
    Scorer s;
    TournamentState &st = s.program.state;
    s.program.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.program.form1));
    s.info(0, QStringLiteral("80"), 0, QStringLiteral("Кубок"));
    QCOMPARE(st.info.EventType, QStringLiteral("Двоеборье"));
    QCOMPARE(s.program.form1.windowTitle(), QStringLiteral("80 | Правая"));

    const QStringList names = {"Иванов Иван", "Петров Пётр", "Сидоров Олег", "Кузнецов Илья",
                               "Смирнов Антон", "Попов Денис", "Васильев Юрий", "Морозов Глеб"};
    for (int i = 0; i < names.size(); ++i)
        s.add(names[i], QStringLiteral("7%1,5").arg(i));
    QCOMPARE(st.PullerCount, 8);
    QVERIFY(s.button("Button2")->isEnabled());

    // First arm: an undo at the second 2nd Tour fight, then a super final.
    Plan first;
    first.at(QStringLiteral("TForm3"), 2, Act::Back);
    QVector<Seen> seen;
    QCOMPARE(s.start(first, &seen), RunOutcome::Finished);
    int secondTour = 0;
    for (const Seen &x : seen)
        secondTour += x.name == QLatin1String("TForm3");
    QCOMPARE(secondTour, 4 + 2); // 4 fights, the undone one and the one before it shown again
    QCOMPARE(seen.last().name, QStringLiteral("TForm12"));
    checkPlaces(s.column(RichEdit::RichEdit5), 6);
    // Between the arms: the entry row, the other-arm start, Rating, Save Doc File.
    QCOMPARE(s.button("Button2")->text(), QStringLiteral("Начать турнир на другую руку"));
    QVERIFY(s.button("Button2")->isVisible());
    QVERIFY(s.button("Button3")->isVisible());
    QVERIFY(s.button("Button4")->isEnabled());
    QVERIFY(s.find<QLineEdit>("Edit1")->isVisible());
    QCOMPARE(s.column(RichEdit::RichEdit1).first(), QStringLiteral("Иванов\u00a0Иван")); // entered order again

    // One puller leaves between the arms.
    s.deleteRow(7);
    QCOMPARE(st.PullerCount, 7);

    // Second arm on the other arm, final won by the unbeaten puller.
    Plan second;
    second.at(QStringLiteral("TForm11"), 1, Act::Win1);
    QCOMPARE(s.start(second, &seen), RunOutcome::Finished);
    QCOMPARE(st.info.Arm, QStringLiteral("Левая"));
    QCOMPARE(s.program.form1.windowTitle(), QStringLiteral("80 | Левая"));
    QCOMPARE(seen.last().name, QStringLiteral("TForm11"));
    checkPlaces(s.column(RichEdit::RichEdit5), 6);
    QVERIFY(s.button("Button7")->isVisible());
    QCOMPARE(s.button("Button7")->text(), QStringLiteral("Новый турнир"));
    QVERIFY(!s.button("Button2")->isVisible());

    // New Tournament before saving: No keeps the event.
    QtPrompter::setNextAnswer(A::No);
    QTest::mouseClick(s.button("Button7"), Qt::LeftButton);
    QCOMPARE(st.PullerCount, 7);
    QCOMPARE(s.program.form1.focusWidget(), s.button("Button4"));

    // Save Doc File: the combined document of both protocols and the result.
    const QString path = dir.filePath(QStringLiteral("Кубок.docx"));
    QtPrompter::setNextFileName(path);
    QTest::mouseClick(s.button("Button4"), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(st.documents.ProtocolSaved, 1);
    QCOMPARE(QtPrompter::opened().last(), path);
    // Its own name, not the first arm's; the file type as the desktop names it.
    QCOMPARE(QtPrompter::proposedFileNames().last(), QStringLiteral("Кубок_80_двоеборье.docx"));
    QCOMPARE(qtNameFilters(QtPrompter::fileFilters().last()).first(), QStringLiteral("Документы Word (*.docx)"));
    QVERIFY(s.button("Button4")->isEnabled());

    QString error;
    const QStringList text = convertToText(path, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString all = text.join(QLatin1Char('\n'));
    QVERIFY(!all.contains(QLatin1Char('$')));
    // Both protocols, then the result table: the puller who left is in the
    // first protocol and the result only.
    for (const QString &name : names) {
        const int times = all.count(name);
        QVERIFY2(times >= (name == names.last() ? 2 : 3), qPrintable(name));
    }
    QVERIFY(all.indexOf(QStringLiteral("Правая")) < all.lastIndexOf(QStringLiteral("Левая")));

    // After the save New Tournament asks nothing and offers the event again.
    const int asked = QtPrompter::shown().size();
    QtPrompter::setNextAnswer(A::Ok); // the info dialog's close question
    QTest::mouseClick(s.button("Button7"), Qt::LeftButton);
    QCOMPARE(QtPrompter::shown().size(), asked);
    QCOMPARE(st.PullerCount, 0);
    QTRY_VERIFY(s.program.form14.isVisible());
    QCOMPARE(s.program.form14.Edit1->text(), QStringLiteral("Кубок"));
    QVERIFY(s.button("Button2")->isVisible());
    QVERIFY(!s.button("Button2")->isEnabled());
    s.program.form14.close();
    QTRY_VERIFY(!s.program.form14.isVisible());
}

void TestProgram::oneArmEventOfFive()
{
    QTemporaryDir dir;
    Scorer s;
    TournamentState &st = s.program.state;
    s.program.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.program.form1));
    QTRY_VERIFY(s.program.form14.isVisible());
    QTest::mouseClick(s.program.form14.BitBtn1, Qt::LeftButton); // English
    s.info(1, QStringLiteral("70"), 0, QStringLiteral("Open Cup & Co"));
    QCOMPARE(st.info.EventType, QStringLiteral("One Arm Event"));
    for (const char *n : {"Adams", "Baker", "Clark", "Davis", "Evans"})
        s.add(QString::fromLatin1(n), QStringLiteral("68"));

    Plan plan;
    plan.at(QStringLiteral("TForm11"), 1, Act::Win1);
    QCOMPARE(s.start(plan), RunOutcome::Finished);
    checkPlaces(s.column(RichEdit::RichEdit5), 5);
    QCOMPARE(s.column(RichEdit::RichEdit5).count(QStringLiteral("6")), 0);
    // The event is over: New Tournament, Rating and Save Doc File; no other arm.
    QVERIFY(s.button("Button7")->isVisible());
    QCOMPARE(s.button("Button7")->text(), QStringLiteral("New Tournament"));
    QVERIFY(!s.button("Button2")->isVisible());
    QVERIFY(s.button("Button3")->isVisible());
    QVERIFY(!s.find<QLineEdit>("Edit1")->isVisible());

    // Rating puts the places in order, Return restores the entered order.
    const QStringList entered = s.column(RichEdit::RichEdit1);
    QTest::mouseClick(s.button("Button3"), Qt::LeftButton);
    QCOMPARE(s.button("Button3")->text(), QStringLiteral("Return"));
    QCOMPARE(s.column(RichEdit::RichEdit5).mid(0, 5), (QStringList{"1", "2", "3", "4", "5"}));
    QTest::mouseClick(s.button("Button3"), Qt::LeftButton);
    QCOMPARE(s.column(RichEdit::RichEdit1), entered);

    const QString path = dir.filePath(QStringLiteral("final"));
    QtPrompter::setNextFileName(path);
    QTest::mouseClick(s.button("Button4"), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".docx")));
    QCOMPARE(st.documents.ProtocolSaved, 1);
    QString error;
    const QString all = convertToText(path + QStringLiteral(".docx"), error).join(QLatin1Char('\n'));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const char *n : {"Adams", "Baker", "Clark", "Davis", "Evans"})
        QVERIFY(all.contains(QLatin1String(n)));
    QVERIFY(!all.contains(QLatin1Char('$')));
}

void TestProgram::newTournamentWithoutSaving()
{
    Scorer s;
    TournamentState &st = s.program.state;
    s.program.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.program.form1));
    s.info(1, QStringLiteral("60"), 1, QStringLiteral("Лига"));
    for (const char *n : {"Adams", "Baker", "Clark", "Davis"})
        s.add(QString::fromLatin1(n), QStringLiteral("59"));
    Plan plan;
    plan.at(QStringLiteral("TForm11"), 1, Act::Win1);
    QCOMPARE(s.start(plan), RunOutcome::Finished);
    QCOMPARE(st.documents.ProtocolSaved, 0);

    // Yes to the unsaved-protocol question drops the event and offers its data again.
    QtPrompter::setNextAnswer(A::Yes);
    QTest::mouseClick(s.button("Button7"), Qt::LeftButton);
    QCOMPARE(QtPrompter::shown().last().text,
             QStringLiteral("Вы не сохранили протокол соревнований в doc-файл! Хотите начать новый турнир без сохранения?"));
    QCOMPARE(st.PullerCount, 0);
    QCOMPARE(s.program.form1.RichEdit1->count(), 0);
    QVERIFY(!s.button("Button7")->isVisible());
    QVERIFY(!s.button("Button4")->isEnabled());
    QTRY_VERIFY(s.program.form14.isVisible());
    QCOMPARE(s.program.form14.Edit1->text(), QStringLiteral("Лига"));
    QtPrompter::setNextAnswer(A::Ok);
    s.program.form14.close();
    QTRY_VERIFY(!s.program.form14.isVisible());
}

// At every showing exactly the two lines of the fight on screen are marked,
// bold, in the column they stand in, their shading as it was; nothing is
// marked once the tournament is over. Tournament Info waits meanwhile.
void TestProgram::fightOnScreenIsMarkedInTheBracket()
{
    Scorer s;
    s.program.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.program.form1));
    s.info(1, QStringLiteral("80"), 0, QStringLiteral("Cup"));
    for (int i = 1; i <= 9; ++i)
        s.add(QStringLiteral("Puller %1").arg(i), QStringLiteral("79"));
    Plan plan;
    plan.at(QStringLiteral("TForm4"), 2, Act::Back); // marks after a replay too
    QStringList problems;
    int showings = 0;
    DialogDriver driver(s.unused, plan);
    driver.onShowing = [&](const Seen &seen) {
        FightDialog *d = seen.dialog;
        ++showings;
        TForm1 &w = s.program.form1;
        if (w.TournamentInfo->isEnabled())
            problems << QStringLiteral("Tournament Info open during the tournament");
        QStringList marked;
        for (int c = 1; c <= ColumnCount; ++c) {
            ColumnView *v = w.columnView(columnAt(c));
            for (int r = 0; r < v->count(); ++r) {
                if (!v->isMarkedLine(r))
                    continue;
                marked << v->item(r)->text();
                const bool gray = s.program.state.column(columnAt(c)).isGray(r);
                if (v->isGrayLine(r) != gray || !v->item(r)->font().bold())
                    problems << QStringLiteral("%1 line %2 drawn wrong").arg(v->objectName()).arg(r);
            }
        }
        const QStringList pair = {shownText(d->Button1->text()), shownText(d->Button2->text())};
        if (marked != pair)
            problems << d->objectName() + QStringLiteral(": marked ") + marked.join(QLatin1Char('/'));
    };
    driver.start();
    QTest::mouseClick(s.button("Button2"), Qt::LeftButton);
    driver.stop();
    QVERIFY(s.program.state.flags.TournamentFinished);
    QVERIFY(showings > 10);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("; "))));
    for (int c = 1; c <= ColumnCount; ++c)
        QCOMPARE(s.program.form1.columnView(columnAt(c))->markedPair(), -1);
    QVERIFY(s.program.form1.TournamentInfo->isEnabled());
}

// A typo in the event name seen after the end: corrected through Tournament
// Info, it reaches the protocol saved next; a protocol saved before is to be
// saved again.
void TestProgram::correctedInformationReachesTheProtocol()
{
    QTemporaryDir dir;
    Scorer s;
    TournamentState &st = s.program.state;
    s.program.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.program.form1));
    s.info(1, QStringLiteral("80"), 0, QStringLiteral("Cpu of Minsk"));
    for (const char *n : {"Adams", "Baker", "Clark", "Davis"})
        s.add(QString::fromLatin1(n), QStringLiteral("79"));
    Plan plan;
    plan.at(QStringLiteral("TForm11"), 1, Act::Win1);
    QCOMPARE(s.start(plan), RunOutcome::Finished);
    const QString first = dir.filePath(QStringLiteral("first.docx"));
    QtPrompter::setNextFileName(first);
    QTest::mouseClick(s.button("Button4"), Qt::LeftButton);
    QCOMPARE(st.documents.ProtocolSaved, 1);
    const QStringList places = s.column(RichEdit::RichEdit5);

    s.program.form1.TournamentInfo->trigger(); // Tournament > Tournament Info...
    TForm14 &d = s.program.form14;
    QTRY_VERIFY(d.isVisible());
    QCOMPARE(d.Edit1->text(), QStringLiteral("Cpu of Minsk"));
    d.Edit1->setText(QStringLiteral("Cup of Minsk"));
    QtPrompter::setNextAnswer(A::Ok);
    QTest::keyClick(d.Edit1, Qt::Key_Return); // Accept
    QTRY_VERIFY(!d.isVisible());
    QCOMPARE(st.documents.ProtocolSaved, 0);
    QCOMPARE(s.column(RichEdit::RichEdit5), places); // the results stay

    const QString second = dir.filePath(QStringLiteral("second.docx"));
    QtPrompter::setNextFileName(second);
    QTest::mouseClick(s.button("Button4"), Qt::LeftButton);
    QCOMPARE(st.documents.ProtocolSaved, 1);
    const QByteArray before = armscore::DocxPackage(first).part(QStringLiteral("word/document.xml"));
    const QByteArray after = armscore::DocxPackage(second).part(QStringLiteral("word/document.xml"));
    QVERIFY(before.contains("Cpu of Minsk"));
    QVERIFY(after.contains("Cup of Minsk"));
    QVERIFY(!after.contains("Cpu of Minsk"));
    QVERIFY(after.contains("Adams"));
}

namespace {

// Answers the list of fights (the entry chosen, "Correct...") and the
// correction dialog (the other puller) when they come; the question after
// them is answered through QtPrompter.
class CorrectionAnswers : public QObject {
public:
    explicit CorrectionAnswers(int entry) : m_entry(entry)
    {
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            // After the timer's turn: the dialog that opens runs its own
            // loop, in which the timer must come round again.
            if (auto *list = qobject_cast<FightsDialog *>(modal); list && !m_listAnswered) {
                m_listAnswered = true;
                list->choose(m_entry);
                QTimer::singleShot(0, list->FightsList, [list] {
                    QTest::keyClick(list->FightsList, Qt::Key_Return); // Enter corrects the chosen fight
                });
            } else if (auto *dialog = qobject_cast<CorrectResultDialog *>(modal); dialog && !answered) {
                answered = true;
                QTimer::singleShot(0, dialog->OtherWinnerButton, &QAbstractButton::click);
            }
        });
        m_timer.start();
    }
    bool answered = false;

private:
    int m_entry;
    bool m_listAnswered = false;
    QTimer m_timer;
};

} // namespace

// The 2nd Tour's first fight corrected five fights later from the fight
// dialog's list, then a 2nd Tour Group B fight from the bracket after the
// end, then "<<" after the final: each time the pairs that changed come to
// the scorer, the rest stands, and one puller holds each place.
void TestProgram::resultsCorrectedFromTheFightTheListAndTheBracket()
{
    Scorer s;
    TournamentState &st = s.program.state;
    s.program.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.program.form1));
    s.info(1, QStringLiteral("70"), 0, QStringLiteral("Cup"));
    for (int i = 0; i < 8; ++i)
        s.add(QStringLiteral("Puller %1").arg(i + 1), QStringLiteral("70"));
    for (int k = 0; k < 8; ++k)
        st.draw.DrawIndex[k] = k;
    st.draw.LastDrawCount = 8;

    // Ten showings in: the 3rd Tour's second fight; the 2nd Tour's first
    // fight (entry 4) gets the other winner, the question answered Yes.
    Plan plan;
    plan.at(QStringLiteral("TForm4"), 2, Act::Fights);
    QtPrompter::setNextAnswer(A::Yes);
    CorrectionAnswers fromTheDialog(4);
    QVector<Seen> seen;
    QCOMPARE(s.start(plan, &seen), RunOutcome::Finished);
    QVERIFY(fromTheDialog.answered);
    QCOMPARE(st.log.at(4).winner, 2);
    QCOMPARE(st.log.at(4).upper, QStringLiteral("Puller 1"));
    // The 2nd Tour's other three decisions were kept: after the list the
    // first fight shown is the 3rd Tour's first, with Puller 3 now in it.
    QCOMPARE(seen[10].name, QStringLiteral("TForm4"));
    QCOMPARE(seen[10].button1, QStringLiteral("Puller\u00a03"));
    checkPlaces(s.column(RichEdit::RichEdit5), 6);

    // After the end: a double click on the 2nd Tour's first Group B pair.
    ColumnView *groupB = s.program.form1.RichEdit9;
    const int entry = loggedEntryAt(st, RichEdit::RichEdit9, 0);
    QCOMPARE(entry, 6);
    const int wasWinner = st.log.at(entry).winner;
    QtPrompter::setNextAnswer(A::Yes);
    CorrectionAnswers fromTheBracket(entry);
    Plan again;
    DialogDriver driver(s.unused, again);
    driver.start();
    emit groupB->itemDoubleClicked(groupB->item(0)); // as the view tells a double click on the line
    driver.stop();
    QVERIFY(fromTheBracket.answered);
    QVERIFY2(driver.failures.isEmpty(), qPrintable(driver.failures.join(QLatin1String("; "))));
    QCOMPARE(st.log.at(entry).winner, 3 - wasWinner);
    QVERIFY(st.flags.TournamentFinished);
    QVERIFY(st.log.reopened);
    checkPlaces(s.column(RichEdit::RichEdit5), 6);

    // "<<" after the deciding fight: that fight again, won by the other puller.
    QPushButton *undo = s.button("UndoButton");
    QVERIFY(undo->isVisible());
    const LoggedFight deciding = st.log.fights().back();
    const QString dialog = deciding.stage == Stage::SuperFinal ? QStringLiteral("TForm12") : QStringLiteral("TForm11");
    QtPrompter::setNextAnswer(A::Yes);
    Plan last;
    last.at(dialog, 1, deciding.winner == 1 ? Act::Win2 : Act::Win1);
    last.at(QStringLiteral("TForm12"), deciding.stage == Stage::SuperFinal ? 2 : 1, Act::Win1);
    DialogDriver undoDriver(s.unused, last);
    undoDriver.start();
    QTest::mouseClick(undo, Qt::LeftButton);
    undoDriver.stop();
    QVERIFY2(!undoDriver.seen.isEmpty() && undoDriver.seen.first().name == dialog, "the deciding fight is shown again");
    QCOMPARE(undoDriver.seen.first().button1, shownText(deciding.upper));
    QVERIFY(st.flags.TournamentFinished);
    checkPlaces(s.column(RichEdit::RichEdit5), 6);
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
