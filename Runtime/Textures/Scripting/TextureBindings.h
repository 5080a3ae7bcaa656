#pragma once
// The internal calls of the texture script classes: Texture, Texture2D and RenderTexture.
// Registered once per process, before any script runs (AddInternalCallRegistration).

void RegisterTextureBindings();
