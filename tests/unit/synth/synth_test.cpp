// Synthesizer: voice allocation, envelope stages, pan and filter set-up, and the mixer,
// driven by calling SynthAudioCallback on a buffer the way raylib's audio thread does.
// The test process never opens an audio device, so the stream stays empty and nothing else
// calls the callback.
#include <gtest/gtest.h>

#include <algorithm>  // std::min
#include <cmath>   // reference sines
#include <vector>  // render buffers

#include "synth/synth.h"

namespace {

constexpr Envelope DEFAULT_ENVELOPE = { 0.01f, 0.05f, 0.5f, 0.05f };  // play_synth's defaults
constexpr Envelope FLAT_ENVELOPE = { 0.0f, 0.0f, 1.0f, 0.0f };         // full level at once
constexpr float CENTRE_GAIN = 0.70710677f;
constexpr float VOICE_GAIN = 0.15f;

class SynthTest : public ::testing::Test {
protected:
    void SetUp() override { SynthStartup(); }
    void TearDown() override { if (synth_ready != 0) SynthShutdown(); }

    // Starts a tone with only the commonly varied arguments
    static void Start(float frequency, float duration, int wave_type, const Envelope &envelope,
                      float pan = 0.0f, float filter_cutoff = 0.0f, float slide = 0.0f)
    {
        SynthStartVoice(frequency, duration, wave_type, &envelope, slide, 0, 0, 0, 0, filter_cutoff, pan);
    }

