/**********************************************************************************************
*
*   synth - sixteen-voice tone synthesizer mixed into a 44100 Hz stereo float stream
*
*   A tone (SynthStartVoice) takes a voice, passes through attack, decay, sustain and release
*   (SynthAdvanceEnvelope) and frees the voice again. SynthAudioCallback renders the active
*   voices on raylib's audio thread whenever the stream needs samples.
*
*   NOTES:
*     - The voice table and the noise generator are shared by the Python thread and the audio
*       thread; both take synth_lock for the whole of their work on them.
*     - synth_ready is touched only by run() and SynthStartVoice, both under the interpreter
*       lock, so it needs no lock of its own.
*     - Without an audio device the stream is empty: the synthesizer still starts and stops,
*       tones take voices, and nothing is rendered.
*
**********************************************************************************************/
#pragma once

#include <array>    // fixed tables
#include <cstdint>  // int32_t, uint32_t

#include "raylib.h"               // AudioStream
#include "platform/platform.h"    // PlatformLock

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr int SYNTH_SAMPLE_RATE = 44100;       // samples per second per channel
constexpr int MAX_SYNTH_VOICES = 16;
constexpr int SYNTH_SINE_TABLE_SIZE = 1024;    // entries per period; the table has one more
constexpr uint32_t NOISE_RNG_SEED = 123456789u;

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// Wave shapes; any other value is accepted and sounds as silence
enum WaveType : int32_t {
    WAVE_SINE = 0,
    WAVE_SQUARE = 1,
    WAVE_TRIANGLE = 2,
    WAVE_SAWTOOTH = 3,
    WAVE_NOISE = 4,
};

// Envelope stages in the order a tone passes them
enum EnvelopeStage : int32_t {
    ENVELOPE_ATTACK = 0,
    ENVELOPE_DECAY = 1,
    ENVELOPE_SUSTAIN = 2,
    ENVELOPE_RELEASE = 3,
    ENVELOPE_DONE = 4,
};

// Shape of a tone's level: times in seconds, sustain as a fraction of full level
struct Envelope {
    float attack;
    float decay;
    float sustain;     // not clamped: above 1 the decay rises, below 0 the sound inverts
    float release;
};

// One voice: oscillator, envelope, slide, vibrato, tremolo, filter and pan state
struct SynthVoice {
    int32_t active;               // 1 while sounding, 0 when free
    float frequency;              // Hz; moved by frequency_slide
    float phase;                  // cycles, 0 up to 1
    float duration;               // seconds before the release
    int32_t wave_type;            // WaveType
    Envelope envelope;
    int32_t stage;                // EnvelopeStage
    int32_t stage_samples_left;
    float envelope_step;          // change of envelope_level per sample
    float envelope_level;
    float frequency_slide;        // Hz per second
    float vibrato_speed;          // Hz
    float vibrato_depth;          // Hz; off unless above 0
    float vibrato_phase;          // cycles
    float tremolo_speed;          // Hz
    float tremolo_depth;          // fraction of the level; off unless above 0
    float tremolo_phase;          // cycles
    int32_t filter_enabled;
    float filter_coefficient;     // one-pole low-pass, 0 to 1
    float filter_state;           // previous filter output
    float pan;                    // -1 left to 1 right
    float gain_left;
    float gain_right;
};

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
extern std::array<SynthVoice, MAX_SYNTH_VOICES> synth_voices;
extern PlatformLock *synth_lock;     // guards synth_voices and noise_rng_state
extern AudioStream synth_stream;     // empty (null buffer) when there is no audio device
extern int32_t synth_ready;          // 1 from the end of start-up to the start of shutdown
extern std::array<float, SYNTH_SINE_TABLE_SIZE + 1> synth_sine_table;  // last entry closes the period
extern uint32_t noise_rng_state;     // noise generator; never reset

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Sets the synthesizer up and starts its stream; run() calls it while synth_ready is 0
void SynthStartup();
// Stops the stream and destroys the lock; run() calls it while synth_ready is 1
void SynthShutdown();

// Starts one tone on the first free voice, or on voice 0 when all sixteen sound
void SynthStartVoice(float frequency, float duration, int32_t wave_type, const Envelope *envelope,
                     float frequency_slide, float vibrato_speed, float vibrato_depth,
                     float tremolo_speed, float tremolo_depth, float filter_cutoff, float pan);
// Moves a voice into its next envelope stage, skipping zero-length stages (synth_lock held)
void SynthAdvanceEnvelope(SynthVoice *voice);

// Renders every active voice into `frames` interleaved stereo float frames (raylib's AudioCallback)
void SynthAudioCallback(void *buffer, unsigned int frames);
