#pragma once
// The main GL surface on Linux until the shell has its own: a context on Mesa's surfaceless EGL
// platform, whose framebuffer 0 is incomplete, so the display is a framebuffer of our own
// (RGBA8 colour and 24-bit depth with 8-bit stencil renderbuffers) registered with the GLES2
// device as the screen. A 64 x 64 pbuffer may stand in instead, to exercise the device's capture
// of a real default framebuffer. Present keeps the frame's statistics. Main thread only.

#include "Runtime/GfxDevice/GfxDeviceStats.h"

// The shell's start-up query: makes the context and display framebuffer on first use, makes the
// context current and reports the size and the API level of the context (3 when it was asked for
// and made, else 2).
bool QueryMainGLSurface(void** outContext, int* outWidth, int* outHeight, int* outApiLevel);
// Before the first query: whether the context is asked for API 3 first (the player setting
// targetGlesGraphics decides in the player); API 2 is the default and the fallback.
void SetOffscreenSurfaceApiRequest(bool tryApi3);
// Before the first query: the display size (640 x 480 by default) and whether a 64 x 64 pbuffer
// replaces the framebuffer of our own.
void SetOffscreenSurfaceOptions(int width, int height, bool usePbuffer);
// The shell made the main display's context (an EGL display and context of the API level on the
// surfaceless platform): it becomes the surface's, is made current, and the display framebuffer is made on
// it. Instead of the first query; the surface destroys both at exit. False when the framebuffer
// cannot be made, or when another context is already in use.
bool AdoptMainGLContext(void* display, void* context, int apiLevel);
// The display framebuffer's size (0 x 0 before the surface is open).
void GetOffscreenDisplaySize(int* width, int* height);
// Registers the display framebuffer with the GLES2 device just made (nothing with a pbuffer,
// whose framebuffer 0 the device captures by itself, nor when another context is current).
void RegisterOffscreenDisplaySurfacesGLES2();
// The same for the OpenGL ES 3.0 device just made.
void RegisterOffscreenDisplaySurfacesGLES3();
// The display framebuffer's GL name (0 with a pbuffer or before the first query).
unsigned int GetOffscreenDisplayFramebuffer();

// The device hands each finished frame to the shell: it is counted, and passed on to the shell's
// handler once the shell installed one.
void GfxDevicePresentToShell();
void SetShellPresentHandler(void (*present)());
int GetPresentedFrameCount();
const GfxDeviceStats::DrawStats& GetPresentedFrameStats();
