#pragma once
// The internal calls of the GUI texture's and GUI text's script classes, each under its full
// name; InstallLegacyEffectBindings adds both to the runtime's registrations.
void RegisterGUITextureBindings();
void RegisterGUITextBindings();
