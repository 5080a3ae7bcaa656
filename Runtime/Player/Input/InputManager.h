#pragma once
// The input manager (slot 1 of the manager table): the configured axes and the current input
// state. The platform layer writes key, mouse and joystick state into it between frames; the
// player loop updates the axes once per frame, clears the per-frame state at the end of the frame
// and clears everything when a text field starts taking the keyboard. Main thread only.
//
// Key codes outside 0-569 have no room in the bit sets: they are ignored when written and read as
// not held.

#include <bitset>
#include <string>
#include <vector>

#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Player/Input/InputAxis.h"
#include "Runtime/Player/Input/KeyNames.h"

class InputManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager, 13)
public:
    typedef std::bitset<kKeyCodeCount> KeyBits;
    enum { kJoystickAxisCount = 20 };

    InputManager(MemoryLabel label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void ResetToDefaults() override;

    static void InitializeClass();
    static void CleanupClass();

    // Platform layer.
    void SetKeyState(int code, bool down);
    void SetJoystickAxisValue(int row, int column, float value);
    float GetJoystickAxisValue(int row, int column) const;
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    void SetMouseDelta(const Vector3f& delta) { m_MouseDelta = delta; }
    void SetInputString(const std::string& text) { m_InputString = text; }

    // Queries by axis name.
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;

    // Queries by key code: held = key-state bit or pressed bit; down = pressed; up = released.
    bool GetKey(int code) const { return IsValidKeyCode(code) && (m_CurrentKeyState[code] || m_ThisFrameKeyDown[code]); }
    bool GetKeyDown(int code) const { return IsValidKeyCode(code) && m_ThisFrameKeyDown[code]; }
    bool GetKeyUp(int code) const { return IsValidKeyCode(code) && m_ThisFrameKeyUp[code]; }
    bool GetAnyKey() const { return m_CurrentKeyState.any() || m_ThisFrameKeyDown.any(); }
    bool GetAnyKeyDown() const { return m_ThisFrameKeyDown.any(); }

    // Player loop.
    void ProcessInput();
    void EndFrame();
    void ResetInputState();

    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    const Vector3f& GetMouseDelta() const { return m_MouseDelta; }
    const std::string& GetInputString() const { return m_InputString; }
    std::string& GetCompositionString() { return m_CompositionString; }
    Vector2f& GetCompositionCursorPos() { return m_CompositionCursorPos; }
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool value) { m_TextFieldInput = value; }
    // Without the flag, whether the GUI shows a modal window decides; that test is the GUI's to give.
    bool GetEatKeyPressOnTextFieldFocus() const;
    void SetEatKeyPressOnTextFieldFocus(bool value) { m_EatKeyPressOnTextFieldFocus = value; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    bool GetIMEIsSelected() const { return m_IMEIsSelected; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool value) { m_SimulateMouseWithTouches = value; }
    bool ShouldQuit() const { return m_ShouldQuit; }
    void QuitApplication() { m_ShouldQuit = true; }
    void CancelQuitApplication() { m_ShouldQuit = false; }

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const KeyBits& GetKeyState() const { return m_CurrentKeyState; }
    const KeyBits& GetKeysPressed() const { return m_ThisFrameKeyDown; }
    const KeyBits& GetKeysReleased() const { return m_ThisFrameKeyUp; }

    typedef bool (*ModalWindowQuery)();
    static void SetModalWindowQuery(ModalWindowQuery query);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    bool IsAxisKeyIn(const InputAxis& axis, const KeyBits& bits) const;
    void MakeDefaultAxes();

    std::vector<InputAxis> m_Axes;
    KeyBits m_CurrentKeyState;
    KeyBits m_ThisFrameKeyDown;
    KeyBits m_ThisFrameKeyUp;
    Vector3f m_MouseDelta;
    Vector2f m_MousePosition;
    // Row 0 merges all joysticks; rows 1-11 are one joystick each.
    float m_JoystickPos[kJoystickRowCount][kJoystickAxisCount];
    std::string m_InputString;
    std::string m_CompositionString;
    Vector2f m_CompositionCursorPos;
    bool m_TextFieldInput;
    bool m_EatKeyPressOnTextFieldFocus;
    int m_IMECompositionMode;
    bool m_IMEIsSelected;
    bool m_ShouldQuit;
    bool m_SimulateMouseWithTouches;
};

InputManager& GetInputManager();
InputManager* GetInputManagerPtr();
