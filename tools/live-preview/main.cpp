// live-preview: shows the hall display and serves the live page for a
// tournament played by a fixed plan, stopping at a fight (or at the places)
// and staying there, so that both views can be looked at: screenshots, trying
// the page on a phone in the same network, a projector check.
//
//   live-preview [--lang en|ru] [--port PORT] [--at N | --places] [--size WxH]
//
// A double event of 16 pullers (one with a very long name): the first arm is
// played to its end, then the other arm until its N-th fight is on the table
// (--at, default 22: the long name on the table). With --places it stays at the first arm's places.
// The page is served on 127.0.0.1:PORT (default 8080; 0: not served).

#include "engine/Captions.h"
#include "engine/Interfaces.h"
#include "engine/Tournament.h"
#include "engine/TournamentState.h"
#include "live/LiveFeed.h"
#include "live/LiveServer.h"
#include "shell/HallDisplayWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

using namespace armscore;

namespace {

[[noreturn]] void usage(const char *why)
{
    std::fprintf(stderr, "live-preview: %s\nusage: live-preview [--lang en|ru] [--port PORT] [--at N | --places] "
                         "[--size WxH]\n", why);
    std::exit(2);
}

// The same draw every time.
class FixedRandom : public RandomSource {
public:
    int bounded(int bound) override
    {
        m_x = m_x * 1103515245u + 12345u;
        return bound > 0 ? int((m_x >> 16) % unsigned(bound)) : 0;
    }

private:
    unsigned m_x = 7;
};

// Decides every fight by a fixed rule until the fight to stay at, and then
// keeps it on the table until the program is ended.
class Plan : public FightPresenter {
public:
    Plan(FightRules &rules, int stayAt) : m_rules(rules), m_stayAt(stayAt) {}
    DialogResult showLive(int stage) override
    {
        if (m_stayAt >= 0 && ++m_shown == m_stayAt) {
            QEventLoop().exec();
            std::exit(0);
        }
        ++m_decided;
        return (m_decided % 3 == 0) ? m_rules.button2Click(stage) : m_rules.button1Click(stage);
    }

private:
    FightRules &m_rules;
    int m_stayAt;
    int m_shown = 0;
    int m_decided = 0;
};

void addPuller(TournamentState &s, const QString &name, const QString &team, const QString &weight)
{
    QString stored = name;
    stored.replace(QLatin1Char(' '), NoBreakSpace);
    QString storedTeam = team;
    storedTeam.replace(QLatin1Char(' '), NoBreakSpace);
    s.column(RichEdit::RichEdit6).append(QString::number(s.PullerCount + 1));
    s.column(RichEdit::RichEdit1).append(stored);
    s.column(RichEdit::RichEdit2).append(LevelFiller);
    s.column(RichEdit::RichEdit3).append(team.isEmpty() ? TeamFiller : storedTeam);
    s.column(RichEdit::RichEdit4).append(weight);
    s.PullerCount += 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bool english = false;
    int port = 8080;
    int stayAt = 22;
    bool places = false;
    QSize size(1920, 1080);
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        bool ok = true;
        if (args[i] == QLatin1String("--lang") && (next == QLatin1String("en") || next == QLatin1String("ru"))) {
            english = next == QLatin1String("en");
        } else if (args[i] == QLatin1String("--port")) {
            port = next.toInt(&ok);
            ok = ok && port >= 0 && port <= 65535;
        } else if (args[i] == QLatin1String("--at")) {
            stayAt = next.toInt(&ok);
            ok = ok && stayAt >= 1;
        } else if (args[i] == QLatin1String("--places")) {
            places = true;
            continue;
        } else if (args[i] == QLatin1String("--size")) {
            const QStringList wh = next.split(QLatin1Char('x'));
            size = QSize(wh.value(0).toInt(&ok), wh.value(1).toInt());
            ok = ok && size.width() >= 320 && size.height() >= 180;
        } else {
            usage("unknown option");
        }
        if (!ok)
            usage("bad value");
        ++i;
    }

