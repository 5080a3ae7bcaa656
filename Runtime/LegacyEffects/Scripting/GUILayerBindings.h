#pragma once
// The internal calls of the GUI layer's, GUI texture's and GUI text's script classes, added to the
// runtime's registrations; the player calls this at start-up, before the runtime starts.
void InstallLegacyEffectBindings();