    // Renders `frames` frames and returns the interleaved buffer
    static std::vector<float> Render(unsigned int frames)
    {
        std::vector<float> buffer(2 * static_cast<size_t>(frames), 123.0f);
        SynthAudioCallback(buffer.data(), frames);
        return buffer;
    }
};

// NOTE: first in this file, so no noise has been drawn in this process yet
TEST_F(SynthTest, StartUpLeavesSilentStreamWithoutDevice)
{
    EXPECT_EQ(noise_rng_state, 123456789u);
    EXPECT_EQ(synth_ready, 1);
    EXPECT_FALSE(IsAudioStreamValid(synth_stream));
    EXPECT_NE(synth_lock, nullptr);
    EXPECT_NEAR(synth_sine_table[256], 1.0f, 1e-6f);
    EXPECT_NEAR(synth_sine_table[1024], 0.0f, 1e-6f);
    SynthShutdown();
    EXPECT_EQ(synth_ready, 0);
    EXPECT_EQ(synth_lock, nullptr);
    // The noise generator goes on across runs
    noise_rng_state = 42u;
    SynthStartup();
    EXPECT_EQ(noise_rng_state, 42u);
}

TEST_F(SynthTest, DefaultEnvelopeStagesLast441_2205_19404_2205Samples)
{
    Start(440.0f, 0.5f, WAVE_SQUARE, DEFAULT_ENVELOPE);
    const SynthVoice &v = synth_voices[0];
    ASSERT_EQ(v.active, 1);
    EXPECT_EQ(v.stage, ENVELOPE_ATTACK);
    EXPECT_EQ(v.stage_samples_left, 441);

    struct StageEnd { unsigned int frames; int stage; float level; int samples_left; };
    const StageEnd ends[] = {
        { 441, ENVELOPE_DECAY, 1.0f, 2205 },
        { 2205, ENVELOPE_SUSTAIN, 0.5f, 19404 },
        { 19404, ENVELOPE_RELEASE, 0.5f, 2205 },
    };
    for (const StageEnd &end : ends) {
        std::vector<float> out = Render(end.frames);
        EXPECT_EQ(v.stage, end.stage);
        EXPECT_FLOAT_EQ(v.envelope_level, end.level);
        EXPECT_EQ(v.stage_samples_left, end.samples_left);
        // The square wave is +-1, so the last frame's size is the level the next stage starts from
        EXPECT_NEAR(std::fabs(out[2 * (end.frames - 1)]), end.level * VOICE_GAIN * CENTRE_GAIN, 1e-5f);
    }

    std::vector<float> release = Render(2205);
    EXPECT_EQ(v.active, 0);
    EXPECT_EQ(v.stage, ENVELOPE_DONE);
    // The frame before the end is nearly silent, the final one adds nothing
    EXPECT_LT(std::fabs(release[2 * 2203]), 0.001f);
    EXPECT_GT(std::fabs(release[2 * 2203]), 0.0f);
    EXPECT_EQ(release[2 * 2204], 0.0f);
    EXPECT_EQ(release[2 * 2204 + 1], 0.0f);
}

TEST_F(SynthTest, AttackRisesLinearlyFromZero)
{
    Start(440.0f, 0.5f, WAVE_SQUARE, DEFAULT_ENVELOPE);
    std::vector<float> out = Render(220);
    EXPECT_NEAR(std::fabs(out[0]), (1.0f / 441.0f) * VOICE_GAIN * CENTRE_GAIN, 1e-7f);
    EXPECT_NEAR(std::fabs(out[2 * 219]), (220.0f / 441.0f) * VOICE_GAIN * CENTRE_GAIN, 1e-5f);
}

TEST_F(SynthTest, ZeroLengthStagesAreSkipped)
{
    struct Case { const char *name; Envelope envelope; float duration; int stage; float level; int samples_left; };
    const Case cases[] = {
        { "attack and decay 0", { 0.0f, 0.0f, 0.3f, 0.05f }, 0.5f, ENVELOPE_SUSTAIN, 0.3f, 22050 },
        { "only release", { 0.0f, 0.0f, 0.3f, 0.05f }, 0.0f, ENVELOPE_RELEASE, 0.3f, 2205 },
        { "nothing at all", { 0.0f, 0.0f, 0.3f, 0.0f }, 0.0f, ENVELOPE_DONE, 0.0f, 0 },
        { "NaN duration", { 0.0f, 0.0f, 0.3f, 0.05f }, NAN, ENVELOPE_RELEASE, 0.3f, 2205 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        synth_voices = {};
        Start(440.0f, c.duration, WAVE_SQUARE, c.envelope);
        EXPECT_EQ(synth_voices[0].stage, c.stage);
        EXPECT_FLOAT_EQ(synth_voices[0].envelope_level, c.level);
        EXPECT_EQ(synth_voices[0].stage_samples_left, c.samples_left);
        EXPECT_EQ(synth_voices[0].active, c.stage == ENVELOPE_DONE? 0 : 1);
    }
}

TEST_F(SynthTest, ShortNoteReleasesFromSustainLevel)
{
    Start(440.0f, 0.02f, WAVE_SQUARE, DEFAULT_ENVELOPE);
    Render(441 + 2205);
    const SynthVoice &v = synth_voices[0];
    EXPECT_EQ(v.stage, ENVELOPE_RELEASE);
    EXPECT_FLOAT_EQ(v.envelope_level, 0.5f);
    EXPECT_EQ(v.stage_samples_left, 2205);
    EXPECT_FLOAT_EQ(v.envelope_step, -0.5f / 2205.0f);
}

TEST_F(SynthTest, ZeroReleaseFreesVoiceAtEndOfSustain)
{
    Start(440.0f, 0.01f, WAVE_SQUARE, { 0.0f, 0.0f, 1.0f, 0.0f });  // 441 sustain samples
    std::vector<float> out = Render(500);
    EXPECT_EQ(synth_voices[0].active, 0);
    EXPECT_NE(out[2 * 439], 0.0f);
    EXPECT_EQ(out[2 * 440], 0.0f);
}

TEST_F(SynthTest, PanGainsAndFilterCoefficient)
{
    struct PanCase { float pan; float left; float right; };
    const PanCase pans[] = {
        { -1.0f, 1.0f, 0.0f }, { 0.0f, 0.70711f, 0.70711f }, { 1.0f, 0.0f, 1.0f },
        { 0.5f, 0.38268f, 0.92388f }, { -3.0f, 1.0f, 0.0f }, { NAN, 0.70711f, 0.70711f },
    };
    for (const PanCase &c : pans) {
        SCOPED_TRACE(c.pan);
        synth_voices = {};
        Start(440.0f, 0.1f, WAVE_SINE, DEFAULT_ENVELOPE, c.pan);
        EXPECT_NEAR(synth_voices[0].gain_left, c.left, 1e-5f);
        EXPECT_NEAR(synth_voices[0].gain_right, c.right, 1e-5f);
    }

    struct FilterCase { float cutoff; int enabled; float coefficient; };
    const FilterCase filters[] = {
        { 0.0f, 0, 1.0f }, { -5.0f, 0, 1.0f }, { 20000.0f, 0, 1.0f }, { 25000.0f, 0, 1.0f },
        { 1000.0f, 1, 0.14248f }, { 10000.0f, 1, 1.0f }, { NAN, 0, 1.0f },
    };
    for (const FilterCase &c : filters) {
        SCOPED_TRACE(c.cutoff);
        synth_voices = {};
        Start(440.0f, 0.1f, WAVE_SINE, DEFAULT_ENVELOPE, 0.0f, c.cutoff);
        EXPECT_EQ(synth_voices[0].filter_enabled, c.enabled);
        EXPECT_NEAR(synth_voices[0].filter_coefficient, c.coefficient, 1e-5f);
    }
}

TEST_F(SynthTest, HardPanSendsVoiceToOneSide)
{
    Start(440.0f, 0.5f, WAVE_SQUARE, FLAT_ENVELOPE, -1.0f);
    std::vector<float> out = Render(100);
    for (unsigned int f = 0; f < 100; f++) {
        EXPECT_FLOAT_EQ(std::fabs(out[2 * f]), VOICE_GAIN);
        EXPECT_EQ(out[2 * f + 1], 0.0f);
    }
}

TEST_F(SynthTest, SeventeenthToneTakesVoiceZero)
{
    for (int i = 0; i < MAX_SYNTH_VOICES; i++) Start(100.0f + i, 1.0f, WAVE_SQUARE, DEFAULT_ENVELOPE);
    Render(1000);  // voice 0 is well into its decay when it is taken
    Start(999.0f, 0.5f, WAVE_SINE, DEFAULT_ENVELOPE);
    EXPECT_FLOAT_EQ(synth_voices[0].frequency, 999.0f);
    EXPECT_EQ(synth_voices[0].wave_type, WAVE_SINE);
    EXPECT_EQ(synth_voices[0].stage, ENVELOPE_ATTACK);
    EXPECT_EQ(synth_voices[0].envelope_level, 0.0f);
    EXPECT_EQ(synth_voices[0].phase, 0.0f);
    for (int i = 1; i < MAX_SYNTH_VOICES; i++) {
        EXPECT_FLOAT_EQ(synth_voices[i].frequency, 100.0f + i);
        EXPECT_EQ(synth_voices[i].stage, ENVELOPE_DECAY);
    }
}

TEST_F(SynthTest, FreedVoiceIsTakenFirst)
{
    Start(100.0f, 0.0f, WAVE_SQUARE, { 0.0f, 0.0f, 1.0f, 0.001f });  // 44 samples long
    Start(200.0f, 1.0f, WAVE_SQUARE, DEFAULT_ENVELOPE);
    Render(64);
    ASSERT_EQ(synth_voices[0].active, 0);
    Start(300.0f, 1.0f, WAVE_SQUARE, DEFAULT_ENVELOPE);
    EXPECT_FLOAT_EQ(synth_voices[0].frequency, 300.0f);
    EXPECT_FLOAT_EQ(synth_voices[1].frequency, 200.0f);
}

TEST_F(SynthTest, NoToneWhileSynthesizerIsDown)
{
    SynthShutdown();
    Start(440.0f, 0.5f, WAVE_SQUARE, DEFAULT_ENVELOPE);
    for (const SynthVoice &v : synth_voices) EXPECT_EQ(v.active, 0);
}

TEST_F(SynthTest, SilenceWithoutVoicesAndNothingWrittenForZeroFrames)
{
    std::vector<float> out = Render(64);
    for (float v : out) EXPECT_EQ(v, 0.0f);
    float sentinel[2] = { 7.0f, 7.0f };
    Start(440.0f, 0.5f, WAVE_SQUARE, FLAT_ENVELOPE);
    SynthAudioCallback(sentinel, 0);
    EXPECT_EQ(sentinel[0], 7.0f);
    EXPECT_EQ(sentinel[1], 7.0f);
}

TEST_F(SynthTest, SineFollowsReferenceAndRepeatsEvery100FramesAt441Hz)
{
    Start(441.0f, 1.0f, WAVE_SINE, FLAT_ENVELOPE, -1.0f);
    std::vector<float> out = Render(300);
    for (unsigned int f = 0; f < 300; f++) {
        double reference = std::sin(2.0 * M_PI * 0.01 * (f + 1)) * VOICE_GAIN;
        EXPECT_NEAR(out[2 * f], reference, 2e-4) << "frame " << f;
    }
    float phase = synth_voices[0].phase;  // three whole cycles: back at 0, or just below 1
    EXPECT_LT(std::min(phase, 1.0f - phase), 1e-3f);
}

TEST_F(SynthTest, WaveShapes)
{
    // At 11025 Hz the phase steps by exactly 1/4: frames see phases 0.25, 0.5, 0.75, 0
    struct Case { int wave_type; float x[4]; };
    const Case cases[] = {
        { WAVE_SQUARE, { 1.0f, -1.0f, -1.0f, 1.0f } },
        { WAVE_TRIANGLE, { 0.0f, 1.0f, 0.0f, -1.0f } },
        { WAVE_SAWTOOTH, { -0.5f, 0.0f, 0.5f, -1.0f } },
        { 7, { 0.0f, 0.0f, 0.0f, 0.0f } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wave_type);
        synth_voices = {};
        Start(11025.0f, 1.0f, c.wave_type, FLAT_ENVELOPE, -1.0f);
        std::vector<float> out = Render(4);
        for (int f = 0; f < 4; f++) EXPECT_NEAR(out[2 * f], c.x[f] * VOICE_GAIN, 1e-5f) << "frame " << f;
        EXPECT_EQ(synth_voices[0].active, 1);  // an unknown wave still holds its voice
    }
}

TEST_F(SynthTest, NoiseVoicesDrawFromOneGeneratorInVoiceOrder)
{
    Start(440.0f, 1.0f, WAVE_NOISE, FLAT_ENVELOPE, -1.0f);  // voice 0: left only
    Start(440.0f, 1.0f, WAVE_NOISE, FLAT_ENVELOPE, 1.0f);   // voice 1: right only
    uint32_t state = noise_rng_state;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return static_cast<double>(state & 0x7FFFFFFFu) / 2147483648.0 * 2.0 - 1.0;
    };
    constexpr unsigned int FRAMES = 32;
    std::vector<float> out = Render(FRAMES);
    for (unsigned int f = 0; f < FRAMES; f++) EXPECT_NEAR(out[2 * f], next() * VOICE_GAIN, 1e-5) << "left " << f;
    for (unsigned int f = 0; f < FRAMES; f++) EXPECT_NEAR(out[2 * f + 1], next() * VOICE_GAIN, 1e-5) << "right " << f;
    EXPECT_EQ(noise_rng_state, state);
}

TEST_F(SynthTest, LowPassFilterSmoothsTheWave)
{
    // A 1 Hz square stays at +1 for half a second: the filter output climbs towards it
    Start(1.0f, 1.0f, WAVE_SQUARE, FLAT_ENVELOPE, -1.0f, 1000.0f);
    std::vector<float> out = Render(3);
    const float c = synth_voices[0].filter_coefficient;
    float state = c;
    EXPECT_NEAR(out[0], state * VOICE_GAIN, 1e-7f);
    state += (1.0f - state) * c;
    EXPECT_NEAR(out[2], state * VOICE_GAIN, 1e-7f);
    EXPECT_FLOAT_EQ(synth_voices[0].filter_state, state + (1.0f - state) * c);
}

TEST_F(SynthTest, TremoloSwingsTheLevelAndInvertsBeyondDepthOne)
{
    // A 1 Hz square is +1 for the whole buffer, so the output is the amplitude itself
    struct Case { float depth; float lowest; float highest; };
    const Case cases[] = { { 1.0f, 0.0f, 1.0f }, { 2.0f, -1.0f, 1.0f } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.depth);
        synth_voices = {};
        Envelope flat = FLAT_ENVELOPE;
        SynthStartVoice(1.0f, 1.0f, WAVE_SQUARE, &flat, 0.0f, 0.0f, 0.0f, 441.0f, c.depth, 0.0f, -1.0f);
        std::vector<float> out = Render(200);  // two tremolo periods
        float lowest = 1.0f, highest = -1.0f;
        for (unsigned int f = 0; f < 200; f++) {
            lowest = std::min(lowest, out[2 * f] / VOICE_GAIN);
            highest = std::max(highest, out[2 * f] / VOICE_GAIN);
        }
        EXPECT_NEAR(lowest, c.lowest, 2e-3f);
        EXPECT_NEAR(highest, c.highest, 2e-3f);
    }
}

