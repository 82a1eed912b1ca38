#pragma once

#include <QString>

namespace mirovane {

// A refused command of the control interface: a lower-case code with underscores and a German
// sentence for the client. The server answers it with 400.
struct CommandError {
    QString code;
    QString message;
};

} // namespace mirovane
