/*
 * Moves pullers between the entry row, the participant table and list files. Button1Click and
 * EnterKey run checkEntry, which only reads the state, and then add or save according to EditMode;
 * Reduct1Click fills the entry row and starts that mode, endEdit leaves it. The table is a set of
 * parallel columns in the shared TournamentState: one index in RichEdit1 to RichEdit4 gives a
 * puller's name, level, team and weight, so these columns have to change together. An added,
 * deleted or renamed puller, or a loaded list, voids the last draw.
 */
#include "register/ParticipantEntry.h"

#include "engine/Captions.h"
#include "register/ListFile.h"
#include "register/ParticipantText.h"

#include <QFileInfo>

namespace armscore {

using RE = RichEdit;

namespace {

const QString Dash = QStringLiteral("-");

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QStringLiteral("\"?");
}

} // namespace

QString entryName(const TournamentState &s)
{
    return toEntryForm(tableName(s.control(Control::Edit1).text));
}

// The order decides the message: "8" is too small, "80." has a bad ending, and "8.0.5" gets past
// both tests but does not parse. An empty result means that parseWeight can read the text.
std::optional<RegText> weightTextProblem(const QString &weight)
{
    if (weight.isEmpty())
        return RegText::WeightMissing;
    if (weight.size() == 1)
        return RegText::WeightTooSmall;
    if (weight.endsWith(QLatin1Char('.')) || weight.endsWith(QLatin1Char(',')))
        return RegText::BadEnding;
    if (!parseWeight(weight))
        return RegText::BadEnding; // such as "8.0.5"
    return std::nullopt;
}

// Stops at the first kind of problem, in the order name, lengths, repeated name, weight. An empty
// list means the entry may be stored.
QVector<EntryFailure> checkEntry(const TournamentState &s, EntrySource source)
{
    if (isBlankName(s.control(Control::Edit1).text))
        return {{RegText::NameMissing, Control::Edit1}};
    const QString name = entryName(s);

    // No field longer than the table and the protocol take.
    const std::pair<Control, int> bounded[] = {{Control::Edit1, MaxNameLength},
                                               {Control::Edit3, s.english() ? MaxLevelLength : -1},
                                               {Control::Edit4, MaxTeamLength},
                                               {Control::Edit5, MaxWeightLength}};
    // A bound of -1 turns the length check off: outside English the level comes from ComboBox1, so
    // Edit3 does not count. The name is measured in its entry form, the other fields as typed.
    for (const auto &[field, most] : bounded) {
        const QString &typed = s.control(field).text;
        const qsizetype length = field == Control::Edit1 ? name.size() : typed.size();
        if (most >= 0 && length > most)
            return {{RegText::TextTooLong, field}};
    }

    // Compared by what prints, so that a typed non-breaking space cannot
    // make a second puller of one name.
    QVector<EntryFailure> taken;
    const QString candidate = nameKey(name);
    for (int i = 0; i < s.PullerCount; ++i) {
        if (s.participants.EditMode && i == s.participants.EditedLine)
            continue; // the edited line may keep its own name
        if (nameKey(s.line(RE::RichEdit1, i)) == candidate) {
            // For the Enter key each line with this name adds a failure, and EnterKey reports them
            // all; the button stops at one.
            taken.append({RegText::NameTaken, Control::Edit1});
            if (source == EntrySource::Button)
                break;
        }
    }
    if (!taken.isEmpty())
        return taken;

    if (!s.isDoubleEvent() && s.info.WeightClass.isEmpty())
        return {}; // the weight is optional
    const QString &weight = s.control(Control::Edit5).text;
    if (const std::optional<RegText> problem = weightTextProblem(weight))
        return {{*problem, Control::Edit5}};
    const std::optional<double> value = parseWeight(weight);
    // weightTextProblem has already refused what parseWeight cannot read, so value holds a number.
    // The bound itself is allowed: with a bound of 80, 80 passes and 80.5 is refused.
    if (classHasBound(s.info.WeightClass) && *value > classBound(s.info.WeightClass)) {
        const RegText over = source == EntrySource::Button ? RegText::OverClassButton : RegText::OverClassEnter;
        return {{over, Control::Edit5}};
    }
    return {};
}

ParticipantRegister::ParticipantRegister(TournamentState &state, Prompter &prompter)
    : m_state(state), m_prompter(prompter)
{
}

