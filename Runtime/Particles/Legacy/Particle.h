#pragma once
// The legacy particle record, the state block an emitter shares with the components that animate,
// collide and draw its particles, and the two records scripts exchange with an emitter.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"

// No emitter holds more particles than this.
const uint32_t kMaxLegacyParticleCount = 16250;
// The most particles a stored emitter's emission may keep alive (its greatest emission a second
// times its greatest energy, or a one-shot's greatest emission): the full array of 16,250 cost 54 ms
// of the main thread a frame on the software rasteriser on one processor, 5,000 about 30, as the
// particle system's own bound has it.
const float kMaxStoredLegacyParticles = 5000.0f;

struct Particle
{
    // World space when the emitter simulates in world space, else the emitter's local space.
    Vector3f position;
    Vector3f velocity;
    float size;
    // Radians, and radians per second.
    float rotation;
    float angularVelocity;
    // Seconds of life left, and at birth.
    float energy;
    float startEnergy;
    ColorRGBA32 color;
};

// Appended particles start as zero bytes and are moved as bytes.
typedef dynamic_array<Particle, 16> ParticleArray;

struct ParticleEmitterInfo
{
    // Of the particle positions; grown by the emitter as it creates particles.
    MinMaxAABB bounds;
    float maxParticleSize = 0.0f;
    float maxEmitterParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = false;
    // Emission has been on at some update since the game object was last deactivated.
    bool emitWasOn = false;
    bool emitIsOn = false;
};

// The particle as scripts see it: angles in degrees, the colour as four floats.
struct ManagedParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    ColorRGBAf color;
};
static_assert(sizeof(ManagedParticle) == 60, "the managed Particle layout");

// The arguments of a script's single-particle emission.
struct ManagedEmitArguments
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float energy;
    ColorRGBAf color;
    float rotation;
    float angularVelocity;
};
static_assert(sizeof(ManagedEmitArguments) == 56 && offsetof(ManagedEmitArguments, rotation) == 48,
              "the managed emission arguments layout");
