/*
 * Describes to the compiler the memory layout and the call signatures shared with a library that
 * is loaded at run time. The configuration structs nest by value, so a caller fills one block and
 * passes its address to a create function; the library finds each field by its offset, which makes
 * order, width and padding the contract. Create functions return pointers to incomplete types,
 * which go into the later calls and finally into the matching destroy function. The function
 * pointer types are those of the SherpaLibrary table, filled by symbol name. Assertions at the end
 * pin the layout.
 */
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
    // A pointer and five fields of 4 bytes make 28 bytes, which the alignment of the pointer
    // rounds up to 32.
    const char* model;
    float threshold;
    float min_silence_duration;
    float min_speech_duration;
    int32_t window_size;
    float max_speech_duration;
};

// Same layout as the Silero struct, 32 bytes, but a type of its own, so the two cannot be mixed up
// in an assignment.
struct SherpaOnnxTenVadModelConfig {
    const char* model;
    float threshold;
    float min_silence_duration;
    float min_speech_duration;
    int32_t window_size;
    float max_speech_duration;
};

// The offsets run: silero_vad 0, sample_rate 32, num_threads 36, provider 40, debug 48, then 4
// bytes of padding, ten_vad 56, end 88. The padding comes from the compiler and must not be
// written out as a field.
struct SherpaOnnxVadModelConfig {
    SherpaOnnxSileroVadModelConfig silero_vad;
    int32_t sample_rate;
    int32_t num_threads;
    const char* provider;
    int32_t debug;
    SherpaOnnxTenVadModelConfig ten_vad;
};

// Left incomplete on purpose of the interface: code here can hold and pass the pointer, but
// neither copy nor delete what it points to.
struct SherpaOnnxVoiceActivityDetector;

// Streaming recognition.

struct SherpaOnnxOnlineTransducerModelConfig {
    // Plain pointers own nothing. Whoever fills this keeps the strings alive at least until the
    // create function has returned.
    const char* encoder;
    const char* decoder;
    const char* joiner;
};

struct SherpaOnnxOnlineParaformerModelConfig {
    const char* encoder;
    const char* decoder;
};

// A struct around one pointer is as large as the pointer, 8 bytes, so it serves each family that
// takes a single model file.
struct SherpaOnnxOnlineSingleModelConfig {
    const char* model;
};

