// The scorer's guide's pictures. One double event is played through the
// program's real windows, offscreen, in English and in Russian: Tournament
// Info filled in, the pullers typed into the entry row, every fight clicked in
// the fight dialogs with the hall display beside them, places, Rating, Save
// Doc File, the other arm; then a competition's results, the organiser's
// desk (divisions, an import, the registration, the weigh-in, the classes
// and a class taken at the table), and the program started again after a
// crash in the middle of the first arm, restoring it. At
// every moment the guide shows, the window is grabbed (QWidget::grab()) into
//
//   FOLDER/en/pictures/NAME.png and FOLDER/ru/pictures/NAME.png
//
//   tst_guidepictures FOLDER [Qt Test options]
//
// The moments are the one table Moments below. When a window changes, the
// pictures change with it at the next build; when the event no longer
// reaches a moment, this program fails and so does the guide's build.
//
// The same pictures at every run: a fixed screen (1280 x 800, 96 dpi), the
// Fusion style, one font, UTC, the draw laid down beforehand; nothing of the
// user's (home, temporary folder) is touched.

#include "competition/CompetitionRecord.h"
#include "competition/StateRecord.h"
#include "engine/Captions.h"
#include "shell/ColumnView.h"
#include "competition/DeskCaptions.h"
#include "shell/CompetitionWindow.h"
#include "shell/FightsDialog.h"
#include "shell/DeskWindows.h"
#include "shell/HallDisplayWindow.h"
#include "shell/JournalStartup.h"
#include "shell/Program.h"
#include "tests/common/DialogDriver.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>

using namespace armscore;
using namespace armscore::test;

