/**********************************************************************************************
*
*   mixer - SynthAudioCallback: renders the active voices into the synthesizer's stream
*
*   Per sample and voice: slide, vibrato, oscillator, wave shape, low-pass filter, envelope,
*   tremolo, then the fixed voice gain and the pan gains. Voices are summed in voice order and
*   the sum is clipped to -1..1.
*
*   NOTES:
*     - Runs on raylib's audio thread: no allocation, no I/O, no library sine. Oscillator,
*       vibrato and tremolo read the 1025-entry table with linear interpolation.
*     - A voice's parameters are read once per call; only its running values are written back.
*     - The sample on which a stage runs out already carries the level of the next stage.
*
**********************************************************************************************/
#include "synth/synth.h"

#include <algorithm>  // std::clamp, std::max

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr float SAMPLE_PERIOD = 1.0f / static_cast<float>(SYNTH_SAMPLE_RATE);  // seconds per sample
static constexpr float VOICE_GAIN = 0.15f;
static constexpr float MIN_FREQUENCY = 20.0f;
static constexpr float MAX_FREQUENCY = 20000.0f;
static constexpr float INT_RANGE_LIMIT = 2147483648.0f;  // 2^31
static constexpr float NOISE_SCALE = 4.656612873077393e-10f;  // 2^-31

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
uint32_t noise_rng_state = NOISE_RNG_SEED;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Interpolated table sine of a phase in cycles
static inline float TableSine(float phase)
{
    float position = phase * static_cast<float>(SYNTH_SINE_TABLE_SIZE);
    // NOTE: a phase gone NaN or beyond the integer range (from a NaN or huge frequency) has no
    // table index; it reads entry 0 instead of extrapolating from it
    if (!(position > -INT_RANGE_LIMIT && position < INT_RANGE_LIMIT)) return synth_sine_table[0];
    int32_t i = static_cast<int32_t>(position);
    int32_t j = i & (SYNTH_SINE_TABLE_SIZE - 1);
    float a = synth_sine_table[j];
    float b = synth_sine_table[j + 1];
    return a + (b - a) * (position - static_cast<float>(i));
}

// Adds a cycle increment to a phase and wraps it once
static inline float AdvancePhase(float phase, float increment)
{
    phase += increment;
    if (phase >= 1.0f) phase -= 1.0f;
    return phase;
}

// Next noise sample in -1..1 from the shared generator
static inline float NextNoise()
{
    noise_rng_state = noise_rng_state * 1103515245u + 12345u;
    return static_cast<float>(noise_rng_state & 0x7FFFFFFFu) * NOISE_SCALE * 2.0f - 1.0f;
}

// One sample of the wave shape at phase p
static inline float WaveSample(int32_t wave_type, float p)
{
    switch (wave_type) {
    case WAVE_SINE:     return TableSine(p);
    case WAVE_SQUARE:   return (p < 0.5f)? 1.0f : -1.0f;
    case WAVE_TRIANGLE: return (p < 0.5f)? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
    case WAVE_SAWTOOTH: return 2.0f * p - 1.0f;
    case WAVE_NOISE:    return NextNoise();
    default:            return 0.0f;
    }
}

// Adds one voice's frames to the buffer and stores its running values back
static void RenderVoice(SynthVoice *voice, float *out, unsigned int frames)
{
    // Parameters, read once
    const int32_t wave_type = voice->wave_type;
    const bool sliding = (voice->frequency_slide != 0.0f);
    const float slide_step = voice->frequency_slide * SAMPLE_PERIOD;
    const bool vibrato = (voice->vibrato_depth > 0.0f);
    const float vibrato_depth = voice->vibrato_depth;
    const float vibrato_step = voice->vibrato_speed * SAMPLE_PERIOD;
    const bool tremolo = (voice->tremolo_depth > 0.0f);
    const float tremolo_depth = voice->tremolo_depth;
    const float tremolo_step = voice->tremolo_speed * SAMPLE_PERIOD;
    const bool filtered = (voice->filter_enabled != 0);
    const float filter_coefficient = voice->filter_coefficient;
    const float gain_left = voice->gain_left;
    const float gain_right = voice->gain_right;

    // Running values
    float frequency = voice->frequency;
    float phase = voice->phase;
    float vibrato_phase = voice->vibrato_phase;
    float tremolo_phase = voice->tremolo_phase;
    float filter_state = voice->filter_state;
    float level = voice->envelope_level;
    float step = voice->envelope_step;
    int32_t samples_left = voice->stage_samples_left;

    for (unsigned int f = 0; f < frames; f++) {
        if (sliding) frequency = std::clamp(frequency + slide_step, MIN_FREQUENCY, MAX_FREQUENCY);

        float instant_frequency = frequency;
        if (vibrato) {
            vibrato_phase = AdvancePhase(vibrato_phase, vibrato_step);
            instant_frequency = std::max(MIN_FREQUENCY, frequency + vibrato_depth * TableSine(vibrato_phase));
        }
        phase = AdvancePhase(phase, instant_frequency * SAMPLE_PERIOD);

        float x = WaveSample(wave_type, phase);
        if (filtered) {
            filter_state += (x - filter_state) * filter_coefficient;
            x = filter_state;
        }

        samples_left -= 1;
        level += step;
        if (samples_left <= 0) {
            voice->envelope_level = level;
            voice->stage_samples_left = samples_left;
            SynthAdvanceEnvelope(voice);
            level = voice->envelope_level;
            step = voice->envelope_step;
            samples_left = voice->stage_samples_left;
            if (voice->active == 0) break;  // the voice adds nothing from this frame on
        }

        float amplitude = level;
        if (tremolo) {
            tremolo_phase = AdvancePhase(tremolo_phase, tremolo_step);
            amplitude = (1.0f - (0.5f * TableSine(tremolo_phase) + 0.5f) * tremolo_depth) * level;
        }

        float sample = (amplitude * x) * VOICE_GAIN;
        out[2 * f] += sample * gain_left;
        out[2 * f + 1] += sample * gain_right;
    }

    voice->frequency = frequency;
    voice->phase = phase;
    voice->vibrato_phase = vibrato_phase;
    voice->tremolo_phase = tremolo_phase;
    voice->filter_state = filter_state;
    voice->envelope_level = level;
    voice->stage_samples_left = samples_left;
}

// Renders every active voice into `frames` interleaved stereo float frames (raylib's AudioCallback)
void SynthAudioCallback(void *buffer, unsigned int frames)
{
    float *out = static_cast<float *>(buffer);
    const size_t values = 2 * static_cast<size_t>(frames);
    for (size_t i = 0; i < values; i++) out[i] = 0.0f;

    PlatformLockEnter(synth_lock);
    for (SynthVoice &voice : synth_voices) {
        if (voice.active != 0) RenderVoice(&voice, out, frames);
    }
    for (size_t i = 0; i < values; i++) {
        float v = out[i];
        // NOTE: a NaN (from NaN tone arguments) is sent as silence, never to the device
        out[i] = (v > 1.0f)? 1.0f : (v < -1.0f)? -1.0f : (v == v)? v : 0.0f;
    }
    PlatformLockLeave(synth_lock);
}