// Returns true when there was anything to report, which tells the caller to give up. If several
// failures are shown, the focus ends on the field of the last one.
bool ParticipantRegister::reportFailures(const QVector<EntryFailure> &failures, bool stopAtFirst)
{
    for (const EntryFailure &f : failures) {
        m_prompter.information(m_state.window.ApplicationTitle, caption(f.message, m_state.english()));
        m_state.window.Focus = f.focus;
        if (stopAtFirst)
            break;
    }
    return !failures.isEmpty();
}

void ParticipantRegister::Button1Click()
{
    if (reportFailures(checkEntry(m_state, EntrySource::Button), true))
        return;
    if (m_state.participants.EditMode)
        saveEdited();
    else
        add();
}

void ParticipantRegister::EnterKey()
{
    if (reportFailures(checkEntry(m_state, EntrySource::EnterKey), false))
        return;
    // An edit is saved directly, but adding goes through Button1Click, which runs checkEntry again
    // on the unchanged state. With a full register a valid new entry is left in the row and
    // nothing happens.
    if (m_state.participants.EditMode)
        saveEdited();
    else if (m_state.PullerCount < MaxPullers)
        Button1Click(); // the action, also while the button is disabled
}

QString ParticipantRegister::levelText() const
{
    const TournamentState &s = m_state;
    if (s.english())
        return controlsToSpaces(s.control(Control::Edit3).text);
    const int index = s.control(Control::ComboBox1).index;
    // value() gives an empty text for an index outside the list, such as -1; add and saveEdited
    // turn that into LevelFiller.
    return russianLevels().value(index);
}

void ParticipantRegister::add()
{
    TournamentState &s = m_state;
    // Button1Click does not test the limit itself, so it is kept here.
    if (s.PullerCount >= MaxPullers)
        return;
    QString level = levelText();
    if (level.isEmpty() || (!s.english() && level == Dash))
        level = LevelFiller; // an English "-" stays as typed
    const QString team = s.control(Control::Edit4).text;
    const QString weight = s.control(Control::Edit5).text;

    s.appendParticipant(tableName(s.control(Control::Edit1).text), level, team.isEmpty() ? TeamFiller : tableTeam(team),
                        weight.isEmpty() ? WeightFiller : weight);
    s.shadeParticipantTable();
    // Cleared only after the append, which still reads the name straight from Edit1.
    m_state.clearEntryRow();
    if (s.PullerCount >= MinPullers) {
        s.control(Control::Button2).enabled = true;
        s.control(Control::Button6).visible = true;
        s.control(Control::Button6).enabled = true;
    }
    s.window.Focus = Control::Edit1;
    if (s.PullerCount >= MaxPullers)
        s.control(Control::Button1).enabled = false;
    registerChanged();
    notify();
}

void ParticipantRegister::saveEdited()
{
    TournamentState &s = m_state;
    const int row = s.participants.EditedLine;
    if (row < 0 || row >= s.PullerCount) {
        // No such line any more: nothing to write into.
        endEdit();
        m_state.clearEntryRow();
        s.window.Focus = Control::Edit1;
        return;
    }
    const QString name = tableName(s.control(Control::Edit1).text);
    const QString weight = s.control(Control::Edit5).text;
    const QString team = s.control(Control::Edit4).text;
    QString level = levelText();
    if (level.isEmpty() || level == Dash)
        level = LevelFiller;
    // Compared before the column is overwritten, since the old name is gone afterwards. Only a new
    // name voids the draw; a changed level, team or weight keeps it.
    const bool nameChanged = s.line(RE::RichEdit1, row) != name;

    s.column(RE::RichEdit1).setText(row, name);
    s.column(RE::RichEdit4).setText(row, weight.isEmpty() || weight == Dash ? WeightFiller : weight);
    s.column(RE::RichEdit3).setText(row, team.isEmpty() ? TeamFiller : tableTeam(team));
    s.column(RE::RichEdit2).setText(row, level);

    endEdit();
    m_state.clearEntryRow();
    s.window.Focus = Control::Edit1;
    if (nameChanged)
        s.draw.LastDrawCount = -1;
    s.control(Control::Button3).visible = false;
    notify();
}

// Puts the mode, the line and the button's caption back together. The entry fields keep their
// text, so a caller that wants them empty also calls clearEntryRow.
void ParticipantRegister::endEdit()
{
    m_state.participants.EditMode = false;
    m_state.participants.EditedLine = -1;
    m_state.control(Control::Button1).text = caption(Text::AddToList, m_state.english());
}