namespace {

using A = Prompter::Answer;

// --- The moments ----------------------------------------------------------------

// What a picture shows.
enum class Shot {
    Info,         // the Tournament Info dialog
    Main,         // the main window
    MainAndMenu,  // the main window with the names' pop-up menu open
    MainAndFight, // the main window with the fight dialog over it
    Fight,        // the fight dialog alone
    Hall,         // the hall display
    Results,      // the competition's results, the tab of the moment
    Box,          // the question or message on the screen
    Desk,         // a window of the organiser's desk (the one of the moment)
};

// Parts of the main window a picture may keep (null: the whole window).
using Part = QRect (*)(const TForm1 &);

QRect entryPart(const TForm1 &w);
QRect tablePart(const TForm1 &w);
template <RichEdit last> QRect upTo(const TForm1 &w);

struct Moment {
    const char *picture; // file name without ".png"
    // A point of the event (see GuidePictures::play), or a fight dialog's
    // showing: its object name and the how-manyth showing of it ("restored "
    // before it: in the program started again after the crash).
    const char *when;
    Shot shot;
    Part part = nullptr; // of the main window; null: all of it
};

// Every picture of the guide, in the order the event reaches them; the list
// ARMSCORE_GUIDE_PICTURES of docs/CMakeLists.txt names the same.
const Moment Moments[] = {
    {"tournament-info", "info filled in", Shot::Info},
    {"pullers", "pullers entered", Shot::Main, entryPart},
    {"edit-menu", "pop-up menu", Shot::MainAndMenu, tablePart},
    {"fight", "TForm2 1", Shot::MainAndFight, upTo<RichEdit::RichEdit8>},
    {"hall-display", "TForm3 2", Shot::Hall},
    {"bracket", "TForm5 1", Shot::MainAndFight},
    {"final", "TForm11 1", Shot::Fight},
    {"first-arm-over", "first arm over", Shot::Main},
    {"rating", "rating order", Shot::Main, tablePart},
    {"event-over", "second arm over", Shot::Main},
    {"fights-list", "fights list", Shot::Box},
    {"correct-question", "correct question", Shot::Box},
    {"competition-classes", "competition classes", Shot::Results},
    {"competition-standings", "competition standings", Shot::Results},
    {"desk-divisions", "desk divisions", Shot::Desk},
    {"desk-import", "desk import", Shot::Desk},
    {"desk-registration", "desk registration", Shot::Desk},
    {"desk-weigh-in", "desk weigh-in", Shot::Desk},
    {"desk-classes", "desk classes", Shot::Desk},
    {"desk-class-taken", "desk class taken", Shot::Main},
    {"restore-question", "restore question", Shot::Box},
    {"restored", "restored TForm4 1", Shot::MainAndFight, upTo<RichEdit::RichEdit10>},
};

// The program "crashes" at this showing: its journal is taken as a run that
// did not end would have left it, and restored after the event.
const char *const CrashAt = "TForm4 1";

// --- The event ---------------------------------------------------------------

struct Puller {
    const char *name[2]; // English, Russian
    const char *level[2];
    const char *team[2];
    const char *weight;
};

const Puller Pullers[] = {
    {{"Ivanov Pyotr", "Иванов Пётр"}, {"MS", "МС"}, {"Dynamo", "Динамо"}, "79,5"},
    {{"Smirnov Oleg", "Смирнов Олег"}, {"CMS", "КМС"}, {"Titan", "Титан"}, "78"},
    {{"Kuznetsov Ilya", "Кузнецов Илья"}, {"MS", "МС"}, {"Viking", "Викинг"}, "80"},
    {{"Popov Denis", "Попов Денис"}, {"", ""}, {"", ""}, "76,8"},
    {{"Sokolov Artyom", "Соколов Артём"}, {"CMS", "КМС"}, {"North", "Север"}, "79"},
    {{"Lebedev Roman", "Лебедев Роман"}, {"", "1 в. р."}, {"Dynamo", "Динамо"}, "77,2"},
    {{"Kozlov Mikhail", "Козлов Михаил"}, {"MSIC", "МСМК"}, {"Titan", "Титан"}, "80"},
    {{"Novikov Yegor", "Новиков Егор"}, {"CMS", "КМС"}, {"Viking", "Викинг"}, "78,6"},
};
constexpr int PullerCount = int(sizeof(Pullers) / sizeof(Pullers[0]));

// The draws of the two arms, laid down before each start: line k of the 1st
// Tour is the puller of table line Draw[k].
const int FirstArmDraw[PullerCount] = {3, 6, 0, 5, 7, 1, 4, 2};
const int OtherArmDraw[PullerCount] = {5, 2, 7, 0, 1, 4, 6, 3};

// Two more classes of the same competition, played by the engine alone.
const char *const OtherClassPullers[][2] = {
    {"Volkov Stepan", "Волков Степан"},   {"Solovyov Gleb", "Соловьёв Глеб"},
    {"Vasiliev Timur", "Васильев Тимур"}, {"Zaitsev Anton", "Зайцев Антон"},
    {"Pavlov Nikita", "Павлов Никита"},   {"Semyonov Fyodor", "Семёнов Фёдор"},
    {"Morozov Kirill", "Морозов Кирилл"}, {"Orlov Maxim", "Орлов Максим"},
    {"Belov Ivan", "Белов Иван"},         {"Gusev Arseny", "Гусев Арсений"},
    {"Titov Lev", "Титов Лев"},           {"Frolov Daniil", "Фролов Даниил"},
};
const char *const Teams[][2] = {
    {"Dynamo", "Динамо"}, {"Titan", "Титан"}, {"Viking", "Викинг"}, {"North", "Север"}};

QString tr2(const char *const (&texts)[2], bool english)
{
    return QString::fromUtf8(texts[english ? 0 : 1]);
}

QString noBreak(QString text)
{
    return text.replace(QLatin1Char(' '), NoBreakSpace);
}

// --- Pictures ---------------------------------------------------------------------

// A window as the desktop shows it: a title bar with the window's caption
// and a close box above the window's own picture, a thin border around.
constexpr int TitleHeight = 24;

QPixmap framed(QWidget *window)
{
    const QPixmap inside = window->grab();
    QPixmap picture(inside.width() + 2, inside.height() + TitleHeight + 1);
    picture.fill(QColor(0x8a, 0x8a, 0x8a));
    QPainter painter(&picture);
    const QRect bar(1, 1, inside.width(), TitleHeight - 1);
    painter.fillRect(bar, QColor(0xdc, 0xdc, 0xdc));
    QFont font = window->font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(bar.adjusted(8, 0, -TitleHeight, 0), Qt::AlignVCenter | Qt::AlignLeft, window->windowTitle());
    painter.setFont(window->font());
    painter.drawText(QRect(bar.right() - TitleHeight + 1, bar.top(), TitleHeight, bar.height()), Qt::AlignCenter,
                     QStringLiteral("\u2715"));
    painter.drawPixmap(1, TitleHeight, inside);
    return picture;
}

// A picture of `base` with `over` (other windows, framed) where they stand on the screen.
QImage grabTogether(QWidget *base, std::initializer_list<QWidget *> over)
{
    QImage image = base->grab().toImage();
    QPainter painter(&image);
    const QPoint origin = base->mapToGlobal(QPoint(0, 0));
    for (QWidget *w : over) {
        const QPoint at = w->mapToGlobal(QPoint(0, 0)) - origin;
        if (w->isWindow() && !qobject_cast<QMenu *>(w))
            painter.drawPixmap(at - QPoint(1, TitleHeight), framed(w));
        else {
            // A menu with the thin border the desktop draws around it.
            painter.drawPixmap(at, w->grab());
            painter.setPen(QColor(0x8a, 0x8a, 0x8a));
            painter.drawRect(QRect(at, w->size()).adjusted(0, 0, -1, -1));
        }
    }
    return image;
}

// Pictures wider than this are made smaller: they fit the guide's window.
constexpr int MaxWidth = 1040;

// The picture as the guide shows it: the windows that have no frame of their
// own in it get a thin border, and a wide one is made smaller.
QImage fitted(QImage picture, Shot shot)
{
    const bool framedAlready = shot == Shot::Info || shot == Shot::Fight || shot == Shot::Results || shot == Shot::Box ||
                               shot == Shot::Desk;
    if (!framedAlready) {
        QPainter painter(&picture);
        painter.setPen(QColor(0x8a, 0x8a, 0x8a));
        painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    }
    if (picture.width() > MaxWidth)
        picture = picture.scaledToWidth(MaxWidth, Qt::SmoothTransformation);
    return picture;
}

// The participant table and the entry row with its buttons up to "Start Tournament".
QRect entryPart(const TForm1 &w)
{
    const QRect start(w.Button2->mapTo(&w, QPoint(0, 0)), w.Button2->size());
    return QRect(0, 0, start.right() + 12, w.height());
}

// The participant table down to a little below its last puller.
QRect tablePart(const TForm1 &w)
{
    const ColumnView *names = w.RichEdit1;
    const int lines = names->count();
    const int bottom = lines ? names->visualItemRect(names->item(lines - 1)).bottom() : 0;
    const QPoint table = names->viewport()->mapTo(&w, QPoint(0, bottom));
    const QPoint score = w.RichEdit21->mapTo(&w, QPoint(w.RichEdit21->width(), 0));
    return QRect(0, 0, score.x() + 8, table.y() + 48);
}

// The table and the bracket up to the column `last`.
template <RichEdit last>
QRect upTo(const TForm1 &w)
{
    const ColumnView *column = w.columnView(last);
    const QPoint right = column->mapTo(&w, QPoint(column->width(), 0));
    return QRect(0, 0, right.x() + 8, w.height());
}

} // namespace

