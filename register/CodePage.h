#pragma once

// The single-byte Cyrillic code pages of list files, decoded and encoded by
// the system's own tables: ICU through Qt's text codecs on Linux, the code
// pages of Windows itself (MultiByteToWideChar) there, so that the Windows
// build needs no ICU. Both map every byte, and refuse the same characters.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace armscore {

enum class CodePage { Windows1251, Koi8R, Ibm866 };

// Every byte decodes to one character.
QString decodeCodePage(CodePage page, QByteArrayView bytes);
// Empty when the text holds a character the code page does not have.
std::optional<QByteArray> encodeCodePage(CodePage page, QStringView text);

} // namespace armscore
