#pragma once
// The camera test scope (over the recording device unless the features say otherwise) with meshes,
// the particle system and its renderer registered, a renderer scene, a time manager on a manual clock and play mode on.

#include <functional>
#include <memory>

class EllipsoidParticleEmitter;
class ParticleRenderer;
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tests/Runtime/Player/ManualClock.h"

class ParticleRendererTestScope
{
public:
    explicit ParticleRendererTestScope(int features = kScopeMeshes);
    ~ParticleRendererTestScope();

    RecordingGfxDevice& Device() { return m_Camera->Device(); }
    CameraTestScope& CameraScope() { return *m_Camera; }
    ManualClock& Clock() { return m_Clock; }

private:
    ManualClock m_Clock;
    std::unique_ptr<CameraTestScope> m_Camera;
    TimeManager* m_Time = nullptr;
};

// A game object with a transform (under parent when given) and a system, not playing on awake, and
// a renderer when asked; beforeActivation runs before the game object is activated.
ParticleSystem& MakeDrawnSystem(const char* name, Transform* parent = nullptr, bool withRenderer = true,
                                const std::function<void(ParticleSystem&)>& beforeActivation = nullptr);
// A game object with a transform and a renderer but no system.
ParticleSystemRenderer& MakeLoneRenderer(const char* name);
ParticleSystemRenderer& RendererOf(ParticleSystem& system);
Transform& TransformOf(Varav::Component& component);
// Gives the main store n particles at the origin, at rest, of size 1, white, seeds 0, 1, ...,
// a lifetime of 1 of which none has passed.
void GiveParticles(ParticleSystem& system, uint32_t n);

// A game object with a transform, a legacy emitter that emits nothing by itself and a legacy renderer.
struct LegacyEffect
{
    EllipsoidParticleEmitter* emitter = nullptr;
    ParticleRenderer* renderer = nullptr;
};
LegacyEffect MakeLegacyEffect(const char* name);
