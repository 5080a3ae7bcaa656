#pragma once
// The on-screen keyboard and the shell's input row above it: a one-line text field on a toolbar,
// or for multi-line input a text view above a toolbar. The engine polls it every frame for its
// text, whether it is still active, whether the user finished or cancelled, and the area it
// covers. The views are a plain model (frames in the game view's points, hidden flags, whether
// they are in the game view); the keyboard's own frame arrives through the system's keyboard
// notifications on the default notification centre, whose user information carries the end frame
// under "UIKeyboardFrameEndUserInfoKey" as "{{x, y}, {width, height}}" in window points.
//
// Keyboard types 0-7 are the platform's; hide input applies to single-line types 0-3 and 7.
// Main thread.

#include <string>

struct KeyboardRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct KeyboardView
{
    KeyboardRect frame;
    bool hidden = false;
    bool inGameView = false;
};

struct KeyboardInput : KeyboardView
{
    std::string text;
    std::string placeholder;
    int keyboardType = 0;
    int autocorrectionType = 0;
    int keyboardAppearance = 0;
    bool secureTextEntry = false;
    // 0 default, 9 done.
    int returnKeyType = 0;
    bool firstResponder = false;
};

struct KeyboardShowParam
{
    const char* text;
    const char* placeholder;
    int keyboardType;
    int autocorrectionType;
    int keyboardAppearance;
    bool multiline;
    bool secure;
};

extern const char* const kKeyboardDidShowNotification;
extern const char* const kKeyboardWillHideNotification;
extern const char* const kKeyboardDidChangeFrameNotification;
extern const char* const kKeyboardFrameEndUserInfoKey;

class KeyboardDelegate
{
public:
    // A second call reports an assertion failure and throws; the first instance stays in use.
    static void Initialize();
    static KeyboardDelegate* Instance();
    static bool HasInstance();
    // Around a rotation: the input row goes while the view turns and then takes the keys again.
    static void StartReorientation();
    static void FinishReorientation();
    // Between tests: the instance and the hide-input setting go.
    static void Destroy();

    void show(const KeyboardShowParam& param);
    void showUI();
    void hide();
    bool textFieldShouldReturn();
    void textInputDone();
    void textInputCancel();
    std::string getText() const;
    void setText(const std::string& text);
    void shouldHideInput(bool hide);
    void updateInputHidden();
    void positionInput(const KeyboardRect& keyboard, float x, float y);
    KeyboardRect area() const;
    bool active() const { return _active; }
    bool done() const { return _done; }
    bool canceled() const { return _canceled; }

    const KeyboardInput& textField() const { return m_TextField; }
    const KeyboardInput& textView() const { return m_TextView; }
    const KeyboardView& toolbar() const { return m_Toolbar; }
    bool inputHidden() const { return _inputHidden; }
    // The open input: the text view while multi-line, else the text field.
    KeyboardInput& input() { return multiline ? m_TextView : m_TextField; }

private:
    KeyboardDelegate();
    ~KeyboardDelegate();
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    void keyboardDidShow(const void* userInfo);
    void keyboardWillHide();
    void keyboardDidChangeFrame(const void* userInfo);

    KeyboardInput m_TextView;
    KeyboardInput m_TextField;
    KeyboardView m_Toolbar;
    bool m_HasInputView = false;
    std::string initialText;
    int keyboardType = 0;
    bool multiline = false;
    bool _inputHidden = false;
    bool _active = false;
    bool _done = false;
    bool _canceled = false;
    KeyboardRect _area;
    unsigned long long m_Observers[3] = {};
};

// The engine's keyboard forwarders.
void KeyboardShow(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text, const char* placeholder);
void KeyboardHide();
void KeyboardSetText(const char* text);
void KeyboardGetText(std::string& text);
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
void KeyboardSetInputHidden(bool hidden);
bool KeyboardIsInputHidden();
// The area the keyboard covers in screen pixels: its rectangle in the game view's points scaled
// by the screen's size over the game view's, x always 0; empty without a keyboard or a game view.
KeyboardRect GetKeyboardArea();

// The user at the keyboard, for the touch sources (a scripted input file, a window's keys): typed
// text edits the open keyboard's input, Return finishes a one-line input, Escape cancels.
void KeyboardTypeText(const std::string& text);
void KeyboardPressReturn();
void KeyboardPressEscape();

// The host's status bar, whose height keeps the one-line row clear of it (0: hidden).
void SetKeyboardStatusBarHeight(float points);
// A level load hides the keyboard.
void InstallKeyboardIntoPlayer();
