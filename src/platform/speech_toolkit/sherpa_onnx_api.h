#pragma once

#include <cstddef>
#include <cstdint>

// The declarations of the sherpa-onnx C interface that the toolkit uses. The npm package ships
// the library without a header; these are written against the interface of release 2.0.3, the
// only release loaded (the library's own version string is checked at load). A field added or
// moved in another release would shift every field after it, so nothing but 2.0.3 is bound.
extern "C" {

// Voice activity.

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

// Streaming recognition.

struct SherpaOnnxOnlineTransducerModelConfig {
    const char* encoder;
    const char* decoder;
    const char* joiner;
};

struct SherpaOnnxOnlineParaformerModelConfig {
    const char* encoder;
    const char* decoder;
};

struct SherpaOnnxOnlineSingleModelConfig {
    const char* model;
};

struct SherpaOnnxOnlineModelConfig {
    SherpaOnnxOnlineTransducerModelConfig transducer;
    SherpaOnnxOnlineParaformerModelConfig paraformer;
    SherpaOnnxOnlineSingleModelConfig zipformer2_ctc;
    const char* tokens;
    int32_t num_threads;
    const char* provider;
    int32_t debug;
    const char* model_type;
    const char* modeling_unit;
    const char* bpe_vocab;
    const char* tokens_buf;
    int32_t tokens_buf_size;
    SherpaOnnxOnlineSingleModelConfig nemo_ctc;
    SherpaOnnxOnlineSingleModelConfig t_one_ctc;
};

struct SherpaOnnxFeatureConfig {
    int32_t sample_rate;
    int32_t feature_dim;
};

struct SherpaOnnxOnlineCtcFstDecoderConfig {
    const char* graph;
    int32_t max_active;
};

struct SherpaOnnxHomophoneReplacerConfig {
    const char* dict_dir;
    const char* lexicon;
    const char* rule_fsts;
};

struct SherpaOnnxOnlineRecognizerConfig {
    SherpaOnnxFeatureConfig feat_config;
    SherpaOnnxOnlineModelConfig model_config;
    const char* decoding_method;
    int32_t max_active_paths;
    int32_t enable_endpoint;
    float rule1_min_trailing_silence;
    float rule2_min_trailing_silence;
    float rule3_min_utterance_length;
    const char* hotwords_file;
    float hotwords_score;
    SherpaOnnxOnlineCtcFstDecoderConfig ctc_fst_decoder_config;
    const char* rule_fsts;
    const char* rule_fars;
    float blank_penalty;
    const char* hotwords_buf;
    int32_t hotwords_buf_size;
    SherpaOnnxHomophoneReplacerConfig hr;
};

struct SherpaOnnxOnlineRecognizerResult {
    const char* text;
    const char* tokens;
    const char* const* tokens_arr;
    float* timestamps;
    int32_t count;
    const char* json;
};

struct SherpaOnnxOnlineRecognizer;
struct SherpaOnnxOnlineStream;

using SherpaOnnxGetVersionStrFn = const char* (*)();
using SherpaOnnxCreateVoiceActivityDetectorFn
    = const SherpaOnnxVoiceActivityDetector* (*)(const SherpaOnnxVadModelConfig* config, float bufferSeconds);
using SherpaOnnxDestroyVoiceActivityDetectorFn = void (*)(const SherpaOnnxVoiceActivityDetector* detector);
using SherpaOnnxVoiceActivityDetectorAcceptWaveformFn
    = void (*)(const SherpaOnnxVoiceActivityDetector* detector, const float* samples, int32_t n);
using SherpaOnnxVoiceActivityDetectorDetectedFn = int32_t (*)(const SherpaOnnxVoiceActivityDetector* detector);
using SherpaOnnxVoiceActivityDetectorEmptyFn = int32_t (*)(const SherpaOnnxVoiceActivityDetector* detector);
using SherpaOnnxVoiceActivityDetectorPopFn = void (*)(const SherpaOnnxVoiceActivityDetector* detector);

using SherpaOnnxCreateOnlineRecognizerFn
    = const SherpaOnnxOnlineRecognizer* (*)(const SherpaOnnxOnlineRecognizerConfig* config);
using SherpaOnnxDestroyOnlineRecognizerFn = void (*)(const SherpaOnnxOnlineRecognizer* recognizer);
using SherpaOnnxCreateOnlineStreamFn = const SherpaOnnxOnlineStream* (*)(const SherpaOnnxOnlineRecognizer* recognizer);
using SherpaOnnxDestroyOnlineStreamFn = void (*)(const SherpaOnnxOnlineStream* stream);
using SherpaOnnxOnlineStreamAcceptWaveformFn
    = void (*)(const SherpaOnnxOnlineStream* stream, int32_t sampleRate, const float* samples, int32_t n);
using SherpaOnnxIsOnlineStreamReadyFn
    = int32_t (*)(const SherpaOnnxOnlineRecognizer* recognizer, const SherpaOnnxOnlineStream* stream);
using SherpaOnnxDecodeOnlineStreamFn
    = void (*)(const SherpaOnnxOnlineRecognizer* recognizer, const SherpaOnnxOnlineStream* stream);
using SherpaOnnxGetOnlineStreamResultFn
    = const SherpaOnnxOnlineRecognizerResult* (*)(const SherpaOnnxOnlineRecognizer* recognizer,
        const SherpaOnnxOnlineStream* stream);
using SherpaOnnxDestroyOnlineRecognizerResultFn = void (*)(const SherpaOnnxOnlineRecognizerResult* result);
using SherpaOnnxOnlineStreamInputFinishedFn = void (*)(const SherpaOnnxOnlineStream* stream);
using SherpaOnnxOnlineStreamSetOptionFn
    = void (*)(const SherpaOnnxOnlineStream* stream, const char* key, const char* value);
}

// What the layout of the structs above comes to on x86-64, so that a slip in a field shows at
// compile time rather than as a library reading past a struct.
static_assert(sizeof(SherpaOnnxVadModelConfig) == 88);
static_assert(sizeof(SherpaOnnxOnlineModelConfig) == 136);
static_assert(sizeof(SherpaOnnxOnlineRecognizerConfig) == 272);
static_assert(offsetof(SherpaOnnxOnlineRecognizerConfig, hr) == 248);
static_assert(sizeof(SherpaOnnxOnlineRecognizerResult) == 48);
