/*
 * Keeps one DisplayConnection for each registered screen and takes it from window and view through
 * GL context to surface and presentation. The manager registers screens at start and on connect
 * notifications; a view must exist before a context, and a context before a surface. Secondary
 * contexts share with the main display's context when it exists, so the main connection is
 * destroyed last. The functions for the engine at the end find a display by its screen, most of
 * them through EnsureDisplay, which builds what is still lacking.
 */
#include "Classes/Varav/DisplayManager.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cmath>
#include <stdexcept>

#include "Classes/EngineInterface.h"
#include "Classes/MainDisplayContext.h"
#include "Classes/UI/VaravView.h"
#include "Platform/EAGL/HostWindow.h"
#include "Platform/HostKit/Log.h"
#include "Platform/HostKit/Objects.h"
#include "Platform/HostKit/Screen.h"
#include "Platform/HostKit/SystemVersion.h"
#include "Platform/Shell/DeviceFacts.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/GLES/GLDispatch.h"

#define DISPLAY_CHK() CheckGLError("Classes/Varav/DisplayManager", __LINE__)

namespace
{
const char* const kDisplayManagerSource = "Classes/Varav/DisplayManager";
// Null before the first use and after Destroy; the free functions below check for that instead of
// creating a manager.
DisplayManager* gDisplayManager = nullptr;
// When set, it supplies the main view, and a view it returns is not deleted by the connection.
UIView* (*gMakeMainView)() = nullptr;
bool gWindowMode = false;

void DisplayAssert(bool condition, const char* method, const char* message)
{
    if (condition)
        return;
    HostLog("*** Assertion failure in %s, %s", method, kDisplayManagerSource);
    throw std::logic_error(message);
}

// Null until the main display has a context, which is how createContext learns that it has nothing
// to share with.
EAGLContext* MainContext()
{
    DisplayConnection* main = gDisplayManager != nullptr ? gDisplayManager->mainDisplay() : nullptr;
    return main != nullptr ? main->surface.context : nullptr;
}

ShellSize LayerPixelSize(const UIView* view, const HostScreen* screen)
{
    const float scale = screen != nullptr ? screen->scale : 1.0f;
    // Bounds are rounded to whole points before scaling: a width of 320.4 at scale 2 gives 640,
    // not 640.8.
    return ShellSize{static_cast<float>(std::lround(view->BoundsWidth())) * scale, static_cast<float>(std::lround(view->BoundsHeight())) * scale};
}
}

void SetDisplayWindowMode(bool windowed) { gWindowMode = windowed; }
bool IsDisplayWindowMode() { return gWindowMode; }

DisplayConnection::DisplayConnection(HostScreen* connectedScreen) : screen(connectedScreen), surface()
{
    // The screen's current mode is its preferred one.
    screenSize = ShellSize{static_cast<float>(screen->PixelWidth()), static_cast<float>(screen->PixelHeight())};
}

// Tears down from the GL objects outwards: they need their context current, and the inner block
// ends that scope before the context itself is destroyed.
DisplayConnection::~DisplayConnection()
{
    if (surface.context != nullptr)
    {
        {
            EAGLCurrentContextScope scope(surface.context);
            DestroyVaravRenderBuffers(&surface);
            DestroySharedDepthbuffer(&surface);
            DestroyTargetRenderingSurface(&surface);
            DestroySystemRenderingSurface(&surface);
        }
        m_Context.reset();
        surface = VaravRenderingSurface();
    }
    // A view from the factory lives on after this connection, so its layer must not keep a pointer
    // to the host window that is about to go.
    if (window != nullptr && view != nullptr && view->Layer() != nullptr)
        view->Layer()->window = nullptr;
    if (m_OwnsView)
        delete view;
    window.reset();
}

