#pragma once
// The start shared by both OpenGL ES devices before the device object exists: the extension
// query, the optional entry points, the renderer, vendor and version texts with the GPU family,
// the limits common to both, and the OpenGL ES 3.0 tail of the capability initialisation.
// Main thread, once, with the new device's context current.

#include <string>

struct GraphicsCaps;
struct GLESEntryPoints;

// Whether the extension string holds the name as a whole word. False for a null or empty name,
// a name with a space in it, or no extension string.
bool QueryGLExtension(const char* name);
// The same test against a given list, for callers that hold one.
bool FindGLExtensionInList(const char* list, const char* name);
// The GL_EXTENSIONS text, read on first use and kept; null when GL gives none.
const char* GetGLExtensionString();
// For tests: a list that stands in for the driver's (null returns to the driver's).
void SetGLExtensionStringForTests(const char* list);

void LoadGLESExtensionEntryPoints(GLESEntryPoints& table);
// The extension entry points, then the OpenGL ES 3.0 functions; the table becomes the current one.
void LoadGLES3EntryPoints();

void DetectGLESRendererAndVendor(GraphicsCaps& caps);
// The program-binary result.
bool InitGLES3CommonCaps(GraphicsCaps& caps);
// What both devices read alike: shader level, lights, anisotropy, texture units and sizes, and
// the DXT, PVRTC and ATC formats from their extensions.
void InitGLESLimitsAndCompressedFormats(GraphicsCaps& caps);
// Position of the text in the renderer name, or -1; an empty text matches at 0.
int FindInRendererName(const GraphicsCaps& caps, const char* text);
void UpdateDeferredLightingSupport(GraphicsCaps& caps);

// The driver version of a GL_VERSION text: what follows "OpenGL ES <number> ", or "n/a".
std::string ParseGLDriverVersion(const char* version);
// The next power of two of the physical memory, a quarter of it.
float VideoMemoryMBFromPhysical(int physicalMB);
// For tests: the physical memory the detection and the deferred-lighting test read (negative
// returns to the machine's).
void SetPhysicalMemoryMBForTests(int mb);
int GetPhysicalMemoryMBForGraphics();
