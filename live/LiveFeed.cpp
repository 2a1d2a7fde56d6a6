#include "live/LiveFeed.h"

#include "live/LiveCaptions.h"
#include "live/PictureFromState.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace armscore {

namespace {

QJsonObject toJson(const FinishedClass &f)
{
    QJsonArray places;
    for (const LivePlace &p : f.places)
        places.append(QJsonObject{{QStringLiteral("place"), p.place},
                                  {QStringLiteral("name"), p.name},
                                  {QStringLiteral("team"), p.team},
                                  {QStringLiteral("score"), p.score}});
    return {
        {QStringLiteral("table"), f.table},
        {QStringLiteral("eventName"), f.eventName},
        {QStringLiteral("weightClass"), f.weightClass},
        {QStringLiteral("arm"), toJson(f.arm)},
        {QStringLiteral("eventType"), toJson(f.eventType)},
        {QStringLiteral("pullers"), f.pullerCount},
        {QStringLiteral("places"), places},
        {QStringLiteral("endedAt"), f.endedAt.toString(Qt::ISODate)},
    };
}

QJsonObject toJson(const TeamStanding &t)
{
    QJsonArray places;
    for (int n : t.places)
        places.append(n);
    return {{QStringLiteral("team"), t.team}, {QStringLiteral("points"), t.points}, {QStringLiteral("places"), places}};
}

const QJsonObject &texts()
{
    static const QJsonObject both{{QStringLiteral("en"), pageTexts(true)}, {QStringLiteral("ru"), pageTexts(false)}};
    return both;
}

} // namespace

LiveFeed::LiveFeed(const TournamentState &state, const FightRules &rules, QObject *parent)
    : QObject(parent), m_state(state), m_rules(rules)
{
    m_picture = pictureFromState(m_state, m_rules.stageOnScreen());
    m_board->publishTable(m_picture);
    rebuildPage();
}

LiveFeed::~LiveFeed()
{
    if (m_board)
        m_board->setChangedHandler(nullptr);
}

void LiveFeed::setBoard(CompetitionBoard *board)
{
    m_board->setChangedHandler(nullptr);
    m_board = board ? board : &m_local;
    m_board->setChangedHandler([this] { rebuildPage(); });
    m_board->publishTable(m_picture);
    rebuildPage();
}

void LiveFeed::tournamentChanged(Change change)
{
    switch (change) {
    case Change::Start:
        m_running = true;
        break;
    case Change::Shown:
        m_running = true;
        update(false);
        break;
    case Change::End:
        m_running = false;
        update(true);
        break;
    case Change::ReturnToEntry:
    case Change::Quit:
        m_running = false;
        update(false);
        break;
    case Change::Decision:
    case Change::Back:
        break; // the next showing or the end follows at once
    }
}

void LiveFeed::refresh()
{
    // Between two dialogs of a running tournament the state is on its way
    // from one fight to the next.
    if (m_running && m_rules.stageOnScreen() == 0)
        return;
    update(false);
}

void LiveFeed::update(bool tournamentEnded)
{
    const LivePicture picture = pictureFromState(m_state, m_rules.stageOnScreen());
    if (picture == m_picture && !tournamentEnded)
        return;
    const bool changed = picture != m_picture;
    m_picture = picture;
    m_board->publishTable(m_picture);
    if (tournamentEnded) {
        FinishedClass finished = finishedClassFromState(m_state);
        finished.endedAt = QDateTime::currentDateTime();
        m_board->classFinished(finished);
    }
    if (changed)
        emit pictureChanged(m_picture);
    rebuildPage();
}

void LiveFeed::rebuildPage()
{
    m_page = pageOf(++m_sequence, m_picture, *m_board);
    emit pageChanged(m_sequence, m_page);
}

QByteArray LiveFeed::pageOf(quint64 sequence, const LivePicture &picture, const CompetitionBoard &board)
{
    QJsonArray tables;
    for (const LivePicture &table : board.tables())
        tables.append(toJson(table));
    QJsonArray finished;
    for (const FinishedClass &f : board.finishedClasses())
        finished.append(toJson(f));
    QJsonArray standings;
    for (const TeamStanding &t : board.standings())
        standings.append(toJson(t));
    const QJsonObject page{
        {QStringLiteral("seq"), qint64(sequence)},
        {QStringLiteral("lang"), picture.english ? QStringLiteral("en") : QStringLiteral("ru")},
        {QStringLiteral("texts"), texts()},
        {QStringLiteral("tables"), tables},
        {QStringLiteral("finished"), finished},
        {QStringLiteral("standings"), standings},
    };
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

} // namespace armscore