TEST_F(SynthTest, TremoloPhaseAdvancesBeforeItShapesTheFrame)
{
    // Tremolo at 11025 Hz: frames read the tremolo sine at 0.25, 0.5, 0.75, 0 (1, 0, -1, 0),
    // so depth 1 gives amplitudes 0, 0.5, 1, 0.5 on a square that is +1 throughout
    Envelope flat = FLAT_ENVELOPE;
    SynthStartVoice(1.0f, 1.0f, WAVE_SQUARE, &flat, 0.0f, 0.0f, 0.0f, 11025.0f, 1.0f, 0.0f, -1.0f);
    std::vector<float> out = Render(4);
    const float amplitude[4] = { 0.0f, 0.5f, 1.0f, 0.5f };
    for (int f = 0; f < 4; f++) EXPECT_NEAR(out[2 * f], amplitude[f] * VOICE_GAIN, 1e-6f) << "frame " << f;
}

TEST_F(SynthTest, SlideMovesTheFrequencyBeforeTheOscillatorStep)
{
    // 44100 Hz per second is 1 Hz per frame: frame 0 already runs at 442 Hz, frame 1 at 443 Hz
    Start(441.0f, 1.0f, WAVE_SAWTOOTH, FLAT_ENVELOPE, -1.0f, 0.0f, 44100.0f);
    std::vector<float> out = Render(2);
    const double p0 = 442.0 / 44100.0, p1 = p0 + 443.0 / 44100.0;
    EXPECT_NEAR(out[0], (2.0 * p0 - 1.0) * VOICE_GAIN, 1e-6);
    EXPECT_NEAR(out[2], (2.0 * p1 - 1.0) * VOICE_GAIN, 1e-6);
    EXPECT_NEAR(synth_voices[0].frequency, 443.0f, 1e-3f);
}

