#pragma once
// The root view controller of the game view and its rotation policy. The policy is not written as
// methods of the controller's class: the shell adds them to the class at run time, each with its
// selector and type encoding, choosing them by system version, so that the system asks the
// engine's screen settings whether and where to rotate. Before 6.0 the system asks
// shouldAutorotateToInterfaceOrientation:; later it asks supportedInterfaceOrientations and
// shouldAutorotate. Main thread.

#include <map>
#include <string>

class UIView;
class VaravView;

// The engine's orientations 1-4 and the system's interface orientations 1-4 are the same numbers;
// anything else counts as portrait.
int ConvertToIosScreenOrientation(int orientation);
int ConvertToVaravScreenOrientation(int interfaceOrientation);

// The methods of a class that can be added at run time. Each answers an integer; the one argument
// is the interface orientation where the method takes one.
typedef long (*ShellMethodImp)(long argument);
class ShellClass
{
public:
    struct Method
    {
        std::string encoding;
        ShellMethodImp imp;
    };
    // False, leaving the method there, when the class has one of that selector already.
    bool addMethod(const std::string& selector, ShellMethodImp imp, const std::string& encoding);
    bool respondsTo(const std::string& selector) const { return m_Methods.count(selector) != 0; }
    // The method of that selector; null when the class has none.
    const Method* method(const std::string& selector) const;
    // 0 for a selector the class does not answer.
    long send(const std::string& selector, long argument = 0) const;
    void removeAllMethods() { m_Methods.clear(); }

private:
    std::map<std::string, Method> m_Methods;
};

ShellClass& GetVaravDefaultViewControllerClass();
// The rotation methods for the system version: shouldAutorotateToInterfaceOrientation: before
// 6.0, then supportedInterfaceOrientations and shouldAutorotate always.
void AddViewControllerRotationHandling(ShellClass& controllerClass, const std::string& systemVersion);
// prefersStatusBarHidden and preferredStatusBarStyle from the bundle's keys.
void AddStatusBarSupport(ShellClass& controllerClass);

class VaravViewControllerBase
{
public:
    virtual ~VaravViewControllerBase() = default;
    virtual ShellClass& controllerClass() = 0;

    void assignVaravView(VaravView* view) { _varavView = view; }
    void willRotateToInterfaceOrientation(int interfaceOrientation, double duration);
    void didRotateFromInterfaceOrientation(int fromInterfaceOrientation);
    // The system's question after an allowed orientation changed: rotates to the requested
    // orientation when the class's policy allows it.
    void attemptRotationToDeviceOrientation();

    UIView* view = nullptr;
    bool wantsFullScreenLayout = false;
    // The system's interface orientation, 1-4.
    int interfaceOrientation = 1;

protected:
    VaravView* _varavView = nullptr;
};

class VaravDefaultViewController : public VaravViewControllerBase
{
public:
    ShellClass& controllerClass() override { return GetVaravDefaultViewControllerClass(); }
};

// Whether view animations run (UIView's setAnimationsEnabled:).
bool AreViewAnimationsEnabled();
void SetViewAnimationsEnabled(bool enabled);
