#pragma once

#include "model/hex_digit.h"

namespace mirovane {

// Writes the UTF-16 units from `p` up to `stop` as the inside of a JSON string: UTF-8, with "/"
// and the control characters escaped, and a lone surrogate kept as its \u escape. A pair that
// straddles `stop` is taken whole, reading at most one unit past it (never past `end`). The
// caller reserves six bytes per unit, plus six. Returns where the next byte goes.
inline char* escapeJsonString(char* w, const char16_t*& p, const char16_t* stop, const char16_t* end)
{
    while (p < stop) {
        const char16_t c = *p++;
        if (c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\' && c != u'/') {
            *w++ = static_cast<char>(c);
        } else if (c < 0x80) {
            *w++ = '\\';
            switch (c) {
            case u'"':
            case u'\\':
            case u'/':
                *w++ = static_cast<char>(c);
                break;
            case u'\n':
                *w++ = 'n';
                break;
            case u'\r':
                *w++ = 'r';
                break;
            case u'\t':
                *w++ = 't';
                break;
            case u'\b':
                *w++ = 'b';
                break;
            case u'\f':
                *w++ = 'f';
                break;
            default:
                *w++ = 'u';
                *w++ = '0';
                *w++ = '0';
                *w++ = kLowerHexDigits[c >> 4];
                *w++ = kLowerHexDigits[c & 0xF];
            }
        } else if (c < 0x800) {
            *w++ = static_cast<char>(0xC0 | (c >> 6));
            *w++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c < 0xDC00 && p < end && *p >= 0xDC00 && *p < 0xE000) {
            const char32_t u = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
            *w++ = static_cast<char>(0xF0 | (u >> 18));
            *w++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            *w++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (c >= 0xD800 && c < 0xE000) {
            // A lone surrogate has no UTF-8 form; the escape keeps the text exactly as it was.
            *w++ = '\\';
            *w++ = 'u';
            *w++ = kLowerHexDigits[(c >> 12) & 0xF];
            *w++ = kLowerHexDigits[(c >> 8) & 0xF];
            *w++ = kLowerHexDigits[(c >> 4) & 0xF];
            *w++ = kLowerHexDigits[c & 0xF];
        } else {
            *w++ = static_cast<char>(0xE0 | (c >> 12));
            *w++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return w;
}

} // namespace mirovane
