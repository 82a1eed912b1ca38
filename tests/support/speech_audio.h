#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace mirovane::test {

// 16 kHz mono float samples of a 16-bit PCM WAV file at 16 kHz mono; none for anything else.
std::optional<std::vector<float>> readWav(const QString& path);

// Speech of an English text from espeak-ng, resampled by sox to 16 kHz mono; none when either
// program is missing or fails.
std::optional<std::vector<float>> synthesizeSpeech(const QString& text);

// The samples as a telephone line passes them (300–3400 Hz, by sox); none when sox is missing
// or fails.
std::optional<std::vector<float>> telephoneBand(const std::vector<float>& samples);

// Whether a program is on the PATH.
bool hasProgram(const QString& name);

// The read passage that Debian ships in pocketsphinx-testdata: its recordings one after another
// with a short pause between them, and its text.
struct HumanRecording {
    std::vector<float> samples;
    QString text;
};
std::optional<HumanRecording> humanRecording();

// The words of a script as the recognizer spells them, and how far transcripts got through them.
class ScriptTrack {
public:
    explicit ScriptTrack(const QString& script);

    const QStringList& words() const { return m_words; }

    // Where a transcript ends in the script (the number of script words up to its last matched
    // word), by the best local alignment of its words with the script's; among equally good
    // places the first at or after `after`. 0 when no word matches.
    qsizetype locate(const QString& transcript, qsizetype after = 0) const;

    // Where final transcripts, one after the other, ended in the script, and whether one went back.
    struct Progress {
        qsizetype reached = 0;
        bool backwards = false;
    };
    Progress follow(const QStringList& finals) const;

private:
    QStringList m_words;
};

} // namespace mirovane::test
