#pragma once
// The internal calls of VaravEngine.ParticleSystem and VaravEngine.ParticleSystemRenderer, each
// class's members in table order; both together for AddInternalCallRegistration.

#include <cstdint>

void RegisterParticleSystemBindings();
void RegisterParticleSystemRendererBindings();
void RegisterParticleBindings();

// How often the particle system's calls have waited for the pending particle updates since the
// process started; a call that must not wait leaves it as it was.
uint64_t GetParticleBindingSyncCount();
