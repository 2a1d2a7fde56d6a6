/*
 * Builds the printed protocols of a tournament and saves them where the user chooses. Button4Click
 * starts all of it: while the tournament runs, fill() turns the window's tables into placeholder
 * entries and writes them into a template; once it has finished, save() takes over. For a double
 * event save() first makes a result document from DoubleEventLists and merges it with both arms'
 * tables. The steps hand over through m_state.documents.CurrentDocument, which names the work file
 * to treat next, so their order matters. m_documents keeps the entries behind each work file, so
 * that a failed or outdated one can be written again without rereading the window.
 */
#include "documents/ProtocolDocument.h"

#include "documents/DocumentTexts.h"
#include "documents/PdfExport.h"
#include "documents/ProtocolFit.h"
#include "documents/TemplateStore.h"
#include "engine/Captions.h"
#include "register/ParticipantText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace armscore {

using RE = RichEdit;

namespace {

// Endings of the work files' names, put after TempName by workFile(). The first arm, or a single
// tournament, fills Table1 and the second arm Table2; Result holds the double-event totals and Res
// is the merge of all three. The names also serve as keys for keptDocuments() and restoreKept(),
// so changing one makes restoreKept() pass over documents kept under the old name.
const QString Table1 = QStringLiteral("Table1.docx");
const QString Table2 = QStringLiteral("Table2.docx");
const QString ResultFile = QStringLiteral("Result.docx");
const QString Combined = QStringLiteral("Res.docx");

QString underscores(int n) { return QString(n, QLatin1Char('_')); }

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

void add(TReplaces &list, const QString &find, const QString &value)
{
    list.append(TReplace{find, value, ReplaceAll});
}

// The placeholder of row n: family("F", 7) gives "$F07$". The dollar signs and the two digits keep
// one placeholder from being found inside another, as "$F1" would be inside "$F10$".
QString family(const char *name, int n)
{
    return QLatin1Char('$') + QLatin1String(name) + two(n) + QLatin1Char('$');
}

// The headings in the language of the document, which is the interface's.
void headingEntries(const TournamentState &s, TReplaces &list)
{
    add(list, QStringLiteral("$W$"), s.info.WeightClass.isEmpty() ? underscores(5) : s.info.WeightClass);
    add(list, QStringLiteral("$ARM$"), s.info.Arm.isEmpty() ? underscores(9) : armIn(s.info.Arm, s.english()));
    // The division of the class is named with the event: "Cup — Women".
    const QString division = s.info.Division.simplified();
    // With event "Cup" and division "Women" this gives "Cup — Women"; with only one of them set it
    // is that one alone, without the dash. When both are empty the result is empty and a line of
    // underscores is printed instead.
    const QString event = division.isEmpty()         ? s.info.EventName
                          : s.info.EventName.isEmpty() ? division
                                                       : s.info.EventName + QStringLiteral(" — ") + division;
    add(list, QStringLiteral("$TOURN$"), event.isEmpty() ? underscores(63) : event);
    add(list, QStringLiteral("$PLACE$"), s.info.Venue.isEmpty() ? underscores(25) : s.info.Venue);
    add(list, QStringLiteral("$DATE$"), s.info.EventDate.isEmpty() ? underscores(25) : s.info.EventDate);
}

// The filler standing in a table cell is printed as a dash, while an empty cell stays empty.
// bracketEntries() passes the places through here too, not only the levels.
QString printedLevel(const QString &level) { return level == LevelFiller ? QStringLiteral("-") : level; }
QString printedTeam(const QString &team) { return team == TeamFiller ? QStringLiteral("-") : team; }

// Text that is no whole number counts as 0, so an absent score adds nothing to a total: "25 "
// gives 25, an empty text and "2,5" give 0.
int scoreValue(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool isDoubleEventText(const QString &type)
{
    return matches(type, Text::DoubleEvent);
}

// A weight read with either "," or "." as the decimal mark; 0 when it is no number.
double weightOf(const QString &text)
{
    return parseWeight(text.trimmed()).value_or(0.0);
}

// Only grows the list; a longer one is left as it is, so callers that want a fresh list clear it
// first.
void resize(QStringList &list, int size)
{
    while (list.size() < size)
        list.append(QString());
}

} // namespace

// ------------------------------------------------------------------ lists

void DoubleEventLists::clear()
{
    // Each list gets Slots + 1 empty texts because the methods below assign by index, which never
    // lengthens a QStringList.
    for (QStringList *l : {&FirstArmNames, &FirstArmLevels, &FirstArmTeams, &FirstArmWeights, &FirstArmPlaces,
                           &FirstArmScores, &SecondArmPlaces, &SecondArmScores}) {
        l->clear();
        resize(*l, Slots + 1);
    }
    DoubleEventCount = 0;
    FirstArmScoreValues.fill(0);
    SecondArmScoreValues.fill(0);
    TotalScores.fill(0);
}

// Starts the double-event lists afresh from the table in the window: row i becomes slot i, and
// whatever an earlier fill or second arm left is dropped. The row count is held to 0..MaxPullers,
// which has to stay within the lists' size for the indexing to hold.
void DoubleEventLists::keepFirstArm(TournamentState &s)
{
    DoubleEventLists &l = *this;
    l.clear();
    s.documents.resetResultOrder();
    const int rows = qBound(0, s.PullerCount, MaxPullers);
    for (int i = 0; i < rows; ++i) {
        l.FirstArmScores[i] = s.line(RE::RichEdit21, i);
        l.FirstArmPlaces[i] = s.line(RE::RichEdit5, i);
        l.FirstArmNames[i] = s.line(RE::RichEdit1, i);
        l.FirstArmLevels[i] = s.line(RE::RichEdit2, i);
        l.FirstArmTeams[i] = s.line(RE::RichEdit3, i);
        l.FirstArmWeights[i] = s.line(RE::RichEdit4, i);
    }
    l.DoubleEventCount = rows;
}

// Joins the second arm's table to the slots keepFirstArm() made, so that one must have run before.
// A puller is recognised by the exact name, the only link between the two tables. The steps build
// on each other: newcomers get slots, second results go to the slots, scores are summed into the
// snapshots, and the ranking reads totals and weights from there.
void DoubleEventLists::mergeSecondArm(TournamentState &s)
{
    DoubleEventLists &l = *this;
    const int rows = qBound(0, s.PullerCount, MaxPullers);
    auto slotOf = [&l](const QString &name) {
        for (int j = 0; j < l.DoubleEventCount; ++j)
            if (l.FirstArmNames[j] == name)
                return j;
        return -1;
    };

    // Newcomers: pullers of the second table who are not in the first.
    for (int i = 0; i < rows; ++i) {
        const QString name = s.line(RE::RichEdit1, i);
        // slotOf() also sees the slots added in this loop, so a name standing twice in the table,
        // or a second merge of the same table, takes no further slot. When all slots are taken,
        // later newcomers are left out.
        if (name.isEmpty() || slotOf(name) >= 0 || l.DoubleEventCount >= DoubleEventLists::Slots)
            continue;
        // A newcomer has no first-arm place or score; those texts stay empty here, and
        // fillAbsentScores() later writes "0" for the score alone.
        const int slot = l.DoubleEventCount++;
        l.FirstArmNames[slot] = name;
        l.FirstArmLevels[slot] = s.line(RE::RichEdit2, i);
        l.FirstArmTeams[slot] = s.line(RE::RichEdit3, i);
        l.FirstArmWeights[slot] = s.line(RE::RichEdit4, i);
    }

    // Second results.
    for (int i = 0; i < rows; ++i) {
        const QString name = s.line(RE::RichEdit1, i);
        if (name.isEmpty())
            continue;
        for (int j = 0; j < l.DoubleEventCount; ++j) {
            if (l.FirstArmNames[j] == name) {
                l.SecondArmPlaces[j] = s.line(RE::RichEdit5, i);
                l.SecondArmScores[j] = s.line(RE::RichEdit21, i);
            }
        }
    }

    // The double-event list becomes the snapshot the result table is filled from.
    const int size = DoubleEventLists::Slots + 1;
    for (QStringList *list : {&s.snapshots.SnapshotNames, &s.snapshots.SnapshotLevels, &s.snapshots.SnapshotTeams, &s.snapshots.SnapshotWeights}) {
        list->clear();
        resize(*list, size);
    }
    // Totals by slot, not by rank; the sort below needs them in slot order while TotalScores is
    // being put in rank order.
    std::array<int, DoubleEventLists::Slots> totals{};
    for (int q = 0; q < DoubleEventLists::Slots; ++q) {
        s.snapshots.SnapshotNames[q] = l.FirstArmNames[q];
        s.snapshots.SnapshotLevels[q] = l.FirstArmLevels[q];
        s.snapshots.SnapshotTeams[q] = l.FirstArmTeams[q];
        l.FirstArmScoreValues[q] = scoreValue(l.FirstArmScores[q]);
        l.SecondArmScoreValues[q] = scoreValue(l.SecondArmScores[q]);
        totals[q] = l.FirstArmScoreValues[q] + l.SecondArmScoreValues[q];
        QString weight = l.FirstArmWeights[q];
        // The snapshot shows weights with a decimal comma. The ranking is not affected, since
        // weightOf() reads both marks.
        weight.replace(QLatin1Char('.'), QLatin1Char(','));
        s.snapshots.SnapshotWeights[q] = weight;
    }

    // Rank: higher total first; equal non-zero totals by lower weight; the
    // order of the slotCount otherwise.
    std::vector<int> order(size_t(l.DoubleEventCount));
    std::iota(order.begin(), order.end(), 0);
    // Sorts slot numbers, not the pullers themselves. With totals 25, 40, 25 and weights 80,5, 90
    // and 78 in slots 0 to 2, the order becomes 1, 2, 0: the highest total first, then the lighter
    // of the two equal ones. Stability matters for pullers without points and for equal weights,
    // who keep their slot order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (totals[a] != totals[b])
            return totals[a] > totals[b];
        if (totals[a] == 0)
            return false;
        return weightOf(s.snapshots.SnapshotWeights[a]) < weightOf(s.snapshots.SnapshotWeights[b]);
    });
    s.documents.resetResultOrder();
    // From here on TotalScores is indexed by rank, unlike the other lists, which stay in slot
    // order. In the example above it ends as 40, 25, 25, and ResultOrder tells which slot each
    // rank belongs to. Code that prints a row must use the rank for the total and the slot for
    // everything else.
    l.TotalScores = totals;
    for (int k = 0; k < l.DoubleEventCount; ++k) {
        s.documents.ResultOrder[k] = order[size_t(k)];
        l.TotalScores[k] = totals[order[size_t(k)]];
    }
}

