#pragma once
// The embedded runtime's one entry: the scripting classes (text assets, scripts, the scripting
// manager, script behaviours). The runtime's own internal calls (Bindings/) are registered by the
// runtime itself as it starts, together with those every other module added; they stay in the
// runtime's library instead of a Scripting/ folder because the runtime's start calls them.
void InitializeMonoModule();
