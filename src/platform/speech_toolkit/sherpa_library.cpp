/*
 * Turns a folder into a table of callable sherpa-onnx functions, or into a refusal that says why
 * not. The steps run in a fixed order: the file is there, both files have their sums, the loader
 * accepts the library, its version fits, and every function is found. The first step that fails
 * settles the outcome. Outcomes are kept per folder in one table under a mutex.
 */
#include "platform/speech_toolkit/sherpa_library.h"

#include "platform/speech_toolkit/model_checksums.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <dlfcn.h>
#include <mutex>
#include <utility>

namespace mirovane::platform {

namespace {

// Fn is deduced from the member that receives the pointer, so the cast follows the type declared
// there. A missing symbol leaves target null and gives false.
template <class Fn> bool bind(void* handle, Fn& target, const char* name)
{
    target = reinterpret_cast<Fn>(dlsym(handle, name));
    return target != nullptr;
}

} // namespace

Status SherpaLibrary::checkVersion(const char* reported, const QString& path)
{
    // A null string becomes "unbekannt", which never equals the bound version, so a library that
    // names no version is refused too.
    const QString version = reported ? QString::fromUtf8(reported) : QStringLiteral("unbekannt");
    if (version == QLatin1String(boundVersion))
        return {};
    return toolkitError(QStringLiteral("Die sherpa-onnx-Bibliothek %1 hat die Version %2; diese Ausgabe von Mirovane "
                                       "ist für Version %3 gebaut und lädt keine andere.")
                            .arg(path, version, QLatin1String(boundVersion)));
}

SherpaOpening openSherpaLibrary(const QString& folder, const char* librarySha256, const char* runtimeSha256)
{
    // The lock is held through hashing and loading: a second caller for the same folder waits,
    // then finds the entry instead of opening the library again.
    static std::mutex mutex;
    static QHash<QString, SherpaOpening> opened;
    const std::lock_guard lock(mutex);
    // The folder string alone is the key; the sums of a later call play no part.
    if (opened.contains(folder))
        return opened.value(folder);
    // Every return below goes through here, so a refusal or an absent library is remembered just
    // like a success.
    const auto keep = [&](SherpaOpening opening) {
        opened.insert(folder, opening);
        return opening;
    };
    const QString path = QDir(folder).filePath(QStringLiteral("libsherpa-onnx-c-api.so"));
    if (!QFileInfo::exists(path))
        return keep({});
    // Both sums are compared before dlopen(), because loading already runs the initialisers of a
    // library and of its dependencies.
    for (const auto& [name, sum] :
        { std::pair { "libsherpa-onnx-c-api.so", librarySha256 }, std::pair { "libonnxruntime.so", runtimeSha256 } }) {
        if (Status failed = ModelChecksums::verifyFile(QDir(folder).filePath(QString::fromLatin1(name)), sum))
            return keep({ nullptr, failed });
    }
    // RTLD_NOW resolves all functions here, so an unresolved one fails this call and not a later
    // one; RTLD_LOCAL keeps the symbols out of the lookup of libraries loaded afterwards.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return keep({ nullptr,
            toolkitError(QStringLiteral("Die sherpa-onnx-Bibliothek %1 ließ sich nicht laden: %2")
                             .arg(path, QString::fromLocal8Bit(dlerror()))) });
    SherpaOnnxGetVersionStrFn version = nullptr;
    bind(handle, version, "SherpaOnnxGetVersionStr");
    if (Status wrong = SherpaLibrary::checkVersion(version ? version() : nullptr, path)) {
        dlclose(handle);
        return keep({ nullptr, wrong, true });
    }
    auto library = std::make_shared<SherpaLibrary>();
    // The chain stops at the first missing name. The half-filled table is local and goes at
    // return, so no caller gets pointers into the closed library.
    const bool complete = bind(handle, library->createDetector, "SherpaOnnxCreateVoiceActivityDetector")
        && bind(handle, library->destroyDetector, "SherpaOnnxDestroyVoiceActivityDetector")
        && bind(handle, library->detectorAccept, "SherpaOnnxVoiceActivityDetectorAcceptWaveform")
        && bind(handle, library->detectorDetected, "SherpaOnnxVoiceActivityDetectorDetected")
        && bind(handle, library->detectorEmpty, "SherpaOnnxVoiceActivityDetectorEmpty")
        && bind(handle, library->detectorPop, "SherpaOnnxVoiceActivityDetectorPop")
        && bind(handle, library->createOnline, "SherpaOnnxCreateOnlineRecognizer")
        && bind(handle, library->destroyOnline, "SherpaOnnxDestroyOnlineRecognizer")
        && bind(handle, library->createStream, "SherpaOnnxCreateOnlineStream")
        && bind(handle, library->destroyStream, "SherpaOnnxDestroyOnlineStream")
        && bind(handle, library->acceptWaveform, "SherpaOnnxOnlineStreamAcceptWaveform")
        && bind(handle, library->isReady, "SherpaOnnxIsOnlineStreamReady")
        && bind(handle, library->decode, "SherpaOnnxDecodeOnlineStream")
        && bind(handle, library->result, "SherpaOnnxGetOnlineStreamResult")
        && bind(handle, library->destroyResult, "SherpaOnnxDestroyOnlineRecognizerResult")
        && bind(handle, library->inputFinished, "SherpaOnnxOnlineStreamInputFinished")
        && bind(handle, library->setOption, "SherpaOnnxOnlineStreamSetOption")
        && bind(handle, library->createOffline, "SherpaOnnxCreateOfflineRecognizer")
        && bind(handle, library->destroyOffline, "SherpaOnnxDestroyOfflineRecognizer")
        && bind(handle, library->createOfflineStream, "SherpaOnnxCreateOfflineStream")
        && bind(handle, library->destroyOfflineStream, "SherpaOnnxDestroyOfflineStream")
        && bind(handle, library->acceptOffline, "SherpaOnnxAcceptWaveformOffline")
        && bind(handle, library->decodeOffline, "SherpaOnnxDecodeOfflineStream")
        && bind(handle, library->offlineResult, "SherpaOnnxGetOfflineStreamResult")
        && bind(handle, library->destroyOfflineResult, "SherpaOnnxDestroyOfflineRecognizerResult");
    if (!complete) {
        dlclose(handle);
        return keep({ nullptr,
            toolkitError(
                QStringLiteral("Der sherpa-onnx-Bibliothek %1 fehlen Funktionen, die Mirovane braucht.").arg(path)) });
    }
    // The handle stays open on this path, which keeps the pointers in the table valid.
    return keep({ library, std::nullopt });
}

} // namespace mirovane::platform
