/*
 * Turns keys, mouse movement or a joystick axis into one number per virtual control, and reads and
 * writes that control's configuration. The Make functions preset an axis for one kind of source,
 * and Update then recomputes its value from the state the input manager holds. Key axes integrate
 * over time, so their last value feeds the next one; mouse and joystick axes are computed afresh
 * on each update. Update needs the manager's pressed bits, mouse delta and merged joystick row to
 * be in place already. The current value and raw value are not part of the stored data.
 */
#include "Runtime/Player/Input/InputAxis.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyNames.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
const TransferMetaFlags kKeyFieldMetaFlags = 0x800;

// Code 0 means that no key is assigned. It is also a valid index into the key bits, so without
// this test an unassigned slot would follow bit 0.
bool Held(const InputManager& input, int code)
{
    return code != 0 && input.GetKey(code);
}

// Stored as key names; a name the table does not know reads as no key, and a code without a name
// writes as an empty name.
template <class TransferFunction>
void TransferKeyName(TransferFunction& transfer, int32_t& code, const char* name)
{
    std::string text;
    if constexpr (TransferFunction::IsWriting())
        text = KeyCodeToName(code);
    // The text is filled beforehand when writing and decoded afterwards when reading, so one call
    // serves both directions. For code 32 the stored text is "space", and reading "space" gives 32
    // again.
    transfer.Transfer(text, name, kKeyFieldMetaFlags);
    if constexpr (TransferFunction::IsReading())
        code = KeyNameToKeyCode(text);
}
}

InputAxis::InputAxis(const std::string& name)
    : m_Name(name),
      m_PositiveButton(0),
      m_NegativeButton(0),
      m_AltPositiveButton(0),
      m_AltNegativeButton(0),
      m_JoyNum(0),
      m_Type(kKeyOrButton),
      m_Value(0.0f),
      m_RawValue(0.0f),
      m_Axis(0),
      m_Gravity(0.0f),
      m_Dead(0.001f),
      m_Sensitivity(0.1f),
      m_Snap(false),
      m_Invert(false)
{
}

// Sensitivity and gravity are rates per second: at 3, a held key takes a third of a second to go
// from 0 to 1, and a released one takes as long to fall back. With a frame of 0.02 s each step is
// 0.06.
void InputAxis::MakeKeyPair(int positive, int negative, int altPositive, int altNegative)
{
    m_PositiveButton = positive;
    m_NegativeButton = negative;
    m_AltPositiveButton = altPositive;
    m_AltNegativeButton = altNegative;
    m_Type = kKeyOrButton;
    m_Sensitivity = 3.0f;
    m_Gravity = 3.0f;
    m_Snap = true;
}

// The rate of 1000 makes the ramp vanish in practice: a frame of 0.02 s would add 20, which Update
// limits to 1. A frame of 0.001 s or longer goes from 0 to 1, or back, in one update.
void InputAxis::MakeButton(int positive, int altPositive)
{
    m_PositiveButton = positive;
    m_AltPositiveButton = altPositive;
    m_NegativeButton = 0;
    m_AltNegativeButton = 0;
    m_Type = kKeyOrButton;
    m_Sensitivity = 1000.0f;
    m_Gravity = 1000.0f;
    m_Snap = false;
}

void InputAxis::MakeMouseAxis(int axis)
{
    m_Type = kMouseMovement;
    m_Axis = axis;
    m_Dead = 0.0f;
    m_Sensitivity = 0.1f;
}

// The joystick number is left alone, so a newly built axis keeps 0 and reads the row that merges
// all joysticks.
void InputAxis::MakeJoystickAxis(int axis)
{
    m_Type = kJoystickAxis;
    m_Axis = axis;
    m_Gravity = 0.0f;
    m_Dead = 0.19f;
    m_Sensitivity = 1.0f;
    m_Snap = false;
    m_Invert = false;
}

