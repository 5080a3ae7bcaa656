/*
 * Takes events from the host window on the run loop and turns them into touches and keyboard
 * input. Pointer events go to the pointer source, which calls back through ToGameView with touches
 * for the game view; key events go straight to the keyboard. gSource is nonzero while the input is
 * running.
 */
#include "Classes/UI/WindowInput.h"

#include "Classes/UI/Keyboard.h"
#include "Classes/UI/VaravAppController.h"
#include "Classes/UI/VaravView.h"
#include "Platform/EAGL/HostWindow.h"
#include "Platform/HostKit/RunLoop.h"
#include "Classes/Host/PointerTouches.h"
#include "Runtime/Player/Input/TouchInput.h"

namespace
{
HostRunLoop::SourceId gSource = 0;

// Without a game view the touches still reach the slots directly, so an open touch can end after
// the view is gone.
void ToGameView(int phase, std::span<const PlatformTouch* const> changed, std::span<const PlatformTouch* const> all)
{
    if (VaravView* view = GetVaravViewForShell())
        SendTouchesToView(*view, phase, changed, all);
    else
        UpdateTouchSlotsFromEvent(changed, all);
}

void DrainWindowEvents()
{
    HostWindowEvent event;
    // Reads until no event is left, so one wake-up deals with the whole backlog.
    while (HostWindow::NextEvent(event))
        DeliverWindowEvent(event);
}
}

void StartWindowInput()
{
    if (HostWindow::ConnectionFd() < 0)
        return;
    // A run loop reset between tests may have dropped the source already.
    HostRunLoop::RemoveInputSource(gSource);
    gSource = HostRunLoop::AddInputSource(HostWindow::ConnectionFd(), &DrainWindowEvents, &HostWindow::HasBufferedEvents);
    SetPointerTouchSink(&ToGameView);
}

void StopWindowInput()
{
    // Leaves the touch sink alone when the input was not started.
    if (gSource == 0)
        return;
    HostRunLoop::RemoveInputSource(gSource);
    gSource = 0;
    SetPointerTouchSink(nullptr);
}

bool IsWindowInputRunning() { return gSource != 0; }

void DeliverWindowEvent(const HostWindowEvent& event)
{
    const VaravView* view = GetVaravViewForShell();
    // At scale 2 the pixel (200, 100) becomes the point (100, 50). Without a view, or with a scale
    // of 0 or less, pixels count as points.
    const float scale = view != nullptr && view->ContentScaleFactor() > 0.0f ? view->ContentScaleFactor() : 1.0f;
    const float x = event.x / scale, y = event.y / scale;
    switch (event.kind)
    {
    case HostWindowEvent::kPointerPressed: PointerPressed(x, y, event.time); break;
    case HostWindowEvent::kPointerMoved: PointerMoved(x, y, event.time); break;
    case HostWindowEvent::kPointerReleased: PointerReleased(x, y, event.time); break;
    case HostWindowEvent::kPointerCancelled: PointerCancelled(event.time); break;
    case HostWindowEvent::kText: KeyboardTypeText(event.text); break;
    case HostWindowEvent::kReturn: KeyboardPressReturn(); break;
    case HostWindowEvent::kEscape: KeyboardPressEscape(); break;
    }
}