// The single-file families are not side by side: zipformer2_ctc lies at 40, nemo_ctc at 120 and
// t_one_ctc at 128. Grouping them would move tokens and everything after it.
struct SherpaOnnxOnlineModelConfig {
    SherpaOnnxOnlineTransducerModelConfig transducer;
    SherpaOnnxOnlineParaformerModelConfig paraformer;
    SherpaOnnxOnlineSingleModelConfig zipformer2_ctc;
    const char* tokens;
    // Alone between two pointers, this field takes 8 bytes with its padding. The offline struct
    // orders the same fields differently, so neither can be copied from the other.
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

// First member of both the streaming and the whole-utterance configuration: a change here shifts
// all that follows in both.
struct SherpaOnnxFeatureConfig {
    int32_t sample_rate;
    int32_t feature_dim;
};

struct SherpaOnnxOnlineCtcFstDecoderConfig {
    const char* graph;
    int32_t max_active;
};

// Three pointers, 24 bytes, shared by both recognizer configurations. It is the last member of the
// streaming one, but the CTC graph decoder follows it in the other.
struct SherpaOnnxHomophoneReplacerConfig {
    const char* dict_dir;
    const char* lexicon;
    const char* rule_fsts;
};

// Starts with 8 bytes of features and 136 of model settings, which puts decoding_method at 144.
struct SherpaOnnxOnlineRecognizerConfig {
    SherpaOnnxFeatureConfig feat_config;
    SherpaOnnxOnlineModelConfig model_config;
    const char* decoding_method;
    int32_t max_active_paths;
    int32_t enable_endpoint;
    // The three rule values follow two integers, so five fields of 4 bytes lie in a row from 152
    // to 172; 4 bytes of padding bring hotwords_file to 176.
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

// Belongs to the library and goes back through SherpaOnnxDestroyOnlineRecognizerResult, not
// through delete or free().
struct SherpaOnnxOnlineRecognizerResult {
    const char* text;
    const char* tokens;
    const char* const* tokens_arr;
    float* timestamps;
    int32_t count;
    const char* json;
};

// Separate incomplete types let the compiler refuse a stream where a recognizer is expected, and a
// streaming handle in a whole-utterance call.
struct SherpaOnnxOnlineRecognizer;
struct SherpaOnnxOnlineStream;

// Whole-utterance recognition. Of the model families only the transducer is used; the others
// are declared so that the fields after them lie where the library reads them.

struct SherpaOnnxOfflineTransducerModelConfig {
    // The family that SherpaOfflineDecoder::load() fills; it sits at the very start of the model
    // configuration.
    const char* encoder;
    const char* decoder;
    const char* joiner;
};

// Stands for nine members of SherpaOnnxOfflineModelConfig, from paraformer to fire_red_asr_ctc,
// each 8 bytes wide.
struct SherpaOnnxOfflineSingleModelConfig {
    const char* model;
};

// Four pointers and three integers come to 44 bytes, padded to 48, so tdnn starts at 88 in the
// model configuration.
struct SherpaOnnxOfflineWhisperModelConfig {
    const char* encoder;
    const char* decoder;
    const char* language;
    const char* task;
    int32_t tail_paddings;
    int32_t enable_token_timestamps;
    int32_t enable_segment_timestamps;
};

// Four pointers and one integer come to 36 bytes, padded to 40.
struct SherpaOnnxOfflineCanaryModelConfig {
    const char* encoder;
    const char* decoder;
    const char* src_lang;
    const char* tgt_lang;
    int32_t use_pnc;
};

// Three pointers and two integers fill 32 bytes without padding. As the last family it starts at
// 472 and closes the model configuration at 504.
struct SherpaOnnxOfflineCohereTranscribeModelConfig {
    const char* encoder;
    const char* decoder;
    const char* language;
    int32_t use_punct;
    int32_t use_itn;
};

struct SherpaOnnxOfflineEncoderDecoderModelConfig {
    const char* encoder;
    const char* decoder;
};

struct SherpaOnnxOfflineMoonshineModelConfig {
    const char* preprocessor;
    const char* encoder;
    const char* uncached_decoder;
    const char* cached_decoder;
    const char* merged_decoder;
};

// 12 bytes of content padded to 16; in the recognizer configuration it moves decoding_method from
// 512 to 528.
struct SherpaOnnxOfflineLMConfig {
    const char* model;
    float scale;
};

struct SherpaOnnxOfflineSenseVoiceModelConfig {
    const char* model;
    const char* language;
    int32_t use_itn;
};

// Numbers and pointers alternate, so the place of each number matters: the four from
// max_new_tokens to seed fill 48 to 64 exactly, while itn at 72 leaves a gap of 4 bytes before
// hotwords at 80. The whole comes to 88.
struct SherpaOnnxOfflineFunAsrNanoModelConfig {
    const char* encoder_adaptor;
    const char* llm;
    const char* embedding;
    const char* tokenizer;
    const char* system_prompt;
    const char* user_prompt;
    int32_t max_new_tokens;
    float temperature;
    float top_p;
    int32_t seed;
    const char* language;
    int32_t itn;
    const char* hotwords;
};

// Five numbers after four pointers end at 52, so hotwords lies at 56 and the struct is 64 bytes
// long.
struct SherpaOnnxOfflineQwen3AsrModelConfig {
    const char* conv_frontend;
    const char* encoder;
    const char* decoder;
    const char* tokenizer;
    int32_t max_total_len;
    int32_t max_new_tokens;
    float temperature;
    float top_p;
    int32_t seed;
    const char* hotwords;
};

// A family is left out by leaving its pointers null, not by removing its member: each one here
// holds the place of those behind it.
struct SherpaOnnxOfflineModelConfig {
    SherpaOnnxOfflineTransducerModelConfig transducer;
    SherpaOnnxOfflineSingleModelConfig paraformer;
    SherpaOnnxOfflineSingleModelConfig nemo_ctc;
    SherpaOnnxOfflineWhisperModelConfig whisper;
    SherpaOnnxOfflineSingleModelConfig tdnn;
    const char* tokens;
    // num_threads and debug share 8 bytes here, at 104 and 108; the streaming struct has provider
    // between them.
    int32_t num_threads;
    int32_t debug;
    const char* provider;
    const char* model_type;
    const char* modeling_unit;
    const char* bpe_vocab;
    const char* telespeech_ctc;
    SherpaOnnxOfflineSenseVoiceModelConfig sense_voice;
    SherpaOnnxOfflineMoonshineModelConfig moonshine;
    SherpaOnnxOfflineEncoderDecoderModelConfig fire_red_asr;
    SherpaOnnxOfflineSingleModelConfig dolphin;
    SherpaOnnxOfflineSingleModelConfig zipformer_ctc;
    SherpaOnnxOfflineCanaryModelConfig canary;
    SherpaOnnxOfflineSingleModelConfig wenet_ctc;
    SherpaOnnxOfflineSingleModelConfig omnilingual;
    SherpaOnnxOfflineSingleModelConfig medasr;
    SherpaOnnxOfflineFunAsrNanoModelConfig funasr_nano;
    SherpaOnnxOfflineSingleModelConfig fire_red_asr_ctc;
    SherpaOnnxOfflineQwen3AsrModelConfig qwen3_asr;
    SherpaOnnxOfflineCohereTranscribeModelConfig cohere_transcribe;
};

// Laid out like its streaming counterpart: a pointer, an integer and 4 bytes of padding make 16.
struct SherpaOnnxOfflineCtcFstDecoderConfig {
    const char* graph;
    int32_t max_active;
};

// Release 2.0.3 ends with the CTC graph decoder, 16 bytes past the end of this struct in the
// 1.13 releases: one written for those would have the library read past it.
struct SherpaOnnxOfflineRecognizerConfig {
    // Must be zeroed before it is filled, as load() does with empty braces, because the library
    // sees each field, set or not.
    SherpaOnnxFeatureConfig feat_config;
    SherpaOnnxOfflineModelConfig model_config;
    SherpaOnnxOfflineLMConfig lm_config;
    const char* decoding_method;
    int32_t max_active_paths;
    const char* hotwords_file;
    float hotwords_score;
    const char* rule_fsts;
    const char* rule_fars;
    float blank_penalty;
    SherpaOnnxHomophoneReplacerConfig hr;
    SherpaOnnxOfflineCtcFstDecoderConfig ctc_fst_decoder_config;
};

// timestamps: the start of each token in seconds from the start of the audio; ys_log_probs:
// the log probability of each token, where the model gives one; both have count entries.
struct SherpaOnnxOfflineRecognizerResult {
    const char* text;
    // May be null, as may ys_log_probs; SherpaOfflineDecoder::decode() tests each before reading
    // count entries from it.
    float* timestamps;
    int32_t count;
    const char* tokens;
    // One string per token, count in all. decode() prefers this list and falls back to text when
    // it is null.
    const char* const* tokens_arr;
    const char* json;
    const char* lang;
    const char* emotion;
    const char* event;
    float* durations;
    float* ys_log_probs;
    const float* segment_timestamps;
    const float* segment_durations;
    const char* segment_texts;
    const char* const* segment_texts_arr;
    int32_t segment_count;
};

// Many streams can belong to one recognizer; decode() creates and destroys one per call while the
// recognizer stays.
struct SherpaOnnxOfflineRecognizer;
struct SherpaOnnxOfflineStream;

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
using SherpaOnnxCreateOfflineRecognizerFn
    = const SherpaOnnxOfflineRecognizer* (*)(const SherpaOnnxOfflineRecognizerConfig* config);
using SherpaOnnxDestroyOfflineRecognizerFn = void (*)(const SherpaOnnxOfflineRecognizer* recognizer);
using SherpaOnnxCreateOfflineStreamFn
    = const SherpaOnnxOfflineStream* (*)(const SherpaOnnxOfflineRecognizer* recognizer);
using SherpaOnnxDestroyOfflineStreamFn = void (*)(const SherpaOnnxOfflineStream* stream);
using SherpaOnnxAcceptWaveformOfflineFn
    = void (*)(const SherpaOnnxOfflineStream* stream, int32_t sampleRate, const float* samples, int32_t n);
using SherpaOnnxDecodeOfflineStreamFn
    = void (*)(const SherpaOnnxOfflineRecognizer* recognizer, const SherpaOnnxOfflineStream* stream);
using SherpaOnnxGetOfflineStreamResultFn
    = const SherpaOnnxOfflineRecognizerResult* (*)(const SherpaOnnxOfflineStream* stream);
using SherpaOnnxDestroyOfflineRecognizerResultFn = void (*)(const SherpaOnnxOfflineRecognizerResult* result);
}

// What the layout of the structs above comes to on x86-64, so that a slip in a field shows at
// compile time rather than as a library reading past a struct.
static_assert(sizeof(SherpaOnnxVadModelConfig) == 88);
// A field that is missing or has another width mostly shows in these sums, whereas two swapped
// fields of equal width leave them unchanged, so the order needs comparing by hand.
static_assert(sizeof(SherpaOnnxOnlineModelConfig) == 136);
static_assert(sizeof(SherpaOnnxOnlineRecognizerConfig) == 272);
// hr is the last member, so its offset covers all fields before it: 248 plus its 24 bytes gives
// the 272 above.
static_assert(offsetof(SherpaOnnxOnlineRecognizerConfig, hr) == 248);
static_assert(sizeof(SherpaOnnxOnlineRecognizerResult) == 48);
static_assert(sizeof(SherpaOnnxOfflineModelConfig) == 504);
// The last family: 472 plus 32 gives the 504 above, so a slip in an earlier family shows here as
// well.
static_assert(offsetof(SherpaOnnxOfflineModelConfig, cohere_transcribe) == 472);
static_assert(sizeof(SherpaOnnxOfflineRecognizerConfig) == 624);
static_assert(offsetof(SherpaOnnxOfflineRecognizerConfig, hr) == 584);
// hr at 584 plus 24 bytes gives 608, and the 16 bytes of the graph decoder end the struct at 624.
static_assert(offsetof(SherpaOnnxOfflineRecognizerConfig, ctc_fst_decoder_config) == 608);
static_assert(sizeof(SherpaOnnxOfflineRecognizerResult) == 128);
// The furthest field that decode() reads. Ten pointer-sized slots lie before it, the one of count
// including its padding, which gives 80.
static_assert(offsetof(SherpaOnnxOfflineRecognizerResult, ys_log_probs) == 80);