// Writes "0" for a missing score of each puller named in the result order; unnamed slots stay
// empty so that their rows print blank. It changes only the texts: the totals are already summed,
// with an empty score read as 0. A "0" put in for the second arm after the first one is replaced
// when mergeSecondArm() brings the real result.
void DoubleEventLists::fillAbsentScores(const TournamentState &s)
{
    DoubleEventLists &l = *this;
    for (int k = 0; k < DoubleEventLists::Slots; ++k) {
        const int p = s.documents.ResultOrder[k];
        if (p < 0 || p >= DoubleEventLists::Slots || l.FirstArmNames[p].isEmpty())
            continue;
        if (l.FirstArmScores[p].isEmpty())
            l.FirstArmScores[p] = QStringLiteral("0");
        if (l.SecondArmScores[p].isEmpty())
            l.SecondArmScores[p] = QStringLiteral("0");
    }
}

// ------------------------------------------------------------------ entries

TReplaces bracketEntries(const TournamentState &s)
{
    TReplaces list;
    // 5 headings, 5 table columns of 32 rows and the 126 bracket places listed below make 291
    // entries.
    list.reserve(291);
    headingEntries(s, list);
    for (int n = 1; n <= 32; ++n)
        add(list, family("F", n), s.line(RE::RichEdit1, n - 1));

    for (int n = 1; n <= 32; ++n)
        add(list, family("L", n), printedLevel(s.line(RE::RichEdit2, n - 1)));
    for (int n = 1; n <= 32; ++n)
        add(list, family("T", n), printedTeam(s.line(RE::RichEdit3, n - 1)));
    for (int n = 1; n <= 32; ++n)
        add(list, family("P", n), printedLevel(s.line(RE::RichEdit5, n - 1)));
    for (int n = 1; n <= 32; ++n)
        add(list, family("I", n), s.line(RE::RichEdit21, n - 1));

    struct Family {
        const char *name;
        int count;
        RE column;
    };
    static const Family bracket[] = {
        {"T1G_P", 32, RE::RichEdit7},  {"T2GAP", 16, RE::RichEdit8},  {"T2GBP", 16, RE::RichEdit9},
        {"T3GAP", 8, RE::RichEdit10},  {"T3GBP", 16, RE::RichEdit11}, {"T4GAP", 4, RE::RichEdit12},
        {"T4GBP", 12, RE::RichEdit13}, {"T5GAP", 2, RE::RichEdit14},  {"T5GBP", 8, RE::RichEdit15},
        {"T6GBP", 4, RE::RichEdit16},  {"T7GBP", 2, RE::RichEdit17},  {"HFINP", 2, RE::RichEdit19},
        {"FINP", 2, RE::RichEdit18},   {"SFINP", 2, RE::RichEdit20},
    };
    // The names as they are: each filling fits them to their boxes (ProtocolFit).
    for (const Family &f : bracket)
        for (int n = 1; n <= f.count; ++n)
            add(list, family(f.name, n), s.line(f.column, n - 1));
    return list;
}

