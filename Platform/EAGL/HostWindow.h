#pragma once
// A window on an X11 display, for the main display when one is there: the X11 display named by
// DISPLAY is opened once, unless the player is to stay offscreen (-headless). Each presented frame
// is copied into the window. Main thread.

#include <cstdint>
#include <memory>

class HostWindow
{
public:
    // Opens the display once; false when the player stays offscreen, DISPLAY is not set, or the
    // display does not open.
    static bool OpenDisplay(bool headless);
    static bool IsDisplayOpen();
    // Closes the display; the windows must be gone.
    static void CloseDisplay();

    // Mapped and waited for, at most two seconds; null without an open display.
    static std::unique_ptr<HostWindow> Create(int width, int height, const char* title);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // RGBA rows, bottom first, as GL reads them; the part that fits the window is shown.
    void Show(const uint8_t* rgba, int width, int height);
    // RGBA of the window's pixel (x from the left, y from the top), as the display holds it; 0 when
    // it cannot be read.
    uint32_t ReadPixel(int x, int y) const;
    int ShownFrames() const { return m_Shown; }

private:
    HostWindow() = default;

    unsigned long m_Window = 0;
    void* m_Gc = nullptr;
    void* m_Image = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    int m_Shown = 0;
};
