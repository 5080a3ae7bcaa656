#pragma once
// Hands the style and rect-offset records to script-field serialization and to the managed
// wrapper constructors, so that a script's GUIStyle or RectOffset field holds the real record.
// Safe to call more than once.
void RegisterGUIStyleScriptRecords();
