#pragma once
// Animation curves on a script behaviour's "m_Enabled" switch the behaviour through SetEnabled,
// so that it joins and leaves its update managers as a script's own switch would.

#include "Runtime/Core/Modules/IAnimationBinding.h"

class MonoBehaviourPropertyBinding : public IAnimationBinding
{
public:
    enum { kCustomBindingType = 24 };

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const std::string& path, bool isReferenceCurve, uint32_t& attribute) const override;
    int BindValue(Object& target, uint32_t attribute, uint32_t& boundAttribute) const override;
    std::string SerializedPathToCurveAttribute(Object& target, const char* path) const override;
    std::string CurveAttributeToSerializedPath(const BoundCurve& bound) const override;
};

// From the behaviour class's initialisation and clean-up.
void RegisterMonoBehaviourPropertyBinding();
void UnregisterMonoBehaviourPropertyBinding();
