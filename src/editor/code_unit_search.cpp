#include "editor/code_unit_search.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirovane {

namespace {

bool matchesAt(const char16_t* at, const char16_t* needle, qsizetype length)
{
    return std::memcmp(at, needle, size_t(length) * sizeof(char16_t)) == 0;
}

} // namespace

bool containsCodeUnits(QStringView haystack, QStringView needle)
{
    const qsizetype n = haystack.size();
    const qsizetype m = needle.size();
    if (m == 0)
        return true;
    if (m > n)
        return false;
    const auto* h = reinterpret_cast<const char16_t*>(haystack.utf16());
    const auto* p = reinterpret_cast<const char16_t*>(needle.utf16());
    const qsizetype last = n - m; // the last position a match can start at
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight starting positions at once: only where the first and the last code unit both match
    // is the whole needle compared. A query that matches nothing then costs one pass over the
    // text at memory speed instead of a skip loop per code unit.
    const __m128i first = _mm_set1_epi16(short(p[0]));
    const __m128i final = _mm_set1_epi16(short(p[m - 1]));
    for (; i + 7 <= last; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, final))));
        while (mask) {
            const int lane = __builtin_ctz(mask) / 2;
            if (matchesAt(h + i + lane, p, m))
                return true;
            mask &= ~(3u << (lane * 2));
        }
    }
#endif
    for (; i <= last; ++i) {
        if (h[i] == p[0] && h[i + m - 1] == p[m - 1] && matchesAt(h + i, p, m))
            return true;
    }
    return false;
}

} // namespace mirovane