void DisplayConnection::createView(bool useGL, bool showRightAway)
{
    // The view is made once; later calls keep it and ignore their arguments.
    if (view != nullptr)
        return;
    window = std::make_unique<ShellWindow>();
    window->screen = screen;
    window->width = screen->boundsWidth;
    window->height = screen->boundsHeight;
    if (screen == GetMainScreen())
    {
        view = gMakeMainView != nullptr ? gMakeMainView() : nullptr;
        // Decided before the fallback below fills in view, so just the view made here counts as
        // owned.
        m_OwnsView = view == nullptr;
        if (view == nullptr)
            view = new VaravView(screen->boundsWidth, screen->boundsHeight);
        DisplayAssert(dynamic_cast<VaravView*>(view) != nullptr, "-[DisplayConnection createView:showRightAway:]",
                      "You MUST use VaravView subclass as varav view");
        view->SetContentScaleFactor(screen->scale);
        // The host window is sized in pixels, while the shell window above keeps points. The layer
        // borrows the pointer and the shell window owns it.
        if (gWindowMode && HostWindow::IsDisplayOpen())
        {
            window->hostWindow = HostWindow::Create(screen->PixelWidth(), screen->PixelHeight(), "Varav");
            view->Layer()->window = window->hostWindow.get();
        }
    }
    else
    {
        // A plain UIView has no layer, so createContext returns early and such a display has no
        // surface to present.
        view = useGL ? new GLView(screen->boundsWidth, screen->boundsHeight) : new UIView(screen->boundsWidth, screen->boundsHeight);
        m_OwnsView = true;
        view->SetContentScaleFactor(screen->scale);
    }
    if (showRightAway)
    {
        window->rootView = view;
        window->keyAndVisible = true;
    }
    // Replaces the size taken from the screen's mode with the one the layer will have.
    screenSize = LayerPixelSize(view, screen);
}

void DisplayConnection::shouldShowWindow(bool show)
{
    if (window == nullptr)
        return;
    // A hidden window also gives up its screen and gets it back when shown.
    window->hidden = !show;
    window->screen = show ? screen : nullptr;
}

void DisplayConnection::createContext(EAGLContext* shareContext)
{
    // Does nothing if a context exists already, so recreateSurface can call this each time.
    if (surface.context != nullptr || view == nullptr || view->Layer() == nullptr)
        return;
    surface.layer = view->Layer();
    // A shared context takes the API of the one it shares with; without one, the API is chosen by
    // trying.
    if (shareContext != nullptr)
        m_Context = EAGLContext::Create(shareContext->API(), shareContext);
    else
    {
        static std::unique_ptr<EAGLContext>* s_Made = nullptr;
        // The lambda captures nothing, so it reaches m_Context through this static pointer, which
        // is set just for the call. A successful attempt leaves its context in m_Context.
        s_Made = &m_Context;
        CreateContextForAllowedApi([](int api) { return (*s_Made = EAGLContext::Create(api)) != nullptr; });
        s_Made = nullptr;
    }
    surface.context = m_Context.get();
}