void InputAxis::Update()
{
    InputManager* input = GetInputManagerPtr();
    // Without a manager the axis keeps its last value instead of dropping to 0.
    if (input == nullptr)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    // A zero time step stops the ramps of key axes; joystick and mouse values do not depend on it.
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;

    // The stored value carries the inversion from the previous update. It is undone here so that
    // the ramp, snap and limits below work in the key's own direction; otherwise an inverted key
    // axis would ramp from the wrong side of zero. The end of the function applies it again.
    if (m_Invert)
        m_Value = -m_Value;

    switch (m_Type)
    {
    case kJoystickAxis:
    {
        m_RawValue = input->GetJoystickAxisValue(m_JoyNum, m_Axis);
        // The dead zone and the limit apply after scaling. With sensitivity 1 and dead zone 0.19,
        // a reading of 0.1 gives 0, and 0.5 gives (0.5 - 0.19) / 0.81, about 0.38. Subtracting the
        // dead zone lets the value grow from 0 at its edge instead of jumping to 0.19.
        const float v = m_RawValue * m_Sensitivity;
        // The limit comes before the dead zone, so a value past 1 is exactly 1.
        if (v > 1.0f)
            m_Value = 1.0f;
        else if (v < -1.0f)
            m_Value = -1.0f;
        else if (v > -m_Dead && v < m_Dead)
            m_Value = 0.0f;
        else if (v > 0.0f)
            m_Value = (v - m_Dead) / (1.0f - m_Dead);
        else
            m_Value = -((-v - m_Dead) / (1.0f - m_Dead));
        break;
    }
    case kMouseMovement:
    {
        const Vector3f& delta = input->GetMouseDelta();
        const float d = m_Axis == 1 ? delta.y : (m_Axis == 0 ? delta.x : delta.z);
        m_RawValue = d;
        // The delta already covers one frame, so it is neither multiplied by the time step nor
        // limited to 1: a delta of 50 at sensitivity 0.1 gives 5.
        m_Value = d * m_Sensitivity;
        break;
    }
    case kKeyOrButton:
    {
        const bool positive = Held(*input, m_PositiveButton) || Held(*input, m_AltPositiveButton);
        const bool negative = Held(*input, m_NegativeButton) || Held(*input, m_AltNegativeButton);
        m_RawValue = 0.0f;
        // Opposite keys held together freeze the smoothed value where it is, while the raw value
        // stays at the 0 set just above.
        if (positive && negative)
            break;
        if (positive)
        {
            // Snapping spends this update on reaching zero; the climb towards 1 starts with the
            // next one.
            if (m_Snap && m_Value < 0.0f)
                m_Value = 0.0f;
            else
            {
                m_Value += dt * m_Sensitivity;
                // While the value is still on the opposite side, gravity speeds up the return.
                // From -0.5 with both rates at 3 and a step of 0.02 s, the value becomes -0.44 and
                // then -0.38.
                if (m_Value < 0.0f)
                    m_Value += dt * m_Gravity;
            }
            if (m_Value > 1.0f)
                m_Value = 1.0f;
            m_RawValue = 1.0f;
        }
        else if (negative)
        {
            if (m_Snap && m_Value > 0.0f)
                m_Value = 0.0f;
            else
            {
                m_Value -= dt * m_Sensitivity;
                if (m_Value > 0.0f)
                    m_Value -= dt * m_Gravity;
            }
            if (m_Value < -1.0f)
                m_Value = -1.0f;
            m_RawValue = -1.0f;
        }
        else if (m_Gravity != 0.0f)
        {
            const float fall = dt * m_Gravity;
            // The fall stops at zero, so a large step cannot carry the value to the other side.
            if (m_Value > 0.0f)
                m_Value = m_Value - fall < 0.0f ? 0.0f : m_Value - fall;
            else if (m_Value < 0.0f)
                m_Value = m_Value + fall > 0.0f ? 0.0f : m_Value + fall;
        }
        break;
    }
    default:
        break;
    }

    if (m_Invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}

// The order of these calls is the order of the fields in the binary data, so moving one changes
// the format.
template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_DescriptiveName, "descriptiveName");
    transfer.Transfer(m_DescriptiveNegativeName, "descriptiveNegativeName");
    TransferKeyName(transfer, m_NegativeButton, "negativeButton");
    TransferKeyName(transfer, m_PositiveButton, "positiveButton");
    TransferKeyName(transfer, m_AltNegativeButton, "altNegativeButton");
    TransferKeyName(transfer, m_AltPositiveButton, "altPositiveButton");
    transfer.Transfer(m_Gravity, "gravity");
    transfer.Transfer(m_Dead, "dead");
    transfer.Transfer(m_Sensitivity, "sensitivity", kKeyFieldMetaFlags);
    transfer.Transfer(m_Snap, "snap");
    transfer.Transfer(m_Invert, "invert");
    // Two one-byte flags come just before; the padding brings the integers that follow back to an
    // aligned position.
    transfer.Align();
    transfer.Transfer(m_Type, "type", kKeyFieldMetaFlags);
    transfer.Transfer(m_Axis, "axis");
    transfer.Transfer(m_JoyNum, "joyNum");
}

// The template body is visible in this source file alone, so each kind of transfer used elsewhere
// needs its instantiation here.
template void InputAxis::Transfer(BinaryReadTransfer&);
template void InputAxis::Transfer(BinaryWriteTransfer&);
template void InputAxis::Transfer(ReferenceRemapTransfer&);
template void InputAxis::Transfer(TypeTreeTransfer&);
