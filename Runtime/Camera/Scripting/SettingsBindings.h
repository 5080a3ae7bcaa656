#pragma once
// The internal calls of VaravEngine.RenderSettings and VaravEngine.QualitySettings, all static.
// Registered once per process, before any script runs (AddInternalCallRegistration).

void RegisterRenderSettingsBindings();
void RegisterQualitySettingsBindings();
