/**********************************************************************************************
*
*   effect_methods - Python methods for sounds, particle bursts, synthesized tones and the
*   camera
*
*   NOTES:
*     Thin: each parses its arguments, writes engine state or calls one service of rendering
*     or the synthesizer, and returns None. None raises anything of its own.
*
**********************************************************************************************/
#pragma once

#include <Python.h>  // PyObject

#include <cstdint>  // uint32_t

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr uint32_t PARTICLE_RNG_SEED = 987654321u;  // start of particle_rng_state at load

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
extern uint32_t particle_rng_state;  // generator of spawn_particles; never reset

//----------------------------------------------------------------------------------
// Python methods
//----------------------------------------------------------------------------------
PyObject *play_sound(PyObject *self, PyObject *args);
PyObject *spawn_particles(PyObject *self, PyObject *args);
PyObject *play_synth(PyObject *self, PyObject *args, PyObject *kwargs);
PyObject *set_camera(PyObject *self, PyObject *args);
PyObject *shake_camera(PyObject *self, PyObject *args);
