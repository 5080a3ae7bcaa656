#pragma once
// Float curves on "blendShape.<channel name>" drive a skinned mesh renderer's blend-shape
// weights: the name becomes its CRC-32 when the curve is prepared and the channel's index when it
// is bound to a renderer. Made and registered (class 137, custom type 20) by the renderer's class
// initialisation, freed by its cleanup.

#include "Runtime/Core/Modules/IAnimationBinding.h"

class BlendshapePropertyBinding : public IAnimationBinding
{
public:
    enum { kCustomBindingType = 20 };

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& path, bool isReferenceCurve, uint32_t& attribute) const override;
    int BindValue(Object& target, uint32_t attribute, uint32_t& boundAttribute) const override;
    std::string SerializedPathToCurveAttribute(Object& target, const char* path) const override;
    std::string CurveAttributeToSerializedPath(const BoundCurve& bound) const override;
};

void InitializeBlendshapePropertyBinding();
void CleanupBlendshapePropertyBinding();
