/*
 * Collects samples in a working WAV inside a private folder and then places a finished WAV or MP3
 * where the user wants it. create() makes the folder and opens the WAV, append() fills it, and
 * finish() closes it before deliver() takes over; finishLeftOver() joins at that same point after
 * repairing the WAV of an interrupted take. deliver() encodes if needed, copies the result under a
 * hidden name beside the target and renames it into place. The folder is removed only after that
 * rename has succeeded, so a failed delivery still leaves the WAV there.
 */
#include "capture/audio_only_file_writer.h"

#include "capture/audio_only_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace mirovane {

namespace {

// Owns one descriptor, so that every early return closes it. Copying is deleted because two owners
// would close the same number twice, and the second close could hit a file opened in between.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        // A failed open gives -1, and close() leaves -1 behind; neither may be closed here.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now, so that a late write error is seen.
    int close() { return ::close(std::exchange(m_fd, -1)); }

private:
    int m_fd;
};

// Falls back to reading and writing where the kernel cannot copy between the two files itself.
std::optional<Error> copyContents(int from, int to)
{
    // Stays true until the kernel refuses once; only then is the buffer allocated, and the rest
    // goes through read and write.
    bool kernelCopy = true;
    std::vector<char> buffer;
    for (;;) {
        if (kernelCopy) {
            // With null offsets both files' own positions advance, so the next round, or the
            // fallback, goes on exactly where this one stopped. Each call asks for at most 1 GiB:
            // a file of 2.5 GiB needs at least three copying calls and a last one that returns 0.
            const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, size_t(1) << 30, 0);
            if (copied > 0)
                continue;
            if (copied == 0)
                return std::nullopt;
            if (errno == EINTR)
                continue;
            // These four say that this pair of files or this kernel cannot do it, which plain
            // copying can get round. Any other error, such as a full disk, ends the copy.
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                return systemError(errno);
            kernelCopy = false;
            buffer.resize(size_t(1) << 20);
        }
        const ssize_t read = ::read(from, buffer.data(), buffer.size());
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return systemError(errno);
        }
        if (read == 0)
            return std::nullopt;
        const char* at = buffer.data();
        size_t left = size_t(read);
        // write may take less than it was given: if 300 of 1000 bytes are taken, the next call
        // starts at byte 300 with 700 left.
        while (left > 0) {
            const ssize_t written = ::write(to, at, left);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return systemError(errno);
            }
            at += written;
            left -= size_t(written);
        }
    }
}

// Copies the file to a new file that must not exist yet, with the permissions an ordinary new
// file of the user gets, and makes it durable before it may take the place of another.
std::optional<Error> copyToNewFile(const QString& source, const QString& destination)
{
    FileDescriptor from(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0)
        return systemError(errno);
    // O_EXCL makes an existing file an error instead of overwriting it. The umask narrows 0666, so
    // 022 gives 0644, whatever permissions the source has.
    FileDescriptor to(
        ::open(QFile::encodeName(destination).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (to.get() < 0)
        return systemError(errno);
    std::optional<Error> failure = copyContents(from.get(), to.get());
    // Without this the later rename could reach the disk before the contents, and a power cut
    // could leave the target incomplete.
    if (!failure && ::fsync(to.get()) != 0)
        failure = systemError(errno);
    // Closed after a failure too, but its own error counts only if nothing failed earlier, so the
    // first cause is the one reported.
    if (to.close() != 0 && !failure)
        failure = systemError(errno);
    return failure;
}

} // namespace

QStringList AudioOnlyFileWriter::defaultEncoderPaths()
{
    return { QStringLiteral("/usr/bin/ffmpeg"), QStringLiteral("/usr/local/bin/ffmpeg") };
}

std::optional<QString> AudioOnlyFileWriter::encoder(const QStringList& paths)
{
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable())
            return path;
    }
    return std::nullopt;
}

QStringList AudioOnlyFileWriter::encoderArguments(const QString& wav, int bitrate, const QString& mp3)
{
    // -nostdin and -n keep the encoder from waiting for an answer: if the MP3 already exists it
    // ends with an error. A bitrate of 192 becomes "192k".
    return { QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
        QStringLiteral("error"), QStringLiteral("-n"), QStringLiteral("-i"), wav, QStringLiteral("-vn"),
        QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
        QString::number(bitrate) + QLatin1Char('k'), mp3 };
}

QString AudioOnlyFileWriter::normalizedFormat(const QString& format)
{
    // The comparison is exact, so "MP3" in capitals gives "wav".
    return format == QStringLiteral("mp3") ? QStringLiteral("mp3") : QStringLiteral("wav");
}

Error AudioOnlyFileWriter::error(const QString& message)
{
    return audioOnlyError(message);
}

