/*
 * Keeps the one KeyboardDelegate, whose members model the text inputs and the toolbar, and moves
 * them as the system's three keyboard notifications arrive. A session starts in show, which fills
 * the input and leaves showUI to the run loop; the notifications then place the row through
 * positionInput, and hide ends the session. The free functions at the end forward the engine's
 * calls and the user's keys to the instance. The hide-input setting and the status bar height are
 * file statics, so they can be set before an instance exists.
 */
#include "Classes/UI/Keyboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "Platform/HostKit/Log.h"
#include "Platform/HostKit/NotificationCenter.h"
#include "Platform/HostKit/Objects.h"
#include "Platform/HostKit/RunLoop.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Screen/ScreenManager.h"

const char* const kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
const char* const kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";

namespace
{
const char* const kKeyboardSource = "Classes/UI/Keyboard";
const float kToolbarHeight = 48.0f;

KeyboardDelegate* gInstance = nullptr;
bool gHideInput = false;
// Raised when the setting changes and cleared by updateInputHidden, which works out _inputHidden
// again only while it is raised.
bool gHideInputPending = false;
float gStatusBarHeight = 0.0f;

// The platform's assertion handler: it logs the failure and raises an internal inconsistency.
[[noreturn]] void AssertionFailure(const char* method, int line, const char* description)
{
    HostLog("*** Assertion failure in %s, %s:%d", method, kKeyboardSource, line);
    throw std::logic_error(description);
}

// The end frame of a keyboard notification in the game view's points; no frame or no game view
// gives a zero rectangle.
KeyboardRect EndFrameInGameView(const void* userInfo)
{
    KeyboardRect rect;
    const ShellDictionary* info = static_cast<const ShellDictionary*>(userInfo);
    const TouchView* view = GetTouchGameView();
    if (info == nullptr || view == nullptr)
        return rect;
    const auto found = info->find(kKeyboardFrameEndUserInfoKey);
    if (found == info->end())
        return rect;
    float x, y, w, h;
    // A space in the format matches any amount of white space, also none: "{{0, 264}, {320, 216}}"
    // gives x 0, y 264, w 320, h 216. Text that yields fewer than four numbers leaves the
    // rectangle zero.
    if (std::sscanf(found->second.c_str(), " {{%f , %f} , {%f , %f}}", &x, &y, &w, &h) != 4)
        return rect;
    // Only the origin moves from window points to view points, the size stays: with the view at y
    // 20, a window y of 264 becomes 244.
    rect.x = x - view->x;
    rect.y = y - view->y;
    rect.width = w;
    rect.height = h;
    return rect;
}

// The smallest rectangle around both: a keyboard {0, 264, 320, 216} and a toolbar {0, 216, 320,
// 48} give {0, 216, 320, 264}.
KeyboardRect Union(const KeyboardRect& a, const KeyboardRect& b)
{
    const float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const float right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return KeyboardRect{left, top, right - left, bottom - top};
}

// Types 4, 5 and 6 keep their input row even while the hide setting is on.
bool UsesHideInput(int keyboardType)
{
    return keyboardType == 0 || keyboardType == 1 || keyboardType == 2 || keyboardType == 3 || keyboardType == 7;
}
}

KeyboardDelegate::KeyboardDelegate()
{
    // gInstance is assigned only after the constructor returns, so it is still null here while the
    // first instance is being made.
    if (gInstance != nullptr)
        AssertionFailure("-[KeyboardDelegate init]", 128, "You can have only one instance of KeyboardDelegate");
    m_TextView.frame = KeyboardRect{0, 480, 480, 30};
    m_TextView.hidden = true;
    m_TextField.frame = KeyboardRect{0, 0, 120, 30};
    m_Toolbar.frame = KeyboardRect{0, 160, 320, 64};
    m_Toolbar.hidden = true;
    // The callbacks capture this, so their handles are kept for the destructor to remove them; a
    // callback left registered would run on a deleted object.
    m_Observers[0] = HostNotificationCenter::AddObserver(kKeyboardDidShowNotification, [this](const HostNotification& notification) {
        keyboardDidShow(&notification.UserInfo());
    });
    m_Observers[1] = HostNotificationCenter::AddObserver(kKeyboardWillHideNotification, [this](const HostNotification&) { keyboardWillHide(); });
    m_Observers[2] = HostNotificationCenter::AddObserver(kKeyboardDidChangeFrameNotification, [this](const HostNotification& notification) {
        keyboardDidChangeFrame(&notification.UserInfo());
    });
}

