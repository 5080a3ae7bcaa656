// The internal calls of the legacy particle emitter, animator and renderer. Most store one field; the size,
// energy and emission bounds and the random angular velocity are kept at 0 or above, since the
// emitter draws between them and a negative bound would give particles no life or a negative size.
// Angles cross in degrees and colours as floats; the components keep radians and bytes.

#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Particles/Scripting/LegacyParticleBindings.h"

#include <algorithm>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"

using BindingHelpers::Register;

namespace LegacyParticleBindingsDetail
{
// The ellipsoid and mesh emitters answer as emitters.
VARAV_RAISES_MANAGED_EXCEPTION ParticleEmitter& Emitter(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<ParticleEmitter>(self);
}

VARAV_RAISES_MANAGED_EXCEPTION ParticleAnimator& Animator(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<ParticleAnimator>(self);
}

float AtLeastZero(float value)
{
    // NaN fails the comparison and becomes 0 as well.
    return value > 0.0f ? value : 0.0f;
}

// ParticleEmitter.

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ParticleEmitter_get_emit(MonoObject* self) { return BoolToManaged(Emitter(self).GetEmit()); }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleEmitter_set_emit(MonoObject* self, ManagedBool value) { Emitter(self).SetEmit(BoolFromManaged(value)); }

#define VARAV_LEGACY_EMITTER_FLOAT(name, store)                                                                                  \
    VARAV_RAISES_MANAGED_EXCEPTION float ParticleEmitter_get_##name(MonoObject* self) { return Emitter(self).name; }              \
    VARAV_RAISES_MANAGED_EXCEPTION void ParticleEmitter_set_##name(MonoObject* self, float value) { Emitter(self).name = store; }

VARAV_LEGACY_EMITTER_FLOAT(minSize, AtLeastZero(value))
VARAV_LEGACY_EMITTER_FLOAT(maxSize, AtLeastZero(value))
VARAV_LEGACY_EMITTER_FLOAT(minEnergy, AtLeastZero(value))
VARAV_LEGACY_EMITTER_FLOAT(maxEnergy, AtLeastZero(value))
VARAV_LEGACY_EMITTER_FLOAT(minEmission, AtLeastZero(value))
VARAV_LEGACY_EMITTER_FLOAT(maxEmission, AtLeastZero(value))
VARAV_LEGACY_EMITTER_FLOAT(emitterVelocityScale, value)
VARAV_LEGACY_EMITTER_FLOAT(angularVelocity, value)
VARAV_LEGACY_EMITTER_FLOAT(rndAngularVelocity, AtLeastZero(value))
#undef VARAV_LEGACY_EMITTER_FLOAT

#define VARAV_LEGACY_EMITTER_VECTOR(name)                                                                                        \
    VARAV_RAISES_MANAGED_EXCEPTION void ParticleEmitter_INTERNAL_get_##name(MonoObject* self, Vector3f* value)                    \
    {                                                                                                                              \
        *value = Emitter(self).name;                                                                                               \
    }                                                                                                                              \
    VARAV_RAISES_MANAGED_EXCEPTION void ParticleEmitter_INTERNAL_set_##name(MonoObject* self, const Vector3f* value)              \
    {                                                                                                                              \
        Emitter(self).name = *value;                                                                                               \
    }

VARAV_LEGACY_EMITTER_VECTOR(worldVelocity)
VARAV_LEGACY_EMITTER_VECTOR(localVelocity)
VARAV_LEGACY_EMITTER_VECTOR(rndVelocity)
#undef VARAV_LEGACY_EMITTER_VECTOR

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ParticleEmitter_get_useWorldSpace(MonoObject* self) { return BoolToManaged(Emitter(self).useWorldSpace); }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleEmitter_set_useWorldSpace(MonoObject* self, ManagedBool value)
{
    Emitter(self).useWorldSpace = BoolFromManaged(value);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ParticleEmitter_get_rndRotation(MonoObject* self) { return BoolToManaged(Emitter(self).rndRotation); }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleEmitter_set_rndRotation(MonoObject* self, ManagedBool value)
{
    Emitter(self).rndRotation = BoolFromManaged(value);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* ParticleEmitter_get_particles(MonoObject* self)
{
    ParticleEmitter& emitter = Emitter(self);
    const int count = int(emitter.GetParticleArray().size());
    MonoArray* array = NewManagedArray(BindingHelpers::FindLoadedEngineClass("Particle"), uintptr_t(count));
    if (array != nullptr && count != 0)
        emitter.GetParticles(reinterpret_cast<ManagedParticle*>(ManagedArrayElementAddress(array, 0, int(sizeof(ManagedParticle)))), 0, count);
    return array;
}

VARAV_RAISES_MANAGED_EXCEPTION void ParticleEmitter_set_particles(MonoObject* self, MonoArray* particles)
{
    ParticleEmitter& emitter = Emitter(self);
    RaiseIfNull(particles);
    const uintptr_t length = ManagedArrayLength(particles);
    const int count = int(std::min<uintptr_t>(length, uintptr_t(INT32_MAX)));
    const ManagedParticle* source =
        count != 0 ? reinterpret_cast<const ManagedParticle*>(ManagedArrayElementAddress(particles, 0, int(sizeof(ManagedParticle)))) : nullptr;
    emitter.SetParticles(source, count);
}

VARAV_RAISES_MANAGED_EXCEPTION int32_t ParticleEmitter_get_particleCount(MonoObject* self) { return int32_t(Emitter(self).GetParticleArray().size()); }

VARAV_RAISES_MANAGED_EXCEPTION void ParticleEmitter_INTERNAL_CALL_ClearParticles(MonoObject* self) { Emitter(self).ClearParticles(); }

VARAV_RAISES_MANAGED_EXCEPTION void ParticleEmitter_Emit2(MonoObject* self, int32_t count)
{
    ParticleEmitter& emitter = Emitter(self);
    emitter.ResetEmitterPosition();
    emitter.EmitCount(count, 0.0f);
}

VARAV_RAISES_MANAGED_EXCEPTION void ParticleEmitter_Emit3(MonoObject* self, const ManagedEmitArguments* arguments)
{
    const ManagedEmitArguments& a = *arguments;
    Emitter(self).EmitParticle(a.position, a.velocity, a.size, a.energy, ColorToColor32(a.color), a.rotation, a.angularVelocity);
}

VARAV_RAISES_MANAGED_EXCEPTION void ParticleEmitter_Simulate(MonoObject* self, float dt) { Emitter(self).Simulate(dt); }

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ParticleEmitter_get_enabled(MonoObject* self) { return BoolToManaged(Emitter(self).GetEnabled()); }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleEmitter_set_enabled(MonoObject* self, ManagedBool value)
{
    Emitter(self).SetEnabled(BoolFromManaged(value));
}

// ParticleAnimator.

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ParticleAnimator_get_doesAnimateColor(MonoObject* self)
{
    return BoolToManaged(Animator(self).doesAnimateColor);
}
VARAV_RAISES_MANAGED_EXCEPTION void ParticleAnimator_set_doesAnimateColor(MonoObject* self, ManagedBool value)
{
    Animator(self).doesAnimateColor = BoolFromManaged(value);
}

#define VARAV_LEGACY_ANIMATOR_VECTOR(name)                                                                                       \
    VARAV_RAISES_MANAGED_EXCEPTION void ParticleAnimator_INTERNAL_get_##name(MonoObject* self, Vector3f* value)                   \
    {                                                                                                                              \
        *value = Animator(self).name;                                                                                              \
    }                                                                                                                              \
    VARAV_RAISES_MANAGED_EXCEPTION void ParticleAnimator_INTERNAL_set_##name(MonoObject* self, const Vector3f* value)             \
    {                                                                                                                              \
        Animator(self).name = *value;                                                                                              \
    }

VARAV_LEGACY_ANIMATOR_VECTOR(worldRotationAxis)
VARAV_LEGACY_ANIMATOR_VECTOR(localRotationAxis)
VARAV_LEGACY_ANIMATOR_VECTOR(rndForce)
VARAV_LEGACY_ANIMATOR_VECTOR(force)
#undef VARAV_LEGACY_ANIMATOR_VECTOR

VARAV_RAISES_MANAGED_EXCEPTION float ParticleAnimator_get_sizeGrow(MonoObject* self) { return Animator(self).sizeGrow; }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleAnimator_set_sizeGrow(MonoObject* self, float value) { Animator(self).sizeGrow = value; }
// Stored as given: the next transfer keeps it within [0, 1].
VARAV_RAISES_MANAGED_EXCEPTION float ParticleAnimator_get_damping(MonoObject* self) { return Animator(self).damping; }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleAnimator_set_damping(MonoObject* self, float value) { Animator(self).damping = value; }

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ParticleAnimator_get_autodestruct(MonoObject* self)
{
    return BoolToManaged(Animator(self).GetAutodestruct());
}
VARAV_RAISES_MANAGED_EXCEPTION void ParticleAnimator_set_autodestruct(MonoObject* self, ManagedBool value)
{
    Animator(self).SetAutodestruct(BoolFromManaged(value));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* ParticleAnimator_get_colorAnimation(MonoObject* self)
{
    ColorRGBAf colors[5];
    Animator(self).GetColorAnimation(colors);
    return NewManagedValueArray(kManagedColor, colors, 5, sizeof(ColorRGBAf));
}

VARAV_RAISES_MANAGED_EXCEPTION void ParticleAnimator_set_colorAnimation(MonoObject* self, MonoArray* colors)
{
    ParticleAnimator& animator = Animator(self);
    RaiseIfNull(colors);
    if (ManagedArrayLength(colors) != 5)
        RaiseVaravException(" Array needs to contain exactly 5 Colors for colorAnimation.");
    animator.SetColorAnimation(reinterpret_cast<const ColorRGBAf*>(ManagedArrayElementAddress(colors, 0, int(sizeof(ColorRGBAf)))));
}

// ParticleRenderer.

VARAV_RAISES_MANAGED_EXCEPTION ParticleRenderer& LegacyRenderer(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<ParticleRenderer>(self);
}

#define VARAV_LEGACY_RENDERER_FIELD(type, name, field)                                                                         \
    VARAV_RAISES_MANAGED_EXCEPTION type ParticleRenderer_get_##name(MonoObject* self) { return LegacyRenderer(self).field; } \
    VARAV_RAISES_MANAGED_EXCEPTION void ParticleRenderer_set_##name(MonoObject* self, type value) { LegacyRenderer(self).field = value; }
VARAV_LEGACY_RENDERER_FIELD(int32_t, particleRenderMode, stretchParticles)
VARAV_LEGACY_RENDERER_FIELD(float, lengthScale, lengthScale)
VARAV_LEGACY_RENDERER_FIELD(float, velocityScale, velocityScale)
VARAV_LEGACY_RENDERER_FIELD(float, cameraVelocityScale, cameraVelocityScale)
VARAV_LEGACY_RENDERER_FIELD(float, maxParticleSize, maxParticleSize)
#undef VARAV_LEGACY_RENDERER_FIELD

VARAV_RAISES_MANAGED_EXCEPTION int32_t ParticleRenderer_get_uvAnimationXTile(MonoObject* self) { return LegacyRenderer(self).GetUvAnimationXTile(); }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleRenderer_set_uvAnimationXTile(MonoObject* self, int32_t value)
{
    LegacyRenderer(self).SetUvAnimationXTile(value);
}
VARAV_RAISES_MANAGED_EXCEPTION int32_t ParticleRenderer_get_uvAnimationYTile(MonoObject* self) { return LegacyRenderer(self).GetUvAnimationYTile(); }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleRenderer_set_uvAnimationYTile(MonoObject* self, int32_t value)
{
    LegacyRenderer(self).SetUvAnimationYTile(value);
}
VARAV_RAISES_MANAGED_EXCEPTION float ParticleRenderer_get_uvAnimationCycles(MonoObject* self) { return LegacyRenderer(self).GetUvAnimationCycles(); }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleRenderer_set_uvAnimationCycles(MonoObject* self, float value)
{
    LegacyRenderer(self).SetUvAnimationCycles(value);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* ParticleRenderer_get_uvTiles(MonoObject* self)
{
    const ParticleRenderer& renderer = LegacyRenderer(self);
    return NewManagedValueArray(kManagedRect, renderer.GetUvTiles(), renderer.GetUvTileCount(), sizeof(Rectf));
}

VARAV_RAISES_MANAGED_EXCEPTION void ParticleRenderer_set_uvTiles(MonoObject* self, MonoArray* tiles)
{
    ParticleRenderer& renderer = LegacyRenderer(self);
    RaiseIfNull(tiles);
    const int count = int(ManagedArrayLength(tiles));
    renderer.SetUvTiles(count > 0 ? reinterpret_cast<const Rectf*>(ManagedArrayElementAddress(tiles, 0, int(sizeof(Rectf)))) : nullptr,
                        count);
}
} // namespace LegacyParticleBindingsDetail

using namespace LegacyParticleBindingsDetail;

void RegisterParticleEmitterBindings()
{
    Register("VaravEngine.ParticleEmitter::get_emit", &ParticleEmitter_get_emit);
    Register("VaravEngine.ParticleEmitter::set_emit", &ParticleEmitter_set_emit);
    Register("VaravEngine.ParticleEmitter::get_minSize", &ParticleEmitter_get_minSize);
    Register("VaravEngine.ParticleEmitter::set_minSize", &ParticleEmitter_set_minSize);
    Register("VaravEngine.ParticleEmitter::get_maxSize", &ParticleEmitter_get_maxSize);
    Register("VaravEngine.ParticleEmitter::set_maxSize", &ParticleEmitter_set_maxSize);
    Register("VaravEngine.ParticleEmitter::get_minEnergy", &ParticleEmitter_get_minEnergy);
    Register("VaravEngine.ParticleEmitter::set_minEnergy", &ParticleEmitter_set_minEnergy);
    Register("VaravEngine.ParticleEmitter::get_maxEnergy", &ParticleEmitter_get_maxEnergy);
    Register("VaravEngine.ParticleEmitter::set_maxEnergy", &ParticleEmitter_set_maxEnergy);
    Register("VaravEngine.ParticleEmitter::get_minEmission", &ParticleEmitter_get_minEmission);
    Register("VaravEngine.ParticleEmitter::set_minEmission", &ParticleEmitter_set_minEmission);
    Register("VaravEngine.ParticleEmitter::get_maxEmission", &ParticleEmitter_get_maxEmission);
    Register("VaravEngine.ParticleEmitter::set_maxEmission", &ParticleEmitter_set_maxEmission);
    Register("VaravEngine.ParticleEmitter::get_emitterVelocityScale", &ParticleEmitter_get_emitterVelocityScale);
    Register("VaravEngine.ParticleEmitter::set_emitterVelocityScale", &ParticleEmitter_set_emitterVelocityScale);
    Register("VaravEngine.ParticleEmitter::INTERNAL_get_worldVelocity", &ParticleEmitter_INTERNAL_get_worldVelocity);
    Register("VaravEngine.ParticleEmitter::INTERNAL_set_worldVelocity", &ParticleEmitter_INTERNAL_set_worldVelocity);
    Register("VaravEngine.ParticleEmitter::INTERNAL_get_localVelocity", &ParticleEmitter_INTERNAL_get_localVelocity);
    Register("VaravEngine.ParticleEmitter::INTERNAL_set_localVelocity", &ParticleEmitter_INTERNAL_set_localVelocity);
    Register("VaravEngine.ParticleEmitter::INTERNAL_get_rndVelocity", &ParticleEmitter_INTERNAL_get_rndVelocity);
    Register("VaravEngine.ParticleEmitter::INTERNAL_set_rndVelocity", &ParticleEmitter_INTERNAL_set_rndVelocity);
    Register("VaravEngine.ParticleEmitter::get_useWorldSpace", &ParticleEmitter_get_useWorldSpace);
    Register("VaravEngine.ParticleEmitter::set_useWorldSpace", &ParticleEmitter_set_useWorldSpace);
    Register("VaravEngine.ParticleEmitter::get_rndRotation", &ParticleEmitter_get_rndRotation);
    Register("VaravEngine.ParticleEmitter::set_rndRotation", &ParticleEmitter_set_rndRotation);
    Register("VaravEngine.ParticleEmitter::get_angularVelocity", &ParticleEmitter_get_angularVelocity);
    Register("VaravEngine.ParticleEmitter::set_angularVelocity", &ParticleEmitter_set_angularVelocity);
    Register("VaravEngine.ParticleEmitter::get_rndAngularVelocity", &ParticleEmitter_get_rndAngularVelocity);
    Register("VaravEngine.ParticleEmitter::set_rndAngularVelocity", &ParticleEmitter_set_rndAngularVelocity);
    Register("VaravEngine.ParticleEmitter::get_particles", &ParticleEmitter_get_particles);
    Register("VaravEngine.ParticleEmitter::set_particles", &ParticleEmitter_set_particles);
    Register("VaravEngine.ParticleEmitter::get_particleCount", &ParticleEmitter_get_particleCount);
    Register("VaravEngine.ParticleEmitter::INTERNAL_CALL_ClearParticles", &ParticleEmitter_INTERNAL_CALL_ClearParticles);
    Register("VaravEngine.ParticleEmitter::Emit2", &ParticleEmitter_Emit2);
    Register("VaravEngine.ParticleEmitter::Emit3", &ParticleEmitter_Emit3);
    Register("VaravEngine.ParticleEmitter::Simulate", &ParticleEmitter_Simulate);
    Register("VaravEngine.ParticleEmitter::get_enabled", &ParticleEmitter_get_enabled);
    Register("VaravEngine.ParticleEmitter::set_enabled", &ParticleEmitter_set_enabled);
}

void RegisterParticleAnimatorBindings()
{
    Register("VaravEngine.ParticleAnimator::get_doesAnimateColor", &ParticleAnimator_get_doesAnimateColor);
    Register("VaravEngine.ParticleAnimator::set_doesAnimateColor", &ParticleAnimator_set_doesAnimateColor);
    Register("VaravEngine.ParticleAnimator::INTERNAL_get_worldRotationAxis", &ParticleAnimator_INTERNAL_get_worldRotationAxis);
    Register("VaravEngine.ParticleAnimator::INTERNAL_set_worldRotationAxis", &ParticleAnimator_INTERNAL_set_worldRotationAxis);
    Register("VaravEngine.ParticleAnimator::INTERNAL_get_localRotationAxis", &ParticleAnimator_INTERNAL_get_localRotationAxis);
    Register("VaravEngine.ParticleAnimator::INTERNAL_set_localRotationAxis", &ParticleAnimator_INTERNAL_set_localRotationAxis);
    Register("VaravEngine.ParticleAnimator::get_sizeGrow", &ParticleAnimator_get_sizeGrow);
    Register("VaravEngine.ParticleAnimator::set_sizeGrow", &ParticleAnimator_set_sizeGrow);
    Register("VaravEngine.ParticleAnimator::INTERNAL_get_rndForce", &ParticleAnimator_INTERNAL_get_rndForce);
    Register("VaravEngine.ParticleAnimator::INTERNAL_set_rndForce", &ParticleAnimator_INTERNAL_set_rndForce);
    Register("VaravEngine.ParticleAnimator::INTERNAL_get_force", &ParticleAnimator_INTERNAL_get_force);
    Register("VaravEngine.ParticleAnimator::INTERNAL_set_force", &ParticleAnimator_INTERNAL_set_force);
    Register("VaravEngine.ParticleAnimator::get_damping", &ParticleAnimator_get_damping);
    Register("VaravEngine.ParticleAnimator::set_damping", &ParticleAnimator_set_damping);
    Register("VaravEngine.ParticleAnimator::get_autodestruct", &ParticleAnimator_get_autodestruct);
    Register("VaravEngine.ParticleAnimator::set_autodestruct", &ParticleAnimator_set_autodestruct);
    Register("VaravEngine.ParticleAnimator::get_colorAnimation", &ParticleAnimator_get_colorAnimation);
    Register("VaravEngine.ParticleAnimator::set_colorAnimation", &ParticleAnimator_set_colorAnimation);
}

void RegisterLegacyParticleRendererBindings()
{
    Register("VaravEngine.ParticleRenderer::get_particleRenderMode", &ParticleRenderer_get_particleRenderMode);
    Register("VaravEngine.ParticleRenderer::set_particleRenderMode", &ParticleRenderer_set_particleRenderMode);
    Register("VaravEngine.ParticleRenderer::get_lengthScale", &ParticleRenderer_get_lengthScale);
    Register("VaravEngine.ParticleRenderer::set_lengthScale", &ParticleRenderer_set_lengthScale);
    Register("VaravEngine.ParticleRenderer::get_velocityScale", &ParticleRenderer_get_velocityScale);
    Register("VaravEngine.ParticleRenderer::set_velocityScale", &ParticleRenderer_set_velocityScale);
    Register("VaravEngine.ParticleRenderer::get_cameraVelocityScale", &ParticleRenderer_get_cameraVelocityScale);
    Register("VaravEngine.ParticleRenderer::set_cameraVelocityScale", &ParticleRenderer_set_cameraVelocityScale);
    Register("VaravEngine.ParticleRenderer::get_maxParticleSize", &ParticleRenderer_get_maxParticleSize);
    Register("VaravEngine.ParticleRenderer::set_maxParticleSize", &ParticleRenderer_set_maxParticleSize);
    Register("VaravEngine.ParticleRenderer::get_uvAnimationXTile", &ParticleRenderer_get_uvAnimationXTile);
    Register("VaravEngine.ParticleRenderer::set_uvAnimationXTile", &ParticleRenderer_set_uvAnimationXTile);
    Register("VaravEngine.ParticleRenderer::get_uvAnimationYTile", &ParticleRenderer_get_uvAnimationYTile);
    Register("VaravEngine.ParticleRenderer::set_uvAnimationYTile", &ParticleRenderer_set_uvAnimationYTile);
    Register("VaravEngine.ParticleRenderer::get_uvAnimationCycles", &ParticleRenderer_get_uvAnimationCycles);
    Register("VaravEngine.ParticleRenderer::set_uvAnimationCycles", &ParticleRenderer_set_uvAnimationCycles);
    Register("VaravEngine.ParticleRenderer::get_uvTiles", &ParticleRenderer_get_uvTiles);
    Register("VaravEngine.ParticleRenderer::set_uvTiles", &ParticleRenderer_set_uvTiles);
}

void RegisterLegacyParticleBindings()
{
    RegisterParticleEmitterBindings();
    RegisterParticleAnimatorBindings();
    RegisterLegacyParticleRendererBindings();
}
