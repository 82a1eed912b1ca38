#pragma once

#include "platform/speech_toolkit/model_store.h"
#include "platform/speech_toolkit/sherpa_library.h"

#include <QByteArray>
#include <memory>

namespace mirovane::platform {

// A transducer model's checked files and the library that runs them.
struct TransducerFiles {
    std::shared_ptr<const SherpaLibrary> library;
    QByteArray encoder;
    QByteArray decoder;
    QByteArray joiner;
    QByteArray tokens;
};

// Fetches or checks the model's files first and only then opens the library, so that sherpa-onnx,
// which ends the process on a bad configuration, is never handed an unchecked file.
Outcome<TransducerFiles> openTransducerFiles(
    const ModelStore& store, const ModelManifest& manifest, const ModelStore::Control& control, const QString& libraryFolder);

} // namespace mirovane::platform
