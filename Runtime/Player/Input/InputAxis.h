#pragma once
// One named virtual control of the input manager: a value driven by up to four keys or mouse
// buttons (type 0), by a mouse axis (type 1) or by a joystick axis (type 2). Several axes may share
// a name; the manager combines them. Held by value in the manager's list; updated once per frame.

#include <cstdint>
#include <string>

class InputAxis
{
public:
    enum Type
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2
    };

    InputAxis() : InputAxis(std::string()) {}
    explicit InputAxis(const std::string& name);

    virtual void Update();
    float GetValue() const { return m_Value; }
    // Keys report their unsmoothed direction; other types their processed value.
    float GetValueRaw() const { return m_Type == kKeyOrButton ? m_RawValue : m_Value; }
    void ResetValue() { m_Value = m_RawValue = 0.0f; }

    void MakeKeyPair(int positive, int negative, int altPositive, int altNegative);
    void MakeButton(int positive, int altPositive);
    void MakeMouseAxis(int axis);
    void MakeJoystickAxis(int axis);

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::string m_Name;
    std::string m_DescriptiveName;
    std::string m_DescriptiveNegativeName;
    int32_t m_PositiveButton;
    int32_t m_NegativeButton;
    int32_t m_AltPositiveButton;
    int32_t m_AltNegativeButton;
    int32_t m_JoyNum;
    int32_t m_Type;
    float m_Value;
    float m_RawValue;
    int32_t m_Axis;
    float m_Gravity;
    float m_Dead;
    float m_Sensitivity;
    bool m_Snap;
    bool m_Invert;
};
