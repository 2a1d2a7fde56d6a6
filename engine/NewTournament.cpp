#include "engine/NewTournament.h"

#include "engine/Captions.h"

namespace armscore {

bool Button7Click(TournamentState &s, Prompter &prompter)
{
    const bool en = s.english();
    if (!s.documents.ProtocolSaved) {
        if (!prompter.askYesNo(Prompter::Icon::None, caption(Text::UnsavedCaption, en),
                               caption(Text::UnsavedQuestion, en))) {
            s.window.Focus = Control::Button4;
            return false;
        }
    }
    s.PullerCount = 0;
    for (int c = 1; c <= ColumnCount; ++c)
        s.column(columnAt(c)).clear();

    s.showEntryRow(true);
    for (Control c : {Control::Button5, Control::Button1, Control::Button2})
        s.control(c).visible = true;
    s.control(Control::Button2).enabled = false;
    s.control(Control::Button3).visible = false;
    s.control(Control::Button3).enabled = true;
    s.control(Control::Button6).enabled = false;
    s.control(Control::Button7).visible = false;
    s.control(Control::Button4).enabled = false;
    s.control(Control::Label23).visible = false;

    s.flags = {};
    s.participants.EditMode = false;
    s.control(Control::Button1).text = caption(Text::AddToList, en);
    s.draw.LastDrawCount = -1;
    s.flags.KeepEventInfo = true; // Tournament Info offers this event's data again
    s.documents.ProtocolSaved = false;
    s.documents.resetResultOrder();
    s.info.FirstTournamentArm.clear();
    // The next event's Delete must not be blocked by this event's last protocol.
    s.documents.CurrentDocument.clear();
    return true;
}

} // namespace armscore
