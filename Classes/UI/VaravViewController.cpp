/*
 * Answers the system's rotation and status bar questions from the engine's settings, and carries
 * out a rotation on the view. The policy functions are entered into a ShellClass under their
 * selectors, and attemptRotationToDeviceOrientation asks them through send. When they allow a new
 * orientation, it calls the will-rotate step, stores the orientation and calls the did-rotate
 * step, in that order. Those two steps also switch the shared animation flag, which is on again
 * after the second.
 */
#include "Classes/UI/VaravViewController.h"

#include "Classes/EngineInterface.h"
#include "Classes/UI/VaravView.h"
#include "Platform/HostKit/BundleInfo.h"
#include "Platform/HostKit/SystemVersion.h"

namespace
{
// Shared by the whole application; it may be off only between the two rotation steps, unless
// someone else sets it.
bool gAnimationsEnabled = true;

// The mask bit of an interface orientation, from the screen manager's autorotation bit.
const struct
{
    // For orientation n the autorotation bit is 1 << (n - 1) and the mask is 1 << n: orientation 3
    // has bit 4 and mask 8. Rows must stay in orientation order, because other code reads row n -
    // 1 directly.
    int autorotationBit;
    unsigned mask;
    int interfaceOrientation;
} kOrientations[] = {{1, 2, 1}, {2, 4, 2}, {4, 8, 3}, {8, 16, 4}};

long ShouldAutorotateToInterfaceOrientation(long interfaceOrientation)
{
    const int requested = GetRequestedOrientationForShell();
    // 5 is the automatic setting: the answer then comes from the autorotation bits instead of one
    // fixed orientation.
    if (requested == 5)
    {
        for (const auto& entry : kOrientations)
            if (entry.interfaceOrientation == interfaceOrientation)
                return IsAutorotationAllowed(entry.autorotationBit) ? 1 : 0;
        return 0;
    }
    // A fixed request permits exactly one orientation. A value outside 1-4 converts to 1, so it
    // permits portrait.
    return ConvertToIosScreenOrientation(requested) == interfaceOrientation ? 1 : 0;
}

long SupportedInterfaceOrientations(long)
{
    const int requested = GetRequestedOrientationForShell();
    if (requested == 5)
    {
        unsigned mask = 0;
        for (const auto& entry : kOrientations)
            if (IsAutorotationAllowed(entry.autorotationBit))
                mask |= entry.mask;
        // Stays 0 when no autorotation bit is allowed, and attemptRotationToDeviceOrientation then
        // leaves the orientation alone.
        return mask;
    }
    if (requested >= 1 && requested <= 4)
        return kOrientations[requested - 1].mask;
    // The portrait mask, matching the fallback of ConvertToIosScreenOrientation.
    return 2;
}

long ShouldAutorotate(long) { return GetRequestedOrientationForShell() == 5 ? 1 : 0; }

long PrefersStatusBarHidden(long)
{
    const std::string* value = GetBundleInfoValue("UIStatusBarHidden");
    // A missing key counts as hidden; the bar shows only when the key is there and reads as false.
    return value == nullptr || BundleInfoBool(*value) ? 1 : 0;
}

long PreferredStatusBarStyle(long)
{
    const std::string* value = GetBundleInfoValue("UIStatusBarStyle");
    return value != nullptr && (*value == "UIStatusBarStyleBlackOpaque" || *value == "UIStatusBarStyleBlackTranslucent") ? 1 : 0;
}
}

int ConvertToIosScreenOrientation(int orientation)
{
    return orientation >= 1 && orientation <= 4 ? orientation : 1;
}

int ConvertToVaravScreenOrientation(int interfaceOrientation)
{
    return interfaceOrientation >= 1 && interfaceOrientation <= 4 ? interfaceOrientation : 1;
}

bool ShellClass::addMethod(const std::string& selector, ShellMethodImp imp, const std::string& encoding)
{
    // emplace does not overwrite, so a class that registered its own version of a selector first
    // keeps it when the shell adds its methods later.
    return m_Methods.emplace(selector, Method{encoding, imp}).second;
}

const ShellClass::Method* ShellClass::method(const std::string& selector) const
{
    auto found = m_Methods.find(selector);
    return found != m_Methods.end() ? &found->second : nullptr;
}