class GuidePictures : public QObject {
    Q_OBJECT

public:
    explicit GuidePictures(const QString &folder) : m_folder(folder) {}

private slots:
    void init();
    void cleanup();
    void pictures_data();
    void pictures();

private:
    void play(bool english);
    void at(const QString &when);
    void shoot(const Moment &moment);
    QImage image(Shot shot);

    template <class W> W *find(const char *name) const
    {
        W *w = m_program->form1.findChild<W *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    void type(QWidget *field, const QString &text);
    void startWithDraw(const int (&draw)[PullerCount]);
    void saveDocFile(const QString &path);
    void recordCompetition(bool english);
    void organiserDesk(bool english);
    void restore();
    void correctAResult();

    QString m_folder;
    QString m_pictures; // of the language being played
    std::unique_ptr<Program> m_program;
    std::unique_ptr<JournalStartup> m_journal;
    Program *m_shown = nullptr; // whose windows the pictures show
    QWidget *m_desk = nullptr;  // the desk's window of the moment
    QString m_crashed;          // the folder of the journal left by the "crash"
    QString m_showingPrefix;    // before the fight dialogs' names in the moments
    QTemporaryDir m_work;
    QStringList m_made;
    QVector<TournamentRecord> m_records; // of the event played, for the competition
    std::map<QString, int> m_showings;
};

void GuidePictures::init()
{
    QtPrompter::setHeadless(true);
    QtPrompter::reset();
    m_made.clear();
    m_records.clear();
    m_showings.clear();
}

void GuidePictures::cleanup()
{
    QtPrompter::setHeadless(true);
    m_journal.reset();
    m_program.reset();
    m_shown = nullptr;
}

void GuidePictures::pictures_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("en") << true;
    QTest::newRow("ru") << false;
}

