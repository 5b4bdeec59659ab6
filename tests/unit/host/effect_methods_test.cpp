// Effect methods called the way the interpreter calls them: the particle bursts and their
// generator, the full pool, the cap on one call's spawns, play_synth's keywords and defaults,
// and the camera setters; and the table sine that gives the bursts their directions.
#include <Python.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "host/effect_methods.h"
#include "render/camera_nodes.h"
#include "render/particles.h"
#include "synth/synth.h"

namespace {

class EffectMethods : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!Py_IsInitialized()) Py_InitializeEx(0);
    }

    // Calls a positional method with a tuple built from a format; true when it returned None
    template <typename... Args>
    static bool Call(PyObject *(*method)(PyObject *, PyObject *), const char *format, Args... args)
    {
        PyObject *tuple = Py_BuildValue(format, args...);
        PyObject *result = method(nullptr, tuple);
        Py_DECREF(tuple);
        bool none = (result == Py_None);
        Py_XDECREF(result);
        return none;
    }

    // Calls play_synth with a tuple and a keyword dict given as Python source; the result or null
    static PyObject *PlaySynth(const char *args_source, const char *kwargs_source)
    {
        PyObject *globals = PyDict_New();
        PyObject *args = PyRun_String(args_source, Py_eval_input, globals, globals);
        PyObject *kwargs = PyRun_String(kwargs_source, Py_eval_input, globals, globals);
        PyObject *result = play_synth(nullptr, args, kwargs == Py_None? nullptr : kwargs);
        Py_XDECREF(args);
        Py_XDECREF(kwargs);
        Py_DECREF(globals);
        return result;
    }

    // Runs the generator of spawn_particles forward by `draws` draws from `state`
    static uint32_t Advance(uint32_t state, int draws)
    {
        for (int i = 0; i < draws; i++) state = state * 1103515245u + 12345u;
        return state;
    }
};

// NOTE: first in this file, so the generator still has its load-time state
TEST_F(EffectMethods, FirstBurstAfterLoadHasTheDocumentedValues)
{
    ASSERT_EQ(particle_rng_state, 987654321u);
    ASSERT_EQ(particle_count, 0);
    ASSERT_TRUE(Call(spawn_particles, "(ffisff)", 100.0, 50.0, 1, "#ff8000", 10.0, 2.0));
    EXPECT_EQ(particle_rng_state, 965945604u);  // after the states 3195974038 and 638681367
    EXPECT_EQ(Advance(987654321u, 1), 3195974038u);
    EXPECT_EQ(Advance(987654321u, 2), 638681367u);

    ASSERT_EQ(particle_count, 1);
    const Particle &p = particle_pool[0];
    const double angle = 3.067711, speed = 0.437927 * 10.0;
    EXPECT_FLOAT_EQ(p.x, 100.0f);
    EXPECT_FLOAT_EQ(p.y, 50.0f);
    EXPECT_NEAR(p.vx, std::cos(angle) * speed, 2e-3);
    EXPECT_NEAR(p.vy, std::sin(angle) * speed, 2e-3);
    EXPECT_NEAR(p.size, 3.799214f, 1e-5f);
    EXPECT_FLOAT_EQ(p.life, 2.0f);
    EXPECT_FLOAT_EQ(p.inv_lifetime, 0.5f);
    EXPECT_EQ(p.color.r, 255);
    EXPECT_EQ(p.color.g, 128);
    EXPECT_EQ(p.color.b, 0);
    EXPECT_EQ(p.color.a, 255);
}

TEST_F(EffectMethods, EmptyBurstAddsNothingButStillParsesTheColour)
{
    particle_count = 0;
    uint32_t state = particle_rng_state;
    for (int count : { 0, -5 }) {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(Call(spawn_particles, "(ffisff)", 1.0, 2.0, count, "#fff", 1.0, 1.0));
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, "[C Debug] ParseColor: '#fff', len=4\n");
    }
    EXPECT_EQ(particle_count, 0);
    EXPECT_EQ(particle_rng_state, state);
}

