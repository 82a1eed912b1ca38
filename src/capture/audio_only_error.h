#pragma once

#include "model/error.h"

#include <QString>
#include <string.h>

namespace mirovane {

// The errors of sound-only recordings: our own in the domain "Mirovane.Audio" with code 1, and
// those of the system as it describes them.
inline const QString audioOnlyErrorDomain = QStringLiteral("Mirovane.Audio");

inline Error audioOnlyError(const QString& message)
{
    return { audioOnlyErrorDomain, 1, message };
}

inline Error systemError(int number)
{
    char buffer[256];
    // The GNU form: returns the text, which need not be in the buffer.
    const char* text = ::strerror_r(number, buffer, sizeof buffer);
    return { QStringLiteral("POSIX"), number, QString::fromLocal8Bit(text) };
}

inline QString unwritableAudioText()
{
    return QStringLiteral("Audiodatei ist nicht beschreibbar.");
}

} // namespace mirovane
