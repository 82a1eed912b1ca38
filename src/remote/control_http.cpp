#include "remote/control_http.h"

#include "model/hex_digit.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace mirovane {

namespace {

constexpr char kTerminator[] = "\r\n\r\n";

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        char32_t minimum = 0;
        char32_t value = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            minimum = 0x80;
            value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            minimum = 0x800;
            value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            minimum = 0x10000;
            value = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (p[i] & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000))
            return false;
        p += extra + 1;
    }
    return true;
}

QString utf8(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes.data(), bytes.size());
}

bool isAscii(QByteArrayView bytes)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; p < end; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    }
    return true;
}

QByteArrayView trimmedAsciiBlanks(QByteArrayView bytes)
{
    qsizetype start = 0;
    qsizetype end = bytes.size();
    while (start < end && (bytes[start] == ' ' || bytes[start] == '\t'))
        ++start;
    while (end > start && (bytes[end - 1] == ' ' || bytes[end - 1] == '\t'))
        --end;
    return bytes.sliced(start, end - start);
}

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return (start == 0 && end == text.size()) ? text : text.mid(start, end - start);
}

// Trimmed of blanks: ASCII ones on the bytes, the other horizontal spaces of Unicode on the text.
QString trimmedText(QByteArrayView bytes)
{
    const QByteArrayView trimmed = trimmedAsciiBlanks(bytes);
    if (trimmed.isEmpty())
        return QString();
    if (static_cast<unsigned char>(trimmed.front()) < 0x80 && static_cast<unsigned char>(trimmed.back()) < 0x80)
        return utf8(trimmed);
    return trimmedBlanks(utf8(trimmed));
}

QString headerName(QByteArrayView bytes)
{
    const QByteArrayView trimmed = trimmedAsciiBlanks(bytes);
    if (!isAscii(trimmed))
        return trimmedText(trimmed).toLower();
    QString name(trimmed.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(name.data());
    for (const char c : trimmed)
        *out++ = char16_t((c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c);
    return name;
}

// "%" and two hex digits give one byte; the bytes must be UTF-8. Otherwise the text stays as it was.
QString percentDecoded(QByteArrayView raw)
{
    if (!raw.contains('%'))
        return utf8(raw);
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            bytes.append(raw[i]);
            continue;
        }
        if (i + 2 >= raw.size())
            return utf8(raw);
        const int high = hexDigitValue(char32_t(static_cast<unsigned char>(raw[i + 1])));
        const int low = hexDigitValue(char32_t(static_cast<unsigned char>(raw[i + 2])));
        if (high < 0 || low < 0)
            return utf8(raw);
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : utf8(raw);
}

void parseQuery(QByteArrayView text, QMap<QString, QString>& query)
{
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf('&', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView piece = text.sliced(start, end - start);
        if (!piece.isEmpty()) {
            const qsizetype equals = piece.indexOf('=');
            if (equals < 0)
                query.insert(percentDecoded(piece), QString());
            else
                query.insert(percentDecoded(piece.first(equals)), percentDecoded(piece.sliced(equals + 1)));
        }
        start = end + 1;
    }
}

// Digits with an optional sign, nothing else, within 0 ... maximum.
std::optional<qsizetype> contentLength(const QString& value)
{
    const QByteArray text = value.toLatin1();
    if (value.size() != text.size())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 length = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        length = length * 10 + (text[i] - '0');
        if (length > ControlHttp::maximumBodyBytes)
            return std::nullopt;
    }
    if (negative && length != 0)
        return std::nullopt;
    return qsizetype(length);
}

} // namespace

qsizetype ControlHttp::findTerminator(QByteArrayView buffer, qsizetype from)
{
    if (from < 0)
        from = 0;
    const char* const begin = buffer.data();
    const qsizetype size = buffer.size();
    qsizetype i = from;
    while (i + 3 < size) {
        const void* found = std::memchr(begin + i, '\r', size_t(size - 3 - i));
        if (!found)
            return -1;
        i = static_cast<const char*>(found) - begin;
        if (std::memcmp(begin + i, kTerminator, 4) == 0)
            return i;
        ++i;
    }
    return -1;
}