// A stored arm that does not match the right-arm text, an empty one included, counts as left, so
// the first tournament then goes under the left-arm heading.
bool firstTournamentOnRightArm(const TournamentState &s)
{
    return matches(s.info.FirstTournamentArm, Text::RightArm);
}

// The entries of the double-event result table, one row per rank. It reads the snapshots and the
// ResultOrder that mergeSecondArm() leaves, so it is only meaningful after the merge.
TReplaces resultEntries(const TournamentState &s, const DoubleEventLists &l)
{
    TReplaces list;
    list.reserve(293);
    headingEntries(s, list);

    const int slotCount = DoubleEventLists::Slots;
    QStringList levels, teams, weights;
    for (int q = 0; q < slotCount; ++q) {
        levels.append(printedLevel(s.snapshots.SnapshotLevels.value(q)));
        teams.append(printedTeam(s.snapshots.SnapshotTeams.value(q)));
        const QString w = s.snapshots.SnapshotWeights.value(q);
        weights.append(w == WeightFiller ? QStringLiteral("-") : w);
    }

    // Turns a printed rank, counted from 1, into the slot of its puller. The bounds keep an order
    // value outside the slots from indexing past the lists.
    auto slot = [&s](int n) { return qBound(0, s.documents.ResultOrder[n - 1], slotCount - 1); };
    const int rows = DoubleEventLists::ResultRows;
    for (int n = 1; n <= rows; ++n)
        add(list, family("F", n), s.snapshots.SnapshotNames.value(slot(n)));
    for (int n = 1; n <= rows; ++n)
        add(list, family("L", n), levels[slot(n)]);
    for (int n = 1; n <= rows; ++n)
        add(list, family("T", n), teams[slot(n)]);
    // The template heads PL and IL as the left-arm tournament, PR and IR as the right-arm one.
    const bool firstOnRight = firstTournamentOnRightArm(s);
    // The lists are kept by order of pulling, the template by arm, so they are crossed over when
    // the right arm came first: the first tournament's places then go to PR and the second's to
    // PL.
    const QStringList &leftPlaces = firstOnRight ? l.SecondArmPlaces : l.FirstArmPlaces;
    const QStringList &leftScores = firstOnRight ? l.SecondArmScores : l.FirstArmScores;
    const QStringList &rightPlaces = firstOnRight ? l.FirstArmPlaces : l.SecondArmPlaces;
    const QStringList &rightScores = firstOnRight ? l.FirstArmScores : l.SecondArmScores;
    for (int n = 1; n <= rows; ++n)
        add(list, family("PL", n), leftPlaces[slot(n)]);
    for (int n = 1; n <= rows; ++n)
        add(list, family("IL", n), leftScores[slot(n)]);
    for (int n = 1; n <= rows; ++n)
        add(list, family("PR", n), rightPlaces[slot(n)]);
    for (int n = 1; n <= rows; ++n)
        add(list, family("IR", n), rightScores[slot(n)]);
    for (int n = 1; n <= rows; ++n) {
        const bool named = !s.snapshots.SnapshotNames.value(slot(n)).isEmpty();
        // The total is taken by rank, n - 1, because TotalScores was put in rank order; slot(n)
        // here would give another puller's total. An unnamed row prints nothing instead of 0.
        add(list, family("I", n), named ? QString::number(l.TotalScores[n - 1]) : QString());
    }
    for (int n = 1; n <= rows; ++n)
        add(list, family("W", n), weights[slot(n)]);
    return list;
}