void GuidePictures::pictures()
{
    QFETCH(bool, english);
    m_pictures = m_folder + (english ? QStringLiteral("/en/pictures") : QStringLiteral("/ru/pictures"));
    QVERIFY(QDir().mkpath(m_pictures));
    play(english);
    if (QTest::currentTestFailed())
        return;

    // Every moment of the table reached, and nothing the scorer was not meant to see.
    QStringList missing;
    for (const Moment &m : Moments)
        if (!m_made.contains(QLatin1String(m.picture)))
            missing.append(QLatin1String(m.picture));
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not reached: ") + missing.join(QLatin1String(", "))));
    QStringList unexpected;
    for (const QtPrompter::Shown &box : QtPrompter::shown())
        unexpected.append(box.caption + QStringLiteral(": ") + box.text);
    QVERIFY2(QtPrompter::unanswered() == 0, qPrintable(unexpected.join(QLatin1Char('\n'))));
}

// --- The event, point by point -------------------------------------------------

void GuidePictures::play(bool english)
{
    m_program = std::make_unique<Program>();
    Program &p = *m_program;
    m_shown = &p;
    // The event journal, as the program keeps it (its restore is shown at the end).
    const QString language = english ? QStringLiteral("en") : QStringLiteral("ru");
    m_journal = std::make_unique<JournalStartup>(p, m_work.filePath(QStringLiteral("journal-") + language));
    m_crashed = m_work.filePath(QStringLiteral("crashed-") + language);
    m_showingPrefix.clear();
    TForm14 &info = p.form14;
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.form1));
    QTRY_VERIFY(info.isVisible());
    if (english)
        QTest::mouseClick(info.BitBtn1, Qt::LeftButton); // "English"
    info.ComboBox3->setCurrentIndex(0); // Double-event
    type(info.Edit2, QStringLiteral("80"));
    info.ComboBox1->setCurrentIndex(0); // Right
    type(info.Edit1, english ? QStringLiteral("Northern Open Cup") : QStringLiteral("Открытый кубок Севера"));
    type(info.Edit4, english ? QStringLiteral("Sports Palace, Arkhangelsk") : QStringLiteral("Дворец спорта, Архангельск"));
    type(info.Edit5, QStringLiteral("14.03.2025"));
    info.ComboBox2->setCurrentIndex(1); // table 2
    at(QStringLiteral("info filled in"));
    QtPrompter::setNextAnswer(A::Ok); // "Do you want to save information and close window?"
    QTest::mouseClick(info.Button1, Qt::LeftButton);
    QTRY_VERIFY(!info.isVisible());

    // The pullers, typed; the last one is in the entry row when the picture is taken.
    for (int i = 0; i < PullerCount; ++i) {
        const Puller &puller = Pullers[i];
        type(find<QLineEdit>("Edit1"), tr2(puller.name, english));
        type(find<QLineEdit>("Edit5"), QLatin1String(puller.weight));
        if (english) {
            type(find<QLineEdit>("Edit3"), tr2(puller.level, english));
        } else {
            auto *levels = find<QComboBox>("ComboBox1");
            const QString level = tr2(puller.level, english);
            const int index = level.isEmpty() ? 0 : levels->findText(level);
            levels->setCurrentIndex(index);
            emit levels->activated(index); // as a choice of the scorer's
        }
        type(find<QLineEdit>("Edit4"), tr2(puller.team, english));
        if (i == PullerCount - 1)
            at(QStringLiteral("pullers entered"));
        QTest::mouseClick(button("Button1"), Qt::LeftButton);
    }
    QCOMPARE(p.state.PullerCount, PullerCount);

    // Right click on the third name.
    ColumnView *names = p.form1.RichEdit1;
    const QPoint pos = names->visualItemRect(names->item(2)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, pos, names->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(names->viewport(), &click);
    QTRY_VERIFY(p.form1.PopupMenu1->isVisible());
    at(QStringLiteral("pop-up menu"));
    p.form1.PopupMenu1->hide();

    // The hall display, as "View" -> "Hall Display" opens it, at a size for the guide.
    p.live.HallDisplayClick();
    HallDisplayWindow *hall = p.live.hallDisplay();
    QVERIFY(hall);
    hall->placeOn(nullptr);
    hall->resize(960, 540);
    QVERIFY(QTest::qWaitForWindowExposed(hall));

    startWithDraw(FirstArmDraw);
    QVERIFY(p.state.flags.TournamentFinished);
    m_records.append(recordFromState(p.state, &p.protocol.lists()));
    at(QStringLiteral("first arm over"));
    QTest::mouseClick(button("Button3"), Qt::LeftButton); // Rating
    at(QStringLiteral("rating order"));
    QTest::mouseClick(button("Button3"), Qt::LeftButton); // Return
    saveDocFile(m_work.filePath(QStringLiteral("first-arm-%1.docx").arg(english)));

    startWithDraw(OtherArmDraw);
    QVERIFY(p.state.flags.TournamentFinished);
    m_records.append(recordFromState(p.state, &p.protocol.lists()));
    saveDocFile(m_work.filePath(QStringLiteral("event-%1.docx").arg(english)));
    at(QStringLiteral("second arm over"));
    correctAResult();
    // The protocol saved before the correction is saved again.
    saveDocFile(m_work.filePath(QStringLiteral("event-corrected-%1.docx").arg(english)));

    hall->close();
    recordCompetition(english);
    organiserDesk(english);
    restore();
}

