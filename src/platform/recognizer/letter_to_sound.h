#pragma once

#include <QByteArray>
#include <QString>

namespace mirovane::platform {

// A rough English spelling-to-phone guess in the phone set of the CMU dictionary, for script
// words the dictionary lacks (names, coinages), so that they can still be recognized.
namespace LetterToSound {

// Space-separated phones such as "HH EH L OW"; empty when the word has no letters to sound.
QByteArray phones(const QString& word);

} // namespace LetterToSound

} // namespace mirovane::platform
