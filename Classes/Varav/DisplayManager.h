#pragma once
// Every screen the host has (the main one and any external display) gets a display connection
// that owns a window, a view, an OpenGL ES context and a rendering surface. The main display's
// view is the game view; its context is made with the graphics device; its surface first by the
// game view's recreation. Secondary displays share the main display's objects and get their view
// and surface the first time the engine asks for them. The display manager follows screens as
// they connect and disconnect. Main thread.
//
// In window mode (an X11 display opened) the main display's window is an X11 window of the
// screen's pixel size, and each present is copied into it; otherwise everything stays offscreen.

#include <map>
#include <memory>
#include <vector>

#include "Classes/Varav/GlesHelper.h"
#include "Platform/EAGL/EAGL.h"
#include "Platform/EAGL/HostWindow.h"
#include "Platform/HostKit/NotificationCenter.h"

struct HostScreen;
class UIView;
class VaravDefaultViewController;

struct ShellWindow
{
    HostScreen* screen = nullptr;
    float width = 0.0f;
    float height = 0.0f;
    UIView* rootView = nullptr;
    VaravDefaultViewController* rootViewController = nullptr;
    bool keyAndVisible = false;
    bool hidden = false;
    // Views shown over the root view, in order.
    std::vector<UIView*> subviews;
    // The X11 window that shows it, in window mode.
    std::unique_ptr<HostWindow> hostWindow;
};

struct ShellSize
{
    float width;
    float height;
};

class DisplayConnection
{
public:
    explicit DisplayConnection(HostScreen* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    void createView(bool useGL) { createView(useGL, true); }
    void createView(bool useGL, bool showRightAway);
    void shouldShowWindow(bool show);
    // The share context's API and objects, or API 3 (from system 7.0, where the project allows it)
    // then 2.
    void createContext(EAGLContext* shareContext);
    void recreateSurface(const RenderingSurfaceParams& params);
    void present();
    void requestRenderingResolution(float width, float height);

    HostScreen* screen;
    std::unique_ptr<ShellWindow> window;
    UIView* view = nullptr;
    ShellSize screenSize;
    VaravRenderingSurface surface;
    bool needRecreateSurface = false;
    ShellSize requestedRenderingSize = {-1.0f, -1.0f};

private:
    std::unique_ptr<EAGLContext> m_Context;
    bool m_OwnsView = false;
};

class DisplayManager
{
public:
    // The instance; a second call after it exists fails an assertion.
    static void Initialize();
    // The instance, made on first use.
    static DisplayManager& Instance();
    // Forgets the instance and its connections (tests, and the end of the process).
    static void Destroy();
    ~DisplayManager();

    // The view of the main screen, made by the application delegate; a plain game view of the
    // screen's bounds without one.
    static void SetMainViewFactory(UIView* (*makeMainView)());

    void registerScreen(HostScreen* screen);
    int displayCount() const { return static_cast<int>(m_Connections.size()); }
    DisplayConnection* mainDisplay() const { return m_MainDisplay; }
    bool displayAvailable(HostScreen* screen) const { return display(screen) != nullptr; }
    DisplayConnection* display(HostScreen* screen) const;
    void updateDisplayListInVarav();
    void presentAll();
    void presentAllButMain();
    void screenDidConnect(HostScreen* screen);
    void screenDidDisconnect(HostScreen* screen);

private:
    DisplayManager();

    std::map<HostScreen*, std::unique_ptr<DisplayConnection>> m_Connections;
    DisplayConnection* m_MainDisplay = nullptr;
    HostNotificationCenter::ObserverId m_ConnectObserver = 0;
    HostNotificationCenter::ObserverId m_DisconnectObserver = 0;
};

// In window mode the main display's window shows on the X11 display (which must be open); set
// before the main display's view is made. False (offscreen) unless set.
void SetDisplayWindowMode(bool windowed);
bool IsDisplayWindowMode();

// The engine's questions about displays, by screen; a screen the manager does not know gives
// zero sizes and null buffers. The count is the device facts' GetDisplayCount, which the manager
// keeps in step with its connections.
bool IsDisplayAvailable(HostScreen* screen);
void GetDisplaySystemSize(HostScreen* screen, int* width, int* height);
void GetDisplayRenderBuffers(HostScreen* screen, void** colorBuffer, void** depthBuffer);
void SetDisplayRenderingResolution(HostScreen* screen, int width, int height);

// The size the engine renders at on the main display, from the targetResolution setting.
void GetTargetRenderingSize(int* width, int* height);