// "Start Tournament" (or "Start Other Arm Tournament") with the draw laid
// down; the fights are decided by the driver's plan: the first puller wins,
// except in the final, so that a super final follows.
void GuidePictures::startWithDraw(const int (&draw)[PullerCount])
{
    TournamentState &s = m_program->state;
    for (int k = 0; k < PullerCount; ++k)
        s.draw.DrawIndex[k] = draw[k];
    s.draw.LastDrawCount = s.PullerCount;

    ScriptedPrompter unused; // the program asks through QtPrompter
    Plan plan;
    DialogDriver driver(unused, plan);
    driver.onShowing = [this](const Seen &seen) {
        const QString showing = QStringLiteral("%1 %2").arg(seen.name).arg(++m_showings[seen.name]);
        at(m_showingPrefix + showing);
        if (m_journal && showing == QLatin1String(CrashAt)) {
            QDir().mkpath(m_crashed);
            const QString journal = m_journal->journal().path();
            QFile::copy(journal, QDir(m_crashed).filePath(QFileInfo(journal).fileName()));
        }
    };
    driver.onGiveUp = [] {
        for (int i = 0; i < 50; ++i)
            QtPrompter::setNextAnswer(A::Yes);
    };
    driver.start();
    QTest::mouseClick(button("Button2"), Qt::LeftButton); // the whole tournament runs inside
    driver.stop();
    QVERIFY2(driver.failures.isEmpty(), qPrintable(driver.failures.join(QLatin1String("; "))));
}

// The program started again after the "crash": the question, Yes, and the
// tournament going on at the fight that waited; played to its end.
void GuidePictures::restore()
{
    QVERIFY2(QDir(m_crashed).exists(), "the event did not reach the crash");
    Program again;
    m_shown = &again;
    m_showings.clear();
    m_showingPrefix = QStringLiteral("restored ");
    JournalStartup startup(again, m_crashed);

    // The question on the screen: its picture, then Yes.
    QtPrompter::setHeadless(false);
    QTimer answer;
    answer.setInterval(5);
    connect(&answer, &QTimer::timeout, this, [this, &answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        answer.stop();
        at(QStringLiteral("restore question"));
        box->button(QMessageBox::Yes)->click();
    });
    answer.start();
    const RestoreResult restored = startup.restoreAtStartUp();
    answer.stop();
    QtPrompter::setHeadless(true);
    QVERIFY(restored.restored);

    ScriptedPrompter unused;
    Plan plan;
    DialogDriver driver(unused, plan);
    driver.onShowing = [this](const Seen &seen) {
        at(m_showingPrefix + QStringLiteral("%1 %2").arg(seen.name).arg(++m_showings[seen.name]));
    };
    driver.start();
    again.show(); // the tournament goes on once the window is up
    QTRY_VERIFY_WITH_TIMEOUT(again.state.flags.TournamentFinished, 20000);
    driver.stop();
    QVERIFY2(driver.failures.isEmpty(), qPrintable(driver.failures.join(QLatin1String("; "))));
    m_shown = m_program.get();
}