// Works out what differs from the present surface, stores the new settings, then remakes just the
// parts affected. The differences have to be taken before the fields are overwritten. For example,
// on a 640 x 960 surface a request for 320 x 480 remakes the target, the depth buffer and the
// engine's render buffers, but keeps the system framebuffer.
void DisplayConnection::recreateSurface(const RenderingSurfaceParams& params)
{
    createContext(MainContext());
    if (surface.context == nullptr)
        return;
    EAGLCurrentContextScope scope(surface.context);
    const ShellSize size = LayerPixelSize(view, screen);
    screenSize = size;
    const uint32_t systemW = static_cast<uint32_t>(size.width), systemH = static_cast<uint32_t>(size.height);
    const ShellGfxCapabilities& caps = GetShellGfxCapabilities();

    const bool systemSizeChanged = systemW != surface.systemW || systemH != surface.systemH;
    // A render size of 0 or less means the system size. If the target is 320 wide on a 640 wide
    // system surface, a request of -1 counts as a change because 320 differs from 640.
    const bool targetSizeChanged = (params.renderW > 0 && static_cast<uint32_t>(params.renderW) != surface.targetW) ||
                                   (params.renderH > 0 && static_cast<uint32_t>(params.renderH) != surface.targetH) ||
                                   (params.renderW <= 0 && surface.targetW != surface.systemW) ||
                                   (params.renderH <= 0 && surface.targetH != surface.systemH);
    // Ignored without multisample support, where the stored count is 0 and any other request would
    // look like a change.
    const bool samplesChanged = params.msaaSampleCount != surface.msaaSamples && caps.appleMultisampleSupported;
    const bool colorChanged = params.use32bitColor != surface.use32bitColor;
    const bool depthChanged = params.use24bitDepth != surface.use24bitDepth;
    const bool cacheChanged = params.useCVTextureCache != surface.useCVTextureCache;
    const bool noSystemFramebuffer = surface.systemFB == 0;

    surface.use32bitColor = params.use32bitColor;
    surface.use24bitDepth = params.use24bitDepth;
    surface.useCVTextureCache = params.useCVTextureCache;
    surface.systemW = systemW;
    surface.systemH = systemH;
    surface.targetW = params.renderW > 0 ? static_cast<uint32_t>(params.renderW) : systemW;
    surface.targetH = params.renderH > 0 ? static_cast<uint32_t>(params.renderH) : systemH;
    surface.msaaSamples = caps.appleMultisampleSupported ? params.msaaSampleCount : 0;

    // The last condition covers the first call, when no framebuffer has been made yet.
    const bool systemMade = systemSizeChanged || colorChanged || noSystemFramebuffer;
    if (systemMade)
        CreateSystemRenderingSurface(&surface);
    // A new system size or colour format affects the target too, so both are remade; a change of
    // render size or samples leaves the system surface as it is.
    const bool targetMade = systemSizeChanged || targetSizeChanged || samplesChanged || colorChanged || cacheChanged;
    if (targetMade)
        CreateTargetRenderingSurface(&surface);
    // Without a target the depth buffer belongs to the system framebuffer and went with it; it is
    // made again. A kept depth buffer goes onto the framebuffers that were made anew, so that the
    // engine keeps its depth test after a change of colour format.
    if (samplesChanged || depthChanged || systemSizeChanged || targetSizeChanged || surface.depthRB == 0)
    {
        // The depth buffer comes first here and in the branch below, so the engine's render
        // buffers are made from a surface whose depth attachment is settled.
        CreateSharedDepthbuffer(&surface);
        CreateVaravRenderBuffers(&surface);
    }
    else if (systemMade || targetMade)
    {
        AttachSharedDepthbuffer(&surface);
        CreateVaravRenderBuffers(&surface);
    }
}

void DisplayConnection::present()
{
    if (surface.context == nullptr)
        return;
    // Preparation is given the main display's context, or this display's own when there is no main
    // one; the renderbuffer itself is then presented in this display's context.
    PreparePresentRenderingSurface(&surface, MainContext() != nullptr ? MainContext() : surface.context);
    {
        EAGLCurrentContextScope scope(surface.context);
        g_GL->BindRenderbuffer(GL_RENDERBUFFER, surface.systemColorRB);
        DISPLAY_CHK();
        surface.context->PresentRenderbuffer(GL_RENDERBUFFER);
        DISPLAY_CHK();
    }
    // A requested resolution is applied after presenting, so the frame just drawn still appears at
    // its old size.
    if (needRecreateSurface)
    {
        const RenderingSurfaceParams params = {surface.msaaSamples, static_cast<int32_t>(requestedRenderingSize.width),
                                               static_cast<int32_t>(requestedRenderingSize.height), surface.use32bitColor,
                                               surface.use24bitDepth, surface.cvTextureCache != nullptr};
        recreateSurface(params);
        needRecreateSurface = false;
        // Records the size really obtained: a request of -1 x -1 on a 640 x 960 display becomes
        // 640 x 960.
        requestedRenderingSize = ShellSize{static_cast<float>(surface.targetW), static_cast<float>(surface.targetH)};
    }
}

