/*
 * Turns the state of the tournament into a picture of this table and into numbered JSON page data.
 * Changes arrive through tournamentChanged() or refresh() and go to update(), which compares
 * pictures, publishes a new one to the board and emits pictureChanged(). Changes on the board
 * arrive through its handler and go to boardChanged(), which renews the cached JSON of finished
 * classes and standings. Both paths end in rebuildPage(), which raises the number, joins the parts
 * and emits pageChanged().
 */
#include "live/LiveFeed.h"

#include "live/LiveCaptions.h"
#include "live/PictureFromState.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace armscore {

namespace {

QJsonObject toJson(const FinishedClass &f)
{
    // The keys of a place match those in the JSON of a LivePicture, so both lists of places have
    // one shape.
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
    return {{QStringLiteral("team"), t.team},
            {QStringLiteral("points"), t.points},
            {QStringLiteral("places"), places},
            {QStringLiteral("rank"), t.rank}};
}

// Takes arrays and objects only, as a QJsonDocument holds nothing else at its top; a plain string
// or number would come out as {}. Compact output has no line breaks, which LiveServer relies on
// when it sends a page as a single "data:" line of an event stream.
QByteArray compact(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// The page's texts in both languages: the same in every update.
const QByteArray &texts()
{
    // Built on the first call and kept, so later pages only copy the bytes.
    static const QByteArray both =
        compact(QJsonObject{{QStringLiteral("en"), pageTexts(true)}, {QStringLiteral("ru"), pageTexts(false)}});
    return both;
}

} // namespace

LiveFeed::LiveFeed(const TournamentState &state, const FightRules &rules, QObject *parent)
    : QObject(parent), m_state(state), m_rules(rules)
{
    // The state and the rules are held by reference and must outlive the feed. The picture goes to
    // the built-in local board first, so that page 1 already exists when the constructor returns;
    // nobody can be connected to the signals yet.
    m_picture = pictureFromState(m_state, m_rules.stageOnScreen());
    m_board->publishTable(m_picture);
    boardChanged();
    connect(&m_fresh, &QTimer::timeout, this, &LiveFeed::rebuildPage);
}

void LiveFeed::setFreshEvery(int milliseconds)
{
    // Stopping first makes zero or a negative value switch the repetition off. The page already
    // built keeps its old freshMs until the next rebuild.
    m_fresh.stop();
    if (milliseconds <= 0)
        return;
    m_fresh.setInterval(milliseconds);
    if (!m_fresh.isActive())
        m_fresh.start();
}

LiveFeed::~LiveFeed()
{
    // The handler captures this feed, and a board set from outside lives on after it, so the
    // handler must go before the feed does.
    if (m_board)
        m_board->setChangedHandler(nullptr);
}

void LiveFeed::setBoard(CompetitionBoard *board)
{
    // The old board is still used here, which is why it has to be alive when it is replaced.
    // Without this call it would go on reporting its changes to a feed that reads another board.
    m_board->setChangedHandler(nullptr);
    m_board = board ? board : &m_local;
    m_board->setChangedHandler([this] { boardChanged(); });
    // The new board gets the current picture at once rather than at the next change, and the
    // cached board part is then rebuilt from it.
    m_board->publishTable(m_picture);
    boardChanged();
}

void LiveFeed::tournamentChanged(Change change)
{
    // m_running is true from the start or a correction until the end, a return to entry or
    // quitting; only refresh() reads it. Start builds no picture, because the first Shown does.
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
    case Change::Correction:
        m_running = true; // the next showing or the end follows
        break;
    case Change::Information:
    case Change::Window:
        // The event's texts or the language changed; the rating order after the end.
        update(false);
        break;
    case Change::Decision:
    case Change::Back:
    case Change::Register:
    case Change::Documents:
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
    // An unchanged picture makes no new page, but an end goes on regardless, since the class must
    // still be handed to the board as finished.
    if (picture == m_picture && !tournamentEnded)
        return;
    // Compared before m_picture is overwritten; afterwards the two would always be equal.
    const bool changed = picture != m_picture;
    m_picture = picture;
    m_board->publishTable(m_picture);
    if (changed)
        emit pictureChanged(m_picture);
    // An end adds a finished class, so the cached board part is renewed too. Otherwise only the
    // picture differs and the cached part is used again.
    if (tournamentEnded) {
        FinishedClass finished = finishedClassFromState(m_state);
        finished.endedAt = QDateTime::currentDateTime();
        m_board->classFinished(finished);
        boardChanged();
    } else {
        rebuildPage();
    }
}

void LiveFeed::boardChanged()
{
    m_boardPart = boardPart(*m_board);
    rebuildPage();
}

void LiveFeed::rebuildPage()
{
    // The first page gets number 1, which leaves 0 free for LiveServer to mean that there is no
    // page yet. A rebuild by the timer takes a new number too, even if only the times differ.
    m_page = page(++m_sequence, m_picture.english, *m_board, m_boardPart, m_fresh.isActive() ? m_fresh.interval() : 0);
    emit pageChanged(m_sequence, m_page);
}

LiveFeed::BoardPart LiveFeed::boardPart(const CompetitionBoard &board)
{
    QJsonArray finished;
    for (const FinishedClass &f : board.finishedClasses())
        finished.append(toJson(f));
    QJsonArray standings;
    for (const TeamStanding &t : board.standings())
        standings.append(toJson(t));
    return {compact(finished), compact(standings)};
}

QByteArray LiveFeed::page(quint64 sequence, bool english, const CompetitionBoard &board, const BoardPart &part,
                          int freshMs)
{
    // Another table with when it was last heard from (this one is heard all the time).
    QJsonArray tables;
    const QList<LivePicture> pictures = board.tables();
    const QList<qint64> heard = board.heardAt();
    // The two lists belong together by index. A table without a time, or beyond the end of the
    // shorter list, reads as 0 and gets no heardAt. The time goes in as a double, which holds
    // milliseconds since the epoch exactly.
    for (qsizetype k = 0; k < pictures.size(); ++k) {
        QJsonObject table = toJson(pictures[k]);
        if (heard.value(k, 0) > 0)
            table.insert(QStringLiteral("heardAt"), double(heard.value(k)));
        tables.append(table);
    }
    // {"seq", "lang", "at", "competition", "readAt", "staleAfterMs",
    // "heartbeatMs", "freshMs", "texts", "tables", "finished", "standings"}, put
    // together from parts that are JSON already. The times are this
    // computer's (ms since the epoch), so that the page can tell their age.
    QByteArray out;
    out.reserve(texts().size() + part.finished.size() + part.standings.size() + 4096);
    out += "{\"seq\":" + QByteArray::number(sequence);
    out += english ? ",\"lang\":\"en\"" : ",\"lang\":\"ru\"";
    out += ",\"at\":" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    // The name needs JSON escaping, but a document cannot hold a bare string. It is wrapped in an
    // array and the brackets are cut off again: Cup becomes ["Cup"], then "Cup".
    out += ",\"competition\":" + compact(QJsonArray{board.competitionName()}).mid(1).chopped(1);
    out += ",\"readAt\":" + QByteArray::number(board.readAt());
    out += ",\"staleAfterMs\":" + QByteArray::number(board.staleAfterMs());
    out += ",\"heartbeatMs\":" + QByteArray::number(board.heartbeatMs());
    out += ",\"freshMs\":" + QByteArray::number(freshMs);
    out += ",\"texts\":" + texts();
    out += ",\"tables\":" + compact(tables);
    out += ",\"finished\":" + part.finished;
    out += ",\"standings\":" + part.standings;
    out += '}';
    return out;
}

QByteArray LiveFeed::pageOf(quint64 sequence, const LivePicture &picture, const CompetitionBoard &board)
{
    // Uses no cache and leaves freshMs at 0, the value for a page that is not renewed on a timer.
    return page(sequence, picture.english, board, boardPart(board));
}

} // namespace armscore