KeyboardDelegate::~KeyboardDelegate()
{
    for (unsigned long long observer : m_Observers)
        HostNotificationCenter::RemoveObserver(observer);
}

void KeyboardDelegate::Initialize()
{
    // Instance also creates the object on first use, so Initialize has to come before any call
    // that reaches it, such as KeyboardShow.
    if (gInstance != nullptr)
        AssertionFailure("+[KeyboardDelegate Initialize]", 113, "[KeyboardDelegate Initialize] called after creating keyboard");
    gInstance = new KeyboardDelegate();
}

KeyboardDelegate* KeyboardDelegate::Instance()
{
    if (gInstance == nullptr)
        gInstance = new KeyboardDelegate();
    return gInstance;
}

bool KeyboardDelegate::HasInstance() { return gInstance != nullptr; }

void KeyboardDelegate::StartReorientation()
{
    if (gInstance == nullptr || !gInstance->_active)
        return;
    if (gInstance->multiline)
        gInstance->m_TextView.hidden = true;
    gInstance->m_Toolbar.hidden = true;
}

void KeyboardDelegate::FinishReorientation()
{
    if (gInstance == nullptr || !gInstance->_active)
        return;
    if (gInstance->multiline)
        gInstance->m_TextView.hidden = false;
    gInstance->m_Toolbar.hidden = false;
    // Whatever the flag was before, the open input ends as first responder.
    gInstance->input().firstResponder = false;
    gInstance->input().firstResponder = true;
}

void KeyboardDelegate::Destroy()
{
    delete gInstance;
    gInstance = nullptr;
    gHideInput = false;
    gHideInputPending = false;
    gStatusBarHeight = 0.0f;
}

void KeyboardDelegate::show(const KeyboardShowParam& param)
{
    // The old session closes before any field changes, because hide picks the view to remove by
    // the old value of multiline. The done flag it sets is cleared again below.
    if (_active)
        hide();
    initialText = param.text != nullptr ? param.text : "";
    multiline = param.multiline;
    if (!multiline)
        m_TextField.placeholder = param.placeholder != nullptr ? param.placeholder : "";
    // input() chooses the view by multiline, which therefore has to be set by now.
    KeyboardInput& open = input();
    open.text = initialText;
    open.keyboardType = param.keyboardType;
    open.autocorrectionType = param.autocorrectionType;
    open.secureTextEntry = param.secure;
    open.keyboardAppearance = param.keyboardAppearance;
    // shouldHideInput reads the type and multiline, so both are stored before it is called.
    keyboardType = param.keyboardType;
    // Stays set from the first show on; until then keyboardDidShow does nothing and
    // keyboardWillHide only clears the area.
    m_HasInputView = true;
    shouldHideInput(gHideInput);
    // The keyboard's frame is not known yet; positionInput reveals the toolbar later through
    // updateInputHidden, unless the input is hidden.
    m_Toolbar.hidden = true;
    _done = false;
    _canceled = false;
    _active = true;
    // Destroy may run before the callback does, so the captured pointer is compared with gInstance
    // before any member is used.
    HostRunLoop::PerformAfterDelay([this] {
        if (gInstance == this)
            showUI();
    }, 0.0);
}

void KeyboardDelegate::showUI()
{
    m_Toolbar.inGameView = true;
    if (multiline)
        m_TextView.inGameView = true;
    input().firstResponder = true;
}

