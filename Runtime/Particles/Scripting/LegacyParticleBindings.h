#pragma once
// The internal calls of the legacy particle components VaravEngine.ParticleEmitter,
// VaravEngine.ParticleAnimator and VaravEngine.ParticleRenderer, each class's members in table
// order; all three together for AddInternalCallRegistration.

void RegisterParticleEmitterBindings();
void RegisterParticleAnimatorBindings();
void RegisterLegacyParticleRendererBindings();
void RegisterLegacyParticleBindings();
