#include "support/speech_audio.h"

#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>

namespace mirovane::test {

namespace {

std::vector<float> fromInt16(const QByteArray& bytes)
{
    std::vector<float> samples(size_t(bytes.size() / 2));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(qFromLittleEndian<qint16>(bytes.constData() + 2 * i)) / 32768.0f;
    return samples;
}

}  // namespace

std::optional<std::vector<float>> readWav(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        return std::nullopt;
    bool formatOk = false;
    qsizetype at = 12;
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        const qsizetype size = qFromLittleEndian<quint32>(data.constData() + at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16) {
            const quint16 format = qFromLittleEndian<quint16>(data.constData() + body);
            const quint16 channels = qFromLittleEndian<quint16>(data.constData() + body + 2);
            const quint32 rate = qFromLittleEndian<quint32>(data.constData() + body + 4);
            const quint16 bits = qFromLittleEndian<quint16>(data.constData() + body + 14);
            formatOk = format == 1 && channels == 1 && rate == 16000 && bits == 16;
        } else if (id == "data") {
            if (!formatOk)
                return std::nullopt;
            return fromInt16(data.mid(body, std::min(size, data.size() - body)));
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

bool hasProgram(const QString& name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

std::optional<std::vector<float>> synthesizeSpeech(const QString& text)
{
    const QString folder = makeTempDir(QStringLiteral("speech"));
    const QString wav = folder + QStringLiteral("/speech.wav");
    const QString raw = folder + QStringLiteral("/speech.raw");
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), { QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"),
                                                  QStringLiteral("150"), QStringLiteral("-w"), wav, text });
    if (!espeak.waitForFinished(60000) || espeak.exitCode() != 0)
        return std::nullopt;
    QProcess sox;
    sox.start(QStringLiteral("sox"),
        { wav, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
            QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"), QStringLiteral("signed-integer"),
            QStringLiteral("-t"), QStringLiteral("raw"), raw });
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
        return std::nullopt;
    QFile file(raw);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromInt16(file.readAll());
}

std::optional<HumanRecording> humanRecording()
{
    const QString folder = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox");
    QFile ids(folder + QStringLiteral("/fileids"));
    QFile transcription(folder + QStringLiteral("/transcription"));
    if (!ids.open(QIODevice::ReadOnly) || !transcription.open(QIODevice::ReadOnly))
        return std::nullopt;
    HumanRecording recording;
    const std::vector<float> pause(16000 * 3 / 10, 0.0f);
    for (const QByteArray& id : ids.readAll().split('\n')) {
        if (id.trimmed().isEmpty())
            continue;
        const auto samples = readWav(folder + QLatin1Char('/') + QString::fromUtf8(id.trimmed()) + QStringLiteral(".wav"));
        if (!samples)
            return std::nullopt;
        recording.samples.insert(recording.samples.end(), samples->begin(), samples->end());
        recording.samples.insert(recording.samples.end(), pause.begin(), pause.end());
    }
    static const QRegularExpression markers(QStringLiteral("</?s>|\\(.*\\)"));
    QStringList sentences;
    for (const QByteArray& line : transcription.readAll().split('\n')) {
        const QString sentence = QString::fromUtf8(line).remove(markers).simplified();
        if (!sentence.isEmpty())
            sentences.append(sentence + QLatin1Char('.'));
    }
    recording.text = sentences.join(QLatin1Char(' '));
    return recording;
}

ScriptTrack::ScriptTrack(const QString& script)
{
    static const QRegularExpression word(QStringLiteral("[\\p{L}']+"));
    for (auto it = word.globalMatch(script.toLower()); it.hasNext();)
        m_words.append(it.next().captured());
}

qsizetype ScriptTrack::reach(const QString& transcript, qsizetype start) const
{
    constexpr qsizetype window = 4;
    qsizetype cursor = start;
    for (const QString& w : transcript.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        for (qsizetype i = cursor; i < std::min(cursor + window, m_words.size()); ++i) {
            if (m_words.at(i) == w) {
                cursor = i + 1;
                break;
            }
        }
    }
    return cursor;
}

}  // namespace mirovane::test
