/*
 * Scans a folder for working folders by their name prefix and turns each usable recording.wav into
 * a take, sorted by file time. offer() walks that list: question() words the prompt, and the
 * answer decides whether the folder is deleted, left alone or handed to finishLeftOver() with the
 * chosen target. No list of takes is stored, so one that was left alone is found again by the next
 * scan.
 */
#include "capture/interrupted_audio_takes.h"

#include "capture/audio_only_file_writer.h"
#include "capture/wav_writer.h"
#include "platform/file_chooser/file_chooser.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace mirovane {

namespace {

// A file written to this recently may belong to a take that is still running.
constexpr qint64 kStillRunningSeconds = 5;

// Rounds to whole seconds first and pads the minutes only behind hours: 65.4 becomes "1:05", 3725
// becomes "1:02:05".
QString length(double seconds)
{
    const qint64 whole = qint64(std::llround(seconds));
    const qint64 hours = whole / 3600;
    const QString rest = QStringLiteral("%1:%2")
                             .arg((whole / 60) % 60, hours ? 2 : 1, 10, QLatin1Char('0'))
                             .arg(whole % 60, 2, 10, QLatin1Char('0'));
    return hours ? QString::number(hours) + QLatin1Char(':') + rest : rest;
}

} // namespace

QList<InterruptedAudioTakes::Take> InterruptedAudioTakes::find(const QString& folder, const QDateTime& now)
{
    QList<Take> takes;
    const QString prefix = QString::fromLatin1(AudioOnlyFileWriter::folderPrefix) + QStringLiteral("-*");
    for (const QFileInfo& entry : QDir(folder).entryInfoList({ prefix }, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString wav = entry.absoluteFilePath() + QStringLiteral("/recording.wav");
        const QFileInfo file(wav);
        // Must come before the removal below: a running take whose file holds no frames yet would
        // otherwise lose its folder.
        if (file.exists() && file.lastModified().secsTo(now) < kStillRunningSeconds)
            continue;
        const auto described = WavWriter::describe(wav);
        if (!described || described->frames() < 1) {
            QDir(entry.absoluteFilePath()).removeRecursively();
            continue;
        }
        // The length comes from the sound itself: 96000 frames at 48000 Hz give 2.0 seconds.
        takes.append({ entry.absoluteFilePath(), file.lastModified(),
            double(described->frames()) / double(described->sampleRate) });
    }
    std::sort(takes.begin(), takes.end(), [](const Take& a, const Take& b) { return a.recordedAt < b.recordedAt; });
    return takes;
}

QString InterruptedAudioTakes::question(const Take& take)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    return QStringLiteral("Eine unterbrochene Tonaufnahme wurde gefunden: aufgenommen am %1 um %2 Uhr, %3 lang. "
                          "Möchtest du sie sichern?")
        .arg(german.toString(take.recordedAt.date(), QStringLiteral("dd.MM.yyyy")),
            german.toString(take.recordedAt.time(), QStringLiteral("HH:mm")), length(take.seconds));
}

void InterruptedAudioTakes::offer(const QString& folder, const Services& services, const QString& format, int bitrate)
{
    const bool mp3 = AudioOnlyFileWriter::normalizedFormat(format) == QStringLiteral("mp3")
        && AudioOnlyFileWriter::encoder(services.encoderPaths).has_value();
    // The panel's file type, the suggested name's ending and the kind given to finishLeftOver()
    // all follow the same flag, so they cannot disagree.
    const QString kind = mp3 ? QStringLiteral("mp3") : QStringLiteral("wav");
    for (const Take& take : find(folder)) {
        // Without an `ask` callback the answer counts as later, so the take stays where it is.
        const Choice choice = services.ask ? services.ask(question(take)) : Choice::later;
        if (choice == Choice::discard) {
            QDir(take.folder).removeRecursively();
            continue;
        }
        if (choice != Choice::save || !services.chooser)
            continue;
        using FileType = platform::FileChooser::FileType;
        const QString target = services.chooser->chooseSaveFile(
            mp3 ? FileType::mp3Audio : FileType::wavAudio, QStringLiteral("Mirovane-Audio.") + kind);
        // A cancelled panel keeps the take for the next start.
        if (target.isEmpty())
            continue;
        const auto failure
            = AudioOnlyFileWriter::finishLeftOver(take.folder, target, kind, bitrate, services.encoderPaths);
        if (failure && services.tell)
            services.tell(
                failure->message + QStringLiteral(" Die WAV-Zwischenaufnahme bleibt zur Wiederherstellung erhalten."));
    }
}

} // namespace mirovane