// Joins the parts that make a name: "Cup", "80" and "Left" give "Cup_80_Left.docx" for a single
// tournament and "Cup_80.docx" for a double event, which covers both arms. A single tournament
// without an event name gives "80_Left.docx". When the parts needed are not there, the general
// protocol name is used.
QString proposedFileName(const TournamentState &s, bool combined)
{
    const QString event = fileNamePart(s.info.EventName);
    const QString weight = fileNamePart(s.info.WeightClass);
    const QString arm = fileNamePart(s.info.Arm);
    QString name;
    if (isDoubleEventText(s.info.EventType)) {
        if (!event.isEmpty())
            name = event;
        if (!event.isEmpty() && !weight.isEmpty())
            name = event + QLatin1Char('_') + weight;
    } else {
        if (!weight.isEmpty() && !arm.isEmpty())
            name = weight + QLatin1Char('_') + arm;
        if (!event.isEmpty() && !weight.isEmpty() && !arm.isEmpty())
            name = event + QLatin1Char('_') + weight + QLatin1Char('_') + arm;
    }
    // Never a bare ".docx", a hidden file; the combined document never the
    // first arm's name.
    if (name.isEmpty())
        name = caption(DocText::ProtocolFileName, s.english());
    if (combined)
        name += caption(DocText::CombinedFileSuffix, s.english());
    return name + QStringLiteral(".docx");
}