void ParticipantRegister::registerChanged()
{
    // A changed register always gets a new draw, and the rating backup no
    // longer matches the table.
    m_state.draw.LastDrawCount = -1;
    m_state.control(Control::Button3).visible = false;
}

// Does nothing without a listener. Callers place it after their last change, so that the listener
// finds the state complete.
void ParticipantRegister::notify()
{
    if (m_listener)
        m_listener->tournamentChanged(ChangeListener::Change::Register);
}

void ParticipantRegister::PopupMenu1Popup(int line)
{
    // A negative line becomes the first one. The upper end is not limited here; Reduct1Click and
    // deleteEnabled compare it with the table.
    m_state.participants.SelectedLine = qMax(0, line);
}

bool ParticipantRegister::deleteEnabled() const
{
    const TournamentState &s = m_state;
    // Only the file name counts, not the folder: with the TempName "Cup", an open "CupTable2.docx"
    // blocks deleting.
    const bool secondProtocol =
        !s.documents.CurrentDocument.isEmpty() &&
        QFileInfo(s.documents.CurrentDocument).fileName() == s.documents.TempName + QStringLiteral("Table2.docx");
    return s.participants.SelectedLine >= 0 && s.participants.SelectedLine < s.lineCount(RE::RichEdit1) && !secondProtocol &&
           s.control(Control::Button2).visible;
}

// Copies the selected row into the entry fields once the question is answered with yes. The table
// keeps its line unchanged until saveEdited writes it back.
void ParticipantRegister::Reduct1Click()
{
    TournamentState &s = m_state;
    const int row = s.participants.SelectedLine;
    if (row < 0 || row >= s.PullerCount)
        return; // below the last line there is nothing to edit
    const bool en = s.english();
    const QString name = s.line(RE::RichEdit1, row);
    if (!m_prompter.askYesNo(Prompter::Icon::None, caption(RegText::EditCaption, en),
                             caption(RegText::EditQuestion, en) + quoted(name)))
        return;

    s.control(Control::Button1).text = caption(Text::SaveChanges, en);
    s.control(Control::Edit1).text = entryFieldName(name);
    const QString level = s.line(RE::RichEdit2, row);
    if (en) {
        s.control(Control::Edit3).text = level;
    } else if (level == LevelFiller) {
        s.control(Control::ComboBox1).index = 0;
    } else {
        // The search starts at 1 because item 0 stands for LevelFiller, handled above.
        const int item = russianLevels().indexOf(level, 1);
        if (item > 0)
            s.control(Control::ComboBox1).index = item;
    }
    const QString team = s.line(RE::RichEdit3, row);
    // Fillers are shown as empty fields, here and for the weight; saveEdited turns empty fields
    // into fillers again.
    s.control(Control::Edit4).text = team == TeamFiller ? QString() : team;
    const QString weight = s.line(RE::RichEdit4, row);
    s.control(Control::Edit5).text = weight == WeightFiller ? QString() : weight;
    s.participants.EditMode = true;
    s.participants.EditedLine = row;
    notify();
}

void ParticipantRegister::delete1Click()
{
    TournamentState &s = m_state;
    // Asked again here, so that the conditions hold however the action was called.
    if (!deleteEnabled())
        return;
    const int row = s.participants.SelectedLine;
    const bool en = s.english();
    if (!m_prompter.askYesNo(Prompter::Icon::None, caption(RegText::DeleteCaption, en),
                             caption(RegText::DeleteQuestion, en) + quoted(s.line(RE::RichEdit1, row)),
                             Prompter::Answer::No))
        return;

    // These two columns are emptied whole, not just at the deleted row.
    s.column(RE::RichEdit5).clear();
    s.column(RE::RichEdit21).clear();
    // The texts move up; every line keeps the colour of its position.
    for (RE c : {RE::RichEdit1, RE::RichEdit2, RE::RichEdit3, RE::RichEdit4}) {
        TextColumn &col = s.column(c);
        for (int k = row; k < col.count() - 1; ++k)
            col.setText(k, col.at(k + 1));
        col.removeLast();
    }
    // Loses its last line rather than the deleted row's, so the remaining lines keep what stood at
    // their positions.
    s.column(RE::RichEdit6).removeLast();
    s.PullerCount = qMax(0, s.PullerCount - 1);
    s.takeSnapshots();
    s.window.Focus = Control::Edit1;
    registerChanged();

    // A pending edit follows its puller, or ends with it.
    if (s.participants.EditMode) {
        if (s.participants.EditedLine == row)
            endEdit();
        else if (s.participants.EditedLine > row)
            s.participants.EditedLine -= 1;
    }
    notify();
}

