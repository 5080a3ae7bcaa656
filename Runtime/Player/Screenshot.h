#pragma once
// Screenshots asked for by scripts: the request is only stored; the shell captures it once the
// frame is complete, before presenting it. A size factor s >= 2 renders the frame s x s times with
// sub-pixel offsets and interleaves the tiles into an image s times wider and higher. The image is
// converted to RGB, encoded as PNG and written on a storage thread, one screenshot at a time.
//
// The file name comes from scripts and is joined to the documents folder: a name holding a path
// separator or "..", or an empty one, is refused, so a script cannot write outside that folder.

#include <cstdint>
#include <string>
#include <vector>

// What the capture needs of the graphics device and the cameras. Until the device exists nothing
// is installed and every capture fails with "Failed to capture screen shot".
struct ScreenshotServices
{
    // The camera list's window rectangle in pixels.
    void (*getWindowRect)(int& x, int& y, int& width, int& height);
    // Reads the rectangle of the frame buffer as 4-byte RGBA pixels, rows bottom first; false when
    // the read fails.
    bool (*readFrameBuffer)(int x, int y, int width, int height, uint8_t* rgba);
    // Super-sized captures: prepare the cameras and textures for factor s (remember viewports, bias
    // mip maps by -1 - log2(s), raise anisotropy), render every on-screen camera and the GUI again
    // with the projection offset by (dx, dy) pixels in [-0.5, 0.5), and restore everything.
    void (*beginSuperSize)(int sizeFactor);
    void (*renderWithOffset)(float dx, float dy);
    void (*endSuperSize)();
};

void SetScreenshotServices(const ScreenshotServices& services);
void ClearScreenshotServices();

enum
{
    kMaxScreenshotSizeFactor = 16
};

// False (with an error) when the name is refused. A second request before the capture replaces the
// first.
bool RequestScreenshot(const std::string& fileName, int sizeFactor);
// The shell's own request, for a path its user named on the command line: taken as it stands.
void RequestScreenshotAtPath(const std::string& path);
bool HasPendingScreenshot();
// The stored path and factor, for the shell and tests; empty when nothing is pending.
std::string GetPendingScreenshotPath();
int GetPendingScreenshotSizeFactor();
// Called by the shell once per presented frame while a screenshot is pending.
void CapturePendingScreenshot();
// Waits until the storage thread has written the last screenshot.
void WaitForScreenshotStore();

// RGBA pixels, rows bottom first, as the frame buffer gives them.
struct ScreenshotImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Converts to RGB and writes a PNG, top row first; false when encoding or writing fails.
bool EncodeScreenshotAndStore(ScreenshotImage& image, const std::string& path);
// The same, with the reason of a failure; the file is written whole or not at all.
bool EncodeScreenshotAndStore(ScreenshotImage& image, const std::string& path, std::string& why);
// Why the last screenshot was not stored, once its store has finished; empty when it was.
std::string GetScreenshotStoreFailure();
