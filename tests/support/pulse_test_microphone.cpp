/*
 * Feeds sample data to programs under test through a private PulseAudio server whose source reads
 * a named pipe. Starting launches the server, waits for its socket and pipe, and opens the pipe
 * for writing; playing then converts and writes samples at a steady pace. The isolated environment
 * must be set up first, and playing needs a successful start.
 */
#include "support/pulse_test_microphone.h"

#include "support/test_environment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace mirovane::test {

PulseTestMicrophone::~PulseTestMicrophone()
{
    stop();
}

bool PulseTestMicrophone::start(QString* error)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The server puts its socket below this folder, so a folder outside the isolated root could
    // collide with the user's own sound server.
    if (runtime.isEmpty() || !runtime.startsWith(isolatedRoot())) {
        *error = QStringLiteral("XDG_RUNTIME_DIR is not the test's private folder");
        return false;
    }
    m_fifo = makeTempDir(QStringLiteral("pulse")) + QStringLiteral("/microphone");
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    // -n skips the default start-up script, leaving just the two modules named here, and the idle
    // time of -1 keeps the server up while no client is connected.
    m_server.start(QStringLiteral("pulseaudio"),
        { QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
            QStringLiteral("--log-level=error"), QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix"),
            QStringLiteral("-L"),
            QStringLiteral("module-pipe-source source_name=testmic file=%1 format=s16le rate=16000 channels=1")
                .arg(m_fifo) });
    if (!m_server.waitForStarted(10000)) {
        *error = QStringLiteral("pulseaudio did not start: ") + m_server.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    const QString socket = runtime + QStringLiteral("/pulse/native");
    // A started process is not yet a ready one: both the socket and the pipe must exist. The wait
    // ends early if the server dies.
    while (!(QFileInfo::exists(socket) && QFileInfo(m_fifo).exists())) {
        if (timer.elapsed() > 10000 || m_server.state() != QProcess::Running) {
            *error = QStringLiteral("pulseaudio offered no socket or pipe");
            stop();
            return false;
        }
        QThread::msleep(20);
    }
    // Opening a pipe for writing without O_NONBLOCK would hang while nobody reads it; with it the
    // open fails at once. The flag is cleared afterwards so that writes wait when the pipe is
    // full.
    m_fd = ::open(QFile::encodeName(m_fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        *error = QStringLiteral("the microphone pipe cannot be opened");
        stop();
        return false;
    }
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    return true;
}

bool PulseTestMicrophone::play(const std::vector<float>& samples, double speed)
{
    using Clock = std::chrono::steady_clock;
    constexpr size_t chunk = 1600; // 0.1 s
    const auto begin = Clock::now();
    std::vector<qint16> pcm(chunk);
    for (size_t at = 0; at < samples.size(); at += chunk) {
        const size_t n = std::min(chunk, samples.size() - at);
        for (size_t i = 0; i < n; ++i)
            pcm[i] = qint16(std::lrint(std::clamp(samples[at + i], -1.0f, 1.0f) * 32767.0f));
        const char* bytes = reinterpret_cast<const char*>(pcm.data());
        size_t left = n * sizeof(qint16);
        // A write may take fewer bytes than offered, so the rest is sent again from where it
        // stopped.
        while (left > 0) {
            const ssize_t written = ::write(m_fd, bytes, left);
            if (written <= 0)
                return false;
            bytes += written;
            left -= size_t(written);
        }
        // Due times count from the start, not from the previous chunk, so delays do not add up. At
        // speed 2, 16000 samples are due after 0.5 s.
        const auto due = begin + std::chrono::duration<double>(double(at + n) / 16000.0 / speed);
        std::this_thread::sleep_until(std::chrono::time_point_cast<Clock::duration>(due));
    }
    return true;
}

void PulseTestMicrophone::stop()
{
    // Resetting the descriptor lets stop() run again, as it does when the destructor follows an
    // explicit call.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

// The order matters: the silent sink and the rescue module must be in place before the source
// goes, or its streams would have nowhere to move.
bool PulseTestMicrophone::unplug()
{
    const auto pactl = [](const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral("pactl"), arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    };
    // As a desktop sound server does, the stream moves on to what is left: here the silence of
    // a sink's monitor.
    return pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
               QStringLiteral("sink_name=nowhere") })
        && pactl({ QStringLiteral("load-module"), QStringLiteral("module-rescue-streams") })
        && pactl({ QStringLiteral("unload-module"), QStringLiteral("module-pipe-source") });
}

} // namespace mirovane::test
