#pragma once
// The internal calls of the legacy particle components VaravEngine.ParticleEmitter and
// VaravEngine.ParticleAnimator, each class's members in table order; both together for
// AddInternalCallRegistration.

void RegisterParticleEmitterBindings();
void RegisterParticleAnimatorBindings();
void RegisterLegacyParticleBindings();
