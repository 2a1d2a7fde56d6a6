#include "live/QrCode.h"

#include <qrencode.h>

#include <memory>

namespace armscore {

QrCode QrCode::encode(const QByteArray &text)
{
    QrCode code;
    // Medium error correction: a phone reads it off a screen at an angle.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
        QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!qr || qr->width <= 0)
        return code;
    code.m_size = qr->width;
    code.m_dark.resize(qsizetype(qr->width) * qr->width);
    for (int i = 0; i < qr->width * qr->width; ++i)
        code.m_dark[i] = (qr->data[i] & 1) != 0; // bit 0: dark module
    return code;
}

} // namespace armscore
