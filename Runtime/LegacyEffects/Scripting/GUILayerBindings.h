#pragma once
// The GUI layer's hit test is declared with the other element calls (GUIElementKindBindings.h).
#include "Runtime/LegacyEffects/Scripting/GUIElementKindBindings.h"
