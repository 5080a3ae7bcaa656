#pragma once
// The internal calls of VaravEngine.Renderer, in member order.

void RegisterRendererBindings();