// "Tournament" -> "Fights...": the list with the other arm's first 2nd Tour
// fight chosen, "Correct...", its other puller, the question answered Yes;
// the fights whose pair changed are then decided in their dialogs.
void GuidePictures::correctAResult()
{
    Program &p = *m_program;
    const int entry = p.state.log.firstOfArm(true) + 4;
    // The list tells when each fight was decided: times of a morning, the
    // same at every build.
    {
        QVector<LoggedFight> fights = p.state.log.fights();
        const QDateTime morning(QDate(2025, 3, 14), QTime(10, 0), Qt::UTC);
        for (int i = 0; i < fights.size(); ++i)
            fights[i].decidedAt = morning.addSecs(i * 95);
        const bool reopened = p.state.log.reopened;
        p.state.log.clear();
        for (const LoggedFight &f : fights)
            p.state.log.append(f);
        p.state.log.reopened = reopened;
    }
    QtPrompter::setHeadless(false);
    int step = 0;
    QTimer answer;
    answer.setInterval(5);
    // Each click is made after the timer's turn: the dialog it opens runs
    // its own loop, in which the timer must come round again.
    auto later = [](QAbstractButton *b) { QTimer::singleShot(0, b, &QAbstractButton::click); };
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *list = qobject_cast<FightsDialog *>(modal); list && step == 0) {
            step = 1;
            list->choose(entry);
            at(QStringLiteral("fights list"));
            later(list->CorrectButton);
        } else if (auto *dialog = qobject_cast<CorrectResultDialog *>(modal); dialog && step == 1) {
            step = 2;
            later(dialog->OtherWinnerButton);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal); box && step == 2) {
            step = 3;
            answer.stop();
            at(QStringLiteral("correct question"));
            later(box->button(QMessageBox::Yes));
        }
    });
    ScriptedPrompter unused;
    Plan plan;
    DialogDriver driver(unused, plan);
    answer.start();
    driver.start();
    p.form1.FightsList->trigger(); // the corrected tournament runs inside
    driver.stop();
    answer.stop();
    QtPrompter::setHeadless(true);
    QCOMPARE(step, 3);
    QVERIFY2(driver.failures.isEmpty(), qPrintable(driver.failures.join(QLatin1String("; "))));
    QVERIFY(p.state.flags.TournamentFinished);
    QVERIFY(p.state.log.reopened);
}

void GuidePictures::saveDocFile(const QString &path)
{
    QtPrompter::setNextFileName(path);
    QTest::mouseClick(button("Button4"), Qt::LeftButton);
    QVERIFY2(QFile::exists(path), qPrintable(path));
}

// A competition of three classes: the event just played (both arms) and two
// classes of other tables, at fixed times.
void GuidePictures::recordCompetition(bool english)
{
    Program &p = *m_program;
    const QString path = m_work.filePath(english ? QStringLiteral("en.armscore") : QStringLiteral("ru.armscore"));
    QVERIFY(p.competitionMenu.createCompetition(
        path, english ? QStringLiteral("Northern Open Cup") : QStringLiteral("Открытый кубок Севера"),
        english ? QStringLiteral("Sports Palace, Arkhangelsk") : QStringLiteral("Дворец спорта, Архангельск"),
        QStringLiteral("14.03.2025")));

    for (const auto &[weightClass, table, first] : {std::tuple{"70", "1", 0}, std::tuple{"90", "3", 6}}) {
        TournamentState s;
        s.EnglishUi = english;
        s.info.EventType = caption(Text::OneArmEvent, english);
        s.info.WeightClass = QLatin1String(weightClass);
        s.info.Arm = caption(Text::RightArm, english);
        s.info.EventName = p.state.info.EventName;
        s.info.TableNumber = QLatin1String(table);
        for (int i = 0; i < 6; ++i)
            s.appendParticipant(noBreak(tr2(OtherClassPullers[first + i], english)), LevelFiller,
                                noBreak(tr2(Teams[(first + i) % 4], english)), QLatin1String(weightClass));
        for (int k = 0; k < s.PullerCount; ++k)
            s.draw.DrawIndex[k] = (k * 5 + first) % s.PullerCount;
        s.draw.LastDrawCount = s.PullerCount;
        SilentPrompter prompter;
        NoActions actions;
        NoRandom random;
        Tournament tournament(s, prompter, actions, random);
        struct FirstWins : FightPresenter {
            FightRules &rules;
            explicit FirstWins(FightRules &r) : rules(r) {}
            DialogResult showLive(int stage) override { return rules.button1Click(stage); }
        } presenter(tournament.fightRules());
        tournament.setPresenter(&presenter);
        QCOMPARE(tournament.Button2Click(), RunOutcome::Finished);
        m_records.append(recordFromState(s, nullptr));
    }

    // Both arms of the event belong together; the times are those of a morning.
    const QDateTime morning(QDate(2025, 3, 14), QTime(10, 0), Qt::UTC);
    const QString eventId = newRecordId();
    for (int k = 0; k < m_records.size(); ++k) {
        TournamentRecord &r = m_records[k];
        r.id = newRecordId();
        r.eventId = k < 2 ? eventId : newRecordId();
        r.firstArmId = k == 1 ? m_records[0].id : QString();
        r.startedAt = morning.addSecs(k * 1500);
        r.endedAt = r.startedAt.addSecs(1320);
        r.host = QStringLiteral("table-%1").arg(r.tableNumber);
        QString why;
        QVERIFY2(p.competitionStore.write(r, &why) != CompetitionStore::Written::Failed, qPrintable(why));
    }

    CompetitionWindow *results = p.competitionMenu.showResults();
    QVERIFY(results);
    results->resize(900, 330);
    QVERIFY(QTest::qWaitForWindowExposed(results));
    results->refresh();
    results->Tabs->setCurrentIndex(0);
    at(QStringLiteral("competition classes"));
    results->Tabs->setCurrentIndex(1);
    at(QStringLiteral("competition standings"));
    results->close();
}

