/*
 * Prepares speech samples for recognizer tests and measures how far transcripts got through a
 * script. Samples come from WAV files or from external programs that exchange raw 16-bit files in
 * fresh temporary folders, and end up as floats through one shared conversion. Script tracking
 * splits both script and transcript into lower-case words, aligns them, and carries the furthest
 * position from one transcript to the next. A failed program or unreadable file gives an empty
 * optional.
 */
#include "support/speech_audio.h"

#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>

namespace mirovane::test {

namespace {

// Dividing by 32768 maps -32768 to -1.0 and 16384 to 0.5, so the result stays below 1.0. An odd
// last byte is dropped.
std::vector<float> fromInt16(const QByteArray& bytes)
{
    std::vector<float> samples(size_t(bytes.size() / 2));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(qFromLittleEndian<qint16>(bytes.constData() + 2 * i)) / 32768.0f;
    return samples;
}

} // namespace

std::optional<std::vector<float>> readWav(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        return std::nullopt;
    // Stays false until a fitting format chunk is seen, so a data chunk that comes before one is
    // refused.
    bool formatOk = false;
    qsizetype at = 12;
    // Walks the chunks, each with a 4-byte name and a 4-byte size before its body, and passes over
    // unknown ones.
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
            // A size field larger than the file is cut to the bytes that are left.
            return fromInt16(data.mid(body, std::min(size, data.size() - body)));
        }
        // Chunks are padded to even length: a 5-byte body moves on by 8 + 5 + 1 = 14 bytes.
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
    espeak.start(QStringLiteral("espeak-ng"),
        { QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"), QStringLiteral("150"),
            QStringLiteral("-w"), wav, text });
    if (!espeak.waitForFinished(60000) || espeak.exitCode() != 0)
        return std::nullopt;
    // The synthesizer's WAV need not be at 16 kHz, so sox converts it to headerless samples that
    // can be read without parsing.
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

std::optional<std::vector<float>> telephoneBand(const std::vector<float>& samples)
{
    const QString folder = makeTempDir(QStringLiteral("band"));
    const QString in = folder + QStringLiteral("/in.raw");
    const QString out = folder + QStringLiteral("/out.raw");
    QByteArray pcm(qsizetype(samples.size() * 2), Qt::Uninitialized);
    // The reverse of fromInt16(). The clamp is needed because 1.0 scales to 32768, one more than a
    // 16-bit sample holds.
    for (size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian<qint16>(qint16(std::clamp(samples[i] * 32768.0f, -32768.0f, 32767.0f)), pcm.data() + 2 * i);
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(pcm) != pcm.size())
        return std::nullopt;
    file.close();
    // Raw files have no header, so sox needs the format spelled out before the input and again
    // before the output.
    const QStringList raw { QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
        QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"), QStringLiteral("signed-integer"),
        QStringLiteral("-t"), QStringLiteral("raw") };
    QProcess sox;
    sox.start(QStringLiteral("sox"),
        raw + QStringList { in } + raw + QStringList { out, QStringLiteral("sinc"), QStringLiteral("300-3400") });
    if (!sox.waitForFinished(60000) || sox.exitStatus() != QProcess::NormalExit || sox.exitCode() != 0)
        return std::nullopt;
    QFile result(out);
    if (!result.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromInt16(result.readAll());
}

std::optional<HumanRecording> humanRecording()
{
    const QString folder = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox");
    QFile ids(folder + QStringLiteral("/fileids"));
    QFile transcription(folder + QStringLiteral("/transcription"));
    if (!ids.open(QIODevice::ReadOnly) || !transcription.open(QIODevice::ReadOnly))
        return std::nullopt;
    HumanRecording recording;
    // 4800 zero samples, 0.3 s at 16 kHz.
    const std::vector<float> pause(16000 * 3 / 10, 0.0f);
    for (const QByteArray& id : ids.readAll().split('\n')) {
        if (id.trimmed().isEmpty())
            continue;
        const auto samples
            = readWav(folder + QLatin1Char('/') + QString::fromUtf8(id.trimmed()) + QStringLiteral(".wav"));
        // One unreadable recording fails the whole passage, because the text would otherwise hold
        // words that the audio lacks.
        if (!samples)
            return std::nullopt;
        recording.samples.insert(recording.samples.end(), samples->begin(), samples->end());
        recording.samples.insert(recording.samples.end(), pause.begin(), pause.end());
    }
    // Strips sentence marks and the bracketed id: "<s> good day </s> (part_1)" becomes "good day",
    // and a full stop is added below.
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
    // Letters and apostrophes form words, everything else separates them: "Don't stop, 2 go" gives
    // don't, stop, go. locate() must split the same way for words to compare equal.
    static const QRegularExpression word(QStringLiteral("[\\p{L}']+"));
    for (auto it = word.globalMatch(script.toLower()); it.hasNext();)
        m_words.append(it.next().captured());
}

// With the script "one two three one two" and the transcript "one two", positions 2 and 5 both
// score 4. The result is 2 for after = 0 and 5 for after = 3.
qsizetype ScriptTrack::locate(const QString& transcript, qsizetype after) const
{
    static const QRegularExpression word(QStringLiteral("[\\p{L}']+"));
    QStringList heard;
    for (auto it = word.globalMatch(transcript.toLower()); it.hasNext();)
        heard.append(it.next().captured());
    const qsizetype n = m_words.size();
    // Smith-Waterman over words: a match gains 2, a wrong, missing or extra word costs 1.
    std::vector<int> previous(size_t(n + 1), 0);
    // Raised only where the words match, so that a position is always the end of a matched word
    // and not of a gap or a wrong word.
    std::vector<int> best(size_t(n + 1), 0); // best score of an alignment ending at each script word
    for (const QString& h : std::as_const(heard)) {
        std::vector<int> row(size_t(n + 1), 0);
        for (qsizetype j = 1; j <= n; ++j) {
            const int diagonal = previous[size_t(j - 1)] + (m_words.at(j - 1) == h ? 2 : -1);
            // The 0 lets an alignment start anywhere, so unmatched words earlier in the script or
            // transcript cost nothing.
            row[size_t(j)] = std::max({ 0, diagonal, previous[size_t(j)] - 1, row[size_t(j - 1)] - 1 });
            if (m_words.at(j - 1) == h)
                best[size_t(j)] = std::max(best[size_t(j)], row[size_t(j)]);
        }
        previous.swap(row);
    }
    const int top = *std::max_element(best.begin(), best.end());
    if (top <= 0)
        return 0;
    qsizetype last = 0;
    for (qsizetype j = 1; j <= n; ++j) {
        if (best[size_t(j)] == top) {
            if (j >= after)
                return j;
            // Kept in case all the best places lie before `after`; the last of them is then
            // returned.
            last = j;
        }
    }
    return last;
}

ScriptTrack::Progress ScriptTrack::follow(const QStringList& finals) const
{
    Progress progress;
    for (const QString& text : finals) {
        if (text.trimmed().isEmpty())
            continue;
        const qsizetype position = locate(text, progress.reached);
        // Compared before reached is raised. A transcript without a matching word is located at 0
        // and so counts as backwards once reached is above 0.
        progress.backwards = progress.backwards || position < progress.reached;
        progress.reached = std::max(progress.reached, position);
    }
    return progress;
}

} // namespace mirovane::test
