#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace mirovane {

// The bearer token of one launch: 24 bytes of the kernel's random generator as 48 lower-case hex
// digits.
class ControlToken {
public:
    // None when the generator fails; the server then does not listen in this run.
    static std::optional<QString> make();
    // Whether `header` is "Bearer " and the token, in time that depends only on the header's length.
    static bool matches(QByteArrayView header, QByteArrayView token);
};

} // namespace mirovane