void KeyboardDelegate::hide()
{
    // Shares the notification's handler, so the area, the views and the active flag are reset at
    // once, without waiting for the system to report the hiding.
    keyboardWillHide();
    input().firstResponder = false;
    if (multiline)
        m_TextView.inGameView = false;
    m_Toolbar.inGameView = false;
    // Set only here: a keyboard that merely left the screen is inactive but not done.
    _done = true;
}

bool KeyboardDelegate::textFieldShouldReturn()
{
    hide();
    return true;
}

void KeyboardDelegate::textInputDone() { hide(); }

void KeyboardDelegate::textInputCancel()
{
    // From here on getText returns the initial text: opened with "abc" and edited to "abcd", a
    // cancelled keyboard reports "abc". It also counts as done, through hide.
    _canceled = true;
    hide();
}

std::string KeyboardDelegate::getText() const
{
    return _canceled ? initialText : (multiline ? m_TextView.text : m_TextField.text);
}

void KeyboardDelegate::setText(const std::string& text) { input().text = text; }

// Only stores the decision; updateInputHidden applies it to the toolbar and the return key.
// Multi-line input is never hidden.
void KeyboardDelegate::shouldHideInput(bool hide) { _inputHidden = !multiline && hide && UsesHideInput(keyboardType); }

void KeyboardDelegate::updateInputHidden()
{
    if (gHideInputPending)
    {
        shouldHideInput(gHideInput);
        gHideInputPending = false;
    }
    m_TextField.returnKeyType = _inputHidden ? 9 : 0;
    m_Toolbar.hidden = _inputHidden;
}

// Places the row above the keyboard's top edge y. For y 264 and width 320, a one-line row with a
// status bar of 20 gets its toolbar at 264 - 48 - 20 = 196 and a field 320 - 54 - 100 = 166 wide.
// Multi-line input above 300 DPI gets its toolbar at 216 and a text view 75 high at 141.
void KeyboardDelegate::positionInput(const KeyboardRect& keyboard, float x, float y)
{
    const float w = keyboard.width;
    if (multiline)
    {
        const ScreenManager* screen = GetScreenManagerPtr();
        const float height = screen != nullptr && screen->GetDPI() > 300.0f ? 75.0f : 100.0f;
        m_Toolbar.frame = KeyboardRect{0, y - kToolbarHeight, w, kToolbarHeight};
        m_TextView.frame = KeyboardRect{0, y - kToolbarHeight - height, w, height};
        m_TextView.hidden = false;
    }
    else
    {
        const float statusBar = std::trunc(gStatusBarHeight);
        m_Toolbar.frame = KeyboardRect{0, y - kToolbarHeight - statusBar, w, kToolbarHeight};
        m_TextField.frame.width = w - 54 - 100;
    }
    // The keyboard alone; area() adds the toolbar while that is visible.
    _area = KeyboardRect{x, y, w, keyboard.height};
    updateInputHidden();
}

KeyboardRect KeyboardDelegate::area() const { return m_Toolbar.hidden ? _area : Union(_area, m_Toolbar.frame); }

void KeyboardDelegate::keyboardDidShow(const void* userInfo)
{
    if (userInfo == nullptr || static_cast<const ShellDictionary*>(userInfo)->empty() || !m_HasInputView)
        return;
    const KeyboardRect frame = EndFrameInGameView(userInfo);
    positionInput(frame, frame.x, frame.y);
    _active = true;
}

void KeyboardDelegate::keyboardDidChangeFrame(const void* userInfo)
{
    _active = true;
    const KeyboardRect frame = EndFrameInGameView(userInfo);
    const TouchView* view = GetTouchGameView();
    const float viewHeight = view != nullptr ? view->height : 0.0f;
    // The top edge at or below the view's bottom means off screen: in a view 480 high, y 480 ends
    // here, while y 264 is positioned.
    if (frame.y >= viewHeight)
    {
        // The keyboard has left the screen: not active, but not done either.
        _active = false;
        m_Toolbar.hidden = true;
        m_TextView.hidden = true;
        return;
    }
    positionInput(frame, frame.x, frame.y);
}

