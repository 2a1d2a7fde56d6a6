#include "journal/JournalFormat.h"

#include "engine/Interfaces.h"
#include "engine/Tournament.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

namespace armscore {

namespace {

const QLatin1String FormatName("Armscore event journal");
constexpr int MaxLines = 100000; // far beyond any table; bounds a damaged file

// Names of the controls as the window calls them, in the order of Control.
const char *const ControlNames[] = {
    "Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "Edit1", "Edit3",
    "Edit4", "Edit5", "ComboBox1", "Label3", "Label15", "Label16", "Label17", "Label23", "ProgressBar1",
};
static_assert(std::size(ControlNames) == ControlCount, "every control of the window has a journal name");

const char *const StandsNames[] = {"entry", "running", "between-arms", "over"};

QString columnKey(int number) { return QStringLiteral("RichEdit%1").arg(number); }

QByteArray checksumOf(const QJsonObject &payload)
{
    const QByteArray bytes = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// ---------------------------------------------------------------- writing

QJsonArray textsJson(const QStringList &texts)
{
    QJsonArray a;
    for (const QString &t : texts)
        a.append(t);
    return a;
}

template <size_t N>
QJsonArray intsJson(const std::array<int, N> &values, size_t from = 0)
{
    QJsonArray a;
    for (size_t i = from; i < N; ++i)
        a.append(values[i]);
    return a;
}

QJsonObject columnJson(const TextColumn &column)
{
    QString gray;
    gray.reserve(column.count());
    for (const Line &l : column.lines())
        gray.append(l.gray ? QLatin1Char('g') : QLatin1Char('b'));
    return {{QStringLiteral("lines"), textsJson(column.texts())}, {QStringLiteral("gray"), gray}};
}

QJsonObject payloadJson(const TournamentState &s, EventStands stands, const QJsonObject &sections,
                        const QDateTime &written)
{
    QJsonObject columns;
    for (int c = 1; c <= ColumnCount; ++c)
        columns.insert(columnKey(c), columnJson(s.column(columnAt(c))));

    QJsonArray records;
    for (int stage = 1; stage <= StageCount; ++stage)
        records.append(intsJson(s.undo.RecordedResults[stage]));

    QJsonArray ratingBackup;
    for (const QStringList &l : s.participants.RatingBackup)
        ratingBackup.append(textsJson(l));

    QJsonObject controls;
    for (int c = 0; c < ControlCount; ++c) {
        const ControlState &cs = s.control(Control(c));
        controls.insert(QLatin1String(ControlNames[c]),
                        QJsonObject{{QStringLiteral("visible"), cs.visible},
                                    {QStringLiteral("enabled"), cs.enabled},
                                    {QStringLiteral("text"), cs.text},
                                    {QStringLiteral("index"), cs.index}});
    }
    const int focus = int(s.window.Focus);
    const QString focusName = focus >= 0 && focus < ControlCount ? QLatin1String(ControlNames[focus]) : QString();

    return QJsonObject{
        {QStringLiteral("written"), written.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("stands"), QLatin1String(StandsNames[int(stands)])},
        {QStringLiteral("info"),
         QJsonObject{{QStringLiteral("EventType"), s.info.EventType},
                     {QStringLiteral("WeightClass"), s.info.WeightClass},
                     {QStringLiteral("Arm"), s.info.Arm},
                     {QStringLiteral("EventName"), s.info.EventName},
                     {QStringLiteral("Venue"), s.info.Venue},
                     {QStringLiteral("EventDate"), s.info.EventDate},
                     {QStringLiteral("TableNumber"), s.info.TableNumber},
                     {QStringLiteral("FirstTournamentArm"), s.info.FirstTournamentArm}}},
        {QStringLiteral("EnglishUi"), s.EnglishUi},
        {QStringLiteral("PullerCount"), s.PullerCount},
        {QStringLiteral("columns"), columns},
        {QStringLiteral("tour"),
         QJsonObject{{QStringLiteral("GroupACount"), intsJson(s.tour.GroupACount)},
                     {QStringLiteral("GroupBCount"), intsJson(s.tour.GroupBCount)},
                     {QStringLiteral("CarryA"), s.tour.CarryA},
                     {QStringLiteral("CarryB"), s.tour.CarryB},
                     {QStringLiteral("NoCarry"), s.tour.NoCarry},
                     {QStringLiteral("LastFightIndex"), s.tour.LastFightIndex},
                     {QStringLiteral("FightIndex"), s.tour.FightIndex},
                     {QStringLiteral("PairLine"), intsJson(s.tour.PairLine)},
                     {QStringLiteral("InGroupA"), intsJson(s.tour.InGroupA)}}},
        {QStringLiteral("undo"),
         QJsonObject{{QStringLiteral("RecordedResults"), records},
                     {QStringLiteral("LastShownFight"), intsJson(s.undo.LastShownFight, 1)},
                     {QStringLiteral("UndoInStage"), intsJson(s.undo.UndoInStage, 1)},
                     {QStringLiteral("UndoAtStageEnd"), intsJson(s.undo.UndoAtStageEnd, 1)},
                     {QStringLiteral("RestartRequested"), s.undo.RestartRequested},
                     {QStringLiteral("ReplayMode"), s.undo.ReplayMode}}},
        {QStringLiteral("draw"),
         QJsonObject{{QStringLiteral("DrawOrder"), textsJson(s.draw.DrawOrder)},
                     {QStringLiteral("DrawIndex"), intsJson(s.draw.DrawIndex)},
                     {QStringLiteral("LastDrawCount"), s.draw.LastDrawCount}}},
        {QStringLiteral("snapshots"),
         QJsonObject{{QStringLiteral("SnapshotNames"), textsJson(s.snapshots.SnapshotNames)},
                     {QStringLiteral("SnapshotLevels"), textsJson(s.snapshots.SnapshotLevels)},
                     {QStringLiteral("SnapshotTeams"), textsJson(s.snapshots.SnapshotTeams)},
                     {QStringLiteral("SnapshotWeights"), textsJson(s.snapshots.SnapshotWeights)}}},
        {QStringLiteral("fifthSixth"),
         QJsonObject{{QStringLiteral("FifthSixthWinner1"), s.fifthSixth.FifthSixthWinner1},
                     {QStringLiteral("FifthSixthLoser1"), s.fifthSixth.FifthSixthLoser1},
                     {QStringLiteral("FifthSixthWinner2"), s.fifthSixth.FifthSixthWinner2},
                     {QStringLiteral("FifthSixthLoser2"), s.fifthSixth.FifthSixthLoser2}}},
        {QStringLiteral("flags"),
         QJsonObject{{QStringLiteral("FirstArmDone"), s.flags.FirstArmDone},
                     {QStringLiteral("SecondArmRun"), s.flags.SecondArmRun},
                     {QStringLiteral("TournamentFinished"), s.flags.TournamentFinished},
                     {QStringLiteral("KeepEventInfo"), s.flags.KeepEventInfo},
                     {QStringLiteral("ReturnToEntry"), s.flags.ReturnToEntry}}},
        {QStringLiteral("register"),
         QJsonObject{{QStringLiteral("EditMode"), s.participants.EditMode},
                     {QStringLiteral("SelectedLine"), s.participants.SelectedLine},
                     {QStringLiteral("RatingBackup"), ratingBackup},
                     {QStringLiteral("RatingOtherCount"), s.participants.RatingOtherCount}}},
        {QStringLiteral("documents"),
         QJsonObject{{QStringLiteral("TempName"), s.documents.TempName},
                     {QStringLiteral("CurrentDocument"), s.documents.CurrentDocument},
                     {QStringLiteral("ProtocolSaved"), s.documents.ProtocolSaved},
                     {QStringLiteral("ResultOrder"), intsJson(s.documents.ResultOrder)}}},
        {QStringLiteral("window"),
         QJsonObject{{QStringLiteral("WindowCaption"), s.window.WindowCaption},
                     {QStringLiteral("ApplicationTitle"), s.window.ApplicationTitle},
                     {QStringLiteral("Focus"), focusName},
                     {QStringLiteral("controls"), controls}}},
        {QStringLiteral("sections"), sections},
    };
}

// ---------------------------------------------------------------- reading

// Reads fields and keeps the first one that is missing, of the wrong kind or
// out of range; later reads then do nothing.
class FieldReader {
public:
    bool ok() const { return m_bad.isEmpty(); }
    QString bad() const { return m_bad; }
    void fail(const QString &field)
    {
        if (m_bad.isEmpty())
            m_bad = field;
    }

    QJsonObject object(const QJsonObject &in, const char *key)
    {
        const QJsonValue v = in.value(QLatin1String(key));
        if (!v.isObject())
            fail(QLatin1String(key));
        return v.toObject();
    }
    QString text(const QJsonObject &in, const char *key)
    {
        const QJsonValue v = in.value(QLatin1String(key));
        if (!v.isString())
            fail(QLatin1String(key));
        return v.toString();
    }
    bool flag(const QJsonObject &in, const char *key)
    {
        const QJsonValue v = in.value(QLatin1String(key));
        if (!v.isBool())
            fail(QLatin1String(key));
        return v.toBool();
    }
    int integer(const QJsonValue &v, const QString &field, int min, int max)
    {
        // Only whole numbers in range: 1.5 or 1e300 is refused.
        const double d = v.toDouble();
        if (!v.isDouble() || d < min || d > max || d != std::floor(d)) {
            fail(field);
            return min;
        }
        return int(d);
    }
    int integer(const QJsonObject &in, const char *key, int min, int max)
    {
        return integer(in.value(QLatin1String(key)), QLatin1String(key), min, max);
    }
    QStringList texts(const QJsonValue &v, const QString &field)
    {
        QStringList out;
        if (!v.isArray() || v.toArray().size() > MaxLines) {
            fail(field);
            return out;
        }
        const QJsonArray a = v.toArray();
        out.reserve(a.size());
        for (const QJsonValue &e : a) {
            if (!e.isString()) {
                fail(field);
                return {};
            }
            out.append(e.toString());
        }
        return out;
    }
    QStringList texts(const QJsonObject &in, const char *key) { return texts(in.value(QLatin1String(key)), QLatin1String(key)); }
    // An array of exactly N - from integers into values[from..N).
    template <size_t N>
    void integers(const QJsonValue &v, const QString &field, std::array<int, N> &values, int min, int max,
                  size_t from = 0)
    {
        const QJsonArray a = v.toArray();
        if (!v.isArray() || size_t(a.size()) != N - from) {
            fail(field);
            return;
        }
        for (size_t i = from; i < N; ++i)
            values[i] = integer(a.at(qsizetype(i - from)), field, min, max);
    }
    template <size_t N>
    void integers(const QJsonObject &in, const char *key, std::array<int, N> &values, int min, int max,
                  size_t from = 0)
    {
        integers(in.value(QLatin1String(key)), QLatin1String(key), values, min, max, from);
    }

private:
    QString m_bad;
};

constexpr int IntMin = std::numeric_limits<int>::min();
constexpr int IntMax = std::numeric_limits<int>::max();

void readColumn(FieldReader &r, const QJsonObject &in, int number, TextColumn &column)
{
    const QString key = columnKey(number);
    const QJsonValue v = in.value(key);
    if (!v.isObject()) {
        r.fail(key);
        return;
    }
    const QJsonObject o = v.toObject();
    const QStringList lines = r.texts(o.value(QStringLiteral("lines")), key);
    const QJsonValue grayValue = o.value(QStringLiteral("gray"));
    const QString gray = grayValue.toString();
    if (!grayValue.isString() || gray.size() != lines.size()) {
        r.fail(key);
        return;
    }
    column.clear();
    for (int i = 0; i < lines.size(); ++i) {
        if (gray[i] != QLatin1Char('g') && gray[i] != QLatin1Char('b')) {
            r.fail(key);
            return;
        }
        column.append(lines[i], gray[i] == QLatin1Char('g'));
    }
}

bool validTempName(const QString &name)
{
    // Part of every work file's name: made of the 36 characters only, so that
    // a journal can never lead a path out of the work folder.
    static const QString Alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    if (name.isEmpty())
        return true;
    if (name.size() != 10)
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) { return Alphabet.contains(c); });
}

// A work file of this event: the temporary name and one of the four work files.
bool validWorkDocument(const QString &path, const QString &tempName)
{
    if (path.isEmpty())
        return true;
    const QString file = path.section(QLatin1Char('/'), -1);
    for (const char *suffix : {"Table1.docx", "Table2.docx", "Result.docx", "Res.docx"}) {
        if (file == tempName + QLatin1String(suffix))
            return true;
    }
    return false;
}

JournalCheck readPayload(const QJsonObject &p, JournalContents &out)
{
    FieldReader r;
    TournamentState &s = out.state;

    const QString stands = r.text(p, "stands");
    int standsIndex = -1;
    for (int i = 0; i < int(std::size(StandsNames)); ++i) {
        if (stands == QLatin1String(StandsNames[i]))
            standsIndex = i;
    }
    if (standsIndex < 0)
        r.fail(QStringLiteral("stands"));
    else
        out.stands = EventStands(standsIndex);
    out.written = QDateTime::fromString(r.text(p, "written"), Qt::ISODateWithMs);

    const QJsonObject info = r.object(p, "info");
    s.info.EventType = r.text(info, "EventType");
    s.info.WeightClass = r.text(info, "WeightClass");
    s.info.Arm = r.text(info, "Arm");
    s.info.EventName = r.text(info, "EventName");
    s.info.Venue = r.text(info, "Venue");
    s.info.EventDate = r.text(info, "EventDate");
    s.info.TableNumber = r.text(info, "TableNumber");
    s.info.FirstTournamentArm = r.text(info, "FirstTournamentArm");
    s.EnglishUi = r.integer(p, "EnglishUi", 0, 1);
    s.PullerCount = r.integer(p, "PullerCount", 0, MaxLines);

    const QJsonObject columns = r.object(p, "columns");
    for (int c = 1; c <= ColumnCount; ++c)
        readColumn(r, columns, c, s.column(columnAt(c)));
    if (r.ok() && s.PullerCount > s.lineCount(RichEdit::RichEdit1))
        r.fail(QStringLiteral("PullerCount"));

    const QJsonObject tour = r.object(p, "tour");
    r.integers(tour, "GroupACount", s.tour.GroupACount, IntMin, IntMax);
    r.integers(tour, "GroupBCount", s.tour.GroupBCount, IntMin, IntMax);
    s.tour.CarryA = r.integer(tour, "CarryA", 0, 1);
    s.tour.CarryB = r.integer(tour, "CarryB", 0, 1);
    s.tour.NoCarry = r.integer(tour, "NoCarry", 0, 1);
    s.tour.LastFightIndex = r.integer(tour, "LastFightIndex", IntMin, IntMax);
    s.tour.FightIndex = r.integer(tour, "FightIndex", IntMin, IntMax);
    r.integers(tour, "PairLine", s.tour.PairLine, IntMin, IntMax);
    r.integers(tour, "InGroupA", s.tour.InGroupA, 0, 1);

    const QJsonObject undo = r.object(p, "undo");
    const QJsonValue records = undo.value(QStringLiteral("RecordedResults"));
    if (!records.isArray() || records.toArray().size() != StageCount) {
        r.fail(QStringLiteral("RecordedResults"));
    } else {
        for (int stage = 1; stage <= StageCount; ++stage)
            r.integers(records.toArray().at(stage - 1), QStringLiteral("RecordedResults"), s.undo.RecordedResults[stage],
                       0, 2);
    }
    r.integers(undo, "LastShownFight", s.undo.LastShownFight, 0, FightSlots - 1, 1);
    r.integers(undo, "UndoInStage", s.undo.UndoInStage, 0, 1, 1);
    r.integers(undo, "UndoAtStageEnd", s.undo.UndoAtStageEnd, 0, 1, 1);
    s.undo.RestartRequested = r.integer(undo, "RestartRequested", 0, 1);
    s.undo.ReplayMode = r.integer(undo, "ReplayMode", 0, 1);

    const QJsonObject draw = r.object(p, "draw");
    s.draw.DrawOrder = r.texts(draw, "DrawOrder");
    r.integers(draw, "DrawIndex", s.draw.DrawIndex, 0, TableRows - 1);
    s.draw.LastDrawCount = r.integer(draw, "LastDrawCount", -1, MaxPullers);

    const QJsonObject snapshots = r.object(p, "snapshots");
    s.snapshots.SnapshotNames = r.texts(snapshots, "SnapshotNames");
    s.snapshots.SnapshotLevels = r.texts(snapshots, "SnapshotLevels");
    s.snapshots.SnapshotTeams = r.texts(snapshots, "SnapshotTeams");
    s.snapshots.SnapshotWeights = r.texts(snapshots, "SnapshotWeights");
    for (const QStringList *l : {&s.snapshots.SnapshotNames, &s.snapshots.SnapshotLevels, &s.snapshots.SnapshotTeams, &s.snapshots.SnapshotWeights}) {
        // Empty before the first start; otherwise room for every row and the one after.
        if (!l->isEmpty() && l->size() < TableRows)
            r.fail(QStringLiteral("snapshots"));
    }

    const QJsonObject fifthSixth = r.object(p, "fifthSixth");
    s.fifthSixth.FifthSixthWinner1 = r.text(fifthSixth, "FifthSixthWinner1");
    s.fifthSixth.FifthSixthLoser1 = r.text(fifthSixth, "FifthSixthLoser1");
    s.fifthSixth.FifthSixthWinner2 = r.text(fifthSixth, "FifthSixthWinner2");
    s.fifthSixth.FifthSixthLoser2 = r.text(fifthSixth, "FifthSixthLoser2");

    const QJsonObject flags = r.object(p, "flags");
    s.flags.FirstArmDone = r.integer(flags, "FirstArmDone", 0, 1);
    s.flags.SecondArmRun = r.integer(flags, "SecondArmRun", 0, 1);
    s.flags.TournamentFinished = r.integer(flags, "TournamentFinished", 0, 1);
    s.flags.KeepEventInfo = r.integer(flags, "KeepEventInfo", 0, 1);
    s.flags.ReturnToEntry = r.integer(flags, "ReturnToEntry", 0, 1);

    const QJsonObject reg = r.object(p, "register");
    s.participants.EditMode = r.integer(reg, "EditMode", 0, 1);
    s.participants.SelectedLine = r.integer(reg, "SelectedLine", -1, qMax(s.PullerCount, 0));
    const QJsonValue backup = reg.value(QStringLiteral("RatingBackup"));
    if (!backup.isArray() || backup.toArray().size() != int(s.participants.RatingBackup.size())) {
        r.fail(QStringLiteral("RatingBackup"));
    } else {
        for (size_t k = 0; k < s.participants.RatingBackup.size(); ++k)
            s.participants.RatingBackup[k] = r.texts(backup.toArray().at(qsizetype(k)), QStringLiteral("RatingBackup"));
    }
    s.participants.RatingOtherCount = r.integer(reg, "RatingOtherCount", 0, MaxLines);

    const QJsonObject documents = r.object(p, "documents");
    s.documents.TempName = r.text(documents, "TempName");
    if (r.ok() && !validTempName(s.documents.TempName))
        r.fail(QStringLiteral("TempName"));
    s.documents.CurrentDocument = r.text(documents, "CurrentDocument");
    if (r.ok() && !validWorkDocument(s.documents.CurrentDocument, s.documents.TempName))
        r.fail(QStringLiteral("CurrentDocument"));
    s.documents.ProtocolSaved = r.integer(documents, "ProtocolSaved", 0, 1);
    r.integers(documents, "ResultOrder", s.documents.ResultOrder, 0, int(s.documents.ResultOrder.size()) - 1);

    const QJsonObject window = r.object(p, "window");
    s.window.WindowCaption = r.text(window, "WindowCaption");
    s.window.ApplicationTitle = r.text(window, "ApplicationTitle");
    const QString focus = r.text(window, "Focus");
    s.window.Focus = Control::None;
    for (int c = 0; c < ControlCount; ++c) {
        if (focus == QLatin1String(ControlNames[c]))
            s.window.Focus = Control(c);
    }
    if (!focus.isEmpty() && s.window.Focus == Control::None)
        r.fail(QStringLiteral("Focus"));
    const QJsonObject controls = r.object(window, "controls");
    for (int c = 0; c < ControlCount; ++c) {
        const QJsonObject o = r.object(controls, ControlNames[c]);
        ControlState &cs = s.control(Control(c));
        cs.visible = r.flag(o, "visible");
        cs.enabled = r.flag(o, "enabled");
        cs.text = r.text(o, "text");
        cs.index = r.integer(o, "index", IntMin, IntMax);
    }
    out.sections = r.object(p, "sections");

    if (!r.ok())
        return {JournalProblem::BadContents, r.bad()};
    return {};
}

// The names of a list of rows, sorted, to compare two lists as multisets.
QStringList sortedNames(const TournamentState &s, const std::array<int, TableRows> *rows, int n)
{
    QStringList names;
    for (int k = 0; k < n; ++k)
        names.append(s.line(RichEdit::RichEdit1, rows ? (*rows)[k] : k));
    names.sort();
    return names;
}

JournalCheck checkMeaning(JournalContents &c)
{
    TournamentState &s = c.state;
    const int n = s.PullerCount;
    // A start with the same number of pullers re-uses the draw: it must take
    // every puller of the table once.
    if (s.draw.LastDrawCount >= 0 && s.draw.LastDrawCount == n && n > 0) {
        for (int k = 0; k < n; ++k) {
            if (s.draw.DrawIndex[k] >= n)
                return {JournalProblem::BadDraw, {}};
        }
        if (sortedNames(s, &s.draw.DrawIndex, n) != sortedNames(s, nullptr, n))
            return {JournalProblem::BadDraw, {}};
    }
    if (c.stands != EventStands::Running)
        return {};

    if (n < MinPullers || n > MaxPullers)
        return {JournalProblem::NotReplayable, QStringLiteral("a running tournament needs 4 to 32 pullers")};
    // The 1st Tour column of a running tournament is its draw.
    if (s.lineCount(RichEdit::RichEdit7) != n)
        return {JournalProblem::BadDraw, {}};
    QStringList drawn;
    for (int k = 0; k < n; ++k) {
        if (s.draw.DrawIndex[k] >= n || s.line(RichEdit::RichEdit7, k) != s.line(RichEdit::RichEdit1, s.draw.DrawIndex[k]))
            return {JournalProblem::BadDraw, {}};
        drawn.append(s.line(RichEdit::RichEdit7, k));
    }
    drawn.sort();
    if (drawn != sortedNames(s, nullptr, n))
        return {JournalProblem::BadDraw, {}};

    // A running tournament is checked on trial: it asks no question and
    // presses no button of the window.
    SilentPrompter prompter;
    NoActions actions;
    NoRandom random;
    Tournament trial(s, prompter, actions, random);
    QString why;
    if (!trial.findWaitingFight(&why))
        return {JournalProblem::NotReplayable, why};
    return {};
}

} // namespace

