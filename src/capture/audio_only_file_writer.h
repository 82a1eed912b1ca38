#pragma once

#include "capture/wav_writer.h"
#include "model/error.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace mirovane {

// The working file of one sound-only recording: "recording.wav" in a private working folder,
// and the final WAV or MP3 made from it at the chosen place. The final file takes its place only
// when it is complete; after any failure the working WAV stays. Runs on the recorder's queue.
class AudioOnlyFileWriter {
public:
    struct Tools {
        // Makes a new folder, readable by the user only, whose name is the prefix, a hyphen and
        // a fresh UUID; empty on failure.
        std::function<QString(const QString& prefix)> makePrivateFolder;
        // Where the MP3 encoder may be installed, looked at in order.
        QStringList encoderPaths = defaultEncoderPaths();
    };

    static QStringList defaultEncoderPaths();
    // The first of the paths that is an executable file, or nothing.
    static std::optional<QString> encoder(const QStringList& paths);
    // The encoder's arguments for turning the WAV into an MP3 of that bitrate in kbit/s.
    static QStringList encoderArguments(const QString& wav, int bitrate, const QString& mp3);
    // "mp3" stays "mp3"; anything else is "wav".
    static QString normalizedFormat(const QString& format);
    static Error error(const QString& message);

    // Makes the working folder and opens the working WAV; nothing, with the error set, on failure.
    static std::unique_ptr<AudioOnlyFileWriter> create(
        int sampleRate, int channels, int bitDepth, Tools tools, Error* error);

    // Appends samples interleaved by channel.
    std::optional<Error> append(const float* interleaved, qsizetype count);
    // Closes the working WAV, keeping it valid; the folder stays.
    void close();
    // Closes the working WAV and puts the final file ("mp3" an MP3, else a WAV) at the target,
    // replacing a file there. The working folder is removed only after success.
    std::optional<Error> finish(const QString& target, const QString& format, int bitrate);
    // The same for the working folder of a take that was cut off (the program was killed): its
    // WAV is made whole first, up to its last complete frame.
    static std::optional<Error> finishLeftOver(const QString& folder, const QString& target, const QString& format,
        int bitrate, const QStringList& encoderPaths);

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    qint64 frames() const { return m_wav.frames(); }
    QString workingFolder() const { return m_folder; }
    QString workingURL() const { return m_folder + QStringLiteral("/recording.wav"); }

    static constexpr const char* folderPrefix = "Mirovane-Audio";

private:
    AudioOnlyFileWriter(int sampleRate, int channels, QString folder, Tools tools);

    static std::optional<Error> deliver(const QString& folder, const QString& target, const QString& format,
        int bitrate, const QStringList& encoderPaths);
    static std::optional<Error> encode(const QString& encoderPath, const QString& wav, const QString& mp3, int bitrate);

    const int m_sampleRate;
    const int m_channels;
    const QString m_folder;
    const Tools m_tools;
    WavWriter m_wav;
};

} // namespace mirovane