// Only a dot in the last part of the path counts, so a dot in a folder's name is not taken for an
// extension. Another ending is kept and added to: "Cup.v2" becomes "Cup.v2.docx".
QString withDocxExtension(const QString &path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    return ext == QLatin1String(".docx") ? path : path + QStringLiteral(".docx");
}

// ------------------------------------------------------------------ the handler

namespace {

// A failed step's message around its reason; without one, the reason reads empty.
DocumentError failure(DocText text, QStringList arguments, const std::optional<DocumentError> &reason)
{
    if (reason)
        return DocumentError(text, std::move(arguments), *reason);
    // The message has a place for its reason as the last argument; the empty text fills it, so
    // that no bare place marker is shown.
    arguments.append(QString());
    return DocumentError(text, std::move(arguments));
}

} // namespace

ProtocolDocument::ProtocolDocument(TournamentState &state, Prompter &prompter) : m_state(state), m_prompter(prompter)
{
}

// Empty when there is no work folder. Otherwise the same suffix gives the same path as long as the
// folder and TempName stay, which the comparisons with CurrentDocument and the keys of m_documents
// rely on.
QString ProtocolDocument::workFile(const QString &suffix) const
{
    const QString folder = TempFolderPath();
    return folder.isEmpty() ? QString() : folder + m_state.documents.TempName + suffix;
}

void ProtocolDocument::repaint()
{
    if (m_repaint)
        m_repaint();
}

void ProtocolDocument::showProgress(bool visible)
{
    ControlState &label = m_state.control(Control::Label23);
    ControlState &bar = m_state.control(Control::ProgressBar1);
    label.text = caption(Text::SavingResults, english());
    label.visible = visible;
    bar.visible = visible;
    if (visible)
        bar.index = 0;
    repaint();
}

void ProtocolDocument::errorBox(const QString &text)
{
    m_prompter.message(Prompter::Icon::Error, caption(Text::ErrorCaption, english()), text, Prompter::Buttons::Ok);
}

void ProtocolDocument::errorBox(const DocumentError &error)
{
    errorBox(error.message(english()));
}