// Takes effect at the end of the next present; several requests before that leave just the last
// one.
void DisplayConnection::requestRenderingResolution(float width, float height)
{
    requestedRenderingSize = ShellSize{width, height};
    needRecreateSurface = true;
}

void DisplayManager::Initialize()
{
    // Must run before the first Instance call, which would create the manager itself and make this
    // throw.
    DisplayAssert(gDisplayManager == nullptr, "+[DisplayManager Initialize]", "[DisplayManager Initialize] called after creating handler");
    gDisplayManager = new DisplayManager();
}

DisplayManager& DisplayManager::Instance()
{
    if (gDisplayManager == nullptr)
        gDisplayManager = new DisplayManager();
    return *gDisplayManager;
}

void DisplayManager::Destroy()
{
    delete gDisplayManager;
    // Cleared so that a later Instance or Initialize starts with a new manager.
    gDisplayManager = nullptr;
}

void DisplayManager::SetMainViewFactory(UIView* (*makeMainView)())
{
    // Read when the main display's view is created, so a factory set after that has no effect on
    // the existing view.
    gMakeMainView = makeMainView;
}

DisplayManager::DisplayManager()
{
    // The posting object of the notification is the screen. The lambda holds this, so the
    // destructor has to remove the observer.
    m_ConnectObserver = HostNotificationCenter::AddObserver("UIScreenDidConnectNotification", [this](const HostNotification& note) {
        screenDidConnect(static_cast<HostScreen*>(const_cast<void*>(note.PostingObject())));
    });
    m_DisconnectObserver = HostNotificationCenter::AddObserver("UIScreenDidDisconnectNotification", [this](const HostNotification& note) {
        screenDidDisconnect(static_cast<HostScreen*>(const_cast<void*>(note.PostingObject())));
    });
    for (HostScreen* screen : GetScreens())
        registerScreen(screen);
    // Ensures a connection even when the screen list is empty, so that the main display can be
    // found below.
    if (m_Connections.empty())
        registerScreen(GetMainScreen());
    m_MainDisplay = display(GetMainScreen());
}

DisplayManager::~DisplayManager()
{
    // Observers go first, so no screen notification can reach a manager that is being taken apart.
    HostNotificationCenter::RemoveObserver(m_ConnectObserver);
    HostNotificationCenter::RemoveObserver(m_DisconnectObserver);
    // The secondary displays share the main display's objects: they go first.
    for (auto it = m_Connections.begin(); it != m_Connections.end();)
        it = it->second.get() != m_MainDisplay ? m_Connections.erase(it) : std::next(it);
    m_Connections.clear();
    SetDisplayCount(0);
}

void DisplayManager::registerScreen(HostScreen* screen)
{
    m_Connections[screen] = std::make_unique<DisplayConnection>(screen);
    SetDisplayCount(displayCount());
}

DisplayConnection* DisplayManager::display(HostScreen* screen) const
{
    // Looks without inserting, so an unknown screen gives null and adds no entry.
    auto found = m_Connections.find(screen);
    return found != m_Connections.end() ? found->second.get() : nullptr;
}

void DisplayManager::updateDisplayListInVarav()
{
    UpdateDisplayListInEngine();
}

void DisplayManager::presentAll()
{
    for (auto& entry : m_Connections)
        entry.second->present();
}

void DisplayManager::presentAllButMain()
{
    for (auto& entry : m_Connections)
        if (entry.second.get() != m_MainDisplay)
            entry.second->present();
}

void DisplayManager::screenDidConnect(HostScreen* screen)
{
    registerScreen(screen);
    updateDisplayListInVarav();
}

