/*
 * Shows frames in X11 windows and turns X events into input events for those windows, over one
 * display connection shared by the process. The display has to be open before a window is created,
 * and windows should go before it is closed, since their destructor needs the connection to
 * release what they hold. Created windows enter a shared list, in which event reading looks up the
 * window an X event is for. A frame is first converted into a client-side image in the display's
 * pixel layout, then sent to the server.
 */
#include "Platform/EAGL/HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
Display* gHostDisplay = nullptr;
// Not owned: Create adds a window and its destructor removes it.
std::vector<HostWindow*> gWindows;
// Event times count from the display's first input event.
bool gHaveTimeBase = false;
Time gTimeBase = 0;
double gLastSeconds = 0.0;

const long kEventMask = StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | LeaveWindowMask;

// The first call sets the base and gives 0. With a base of 0xFFFFFF00, a later time of 0x100
// differs by 0x200 in 32 bits, which is 0.512 seconds.
double EventSeconds(Time time)
{
    if (!gHaveTimeBase)
    {
        gHaveTimeBase = true;
        gTimeBase = time;
    }
    // The server's clock is 32 bits of milliseconds and wraps; the difference stays right across it.
    gLastSeconds = static_cast<double>(static_cast<uint32_t>(time - gTimeBase)) / 1000.0;
    return gLastSeconds;
}

// The character a key stands for, 0 for none (function keys, modifiers, control characters).
uint32_t KeyCharacter(KeySym keysym, const char* latin, int latinLength)
{
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return static_cast<uint32_t>(keysym);
    // Characters beyond Latin-1 can come as 0x01000000 plus their Unicode code: 0x010020AC is
    // 0x20AC, the euro sign.
    if (keysym >= 0x01000000 && keysym <= 0x0110FFFF)
    {
        const uint32_t code = static_cast<uint32_t>(keysym - 0x01000000);
        // Surrogate halves are refused along with control characters, because they have no valid
        // UTF-8 form.
        return code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0) && !(code >= 0xD800 && code <= 0xDFFF) ? code : 0;
    }
    // Keypad digits and operators come as their own keysyms but look up to plain characters.
    if (latinLength == 1 && latin[0] >= 0x20 && latin[0] <= 0x7E)
        return static_cast<uint32_t>(latin[0]);
    return 0;
}