void ProtocolDocument::Button4Click()
{
    // A long handler: the button is disabled while it runs and enabled again
    // on every way out.
    ControlState &button = m_state.control(Control::Button4);
    button.enabled = false;
    m_savedPath.clear();
    repaint();
    try {
        const QString folder = TempFolderPath();
        if (folder.isEmpty()) {
            errorBox(DocumentError(DocText::SaveFailed, {},
                                   DocumentError(DocText::WorkFolderMissing, {QDir::tempPath()})));
        } else {
            // Set anew at each press, because save() moves CurrentDocument on to the result and
            // the combined document. Without this a second save, or one after a failure midway,
            // would start from the wrong work file.
            m_state.documents.CurrentDocument = workFile(m_state.flags.SecondArmRun ? Table2 : Table1);
            if (!m_state.flags.TournamentFinished)
                fill();
            else
                save();
        }
    } catch (const DocumentError &e) {
        errorBox(e);
    } catch (const std::exception &e) {
        errorBox(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        errorBox(DocumentError(DocText::SaveFailed, {QString()}));
    }
    // An exception other than DocumentError leaves writeDocument() before it hides the progress,
    // so what is still showing is taken away here.
    if (m_state.control(Control::Label23).visible || m_state.control(Control::ProgressBar1).visible)
        showProgress(false);
    button.enabled = true;
    if (m_listener)
        m_listener->tournamentChanged(ChangeListener::Change::Documents);
}

// Writes one work file from its template and records in m_documents whether that succeeded. On
// failure it returns false with the reason in `why`, if one is known, and shows no error box
// itself; the callers wrap the reason in their own message. Both the fitting of names to their
// cells and the filling may throw DocumentError, which becomes `why`.
bool ProtocolDocument::writeDocument(const QString &path, const QString &templateName, const TReplaces &entries,
                                     std::optional<DocumentError> &why)
{
    const QString source = templateFor(m_prompter, english(), RcData, templateName, path, &why);
    if (source.isEmpty())
        return false;
    // The bar runs from the first entry applied to the last.
    m_state.control(Control::ProgressBar1).maximum = int(entries.size()) - 1;
    showProgress(true);
    WordReplaceContext context;
    context.prompter = &m_prompter;
    context.caption = m_state.window.ApplicationTitle;
    context.progress = [this](int i) {
        m_state.control(Control::ProgressBar1).index = i;
        repaint();
    };
    bool ok = false;
    try {
        const FittedProtocol fitted = fitProtocol(templateName, entries);
        ok = fillDocument(source, path, fitted.entries, context, fitted.tables);
        if (!ok)
            why = DocumentError(DocText::DocumentNotFound);
    } catch (const DocumentError &e) {
        why = e;
    }
    showProgress(false);
    auto it = m_documents.find(path);
    if (it != m_documents.end())
        it->second.filled = ok;
    return ok;
}

// Fills the protocol of the arm now in the window. The entries are stored and the double-event
// lists updated before anything is written, and the document is marked unfilled until the write
// succeeds. If it fails, ensureFilled() therefore has all it needs to try again from save().
bool ProtocolDocument::fill()
{
    const QString path = m_state.documents.CurrentDocument;
    const bool secondArm = path == workFile(Table2);
    const QString templateName = english() ? QStringLiteral("tableEn") : QStringLiteral("table");
    // The entries and the double-event bookkeeping come from the window as it
    // is now; they are kept so that a failed fill can be repeated at the next
    // press without reading a table that may have changed since.
    WorkDocument &doc = m_documents[path];
    doc.templateName = templateName;
    doc.entries = bracketEntries(m_state);
    // The double-event lists take this tournament's results as filled.
    if (secondArm)
        m_lists.mergeSecondArm(m_state);
    else
        m_lists.keepFirstArm(m_state);
    m_lists.fillAbsentScores(m_state);
    doc.filled = false;

    std::optional<DocumentError> why;
    const bool ok = writeDocument(path, templateName, doc.entries, why);
    if (!ok)
        errorBox(failure(DocText::FillFailed, {path}, why));
    return ok;
}

// Writes a work file again from its kept entries when the last fill failed, the headings changed,
// or it was restored from an earlier run. A path with no entry in m_documents gives true, as there
// is nothing to write it from.
bool ProtocolDocument::ensureFilled(const QString &path)
{
    auto it = m_documents.find(path);
    if (it == m_documents.end() || it->second.filled)
        return true;
    std::optional<DocumentError> why;
    if (writeDocument(path, it->second.templateName, it->second.entries, why))
        return true;
    errorBox(failure(DocText::FillFailed, {path}, why));
    return false;
}

// Makes the totals table and points CurrentDocument at it, which is how save() knows that a
// combined document must follow. The entries are built afresh from the lists every time, so this
// document needs no ensureFilled().
bool ProtocolDocument::makeResultDocument()
{
    const QString path = workFile(ResultFile);
    m_state.documents.CurrentDocument = path;
    WorkDocument &doc = m_documents[path];
    doc.templateName = english() ? QStringLiteral("resulten1") : QStringLiteral("result1");
    doc.entries = resultEntries(m_state, m_lists);
    doc.filled = false;
    std::optional<DocumentError> why;
    if (!writeDocument(path, doc.templateName, doc.entries, why)) {
        errorBox(failure(DocText::ResultFailed, {}, why));
        return false;
    }
    // The lists have more slots than the table has rows, so the lowest-ranked pullers may not be
    // printed. The user is told how many, and the document is still used.
    const int beyond = m_lists.DoubleEventCount - DoubleEventLists::ResultRows;
    if (beyond > 0)
        m_prompter.information(caption(Text::DoubleEvent, english()),
                               caption(DocText::PullersNotFitting, english()).arg(beyond));
    return true;
}

// Merges the two arms' tables and the result into one file. CurrentDocument moves to it only on
// success, since save() copies whatever CurrentDocument names.
bool ProtocolDocument::makeCombinedDocument()
{
    WordReplaceContext context;
    context.prompter = &m_prompter;
    context.caption = m_state.window.ApplicationTitle;
    const QString target = workFile(Combined);
    try {
        if (!MergeDocuments(workFile(Table1), workFile(Table2), workFile(ResultFile), target, context))
            return false;
    } catch (const DocumentError &e) {
        errorBox(DocumentError(DocText::ResultFailed, {}, e));
        return false;
    }
    m_state.documents.CurrentDocument = target;
    return true;
}

// Brings changed headings into the protocols already filled without touching their results. Only
// documents with a heading that really differs are marked unfilled, and save() then writes the
// arms' tables again. ProtocolSaved is withdrawn as well, because the user's saved copy no longer
// matches.
void ProtocolDocument::eventInfoChanged()
{
    TReplaces headings;
    headingEntries(m_state, headings);
    bool changed = false;
    for (auto &[path, document] : m_documents) {
        for (TReplace &entry : document.entries) {
            // The arm belongs to each protocol and not to the event: with the second arm under
            // way, the current value would put the wrong arm on the first table.
            if (entry.FindText == QLatin1String("$ARM$"))
                continue;
            for (const TReplace &heading : headings) {
                if (entry.FindText == heading.FindText && entry.ReplaceText != heading.ReplaceText) {
                    entry.ReplaceText = heading.ReplaceText;
                    document.filled = false;
                    changed = true;
                }
            }
        }
    }
    if (changed)
        m_state.documents.ProtocolSaved = false;
}

// The combined document is not among them, as it has no entries of its own and is merged again at
// each save.
QVector<ProtocolDocument::KeptDocument> ProtocolDocument::keptDocuments() const
{
    QVector<KeptDocument> kept;
    for (const QString &name : {Table1, Table2, ResultFile}) {
        const auto it = m_documents.find(workFile(name));
        if (it != m_documents.end())
            kept.append({name, it->second.templateName, it->second.entries, it->second.filled});
    }
    return kept;
}

void ProtocolDocument::restoreKept(const DoubleEventLists &lists, const QVector<KeptDocument> &documents)
{
    m_lists = lists;
    m_documents.clear();
    for (const KeptDocument &d : documents) {
        const QString path = workFile(d.fileName);
        if (path.isEmpty() || (d.fileName != Table1 && d.fileName != Table2 && d.fileName != ResultFile))
            continue;
        // This run's work folder does not hold the file: it is filled again when needed.
        m_documents[path] = WorkDocument{d.templateName, d.entries, false};
    }
}

bool ProtocolDocument::isWorkFile(const QString &path) const
{
    const QFileInfo chosen(path);
    const QString chosenCanonical = chosen.canonicalFilePath();
    for (const QString &suffix : {Table1, Table2, ResultFile, Combined}) {
        const QFileInfo work(workFile(suffix));
        if (chosen.absoluteFilePath() == work.absoluteFilePath())
            return true;
        // The canonical path also catches a work file reached through a link. It is empty for a
        // file that does not exist, so the check for emptiness keeps two missing files from
        // passing as the same one.
        if (!chosenCanonical.isEmpty() && chosenCanonical == work.canonicalFilePath())
            return true;
    }
    return false;
}

// For a double event CurrentDocument goes from the second table to the result and then to the
// combined document, each step deciding by the value the one before left; a single tournament
// stays at its table throughout. Nothing is written to the user's folder until the work files are
// ready, the name is chosen and any overwriting is agreed to. False means that no protocol was
// saved; a failed PDF alone does not make it false.
bool ProtocolDocument::save()
{
    const bool en = english();
    const QString table2 = workFile(Table2);
    // The protocols this save copies or merges must have been filled.
    if (!ensureFilled(workFile(Table1)))
        return false;
    if (m_state.documents.CurrentDocument == table2 && !ensureFilled(table2))
        return false;

    if (m_state.documents.CurrentDocument == table2 && !makeResultDocument())
        return false;
    // Asked while CurrentDocument still names the result document; after the merge below the
    // comparison would fail and the name would lack its suffix for the combined document.
    const QString proposal = proposedFileName(m_state, m_state.documents.CurrentDocument == workFile(ResultFile));
    if (m_state.documents.CurrentDocument == workFile(ResultFile) && !makeCombinedDocument())
        return false;

    // PDF is offered beside DOCX when LibreOffice is there to make it.
    const QString office = officeProgram();
    const bool pdfOffered = !office.isEmpty();
    int type = 0;
    const QString chosen = m_prompter.saveFileNameOfType(
        m_state.control(Control::Button4).text, proposal,
        pdfOffered ? caption(DocText::DocumentFilter, en) + QLatin1Char('|') + caption(DocText::PdfFilter, en)
                   : caption(DocText::DocumentFilter, en),
        type);
    if (chosen.isEmpty())
        return false;
    // Type 1 is the second filter in the list above, the PDF one.
    const SaveTargets targets = saveTargets(chosen, pdfOffered, type == 1);
    const QString path = targets.docx;
    QStringList written{path};
    if (!targets.pdf.isEmpty())
        written.append(targets.pdf);

    for (const QString &file : written) {
        if (isWorkFile(file)) {
            errorBox(DocumentError(DocText::SaveFailed, {}, DocumentError(DocText::WorkFileChosen)));
            return false;
        }
    }
    // One question, whether one or both of the files exist.
    QVector<QFileInfo> existing;
    for (const QString &file : written) {
        // A link whose target is missing does not exist for QFileInfo, yet something stands under
        // that name, so it is asked about too. The write check further down leaves such a link
        // out, as there is no file to test.
        const QFileInfo target(file);
        if (target.exists() || target.isSymLink())
            existing.append(target);
    }
    if (!existing.isEmpty()) {
        if (!m_prompter.askYesNo(Prompter::Icon::None, caption(Text::WarningCaption, en),
                                 caption(Text::OverwriteQuestion, en), Prompter::Answer::No))
            return false;
        // The old file is only replaced once the new copy is complete, so what
        // blocks the replacement is checked here.
        for (const QFileInfo &target : existing) {
            const QFileInfo folder(target.absolutePath());
            if (target.isDir() || !folder.isWritable() || (target.exists() && !target.isWritable())) {
                m_prompter.message(Prompter::Icon::Error, caption(Text::ErrorCaption, en),
                                   caption(DocText::ReplaceImpossible, en), Prompter::Buttons::Ok);
                return false;
            }
        }
    }

    // The work file is the program's own: a link or another user's file found
    // in its place is never copied as the protocol.
    const FileRead source = readFileChecked(m_state.documents.CurrentDocument, {Links::Refuse, true, -1});
    if (source.error) {
        errorBox(DocumentError(DocText::SaveFailed, {},
                               DocumentError(DocText::ReadFailed, {m_state.documents.CurrentDocument}, *source.error)));
        return false;
    }
    // The user's chosen file: a link there is the user's own and leads to the file replaced.
    if (const std::optional<FileError> failed = writeFileAtomically(path, source.data, Links::Follow)) {
        errorBox(DocumentError(DocText::SaveFailed, {}, DocumentError(DocText::WriteFailed, {path}, *failed)));
        return false;
    }

    // The DOCX is saved by now and stands even if the PDF fails; the PDF becomes the file to open
    // only when it was made.
    m_savedPath = path;
    if (!targets.pdf.isEmpty() && savePdf(office, targets))
        m_savedPath = targets.pdf;

    m_prompter.openExternally(m_savedPath);
    // In a double event the first arm's table alone is not the whole protocol, so only saving the
    // combined document counts as saved.
    if (!m_state.isDoubleEvent() || m_state.documents.CurrentDocument == workFile(Combined))
        m_state.documents.ProtocolSaved = true;
    return true;
}

// Converts the work file, whose content was just copied to the DOCX. The window is repainted while
// LibreOffice runs, so the label stays visible. The failure message names the DOCX too, since that
// one was saved.
bool ProtocolDocument::savePdf(const QString &office, const SaveTargets &targets)
{
    const bool en = english();
    ControlState &label = m_state.control(Control::Label23);
    label.text = caption(Text::SavingResults, en);
    label.visible = true;
    repaint();
    QString why;
    const bool ok = convertToPdf(office, m_state.documents.CurrentDocument, targets.pdf, en, why, PdfTimeLimitMs,
                                 [this] { repaint(); });
    label.visible = false;
    repaint();
    if (!ok)
        errorBox(caption(DocText::PdfFailed, en).arg(why, targets.docx));
    return ok;
}

SaveTargets saveTargets(const QString &chosen, bool pdfOffered, bool pdfChosen)
{
    const QString pdfExt = QStringLiteral(".pdf");
    const QString name = chosen.mid(chosen.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    const QString docxExt = QStringLiteral(".docx");
    if (!pdfOffered || (ext != pdfExt && !pdfChosen))
        return {withDocxExtension(chosen), QString()};
    // The dialog keeps the proposed ".docx" when the PDF type is picked: both.
    const QString base = ext == pdfExt || ext == docxExt ? chosen.chopped(ext.size()) : chosen;
    return {base + docxExt, base + pdfExt};
}

} // namespace armscore
