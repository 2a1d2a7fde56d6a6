// The question boxes on the screen, offscreen: Enter presses the default
// button the question asks for, Esc always refuses. A question whose Yes
// loses work has No as its default, so a stray Enter keeps the work.

#include "engine/Interfaces.h"
#include "shell/QtPrompter.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace armscore;
using A = Prompter::Answer;
using B = Prompter::Buttons;

// QTest stores each table cell by its metatype, so both enums have to be declared before addColumn
// and QFETCH can carry them from the data rows to the test.
Q_DECLARE_METATYPE(armscore::Prompter::Answer)
Q_DECLARE_METATYPE(armscore::Prompter::Buttons)

class TestPrompter : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before every row, because tick waits for a real QMessageBox. The reset keeps one
        // row's record out of the next.
        QtPrompter::setHeadless(false);
        QtPrompter::reset();
    }
    void cleanup() { QtPrompter::setHeadless(true); }
    void keysOnARealBox_data();
    void keysOnARealBox();
};

void TestPrompter::keysOnARealBox_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<B>("buttons");
    QTest::addColumn<A>("defaultAnswer");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<A>("answer");

    QTest::newRow("Yes/No, No the default: Enter is No") << true << B::YesNo << A::No << int(Qt::Key_Return) << "No" << A::No;
    QTest::newRow("Yes/No, No the default: Esc is No") << false << B::YesNo << A::No << int(Qt::Key_Escape) << "Нет" << A::No;
    QTest::newRow("Yes/No, Yes the default: Enter is Yes") << true << B::YesNo << A::Yes << int(Qt::Key_Return) << "Yes" << A::Yes;
    // This row tells Esc apart from the default button: that button reads "Yes", yet the answer
    // must be No.
    QTest::newRow("Yes/No, Yes the default: Esc is still No") << true << B::YesNo << A::Yes << int(Qt::Key_Escape) << "Yes" << A::No;
    // The one row with Key_Enter, the keypad's key; the other Enter rows send Key_Return.
    QTest::newRow("OK/Cancel, Cancel the default: Enter is Cancel") << false << B::OkCancel << A::Cancel << int(Qt::Key_Enter) << "Отмена" << A::Cancel;
    QTest::newRow("OK/Cancel, OK the default: Enter is OK") << true << B::OkCancel << A::Ok << int(Qt::Key_Return) << "OK" << A::Ok;
    QTest::newRow("OK/Cancel, OK the default: Esc is Cancel") << true << B::OkCancel << A::Ok << int(Qt::Key_Escape) << "OK" << A::Cancel;
}

void TestPrompter::keysOnARealBox()
{
    QFETCH(bool, english);
    QFETCH(B, buttons);
    QFETCH(A, defaultAnswer);
    QFETCH(int, key);
    QFETCH(QString, defaultText);
    QFETCH(A, answer);

    QtPrompter prompter([english] { return english; });
    QString seenDefault;
    bool pressed = false;
    // Context of the timers: one still pending when the function ends is dropped with it and
    // cannot run on locals that are gone.
    QObject ticks;
    // Looks again every 2 ms until the box is visible. It is a std::function so that it can name
    // itself when it reschedules.
    std::function<void()> tick = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            QTimer::singleShot(2, &ticks, tick);
            return;
        }
        // Read before the key is sent, since the key closes the box.
        seenDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
        // The key goes where the keyboard's would: to the widget with the focus.
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key(key));
        pressed = true;
    };
    // Must be queued before message(), which returns only after the answer; the timer fires in the
    // box's own event loop.
    QTimer::singleShot(0, &ticks, tick);
    const A got = prompter.message(Prompter::Icon::Warning, QStringLiteral("Caption"), QStringLiteral("Question?"),
                                   buttons, defaultAnswer);
    // Rules out an answer that came back without a key press.
    QVERIFY(pressed);
    QCOMPARE(seenDefault, defaultText);
    QCOMPARE(got, answer);
    QCOMPARE(QtPrompter::shown().last().defaultAnswer, defaultAnswer);
}

QTEST_MAIN(TestPrompter)
#include "tst_prompter.moc"