TEST_F(EffectMethods, FullPoolReplacesSlotsBelow511)
{
    particle_count = 0;
    ASSERT_TRUE(Call(spawn_particles, "(ffisff)", 1.0, 1.0, 512, "#ff0000", 1.0, 1.0));
    ASSERT_EQ(particle_count, MAX_PARTICLES);
    for (int i = 0; i < MAX_PARTICLES; i++) ASSERT_EQ(particle_pool[i].x, 1.0f) << "slot " << i;

    uint32_t state = particle_rng_state;
    ASSERT_TRUE(Call(spawn_particles, "(ffisff)", 2.0, 2.0, 88, "#0000ff", 1.0, 1.0));
    EXPECT_EQ(particle_count, MAX_PARTICLES);
    EXPECT_EQ(particle_rng_state, Advance(state, 88 * 4));  // four draws each: slot, angle, speed, size
    int replaced = 0;
    for (const Particle &p : particle_pool) replaced += (p.x == 2.0f);
    EXPECT_GE(replaced, 60);   // random slots may repeat, but not that often
    EXPECT_LE(replaced, 88);
    EXPECT_EQ(particle_pool[511].x, 1.0f);
}

TEST_F(EffectMethods, FullPoolSlotIsTheFirstDrawTimes511)
{
    // States chosen so that the slot draw sees a given u (low 31 bits of the next state)
    constexpr uint32_t MULTIPLIER_INVERSE = 4005161829u;  // 1103515245 * this = 1 modulo 2^32
    ASSERT_EQ(1103515245u * MULTIPLIER_INVERSE, 1u);
    struct Case { uint32_t u; int slot; };
    const Case cases[] = {
        { 0x7FFFFFFFu, 511 },            // r = 1
        { 0x80000000u - 64u, 511 },      // float(u) rounds up to 2^31: r = 1
        { 0x80000000u - 65u, 510 },      // r = 1 - 2^-24
        { 0x40000000u, 255 },            // r = 0.5: 255.5 truncated
        { 0u, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.u);
        particle_count = MAX_PARTICLES;
        for (Particle &p : particle_pool) p.x = -1.0f;
        particle_rng_state = (c.u - 12345u) * MULTIPLIER_INVERSE;
        ASSERT_TRUE(Call(spawn_particles, "(ffisff)", 7.0, 8.0, 1, "#ffffff", 1.0, 1.0));
        EXPECT_EQ(particle_count, MAX_PARTICLES);
        int replaced = -1;
        for (int i = 0; i < MAX_PARTICLES; i++) if (particle_pool[i].x == 7.0f) replaced = i;
        EXPECT_EQ(replaced, c.slot);
    }
}

// Draws of a burst of `spawns` into an empty pool: three per particle, four once the pool is full
static int BurstDraws(int spawns)
{
    return (spawns <= MAX_PARTICLES)? spawns * 3 : MAX_PARTICLES * 3 + (spawns - MAX_PARTICLES) * 4;
}

// Every field of two particles is the same
static bool SameParticle(const Particle &a, const Particle &b)
{
    return a.x == b.x && a.y == b.y && a.vx == b.vx && a.vy == b.vy && a.size == b.size &&
           a.life == b.life && a.inv_lifetime == b.inv_lifetime && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
}

TEST_F(EffectMethods, LargestCountMakesAtMost65536Spawns)
{
    particle_count = 0;
    uint32_t state = particle_rng_state;
    ASSERT_TRUE(Call(spawn_particles, "(ffisff)", 3.0, 4.0, 2147483647, "#00ff00", 1.0, 1.0));
    EXPECT_EQ(particle_count, MAX_PARTICLES);
    EXPECT_EQ(particle_rng_state, Advance(state, BurstDraws(65536)));
    for (int i = 0; i < MAX_PARTICLES; i++) ASSERT_EQ(particle_pool[i].x, 3.0f) << "slot " << i;
}

