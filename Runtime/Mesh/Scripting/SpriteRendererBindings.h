#pragma once
// The internal calls of VaravEngine.SpriteRenderer. Registered once per process, before any script
// runs (AddInternalCallRegistration).

void RegisterSpriteRendererBindings();
