#pragma once

// The QR code of a text (the live page's address, for phones): a square of
// dark and light modules, without the quiet zone around it.

#include <QByteArray>
#include <QVector>

namespace armscore {

class QrCode {
public:
    // Empty (size 0) when the text does not fit into a QR code.
    static QrCode encode(const QByteArray &text);

    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    bool dark(int x, int y) const { return x >= 0 && y >= 0 && x < m_size && y < m_size && m_dark[y * m_size + x]; }

private:
    int m_size = 0;
    QVector<bool> m_dark;
};

} // namespace armscore
