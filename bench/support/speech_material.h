#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <pocketsphinx.h>
#include <vector>

// What the speech benchmarks measure against: the read passage Debian ships with PocketSphinx,
// its word times, and the process's CPU time and peak memory.
namespace bench {

inline const QString librivoxFolder = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox");
inline const QString englishSphinxModel = QStringLiteral("/usr/share/pocketsphinx/model/en-us");

// 16-bit samples of a WAV file, read as they are; none when it is no RIFF file.
inline std::optional<std::vector<qint16>> readWav(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    const qsizetype at = data.indexOf("data");
    if (!data.startsWith("RIFF") || at < 0 || at + 8 > data.size())
        return std::nullopt;
    std::vector<qint16> samples(size_t((data.size() - at - 8) / 2));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(data.constData() + at + 8 + 2 * qsizetype(i));
    return samples;
}

// One file of the read passage.
struct PassageSentence {
    std::vector<qint16> samples;
    QString sentence;
    QStringList words;
};

// The passage file by file; none with error set when it is missing or a file is unreadable.
inline std::optional<std::vector<PassageSentence>> librivoxPassage(QString* error)
{
    QFile ids(librivoxFolder + QStringLiteral("/fileids"));
    QFile transcription(librivoxFolder + QStringLiteral("/transcription"));
    if (!ids.open(QIODevice::ReadOnly) || !transcription.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("pocketsphinx-testdata is not installed");
        return std::nullopt;
    }
    const QList<QByteArray> names = ids.readAll().split('\n');
    const QList<QByteArray> lines = transcription.readAll().split('\n');
    static const QRegularExpression markers(QStringLiteral("</?s>|\\(.*\\)"));
    std::vector<PassageSentence> passage;
    for (qsizetype i = 0; i < names.size() && i < lines.size(); ++i) {
        if (names[i].trimmed().isEmpty())
            continue;
        auto samples = readWav(librivoxFolder + QLatin1Char('/') + QString::fromUtf8(names[i].trimmed()) + ".wav");
        if (!samples) {
            *error = QStringLiteral("a librivox file is unreadable");
            return std::nullopt;
        }
        const QString sentence = QString::fromUtf8(lines[i]).remove(markers).simplified();
        passage.push_back({ std::move(*samples), sentence, sentence.split(QLatin1Char(' '), Qt::SkipEmptyParts) });
    }
    return passage;
}

// Where each word of a recording starts, in seconds, by forcing it onto its own text with a
// one-sentence grammar.
inline std::vector<double> alignedStarts(const std::vector<qint16>& samples, const QStringList& words)
{
    std::vector<QByteArray> arguments { "-hmm", QFile::encodeName(englishSphinxModel + "/en-us"), "-dict",
        QFile::encodeName(englishSphinxModel + "/cmudict-en-us.dict"), "-remove_silence", "no" };
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    cmd_ln_t* config = cmd_ln_parse_r(nullptr, ps_args(), int(argv.size()), argv.data(), FALSE);
    ps_decoder_t* decoder = ps_init(config);
    cmd_ln_free_r(config);
    std::vector<double> starts;
    if (!decoder)
        return starts;
    const QByteArray grammar
        = "#JSGF V1.0;\ngrammar passage;\npublic <passage> = " + words.join(QLatin1Char(' ')).toUtf8() + ";\n";
    ps_set_jsgf_string(decoder, "passage", grammar.constData());
    ps_set_search(decoder, "passage");
    ps_start_utt(decoder);
    ps_process_raw(decoder, samples.data(), samples.size(), FALSE, TRUE);
    ps_end_utt(decoder);
    for (ps_seg_t* seg = ps_seg_iter(decoder); seg; seg = ps_seg_next(seg)) {
        const QString word = QString::fromUtf8(ps_seg_word(seg));
        if (word.startsWith(QLatin1Char('<')) || word.startsWith(QLatin1Char('[')))
            continue;
        int first = 0;
        int last = 0;
        ps_seg_frames(seg, &first, &last);
        starts.push_back(first / 100.0);
    }
    ps_free(decoder);
    return starts;
}

inline double processSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double residentPeakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Interpolated between the two nearest values; NaN for none.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const double at = p * double(values.size() - 1);
    const size_t low = size_t(std::floor(at));
    const size_t high = std::min(values.size() - 1, low + 1);
    return values[low] + (at - double(low)) * (values[high] - values[low]);
}

} // namespace bench
