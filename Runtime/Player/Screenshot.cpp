#include "Runtime/Player/Screenshot.h"

#include "Runtime/Core/Files/File.h"
#include "Runtime/Graphics/PNGWriter.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Player/WholeFileWrite.h"

namespace
{
ScreenshotServices gScreenshotServices = {};
std::string gPendingPath;
bool gPending = false;
bool gPendingAtShellPath = false;
int gPendingSizeFactor = 0;
// Written by the storage thread, read once it has finished.
std::string gStoreFailure;

struct StorePackage
{
    std::string path;
    ScreenshotImage image;
    // The shell reports its own path's failure, in one line of its own.
    bool reportFailure = true;
};

Thread& StorageThread()
{
    static Thread thread;
    return thread;
}

bool IsAcceptableFileName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

int StoreScreenshot(void* userData)
{
    StorePackage* package = static_cast<StorePackage*>(userData);
    // On a first run the user's documents folder may not be there yet.
    CreateDirectoryRecursive(GetParentPath(package->path));
    std::string why;
    if (!EncodeScreenshotAndStore(package->image, package->path, why))
    {
        gStoreFailure = why;
        if (package->reportFailure)
            ErrorString("Failed to store screen shot " + package->path + ": " + why);
    }
    delete package;
    return 0;
}

bool CaptureImage(int sizeFactor, ScreenshotImage& result)
{
    if (gScreenshotServices.getWindowRect == nullptr || gScreenshotServices.readFrameBuffer == nullptr)
        return false;
    int x = 0, y = 0, w = 0, h = 0;
    gScreenshotServices.getWindowRect(x, y, w, h);
    if (w <= 0 || h <= 0)
        return false;
    const int s = sizeFactor;
    if (s < 2)
    {
        result.width = w;
        result.height = h;
        result.pixels.assign(size_t(w) * size_t(h) * 4, 0);
        return gScreenshotServices.readFrameBuffer(x, y, w, h, result.pixels.data());
    }

    result.width = w * s;
    result.height = h * s;
    result.pixels.assign(size_t(result.width) * size_t(result.height) * 4, 0);
    std::vector<uint8_t> tile(size_t(w) * size_t(h) * 4);
    if (gScreenshotServices.beginSuperSize != nullptr)
        gScreenshotServices.beginSuperSize(s);
    for (int i = 0; i < s; ++i)
    {
        for (int j = 0; j < s; ++j)
        {
            const float dy = float(i) / float(s) - 0.5f;
            const float dx = float(j) / float(s) - 0.5f;
            if (gScreenshotServices.renderWithOffset != nullptr)
                gScreenshotServices.renderWithOffset(dx, dy);
            // Tile reads are not checked: a failed one leaves the previous tile's pixels.
            gScreenshotServices.readFrameBuffer(x, y, w, h, tile.data());
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px)
                {
                    const uint8_t* from = &tile[(size_t(py) * size_t(w) + size_t(px)) * 4];
                    uint8_t* to = &result.pixels[(size_t(py * s + i) * size_t(result.width) + size_t(px * s + j)) * 4];
                    std::copy(from, from + 4, to);
                }
        }
    }
    if (gScreenshotServices.endSuperSize != nullptr)
        gScreenshotServices.endSuperSize();
    return true;
}
}

void SetScreenshotServices(const ScreenshotServices& services)
{
    gScreenshotServices = services;
}

void ClearScreenshotServices()
{
    gScreenshotServices = ScreenshotServices{};
}

bool RequestScreenshot(const std::string& fileName, int sizeFactor)
{
    if (!IsAcceptableFileName(fileName))
    {
        ErrorString("Screenshot file name '" + fileName + "' refused: it must be a plain file name");
        return false;
    }
    gPendingPath = JoinPath(GetDocumentsDirectoryPath(), fileName);
    gPending = true;
    gPendingAtShellPath = false;
    gPendingSizeFactor = std::clamp(sizeFactor, 0, int(kMaxScreenshotSizeFactor));
    return true;
}

void RequestScreenshotAtPath(const std::string& path)
{
    gPendingPath = path;
    gPending = true;
    gPendingAtShellPath = true;
    gPendingSizeFactor = 0;
}

bool HasPendingScreenshot()
{
    return gPending;
}

std::string GetPendingScreenshotPath()
{
    return gPending ? gPendingPath : std::string();
}

int GetPendingScreenshotSizeFactor()
{
    return gPendingSizeFactor;
}

void CapturePendingScreenshot()
{
    if (!gPending)
        return;
    StorePackage* package = new StorePackage();
    if (CaptureImage(gPendingSizeFactor, package->image))
    {
        WaitForScreenshotStore();
        package->path = gPendingPath;
        package->reportFailure = !gPendingAtShellPath;
        gStoreFailure.clear();
        StorageThread().Run(&StoreScreenshot, package);
    }
    else
    {
        delete package;
        ErrorString("Failed to capture screen shot");
    }
    gPending = false;
    gPendingPath.clear();
}

void WaitForScreenshotStore()
{
    Thread& thread = StorageThread();
    if (thread.IsRunning() || thread.GetPlatformThread().HasThread())
        thread.WaitForExit(false);
}

std::string GetScreenshotStoreFailure()
{
    WaitForScreenshotStore();
    return gStoreFailure;
}

bool EncodeScreenshotAndStore(ScreenshotImage& image, const std::string& path)
{
    std::string why;
    return EncodeScreenshotAndStore(image, path, why);
}

bool EncodeScreenshotAndStore(ScreenshotImage& image, const std::string& path, std::string& why)
{
    why = "no picture to encode";
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        return false;
    // In place, to 3-byte RGB.
    const size_t count = size_t(image.width) * size_t(image.height);
    for (size_t i = 0; i < count; ++i)
    {
        image.pixels[i * 3 + 0] = image.pixels[i * 4 + 0];
        image.pixels[i * 3 + 1] = image.pixels[i * 4 + 1];
        image.pixels[i * 3 + 2] = image.pixels[i * 4 + 2];
    }
    image.pixels.resize(count * 3);

    std::vector<const uint8_t*> rows(size_t(image.height));
    for (int row = 0; row < image.height; ++row)
        rows[size_t(row)] = image.pixels.data() + size_t(image.height - 1 - row) * size_t(image.width) * 3;
    std::vector<uint8_t> bytes;
    // zlib's default level: screenshots are written once, on the storage thread.
    if (!WritePNGRows(rows.data(), image.width, image.height, kPNGColorRGB, false, -1, bytes))
    {
        why = "the picture could not be encoded";
        return false;
    }
    return WriteWholeFile(path, bytes.data(), bytes.size(), why);
}
