/**********************************************************************************************
*
*   particles - the fixed particle pool, its per-frame update and draw, and the table sine
*
*   NOTES:
*     - Live particles fill slots 0 to particle_count - 1 without gaps; one pass ages, drops,
*       moves, fades, draws and compacts them.
*     - Only the first UpdateAndDrawParticles of a frame does anything: a camera node may call
*       it inside its camera before the frame loop calls it after the tree.
*     - The pool lives for the whole process: run() neither clears it nor frees it.
*
**********************************************************************************************/
#pragma once

#include <array>    // fixed tables
#include <cstdint>  // int32_t

#include "raylib.h"  // Color

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr int MAX_PARTICLES = 512;
constexpr int DEGREE_SINE_TABLE_SIZE = 361;  // whole degrees 0 to 360

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// One live particle, a square of `size` pixels with its top-left corner at (x, y)
struct Particle {
    float x;
    float y;
    float vx;            // pixels per 1/60 second
    float vy;            // pixels per 1/60 second, positive is down
    Color color;         // its alpha is replaced by the fade when drawn
    float size;
    float life;          // seconds left
    float inv_lifetime;  // 1 / the life given at the spawn, 0 when that was 0 or less
};

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
extern std::array<Particle, MAX_PARTICLES> particle_pool;
extern int32_t particle_count;  // live particles, in slots 0 to particle_count - 1
extern std::array<float, DEGREE_SINE_TABLE_SIZE> degree_sine_table;
extern int32_t degree_sine_ready;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Ages, moves, fades and draws the live particles, once per frame (between Begin/EndDrawing)
void UpdateAndDrawParticles();
// Sine of an angle in radians from the whole-degree table; 0 for an infinite or NaN angle
float TableSin(float angle);
