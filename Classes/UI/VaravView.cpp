/*
 * Carries a size change from the view down to its layer and touch area, and later into the main
 * display's GL surface. SetBounds passes the new size through each class in turn, so view, layer
 * and touch view hold the same numbers. A layout pass that finds a new size only raises
 * _recreateView; the rebuild waits for didRotate or recreateGLESSurfaceIfNeeded, which both go
 * through recreateGLESSurface, and that lowers the flag. Layout therefore has to run before
 * didRotate. Touch events take a separate path straight to the touch slots.
 */
#include "Classes/UI/VaravView.h"

#include "Classes/EngineInterface.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/UI/VaravAppController.h"
#include "Classes/Varav/DisplayManager.h"
#include "Classes/Varav/GlesHelper.h"
#include "Platform/HostKit/NotificationCenter.h"

void UIView::SetBounds(float width, float height)
{
    m_BoundsWidth = width;
    m_BoundsHeight = height;
}

// Sizes the layer directly, because the UIView constructor stores its bounds without going through
// SetBounds.
GLView::GLView(float width, float height) : UIView(width, height)
{
    m_Layer.boundsWidth = width;
    m_Layer.boundsHeight = height;
}

void GLView::SetBounds(float width, float height)
{
    UIView::SetBounds(width, height);
    m_Layer.boundsWidth = width;
    m_Layer.boundsHeight = height;
}

void GLView::SetContentScaleFactor(float scale)
{
    UIView::SetContentScaleFactor(scale);
    m_Layer.contentsScale = scale;
}

// The remembered surface size starts equal to the bounds, so a first layout with unchanged bounds
// asks for no rebuild.
VaravView::VaravView(float width, float height) : GLView(width, height), _surfaceWidth(width), _surfaceHeight(height)
{
    multipleTouchEnabled = true;
    exclusiveTouch = true;
    m_TouchView.width = width;
    m_TouchView.height = height;
}

// Clears the registered touch view only if it is this one; a view registered since then stays in
// place.
VaravView::~VaravView()
{
    // The touch slots would otherwise measure touches in a view that is gone.
    if (GetTouchGameView() == &m_TouchView)
        SetTouchGameView(nullptr);
}

void VaravView::SetBounds(float width, float height)
{
    GLView::SetBounds(width, height);
    m_TouchView.width = width;
    m_TouchView.height = height;
}

void VaravView::touchesBegan(std::span<const PlatformTouch* const> touches, const UIEvent& event)
{
    UpdateTouchSlotsFromEvent(touches, event.allTouches);
}

void VaravView::touchesMoved(std::span<const PlatformTouch* const> touches, const UIEvent& event)
{
    UpdateTouchSlotsFromEvent(touches, event.allTouches);
}

void VaravView::touchesEnded(std::span<const PlatformTouch* const> touches, const UIEvent& event)
{
    UpdateTouchSlotsFromEvent(touches, event.allTouches);
}

void VaravView::touchesCancelled(std::span<const PlatformTouch* const> touches, const UIEvent& event)
{
    UpdateTouchSlotsFromEvent(touches, event.allTouches);
}

void SendTouchesToView(VaravView& view, int phase, std::span<const PlatformTouch* const> touches,
                       std::span<const PlatformTouch* const> all)
{
    // The event merely refers to the caller's touches and ends with this call, so a touch method
    // must not keep it.
    const UIEvent event{all};
    switch (phase)
    {
    case kTouchBegan: view.touchesBegan(touches, event); break;
    case kTouchEnded: view.touchesEnded(touches, event); break;
    case kTouchCancelled: view.touchesCancelled(touches, event); break;
    default: view.touchesMoved(touches, event); break;
    }
}

void VaravView::layoutSubviews()
{
    // With a remembered 320 x 480, bounds of 480 x 320 store the new size and raise the flag. The
    // flag stays up through later layouts until recreateGLESSurface runs.
    if (BoundsWidth() != _surfaceWidth || BoundsHeight() != _surfaceHeight)
    {
        _surfaceWidth = BoundsWidth();
        _surfaceHeight = BoundsHeight();
        _recreateView = true;
    }
    GLView::layoutSubviews();
}

void VaravView::recreateGLESSurfaceIfNeeded()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (main == nullptr)
        return;
    int width = 0, height = 0;
    GetScreenSizeForShell(&width, &height);
    const int samples = GetAntiAliasingSamples(0);
    const VaravRenderingSurface& surface = main->surface;
    // Without multisample support recreateSurface stores 0 samples whatever was asked. Comparing
    // the counts there would report a mismatch on each call and rebuild the surface again and
    // again.
    const bool samplesMatch = !GetShellGfxCapabilities().appleMultisampleSupported || surface.msaaSamples == samples;
    if (surface.use32bitColor == UseDisplayBuffer32Bit() && surface.use24bitDepth == UseDepthBuffer24Bit() &&
        static_cast<int>(surface.targetW) == width && static_cast<int>(surface.targetH) == height && samplesMatch && !_recreateView)
        return;
    recreateGLESSurface();
}

void VaravView::recreateGLESSurface()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    // The device made the main display's context; without it there is nothing to draw into yet.
    if (IsGraphicsInitialized() && main != nullptr && main->surface.context != nullptr)
    {
        int width = 0, height = 0;
        GetScreenSizeForShell(&width, &height);
        // Built afresh from the current settings and passed to the delegate by pointer before use,
        // so changes the delegate makes reach recreateSurface.
        RenderingSurfaceParams params = {GetAntiAliasingSamples(0), width, height, UseDisplayBuffer32Bit(), UseDepthBuffer24Bit(), false};
        RenderPluginDelegate* delegate = GetShellRenderDelegate();
        if (delegate != nullptr && delegate->RespondsTo(kOnBeforeMainDisplaySurfaceRecreate))
            delegate->onBeforeMainDisplaySurfaceRecreate(&params);
        main->recreateSurface(params);
        if (delegate != nullptr && delegate->RespondsTo(kOnAfterMainDisplaySurfaceRecreate))
            delegate->onAfterMainDisplaySurfaceRecreate();
        // The new surface holds a whole frame before it is next presented.
        if (IsEngineStarted())
        {
            SetFirstFrameInProgress(true);
            // Set again before the tick, since the rebuild may have replaced the buffers the
            // engine was drawing into.
            SetRenderTargetToVaravBuffers(&main->surface);
            GetVaravAppControllerEngine().playerLoopTick();
            FinishGfxDeviceRendering();
            SetFirstFrameInProgress(false);
        }
    }
    // Lowered even when the block above was skipped. A size that still differs is found by
    // recreateGLESSurfaceIfNeeded, which compares the surface's own target size.
    _recreateView = false;
}

// The new orientation is stored before anyone is told, so the delegate and the observers already
// read it from contentOrientation.
void VaravView::willRotateTo(int orientation)
{
    _curOrientation = orientation;
    RenderPluginDelegate* delegate = GetShellRenderDelegate();
    if (delegate != nullptr && delegate->RespondsTo(kOnOrientationChange))
        delegate->onOrientationChange(orientation);
    SetCurrentOrientationFromShell(orientation);
    HostNotificationCenter::Post("kVaravViewWillRotate", this);
}

void VaravView::didRotate()
{
    // A half turn that leaves the bounds as they were raises no flag, so it goes straight to the
    // notification.
    if (_recreateView)
    {
        recreateGLESSurface();
        GetVaravAppControllerEngine().playerLoopTick();
    }
    HostNotificationCenter::Post("kVaravViewDidRotate", this);
}
