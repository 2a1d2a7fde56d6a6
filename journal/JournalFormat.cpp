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
#include <tuple>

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

// GroupACount and GroupBCount are kept for indexes 0..7, as journals have
// always held them; the state's entry 8 (counted by the 7th Tour, never read)
// is not kept.
constexpr size_t JournalTourCounters = 8;
static_assert(JournalTourCounters <= size_t(TourCount + 2));

QString columnKey(int number) { return QStringLiteral("RichEdit%1").arg(number); }

QByteArray checksumOf(const QJsonObject &payload)
{
    const QByteArray bytes = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

constexpr int IntMin = std::numeric_limits<int>::min();
constexpr int IntMax = std::numeric_limits<int>::max();

// What a reader accepts of a whole number (an on/off flag is 0 or 1), and for
// an array how many leading entries the journal leaves out (stage 0 and the
// like are never used).
struct Range {
    int min = IntMin;
    int max = IntMax;
    size_t from = 0;
    size_t to = SIZE_MAX; // one past the last entry kept (default: all)
    // A field added to the format later: a journal written before it has none,
    // and the part's default stands.
    bool optional = false;
};
constexpr Range Flag{0, 1};

// ---------------------------------------------------------------- the field tables
//
// Each part of the state is written and read by walking one table: a generic
// lambda that names every field the journal keeps, in the order it is read
// (the first bad field is the one reported), with the range a reader accepts.
// `f.check(name, ok)` is a condition that the reader tests at that point.

constexpr auto InfoFields = [](auto &p, auto &&f) {
    f("EventType", p.EventType);
    f("WeightClass", p.WeightClass);
    f("Arm", p.Arm);
    f("EventName", p.EventName);
    f("Venue", p.Venue);
    f("EventDate", p.EventDate);
    f("TableNumber", p.TableNumber);
    f("KeepTeamsApart", p.KeepTeamsApart, Range{.min = 0, .max = 1, .optional = true});
    f("FirstTournamentArm", p.FirstTournamentArm);
    f("Division", p.Division, Range{.optional = true});
    f("ClassId", p.ClassId, Range{.optional = true});
};

// A group holds at most every puller, a tour at most FightSlots fights; a
// pair's first line moves two lines a fight from -2, and a back button may
// move it on once more.
constexpr auto TourFields = [](auto &p, auto &&f) {
    f("GroupACount", p.GroupACount, Range{.min = 0, .max = MaxPullers, .to = JournalTourCounters});
    f("GroupBCount", p.GroupBCount, Range{.min = 0, .max = MaxPullers, .to = JournalTourCounters});
    f("CarryA", p.CarryA, Flag);
    f("CarryB", p.CarryB, Flag);
    f("NoCarry", p.NoCarry, Flag);
    f("LastFightIndex", p.LastFightIndex, Range{-1, FightSlots});
    f("FightIndex", p.FightIndex, Range{0, FightSlots});
    f("PairLine", p.PairLine, Range{-2, 2 * FightSlots + 4});
    f("InGroupA", p.InGroupA, Flag);
};

constexpr auto UndoFields = [](auto &p, auto &&f) {
    f("RecordedResults", p.RecordedResults, Range{0, 2, 1});
    f("LastShownFight", p.LastShownFight, Range{0, FightSlots - 1, 1});
    f("UndoInStage", p.UndoInStage, Range{0, 1, 1});
    f("UndoAtStageEnd", p.UndoAtStageEnd, Range{0, 1, 1});
    f("RestartRequested", p.RestartRequested, Flag);
    f("ReplayMode", p.ReplayMode, Flag);
};

constexpr auto DrawFields = [](auto &p, auto &&f) {
    f("DrawOrder", p.DrawOrder);
    f("DrawIndex", p.DrawIndex, Range{0, TableRows - 1});
    f("LastDrawCount", p.LastDrawCount, Range{-1, MaxPullers});
};

constexpr auto SnapshotFields = [](auto &p, auto &&f) {
    f("SnapshotNames", p.SnapshotNames);
    f("SnapshotLevels", p.SnapshotLevels);
    f("SnapshotTeams", p.SnapshotTeams);
    f("SnapshotWeights", p.SnapshotWeights);
    // Empty before the first start; otherwise room for every row and the one after.
    for (const QStringList *l : {&p.SnapshotNames, &p.SnapshotLevels, &p.SnapshotTeams, &p.SnapshotWeights})
        f.check("snapshots", l->isEmpty() || l->size() >= TableRows);
};

constexpr auto FifthSixthFields = [](auto &p, auto &&f) {
    f("FifthSixthWinner1", p.FifthSixthWinner1);
    f("FifthSixthLoser1", p.FifthSixthLoser1);
    f("FifthSixthWinner2", p.FifthSixthWinner2);
    f("FifthSixthLoser2", p.FifthSixthLoser2);
};

constexpr auto FlagFields = [](auto &p, auto &&f) {
    f("FirstArmDone", p.FirstArmDone, Flag);
    f("SecondArmRun", p.SecondArmRun, Flag);
    f("TournamentFinished", p.TournamentFinished, Flag);
    f("KeepEventInfo", p.KeepEventInfo, Flag);
    f("ReturnToEntry", p.ReturnToEntry, Flag);
};

// EditedLine is not kept: a restored edit ends at the next "Save Changes".
constexpr auto RegisterFields = [](auto &p, auto &&f, int pullers) {
    f("EditMode", p.EditMode, Flag);
    f("SelectedLine", p.SelectedLine, Range{-1, qMax(pullers, 0)});
    f("RatingBackup", p.RatingBackup);
    f("RatingOtherCount", p.RatingOtherCount, Range{0, TableRows});
};

bool validTempName(const QString &name);
bool validWorkDocument(const QString &path, const QString &tempName);

constexpr auto DocumentFields = [](auto &p, auto &&f) {
    f("TempName", p.TempName);
    f.check("TempName", validTempName(p.TempName));
    f("CurrentDocument", p.CurrentDocument);
    f.check("CurrentDocument", validWorkDocument(p.CurrentDocument, p.TempName));
    f("ProtocolSaved", p.ProtocolSaved, Flag);
    f("ResultOrder", p.ResultOrder, Range{0, int(std::tuple_size_v<decltype(p.ResultOrder)>) - 1});
};

constexpr auto WindowFields = [](auto &p, auto &&f) {
    f("WindowCaption", p.WindowCaption);
    f("ApplicationTitle", p.ApplicationTitle);
    f("Focus", p.Focus);
    f("controls", p.controls);
};

// ---------------------------------------------------------------- writing

QString controlName(Control c)
{
    const int i = int(c);
    return i >= 0 && i < ControlCount ? QLatin1String(ControlNames[i]) : QString();
}

// Turns each field into JSON: flags as 0 or 1, arrays from their first kept entry.
class PartWriter {
public:
    QJsonObject out;

    template <class T>
    void operator()(const char *name, const T &value, Range range = {})
    {
        out.insert(QLatin1String(name), json(value, range));
    }
    void check(const char *, bool) {}

private:
    static QJsonValue json(const QString &v, Range) { return v; }
    static QJsonValue json(int v, Range) { return v; }
    static QJsonValue json(bool v, Range) { return int(v); }
    static QJsonValue json(Control v, Range) { return controlName(v); }
    static QJsonValue json(const QStringList &v, Range)
    {
        QJsonArray a;
        for (const QString &t : v)
            a.append(t);
        return a;
    }
    static QJsonValue json(const ControlState &cs, Range)
    {
        return QJsonObject{{QStringLiteral("visible"), cs.visible},
                           {QStringLiteral("enabled"), cs.enabled},
                           {QStringLiteral("text"), cs.text},
                           {QStringLiteral("index"), cs.index}};
    }
    static QJsonValue json(const std::array<ControlState, ControlCount> &controls, Range)
    {
        QJsonObject o;
        for (int c = 0; c < ControlCount; ++c)
            o.insert(QLatin1String(ControlNames[c]), json(controls[size_t(c)], {}));
        return o;
    }
    // Nested arrays keep the range for their elements, all of which are written.
    template <class T, size_t N>
    static QJsonValue json(const std::array<T, N> &values, Range range)
    {
        QJsonArray a;
        for (size_t i = range.from; i < std::min(N, range.to); ++i)
            a.append(json(values[i], Range{range.min, range.max}));
        return a;
    }
};

template <class Part, class Fields, class... Extra>
QJsonObject writePart(const Part &part, Fields fields, Extra... extra)
{
    PartWriter writer;
    fields(part, writer, extra...);
    return writer.out;
}

QJsonObject columnJson(const TextColumn &column)
{
    QString gray;
    gray.reserve(column.count());
    for (const Line &l : column.lines())
        gray.append(l.gray ? QLatin1Char('g') : QLatin1Char('b'));
    QJsonArray lines;
    for (const Line &l : column.lines())
        lines.append(l.text);
    return {{QStringLiteral("lines"), lines}, {QStringLiteral("gray"), gray}};
}

// The fight log: one object a decision, in order, with when it was decided
// (an empty text when that is not known); the same for the decisions a
// correction left pending.
QJsonArray fightsJson(const QVector<LoggedFight> &fights)
{
    QJsonArray out;
    for (const LoggedFight &f : fights)
        out.append(QJsonObject{
            {QStringLiteral("stage"), f.stage},
            {QStringLiteral("fight"), f.fight},
            {QStringLiteral("groupA"), int(f.groupA)},
            {QStringLiteral("secondArm"), int(f.secondArm)},
            {QStringLiteral("upper"), f.upper},
            {QStringLiteral("lower"), f.lower},
            {QStringLiteral("winner"), f.winner},
            {QStringLiteral("decidedAt"), f.decidedAt.isValid() ? f.decidedAt.toUTC().toString(Qt::ISODateWithMs) : QString()},
        });
    return out;
}

QJsonObject logJson(const FightLog &log)
{
    return {{QStringLiteral("fights"), fightsJson(log.fights())},
            {QStringLiteral("pending"), fightsJson(log.pending)},
            {QStringLiteral("reopened"), int(log.reopened)}};
}

QJsonObject payloadJson(const TournamentState &s, EventStands stands, const QJsonObject &sections,
                        const QDateTime &written)
{
    QJsonObject columns;
    for (int c = 1; c <= ColumnCount; ++c)
        columns.insert(columnKey(c), columnJson(s.column(columnAt(c))));
    return QJsonObject{
        {QStringLiteral("written"), written.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("stands"), QLatin1String(StandsNames[int(stands)])},
        {QStringLiteral("info"), writePart(s.info, InfoFields)},
        {QStringLiteral("EnglishUi"), int(s.EnglishUi)},
        {QStringLiteral("PullerCount"), s.PullerCount},
        {QStringLiteral("columns"), columns},
        {QStringLiteral("tour"), writePart(s.tour, TourFields)},
        {QStringLiteral("undo"), writePart(s.undo, UndoFields)},
        {QStringLiteral("log"), logJson(s.log)},
        {QStringLiteral("draw"), writePart(s.draw, DrawFields)},
        {QStringLiteral("snapshots"), writePart(s.snapshots, SnapshotFields)},
        {QStringLiteral("fifthSixth"), writePart(s.fifthSixth, FifthSixthFields)},
        {QStringLiteral("flags"), writePart(s.flags, FlagFields)},
        {QStringLiteral("register"), writePart(s.participants, RegisterFields, s.PullerCount)},
        {QStringLiteral("documents"), writePart(s.documents, DocumentFields)},
        {QStringLiteral("window"), writePart(s.window, WindowFields)},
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

    QJsonObject object(const QJsonValue &v, const QString &field)
    {
        if (!v.isObject())
            fail(field);
        return v.toObject();
    }
    QJsonObject object(const QJsonObject &in, const char *key) { return object(in.value(QLatin1String(key)), QLatin1String(key)); }
    QString text(const QJsonValue &v, const QString &field)
    {
        if (!v.isString())
            fail(field);
        return v.toString();
    }
    QString text(const QJsonObject &in, const char *key) { return text(in.value(QLatin1String(key)), QLatin1String(key)); }
    bool flag(const QJsonValue &v, const QString &field)
    {
        if (!v.isBool())
            fail(field);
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

private:
    QString m_bad;
};

// Reads each field of a table from its part's JSON object, into the part.
class PartReader {
public:
    PartReader(FieldReader &reader, const QJsonObject &in) : m_r(reader), m_in(in) {}

    template <class T>
    void operator()(const char *name, T &value, Range range = {})
    {
        if (range.optional && !m_in.contains(QLatin1String(name)))
            return;
        read(m_in.value(QLatin1String(name)), QLatin1String(name), value, range);
    }
    void check(const char *name, bool ok)
    {
        if (m_r.ok() && !ok)
            m_r.fail(QLatin1String(name));
    }

private:
    void read(const QJsonValue &v, const QString &field, QString &out, Range) { out = m_r.text(v, field); }
    void read(const QJsonValue &v, const QString &field, QStringList &out, Range) { out = m_r.texts(v, field); }
    void read(const QJsonValue &v, const QString &field, int &out, Range range)
    {
        out = m_r.integer(v, field, range.min, range.max);
    }
    void read(const QJsonValue &v, const QString &field, bool &out, Range range)
    {
        out = m_r.integer(v, field, range.min, range.max) != 0;
    }
    void read(const QJsonValue &v, const QString &field, Control &out, Range)
    {
        const QString name = m_r.text(v, field);
        out = Control::None;
        for (int c = 0; c < ControlCount; ++c) {
            if (name == QLatin1String(ControlNames[c]))
                out = Control(c);
        }
        if (!name.isEmpty() && out == Control::None)
            m_r.fail(field);
    }
    void read(const QJsonValue &v, const QString &field, std::array<ControlState, ControlCount> &controls, Range)
    {
        const QJsonObject all = m_r.object(v, field);
        for (int c = 0; c < ControlCount; ++c) {
            const QString name = QLatin1String(ControlNames[c]);
            const QJsonObject o = m_r.object(all.value(name), name);
            ControlState &cs = controls[size_t(c)];
            cs.visible = m_r.flag(o.value(QStringLiteral("visible")), QStringLiteral("visible"));
            cs.enabled = m_r.flag(o.value(QStringLiteral("enabled")), QStringLiteral("enabled"));
            cs.text = m_r.text(o.value(QStringLiteral("text")), QStringLiteral("text"));
            cs.index = m_r.integer(o.value(QStringLiteral("index")), QStringLiteral("index"), IntMin, IntMax);
        }
    }
    // Exactly the kept entries into values[from..to); nested arrays read the
    // same range for their own elements, all of which are kept.
    template <class T, size_t N>
    void read(const QJsonValue &v, const QString &field, std::array<T, N> &values, Range range)
    {
        const size_t end = std::min(N, range.to);
        const QJsonArray a = v.toArray();
        if (!v.isArray() || size_t(a.size()) != end - range.from) {
            m_r.fail(field);
            return;
        }
        for (size_t i = range.from; i < end; ++i)
            read(a.at(qsizetype(i - range.from)), field, values[i], Range{range.min, range.max});
    }

    FieldReader &m_r;
    const QJsonObject &m_in;
};

template <class Part, class Fields, class... Extra>
void readPart(FieldReader &r, const QJsonObject &payload, const char *key, Part &part, Fields fields, Extra... extra)
{
    const QJsonObject in = r.object(payload, key);
    PartReader reader(r, in);
    fields(part, reader, extra...);
}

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

QVector<LoggedFight> readFights(FieldReader &r, const QJsonObject &in, const char *key)
{
    QVector<LoggedFight> out;
    const QJsonValue fights = in.value(QLatin1String(key));
    if (!fights.isArray() || fights.toArray().size() > MaxLines) {
        r.fail(QLatin1String(key));
        return out;
    }
    for (const QJsonValue &v : fights.toArray()) {
        const QJsonObject o = r.object(v, QLatin1String(key));
        LoggedFight f;
        f.stage = r.integer(o, "stage", 1, StageCount);
        f.fight = r.integer(o, "fight", 0, FightSlots - 1);
        f.groupA = r.integer(o, "groupA", 0, 1) != 0;
        f.secondArm = r.integer(o, "secondArm", 0, 1) != 0;
        f.upper = r.text(o, "upper");
        f.lower = r.text(o, "lower");
        f.winner = r.integer(o, "winner", 1, 2);
        const QString decided = r.text(o, "decidedAt");
        if (!decided.isEmpty()) {
            f.decidedAt = QDateTime::fromString(decided, Qt::ISODateWithMs);
            if (!f.decidedAt.isValid())
                r.fail(QStringLiteral("decidedAt"));
        }
        if (!r.ok())
            return {};
        out.append(f);
    }
    return out;
}

void readLog(FieldReader &r, const QJsonObject &payload, FightLog &log)
{
    const QJsonObject in = r.object(payload, "log");
    log.clear();
    for (const LoggedFight &f : readFights(r, in, "fights"))
        log.append(f);
    log.pending = readFights(r, in, "pending");
    log.reopened = r.integer(in, "reopened", 0, 1) != 0;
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

JournalCheck readPayload(const QJsonObject &p, int version, JournalContents &out)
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

    readPart(r, p, "info", s.info, InfoFields);
    s.EnglishUi = r.integer(p, "EnglishUi", 0, 1) != 0;
    s.PullerCount = r.integer(p, "PullerCount", 0, MaxPullers);
    const QJsonObject columns = r.object(p, "columns");
    for (int c = 1; c <= ColumnCount; ++c)
        readColumn(r, columns, c, s.column(columnAt(c)));
    if (r.ok() && s.PullerCount > s.lineCount(RichEdit::RichEdit1))
        r.fail(QStringLiteral("PullerCount"));

    readPart(r, p, "tour", s.tour, TourFields);
    readPart(r, p, "undo", s.undo, UndoFields);
    if (version >= 2)
        readLog(r, p, s.log);
    readPart(r, p, "draw", s.draw, DrawFields);
    readPart(r, p, "snapshots", s.snapshots, SnapshotFields);
    readPart(r, p, "fifthSixth", s.fifthSixth, FifthSixthFields);
    readPart(r, p, "flags", s.flags, FlagFields);
    readPart(r, p, "register", s.participants, RegisterFields, s.PullerCount);
    readPart(r, p, "documents", s.documents, DocumentFields);
    readPart(r, p, "window", s.window, WindowFields);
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

// A journal of the first version keeps no fight log: the running arm's is
// made once by replaying the recorded results, those of a running tournament
// up to the fight that waits, those of a finished one to its end.
JournalCheck rebuildLog(JournalContents &c)
{
    TournamentState &s = c.state;
    SilentPrompter prompter;
    NoActions actions;
    NoRandom random;
    Tournament trial(s, prompter, actions, random);
    if (c.stands == EventStands::Running) {
        QString why;
        if (!trial.rebuildRunningLog(&why))
            return {JournalProblem::NotReplayable, why};
    } else if (s.flags.FirstArmDone) {
        // A finished tournament whose bracket is still shown; without one (or
        // when its records do not replay) the log stays empty and nothing
        // of it can be corrected.
        trial.rebuildFinishedLog();
    }
    return {};
}

// `withLog`: the running tournament's fight log is checked as well (the
// fight that waits after it); without, only the draw.
JournalCheck checkMeaning(JournalContents &c, bool withLog)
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

    if (!withLog)
        return {};
    // The fight log of a running tournament tells which fight waits.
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
    const double number = version.toDouble();
    if (!version.isDouble() || number < OldestJournalVersion || number > JournalVersion || number != std::floor(number))
        return {JournalProblem::UnknownVersion, version.isDouble() ? QString::number(number) : QString()};
    const QJsonValue payload = root.value(QStringLiteral("payload"));
    if (!payload.isObject())
        return {JournalProblem::BadContents, QStringLiteral("payload")};
    const QString expected = root.value(QStringLiteral("checksum")).toString();
    if (expected != QString::fromLatin1("sha256:" + checksumOf(payload.toObject())))
        return {JournalProblem::WrongChecksum, {}};

    JournalContents contents;
    JournalCheck check = readPayload(payload.toObject(), int(number), contents);
    // The draw is checked before an old journal is replayed on it.
    if (check.ok())
        check = checkMeaning(contents, false);
    if (check.ok() && number < 2)
        check = rebuildLog(contents);
    if (check.ok())
        check = checkMeaning(contents, true);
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
                             &s.info.TableNumber, &s.info.Division}) {
        if (!t->isEmpty())
            return true;
    }
    return false;
}

} // namespace armscore
