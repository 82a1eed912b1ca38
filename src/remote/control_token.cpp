/*
 * Makes the launch token from kernel random bytes and checks request headers against it. make
 * returns either all 48 digits or nothing, never a partly filled token.
 */
#include "remote/control_token.h"

#include "model/hex_digit.h"

#include <cerrno>
#include <sys/random.h>

namespace mirovane {

std::optional<QString> ControlToken::make()
{
    unsigned char bytes[24];
    size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // A return of 0 counts as failure too, so the loop cannot spin without progress.
        if (got <= 0)
            return std::nullopt;
        filled += size_t(got);
    }
    QString token(48, Qt::Uninitialized);
    for (size_t i = 0; i < sizeof bytes; ++i) {
        token[qsizetype(2 * i)] = QLatin1Char(kLowerHexDigits[bytes[i] >> 4]);
        token[qsizetype(2 * i + 1)] = QLatin1Char(kLowerHexDigits[bytes[i] & 0xF]);
    }
    return token;
}

bool ControlToken::matches(QByteArrayView header, QByteArrayView token)
{
    static constexpr char kPrefix[] = "Bearer ";
    constexpr qsizetype prefixLength = sizeof kPrefix - 1;
    const qsizetype expectedLength = prefixLength + token.size();
    // Every byte of the header is compared, against the expected value or, past its end, itself.
    unsigned difference = header.size() == expectedLength ? 0u : 1u;
    for (qsizetype i = 0; i < header.size(); ++i) {
        // The order of the tests keeps both indexes in range. Past the expected length a byte
        // meets itself and adds nothing; the length test above has already set the difference.
        const char expected = i < prefixLength ? kPrefix[i] : i < expectedLength ? token[i - prefixLength] : header[i];
        difference |= unsigned(static_cast<unsigned char>(header[i] ^ expected));
    }
    // Without the second test an empty token would match a bare "Bearer ".
    return difference == 0 && !token.isEmpty();
}

} // namespace mirovane
