/*
 * Reorders six columns of the participant table by place and puts them back on the next click. The
 * button's caption is the only record of which order is showing, and RatingBackup holds the
 * entered order in between.
 */
#include "register/RatingSort.h"

#include "engine/Captions.h"

namespace armscore {

namespace {
// RatingBackup uses the same indexes, and index 4 (RichEdit5) is read as the place, so the order
// here matters.
const RichEdit Moving[6] = {RichEdit::RichEdit1, RichEdit::RichEdit2, RichEdit::RichEdit3,
                            RichEdit::RichEdit4, RichEdit::RichEdit5, RichEdit::RichEdit21};
}

void RatingClick(TournamentState &s)
{
    s.participants.RatingOtherCount = 0;
    ControlState &button = s.control(Control::Button3);
    const int last = s.PullerCount; // one past the last puller: empty texts

    if (matches(button.text, Text::Rating)) {
        // All columns are copied before any line is written, because sorting overwrites the lines
        // it reads.
        for (int k = 0; k < 6; ++k) {
            QStringList &backup = s.participants.RatingBackup[k];
            backup.clear();
            for (int i = 0; i <= last; ++i)
                backup.append(s.line(Moving[k], i));
        }
        for (int i = 0; i <= last; ++i) {
            const QString p = s.participants.RatingBackup[4][i];
            int target;
            if (p.size() == 1 && p[0] >= QLatin1Char('1') && p[0] <= QLatin1Char('6')) {
                target = p[0].unicode() - '1';
            } else {
                target = 6 + s.participants.RatingOtherCount;
                s.participants.RatingOtherCount += 1;
            }
            // Never past a column's end: with 4 or 5 pullers the empty row one
            // past the table would land beyond it.
            for (int k = 0; k < 6; ++k)
                s.column(Moving[k]).setText(target, s.participants.RatingBackup[k][i]);
        }
        button.text = caption(Text::Return, s.english());
    }
    // The empty last line has just been counted as an other, so a click that sorted does not also
    // undo itself here.
    if (s.participants.RatingOtherCount == 0 && matches(button.text, Text::Return)) {
        for (int k = 0; k < 6; ++k) {
            const QStringList &backup = s.participants.RatingBackup[k];
            for (int i = 0; i <= last && i < backup.size(); ++i)
                s.column(Moving[k]).setText(i, backup[i]);
        }
        button.text = caption(Text::Rating, s.english());
    }
}

} // namespace armscore
