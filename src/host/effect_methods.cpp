/**********************************************************************************************
*
*   effect_methods - play_sound, spawn_particles, play_synth, set_camera, shake_camera
*
*   NOTES:
*     - spawn_particles draws from its own linear congruential generator, seeded at load and
*       never reset, so the same calls make the same bursts in every process.
*     - A full pool makes a burst overwrite random slots among 0 to 510 (511 only when a draw
*       is exactly 1) instead of growing.
*     - One call makes at most MAX_SPAWNS_PER_CALL spawns, so a huge count cannot stall a frame.
*     - play_synth validates nothing: SynthStartVoice drops tones while the synthesizer is not
*       running, clamps the pan and decides the filter.
*     - Of the camera settings only the rotation affects drawing; the rest is kept as given.
*     - play_sound leaves the sound cache alone while there is no audio device, so a call made
*       outside run() cannot cache a failed load for the next run.
*
**********************************************************************************************/
#include "host/effect_methods.h"

#include "raylib.h"                  // PlaySound, IsAudioDeviceReady, Color
#include "document/color_parser.h"  // ParseColor for the burst colour
#include "assets/asset_cache.h"     // SoundCacheGet
#include "render/camera_nodes.h"    // camera_settings, shake_intensity, shake_time_left
#include "render/particles.h"       // particle_pool, particle_count, TableSin
#include "synth/synth.h"            // SynthStartVoice, Envelope

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr float TWO_PI = 6.2831855f;
static constexpr float HALF_PI = 1.5707964f;
static constexpr float RNG_SCALE = 4.656612873077393e-10f;  // 2^-31
static constexpr int LAST_REPLACEABLE_SLOT = MAX_PARTICLES - 1;  // r * 511: slot 511 only at r == 1
static constexpr int MAX_SPAWNS_PER_CALL = 128 * MAX_PARTICLES;  // 65,536: about a millisecond a call

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
uint32_t particle_rng_state = PARTICLE_RNG_SEED;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// One draw of the particle generator, in [0, 1]
static float ParticleRandom()
{
    particle_rng_state = particle_rng_state * 1103515245u + 12345u;
    float u = static_cast<float>(particle_rng_state & 0x7FFFFFFFu);
    return ((u * RNG_SCALE) * 2.0f - 1.0f) * 0.5f + 0.5f;
}

// play_sound(path): plays the cached sound of a file, loading it on first use
PyObject *play_sound(PyObject *, PyObject *args)
{
    const char *path = nullptr;
    if (!PyArg_ParseTuple(args, "s", &path)) return nullptr;
    // NOTE: without an audio device (before or after run()) every load fails, and the cached
    // failure would keep this path silent for the whole of the next run
    if (!IsAudioDeviceReady()) Py_RETURN_NONE;
    Sound sound = SoundCacheGet(path);
    if (sound.frameCount != 0) PlaySound(sound);  // a file that failed to load stays silent
    Py_RETURN_NONE;
}

// spawn_particles(x, y, count, color, speed, life): adds a burst to the particle pool
PyObject *spawn_particles(PyObject *, PyObject *args)
{
    float x = 0.0f, y = 0.0f, speed = 0.0f, life = 0.0f;
    int count = 0;
    const char *color_text = nullptr;
    if (!PyArg_ParseTuple(args, "ffisff", &x, &y, &count, &color_text, &speed, &life)) return nullptr;

    Color color = ParseColor(color_text);  // its debug lines come before the count is looked at
    float inv_lifetime = (life > 0.0f)? 1.0f / life : 0.0f;

    // NOTE: past 128 pools' worth a burst only overwrites its own particles again (a slot keeps
    // an older one with odds of about e^-127); every count up to the cap stays as it was
    if (count > MAX_SPAWNS_PER_CALL) count = MAX_SPAWNS_PER_CALL;
    for (int n = 0; n < count; n++) {
        int slot = 0;
        if (particle_count < MAX_PARTICLES) {
            slot = particle_count;
            particle_count++;
        } else {
            slot = static_cast<int>(ParticleRandom() * static_cast<float>(LAST_REPLACEABLE_SLOT));
        }
        float r1 = ParticleRandom();
        float r2 = ParticleRandom();
        float r3 = ParticleRandom();
        float angle = r1 * TWO_PI;
        float velocity = (r2 * 0.8f + 0.2f) * speed;

        Particle &p = particle_pool[slot];
        p.x = x;
        p.y = y;
        p.vx = TableSin(angle + HALF_PI) * velocity;
        p.vy = TableSin(angle) * velocity;
        p.color = color;
        p.size = r3 * 4.0f + 2.0f;
        p.life = life;
        p.inv_lifetime = inv_lifetime;
    }
    Py_RETURN_NONE;
}

// play_synth(frequency, duration, wave_type=1, attack=0.01, ...): starts a synthesized tone
PyObject *play_synth(PyObject *, PyObject *args, PyObject *kwargs)
{
    static const char *keywords[] = {
        "frequency", "duration", "wave_type", "attack", "decay", "sustain", "release",
        "frequency_slide", "vibrato_speed", "vibrato_depth", "tremolo_speed", "tremolo_depth",
        "filter_cutoff", "pan", nullptr
    };
    float frequency = 0.0f, duration = 0.0f;
    int wave_type = WAVE_SQUARE;
    Envelope envelope = { 0.01f, 0.05f, 0.5f, 0.05f };
    float frequency_slide = 0.0f, vibrato_speed = 0.0f, vibrato_depth = 0.0f;
    float tremolo_speed = 0.0f, tremolo_depth = 0.0f, filter_cutoff = 0.0f, pan = 0.0f;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "ff|ifffffffffff", const_cast<char **>(keywords),
                                     &frequency, &duration, &wave_type,
                                     &envelope.attack, &envelope.decay, &envelope.sustain, &envelope.release,
                                     &frequency_slide, &vibrato_speed, &vibrato_depth,
                                     &tremolo_speed, &tremolo_depth, &filter_cutoff, &pan)) return nullptr;
    SynthStartVoice(frequency, duration, wave_type, &envelope, frequency_slide, vibrato_speed,
                    vibrato_depth, tremolo_speed, tremolo_depth, filter_cutoff, pan);
    Py_RETURN_NONE;
}

// set_camera(target_x, target_y, offset_x, offset_y, zoom, rotation): replaces the camera settings
PyObject *set_camera(PyObject *, PyObject *args)
{
    Camera2D camera = {};
    if (!PyArg_ParseTuple(args, "ffffff", &camera.target.x, &camera.target.y,
                          &camera.offset.x, &camera.offset.y, &camera.zoom, &camera.rotation)) return nullptr;
    camera_settings = camera;
    Py_RETURN_NONE;
}

// shake_camera(intensity, duration): starts a shake, replacing any that runs
PyObject *shake_camera(PyObject *, PyObject *args)
{
    float intensity = 0.0f, duration = 0.0f;
    if (!PyArg_ParseTuple(args, "ff", &intensity, &duration)) return nullptr;
    shake_intensity = intensity;
    shake_time_left = duration;
    Py_RETURN_NONE;
}