TEST_F(EffectMethods, CountAboveTheCapLeavesThePoolOfTheCap)
{
    // The pool and the generator after a burst of `count` from the same start, and after the
    // ordinary burst that follows it
    struct Outcome {
        std::array<Particle, MAX_PARTICLES> pool, next_pool;
        uint32_t state, next_state;
    };
    const uint32_t start = particle_rng_state;
    auto burst_then_next = [start](int count) {
        Outcome outcome = {};
        particle_count = 0;
        particle_rng_state = start;
        EXPECT_TRUE(Call(spawn_particles, "(ffisff)", 10.0, 20.0, count, "#ff0000", 5.0, 2.0));
        EXPECT_EQ(particle_count, MAX_PARTICLES);
        outcome.pool = particle_pool;
        outcome.state = particle_rng_state;
        EXPECT_TRUE(Call(spawn_particles, "(ffisff)", 30.0, 40.0, 600, "#0000ff", 3.0, 1.0));
        outcome.next_pool = particle_pool;
        outcome.next_state = particle_rng_state;
        return outcome;
    };

    Outcome cap = burst_then_next(65536);
    EXPECT_EQ(cap.state, Advance(start, BurstDraws(65536)));  // the whole count, nothing cut
    Outcome huge = burst_then_next(1000000000);
    EXPECT_EQ(huge.state, cap.state);
    EXPECT_EQ(huge.next_state, cap.next_state);
    for (int i = 0; i < MAX_PARTICLES; i++) {
        ASSERT_TRUE(SameParticle(huge.pool[i], cap.pool[i])) << "slot " << i;
        ASSERT_TRUE(SameParticle(huge.next_pool[i], cap.next_pool[i])) << "next burst, slot " << i;
    }
}

TEST_F(EffectMethods, LifeOfZeroOrLessHasNoInverse)
{
    for (double life : { 0.0, -1.0 }) {
        particle_count = 0;
        ASSERT_TRUE(Call(spawn_particles, "(ffisff)", 0.0, 0.0, 3, "rgb(1,2,3)", 1.0, life));
        ASSERT_EQ(particle_count, 3);
        EXPECT_EQ(particle_pool[2].inv_lifetime, 0.0f);
        EXPECT_FLOAT_EQ(particle_pool[2].life, static_cast<float>(life));
    }
}

TEST_F(EffectMethods, SpawnRejectsMismatchedArguments)
{
    particle_count = 0;
    PyObject *tuple = Py_BuildValue("(ffs)", 1.0, 2.0, "x");
    EXPECT_EQ(spawn_particles(nullptr, tuple), nullptr);
    EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_TypeError));
    PyErr_Clear();
    Py_DECREF(tuple);
    EXPECT_EQ(particle_count, 0);
}

TEST_F(EffectMethods, TableSinFollowsTheDegreeTable)
{
    struct Case { float angle; float expected; };
    const Case cases[] = {
        { 0.0f, 0.0f }, { 1.5707964f, 1.0f }, { -1.5707964f, -1.0f }, { 31.415927f, 0.0f },
        { 3.1415927f, 0.0f }, { 0.5235988f, 0.5f },
        { INFINITY, 0.0f }, { -INFINITY, 0.0f }, { NAN, 0.0f },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(TableSin(c.angle), c.expected, 1e-4f);
    }
    EXPECT_EQ(TableSin(NAN), 0.0f);
    // A tiny negative angle wraps onto 2*pi exactly: degree 360, which reads entry 359
    EXPECT_EQ(TableSin(-1e-8f), degree_sine_table[359]);
    // Half-way between 10 and 11 degrees: the mean of the two entries
    float half = (10.5f / 360.0f) * 6.2831855f;
    EXPECT_NEAR(TableSin(half), (degree_sine_table[10] + degree_sine_table[11]) / 2.0f, 1e-6f);
    EXPECT_NEAR(degree_sine_table[90], 1.0f, 1e-7f);
}

