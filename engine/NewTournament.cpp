#include "engine/NewTournament.h"

#include "engine/Captions.h"

namespace armscore {

bool protocolUnsaved(const TournamentState &s)
{
    return s.flags.TournamentFinished && !s.documents.ProtocolSaved;
}

bool mayDropUnsavedProtocol(TournamentState &s, Prompter &prompter)
{
    const bool en = s.english();
    if (prompter.askYesNo(Prompter::Icon::None, caption(Text::UnsavedCaption, en), caption(Text::UnsavedQuestion, en),
                          Prompter::Answer::No))
        return true;
    s.window.Focus = Control::Button4;
    return false;
}

bool Button7Click(TournamentState &s, Prompter &prompter)
{
    const bool en = s.english();
    if (!s.documents.ProtocolSaved && !mayDropUnsavedProtocol(s, prompter))
        return false;
    s.PullerCount = 0;
    for (int c = 1; c <= ColumnCount; ++c)
        s.column(columnAt(c)).clear();

    s.showEntryRow(true);
    for (Control c : {Control::Button5, Control::Button1, Control::Button2})
        s.control(c).visible = true;
    // The register is empty again: a full one of the last event no longer blocks "Add To List".
    s.control(Control::Button1).enabled = true;
    s.control(Control::Button2).enabled = false;
    s.control(Control::Button3).visible = false;
    s.control(Control::Button3).enabled = true;
    s.control(Control::Button6).enabled = false;
    s.control(Control::Button7).visible = false;
    s.control(Control::Button4).enabled = false;
    s.control(Control::Label23).visible = false;

    s.flags = {};
    s.log.clear();
    s.participants.EditMode = false;
    s.control(Control::Button1).text = caption(Text::AddToList, en);
    s.draw.LastDrawCount = -1;
    s.flags.KeepEventInfo = true; // Tournament Info offers this event's data again
    s.documents.ProtocolSaved = false;
    s.documents.resetResultOrder();
    s.info.FirstTournamentArm.clear();
    // The class taken for this event is done; the next one is taken anew.
    s.info.ClassId.clear();
    // The next event's Delete must not be blocked by this event's last protocol.
    s.documents.CurrentDocument.clear();
    return true;
}

} // namespace armscore