std::unique_ptr<AudioOnlyFileWriter> AudioOnlyFileWriter::create(
    int sampleRate, int channels, int bitDepth, Tools tools, Error* error)
{
    // Refused before anything is made, so that a wrong format leaves no folder behind.
    if (!WavWriter::header(sampleRate, channels, WavWriter::encodingFor(bitDepth), 0)) {
        *error = audioOnlyError(unwritableAudioText());
        return nullptr;
    }
    // The folder maker signals failure only by an empty text. Clearing errno first keeps an older
    // error from being reported as the cause; if none is set, EIO stands in.
    errno = 0;
    const QString folder
        = tools.makePrivateFolder ? tools.makePrivateFolder(QString::fromLatin1(folderPrefix)) : QString();
    if (folder.isEmpty()) {
        *error = systemError(errno ? errno : EIO);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<AudioOnlyFileWriter> writer(
        new AudioOnlyFileWriter(sampleRate, channels, folder, std::move(tools)));
    if (auto failure = writer->m_wav.open(writer->workingURL(), sampleRate, channels, bitDepth)) {
        *error = *failure;
        return nullptr;
    }
    return writer;
}

AudioOnlyFileWriter::AudioOnlyFileWriter(int sampleRate, int channels, QString folder, Tools tools)
    : m_sampleRate(sampleRate)
    , m_channels(channels)
    , m_folder(std::move(folder))
    , m_tools(std::move(tools))
{
}

std::optional<Error> AudioOnlyFileWriter::append(const float* interleaved, qsizetype count)
{
    return m_wav.append(interleaved, count);
}

void AudioOnlyFileWriter::close()
{
    m_wav.close();
}

std::optional<Error> AudioOnlyFileWriter::finish(const QString& target, const QString& format, int bitrate)
{
    // The encoder or the copy reads this file next by its path, so it must be completely written
    // first.
    if (auto failure = m_wav.close())
        return failure;
    if (m_wav.frames() < 1)
        return audioOnlyError(QStringLiteral("Die Aufnahme enthält keine Audiodaten."));
    return deliver(m_folder, target, format, bitrate, m_tools.encoderPaths);
}

std::optional<Error> AudioOnlyFileWriter::finishLeftOver(
    const QString& folder, const QString& target, const QString& format, int bitrate, const QStringList& encoderPaths)
{
    // A take that was cut off has sizes in its header from up to a second before its end.
    const std::optional<qint64> frames = WavWriter::repairSizes(folder + QStringLiteral("/recording.wav"));
    if (!frames)
        return audioOnlyError(unwritableAudioText());
    if (*frames < 1)
        return audioOnlyError(QStringLiteral("Die Aufnahme enthält keine Audiodaten."));
    return deliver(folder, target, format, bitrate, encoderPaths);
}

std::optional<Error> AudioOnlyFileWriter::deliver(
    const QString& folder, const QString& target, const QString& format, int bitrate, const QStringList& encoderPaths)
{
    // Normalized once, so that the choice to encode and the ending of the hidden file agree.
    const QString kind = normalizedFormat(format);
    const QString wav = folder + QStringLiteral("/recording.wav");
    QString source = wav;
    if (kind == QStringLiteral("mp3")) {
        const std::optional<QString> encoderPath = encoder(encoderPaths);
        if (!encoderPath)
            return audioOnlyError(QStringLiteral("MP3-Encoder fehlt."));
        // Encoded inside the working folder, so a broken MP3 never appears next to the target.
        source = folder + QStringLiteral("/recording.mp3");
        if (auto failure = encode(*encoderPath, wav, source, bitrate))
            return failure;
    }

    // rename works only within one file system, and the working folder may be on another. The copy
    // therefore goes into the target's own folder first, under a fresh name that O_EXCL will
    // accept.
    const QString targetFolder = QFileInfo(target).absolutePath();
    const QString hidden = targetFolder + QStringLiteral("/.mirovane-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.') + kind;
    std::optional<Error> failure = copyToNewFile(source, hidden);
    // rename(2) replaces an existing file in one step, so the target never holds a partial file.
    if (!failure && ::rename(QFile::encodeName(hidden).constData(), QFile::encodeName(target).constData()) != 0)
        failure = systemError(errno);
    // The hidden copy goes on every path; after a rename there is nothing left to remove.
    ::unlink(QFile::encodeName(hidden).constData());
    if (failure)
        return failure;
    QDir(folder).removeRecursively();
    return std::nullopt;
}

std::optional<Error> AudioOnlyFileWriter::encode(
    const QString& encoderPath, const QString& wav, const QString& mp3, int bitrate)
{
    // Blocks the calling thread until the encoder ends, since -1 sets no time limit. With its
    // output going to the null device no pipe can fill up and stall it, and its exit status alone
    // tells the outcome.
    QProcess process;
    process.setProgram(encoderPath);
    process.setArguments(encoderArguments(wav, bitrate, mp3));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1))
        return Error { QStringLiteral("QProcess"), int(process.error()), process.errorString() };
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return audioOnlyError(QStringLiteral("MP3 konnte nicht erzeugt werden."));
    return std::nullopt;
}

} // namespace mirovane
