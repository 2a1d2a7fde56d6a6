#pragma once

// Splits one line of a participant list into its fields. A run of separators
// is one separator; separators at the ends of the line are ignored, so an
// empty field cannot be represented.

#include <QChar>
#include <QString>

#include <vector>

namespace armscore {

class TSeparator {
public:
    static constexpr int BoundsSize = 4096; // two entries a field: at most 2048 fields

    explicit TSeparator(QChar separator);

    // Remembers the line and finds its fields. Fields past the 2048th are
    // not recorded (a list line needs four).
    void Split(const QString &line);
    // Field n, 1-based; the empty text below 1 or above FieldCount.
    QString Field(int n) const;

    QString Text;
    QChar Separator;
    int FieldCount = 0;
    // For field k (1-based): 1-based position of its first character at
    // index 2k - 2, of its last character at index 2k - 1.
    std::vector<int> Bounds;
};

} // namespace armscore