TEST_F(SynthTest, SumOfManyVoicesIsClipped)
{
    for (int i = 0; i < MAX_SYNTH_VOICES; i++) Start(100.0f, 1.0f, WAVE_SQUARE, FLAT_ENVELOPE, 0.0f);
    std::vector<float> out = Render(10);  // phase stays below 0.5: every voice gives +1
    for (float v : out) EXPECT_EQ(v, 1.0f);
    // A NaN level (from a NaN sustain) is sent as silence, never as NaN
    synth_voices = {};
    Start(440.0f, 1.0f, WAVE_SQUARE, { 0.0f, 0.0f, NAN, 0.0f });
    for (float v : Render(10)) EXPECT_EQ(v, 0.0f);
}

TEST_F(SynthTest, SineBeyondTableRangeIsSilentNotFullScale)
{
    // NaN or huge frequencies push the phase past any table index
    Start(NAN, 1.0f, WAVE_SINE, FLAT_ENVELOPE, -1.0f);
    Start(1.0e30f, 1.0f, WAVE_SINE, FLAT_ENVELOPE, -1.0f);
    Start(441.0f, 1.0f, WAVE_SQUARE, FLAT_ENVELOPE, 1.0f);  // right only: unharmed
    std::vector<float> out = Render(10);
    for (unsigned int f = 0; f < 10; f++) {
        EXPECT_NEAR(out[2 * f], 0.0f, 1e-7f) << "frame " << f;  // the square's cos(pi/2) leak only
        EXPECT_FLOAT_EQ(out[2 * f + 1], VOICE_GAIN) << "frame " << f;
    }
}