// The organiser's desk of a competition of its own: the starting divisions,
// sixteen athletes imported from a spreadsheet, one weighed in, two classes
// given to this table's queue, and the next one taken at the table.
void GuidePictures::organiserDesk(bool english)
{
    Program &p = *m_program;
    const QString path = m_work.filePath(english ? QStringLiteral("desk-en.armscore") : QStringLiteral("desk-ru.armscore"));
    QVERIFY(p.competitionMenu.createCompetition(
        path, english ? QStringLiteral("Northern Open Cup") : QStringLiteral("Открытый кубок Севера"),
        english ? QStringLiteral("Sports Palace, Arkhangelsk") : QStringLiteral("Дворец спорта, Архангельск"),
        QStringLiteral("14-15.03.2025")));
    const QString men = english ? QStringLiteral("Men") : QStringLiteral("Мужчины");
    const QString women = english ? QStringLiteral("Women") : QStringLiteral("Женщины");

    DivisionsWindow *divisions = p.competitionMenu.showDivisions();
    divisions->resize(860, 240);
    QVERIFY(QTest::qWaitForWindowExposed(divisions));
    m_desk = divisions;
    at(QStringLiteral("desk divisions"));
    divisions->close();

    // The entry list as a spreadsheet: the pullers of the event and others.
    QString csv = english ? QStringLiteral("Name;Team;Level;Division;Year;Weight\n")
                          : QStringLiteral("Фамилия, имя;Команда;Разряд;Группа;Год рождения;Вес\n");
    for (int i = 0; i < PullerCount; ++i)
        csv += QStringLiteral("%1;%2;%3;%4;%5;%6\n")
                   .arg(tr2(Pullers[i].name, english), tr2(Pullers[i].team, english), tr2(Pullers[i].level, english), men)
                   .arg(1990 + i)
                   .arg(i == 3 ? QString() : QLatin1String(Pullers[i].weight));
    for (int i = 0; i < 8; ++i)
        csv += QStringLiteral("%1;%2;;%3;;%4\n")
                   .arg(tr2(OtherClassPullers[i], english), tr2(Teams[i % 4], english), i < 6 ? women : english ? QStringLiteral("Masters") : QStringLiteral("Ветераны"))
                   .arg(QStringLiteral("6%1,5").arg(i));
    const QString list = m_work.filePath(QStringLiteral("entries-%1.csv").arg(english));
    QFile f(list);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(csv.toUtf8());
    f.close();
    RegistrationWindow *registration = p.competitionMenu.showRegistration();
    registration->resize(1000, 420);
    QVERIFY(QTest::qWaitForWindowExposed(registration));
    registration->execDialog = [this](QDialog &dialog) {
        dialog.resize(900, 470);
        dialog.show();
        if (QTest::qWaitForWindowExposed(&dialog)) {
            m_desk = &dialog;
            at(QStringLiteral("desk import"));
        }
        dialog.accept();
        return dialog.result();
    };
    registration->importFile(list);
    registration->SearchEdit->setText(english ? QStringLiteral("dyn") : QStringLiteral("дин"));
    m_desk = registration;
    at(QStringLiteral("desk registration"));
    registration->close();

    WeighInWindow *weighIn = p.competitionMenu.showWeighIn();
    weighIn->resize(860, 380);
    QVERIFY(QTest::qWaitForWindowExposed(weighIn));
    type(weighIn->SearchEdit, tr2(Pullers[3].name, english).left(5));
    QTest::keyClick(weighIn->SearchEdit, Qt::Key_Return);
    type(weighIn->WeightEdit, QLatin1String(Pullers[3].weight));
    QTest::keyClick(weighIn->WeightEdit, Qt::Key_Return);
    weighIn->SearchEdit->clear();
    m_desk = weighIn;
    at(QStringLiteral("desk weigh-in"));
    weighIn->close();

    ClassesWindow *classes = p.competitionMenu.showClasses();
    classes->resize(980, 420);
    QVERIFY(QTest::qWaitForWindowExposed(classes));
    classes->TableBox->setCurrentText(p.state.info.TableNumber);
    for (const QString &weightClass : {QStringLiteral("80"), QStringLiteral("65")}) {
        for (int r = 0; r < classes->classes().size(); ++r)
            if (classes->classes()[r].weightClass == weightClass &&
                classes->classes()[r].division == (weightClass == QLatin1String("80") ? men : women))
                classes->ClassesTable->selectRow(r);
        QTest::mouseClick(classes->AddToQueueButton, Qt::LeftButton);
    }
    classes->ClassesTable->clearSelection();
    m_desk = classes;
    at(QStringLiteral("desk classes"));
    classes->close();
    m_desk = nullptr;

    // At the table: the finished event gives way to the next class of the queue.
    p.competitionMenu.TakeNext->trigger();
    QCOMPARE(p.state.PullerCount, PullerCount);
    at(QStringLiteral("desk class taken"));
    p.competitionMenu.closeCompetition();
}

