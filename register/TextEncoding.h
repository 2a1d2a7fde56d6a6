#pragma once

// Which encoding a text file of names is in, found from its bytes. A file
// with a UTF-8 byte-order mark is UTF-8. Any other is read in each encoding
// such files come in (UTF-8, Windows-1251, KOI8-R, IBM866) and weighed as a
// list of names: words of letters of one script each, capitalised as names
// are, Cyrillic letters as often as Russian has them; symbols, box-drawing
// characters, control characters and rare letters count against a reading.
// Valid UTF-8 that reads as plausible names is UTF-8; among the one-byte
// code pages Windows-1251 holds unless another one is clearly better; a file
// that no reading makes plausible is refused rather than loaded as garbage.

#include <QByteArray>
#include <QString>

#include <optional>

namespace armscore {

enum class TextEncoding { Utf8, Windows1251, Koi8R, Ibm866 };

struct DecodedText {
    std::optional<QString> text; // empty: refused
    TextEncoding encoding = TextEncoding::Windows1251;
    bool markedUtf8 = false; // it began with a UTF-8 byte-order mark
};

DecodedText decodeByEvidence(const QByteArray &bytes);

// The encodings tried, for messages: "UTF-8, Windows-1251, KOI8-R, IBM866".
QString encodingsTried();

} // namespace armscore
