/*
 * Finds the fields of a line in one pass, storing first and last positions in Bounds, from which
 * Field cuts its text. Split must come first. For "ab", two separators and "c", Bounds begins 1,
 * 2, 5, 5 and FieldCount is 2.
 */
#include "register/ListLineSplitter.h"

#include <algorithm>

namespace armscore {

TSeparator::TSeparator(QChar separator) : Separator(separator), Bounds(BoundsSize, 0) {}

void TSeparator::Split(const QString &line)
{
    Text = line;
    FieldCount = 0;
    std::fill(Bounds.begin(), Bounds.end(), 0);

    int last = -1; // last used index of Bounds
    bool inField = false;
    const int length = int(line.size());
    for (int pos = 1; pos <= length; ++pos) {
        const bool separator = line[pos - 1] == Separator;
        if (!inField && !separator) {
            // A field needs two free entries: after 2048 fields last is 4095, and 4097 >= 4096
            // stops the search.
            if (last + 2 >= BoundsSize)
                break; // no room for another field
            Bounds[++last] = pos;
            inField = true;
        } else if (inField && separator) {
            Bounds[++last] = pos - 1;
            inField = false;
        }
    }
    if (inField)
        Bounds[++last] = length;
    FieldCount = (last + 1) / 2;
}

QString TSeparator::Field(int n) const
{
    if (n < 1 || n > FieldCount)
        return QString();
    const int first = Bounds[2 * n - 2];
    const int lastPos = Bounds[2 * n - 1];
    return Text.mid(first - 1, lastPos - first + 1);
}

} // namespace armscore
