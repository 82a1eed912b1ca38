/*
 * Formats a range as location and length, not start and end: location 3 with length 5 gives "{3,
 * 5}".
 */
#include "model/text_range.h"

namespace mirovane {

QString TextRange::toString() const
{
    return QStringLiteral("{%1, %2}").arg(location).arg(length);
}

} // namespace mirovane
