#pragma once
// A window on an X11 display, for the main display when one is there: the X11 display named by
// DISPLAY is opened once, unless the player is to stay offscreen (-headless). Each presented frame
// is copied into the window, and the window's pointer and keys come back as plain events for the
// shell to turn into touches and typing. Main thread.

#include <cstdint>
#include <memory>

class HostWindow;

// What the user did in a window. Pointer positions are the window's pixels (origin top left);
// times are seconds since the display's first input event (the server's millisecond clock, so
// that the gaps between events are the user's, not those of the event loop).
struct HostWindowEvent
{
    enum Kind
    {
        // Button 1 only: the other buttons are no finger.
        kPointerPressed,
        kPointerMoved,
        kPointerReleased,
        // The window lost the pointer (another client grabbed it, or the window was unmapped).
        kPointerCancelled,
        // One typed character, as UTF-8 in text.
        kText,
        kReturn,
        kEscape
    };
    Kind kind = kPointerMoved;
    HostWindow* window = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    double time = 0.0;
    char text[8] = {};
};

class HostWindow
{
public:
    // Opens the display once; false when the player stays offscreen, DISPLAY is not set, or the
    // display does not open.
    static bool OpenDisplay(bool headless);
    static bool IsDisplayOpen();
    // The open display's default screen in pixels; false without an open display.
    static bool ScreenSize(int& width, int& height);
    // Closes the display; the windows must be gone.
    static void CloseDisplay();
    // The display's connection for a run loop to wait on; -1 without an open display.
    static int ConnectionFd();
    // Whether events wait that were already read from the connection.
    static bool HasBufferedEvents();
    // The next input event of one of the open windows, reading what the connection has without
    // waiting; false when none is left. Events of no interest are dropped on the way.
    static bool NextEvent(HostWindowEvent& out);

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
    // The window's id on the display, for other clients.
    unsigned long XWindowId() const { return m_Window; }

private:
    HostWindow() = default;

    unsigned long m_Window = 0;
    void* m_Gc = nullptr;
    void* m_Image = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    int m_Shown = 0;
};
