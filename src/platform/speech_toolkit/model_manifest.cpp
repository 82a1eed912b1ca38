/*
 * Tells which hub repository and files a speech model needs, and whether they can be checked. The
 * factories turn a chunk size or a model into a manifest; chunk sizes are first mapped to a
 * published tier, which becomes part of the repository name. Files without sizes and sums leave a
 * manifest unpinned, and its total is then the approximate size.
 */
#include "platform/speech_toolkit/model_manifest.h"

#include <algorithm>

namespace mirovane::platform {

bool ModelManifest::pinned() const
{
    // all_of is true for an empty range, so the emptiness test keeps a manifest without files from
    // counting as pinned. A single file without a size or a 64-character sum unpins the whole
    // manifest.
    return !files.empty() && std::all_of(files.begin(), files.end(), [](const ModelFile& file) {
        return file.size > 0 && file.sha256.size() == 64;
    });
}

qint64 ModelManifest::totalBytes() const
{
    if (!pinned())
        return approximateBytes;
    qint64 total = 0;
    for (const ModelFile& file : files)
        total += file.size;
    return total;
}

namespace ModelManifests {

namespace {

// The file names of sherpa-onnx's int8 transducer exports. Sizes and sums stay empty until they
// have been read from the hub: it refused these repositories to the machine this was built on.
std::vector<ModelFile> transducerFiles()
{
    return {
        { QStringLiteral("encoder.int8.onnx"), 0, {} },
        { QStringLiteral("decoder.int8.onnx"), 0, {} },
        { QStringLiteral("joiner.int8.onnx"), 0, {} },
        { QStringLiteral("tokens.txt"), 0, {} },
    };
}

constexpr qint64 nemotronBytes = 650'000'000;
constexpr qint64 parakeetBytes = 640'000'000;

} // namespace

int multilingualTier(int chunkMs)
{
    if (chunkMs == 0 || chunkMs == 560)
        return 560;
    // Sizes without an export of their own end at 1120: 320 gives 1120.
    return chunkMs == 2240 ? 2240 : 1120;
}

int englishTier(int chunkMs)
{
    // Zero gives 1120 here, but 560 in the multilingual tier.
    return chunkMs == 560 ? 560 : 1120;
}

ModelManifest nemotronMultilingual(int chunkMs)
{
    return { QStringLiteral("csukuangfj2/sherpa-onnx-nemotron-3.5-asr-streaming-0.6b-%1ms-int8-2026-06-11")
                 .arg(multilingualTier(chunkMs)),
        transducerFiles(), nemotronBytes };
}

ModelManifest nemotronEnglish(int chunkMs)
{
    return { QStringLiteral("csukuangfj2/sherpa-onnx-nemotron-speech-streaming-en-0.6b-%1ms-int8-2026-04-25")
                 .arg(englishTier(chunkMs)),
        transducerFiles(), nemotronBytes };
}

std::optional<ModelManifest> parakeet(ParakeetModel model)
{
    switch (model) {
    case ParakeetModel::tdtV3:
        return ModelManifest {
            QStringLiteral("csukuangfj/sherpa-onnx-nemo-parakeet-tdt-0.6b-v3-int8"), transducerFiles(), parakeetBytes
        };
    case ParakeetModel::tdtV2:
        return ModelManifest {
            QStringLiteral("csukuangfj/sherpa-onnx-nemo-parakeet-tdt-0.6b-v2-int8"), transducerFiles(), parakeetBytes
        };
    case ParakeetModel::tdtCtc110m:
        break;
    }
    // Reached for a model without an export; callers must test the optional before reading it.
    return std::nullopt;
}

} // namespace ModelManifests

} // namespace mirovane::platform