TEST_F(SynthTest, SlideIsClampedButAFixedFrequencyIsKept)
{
    Start(100.0f, 1.0f, WAVE_SQUARE, FLAT_ENVELOPE, 0.0f, 0.0f, -1.0e6f);
    Start(100.0f, 1.0f, WAVE_SQUARE, FLAT_ENVELOPE, 0.0f, 0.0f, 1.0e8f);
    Start(5.0f, 1.0f, WAVE_SQUARE, FLAT_ENVELOPE);  // no slide: never clamped
    Render(441);
    EXPECT_FLOAT_EQ(synth_voices[0].frequency, 20.0f);
    EXPECT_FLOAT_EQ(synth_voices[1].frequency, 20000.0f);
    EXPECT_FLOAT_EQ(synth_voices[2].frequency, 5.0f);
}

TEST_F(SynthTest, VibratoNeverTakesFrequencyBelow20Hz)
{
    // A sawtooth shows the phase: out = (2p - 1) * 0.15 on a hard-left voice
    Envelope flat = FLAT_ENVELOPE;
    SynthStartVoice(30.0f, 1.0f, WAVE_SAWTOOTH, &flat, 0.0f, 100.0f, 1000.0f, 0.0f, 0.0f, 0.0f, -1.0f);
    std::vector<float> out = Render(882);
    double smallest_step = 1.0;
    double previous = 0.0;
    for (unsigned int f = 0; f < 882; f++) {
        double p = (out[2 * f] / VOICE_GAIN + 1.0) / 2.0;
        double step = p - previous;
        if (step < 0.0) step += 1.0;
        smallest_step = std::min(smallest_step, step);
        previous = p;
    }
    EXPECT_NEAR(smallest_step, 20.0 / 44100.0, 2e-6);
    EXPECT_FLOAT_EQ(synth_voices[0].frequency, 30.0f);  // vibrato moves only the instant frequency
}

}  // namespace
