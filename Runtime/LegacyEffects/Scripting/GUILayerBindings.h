#pragma once
// The internal calls of the GUI layer's script class, added to the runtime's registrations; the
// player calls this at start-up, before the runtime starts.
void InstallLegacyEffectBindings();
