#pragma once
// The application object of the host: it makes the delegate named at start, tells it that the
// application launched and became active, runs the main run loop, and on SIGINT or SIGTERM tells
// it that the application resigns active and then terminates. After each of these calls the
// default notification centre posts the matching "UIApplication...Notification" (did finish
// launching, did become active, will resign active, will terminate). Main thread.

#include <functional>
#include <map>
#include <memory>
#include <string>

typedef std::map<std::string, std::string> ShellDictionary;

class ShellApplicationDelegate
{
public:
    virtual ~ShellApplicationDelegate() = default;
    virtual bool DidFinishLaunching(const ShellDictionary& launchOptions) { return true; }
    virtual void DidBecomeActive() {}
    virtual void WillResignActive() {}
    virtual void DidEnterBackground() {}
    virtual void WillEnterForeground() {}
    virtual void DidReceiveMemoryWarning() {}
    virtual void WillTerminate() {}
    virtual bool OpenURL(const std::string* url, const std::string* sourceApplication, const std::string* annotation)
    {
        return false;
    }
};

typedef std::function<std::unique_ptr<ShellApplicationDelegate>()> ShellDelegateFactory;
void RegisterShellDelegateClass(const std::string& name, ShellDelegateFactory factory);

// Makes the delegate of that class, launches, activates and runs until the application ends;
// 0 then, 1 when no class of that name is registered or the launch is refused.
int ShellApplicationMain(int argc, char** argv, const char* delegateClassName);

// The delegate of the running application; null outside ShellApplicationMain.
ShellApplicationDelegate* GetShellApplicationDelegate();

// Resign active (when active), terminate, and end the run loop; ShellApplicationMain then returns.
void ShellApplicationTerminate();
bool IsShellApplicationActive();
