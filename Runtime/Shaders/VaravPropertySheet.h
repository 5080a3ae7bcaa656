#pragma once
// The saved form of a material's property values: texture environments, floats and colours by
// property name. It is what a material stores and what survives a change of shader; at run time
// the values live in a ShaderLang::PropertySheet, which this fills. The maps are ordered by the
// interned index of the name, so entries (and the stored form) follow the order in which the
// process first interned the names.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <cstdint>
#include <map>

class Object;
class TexEnvTexture;

namespace ShaderLang
{
class PropertySheet;
}

struct VaravTexEnv
{
    VaravTexEnv() : m_Scale(1.0f, 1.0f), m_Offset(0.0f, 0.0f), m_Texture(0) {}

    Vector2f m_Scale;
    Vector2f m_Offset;
    // Instance ID of the texture; 0 when none.
    int32_t m_Texture;
};

class VaravPropertySheet
{
public:
    typedef std::map<FastPropertyName, VaravTexEnv> TexEnvMap;
    typedef std::map<FastPropertyName, float> FloatMap;
    typedef std::map<FastPropertyName, ColorRGBAf> ColorMap;

    static const char* GetTypeString() { return "VaravPropertySheet"; }
    // Reading clears the maps first; a name stored twice in one map keeps its first entry.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The shader's properties the maps lack, with the shader's defaults; true when any was added.
    bool AddNewShaderProperties(const ShaderLang::PropertySheet& defaults);
    // The saved values of the properties the sheet holds; entries it lacks are ignored.
    void AssignDefinedPropertiesTo(ShaderLang::PropertySheet& sheet) const;
    // Every entry of other that this sheet lacks; existing entries stay.
    void AddMissingFrom(const VaravPropertySheet& other);

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;
};

// The texture side of an environment's reference: null when the instance ID does not resolve or
// names no texture.
TexEnvTexture* ResolveTexEnvTexture(int32_t instanceID);
// The object's texture side, or null.
TexEnvTexture* AsTexEnvTexture(Object* object);
