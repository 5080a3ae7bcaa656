#pragma once
// The internal calls of the GUI element's, GUI texture's, GUI text's and GUI layer's script classes,
// each class's members in table order under their full names. The GUI module registers them at the
// head of the engine's internal calls, together with the other GUI and text classes.

#include "Runtime/Mono/MonoIncludes.h"

void RegisterGUIElementBindings();
void RegisterGUITextureBindings();
void RegisterGUITextBindings();
void RegisterGUILayerBindings();

// The border of a GUI texture crosses as a managed RectOffset, whose record belongs to the GUI
// module above this one: it lends the two conversions. Until it does, reading the border answers
// null and setting it raises as for a missing record.
struct GUITextureBorderRecords
{
    // A new managed RectOffset owning a new record with these edges.
    MonoObject* (*make)(int left, int right, int top, int bottom);
    // The four edges (left, right, top, bottom) of the record; false when there is no record.
    bool (*read)(MonoObject* offset, int edges[4]);
};
void SetGUITextureBorderRecords(const GUITextureBorderRecords& records);