EventStands standsWhenIdle(const TournamentState &s)
{
    if (!s.flags.FirstArmDone)
        return EventStands::Entry;
    if (s.isOneArmEvent() || s.flags.SecondArmRun)
        return EventStands::Over;
    return EventStands::BetweenArms;
}

QByteArray encodeJournal(const TournamentState &state, EventStands stands, const QJsonObject &sections,
                         const QDateTime &written)
{
    // The payload is serialized once; the few fields around it are written
    // as they are, so that a reader sees the format and version first.
    const QByteArray payload = QJsonDocument(payloadJson(state, stands, sections, written)).toJson(QJsonDocument::Compact);
    const QByteArray checksum = QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex();
    QByteArray out;
    out.reserve(payload.size() + 160);
    out += "{\"format\":\"";
    out += FormatName.data();
    out += "\",\"version\":" + QByteArray::number(JournalVersion) + ",\"checksum\":\"sha256:" + checksum
        + "\",\"payload\":";
    out += payload;
    out += "}\n";
    return out;
}

JournalCheck decodeJournal(const QByteArray &bytes, JournalContents &out)
{
    if (bytes.trimmed().isEmpty())
        return {JournalProblem::CutShort, {}};
    if (bytes.size() > MaxJournalBytes)
        return {JournalProblem::NotAJournal, {}};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        // A document that stops early fails within its last few bytes (an
        // unfinished literal, string or escape); a fault further in is damage
        // of another kind.
        const bool cutShort = error.offset >= bytes.trimmed().size() - 8;
        return {cutShort ? JournalProblem::CutShort : JournalProblem::NotAJournal,
                cutShort ? QString() : QStringLiteral("byte %1: %2").arg(error.offset).arg(error.errorString())};
    }
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value(QStringLiteral("format")).toString() != FormatName)
        return {JournalProblem::NotAJournal, {}};
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (!version.isDouble() || version.toDouble() != JournalVersion)
        return {JournalProblem::UnknownVersion, version.isDouble() ? QString::number(version.toDouble()) : QString()};
    const QJsonValue payload = root.value(QStringLiteral("payload"));
    if (!payload.isObject())
        return {JournalProblem::BadContents, QStringLiteral("payload")};
    const QString expected = root.value(QStringLiteral("checksum")).toString();
    if (expected != QString::fromLatin1("sha256:" + checksumOf(payload.toObject())))
        return {JournalProblem::WrongChecksum, {}};

    JournalContents contents;
    JournalCheck check = readPayload(payload.toObject(), contents);
    if (check.ok())
        check = checkMeaning(contents);
    if (check.ok())
        out = std::move(contents);
    return check;
}

bool worthRestoring(const JournalContents &c)
{
    const TournamentState &s = c.state;
    if (c.stands != EventStands::Entry || s.PullerCount > 0)
        return true;
    for (const QString *t : {&s.info.EventType, &s.info.WeightClass, &s.info.Arm, &s.info.EventName, &s.info.Venue, &s.info.EventDate,
                             &s.info.TableNumber}) {
        if (!t->isEmpty())
            return true;
    }
    return false;
}

} // namespace armscore