void DisplayManager::screenDidDisconnect(HostScreen* screen)
{
    DisplayConnection* connection = display(screen);
    // The main display is kept for the manager's whole life, so m_MainDisplay stays valid when its
    // screen reports a disconnect.
    if (connection == nullptr || connection == m_MainDisplay)
        return;
    // Pending drawing is finished and cameras let go of the buffers before the erase below
    // destroys them. A display without a framebuffer has nothing to wait for.
    if (connection->surface.systemFB != 0)
    {
        {
            EAGLCurrentContextScope scope(connection->surface.context);
            g_GL->Finish();
            DISPLAY_CHK();
        }
        ReleaseCamerasRenderingInto(connection->surface.varavColorBuffer, connection->surface.varavDepthBuffer);
    }
    m_Connections.erase(screen);
    // The count is updated before the engine rebuilds its list.
    SetDisplayCount(displayCount());
    updateDisplayListInVarav();
}

namespace
{
// Finds a screen's connection and builds its view and surface on first use; returns null without a
// manager or for an unregistered screen.
DisplayConnection* EnsureDisplay(HostScreen* screen)
{
    DisplayConnection* connection = gDisplayManager != nullptr ? gDisplayManager->display(screen) : nullptr;
    if (connection == nullptr)
        return nullptr;
    if (connection->view == nullptr)
        connection->createView(true);
    // No multisampling, and -1 for both sizes, so the target takes the system size.
    if (connection->surface.systemFB == 0)
        connection->recreateSurface(RenderingSurfaceParams{0, -1, -1, UseDisplayBuffer32Bit(), UseDepthBuffer24Bit(), false});
    if (DisplayConnection* main = gDisplayManager->mainDisplay(); main != nullptr && main->surface.context != nullptr)
    {
        // Restores the main display's context and buffers as the current target, so a query about
        // another screen does not redirect the engine's drawing.
        EAGLContext::SetCurrentContext(main->surface.context);
        SetRenderTargetToVaravBuffers(&main->surface);
    }
    return connection;
}
}

bool IsDisplayAvailable(HostScreen* screen)
{
    return gDisplayManager != nullptr && gDisplayManager->displayAvailable(screen);
}

// Asking for the size can itself create the display's view and surface. An unknown screen gives 0
// x 0.
void GetDisplaySystemSize(HostScreen* screen, int* width, int* height)
{
    DisplayConnection* connection = EnsureDisplay(screen);
    *width = connection != nullptr ? static_cast<int>(connection->surface.systemW) : 0;
    *height = connection != nullptr ? static_cast<int>(connection->surface.systemH) : 0;
}

// The pointers remain the surface's own; the caller must not free them. Both are null for an
// unknown screen.
void GetDisplayRenderBuffers(HostScreen* screen, void** colorBuffer, void** depthBuffer)
{
    DisplayConnection* connection = EnsureDisplay(screen);
    *colorBuffer = connection != nullptr ? connection->surface.varavColorBuffer : nullptr;
    *depthBuffer = connection != nullptr ? connection->surface.varavDepthBuffer : nullptr;
}

void SetDisplayRenderingResolution(HostScreen* screen, int width, int height)
{
    DisplayConnection* connection = EnsureDisplay(screen);
    if (connection == nullptr)
        return;
    // The main display's request goes to the engine, while another display keeps its own until its
    // next present.
    if (connection == gDisplayManager->mainDisplay())
        RequestMainDisplayResolution(static_cast<unsigned>(width), static_cast<unsigned>(height));
    else
        connection->requestRenderingResolution(static_cast<float>(width), static_cast<float>(height));
}

// Unlike the functions above it builds nothing: it reads the stored screen size, taking 0 x 0
// without a main display, and leaves the scaling to TargetRenderingSizeFor.
void GetTargetRenderingSize(int* width, int* height)
{
    DisplayConnection* main = gDisplayManager != nullptr ? gDisplayManager->mainDisplay() : nullptr;
    const int systemW = main != nullptr ? static_cast<int>(main->screenSize.width) : 0;
    const int systemH = main != nullptr ? static_cast<int>(main->screenSize.height) : 0;
    TargetRenderingSizeFor(GetTargetResolutionSetting(), GetDeviceGeneration(), systemW, systemH, width, height);
}
