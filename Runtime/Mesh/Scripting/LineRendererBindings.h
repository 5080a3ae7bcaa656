#pragma once
// The internal calls of VaravEngine.TrailRenderer and VaravEngine.LineRenderer, each class's
// members in table order; both together for AddInternalCallRegistration.

void RegisterTrailRendererBindings();
void RegisterLineRendererBindings();
void RegisterLineAndTrailRendererBindings();
