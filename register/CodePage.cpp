/*
 * Converts between the bytes of a single-byte code page and Unicode text, through the Windows API
 * on Windows and Qt's string codecs elsewhere. A failed encoding is told by an empty optional,
 * while a codec missing from the Qt build ends the program.
 */
#include "register/CodePage.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QStringDecoder>
#include <QStringEncoder>
#endif

namespace armscore {

namespace {

#ifdef Q_OS_WIN
UINT windowsCodePage(CodePage page)
{
    switch (page) {
    case CodePage::Windows1251: return 1251;
    case CodePage::Koi8R: return 20866;
    case CodePage::Ibm866: return 866;
    }
    // Reached only by a value outside the enumeration.
    return 1251;
}
#else
const char *codecName(CodePage page)
{
    switch (page) {
    case CodePage::Windows1251: return "windows-1251";
    case CodePage::Koi8R: return "KOI8-R";
    case CodePage::Ibm866: return "IBM866";
    }
    return "windows-1251";
}
#endif

} // namespace

QString decodeCodePage(CodePage page, QByteArrayView bytes)
{
    // The Windows call below treats a length of zero as an error, so empty input is answered here.
    if (bytes.isEmpty())
        return QString();
#ifdef Q_OS_WIN
    const UINT cp = windowsCodePage(page);
    const int size = int(bytes.size());
    // Called without a buffer it only measures; the second call fills a text of exactly that
    // length.
    const int length = ::MultiByteToWideChar(cp, 0, bytes.data(), size, nullptr, 0);
    QString text(length, Qt::Uninitialized);
    ::MultiByteToWideChar(cp, 0, bytes.data(), size, reinterpret_cast<wchar_t *>(text.data()), length);
    return text;
#else
    QStringDecoder decoder(codecName(page));
    if (!decoder.isValid())
        qFatal("The %s text codec is not available in this Qt build (ICU needed)", codecName(page));
    return decoder(bytes);
#endif
}

std::optional<QByteArray> encodeCodePage(CodePage page, QStringView text)
{
    // An empty text succeeds with empty bytes, which differs from the empty optional of a refusal.
    if (text.isEmpty())
        return QByteArray();
#ifdef Q_OS_WIN
    const UINT cp = windowsCodePage(page);
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int size = int(text.size());
    // No "best fit" look-alikes: a character the page lacks is refused.
    BOOL lacking = FALSE;
    const int length = ::WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, wide, size, nullptr, 0, nullptr, &lacking);
    if (length <= 0 || lacking)
        return std::nullopt;
    QByteArray bytes(length, Qt::Uninitialized);
    ::WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, wide, size, bytes.data(), length, nullptr, &lacking);
    if (lacking)
        return std::nullopt;
    return bytes;
#else
    QStringEncoder encoder(codecName(page));
    if (!encoder.isValid())
        qFatal("The %s text codec is not available in this Qt build (ICU needed)", codecName(page));
    // Turning the encoder's result into a QByteArray runs the conversion, so hasError() means
    // something only afterwards.
    QByteArray bytes = encoder(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
#endif
}

} // namespace armscore
