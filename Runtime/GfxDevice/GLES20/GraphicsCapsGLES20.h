#pragma once
// The capability initialisation of the OpenGL ES 2.0 device. Mesa answers a request for an ES 2.0
// context with a 3.2 one, so everything here is decided by the extension list and the limits,
// never by the version text, and only ES 2.0 calls are made.

struct GraphicsCaps;

// Fills the record; needs the new device's context current.
void InitGLES2Caps(GraphicsCaps& caps);
// Entry points and GPU identity: the first step of InitGLES2Caps.
void InitGLES2CommonCaps(GraphicsCaps& caps);
void LoadGLES2ExtensionEntryPoints();
void LoadGLES2MultisampleEntryPoints(bool& appleMultisample, bool& renderToTexture, unsigned int& maxSamplesQueryEnum);