// --- Pictures ------------------------------------------------------------------

void GuidePictures::at(const QString &when)
{
    for (const Moment &m : Moments)
        if (when == QLatin1String(m.when))
            shoot(m);
}

void GuidePictures::shoot(const Moment &moment)
{
    // Layouts settled; no timer runs here (the fight driver's next step waits).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QImage picture = image(moment.shot);
    if (moment.part)
        picture = picture.copy(moment.part(m_shown->form1));
    picture = fitted(picture, moment.shot);
    const QString path = m_pictures + QLatin1Char('/') + QLatin1String(moment.picture) + QStringLiteral(".png");
    if (picture.isNull() || !picture.save(path, "PNG")) {
        qWarning("%s: no picture made", qPrintable(path));
        return;
    }
    m_made.append(QLatin1String(moment.picture));
}

QImage GuidePictures::image(Shot shot)
{
    Program &p = *m_shown;
    auto *fight = qobject_cast<FightDialog *>(QApplication::activeModalWidget());
    switch (shot) {
    case Shot::Info: return framed(&p.form14).toImage();
    case Shot::Main: return p.form1.grab().toImage();
    case Shot::MainAndMenu: return grabTogether(&p.form1, {p.form1.PopupMenu1});
    case Shot::MainAndFight: return fight ? grabTogether(&p.form1, {fight}) : QImage();
    case Shot::Fight: return fight ? framed(fight).toImage() : QImage();
    case Shot::Hall: return p.live.hallDisplay() ? p.live.hallDisplay()->grab().toImage() : QImage();
    case Shot::Results: {
        CompetitionWindow *w = p.competitionMenu.showResults();
        return w ? framed(w).toImage() : QImage();
    }
    case Shot::Box: {
        QWidget *box = QApplication::activeModalWidget();
        return box ? framed(box).toImage() : QImage();
    }
    case Shot::Desk: return m_desk ? framed(m_desk).toImage() : QImage();
    }
    return QImage();
}

// Key events carrying the characters (QTest::keyClicks takes Latin-1 only).
void GuidePictures::type(QWidget *field, const QString &text)
{
    field->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
        QApplication::sendEvent(field, &release);
    }
}

// --- The fixed surroundings ------------------------------------------------------

int main(int argc, char *argv[])
{
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: tst_guidepictures FOLDER [Qt Test options]\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();

    // Nothing of the user's: home, data, temporary folder (the protocol's
    // work files) all in a folder of this run.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
        qputenv(name, home.path().toLocal8Bit());
    qputenv("TZ", "UTC");
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("QT_STYLE_OVERRIDE");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_FONT_DPI");
    // One screen of a laptop, offscreen.
    const QString screen = home.filePath(QStringLiteral("screen.json"));
    {
        QFile f(screen);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(R"({"screens": [{"name": "guide", "x": 0, "y": 0, "width": 1280, "height": 800,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.toLocal8Bit());

    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    QApplication::setCursorFlashTime(0); // the text cursor stays drawn

    QStringList testArguments = QApplication::arguments();
    testArguments.removeAt(1);
    GuidePictures pictures(folder);
    return QTest::qExec(&pictures, testArguments);
}

#include "tst_guidepictures.moc"
