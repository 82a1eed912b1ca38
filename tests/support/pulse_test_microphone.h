#pragma once

#include <QProcess>
#include <QString>
#include <vector>

namespace mirovane::test {

// A PulseAudio server of the test's own (in the private XDG_RUNTIME_DIR) whose only source is a
// pipe: audio written into it reaches Qt Multimedia as an ordinary microphone.
class PulseTestMicrophone {
public:
    PulseTestMicrophone() = default;
    ~PulseTestMicrophone();

    PulseTestMicrophone(const PulseTestMicrophone&) = delete;
    PulseTestMicrophone& operator=(const PulseTestMicrophone&) = delete;

    // Starts the server and waits for its socket; false with error set when it does not come up.
    bool start(QString* error);

    // Writes 16 kHz mono samples into the source, paced at speed times real time.
    bool play(const std::vector<float>& samples, double speed = 1.0);

    // Takes the source away, as unplugging a microphone does; the server runs on, and moves the
    // streams that used it to a source of silence.
    bool unplug();

    // Ends the server by its process id.
    void stop();

private:
    QProcess m_server;
    QString m_fifo;
    int m_fd = -1;
};

} // namespace mirovane::test