TEST_F(EffectMethods, PlaySynthDefaultsAndKeywords)
{
    SynthStartup();  // no audio device in this process: an empty stream, voices still taken
    PyObject *result = PlaySynth("(440, 0.5)", "None");
    ASSERT_EQ(result, Py_None);
    Py_DECREF(result);
    const SynthVoice &v = synth_voices[0];
    EXPECT_EQ(v.active, 1);
    EXPECT_FLOAT_EQ(v.frequency, 440.0f);
    EXPECT_FLOAT_EQ(v.duration, 0.5f);
    EXPECT_EQ(v.wave_type, WAVE_SQUARE);
    EXPECT_EQ(v.envelope.attack, 0.01f);
    EXPECT_EQ(v.envelope.decay, 0.05f);
    EXPECT_EQ(v.envelope.sustain, 0.5f);
    EXPECT_EQ(v.envelope.release, 0.05f);
    EXPECT_EQ(v.filter_enabled, 0);
    EXPECT_NEAR(v.gain_left, 0.70711f, 1e-5f);
    EXPECT_NEAR(v.gain_right, 0.70711f, 1e-5f);
    EXPECT_EQ(v.stage_samples_left, 441);

    result = PlaySynth("()", "{'frequency': 220, 'duration': 1, 'wave_type': 0, 'pan': 0.5, 'filter_cutoff': 1000, 'vibrato_depth': 3}");
    ASSERT_EQ(result, Py_None);
    Py_DECREF(result);
    const SynthVoice &w = synth_voices[1];
    EXPECT_EQ(w.wave_type, WAVE_SINE);
    EXPECT_FLOAT_EQ(w.frequency, 220.0f);
    EXPECT_FLOAT_EQ(w.vibrato_depth, 3.0f);
    EXPECT_NEAR(w.gain_right, 0.92388f, 1e-5f);
    EXPECT_NEAR(w.filter_coefficient, 0.14248f, 1e-5f);

    EXPECT_EQ(PlaySynth("(440,)", "None"), nullptr);  // the duration is required
    EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_TypeError));
    PyErr_Clear();
    EXPECT_EQ(PlaySynth("(440, 0.5)", "{'volume': 1}"), nullptr);
    EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_TypeError));
    PyErr_Clear();
    EXPECT_EQ(synth_voices[2].active, 0);
    SynthShutdown();
}

TEST_F(EffectMethods, PlaySynthWhileSynthesizerIsDownLeavesNoVoice)
{
    synth_voices = {};
    PyObject *result = PlaySynth("(440, 0.5)", "None");
    ASSERT_EQ(result, Py_None);
    Py_DECREF(result);
    for (const SynthVoice &v : synth_voices) EXPECT_EQ(v.active, 0);
}

TEST_F(EffectMethods, CameraSettersReplaceTheCameraGlobals)
{
    ASSERT_TRUE(Call(set_camera, "(ffffff)", 1.0, 2.0, 3.0, 4.0, 5.0, 45.0));
    EXPECT_EQ(camera_settings.target.x, 1.0f);
    EXPECT_EQ(camera_settings.target.y, 2.0f);
    EXPECT_EQ(camera_settings.offset.x, 3.0f);
    EXPECT_EQ(camera_settings.offset.y, 4.0f);
    EXPECT_EQ(camera_settings.zoom, 5.0f);
    EXPECT_EQ(camera_settings.rotation, 45.0f);

    ASSERT_TRUE(Call(shake_camera, "(ff)", 5.0, 0.5));
    ASSERT_TRUE(Call(shake_camera, "(ff)", 2.0, 0.1));
    EXPECT_EQ(shake_intensity, 2.0f);
    EXPECT_EQ(shake_time_left, 0.1f);

    PyObject *tuple = Py_BuildValue("(f)", 1.0);
    EXPECT_EQ(shake_camera(nullptr, tuple), nullptr);
    PyErr_Clear();
    Py_DECREF(tuple);
    EXPECT_EQ(shake_intensity, 2.0f);
}

}  // namespace
