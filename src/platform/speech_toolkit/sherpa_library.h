#pragma once

#include "platform/speech_toolkit/sherpa_onnx_api.h"
#include "platform/speech_toolkit/toolkit_outcome.h"

#include <QString>
#include <memory>

namespace mirovane::platform {

// The sherpa-onnx C library, opened once per folder and kept for the life of the process.
struct SherpaLibrary {
    static constexpr const char* boundVersion = "2.0.3";

    SherpaOnnxCreateVoiceActivityDetectorFn createDetector = nullptr;
    SherpaOnnxDestroyVoiceActivityDetectorFn destroyDetector = nullptr;
    SherpaOnnxVoiceActivityDetectorAcceptWaveformFn detectorAccept = nullptr;
    SherpaOnnxVoiceActivityDetectorDetectedFn detectorDetected = nullptr;
    SherpaOnnxVoiceActivityDetectorEmptyFn detectorEmpty = nullptr;
    SherpaOnnxVoiceActivityDetectorPopFn detectorPop = nullptr;

    SherpaOnnxCreateOnlineRecognizerFn createOnline = nullptr;
    SherpaOnnxDestroyOnlineRecognizerFn destroyOnline = nullptr;
    SherpaOnnxCreateOnlineStreamFn createStream = nullptr;
    SherpaOnnxDestroyOnlineStreamFn destroyStream = nullptr;
    SherpaOnnxOnlineStreamAcceptWaveformFn acceptWaveform = nullptr;
    SherpaOnnxIsOnlineStreamReadyFn isReady = nullptr;
    SherpaOnnxDecodeOnlineStreamFn decode = nullptr;
    SherpaOnnxGetOnlineStreamResultFn result = nullptr;
    SherpaOnnxDestroyOnlineRecognizerResultFn destroyResult = nullptr;
    SherpaOnnxOnlineStreamInputFinishedFn inputFinished = nullptr;
    SherpaOnnxOnlineStreamSetOptionFn setOption = nullptr;

    SherpaOnnxCreateOfflineRecognizerFn createOffline = nullptr;
    SherpaOnnxDestroyOfflineRecognizerFn destroyOffline = nullptr;
    SherpaOnnxCreateOfflineStreamFn createOfflineStream = nullptr;
    SherpaOnnxDestroyOfflineStreamFn destroyOfflineStream = nullptr;
    SherpaOnnxAcceptWaveformOfflineFn acceptOffline = nullptr;
    SherpaOnnxDecodeOfflineStreamFn decodeOffline = nullptr;
    SherpaOnnxGetOfflineStreamResultFn offlineResult = nullptr;
    SherpaOnnxDestroyOfflineRecognizerResultFn destroyOfflineResult = nullptr;

    // The refusal of a library whose version string is not the one the structs were written for;
    // none when it matches.
    static Status checkVersion(const char* reported, const QString& path);
};

struct SherpaOpening {
    std::shared_ptr<const SherpaLibrary> library; // none: not there, or refused
    Status refused;
    // The refusal is of another release, not of a changed file.
    bool otherVersion = false;
};

// Opens libsherpa-onnx-c-api.so of the folder, only when it and its runtime have the SHA-256
// sums given and it reports the bound version. No library in the folder: neither library nor
// refusal.
SherpaOpening openSherpaLibrary(const QString& folder, const char* librarySha256, const char* runtimeSha256);

} // namespace mirovane::platform
