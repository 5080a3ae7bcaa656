#include "Platform/HostKit/Application.h"

#include "Platform/HostKit/Log.h"
#include "Platform/HostKit/NotificationCenter.h"
#include "Platform/HostKit/RunLoop.h"

namespace
{
std::map<std::string, ShellDelegateFactory>& ApplicationDelegateClasses()
{
    static std::map<std::string, ShellDelegateFactory> classes;
    return classes;
}

ShellApplicationDelegate* gDelegate = nullptr;
bool gActive = false;
bool gTerminating = false;
}

void RegisterShellDelegateClass(const std::string& name, ShellDelegateFactory factory)
{
    ApplicationDelegateClasses()[name] = std::move(factory);
}

ShellApplicationDelegate* GetShellApplicationDelegate() { return gDelegate; }

bool IsShellApplicationActive() { return gActive; }

void ShellApplicationTerminate()
{
    if (gDelegate == nullptr || gTerminating)
        return;
    gTerminating = true;
    if (gActive)
    {
        gActive = false;
        gDelegate->WillResignActive();
        HostNotificationCenter::Post("UIApplicationWillResignActiveNotification", gDelegate);
    }
    gDelegate->WillTerminate();
    HostNotificationCenter::Post("UIApplicationWillTerminateNotification", gDelegate);
    HostRunLoop::Stop();
}

int ShellApplicationMain(int argc, char** argv, const char* delegateClassName)
{
    auto found = ApplicationDelegateClasses().find(delegateClassName != nullptr ? delegateClassName : "");
    if (found == ApplicationDelegateClasses().end())
    {
        HostLog("Unable to instantiate the application delegate: no class named %s", delegateClassName);
        return 1;
    }
    std::unique_ptr<ShellApplicationDelegate> delegate = found->second();
    gDelegate = delegate.get();
    gTerminating = false;
    HostRunLoop::InstallTerminationSignals();
    HostRunLoop::SetTerminationHandler(&ShellApplicationTerminate);
    int status = 0;
    if (!gDelegate->DidFinishLaunching(ShellDictionary()))
        status = 1;
    else
    {
        HostNotificationCenter::Post("UIApplicationDidFinishLaunchingNotification", gDelegate);
        gActive = true;
        gDelegate->DidBecomeActive();
        HostNotificationCenter::Post("UIApplicationDidBecomeActiveNotification", gDelegate);
        if (!gTerminating)
            HostRunLoop::Run();
    }
    HostRunLoop::SetTerminationHandler(nullptr);
    gDelegate = nullptr;
    gActive = false;
    return status;
}
