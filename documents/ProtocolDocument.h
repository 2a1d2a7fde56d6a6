#pragma once

// "Save Doc File" (Button4): at the end of a tournament it fills the bracket
// protocol into the tournament's work file and keeps or merges the results of
// a double-event; every later press saves a copy of the protocol under a name
// the user chooses (after a double-event: the combined document of both
// protocols and the ranked result table).

#include "documents/WordReplace.h"
#include "engine/Interfaces.h"
#include "engine/TournamentState.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <optional>

namespace armscore {

// The results of the current double-event, one slot per puller: first the
// pullers of the first tournament in its table order, then those who took part
// only in the second. Holds every puller of both tournaments. Its steps are
// taken when a tournament's protocol is filled: keepFirstArm() after the
// first (or only) tournament, mergeSecondArm() after the second, then
// fillAbsentScores().
class DoubleEventLists {
public:
    static constexpr int Slots = 2 * MaxPullers;
    static constexpr int ResultRows = 32;

    QStringList FirstArmNames, FirstArmLevels, FirstArmTeams, FirstArmWeights;
    QStringList FirstArmPlaces, FirstArmScores;
    QStringList SecondArmPlaces, SecondArmScores;
    int DoubleEventCount = 0;
    std::array<int, Slots> FirstArmScoreValues{};
    std::array<int, Slots> SecondArmScoreValues{};
    // Entry k: the total of the puller of rank k (in step with ResultOrder).
    std::array<int, Slots> TotalScores{};

    DoubleEventLists() { clear(); }
    void clear();
    // Keeps the first (or only) tournament's table; the ranking starts afresh.
    void keepFirstArm(TournamentState &state);
    // Adds the second tournament: newcomers, second results, totals and the
    // ranking (state.documents.ResultOrder); the merged list becomes the
    // snapshots the result table is filled from.
    void mergeSecondArm(TournamentState &state);
    // Gives "0" to the empty scores of every ranked slot with a puller.
    void fillAbsentScores(const TournamentState &state);
};

// The 291 entries of the bracket protocol, from the window as it is (the
// names and teams as the register keeps them: fitProtocol() makes them
// the document's).
TReplaces bracketEntries(const TournamentState &state);
// The 293 entries of the double-event result table. The places and scores
// go under the heading of the arm each tournament was contested on.
TReplaces resultEntries(const TournamentState &state, const DoubleEventLists &lists);

// Whether the event's first tournament was contested on the right arm. An arm
// that is neither "Right" nor "Left" (in either language) counts as the left,
// the first columns of the result table.
bool firstTournamentOnRightArm(const TournamentState &state);

// The file name offered in the save dialog; `combined` for the double-event's
// document of both protocols and the result.
QString proposedFileName(const TournamentState &state, bool combined = false);
// Appends ".docx" unless the file name ends with exactly that extension.
QString withDocxExtension(const QString &path);

// Where a save writes: the .docx always, and beside it the PDF when one was
// asked for ("Cup.pdf" saves Cup.docx and Cup.pdf).
struct SaveTargets {
    QString docx;
    QString pdf; // empty: no PDF
};
// A PDF when it is offered and either the name ends in exactly ".pdf" or the
// PDF type was chosen in the dialog; its .docx has the same name. Otherwise
// the .docx alone, named by withDocxExtension.
SaveTargets saveTargets(const QString &chosen, bool pdfOffered, bool pdfChosen);

class ProtocolDocument {
public:
    ProtocolDocument(TournamentState &state, Prompter &prompter);

    // Called whenever the progress label or bar changed, so the window repaints.
    void setRepaint(std::function<void()> repaint) { m_repaint = std::move(repaint); }
    // Told after every press of "Save Doc File" (Change::Documents).
    void setChangeListener(ChangeListener *listener) { m_listener = listener; }

    // The click of "Save Doc File". Never throws; failures are shown.
    void Button4Click();

    const DoubleEventLists &lists() const { return m_lists; }
    // The file the last press saved (the PDF when one was made), empty when
    // it saved nothing.
    const QString &savedPath() const { return m_savedPath; }

    // What the event journal keeps of the protocols: each work document's
    // template and entries, by work file name (without the folder and
    // TempName). A restored event gets them back with the double-event lists;
    // its work files are then filled again in this run's folder before a save.
    struct KeptDocument {
        QString fileName;
        QString templateName;
        TReplaces entries;
        bool filled = false;
    };
    QVector<KeptDocument> keptDocuments() const;
    void restoreKept(const DoubleEventLists &lists, const QVector<KeptDocument> &documents);
    // Work file: the private work folder + TempName + suffix.
    QString workFile(const QString &suffix) const;

    // The event's information was corrected: the protocols already filled
    // get the new headings (each keeps the arm it was run on) and are filled
    // again at the next save; a protocol saved before is to be saved again.
    void eventInfoChanged();

    // The steps, public for tests and benchmarks. Each shows its own errors.
    bool fill();
    bool save();
    bool makeResultDocument();   // "Result.docx" from the kept lists
    bool makeCombinedDocument(); // "Res.docx": both protocols, then the result

private:
    struct WorkDocument {
        QString templateName;
        TReplaces entries;
        bool filled = false;
    };

    bool writeDocument(const QString &path, const QString &templateName, const TReplaces &entries,
                       std::optional<DocumentError> &why);
    bool ensureFilled(const QString &path);
    bool savePdf(const QString &office, const SaveTargets &targets);
    bool isWorkFile(const QString &path) const;
    void showProgress(bool visible);
    void repaint();
    void errorBox(const QString &text);
    void errorBox(const DocumentError &error); // worded in the language of the moment
    bool english() const { return m_state.english(); }

    TournamentState &m_state;
    Prompter &m_prompter;
    std::function<void()> m_repaint;
    ChangeListener *m_listener = nullptr;
    DoubleEventLists m_lists;
    std::map<QString, WorkDocument> m_documents;
    QString m_savedPath;
};

} // namespace armscore