std::optional<ControlHttp::Head> ControlHttp::parseHead(QByteArrayView block)
{
    if (!isAscii(block) && !isValidUtf8(block))
        return std::nullopt;
    Head head;
    ControlHttpRequest& request = head.request;

    qsizetype lineEnd = block.indexOf("\r\n");
    if (lineEnd < 0)
        lineEnd = block.size();
    const QByteArrayView requestLine = block.first(lineEnd);

    QByteArrayView parts[3];
    int count = 0;
    for (qsizetype i = 0; i < requestLine.size();) {
        if (requestLine[i] == ' ') {
            ++i;
            continue;
        }
        qsizetype end = requestLine.indexOf(' ', i);
        if (end < 0)
            end = requestLine.size();
        if (count == 3)
            return std::nullopt;
        parts[count++] = requestLine.sliced(i, end - i);
        i = end;
    }
    if (count != 3 || !parts[2].startsWith("HTTP/1."))
        return std::nullopt;
    request.method = utf8(parts[0]).toUpper();
    const QByteArrayView target = parts[1];
    const qsizetype question = target.indexOf('?');
    if (question < 0) {
        request.path = utf8(target);
    } else {
        request.path = utf8(target.first(question));
        parseQuery(target.sliced(question + 1), request.query);
    }

    qsizetype start = lineEnd + 2;
    while (start <= block.size()) {
        qsizetype end = block.indexOf("\r\n", start);
        if (end < 0)
            end = block.size();
        const QByteArrayView line = block.sliced(start, end - start);
        start = end + 2;
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            return std::nullopt;
        request.headers.insert(headerName(line.first(colon)), trimmedText(line.sliced(colon + 1)));
    }

    const auto length = request.headers.constFind(QStringLiteral("content-length"));
    if (length != request.headers.constEnd()) {
        const auto value = contentLength(*length);
        if (!value)
            return std::nullopt;
        head.bodyLength = *value;
    }
    return head;
}

ControlHttp::ParseResult ControlHttp::parse(QByteArrayView buffer)
{
    const qsizetype terminator = findTerminator(buffer);
    if (terminator < 0)
        return buffer.size() > maximumHeaderBytes ? ParseResult::invalid() : ParseResult::incomplete();
    auto head = parseHead(buffer.first(terminator));
    if (!head)
        return ParseResult::invalid();
    const qsizetype bodyStart = terminator + 4;
    if (buffer.size() - bodyStart < head->bodyLength)
        return ParseResult::incomplete();
    head->request.body = buffer.sliced(bodyStart, head->bodyLength).toByteArray();
    return ParseResult::makeRequest(std::move(head->request));
}

QString ControlHttp::statusText(int status)
{
    switch (status) {
    case 200:
        return QStringLiteral("OK");
    case 204:
        return QStringLiteral("No Content");
    case 400:
        return QStringLiteral("Bad Request");
    case 401:
        return QStringLiteral("Unauthorized");
    case 404:
        return QStringLiteral("Not Found");
    case 405:
        return QStringLiteral("Method Not Allowed");
    case 500:
        return QStringLiteral("Internal Server Error");
    default:
        return QStringLiteral("Status %1").arg(status);
    }
}

QByteArray ControlHttp::response(int status, QByteArrayView body, QByteArrayView contentType)
{
    char number[24];
    QByteArray out;
    out.reserve(140 + contentType.size() + body.size());
    out.append("HTTP/1.1 ");
    out.append(number, std::to_chars(number, number + sizeof number, status).ptr - number);
    out.append(' ');
    out.append(statusText(status).toUtf8());
    out.append("\r\nContent-Type: ");
    out.append(contentType);
    out.append("\r\nContent-Length: ");
    out.append(number, std::to_chars(number, number + sizeof number, body.size()).ptr - number);
    out.append("\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n");
    out.append(body);
    return out;
}

} // namespace mirovane
