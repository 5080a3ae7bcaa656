/*
 * Holds the state of keys, mouse and joysticks and answers questions about it by axis name. Within
 * a frame, device state is written first, ProcessInput then merges the joysticks and updates the
 * axes, queries follow, and EndFrame drops whatever belongs to that frame alone. Several axes may
 * carry one name, so the button queries accept a match from any of them and the value queries pick
 * the strongest. Of the manager's own members, just the axis list is transferred.
 */
#include "Runtime/Player/Input/InputManager.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
const TransferMetaFlags kAxesMetaFlags = 0x800;
InputManager::ModalWindowQuery gModalWindowQuery = nullptr;
}

InputManager::InputManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_TextFieldInput(false),
      m_EatKeyPressOnTextFieldFocus(true),
      m_IMECompositionMode(0),
      m_IMEIsSelected(false),
      m_ShouldQuit(false),
      m_SimulateMouseWithTouches(true)
{
    std::memset(m_JoystickPos, 0, sizeof(m_JoystickPos));
    // The presets look up key names, which works even before InitializeClass has run because a
    // lookup fills the name tables itself.
    MakeDefaultAxes();
}

void InputManager::InitializeClass()
{
    InitializeKeyNames();
}

void InputManager::CleanupClass()
{
    CleanupKeyNames();
}

// Appends 15 axes to whatever the list holds, so a caller that wants the defaults alone must clear
// it first, as ResetToDefaults does.
void InputManager::MakeDefaultAxes()
{
    InputAxis axis;
    axis = InputAxis("Horizontal");
    axis.MakeKeyPair(KeyNameToKeyCode("right"), KeyNameToKeyCode("left"), KeyNameToKeyCode("d"), KeyNameToKeyCode("a"));
    m_Axes.push_back(axis);
    axis = InputAxis("Vertical");
    axis.MakeKeyPair(KeyNameToKeyCode("up"), KeyNameToKeyCode("down"), KeyNameToKeyCode("w"), KeyNameToKeyCode("s"));
    m_Axes.push_back(axis);

    static const char* const kButtons[][3] = {
        {"Fire1", "left ctrl", "mouse 0"}, {"Fire2", "left alt", "mouse 1"}, {"Fire3", "left cmd", "mouse 2"},
        {"Jump", "space", ""}};
    for (const auto& button : kButtons)
    {
        axis = InputAxis(button[0]);
        axis.MakeButton(KeyNameToKeyCode(button[1]), KeyNameToKeyCode(button[2]));
        m_Axes.push_back(axis);
    }

    static const char* const kMouseAxes[] = {"Mouse X", "Mouse Y", "Mouse ScrollWheel"};
    for (int i = 0; i < 3; ++i)
    {
        axis = InputAxis(kMouseAxes[i]);
        axis.MakeMouseAxis(i);
        m_Axes.push_back(axis);
    }

    // These repeat the names of the key axes above on purpose: queries scan the whole list, so
    // "Horizontal" answers to both the arrow keys and the stick.
    axis = InputAxis("Horizontal");
    axis.MakeJoystickAxis(0);
    m_Axes.push_back(axis);
    axis = InputAxis("Vertical");
    axis.MakeJoystickAxis(1);
    // The sign is turned after the dead zone: a reading of 0.5 becomes about 0.38 and is then
    // reported as about -0.38.
    axis.m_Invert = true;
    m_Axes.push_back(axis);

    static const char* const kJoystickButtons[][2] = {{"Fire1", "joystick button 0"},
                                                      {"Fire2", "joystick button 1"},
                                                      {"Fire3", "joystick button 2"},
                                                      {"Jump", "joystick button 3"}};
    for (const auto& button : kJoystickButtons)
    {
        axis = InputAxis(button[0]);
        axis.MakeButton(KeyNameToKeyCode(button[1]), 0);
        m_Axes.push_back(axis);
    }
}

void InputManager::CheckConsistency()
{
    ResetInputState();
}

void InputManager::ResetToDefaults()
{
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultAxes();
}

// Pressed and released bits record changes, so repeated down reports for a held key do not count
// as new presses. A key that goes down and up within one frame ends with its state bit clear but
// both change bits set, and GetKey still reports it as held for that frame.
void InputManager::SetKeyState(int code, bool down)
{
    if (!IsValidKeyCode(code))
        return;
    if (down && !m_CurrentKeyState[code])
        m_ThisFrameKeyDown[code] = true;
    if (!down && m_CurrentKeyState[code])
        m_ThisFrameKeyUp[code] = true;
    // Must come last, since both tests above compare against the previous state.
    m_CurrentKeyState[code] = down;
}

void InputManager::SetJoystickAxisValue(int row, int column, float value)
{
    if (row < 0 || row >= kJoystickRowCount || column < 0 || column >= kJoystickAxisCount)
        return;
    // A value written to row 0 lasts until the next ProcessInput, which rebuilds that row from the
    // others.
    m_JoystickPos[row][column] = value;
}

float InputManager::GetJoystickAxisValue(int row, int column) const
{
    if (row < 0 || row >= kJoystickRowCount || column < 0 || column >= kJoystickAxisCount)
        return 0.0f;
    return m_JoystickPos[row][column];
}

bool InputManager::IsAxisKeyIn(const InputAxis& axis, const KeyBits& bits) const
{
    // The range check is needed because indexing a bitset does not check bounds, and an axis holds
    // its codes as plain integers.
    for (int code : {axis.m_PositiveButton, axis.m_NegativeButton, axis.m_AltPositiveButton, axis.m_AltNegativeButton})
        if (code != 0 && IsValidKeyCode(code) && bits[code])
            return true;
    return false;
}

