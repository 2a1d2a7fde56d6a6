/*
 * Turns the tournament's state into JSON objects of one line each, built by hand as strings, and
 * enters pullers for a script. The line builders only read the state and pass their texts through
 * one quoting helper, which is what keeps a name with a quote or a line break from splitting a
 * line. They return the object without a newline, so ending the line is up to the caller. Only
 * appendPuller() changes the state.
 */
#include "tools/armscore-trace/TraceSupport.h"


namespace armscore {

namespace {

// Returns the text with its surrounding quotes, so callers add none. Characters from 0x20 up,
// Cyrillic included, are passed through unescaped.
QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (ch.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString columnName(int number) { return QStringLiteral("RichEdit%1").arg(number); }

} // namespace

QString showLine(const TournamentState &state, int stage)
{
    const DialogTexts &d = state.dialog(stage);
    // The two numbers are filled in first and the five texts in a single call, which replaces its
    // markers in one pass: a "%1" inside a caption stays as it is.
    return QStringLiteral("{\"show\": %1, \"fight\": %2, \"caption\": %3, \"button1\": %4, \"button2\": %5, "
                          "\"label3\": %6, \"label4\": %7}")
        .arg(stage)
        .arg(state.tour.FightIndex)
        .arg(quoted(d.caption), quoted(d.button1), quoted(d.button2), quoted(d.label3), quoted(d.label4));
}

QString stateLine(const TournamentState &state, const QString &event)
{
    QString out = QStringLiteral("{\"event\": ") + quoted(event) + QStringLiteral(", \"columns\": {");
    // Column numbers start at 1, the lines within a column at 0. An empty column still appears, as
    // [].
    for (int c = 1; c <= ColumnCount; ++c) {
        if (c > 1)
            out += QLatin1String(", ");
        out += quoted(columnName(c)) + QLatin1String(": [");
        const TextColumn &col = state.column(columnAt(c));
        for (int i = 0; i < col.count(); ++i) {
            if (i > 0)
                out += QLatin1String(", ");
            out += quoted(col.at(i));
        }
        out += QLatin1Char(']');
    }
    out += QLatin1String("}, \"shade\": {");
    // Shading is given for columns 7 to 20 only, one letter a line: g for gray, b for any other.
    // Three lines with the middle one gray give "bgb", as long as the column's list above.
    for (int c = columnNumber(RichEdit::RichEdit7); c <= columnNumber(RichEdit::RichEdit20); ++c) {
        if (c > columnNumber(RichEdit::RichEdit7))
            out += QLatin1String(", ");
        QString shade;
        const TextColumn &col = state.column(columnAt(c));
        for (int i = 0; i < col.count(); ++i)
            shade += col.isGray(i) ? QLatin1Char('g') : QLatin1Char('b');
        out += quoted(columnName(c)) + QLatin1String(": ") + quoted(shade);
    }
    out += QLatin1String("}}");
    return out;
}

// Fights keep the order of the log, and an empty log gives an empty list. The caption is worked
// out anew from stage and group, in the language the state has at the time of the call.
QString logLine(const TournamentState &state)
{
    QString out = QStringLiteral("{\"event\": \"log\", \"fights\": [");
    const QVector<LoggedFight> &fights = state.log.fights();
    for (int i = 0; i < fights.size(); ++i) {
        const LoggedFight &f = fights[i];
        if (i > 0)
            out += QLatin1String(", ");
        out += QStringLiteral("{\"stage\": %1, \"caption\": %2, \"fight\": %3, \"button1\": %4, \"button2\": %5, "
                              "\"winner\": %6}")
                   .arg(f.stage)
                   .arg(quoted(stageCaption(f.stage, f.groupA, state.english())))
                   .arg(f.fight)
                   .arg(quoted(f.upper), quoted(f.lower))
                   .arg(f.winner);
    }
    out += QLatin1String("]}");
    return out;
}

QString correctedLine(int kept)
{
    return QStringLiteral("{\"event\": \"corrected\", \"kept\": %1}").arg(kept);
}

// Joined piece by piece, so a percent sign in a path is not taken for a marker. Backslashes are
// doubled by the quoting: C:\a.docx is printed as C:\\a.docx.
QString saveLine(const QString &proposed, const QString &path)
{
    return QStringLiteral("{\"event\": \"save\", \"proposed\": ") + quoted(proposed) +
           QStringLiteral(", \"path\": ") + quoted(path) + QLatin1Char('}');
}

void appendPuller(TournamentState &s, const QString &name, const QString &level, const QString &team,
                  const QString &weight)
{
    // Null and empty fields both count as missing and get their filler. A field of spaces is not
    // empty and is passed on, and the name has no filler.
    s.appendParticipant(name, level.isEmpty() ? LevelFiller : level, team.isEmpty() ? TeamFiller : team,
                        weight.isEmpty() ? WeightFiller : weight);
    // Called after the append, so the new row is already in the state when the table is shaded.
    s.shadeParticipantTable();
}

} // namespace armscore
