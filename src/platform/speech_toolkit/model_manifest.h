#pragma once

#include "platform/speech_toolkit/speech_toolkit.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace mirovane::platform {

// One file of a model repository as this build expects it.
struct ModelFile {
    QString name;
    qint64 size = 0; // 0: not yet pinned
    QByteArray sha256; // lower-case hex; empty: not yet pinned
};

// The files of one model repository on the hub, with their sizes and SHA-256 sums pinned in code.
// A manifest whose sums are not all pinned is never loaded: its files cannot be checked.
struct ModelManifest {
    QString repository; // "owner/name"
    std::vector<ModelFile> files;
    // What the download comes to, for messages while the sizes are not pinned.
    qint64 approximateBytes = 0;

    bool pinned() const;
    // The pinned sizes added up, else the approximate size.
    qint64 totalBytes() const;
};

namespace ModelManifests {

// The published chunk size of the multilingual Nemotron streaming export for a chosen one: 0
// becomes 560; 560, 1120 and 2240 stay; anything else is 1120.
int multilingualTier(int chunkMs);
// The English export is published at 560 and 1120 ms only: 2240 falls back to 1120.
int englishTier(int chunkMs);

ModelManifest nemotronMultilingual(int chunkMs);
ModelManifest nemotronEnglish(int chunkMs);
// The sherpa-onnx export of a Parakeet TDT model; none where this build knows of no export.
std::optional<ModelManifest> parakeet(ParakeetModel model);

} // namespace ModelManifests

// The manifest each model loads: Nemotron by chunk size, Parakeet by model.
struct ModelCatalog {
    std::function<ModelManifest(int chunkMs)> multilingual = ModelManifests::nemotronMultilingual;
    std::function<ModelManifest(int chunkMs)> english = ModelManifests::nemotronEnglish;
    std::function<std::optional<ModelManifest>(ParakeetModel model)> parakeet = ModelManifests::parakeet;
};

} // namespace mirovane::platform
