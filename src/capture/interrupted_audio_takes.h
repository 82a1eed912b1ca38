#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace mirovane {

namespace platform {
class FileChooser;
} // namespace platform

// Sound-only takes that were cut off (the program was killed, the machine went down) and still
// lie in their working folders. At the next start each is offered back once: saved through the
// usual save panel, or discarded; either way its folder goes. Main thread.
class InterruptedAudioTakes {
public:
    struct Take {
        QString folder;
        QDateTime recordedAt; // when its sound last reached the file
        double seconds = 0;
    };

    enum class Choice { save, discard, later };

    struct Services {
        platform::FileChooser* chooser = nullptr;
        // Shows the question and returns the answer.
        std::function<Choice(const QString& question)> ask;
        // Tells the user why a take could not be saved.
        std::function<void(const QString& message)> tell;
        QStringList encoderPaths;
    };

    // The takes in the folder of working folders, oldest first. Working folders without any sound
    // are removed; one written to within the last seconds belongs to a take that still runs.
    static QList<Take> find(const QString& folder, const QDateTime& now = QDateTime::currentDateTime());
    static QString question(const Take& take);
    // Asks about every take found; "mp3" saves MP3s when the encoder is there, else WAVs.
    static void offer(const QString& folder, const Services& services, const QString& format, int bitrate);
};

} // namespace mirovane
