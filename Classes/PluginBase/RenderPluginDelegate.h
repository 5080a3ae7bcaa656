#pragma once
// What a native rendering plug-in is told about the main display's rendering surface: that
// graphics are ready (required), and, when it answers them, before and after each recreation of
// the surface, each change of the engine orientation, and each frame resolved for presentation.
// The application delegate holds one receiver; the array delegate forwards every notification to
// several, in order, each only the notifications it answers. None is attached in this application.
// Main thread.

#include <memory>
#include <vector>

#include "Platform/HostKit/NotificationCenter.h"

struct VaravRenderingSurface;
struct RenderingSurfaceParams;

// The optional notifications, for the question whether a receiver answers one.
enum RenderPluginSelector
{
    kOnBeforeMainDisplaySurfaceRecreate,
    kOnAfterMainDisplaySurfaceRecreate,
    kOnOrientationChange,
    kOnFrameResolved,
    kOnDidBecomeActive,
    kOnWillResignActive,
    kOnDidReceiveMemoryWarning,
    kOnWillTerminate,
    // The application's life-cycle handlers a delegate may have.
    kDidFinishLaunching,
    kDidBecomeActive,
    kWillResignActive,
    kDidEnterBackground,
    kWillEnterForeground,
    kWillTerminate,
};

// Any object a plug-in hands to the shell; only render delegates conform to the protocol.
class PluginObject
{
public:
    virtual ~PluginObject() = default;
    virtual bool ConformsToRenderPluginDelegate() const { return false; }
};

class RenderPluginDelegate : public PluginObject
{
public:
    ~RenderPluginDelegate() override;
    bool ConformsToRenderPluginDelegate() const override { return true; }
    // Which optional notifications and life-cycle handlers this class has; none here.
    virtual bool RespondsTo(RenderPluginSelector selector) const { return false; }

    // Keeps the surface and observes the life-cycle notifications the delegate has handlers for.
    virtual void mainDisplayInited(VaravRenderingSurface* surface);
    virtual void onBeforeMainDisplaySurfaceRecreate(const RenderingSurfaceParams* params) {}
    virtual void onAfterMainDisplaySurfaceRecreate() {}
    virtual void onOrientationChange(int orientation) {}
    virtual void onFrameResolved() {}
    virtual void onDidBecomeActive() {}
    virtual void onWillResignActive() {}
    virtual void onDidReceiveMemoryWarning() {}
    virtual void onWillTerminate() {}
    virtual void didFinishLaunching(const HostNotification& notification) {}
    virtual void didBecomeActive(const HostNotification& notification) {}
    virtual void willResignActive(const HostNotification& notification) {}
    virtual void didEnterBackground(const HostNotification& notification) {}
    virtual void willEnterForeground(const HostNotification& notification) {}
    virtual void willTerminate(const HostNotification& notification) {}

    VaravRenderingSurface* mainDisplaySurface() const { return m_MainDisplaySurface; }

protected:
    VaravRenderingSurface* m_MainDisplaySurface = nullptr;
    std::vector<HostNotificationCenter::ObserverId> m_Observers;
};

class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    // It answers every notification, and passes on only what each element answers; it has no
    // life-cycle handlers of its own.
    bool RespondsTo(RenderPluginSelector selector) const override { return selector < kDidFinishLaunching; }

    void mainDisplayInited(VaravRenderingSurface* surface) override;
    void onBeforeMainDisplaySurfaceRecreate(const RenderingSurfaceParams* params) override;
    void onAfterMainDisplaySurfaceRecreate() override;
    void onOrientationChange(int orientation) override;
    void onFrameResolved() override;
    void onDidBecomeActive() override;
    void onWillResignActive() override;
    void onDidReceiveMemoryWarning() override;
    void onWillTerminate() override;

    const std::vector<std::shared_ptr<PluginObject>>& delegateArray() const { return m_DelegateArray; }
    void setDelegateArray(std::vector<std::shared_ptr<PluginObject>> array) { m_DelegateArray = std::move(array); }

private:
    // Every element must be a render delegate (a failed assertion otherwise); each that answers
    // the selector gets the call.
    template <class Call>
    void callSelectorOnArray(RenderPluginSelector selector, Call call);

    std::vector<std::shared_ptr<PluginObject>> m_DelegateArray;
};

// Subscribes the listener to the application notifications for which it has a handler.
void RegisterAppDelegateListener(RenderPluginDelegate* listener, std::vector<HostNotificationCenter::ObserverId>& observers);

// The application delegate's render delegate; none by default.
RenderPluginDelegate* GetShellRenderDelegate();
void SetShellRenderDelegate(std::shared_ptr<RenderPluginDelegate> delegate);
