/**********************************************************************************************
*
*   particles - update and draw of the particle pool, and the whole-degree sine table
*
*   NOTES:
*     - Speeds are pixels per 1/60 second scaled by 60 * dt, so a particle covers the same
*       distance per second at any frame rate. No gravity, no drag, no change of size.
*     - The alpha falls linearly from 255 at the spawn to 0 at the end of the life; the spawn
*       colour's own alpha is never drawn.
*
**********************************************************************************************/
#include "render/particles.h"

#include <cmath>  // std::fmod, std::sin for the table, std::isfinite

#include "render/frame_counters.h"  // particles_updated, draw_call_count

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr float TWO_PI = 6.2831855f;
static constexpr float DEGREES_PER_TURN = 360.0f;
static constexpr int LAST_DEGREE = DEGREE_SINE_TABLE_SIZE - 1;  // 360, the same angle as 0
static constexpr float FRAMES_PER_SECOND_SCALE = 60.0f;  // velocities are per 1/60 second
static constexpr float INT_RANGE_LIMIT = 2147483648.0f;  // 2^31

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
std::array<Particle, MAX_PARTICLES> particle_pool = {};
int32_t particle_count = 0;
std::array<float, DEGREE_SINE_TABLE_SIZE> degree_sine_table = {};
int32_t degree_sine_ready = 0;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Fade alpha: life * 255 * inv_lifetime truncated, keeping its low 8 bits (0 when out of range)
static unsigned char FadeAlpha(float life, float inv_lifetime)
{
    float alpha = (life * 255.0f) * inv_lifetime;
    if (!(alpha > -INT_RANGE_LIMIT && alpha < INT_RANGE_LIMIT)) return 0;
    return static_cast<unsigned char>(static_cast<int32_t>(alpha) & 0xFF);
}

// Ages, moves, fades and draws the live particles, once per frame (between Begin/EndDrawing)
void UpdateAndDrawParticles()
{
    if (particles_updated != 0) return;
    particles_updated = 1;

    const float dt = GetFrameTime();
    int32_t write = 0;
    for (int32_t read = 0; read < particle_count; read++) {
        Particle &p = particle_pool[read];
        p.life -= dt;
        if (!(p.life > 0.0f)) continue;  // expired (a NaN life too): dropped, not drawn

        p.x += (dt * p.vx) * FRAMES_PER_SECOND_SCALE;
        p.y += (dt * p.vy) * FRAMES_PER_SECOND_SCALE;
        Color faded = p.color;
        faded.a = FadeAlpha(p.life, p.inv_lifetime);
        DrawRectangleV(Vector2{ p.x, p.y }, Vector2{ p.size, p.size }, faded);
        draw_call_count += 1;

        if (write != read) particle_pool[write] = p;
        write++;
    }
    particle_count = write;
}

// Sine of an angle in radians from the whole-degree table; 0 for an infinite or NaN angle
float TableSin(float angle)
{
    if (degree_sine_ready == 0) {
        for (int i = 0; i < DEGREE_SINE_TABLE_SIZE; i++) {
            degree_sine_table[i] = std::sin((static_cast<float>(i) / DEGREES_PER_TURN) * TWO_PI);
        }
        degree_sine_ready = 1;
    }
    if (!std::isfinite(angle)) return 0.0f;

    float r = std::fmod(angle, TWO_PI);
    if (r < 0.0f) r += TWO_PI;
    float degrees = r / TWO_PI * DEGREES_PER_TURN;
    int32_t i = static_cast<int32_t>(degrees);
    // NOTE: single-precision rounding can land r on 2*pi exactly (a tiny negative angle); degree
    // 360 has no right neighbour to interpolate towards, and that case reads entry 359
    if (i >= LAST_DEGREE) return degree_sine_table[LAST_DEGREE - 1];
    return degree_sine_table[i] + (degree_sine_table[i + 1] - degree_sine_table[i]) * (degrees - static_cast<float>(i));
}
