#pragma once
// Curves of the animation layer reach the state of other modules' components through bindings:
// a binding turns a curve's path into a 32-bit attribute when the curve is prepared, binds that
// attribute to a target object, and then reads and writes the value. Each binding is registered
// for a class id and a custom binding type with the animation layer's generic binding cache,
// which installs its registration here; without it registrations are dropped. Main thread.

#include <cstdint>
#include <string>

class Object;

// A curve bound to its target: the attribute BindValue produced and the target component.
struct BoundCurve
{
    uint32_t attribute = 0;
    Object* targetObject = nullptr;
};

enum
{
    // BindValue's type tag of a float value; a class id names an object reference.
    kBindFloatValue = 100002,
    kBindFailed = -1
};

class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() {}
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundCurve& bound) const = 0;
    virtual bool GenerateBinding(const std::string& path, bool isReferenceCurve, uint32_t& attribute) const = 0;
    // The value's type tag, kBindFailed when the target has nothing to bind.
    virtual int BindValue(Object& target, uint32_t attribute, uint32_t& boundAttribute) const = 0;
    virtual std::string SerializedPathToCurveAttribute(Object& target, const char* path) const = 0;
    virtual std::string CurveAttributeToSerializedPath(const BoundCurve& bound) const = 0;
};

namespace GenericBindingCache
{
// A null binding takes the registration back.
typedef void (*RegisterFunction)(int classID, int customBindingType, IAnimationBinding* binding);
void SetRegisterFunction(RegisterFunction function);
void RegisterIAnimationBinding(int classID, int customBindingType, IAnimationBinding* binding);
} // namespace GenericBindingCache