// A 0 can also be a method's real answer; respondsTo tells the two cases apart.
long ShellClass::send(const std::string& selector, long argument) const
{
    const Method* found = method(selector);
    return found != nullptr ? found->imp(argument) : 0;
}

ShellClass& GetVaravDefaultViewControllerClass()
{
    // One table for the whole program, made on the first call, so methods added here count for
    // every VaravDefaultViewController.
    static ShellClass controllerClass;
    return controllerClass;
}

void AddViewControllerRotationHandling(ShellClass& controllerClass, const std::string& systemVersion)
{
    if (CompareVersionTexts(systemVersion, "6.0") < 0)
        controllerClass.addMethod("shouldAutorotateToInterfaceOrientation:", &ShouldAutorotateToInterfaceOrientation, "c12@0:4i8");
    controllerClass.addMethod("supportedInterfaceOrientations", &SupportedInterfaceOrientations, "I8@0:4");
    controllerClass.addMethod("shouldAutorotate", &ShouldAutorotate, "c8@0:4");
}

void AddStatusBarSupport(ShellClass& controllerClass)
{
    controllerClass.addMethod("prefersStatusBarHidden", &PrefersStatusBarHidden, "c8@0:4");
    controllerClass.addMethod("preferredStatusBarStyle", &PreferredStatusBarStyle, "i8@0:4");
}

void VaravViewControllerBase::willRotateToInterfaceOrientation(int toInterfaceOrientation, double)
{
    // Without OS autorotation, animations are off until didRotateFromInterfaceOrientation turns
    // them on again.
    SetViewAnimationsEnabled(UseOSAutorotation());
    if (_varavView != nullptr)
        _varavView->willRotateTo(ConvertToVaravScreenOrientation(toInterfaceOrientation));
}

void VaravViewControllerBase::didRotateFromInterfaceOrientation(int)
{
    // Layout comes first: when view is the game view, layoutSubviews raises the flag that
    // didRotate reads to decide on a rebuild.
    if (view != nullptr)
        view->layoutSubviews();
    if (_varavView != nullptr)
        _varavView->didRotate();
    SetViewAnimationsEnabled(true);
}

void VaravViewControllerBase::attemptRotationToDeviceOrientation()
{
    const ShellClass& policy = controllerClass();
    const int requested = GetRequestedOrientationForShell();
    // The device itself does not turn on this host: the requested orientation, or, under
    // automatic rotation, the first one the policy allows, stands for where it points.
    int target = ConvertToIosScreenOrientation(requested);
    bool allowed = false;
    if (policy.respondsTo("supportedInterfaceOrientations"))
    {
        const long mask = policy.send("supportedInterfaceOrientations");
        // Under automatic rotation an orientation that is still allowed is kept. The lookup needs
        // interfaceOrientation to be within 1-4.
        if (requested == 5 && (mask & kOrientations[interfaceOrientation - 1].mask) != 0)
            return;
        // A fixed request stops at its own row, automatic rotation at the first allowed one. With
        // 5 requested, portrait current and only 3 and 4 allowed, the mask is 8 | 16 = 24; 24 & 2
        // is 0, so the search runs and picks 3.
        for (const auto& entry : kOrientations)
            if (requested == 5 ? (mask & entry.mask) != 0 : entry.interfaceOrientation == target)
            {
                target = entry.interfaceOrientation;
                allowed = (mask & entry.mask) != 0;
                break;
            }
    }
    else if (policy.respondsTo("shouldAutorotateToInterfaceOrientation:"))
        allowed = policy.send("shouldAutorotateToInterfaceOrientation:", target) != 0;
    if (!allowed || target == interfaceOrientation)
        return;
    // The will-rotate step still sees the old orientation in the field, the did-rotate step the
    // new one.
    const int from = interfaceOrientation;
    willRotateToInterfaceOrientation(target, 0.0);
    interfaceOrientation = target;
    didRotateFromInterfaceOrientation(from);
}

bool AreViewAnimationsEnabled() { return gAnimationsEnabled; }
void SetViewAnimationsEnabled(bool enabled) { gAnimationsEnabled = enabled; }
