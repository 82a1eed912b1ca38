#pragma once

#include <cstdint>

// The few declarations of the sherpa-onnx C interface that the voice-activity detector uses. The
// library ships without a header; these match its release 2.0.3, the only one loaded.
extern "C" {

struct SherpaOnnxSileroVadModelConfig {
    const char* model;
    float threshold;
    float min_silence_duration;
    float min_speech_duration;
    int32_t window_size;
    float max_speech_duration;
};

struct SherpaOnnxTenVadModelConfig {
    const char* model;
    float threshold;
    float min_silence_duration;
    float min_speech_duration;
    int32_t window_size;
    float max_speech_duration;
};

struct SherpaOnnxVadModelConfig {
    SherpaOnnxSileroVadModelConfig silero_vad;
    int32_t sample_rate;
    int32_t num_threads;
    const char* provider;
    int32_t debug;
    SherpaOnnxTenVadModelConfig ten_vad;
};

struct SherpaOnnxVoiceActivityDetector;

using SherpaOnnxGetVersionStrFn = const char* (*)();
using SherpaOnnxCreateVoiceActivityDetectorFn
    = const SherpaOnnxVoiceActivityDetector* (*)(const SherpaOnnxVadModelConfig* config, float bufferSeconds);
using SherpaOnnxDestroyVoiceActivityDetectorFn = void (*)(const SherpaOnnxVoiceActivityDetector* detector);
using SherpaOnnxVoiceActivityDetectorAcceptWaveformFn
    = void (*)(const SherpaOnnxVoiceActivityDetector* detector, const float* samples, int32_t n);
using SherpaOnnxVoiceActivityDetectorDetectedFn = int32_t (*)(const SherpaOnnxVoiceActivityDetector* detector);
using SherpaOnnxVoiceActivityDetectorEmptyFn = int32_t (*)(const SherpaOnnxVoiceActivityDetector* detector);
using SherpaOnnxVoiceActivityDetectorPopFn = void (*)(const SherpaOnnxVoiceActivityDetector* detector);
}
