#pragma once
// The internal calls of VaravEngine.Sprite and VaravEngine.Sprites.DataUtility. Registered once per
// process, before any script runs (AddInternalCallRegistration).

void RegisterSpriteBindings();
