#pragma once
// A registry with the scene classes and the particle system, the message registry built (with a
// recorder of "OnParticleCollision" on transforms), a time manager on a manual clock and play
// mode on; torn down with every object the test left behind.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Player/ManualClock.h"

class ParticlesTestScope
{
public:
    ParticlesTestScope();
    ~ParticlesTestScope();

    TimeManager& Time() { return *m_Time; }
    ManualClock& Clock() { return m_Clock; }
    const std::vector<std::string>& Log() const;
    // (receiving game object, argument game object) of every "OnParticleCollision" delivered.
    static std::vector<std::pair<Varav::GameObject*, Varav::GameObject*>>& Collisions();

private:
    ManualClock m_Clock;
    TimeManager* m_Time = nullptr;
};

// A new active game object with a transform and a particle system; playOnAwake is cleared first
// unless asked otherwise, so that the system starts Stopped; beforeActivation may change more.
ParticleSystem& MakeParticleSystem(const char* name = "system", bool playOnAwake = false,
                                   const std::function<void(ParticleSystem&)>& beforeActivation = nullptr);
// Gives the main store n particles with the lifetimes; positions are (i, 0, 0).
void FillParticles(ParticleStore& store, const std::vector<float>& lifetimes);