void KeyboardDelegate::keyboardWillHide()
{
    _area = KeyboardRect();
    if (!m_HasInputView)
        return;
    m_Toolbar.hidden = true;
    m_TextView.hidden = true;
    _active = false;
}

void KeyboardShow(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text, const char* placeholder)
{
    // The values follow the field order of KeyboardShowParam, so a change there must be repeated
    // here. A type outside 0-7 becomes 0, and autocorrection turns into 0 for on and 1 for off.
    const KeyboardShowParam param = {text, placeholder, keyboardType >= 0 && keyboardType <= 7 ? keyboardType : 0,
                                     autocorrection ? 0 : 1, alert ? 1 : 0, multiline, secure};
    KeyboardDelegate::Instance()->show(param);
}

void KeyboardHide()
{
    // The check keeps a level load, which calls this through the player's services, from creating
    // a keyboard just to hide it.
    if (KeyboardDelegate::HasInstance())
        KeyboardDelegate::Instance()->hide();
}

void KeyboardSetText(const char* text) { KeyboardDelegate::Instance()->setText(text != nullptr ? text : ""); }
void KeyboardGetText(std::string& text) { text = KeyboardDelegate::Instance()->getText(); }
bool KeyboardIsActive() { return KeyboardDelegate::HasInstance() && KeyboardDelegate::Instance()->active(); }
bool KeyboardIsDone() { return KeyboardDelegate::HasInstance() && KeyboardDelegate::Instance()->done(); }
bool KeyboardWasCanceled() { return KeyboardDelegate::HasInstance() && KeyboardDelegate::Instance()->canceled(); }

void KeyboardSetInputHidden(bool hidden)
{
    // Stored even without a keyboard, as show reads it. An active one changes at once; otherwise
    // the pending flag waits for the next positionInput.
    gHideInput = hidden;
    gHideInputPending = true;
    if (KeyboardIsActive())
        KeyboardDelegate::Instance()->updateInputHidden();
}

// The setting as requested, not the state of the row: it is true for a multi-line input too, whose
// row stays visible.
bool KeyboardIsInputHidden() { return gHideInput; }

KeyboardRect GetKeyboardArea()
{
    KeyboardRect pixels;
    const TouchView* view = GetTouchGameView();
    ScreenManager* screen = GetScreenManagerPtr();
    if (!KeyboardDelegate::HasInstance() || view == nullptr || screen == nullptr || view->width <= 0.0f || view->height <= 0.0f)
        return pixels;
    // Points become pixels per axis: a 320 x 480 view on a 640 x 960 screen doubles both, so y 264
    // and height 216 give 528 and 432. The test above keeps the divisors positive.
    const KeyboardRect points = KeyboardDelegate::Instance()->area();
    const float scaleX = float(screen->GetWidth()) / view->width;
    const float scaleY = float(screen->GetHeight()) / view->height;
    pixels.x = 0.0f;
    pixels.y = points.y * scaleY;
    pixels.width = points.width * scaleX;
    pixels.height = points.height * scaleY;
    return pixels;
}

void KeyboardTypeText(const std::string& text)
{
    if (!KeyboardIsActive())
        return;
    KeyboardDelegate::Instance()->input().text += text;
}

void KeyboardPressReturn()
{
    if (!KeyboardIsActive())
        return;
    KeyboardDelegate* keyboard = KeyboardDelegate::Instance();
    // input() returns a reference to the member itself, so equal addresses mean multi-line input.
    // There Return adds a line; in the one-line field it finishes the input.
    if (&keyboard->input() == &keyboard->textView())
        keyboard->input().text += '\n';
    else
        keyboard->textFieldShouldReturn();
}

void KeyboardPressEscape()
{
    if (KeyboardIsActive())
        KeyboardDelegate::Instance()->textInputCancel();
}

// Takes effect when the row is next positioned; a row already shown does not move.
void SetKeyboardStatusBarHeight(float points) { gStatusBarHeight = points; }

void InstallKeyboardIntoPlayer() { GetLevelLoadServices().hideOnScreenKeyboard = &KeyboardHide; }