// Unlike the pressed and released queries, this one does not look at the axis type, so a mouse or
// joystick axis that has keys assigned counts too. Including the pressed bits keeps a tap shorter
// than a frame from being missed.
bool InputManager::GetButton(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name == name && (IsAxisKeyIn(axis, m_CurrentKeyState) || IsAxisKeyIn(axis, m_ThisFrameKeyDown)))
            return true;
    return false;
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Type == InputAxis::kKeyOrButton && axis.m_Name == name && IsAxisKeyIn(axis, m_ThisFrameKeyDown))
            return true;
    return false;
}

// One released key is enough, even while another key of the same button stays down. With "left
// ctrl" held and "mouse 0" let go, "Fire1" is reported as released and as held in the same frame.
bool InputManager::GetButtonUp(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Type == InputAxis::kKeyOrButton && axis.m_Name == name && IsAxisKeyIn(axis, m_ThisFrameKeyUp))
            return true;
    return false;
}

// Among axes of one name the value of largest magnitude wins; on a tie the earlier axis keeps it.
float InputManager::GetAxis(const std::string& name) const
{
    // Starting from 0 also gives the answer for a name that no axis has. With a key axis at 0.4
    // and a stick at -0.7, the result is -0.7, sign included.
    float value = 0.0f;
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name == name && std::fabs(axis.GetValue()) > std::fabs(value))
            value = axis.GetValue();
    return value;
}

// Just key axes skip their smoothing here. Joystick values still have the dead zone and mouse
// values the sensitivity applied, because GetValueRaw returns the processed value for them.
float InputManager::GetAxisRaw(const std::string& name) const
{
    float value = 0.0f;
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name == name && std::fabs(axis.GetValueRaw()) > std::fabs(value))
            value = axis.GetValueRaw();
    return value;
}

bool InputManager::GetEatKeyPressOnTextFieldFocus() const
{
    if (m_EatKeyPressOnTextFieldFocus)
        return true;
    // With no query installed the answer is false. The query pointer is shared by the whole
    // process, not kept per manager.
    return gModalWindowQuery != nullptr && gModalWindowQuery();
}

void InputManager::SetModalWindowQuery(ModalWindowQuery query)
{
    gModalWindowQuery = query;
}

void InputManager::ProcessInput()
{
    float* merged = m_JoystickPos[0];
    // Row 0 starts from zero on each update; otherwise an old peak would stay after every stick
    // had returned to rest.
    for (int c = 0; c < kJoystickAxisCount; ++c)
        merged[c] = 0.0f;
    // For each axis the joystick pushed furthest wins: 0.3 on one and -0.8 on another merge to
    // -0.8. This has to finish before the axes update, since those with joystick number 0 read row
    // 0.
    for (int row = 1; row < kJoystickRowCount; ++row)
        for (int c = 0; c < kJoystickAxisCount; ++c)
            if (std::fabs(m_JoystickPos[row][c]) > std::fabs(merged[c]))
                merged[c] = m_JoystickPos[row][c];

    // Each axis fetches its manager through GetInputManagerPtr, so it sees the row merged above
    // when this object is the one in the manager table.
    for (InputAxis& axis : m_Axes)
        axis.Update();
}

// Call this once the frame's readers are done. Held keys and joystick positions survive, as they
// describe a lasting state; a mouse delta left in place would keep moving the axes after the mouse
// had stopped.
void InputManager::EndFrame()
{
    m_ThisFrameKeyDown.reset();
    m_ThisFrameKeyUp.reset();
    m_MouseDelta = Vector3f(0.0f, 0.0f, 0.0f);
    m_InputString.clear();
}

// Keys are dropped without a released bit. If a key was physically down, its later up report finds
// the state bit already clear and raises nothing, while a further down report counts as a new
// press.
void InputManager::ResetInputState()
{
    for (InputAxis& axis : m_Axes)
        axis.ResetValue();
    m_CurrentKeyState.reset();
    m_ThisFrameKeyDown.reset();
    m_ThisFrameKeyUp.reset();
    std::memset(m_JoystickPos, 0, sizeof(m_JoystickPos));
    m_MouseDelta = Vector3f(0.0f, 0.0f, 0.0f);
}

template <class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The manager holds no references.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
        transfer.Transfer(m_Axes, "m_Axes", kAxesMetaFlags);
}

IMPLEMENT_OBJECT_CLASS(InputManager)
IMPLEMENT_OBJECT_SERIALIZE(InputManager)

// An axis of no number moves every control that reads it by no number.
const StoredFieldRange kInputManagerRanges[] = {
    StoredFinite("m_Axes.gravity", 0.0, 1e6),
    StoredFinite("m_Axes.dead", 0.001, 1e6),
    StoredFinite("m_Axes.sensitivity", 0.1, 1e6),
};
// The first figure of each entry, 0.0, 0.001 and 0.1, equals what the InputAxis constructor gives
// that field.
REGISTER_STORED_FIELD_RANGES(InputManager, kInputManagerRanges)

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetManagerFromTable(kInputManager));
}

// Requires a manager in the table. Code that may run without one uses the pointer form and tests
// it, as InputAxis::Update does.
InputManager& GetInputManager()
{
    return *GetInputManagerPtr();
}
