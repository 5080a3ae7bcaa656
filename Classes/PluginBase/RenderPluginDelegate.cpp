/*
 * Passes what happens to the application and its main display on to plug-in delegates by two
 * routes. Life-cycle notifications come through the host notification center, which the base
 * mainDisplayInited joins and the destructor leaves. Surface, orientation, frame and activity
 * calls are made directly on a delegate; the array delegate repeats them on its elements in array
 * order through callSelectorOnArray. RespondsTo decides on both routes for everything optional, so
 * a subclass that overrides a handler must also answer for its selector to be called.
 */
#include "Classes/PluginBase/RenderPluginDelegate.h"

#include <stdexcept>

#include "Platform/HostKit/Log.h"
#include "Platform/HostKit/Objects.h"

namespace
{
std::shared_ptr<RenderPluginDelegate> gRenderDelegate;
}

RenderPluginDelegate::~RenderPluginDelegate()
{
    // Each observer's callback holds a bare pointer to this delegate, so the observers must be
    // gone before the object is.
    for (HostNotificationCenter::ObserverId observer : m_Observers)
        HostNotificationCenter::RemoveObserver(observer);
}

void RenderPluginDelegate::mainDisplayInited(VaravRenderingSurface* surface)
{
    m_MainDisplaySurface = surface;
    RegisterAppDelegateListener(this, m_Observers);
}

void RegisterAppDelegateListener(RenderPluginDelegate* listener, std::vector<HostNotificationCenter::ObserverId>& observers)
{
    typedef void (RenderPluginDelegate::*Handler)(const HostNotification&);
    static const struct
    {
        RenderPluginSelector selector;
        const char* notification;
        Handler handler;
    } kHandlers[] = {
        {kDidFinishLaunching, "UIApplicationDidFinishLaunchingNotification", &RenderPluginDelegate::didFinishLaunching},
        {kDidBecomeActive, "UIApplicationDidBecomeActiveNotification", &RenderPluginDelegate::didBecomeActive},
        {kWillResignActive, "UIApplicationWillResignActiveNotification", &RenderPluginDelegate::willResignActive},
        {kDidEnterBackground, "UIApplicationDidEnterBackgroundNotification", &RenderPluginDelegate::didEnterBackground},
        {kWillEnterForeground, "UIApplicationWillEnterForegroundNotification", &RenderPluginDelegate::willEnterForeground},
        {kWillTerminate, "UIApplicationWillTerminateNotification", &RenderPluginDelegate::willTerminate},
    };
    if (listener == nullptr)
        return;
    for (const auto& entry : kHandlers)
    {
        if (!listener->RespondsTo(entry.selector))
            continue;
        const Handler handler = entry.handler;
        // The handler is a pointer to a virtual member, so the call reaches a subclass's override.
        // The listener is captured unowned; the ids collected here are what lets the subscription
        // be ended.
        observers.push_back(HostNotificationCenter::AddObserver(
            entry.notification, [listener, handler](const HostNotification& notification) { (listener->*handler)(notification); }));
    }
}

template <class Call>
void RenderPluginArrayDelegate::callSelectorOnArray(RenderPluginSelector selector, Call call)
{
    // A copy: a receiver may change the array while it is told.
    const std::vector<std::shared_ptr<PluginObject>> elements = m_DelegateArray;
    for (const std::shared_ptr<PluginObject>& element : elements)
    {
        // Checked as the walk reaches it, so elements ahead of a null or foreign one have already
        // had the call when the exception leaves.
        if (element == nullptr || !element->ConformsToRenderPluginDelegate())
        {
            HostLog("*** Assertion failure in -[RenderPluginArrayDelegate callSelectorOnArray:], Classes/PluginBase/RenderPluginDelegate");
            throw std::logic_error("only render delegates can be added to RenderPluginArrayDelegate");
        }
        RenderPluginDelegate* receiver = static_cast<RenderPluginDelegate*>(element.get());
        // The value -1 matches no enumerator and marks a mandatory call: RespondsTo is not asked.
        if (selector == static_cast<RenderPluginSelector>(-1) || receiver->RespondsTo(selector))
            call(*receiver);
    }
}

void RenderPluginArrayDelegate::mainDisplayInited(VaravRenderingSurface* surface)
{
    // The base call keeps the surface but subscribes nothing for the array itself: its RespondsTo
    // admits selectors below kDidFinishLaunching, which is 8, and those in the handler table run
    // from 8 to 13.
    RenderPluginDelegate::mainDisplayInited(surface);
    // Required of every element, so sent to each.
    callSelectorOnArray(static_cast<RenderPluginSelector>(-1), [surface](RenderPluginDelegate& d) { d.mainDisplayInited(surface); });
}

void RenderPluginArrayDelegate::onBeforeMainDisplaySurfaceRecreate(const RenderingSurfaceParams* params)
{
    callSelectorOnArray(kOnBeforeMainDisplaySurfaceRecreate, [params](RenderPluginDelegate& d) { d.onBeforeMainDisplaySurfaceRecreate(params); });
}

void RenderPluginArrayDelegate::onAfterMainDisplaySurfaceRecreate()
{
    callSelectorOnArray(kOnAfterMainDisplaySurfaceRecreate, [](RenderPluginDelegate& d) { d.onAfterMainDisplaySurfaceRecreate(); });
}

void RenderPluginArrayDelegate::onOrientationChange(int orientation)
{
    callSelectorOnArray(kOnOrientationChange, [orientation](RenderPluginDelegate& d) { d.onOrientationChange(orientation); });
}

void RenderPluginArrayDelegate::onFrameResolved()
{
    callSelectorOnArray(kOnFrameResolved, [](RenderPluginDelegate& d) { d.onFrameResolved(); });
}

void RenderPluginArrayDelegate::onDidBecomeActive()
{
    callSelectorOnArray(kOnDidBecomeActive, [](RenderPluginDelegate& d) { d.onDidBecomeActive(); });
}

void RenderPluginArrayDelegate::onWillResignActive()
{
    callSelectorOnArray(kOnWillResignActive, [](RenderPluginDelegate& d) { d.onWillResignActive(); });
}

void RenderPluginArrayDelegate::onDidReceiveMemoryWarning()
{
    callSelectorOnArray(kOnDidReceiveMemoryWarning, [](RenderPluginDelegate& d) { d.onDidReceiveMemoryWarning(); });
}

void RenderPluginArrayDelegate::onWillTerminate()
{
    callSelectorOnArray(kOnWillTerminate, [](RenderPluginDelegate& d) { d.onWillTerminate(); });
}

RenderPluginDelegate* GetShellRenderDelegate()
{
    return gRenderDelegate.get();
}

void SetShellRenderDelegate(std::shared_ptr<RenderPluginDelegate> delegate)
{
    // Releases the share in the previous delegate, which may destroy it here; a pointer got
    // earlier from GetShellRenderDelegate does not keep it alive.
    gRenderDelegate = std::move(delegate);
}
