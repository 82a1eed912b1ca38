/*
 * Gathers what a transducer model needs to run, in steps that each end early with an Error: the
 * store yields the model folder, the library is opened against two expected SHA-256 values, and
 * four fixed file names are resolved inside the folder.
 */
#include "platform/speech_toolkit/transducer_files.h"

#include "platform/speech_toolkit/linux_speech_toolkit.h"

#include <QDir>
#include <QFile>

namespace mirovane::platform {

Outcome<TransducerFiles> openTransducerFiles(
    const ModelStore& store, const ModelManifest& manifest, const ModelStore::Control& control, const QString& libraryFolder)
{
    auto folder = store.ensure(manifest, control);
    if (!folder.ok())
        return folder.error();
    const SherpaOpening opening
        = openSherpaLibrary(libraryFolder, LinuxSpeechToolkit::sherpaSha256, LinuxSpeechToolkit::onnxRuntimeSha256);
    // A refusal brings its own error, which is passed on unchanged; no library and no refusal gets
    // the message below.
    if (opening.refused)
        return *opening.refused;
    if (!opening.library)
        return toolkitError(
            QStringLiteral("Im Ordner %1 fehlt die sherpa-onnx-Bibliothek, die das Modell „%2“ ausführt.")
                .arg(libraryFolder, manifest.repository));
    const QDir dir(folder.value());
    // Yields owned bytes in the file system's encoding, so the paths outlive `dir`.
    const auto path = [&](const char* name) { return QFile::encodeName(dir.filePath(QString::fromLatin1(name))); };
    return TransducerFiles { opening.library, path("encoder.int8.onnx"), path("decoder.int8.onnx"),
        path("joiner.int8.onnx"), path("tokens.txt") };
}

} // namespace mirovane::platform
