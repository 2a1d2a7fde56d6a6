/*
 * Keeps the lines of the window's columns and applies the basic changes to the tournament that is
 * built on them. TextColumn checks or clamps the index in its indexed calls, so the loops in
 * TournamentState can run through row PullerCount without testing how long a column is.
 * Participant data lies in parallel columns joined only by row index, so a row has to be added to
 * them together. The constructor sets the controls' start-up state, and the later methods change
 * columns, controls and recorded results in place.
 */
#include "engine/TournamentState.h"

#include "engine/Captions.h"

namespace armscore {

QString TextColumn::at(int index) const
{
    if (index < 0 || index >= m_lines.size())
        return QString();
    return m_lines[index].text;
}

bool TextColumn::isGray(int index) const
{
    // A line that does not exist counts as not gray.
    return index >= 0 && index < m_lines.size() && m_lines[index].gray;
}

QStringList TextColumn::texts() const
{
    QStringList out;
    out.reserve(m_lines.size());
    for (const Line &l : m_lines)
        out.append(l.text);
    return out;
}

void TextColumn::setText(int index, const QString &text)
{
    if (index >= 0 && index < m_lines.size())
        m_lines[index].text = text;
}

void TextColumn::setGray(int index, bool gray)
{
    if (index >= 0 && index < m_lines.size())
        m_lines[index].gray = gray;
}

void TextColumn::insert(int index, const QString &text, bool gray)
{
    // Unlike the other indexed calls, a bad index is clamped rather than ignored: with 3 lines,
    // index 9 becomes 3 and appends, and -1 becomes 0.
    index = qBound(0, index, int(m_lines.size()));
    m_lines.insert(index, Line{text, gray});
}

void TextColumn::removeAt(int index)
{
    if (index >= 0 && index < m_lines.size())
        m_lines.removeAt(index);
}

void TextColumn::removeLast()
{
    if (!m_lines.isEmpty())
        m_lines.removeLast();
}

// Replaces the lines whole, so any gray colouring is lost; shading has to be applied again
// afterwards.
void TextColumn::setTexts(const QStringList &texts)
{
    m_lines.clear();
    m_lines.reserve(texts.size());
    for (const QString &t : texts)
        m_lines.append(Line{t, false});
}

TournamentState::TournamentState()
{
    // Start-up values of the main window.
    window.WindowCaption = caption(Text::TournamentTitle, false);
    // ControlState starts visible and enabled, so only the exceptions are set here.
    control(Control::Button2).enabled = false;
    control(Control::Button4).enabled = false;
    control(Control::Button6).enabled = false;
    control(Control::Button6).visible = false;
    control(Control::Button3).visible = false;
    control(Control::Button7).visible = false;
    control(Control::Label23).visible = false;
    control(Control::ProgressBar1).visible = false;
    control(Control::ProgressBar1).index = 0;
    control(Control::Button1).text = caption(Text::AddToList, false);
    control(Control::Button2).text = caption(Text::StartTournament, false);
    control(Control::Button3).text = caption(Text::Rating, false);
    control(Control::Button4).text = caption(Text::SaveDocFile, false);
    control(Control::Button5).text = caption(Text::LoadList, false);
    control(Control::Button6).text = caption(Text::SaveList, false);
    control(Control::Button7).text = caption(Text::NewTournament, false);
    // Entry 0 gets a caption too, though stages count from 1; the array has StageCount + 1
    // entries, so the last index is valid.
    for (int s = 0; s <= StageCount; ++s)
        m_dialogs[s].caption = dialogDesignCaption(s);
}

void TournamentState::AppendShaded(RichEdit c, const QString &name)
{
    TextColumn &col = column(c);
    const int i = col.count();
    col.append(name, (i % 4) >= 2);
}

void TournamentState::AppendBlack(RichEdit c, const QString &name)
{
    column(c).append(name, false);
}

void TournamentState::SetPlace(const QString &name, const QString &place)
{
    const TextColumn &names = column(RichEdit::RichEdit1);
    TextColumn &places = column(RichEdit::RichEdit5);
    for (int r = 0; r <= PullerCount; ++r) {
        // The count test matters for an empty name: at() gives empty text past the end, which
        // would otherwise match. Pullers with equal names all get the place.
        if (names.at(r) == name && r < names.count())
            places.setText(r, place);
    }
}

void TournamentState::ResetBracket()
{
    // Relies on the enum numbering these columns without gaps.
    for (int c = columnNumber(RichEdit::RichEdit8); c <= columnNumber(RichEdit::RichEdit20); ++c)
        column(columnAt(c)).clear();
}

void TournamentState::ClearPlaces()
{
    TextColumn &places = column(RichEdit::RichEdit5);
    // Only the text goes; the lines stay, because SetPlace can fill only lines that exist.
    for (int r = 0; r <= PullerCount; ++r)
        places.setText(r, QString());
}

void TournamentState::appendParticipant(const QString &name, const QString &level, const QString &team,
                                         const QString &weight)
{
    // The number is taken before the count rises: with PullerCount 4 the new row shows 5.
    column(RichEdit::RichEdit6).append(QString::number(PullerCount + 1));
    column(RichEdit::RichEdit1).append(name);
    column(RichEdit::RichEdit2).append(level);
    column(RichEdit::RichEdit3).append(team);
    column(RichEdit::RichEdit4).append(weight);
    PullerCount += 1;
}

void TournamentState::showEntryRow(bool visible)
{
    for (Control c : {Control::Edit1, Control::Edit4, Control::Edit5, Control::Label3, Control::Label15,
                      Control::Label16, Control::Label17})
        control(c).visible = visible;
    // At most one level field is visible; hiding the row hides both.
    control(Control::Edit3).visible = visible && english();
    control(Control::ComboBox1).visible = visible && !english();
}

void TournamentState::clearEntryRow()
{
    for (Control c : {Control::Edit1, Control::Edit3, Control::Edit4, Control::Edit5})
        control(c).text.clear();
    control(Control::ComboBox1).index = -1;
}

void TournamentState::shadeParticipantTable()
{
    for (RichEdit c : {RichEdit::RichEdit6, RichEdit::RichEdit1, RichEdit::RichEdit2,
                       RichEdit::RichEdit3, RichEdit::RichEdit4}) {
        TextColumn &col = column(c);
        for (int i = 0; i < col.count(); ++i)
            col.setGray(i, i % 2 == 1);
    }
}

bool TournamentState::isDoubleEvent() const
{
    return !isOneArmEvent();
}

bool TournamentState::isOneArmEvent() const
{
    return matches(info.EventType, Text::OneArmEvent);
}

int TournamentState::recorded(int stage, int fight) const
{
    // Row 0 of the array is never reached. A 0 result can also mean that nothing has been
    // recorded.
    if (stage < 1 || stage > StageCount || fight < 0 || fight >= FightSlots)
        return 0;
    return undo.RecordedResults[stage][fight];
}

void TournamentState::setRecorded(int stage, int fight, int value)
{
    if (stage < 1 || stage > StageCount || fight < 0 || fight >= FightSlots)
        return;
    undo.RecordedResults[stage][fight] = value;
}

void TournamentState::takeSnapshots()
{
    // With 4 pullers the lists still get 33 entries: rows 0 to 4 come from the table, the rest are
    // empty.
    const int size = qMax(TableRows, PullerCount + 1);
    QStringList *lists[] = {&snapshots.SnapshotNames, &snapshots.SnapshotLevels, &snapshots.SnapshotTeams,
                            &snapshots.SnapshotWeights};
    // Must keep the same order as the lists above, since k pairs them.
    const RichEdit cols[] = {RichEdit::RichEdit1, RichEdit::RichEdit2, RichEdit::RichEdit3, RichEdit::RichEdit4};
    for (int k = 0; k < 4; ++k) {
        QStringList &l = *lists[k];
        l.clear();
        l.reserve(size);
        for (int r = 0; r < size; ++r)
            l.append(r <= PullerCount ? line(cols[k], r) : QString());
    }
}

void DocumentState::resetResultOrder()
{
    // Back to the identity order, entry i holding i, for indexes 0 to 64.
    for (int i = 0; i < int(ResultOrder.size()); ++i)
        ResultOrder[i] = i;
}

} // namespace armscore
