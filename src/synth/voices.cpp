/**********************************************************************************************
*
*   voices - the voice table, the start of a tone, its envelope, and the synthesizer's
*   start-up and shutdown
*
*   NOTES:
*     - Every time becomes a sample count on its own (t * 44100 in single precision, truncated),
*       so each stage's count is truncated separately and the sustain ends `duration` seconds
*       after the start as counted from the envelope values, not from the samples spent.
*     - Stream calls are made only on a valid stream: without an audio device LoadAudioStream
*       gives an empty one, and the synthesizer then runs with nobody rendering its voices.
*
**********************************************************************************************/
#include "synth/synth.h"

#include <algorithm>  // std::clamp, std::max
#include <cmath>      // sin, cos for the tables and the pan gains (never on the audio thread)

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr float SYNTH_PI = 3.1415927f;
static constexpr float SYNTH_TWO_PI = 6.2831855f;
static constexpr float SYNTH_QUARTER_PI = 0.78539819f;
static constexpr float FILTER_MAX_CUTOFF = 20000.0f;  // Hz; at or above it the filter is off
static constexpr float SAMPLE_COUNT_LIMIT = 2147483648.0f;  // 2^31
static constexpr unsigned int STREAM_SAMPLE_BITS = 32;  // float samples
static constexpr unsigned int STREAM_CHANNELS = 2;      // interleaved left and right

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
std::array<SynthVoice, MAX_SYNTH_VOICES> synth_voices = {};
PlatformLock *synth_lock = nullptr;
AudioStream synth_stream = {};
int32_t synth_ready = 0;
std::array<float, SYNTH_SINE_TABLE_SIZE + 1> synth_sine_table = {};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Samples in `seconds`: 0 for a NaN, a product of 2^31 or more, or one below 1 (zero-length stage)
static int32_t SecondsToSamples(float seconds)
{
    float product = seconds * static_cast<float>(SYNTH_SAMPLE_RATE);
    if (!(product < SAMPLE_COUNT_LIMIT) || !(product >= 1.0f)) return 0;
    return static_cast<int32_t>(product);
}

// Sets the synthesizer up and starts its stream; run() calls it while synth_ready is 0
void SynthStartup()
{
    synth_voices = {};
    synth_lock = PlatformLockCreate();
    // NOTE: without a lock no tone may be started; the synthesizer stays off for this run
    if (synth_lock == nullptr) return;
    for (int i = 0; i <= SYNTH_SINE_TABLE_SIZE; i++) {
        synth_sine_table[i] = std::sin((static_cast<float>(i) * (1.0f / SYNTH_SINE_TABLE_SIZE)) * 2.0f * SYNTH_PI);
    }
    synth_stream = LoadAudioStream(SYNTH_SAMPLE_RATE, STREAM_SAMPLE_BITS, STREAM_CHANNELS);
    if (IsAudioStreamValid(synth_stream)) {
        SetAudioStreamCallback(synth_stream, SynthAudioCallback);
        PlayAudioStream(synth_stream);
    }
    synth_ready = 1;
}

// Stops the stream and destroys the lock; run() calls it while synth_ready is 1
void SynthShutdown()
{
    // NOTE: once UnloadAudioStream returns the audio thread no longer calls back, so the lock can go
    if (IsAudioStreamValid(synth_stream)) UnloadAudioStream(synth_stream);
    synth_stream = {};
    PlatformLockDestroy(synth_lock);
    synth_lock = nullptr;
    synth_ready = 0;
}

// Moves a voice into its next envelope stage, skipping zero-length stages (synth_lock held)
void SynthAdvanceEnvelope(SynthVoice *voice)
{
    // Each case falls through to the next stage when its own stage has no samples
    switch (voice->stage) {
    case ENVELOPE_ATTACK: {
        voice->stage = ENVELOPE_DECAY;
        int32_t n = SecondsToSamples(voice->envelope.decay);
        if (n >= 1) {
            voice->envelope_level = 1.0f;
            voice->stage_samples_left = n;
            voice->envelope_step = (voice->envelope.sustain - 1.0f) / static_cast<float>(n);
            return;
        }
    } [[fallthrough]];
    case ENVELOPE_DECAY: {
        voice->envelope_level = voice->envelope.sustain;
        voice->stage = ENVELOPE_SUSTAIN;
        float sustain_seconds = std::max(0.0f, voice->duration - voice->envelope.attack - voice->envelope.decay);
        int32_t n = SecondsToSamples(sustain_seconds);
        if (n >= 1) {
            voice->stage_samples_left = n;
            voice->envelope_step = 0.0f;
            return;
        }
    } [[fallthrough]];
    case ENVELOPE_SUSTAIN: {
        voice->stage = ENVELOPE_RELEASE;
        int32_t n = SecondsToSamples(voice->envelope.release);
        if (n >= 1) {
            voice->stage_samples_left = n;
            voice->envelope_step = -voice->envelope_level / static_cast<float>(n);
            return;
        }
    } [[fallthrough]];
    default:
        voice->stage = ENVELOPE_DONE;
        voice->active = 0;
        voice->envelope_level = 0.0f;
        return;
    }
}

// Starts one tone on the first free voice, or on voice 0 when all sixteen sound
void SynthStartVoice(float frequency, float duration, int32_t wave_type, const Envelope *envelope,
                     float frequency_slide, float vibrato_speed, float vibrato_depth,
                     float tremolo_speed, float tremolo_depth, float filter_cutoff, float pan)
{
    if (synth_ready == 0) return;
    PlatformLockEnter(synth_lock);

    int index = 0;  // NOTE: with every voice busy, voice 0 is cut off without release
    for (int i = 0; i < MAX_SYNTH_VOICES; i++) {
        if (synth_voices[i].active == 0) { index = i; break; }
    }
    SynthVoice &voice = synth_voices[index];
    voice = {};
    voice.active = 1;
    voice.frequency = frequency;
    voice.duration = duration;
    voice.wave_type = wave_type;
    voice.envelope = *envelope;
    voice.frequency_slide = frequency_slide;
    voice.vibrato_speed = vibrato_speed;
    voice.vibrato_depth = vibrato_depth;
    voice.tremolo_speed = tremolo_speed;
    voice.tremolo_depth = tremolo_depth;

    if (filter_cutoff > 0.0f && filter_cutoff < FILTER_MAX_CUTOFF) {
        voice.filter_enabled = 1;
        voice.filter_coefficient = std::clamp(filter_cutoff * SYNTH_TWO_PI / static_cast<float>(SYNTH_SAMPLE_RATE), 0.0f, 1.0f);
    } else {
        voice.filter_enabled = 0;
        voice.filter_coefficient = 1.0f;
    }

    // Equal-power pan; NOTE: a NaN pan is centred, it would otherwise silence the whole mix
    voice.pan = (pan != pan)? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    float angle = (voice.pan + 1.0f) * SYNTH_QUARTER_PI;
    voice.gain_left = std::cos(angle);
    voice.gain_right = std::sin(angle);

    voice.stage = ENVELOPE_ATTACK;
    voice.envelope_level = 0.0f;
    int32_t n = SecondsToSamples(voice.envelope.attack);
    if (n >= 1) {
        voice.stage_samples_left = n;
        voice.envelope_step = 1.0f / static_cast<float>(n);
    } else {
        SynthAdvanceEnvelope(&voice);
    }

    PlatformLockLeave(synth_lock);
}