// Writes one to four bytes and no ending zero. The first byte's top bits tell the length and each
// later byte carries six bits of the code: 0x20AC becomes E2 82 AC.
void EncodeUtf8(uint32_t code, char* out)
{
    if (code < 0x80)
        out[0] = static_cast<char>(code);
    else if (code < 0x800)
    {
        out[0] = static_cast<char>(0xC0 | code >> 6);
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out[0] = static_cast<char>(0xE0 | code >> 12);
        out[1] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out[0] = static_cast<char>(0xF0 | code >> 18);
        out[1] = static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out[2] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out[3] = static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The input event an X event stands for; false for the others.
bool Translate(XEvent& event, HostWindowEvent& out)
{
    switch (event.type)
    {
    case ButtonPress:
    case ButtonRelease:
        // X also reports wheel steps as button presses, which must not become pointer presses.
        if (event.xbutton.button != Button1)
            return false;
        out.kind = event.type == ButtonPress ? HostWindowEvent::kPointerPressed : HostWindowEvent::kPointerReleased;
        out.x = static_cast<float>(event.xbutton.x);
        out.y = static_cast<float>(event.xbutton.y);
        out.time = EventSeconds(event.xbutton.time);
        return true;
    case MotionNotify:
        out.kind = HostWindowEvent::kPointerMoved;
        out.x = static_cast<float>(event.xmotion.x);
        out.y = static_cast<float>(event.xmotion.y);
        out.time = EventSeconds(event.xmotion.time);
        return true;
    case LeaveNotify:
        // Dragging out of the window keeps the pointer (the press grabbed it); a grab of another
        // client takes it away.
        if (event.xcrossing.mode != NotifyGrab)
            return false;
        out.kind = HostWindowEvent::kPointerCancelled;
        out.time = EventSeconds(event.xcrossing.time);
        return true;
    case UnmapNotify:
        out.kind = HostWindowEvent::kPointerCancelled;
        // An unmap carries no time: the touch ends when the last event was.
        out.time = gLastSeconds;
        return true;
    case KeyPress:
    {
        char latin[16] = {};
        KeySym keysym = NoSymbol;
        const int length = XLookupString(&event.xkey, latin, sizeof(latin), &keysym, nullptr);
        // Taken before the key is judged, so a key that yields no event can still set the time
        // base.
        out.time = EventSeconds(event.xkey.time);
        // Return and Escape look up to control characters, which KeyCharacter turns down, so
        // without these tests they would be dropped.
        if (keysym == XK_Return || keysym == XK_KP_Enter)
            out.kind = HostWindowEvent::kReturn;
        else if (keysym == XK_Escape)
            out.kind = HostWindowEvent::kEscape;
        else if (const uint32_t code = KeyCharacter(keysym, latin, length); code != 0)
        {
            out.kind = HostWindowEvent::kText;
            EncodeUtf8(code, out.text);
        }
        else
            return false;
        return true;
    }
    default: return false;
    }
}

// Counts the zero bits below the mask: 0xFF0000 gives 16. A zero mask gives 0; without that test
// the loop would never end.
int ShiftOf(unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The window's pixels need the display's default visual to be 24-bit true colour.
bool HasTrueColorVisual(Display* display)
{
    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    return visual != nullptr && visual->c_class == TrueColor && DefaultDepth(display, DefaultScreen(display)) >= 24;
}
}

bool HostWindow::OpenDisplay(bool headless)
{
    // An open display wins over headless: the call then reports true.
    if (gHostDisplay != nullptr)
        return true;
    if (headless)
        return false;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0')
        return false;
    Display* display = XOpenDisplay(name);
    if (display == nullptr)
        return false;
    if (!HasTrueColorVisual(display))
    {
        XCloseDisplay(display);
        return false;
    }
    gHostDisplay = display;
    return true;
}

bool HostWindow::IsDisplayOpen()
{
    return gHostDisplay != nullptr;
}

bool HostWindow::ScreenSize(int& width, int& height)
{
    if (gHostDisplay == nullptr)
        return false;
    const int screen = DefaultScreen(gHostDisplay);
    width = DisplayWidth(gHostDisplay, screen);
    height = DisplayHeight(gHostDisplay, screen);
    return width > 0 && height > 0;
}

void HostWindow::CloseDisplay()
{
    if (gHostDisplay != nullptr)
        XCloseDisplay(gHostDisplay);
    gHostDisplay = nullptr;
    gHaveTimeBase = false;
    gLastSeconds = 0.0;
}

int HostWindow::ConnectionFd() { return gHostDisplay != nullptr ? ConnectionNumber(gHostDisplay) : -1; }

// Looks only at events Xlib has already read off the socket. Waiting on ConnectionFd alone would
// miss them, as the descriptor no longer signals for them.
bool HostWindow::HasBufferedEvents() { return gHostDisplay != nullptr && XEventsQueued(gHostDisplay, QueuedAlready) > 0; }

bool HostWindow::NextEvent(HostWindowEvent& out)
{
    if (gHostDisplay == nullptr)
        return false;
    // XPending sends buffered requests and reads what has arrived without blocking, so XNextEvent
    // below has an event to hand over at once.
    while (XPending(gHostDisplay) > 0)
    {
        XEvent event;
        XNextEvent(gHostDisplay, &event);
        HostWindow* window = nullptr;
        for (HostWindow* candidate : gWindows)
            if (candidate->m_Window == event.xany.window)
                window = candidate;
        // Events of a window destroyed meanwhile can still be in the queue.
        if (window == nullptr)
            continue;
        // A fresh one for each event, because Translate may fill part of it before it returns
        // false; out changes only on success.
        HostWindowEvent translated;
        if (!Translate(event, translated))
            continue;
        translated.window = window;
        out = translated;
        return true;
    }
    return false;
}

// Waits up to two seconds for the window to be mapped, and returns it even when that time runs
// out.
std::unique_ptr<HostWindow> HostWindow::Create(int width, int height, const char* title)
{
    if (gHostDisplay == nullptr || width <= 0 || height <= 0)
        return nullptr;
    const int screen = DefaultScreen(gHostDisplay);
    std::unique_ptr<HostWindow> window(new HostWindow());
    window->m_Width = width;
    window->m_Height = height;
    window->m_Window = XCreateSimpleWindow(gHostDisplay, RootWindow(gHostDisplay, screen), 0, 0, static_cast<unsigned>(width),
                                           static_cast<unsigned>(height), 0, BlackPixel(gHostDisplay, screen), BlackPixel(gHostDisplay, screen));
    XStoreName(gHostDisplay, window->m_Window, title != nullptr ? title : "");
    // A fixed size: the display's surface does not follow the window manager.
    XSizeHints hints = {};
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(gHostDisplay, window->m_Window, &hints);
    // Selected before mapping, or the MapNotify awaited below might not be delivered.
    XSelectInput(gHostDisplay, window->m_Window, kEventMask);
    XMapWindow(gHostDisplay, window->m_Window);
    window->m_Gc = XCreateGC(gHostDisplay, window->m_Window, 0, nullptr);
    // Allocated with calloc because XDestroyImage later releases the pixels with free.
    char* pixels = static_cast<char*>(std::calloc(static_cast<size_t>(width) * height, 4));
    window->m_Image = XCreateImage(gHostDisplay, DefaultVisual(gHostDisplay, screen), static_cast<unsigned>(DefaultDepth(gHostDisplay, screen)),
                                   ZPixmap, 0, pixels, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    // Mapping is asynchronous; a frame shown before it would be lost.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    bool mapped = false;
    while (!mapped && std::chrono::steady_clock::now() < deadline)
    {
        XEvent event;
        // Takes only this window's MapNotify out of the queue, leaving other events for NextEvent.
        while (XCheckTypedWindowEvent(gHostDisplay, window->m_Window, MapNotify, &event))
            mapped = true;
        if (!mapped)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    gWindows.push_back(window.get());
    return window;
}

HostWindow::~HostWindow()
{
    // Done even when the display is closed, so NextEvent cannot reach a dead window.
    gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), this), gWindows.end());
    if (gHostDisplay == nullptr)
        return;
    if (m_Image != nullptr)
        XDestroyImage(static_cast<XImage*>(m_Image));
    if (m_Gc != nullptr)
        XFreeGC(gHostDisplay, static_cast<GC>(m_Gc));
    XDestroyWindow(gHostDisplay, m_Window);
    XFlush(gHostDisplay);
}

// The pixels must hold width * height * 4 bytes. A frame larger than the window loses its right
// columns and bottom rows; a smaller one leaves the rest of the image as earlier frames had it.
void HostWindow::Show(const uint8_t* rgba, int width, int height)
{
    XImage* image = static_cast<XImage*>(m_Image);
    if (gHostDisplay == nullptr || image == nullptr || rgba == nullptr)
        return;
    // The common masks 0xFF0000, 0xFF00 and 0xFF give shifts of 16, 8 and 0, so red 0x12, green
    // 0x34 and blue 0x56 are stored as 0x123456; alpha is dropped.
    const int rs = ShiftOf(image->red_mask), gs = ShiftOf(image->green_mask), bs = ShiftOf(image->blue_mask);
    const int rows = height < m_Height ? height : m_Height;
    const int columns = width < m_Width ? width : m_Width;
    for (int y = 0; y < rows; ++y)
    {
        // GL's rows come bottom first; the window's top first.
        const uint8_t* source = rgba + static_cast<size_t>(height - 1 - y) * width * 4;
        uint32_t* row = reinterpret_cast<uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
        for (int x = 0; x < columns; ++x, source += 4)
            row[x] = static_cast<uint32_t>(source[0]) << rs | static_cast<uint32_t>(source[1]) << gs | static_cast<uint32_t>(source[2]) << bs;
    }
    XPutImage(gHostDisplay, m_Window, static_cast<GC>(m_Gc), image, 0, 0, 0, 0, static_cast<unsigned>(m_Width), static_cast<unsigned>(m_Height));
    // Waits until the server has handled the frame, so a ReadPixel afterwards comes later than the
    // drawing; False keeps queued events.
    XSync(gHostDisplay, False);
    ++m_Shown;
}

// Counts y from the top, unlike GL's rows. Each read is a round trip to the server. Alpha is set
// to 0xFF, which tells a black pixel (0x000000FF) from a failed read (0).
uint32_t HostWindow::ReadPixel(int x, int y) const
{
    if (gHostDisplay == nullptr || x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return 0;
    XImage* image = XGetImage(gHostDisplay, m_Window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const uint32_t r = static_cast<uint32_t>((pixel & image->red_mask) >> ShiftOf(image->red_mask));
    const uint32_t g = static_cast<uint32_t>((pixel & image->green_mask) >> ShiftOf(image->green_mask));
    const uint32_t b = static_cast<uint32_t>((pixel & image->blue_mask) >> ShiftOf(image->blue_mask));
    XDestroyImage(image);
    return r << 24 | g << 16 | b << 8 | 0xFF;
}
