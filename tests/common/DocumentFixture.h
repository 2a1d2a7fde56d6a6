#pragma once

// Helpers of the document tests: a prompter that records what it shows and
// answers from queues, whole tournaments played through the engine with the
// real "Save Doc File", and readers of the text of a saved .docx.

#include "documents/DocxPackage.h"
#include "documents/ProtocolDocument.h"
#include "tests/common/EngineHarness.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <deque>

namespace armscore::test {

using RecordingPrompter = ScriptedPrompter;

inline QString nbsp(QString text)
{
    text.replace(QLatin1Char(' '), NoBreakSpace);
    return text;
}

struct PullerRow {
    QString name, level, team, weight;
};

// An event played through the engine; "Save Doc File" is the real handler.
class DocumentEvent {
public:
    explicit DocumentEvent(unsigned seed = 1) : harness(seed), protocol(harness.state, prompter)
    {
        static int counter = 0;
        state().documents.TempName = QStringLiteral("t%1x%2").arg(seed).arg(++counter, 4, 10, QLatin1Char('0'));
        harness.actions.onButton4 = [this] { protocol.Button4Click(); };
        protocol.setRepaint([this] { ++repaints; });
    }

    TournamentState &state() { return harness.state; }

    void addPuller(const PullerRow &r)
    {
        TournamentState &s = state();
        s.appendParticipant(nbsp(r.name), r.level.isEmpty() ? LevelFiller : r.level,
                            r.team.isEmpty() ? TeamFiller : nbsp(r.team), r.weight.isEmpty() ? WeightFiller : r.weight);
    }
    void removePuller(const QString &name)
    {
        TournamentState &s = state();
        for (int r = 0; r < s.PullerCount; ++r) {
            if (s.line(RichEdit::RichEdit1, r) == nbsp(name)) {
                for (RichEdit c : {RichEdit::RichEdit1, RichEdit::RichEdit2, RichEdit::RichEdit3, RichEdit::RichEdit4})
                    s.column(c).removeAt(r);
                s.column(RichEdit::RichEdit6).removeLast();
                s.PullerCount -= 1;
                return;
            }
        }
    }

    RunOutcome play(Harness::Policy policy = {})
    {
        harness.policy = std::move(policy);
        harness.fixDraw();
        return harness.start();
    }

    // Presses "Save Doc File" with the dialog answering `path` and the
    // overwrite question answering `overwrite`.
    void save(const QString &path, Prompter::Answer overwrite = Prompter::Answer::Yes)
    {
        prompter.files.push_back(path);
        prompter.answers.push_back(overwrite);
        protocol.Button4Click();
        prompter.answers.clear();
    }

    QString workFile(const QString &suffix) const { return protocol.workFile(suffix); }

    Harness harness;
    RecordingPrompter prompter;
    ProtocolDocument protocol;
    int repaints = 0;
};

// PATH for the lifetime of the object, so that what the program finds on it
// (LibreOffice) is what the test chose: `folder` alone, or nothing at all.
class ScopedPath {
public:
    explicit ScopedPath(const QString &folder) : m_old(qgetenv("PATH"))
    {
        qputenv("PATH", folder.isEmpty() ? m_empty.path().toLocal8Bit() : folder.toLocal8Bit());
    }
    ~ScopedPath() { qputenv("PATH", m_old); }
    ScopedPath(const ScopedPath &) = delete;
    ScopedPath &operator=(const ScopedPath &) = delete;

private:
    QByteArray m_old;
    QTemporaryDir m_empty;
};

// The joined visible text of every paragraph of the main document part.
inline QStringList paragraphTexts(const QString &docx)
{
    DocxPackage package(docx);
    const QByteArray xml = package.part(package.mainPartName());
    pugi::xml_document doc;
    doc.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata);
    QStringList out;
    for (pugi::xpath_node p : doc.select_nodes("//w:p")) {
        QString text;
        for (pugi::xpath_node t : p.node().select_nodes(".//w:t"))
            text += QString::fromUtf8(t.node().text().get());
        out.append(text);
    }
    return out;
}

inline QStringList placeholdersIn(const QStringList &paragraphs)
{
    static const QRegularExpression re(QStringLiteral("\\$[A-Z0-9_]+\\$"));
    QStringList out;
    for (const QString &p : paragraphs) {
        auto it = re.globalMatch(p);
        while (it.hasNext())
            out.append(it.next().captured());
    }
    return out;
}

} // namespace armscore::test
