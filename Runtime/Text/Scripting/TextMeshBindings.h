#pragma once
// The internal calls of VaravEngine.TextMesh, in member order.

void RegisterTextMeshBindings();