// Takes the entries unchecked; LoadListFromFile has already applied the checks and the MaxPullers
// limit. The old register is dropped, not merged.
void ParticipantRegister::replaceRegister(const QVector<ListEntry> &entries)
{
    TournamentState &s = m_state;
    for (RE c : {RE::RichEdit6, RE::RichEdit1, RE::RichEdit2, RE::RichEdit3, RE::RichEdit4, RE::RichEdit5,
                 RE::RichEdit21})
        s.column(c).clear();
    s.PullerCount = 0;
    for (const ListEntry &e : entries)
        s.appendParticipant(e.name, e.level, e.team, e.weight);
    s.shadeParticipantTable();
    // A full list turns the button off, and a shorter one turns it on again after a full register.
    s.control(Control::Button1).enabled = s.PullerCount < MaxPullers;
    if (s.participants.EditMode)
        endEdit(); // the edited line is gone
    registerChanged();
}

// Fillers are handed over as they stand. TSeparator takes adjacent tabs as one, so an empty team
// would let the weight slide into the team's field on loading.
QVector<ListEntry> ParticipantRegister::entries() const
{
    QVector<ListEntry> out;
    for (int i = 0; i < m_state.PullerCount; ++i)
        out.append({m_state.line(RE::RichEdit1, i), m_state.line(RE::RichEdit2, i), m_state.line(RE::RichEdit3, i),
                    m_state.line(RE::RichEdit4, i)});
    return out;
}

void ParticipantRegister::Button5Click()
{
    TournamentState &s = m_state;
    const bool en = s.english();
    const QString path = m_prompter.openFileName(caption(Text::LoadList, en), caption(RegText::ListFilter, en));
    if (!path.isEmpty()) {
        // Loading works on its own result, so a refused file leaves the register as it was.
        const LoadResult result = LoadListFromFile(path, WeightRule::of(s));
        if (result.error) {
            const QString cap = *result.error == RegText::MissingFile ? caption(RegText::MissingFileCaption, en)
                                                                       : caption(Text::ErrorCaption, en);
            m_prompter.error(cap, loadErrorText(result, en));
        } else {
            replaceRegister(result.entries);
            s.control(Control::Button6).visible = true;
            s.control(Control::Button6).enabled = true;
        }
    }
    s.control(Control::Button2).enabled = true;
    s.window.Focus = Control::Edit1;
    notify();
}

// Event "Cup", class "80" and arm "Right" are joined to "Cup_80_Right"; without an event name it
// is "80_Right". If the class or the arm is missing, the joined name is empty.
QString ParticipantRegister::proposedListName() const
{
    const TournamentState &s = m_state;
    const QString sep = QStringLiteral("_");
    QString name;
    if (!s.info.EventName.isEmpty() && !s.info.WeightClass.isEmpty() && !s.info.Arm.isEmpty())
        name = s.info.EventName + sep + s.info.WeightClass + sep + s.info.Arm;
    else if (!s.info.WeightClass.isEmpty() && !s.info.Arm.isEmpty())
        name = s.info.WeightClass + sep + s.info.Arm;
    return fileNamePart(name);
}

void ParticipantRegister::Button6Click()
{
    TournamentState &s = m_state;
    const bool en = s.english();
    QString path =
        m_prompter.saveFileName(caption(Text::SaveList, en), proposedListName(), caption(RegText::ListFilter, en));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".txt")))
        path += QLatin1String(".txt");
    // Asked after the ending is added, so that the question concerns the file really written:
    // "list" becomes "list.txt", and that one is looked for.
    if (QFileInfo::exists(path) &&
        !m_prompter.askYesNo(Prompter::Icon::None, caption(Text::WarningCaption, en),
                             caption(Text::OverwriteQuestion, en), Prompter::Answer::No))
        return;
    const SaveResult result = SaveListToFile(path, entries());
    // SaveListToFile sets error whenever ok is false, so it can be dereferenced here.
    if (!result.ok)
        m_prompter.error(caption(Text::ErrorCaption, en),
                         caption(RegText::SaveFailed, en) + fileErrorText(*result.error, en));
}

} // namespace armscore
