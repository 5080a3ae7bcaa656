#pragma once
// Curves on renderers: reference curves on "m_Materials.Array.data[<slot>]" swap the material in
// a slot (custom type 21), float curves on "material.<name>" or "material.<name>.<component>"
// animate the renderer's own property values (custom type 22) without touching the shared
// materials. Both are made and registered for class 25 by the Renderer class initialisation and
// freed by its cleanup.

#include "Runtime/Core/Modules/IAnimationBinding.h"

class Renderer;

// Material-property attribute: kind in bits 31-30, component in 29-28, the name's hash (when
// generated) or the name's handle (when bound) in 27-0.
enum RendererMaterialPropertyKind
{
    kMaterialPropertyVectorComponent = 0,
    kMaterialPropertyColorComponent = 1,
    kMaterialPropertyFloat = 2
};

inline int GetMaterialPropertyKind(uint32_t attribute) { return int(attribute >> 30); }
inline int GetMaterialPropertyComponent(uint32_t attribute) { return int((attribute >> 28) & 3); }
inline uint32_t GetMaterialPropertyName(uint32_t attribute) { return attribute & 0x0FFFFFFFu; }

class RendererAnimationBinding : public IAnimationBinding
{
public:
    enum { kCustomBindingType = 21 };
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const std::string& path, bool isReferenceCurve, uint32_t& attribute) const override;
    int BindValue(Object& target, uint32_t attribute, uint32_t& boundAttribute) const override;
    std::string SerializedPathToCurveAttribute(Object&, const char*) const override { return std::string(); }
    std::string CurveAttributeToSerializedPath(const BoundCurve&) const override { return std::string(); }
};

// The renderer's own property values belong to its property block; the block's owner installs
// how a component is read (false when the block lacks the property) and written.
struct RendererPropertyValueHooks
{
    bool (*get)(Renderer& renderer, int kind, int nameHandle, int component, float& value);
    void (*set)(Renderer& renderer, int kind, int nameHandle, int component, float value);
};
RendererPropertyValueHooks& GetRendererPropertyValueHooks();

class RendererMaterialAnimationBinding : public IAnimationBinding
{
public:
    enum { kCustomBindingType = 22 };
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& path, bool isReferenceCurve, uint32_t& attribute) const override;
    int BindValue(Object& target, uint32_t attribute, uint32_t& boundAttribute) const override;
    std::string SerializedPathToCurveAttribute(Object&, const char*) const override { return std::string(); }
    std::string CurveAttributeToSerializedPath(const BoundCurve&) const override { return std::string(); }
};

void RegisterRendererAnimationBindings();
void UnregisterRendererAnimationBindings();
