#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <optional>

namespace mirovane {

// The 8-bit code page in which an RTF document writes its non-ASCII bytes (\ansicpg, \fcharset,
// \cpg). The common Western and Central European pages are built in; others go through Qt's
// converters, and a page neither knows reads as Windows-1252 so that text is never dropped.
class RtfCodePage {
public:
    static constexpr int windows1252 = 1252;

    explicit RtfCodePage(int number = windows1252);

    // Decodes bytes of this page. Nothing is carried over between calls: a multi-byte character
    // cut off at the end of the bytes never joins the bytes of the next call.
    QString decode(QByteArrayView bytes);

    // The code page that a font's \fcharset value stands for; none for the ANSI and default
    // character sets, which follow the document's \ansicpg.
    static std::optional<int> forCharset(int charset);

    // The Windows-1252 byte for a character above ASCII, if that page has one.
    static std::optional<unsigned char> encodeWindows1252(char16_t character);

private:
    const char16_t* m_upper = nullptr; // the built-in table of bytes 0x80 to 0xFF
    QStringDecoder m_decoder;
};

} // namespace mirovane
