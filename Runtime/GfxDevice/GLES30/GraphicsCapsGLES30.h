#pragma once
// The capability initialisation of the OpenGL ES 3.0 device: most answers are the version's own
// guarantees; the extension list adds the float targets, BGRA and ASTC.

struct GraphicsCaps;

// Fills the record; needs the new device's ES 3 context current.
void InitGLES3Caps(GraphicsCaps& caps);