    TournamentState state;
    state.EnglishUi = english ? 1 : 0;
    state.info.EventType = caption(Text::DoubleEvent, english);
    state.info.EventName = english ? QStringLiteral("Northern Open Cup") : QStringLiteral("Открытый кубок Севера");
    state.info.Venue = english ? QStringLiteral("Sports Palace, Arkhangelsk") : QStringLiteral("Дворец спорта, Архангельск");
    state.info.EventDate = QStringLiteral("14.03.2025");
    state.info.WeightClass = english ? QStringLiteral("80 kg") : QStringLiteral("80 кг");
    state.info.Arm = caption(Text::RightArm, english);
    state.info.TableNumber = QStringLiteral("2");
    // The same field in the language of the preview.
    const char *const pullers[][4] = {
        {"Ivanov Pyotr", "Dynamo", "Иванов Пётр", "Динамо"},
        {"Konstantinopolsky-Zalessky Alexander Maximilianovich", "Northern Lights Armwrestling Club",
         "Константинопольский-Залесский Александр Максимилианович", "Клуб армрестлинга «Северное сияние»"},
        {"Smirnov Oleg", "Dynamo", "Смирнов Олег", "Динамо"},
        {"Kuznetsov Ilya", "Titan", "Кузнецов Илья", "Титан"},
        {"Popov Denis", "", "Попов Денис", ""},
        {"Sokolov Artyom", "Titan", "Соколов Артём", "Титан"},
        {"Lebedev Roman", "Viking", "Лебедев Роман", "Викинг"},
        {"Kozlov Mikhail", "Dynamo", "Козлов Михаил", "Динамо"},
        {"Novikov Yegor", "Viking", "Новиков Егор", "Викинг"},
        {"Morozov Kirill", "Titan", "Морозов Кирилл", "Титан"},
        {"Volkov Stepan", "Polar Bear", "Волков Степан", "Белый медведь"},
        {"Solovyov Gleb", "Viking", "Соловьёв Глеб", "Викинг"},
        {"Vasiliev Timur", "Polar Bear", "Васильев Тимур", "Белый медведь"},
        {"Zaitsev Anton", "", "Зайцев Антон", ""},
        {"Pavlov Nikita", "Dynamo", "Павлов Никита", "Динамо"},
        {"Semyonov Fyodor", "Polar Bear", "Семёнов Фёдор", "Белый медведь"},
    };
    for (const auto &p : pullers)
        addPuller(state, QString::fromUtf8(p[english ? 0 : 2]), QString::fromUtf8(p[english ? 1 : 3]),
                  QStringLiteral("79,5"));

    SilentPrompter prompter;
    NoActions actions;
    FixedRandom random;
    Tournament tournament(state, prompter, actions, random);
    LiveFeed feed(state, tournament.fightRules());
    tournament.addChangeListener(&feed);

    HallDisplayWindow hall;
    QObject::connect(&feed, &LiveFeed::pictureChanged, &hall, &HallDisplayWindow::showPicture);
    hall.showPicture(feed.picture());
    hall.resize(size);
    hall.move(0, 0);
    hall.show();

    LiveServer server;
    server.publish(feed.sequence(), feed.page());
    QObject::connect(&feed, &LiveFeed::pageChanged, &server, &LiveServer::publish);
    if (port > 0 && !server.start({QHostAddress(QHostAddress::LocalHost)}, quint16(port)))
        usage(qPrintable(server.errorString()));

    Plan firstArm(tournament.fightRules(), -1);
    tournament.setPresenter(&firstArm);
    tournament.Button2Click();
    if (places)
        return app.exec();
    Plan otherArm(tournament.fightRules(), stayAt);
    tournament.setPresenter(&otherArm);
    tournament.Button2Click();
    return app.exec(); // the other arm ended before its N-th fight: its places
}
