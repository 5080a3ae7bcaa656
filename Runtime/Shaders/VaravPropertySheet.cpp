#include "Runtime/Shaders/VaravPropertySheet.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/TexEnvTexture.h"

#include <vector>

namespace
{
const TransferMetaFlags kTransferAsArrayEntryMetaFlag = 0x200000;
enum { kTextureClassID = 27 };

// The type-tree names of the stored records; the values travel as plain fields.
struct TextureReference
{
    static const char* GetPPtrTypeString() { return "PPtr<Texture>"; }
    static int GetClassIDStatic() { return kTextureClassID; }
};

struct StoredVector2
{
    float x, y;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

struct StoredColor
{
    float r, g, b, a;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

struct StoredTexEnv
{
    PPtr<TextureReference> texture;
    StoredVector2 scale, offset;
    static const char* GetTypeString() { return "VaravTexEnv"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "m_Texture");
        transfer.Transfer(scale, "m_Scale", kTransferAsArrayEntryMetaFlag);
        transfer.Transfer(offset, "m_Offset", kTransferAsArrayEntryMetaFlag);
    }
};

template <class Value>
struct StoredPair
{
    FastPropertyName first;
    Value second;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// A map stored as an array of pairs in key order.
template <class Value>
struct StoredMap
{
    std::vector<StoredPair<Value>> entries;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(entries);
    }
};

StoredTexEnv ToStored(const VaravTexEnv& env)
{
    StoredTexEnv s;
    s.texture.SetInstanceID(env.m_Texture);
    s.scale = StoredVector2{env.m_Scale.x, env.m_Scale.y};
    s.offset = StoredVector2{env.m_Offset.x, env.m_Offset.y};
    return s;
}
VaravTexEnv FromStored(const StoredTexEnv& s)
{
    VaravTexEnv env;
    env.m_Texture = s.texture.GetInstanceID();
    env.m_Scale = Vector2f(s.scale.x, s.scale.y);
    env.m_Offset = Vector2f(s.offset.x, s.offset.y);
    return env;
}
StoredColor ToStored(const ColorRGBAf& c) { return StoredColor{c.r, c.g, c.b, c.a}; }
ColorRGBAf FromStored(const StoredColor& s) { return ColorRGBAf(s.r, s.g, s.b, s.a); }
float ToStored(float f) { return f; }
float FromStored(float f) { return f; }

template <class TransferFunction, class Map, class Stored>
void TransferMap(TransferFunction& transfer, Map& map, const char* name)
{
    StoredMap<Stored> stored;
    if (!transfer.IsReading())
    {
        stored.entries.reserve(map.size());
        for (const typename Map::value_type& entry : map)
            stored.entries.push_back(StoredPair<Stored>{entry.first, ToStored(entry.second)});
    }
    transfer.Transfer(stored, name);
    if (transfer.IsReading() || transfer.IsRemapPPtrTransfer())
    {
        map.clear();
        // emplace keeps the first of two entries of one name.
        for (const StoredPair<Stored>& entry : stored.entries)
            map.emplace(entry.first, FromStored(entry.second));
    }
}
} // namespace

template <class TransferFunction>
void VaravPropertySheet::Transfer(TransferFunction& transfer)
{
    TransferMap<TransferFunction, TexEnvMap, StoredTexEnv>(transfer, m_TexEnvs, "m_TexEnvs");
    TransferMap<TransferFunction, FloatMap, float>(transfer, m_Floats, "m_Floats");
    TransferMap<TransferFunction, ColorMap, StoredColor>(transfer, m_Colors, "m_Colors");
}

template void VaravPropertySheet::Transfer(BinaryWriteTransfer&);
template void VaravPropertySheet::Transfer(BinaryReadTransfer&);
template void VaravPropertySheet::Transfer(ReferenceRemapTransfer&);
template void VaravPropertySheet::Transfer(TypeTreeTransfer&);

TexEnvTexture* AsTexEnvTexture(Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(kTextureClassID))
        return nullptr;
    return dynamic_cast<TexEnvTexture*>(object);
}

TexEnvTexture* ResolveTexEnvTexture(int32_t instanceID)
{
    return instanceID == 0 ? nullptr : AsTexEnvTexture(DerefInstanceID(instanceID));
}

bool VaravPropertySheet::AddNewShaderProperties(const ShaderLang::PropertySheet& defaults)
{
    bool added = false;
    for (const auto& f : defaults.GetFloats())
        added |= m_Floats.emplace(f.first, f.second).second;

    const ShaderLang::PropertySheet::TexEnvs& texEnvs = defaults.GetTexEnvs();
    for (const auto& v : defaults.GetVectors())
    {
        // The scale-offset and texel-size companions of a texture belong to the texture entry.
        bool companion = false;
        for (const auto& t : texEnvs)
            if (t.second.scaleOffset == &v.second || t.second.texelSize == &v.second)
            {
                companion = true;
                break;
            }
        if (companion)
            continue;
        added |= m_Colors.emplace(v.first, ColorRGBAf(v.second.x, v.second.y, v.second.z, v.second.w)).second;
    }

    for (const auto& t : texEnvs)
    {
        if (m_TexEnvs.count(t.first) != 0)
            continue;
        VaravTexEnv env;
        if (t.second.texEnv != nullptr)
        {
            const Matrix4x4f& m = t.second.texEnv->GetMatrix();
            env.m_Scale = Vector2f(m.m_Data[0], m.m_Data[5]);
            env.m_Offset = Vector2f(m.m_Data[12], m.m_Data[13]);
        }
        m_TexEnvs.emplace(t.first, env);
        added = true;
    }
    return added;
}

void VaravPropertySheet::AssignDefinedPropertiesTo(ShaderLang::PropertySheet& sheet) const
{
    for (const auto& f : sheet.GetFloats())
    {
        FloatMap::const_iterator saved = m_Floats.find(f.first);
        if (saved != m_Floats.end())
            sheet.SetFloat(f.first, saved->second);
    }
    const bool linear = IsLinearColorSpaceActive();
    // Setting a vector inserts nothing new here, so iterating the sheet's map stays valid.
    for (const auto& v : sheet.GetVectors())
    {
        ColorMap::const_iterator saved = m_Colors.find(v.first);
        if (saved == m_Colors.end())
            continue;
        ColorRGBAf c = saved->second;
        if (linear && sheet.IsColorProperty(v.first))
        {
            c.r = GammaToLinearSpace(c.r);
            c.g = GammaToLinearSpace(c.g);
            c.b = GammaToLinearSpace(c.b);
        }
        sheet.SetVector(v.first, Vector4f(c.r, c.g, c.b, c.a));
    }
    std::vector<FastPropertyName> textures;
    for (const auto& t : sheet.GetTexEnvs())
        textures.push_back(t.first);
    for (FastPropertyName name : textures)
    {
        TexEnvMap::const_iterator saved = m_TexEnvs.find(name);
        if (saved == m_TexEnvs.end())
            continue;
        const VaravTexEnv& env = saved->second;
        sheet.SetTextureWithScaleOffset(name, ResolveTexEnvTexture(env.m_Texture), env.m_Scale.x, env.m_Scale.y, env.m_Offset.x,
                                        env.m_Offset.y);
    }
}

void VaravPropertySheet::AddMissingFrom(const VaravPropertySheet& other)
{
    for (const auto& f : other.m_Floats)
        m_Floats.emplace(f.first, f.second);
    for (const auto& c : other.m_Colors)
        m_Colors.emplace(c.first, c.second);
    for (const auto& t : other.m_TexEnvs)
        m_TexEnvs.emplace(t.first, t.second);
}
