/*
 * Keeps named floats, vectors, float arrays, texture environments and compute buffer handles, and
 * resolves a name to the value a draw should use. Reads of floats, vectors, arrays and textures
 * look at the device's built-in values first, then this sheet, then the global sheet, and end at a
 * constant default, telling the caller through an optional source pointer which of these answered.
 * Texture setters go through one path that finds or creates the environment and links it to two
 * companion vectors, named with _ST and _TexelSize, which they rewrite so that shaders see scale,
 * offset and size as plain vectors. Getters return pointers into live storage rather than copies.
 */
#include "Runtime/Shaders/PropertySheet.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/ShaderLangDeviceServices.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/TexEnvTexture.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ShaderLang
{
namespace
{
// Four floats long, though FindValue promises one value, so the default can be read as widely as a
// built-in vector.
const float kZero[4] = {0, 0, 0, 0};
const Vector4f kZeroVector(0, 0, 0, 0);

void Report(int* source, int value)
{
    if (source != nullptr)
        *source = value;
}

// The index is checked against the table size as well as the kind, because callers use it directly
// to index the device's vector table.
bool IsBuiltinVectorIndex(FastPropertyName name)
{
    return name.IsBuiltinVector() && name.BuiltinIndex() < kShaderVecCount;
}

bool IsBuiltinMatrixIndex(FastPropertyName name)
{
    return name.IsBuiltinMatrix() && name.BuiltinIndex() < kShaderMatCount;
}

// The device's built-in textures read as environments, refreshed on every lookup.
TexEnv* BuiltinTextureEnv(int index)
{
    // One environment per built-in index, made on first use and then shared by all sheets, so
    // callers must not delete it. A later lookup of the same index rewrites it in place. The index
    // must already be below kShaderTexCount; both call sites in GetTextureValue test this.
    static TexEnv* s_Envs[kShaderTexCount] = {};
    if (s_Envs[index] == nullptr)
        s_Envs[index] = VARAV_NEW(TexEnv, kMemShader)();
    const BuiltinTextureEntry& entry = GetShaderBuiltinParamValues().GetTextureParam(index);
    s_Envs[index]->SetTexture(entry.textureID, entry.textureDimension, nullptr, nullptr);
    return s_Envs[index];
}
}

PropertySheet::PropertySheet() : ThreadSharedObject(kMemShader), m_ChangeCount(0)
{
}

// Plain values are copied by the initialiser list, but environments are owned by pointer and need
// a clone each. The vectors must be in place before the body runs: RegisterTexEnv then finds the
// copied _ST and _TexelSize values and points the clones at this sheet's vectors instead of the
// other sheet's. The change count starts again at 0.
PropertySheet::PropertySheet(const PropertySheet& other)
    : ThreadSharedObject(kMemShader), m_Floats(other.m_Floats), m_Vectors(other.m_Vectors), m_Arrays(other.m_Arrays),
      m_FloatBuffer(other.m_FloatBuffer), m_ColorNames(other.m_ColorNames), m_ComputeBuffers(other.m_ComputeBuffers), m_ChangeCount(0)
{
    for (const TexEnvs::value_type& entry : other.m_TexEnvs)
        RegisterTexEnv(entry.first, VARAV_NEW(TexEnv, kMemShader)(*entry.second.texEnv));
}

// Only the environments are owned through raw pointers. The companion pointers in an entry refer
// to m_Vectors or to the device's table and must not be deleted.
PropertySheet::~PropertySheet()
{
    for (TexEnvs::value_type& entry : m_TexEnvs)
        VARAV_DELETE(entry.second.texEnv, kMemShader);
}

// All arrays share one float buffer, and an entry records a start and a count. Data that fits the
// recorded count overwrites in place; longer data goes to the end of the buffer under a new start.
// Storing 16 floats and then 4 keeps the start and lowers the count to 4, so a following 16 no
// longer fits and is appended.
void PropertySheet::SetValueArray(FastPropertyName name, int count, const float* values)
{
    if (count < 0)
        return;
    Arrays::iterator it = m_Arrays.find(name);
    if (it != m_Arrays.end() && it->second.count >= count)
    {
        std::copy(values, values + count, m_FloatBuffer.begin() + it->second.start);
        it->second.count = count;
        return;
    }
    const ArrayEntry entry = {int(m_FloatBuffer.size()), count};
    // Appending can reallocate the buffer, so pointers obtained earlier from GetValueArray or
    // GetArrayValue must not be kept across this call.
    m_FloatBuffer.insert(m_FloatBuffer.end(), values, values + count);
    m_Arrays[name] = entry;
}

// Fills in whichever companion pointers are still null. For "_MainTex" these are "_MainTex_ST" and
// "_MainTex_TexelSize". A companion with a built-in name lives in the device's table, otherwise in
// m_Vectors.
void PropertySheet::ResolveCompanions(FastPropertyName name, TexEnvEntry& entry)
{
    const std::string base = name.GetName();
    if (entry.scaleOffset == nullptr)
    {
        const FastPropertyName st = MakePropertyName((base + "_ST").c_str());
        // emplace leaves an existing vector alone, so a value set before the texture was
        // registered survives; the default of scale 1 and offset 0 applies only to a new name. The
        // stored address relies on map nodes staying put as other names are added.
        entry.scaleOffset = IsBuiltinVectorIndex(st) ? &GetShaderBuiltinParamValues().GetWritableVectorParam(st.BuiltinIndex())
                                                     : &m_Vectors.emplace(st, Vector4f(1, 1, 0, 0)).first->second;
    }
    if (entry.texelSize == nullptr)
    {
        const FastPropertyName texel = MakePropertyName((base + "_TexelSize").c_str());
        entry.texelSize = IsBuiltinVectorIndex(texel) ? &GetShaderBuiltinParamValues().GetWritableVectorParam(texel.BuiltinIndex())
                                                      : &m_Vectors.emplace(texel, Vector4f(1, 1, 1, 1)).first->second;
    }
    entry.texEnv->SetScaleOffsetVector(entry.scaleOffset);
}

// Takes ownership of env and deletes the environment it replaces, unless the same one is
// registered again.
PropertySheet::TexEnvEntry& PropertySheet::RegisterTexEnv(FastPropertyName name, TexEnv* env)
{
    env->SetOwnerSheet(this);
    TexEnvEntry& entry = m_TexEnvs[name];
    if (entry.texEnv != nullptr && entry.texEnv != env)
        VARAV_DELETE(entry.texEnv, kMemShader);
    // Clearing both companion pointers makes ResolveCompanions look them up afresh and hand the
    // scale and offset vector to the new environment.
    entry = TexEnvEntry{env, nullptr, nullptr};
    ResolveCompanions(name, entry);
    return entry;
}

PropertySheet::TexEnvEntry& PropertySheet::GetOrCreateTexEnvEntry(FastPropertyName name)
{
    TexEnvs::iterator it = m_TexEnvs.find(name);
    if (it != m_TexEnvs.end())
    {
        ResolveCompanions(name, it->second);
        return it->second;
    }
    return RegisterTexEnv(name, VARAV_NEW(TexEnv, kMemShader)());
}

TexEnv* PropertySheet::AddTexEnv(FastPropertyName name, int dimension, const char* defaultTextureName, const char* matrixName, int texGenMode)
{
    return RegisterTexEnv(name, VARAV_NEW(TexEnv, kMemShader)(dimension, defaultTextureName, matrixName, texGenMode)).texEnv;
}

// Publishes the environment's state to the _ST vector. The texture's UV scale multiplies the
// user's scale but not the offset: scale 2 with UV scale 0.5 gives 1. Must run after each change
// to scale, offset or UV scale.
void PropertySheet::UpdateScaleOffset(TexEnvEntry& entry)
{
    const TexEnv& env = *entry.texEnv;
    *entry.scaleOffset = Vector4f(env.GetScaleX() * env.GetUVScaleX(), env.GetScaleY() * env.GetUVScaleY(), env.GetOffsetX(), env.GetOffsetY());
}

void PropertySheet::SetTexture(FastPropertyName name, TexEnvTexture* texture)
{
    TexEnvEntry& entry = GetOrCreateTexEnvEntry(name);
    TexEnv& env = *entry.texEnv;
    if (texture != nullptr)
    {
        env.SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, entry.scaleOffset);
        *entry.texelSize = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(texture->GetGLWidth()), float(texture->GetGLHeight()));
        // The check comes after the binding, so a mismatch is logged but the texture stays
        // assigned. GetTextureValue compares dimensions again when a particular one is requested.
        const int declared = env.GetDeclaredDimension();
        if (declared != kTextureDimAny && declared != texture->GetDimension())
            ErrorString(FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                     TextureDimensionName(texture->GetDimension()), TextureDimensionName(declared), name.GetName()));
    }
    else
    {
        // A null texture unbinds but keeps the entry, so the property still exists and its scale
        // and offset are still published below.
        env.SetTexture(0, kTextureDimNone, nullptr, entry.scaleOffset);
        *entry.texelSize = Vector4f(1, 1, 1, 1);
    }
    UpdateScaleOffset(entry);
}

// For a texture known only by its device ID, always bound as 2D. With no texture object to ask,
// the size and UV scale come from the caller; ID 0 unbinds and ignores them.
void PropertySheet::SetTextureFromID(FastPropertyName name, int textureID, int width, int height, float texelWidth, float texelHeight,
                                     float uvScaleX, float uvScaleY)
{
    TexEnvEntry& entry = GetOrCreateTexEnvEntry(name);
    TexEnv& env = *entry.texEnv;
    if (textureID != 0)
    {
        env.SetTexture(textureID, kTextureDim2D, nullptr, entry.scaleOffset);
        env.SetUVScale(uvScaleX, uvScaleY);
        *entry.texelSize = Vector4f(texelWidth, texelHeight, float(width), float(height));
    }
    else
    {
        env.SetTexture(0, kTextureDimNone, nullptr, entry.scaleOffset);
        *entry.texelSize = Vector4f(1, 1, 1, 1);
    }
    UpdateScaleOffset(entry);
}

void PropertySheet::SetTextureWithScaleOffset(FastPropertyName name, TexEnvTexture* texture, float scaleX, float scaleY, float offsetX,
                                              float offsetY)
{
    TexEnvEntry& entry = GetOrCreateTexEnvEntry(name);
    entry.texEnv->SetScale(scaleX, scaleY);
    entry.texEnv->SetOffset(offsetX, offsetY);
    // SetTexture ends with UpdateScaleOffset, which publishes the scale and offset stored just
    // above, so no separate update is needed.
    SetTexture(name, texture);
}

void PropertySheet::SetTextureScale(FastPropertyName name, float x, float y)
{
    TexEnvEntry& entry = GetOrCreateTexEnvEntry(name);
    entry.texEnv->SetScale(x, y);
    UpdateScaleOffset(entry);
}

void PropertySheet::SetTextureOffset(FastPropertyName name, float x, float y)
{
    TexEnvEntry& entry = GetOrCreateTexEnvEntry(name);
    entry.texEnv->SetOffset(x, y);
    UpdateScaleOffset(entry);
}

void PropertySheet::SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value)
{
    TexEnvEntry& entry = GetOrCreateTexEnvEntry(name);
    entry.texEnv->SetScaleOffsetComponent(component, value);
    UpdateScaleOffset(entry);
}

// Returns 0 both for an absent name and for a stored 0; GetComputeBufferForDrawing tests for
// presence separately to tell them apart.
uint32_t PropertySheet::GetComputeBuffer(FastPropertyName name) const
{
    ComputeBuffers::const_iterator it = m_ComputeBuffers.find(name);
    return it != m_ComputeBuffers.end() ? it->second : 0;
}

TexEnv* PropertySheet::FindTexEnv(FastPropertyName name) const
{
    TexEnvs::const_iterator it = m_TexEnvs.find(name);
    return it != m_TexEnvs.end() ? it->second.texEnv : nullptr;
}

const PropertySheet::TexEnvEntry* PropertySheet::FindTexEnvRecord(FastPropertyName name) const
{
    TexEnvs::const_iterator it = m_TexEnvs.find(name);
    return it != m_TexEnvs.end() ? &it->second : nullptr;
}

// Looks at this sheet only, not at the global sheet or built-in values. Companion vectors kept in
// m_Vectors count too, so registering "_MainTex" normally makes "_MainTex_ST" a property as well.
bool PropertySheet::HasProperty(FastPropertyName name) const
{
    return m_Floats.count(name) || m_Vectors.count(name) || m_Arrays.count(name) || m_TexEnvs.count(name) || m_ComputeBuffers.count(name);
}

// When the name is absent, count is left untouched, so test the returned pointer first.
const float* PropertySheet::GetValueArray(FastPropertyName name, int* count) const
{
    Arrays::const_iterator it = m_Arrays.find(name);
    if (it == m_Arrays.end())
        return nullptr;
    if (count != nullptr)
        *count = it->second.count;
    return m_FloatBuffer.data() + it->second.start;
}

const float* PropertySheet::FindValue(FastPropertyName name, int* source) const
{
    if (!name.IsValid())
    {
        Report(source, kPropertySourceNoName);
        return kZero;
    }
    // A built-in name is settled here and never reaches the maps: it yields the x component of the
    // device's vector, or zero when it is not a vector in range.
    if (name.IsBuiltin())
    {
        if (IsBuiltinVectorIndex(name))
        {
            Report(source, kPropertySourceBuiltin);
            return &GetShaderBuiltinParamValues().GetVectorParam(name.BuiltinIndex()).x;
        }
        Report(source, kPropertySourceDefault);
        return kZero;
    }
    Floats::const_iterator it = m_Floats.find(name);
    if (it != m_Floats.end())
    {
        Report(source, kPropertySourceSheet);
        return &it->second;
    }
    const PropertySheet* global = GlobalPropertySheet;
    // The global sheet can itself be the one queried; the comparison avoids searching it twice.
    if (global != nullptr && global != this)
    {
        it = global->m_Floats.find(name);
        if (it != global->m_Floats.end())
        {
            Report(source, kPropertySourceGlobal);
            return &it->second;
        }
    }
    Report(source, kPropertySourceDefault);
    return kZero;
}

// Same order as FindValue, but over vectors and returning all four components. A float stored
// under the name is not considered.
const Vector4f* PropertySheet::GetVectorValue(FastPropertyName name, int* source) const
{
    if (!name.IsValid())
    {
        Report(source, kPropertySourceNoName);
        return &kZeroVector;
    }
    if (name.IsBuiltin())
    {
        if (IsBuiltinVectorIndex(name))
        {
            Report(source, kPropertySourceBuiltin);
            return &GetShaderBuiltinParamValues().GetVectorParam(name.BuiltinIndex());
        }
        Report(source, kPropertySourceDefault);
        return &kZeroVector;
    }
    Vectors::const_iterator it = m_Vectors.find(name);
    if (it != m_Vectors.end())
    {
        Report(source, kPropertySourceSheet);
        return &it->second;
    }
    const PropertySheet* global = GlobalPropertySheet;
    if (global != nullptr && global != this)
    {
        it = global->m_Vectors.find(name);
        if (it != global->m_Vectors.end())
        {
            Report(source, kPropertySourceGlobal);
            return &it->second;
        }
    }
    Report(source, kPropertySourceDefault);
    return &kZeroVector;
}

// On entry count is the number of floats wanted, on return the number that may be read from the
// result, which is never null.
const float* PropertySheet::GetArrayValue(FastPropertyName name, int& count, int* source) const
{
    const int wanted = count;
    // The fallback is the identity matrix, and a built-in matrix is the same size, so neither can
    // supply more than 16 floats.
    const int capped = std::min(wanted, 16);
    if (!name.IsValid())
    {
        count = capped;
        Report(source, kPropertySourceNoName);
        return Matrix4x4f::identity.GetPtr();
    }
    if (name.IsBuiltin())
    {
        if (IsBuiltinMatrixIndex(name))
        {
            count = capped;
            Report(source, kPropertySourceBuiltin);
            return GetShaderBuiltinParamValues().GetMatrixParam(name.BuiltinIndex()).GetPtr();
        }
        if (IsBuiltinVectorIndex(name))
        {
            count = std::min(wanted, 4);
            Report(source, kPropertySourceBuiltin);
            return &GetShaderBuiltinParamValues().GetVectorParam(name.BuiltinIndex()).x;
        }
    }
    else
    {
        const PropertySheet* global = GlobalPropertySheet;
        const PropertySheet* sheets[2] = {this, global != this ? global : nullptr};
        for (int i = 0; i < 2; ++i)
        {
            if (sheets[i] == nullptr)
                continue;
            Arrays::const_iterator it = sheets[i]->m_Arrays.find(name);
            // Up to 16 floats, an array must hold the full request or it is passed over: asking
            // for 16 skips one of 12 and tries the global sheet, then identity. Larger requests
            // accept a shorter array, so asking for 64 from one of 40 returns it with count 40.
            if (it != sheets[i]->m_Arrays.end() && (wanted > 16 || it->second.count >= wanted))
            {
                count = std::min(it->second.count, wanted);
                Report(source, i == 0 ? kPropertySourceSheet : kPropertySourceGlobal);
                return sheets[i]->m_FloatBuffer.data() + it->second.start;
            }
        }
    }
    count = capped;
    Report(source, kPropertySourceDefault);
    return Matrix4x4f::identity.GetPtr();
}

TexEnv* PropertySheet::GetTextureValue(FastPropertyName name, int dimension, int* source) const
{
    InitShaderLang();
    // A dimension outside the known range is treated as a request for any dimension.
    const int wanted = dimension >= kTextureDimNone && dimension <= kTextureDimAny ? dimension : kTextureDimAny;
    if (!name.IsValid())
    {
        Report(source, kPropertySourceNoName);
        return GetDefaultTexEnv(wanted);
    }
    auto matches = [wanted](int bound) { return wanted == kTextureDimAny || bound == wanted; };
    if (name.IsBuiltinTexture() && name.BuiltinIndex() < kShaderTexCount)
    {
        const BuiltinTextureEntry& builtin = GetShaderBuiltinParamValues().GetTextureParam(name.BuiltinIndex());
        // A built-in texture that is unset or of another dimension does not end the search; the
        // sheets are still tried under the same name.
        if (builtin.textureID != 0 && matches(builtin.textureDimension))
        {
            Report(source, kPropertySourceBuiltin);
            return BuiltinTextureEnv(name.BuiltinIndex());
        }
    }
    if (TexEnv* env = FindTexEnv(name))
    {
        // An environment without a texture ID still counts as bound if it has no default texture
        // name, index -1, and its binding ID is nonzero.
        const bool bound = env->GetTextureID() != 0 || (env->GetDefaultTextureName() == -1 && env->GetBindingTextureID() != 0);
        if (bound && matches(env->GetBoundDimension()))
        {
            Report(source, kPropertySourceSheet);
            return env;
        }
        // Reached when the sheet has the property but nothing suitable is bound. The property's
        // default texture name is then resolved, either as a built-in texture or through the
        // global sheet, and the result is returned without comparing dimensions.
        const FastPropertyName defaultName(env->GetDefaultTextureName());
        if (defaultName.IsValid())
        {
            if (defaultName.IsBuiltinTexture())
            {
                if (defaultName.BuiltinIndex() < kShaderTexCount)
                {
                    Report(source, kPropertySourceBuiltin);
                    return BuiltinTextureEnv(defaultName.BuiltinIndex());
                }
            }
            else if (TexEnv* global = GlobalPropertySheet ? GlobalPropertySheet->FindTexEnv(defaultName) : nullptr)
            {
                Report(source, kPropertySourceGlobal);
                return global;
            }
        }
    }
    if (GlobalPropertySheet != nullptr && GlobalPropertySheet != this)
        if (TexEnv* global = GlobalPropertySheet->FindTexEnv(name))
        {
            Report(source, kPropertySourceGlobal);
            return global;
        }
    Report(source, kPropertySourceDefault);
    return GetDefaultTexEnv(wanted);
}

TexEnv* PropertySheet::GetTexEnv(FastPropertyName name, int* source) const
{
    return GetTextureValue(name, kTextureDimAny, source);
}

// Unlike GetTextureValue, this asks the sheets before the built-in textures and takes the first
// environment found, bound or not. Both outputs are -1 when nothing is found.
void PropertySheet::GetTextureIDAndTexGen(FastPropertyName name, int& textureID, int& texGenMode) const
{
    const TexEnv* env = FindTexEnv(name);
    if (env == nullptr && GlobalPropertySheet != nullptr)
        env = GlobalPropertySheet->FindTexEnv(name);
    if (env != nullptr)
    {
        textureID = env->GetBindingTextureID();
        texGenMode = env->GetTexGenMode();
        return;
    }
    if (name.IsBuiltinTexture() && name.BuiltinIndex() < kShaderTexCount)
    {
        textureID = GetShaderBuiltinParamValues().GetTextureParam(name.BuiltinIndex()).textureID;
        texGenMode = 0;
        return;
    }
    textureID = -1;
    texGenMode = -1;
}

// Walks the names in a only: one missing from b blends towards zero, and one found only in b is
// left out. With 4 in a, nothing in b and t 0.25 the result is 3. t is not clamped, and arrays,
// textures and buffers are not blended.
void PropertySheet::LerpProperties(PropertySheet& destination, const PropertySheet& a, const PropertySheet& b, float t)
{
    for (const Floats::value_type& f : a.m_Floats)
    {
        Floats::const_iterator other = b.m_Floats.find(f.first);
        const float bv = other != b.m_Floats.end() ? other->second : 0.0f;
        destination.m_Floats[f.first] = f.second * (1.0f - t) + bv * t;
    }
    for (const Vectors::value_type& v : a.m_Vectors)
    {
        Vectors::const_iterator other = b.m_Vectors.find(v.first);
        const Vector4f bv = other != b.m_Vectors.end() ? other->second : Vector4f(0, 0, 0, 0);
        const Vector4f& av = v.second;
        destination.m_Vectors[v.first] = Vector4f(av.x * (1.0f - t) + bv.x * t, av.y * (1.0f - t) + bv.y * t, av.z * (1.0f - t) + bv.z * t,
                                                  av.w * (1.0f - t) + bv.w * t);
    }
    destination.MarkChanged();
}

// The float buffer is counted by capacity, so its spare room is included; memory an environment
// allocates for itself is not.
size_t PropertySheet::GetMemoryEstimate() const
{
    // A map node carries three pointers and a colour besides its value.
    const size_t node = 4 * sizeof(void*);
    return sizeof(*this) + m_Floats.size() * (node + sizeof(Floats::value_type)) + m_Vectors.size() * (node + sizeof(Vectors::value_type)) +
           m_Arrays.size() * (node + sizeof(Arrays::value_type)) + m_FloatBuffer.capacity() * sizeof(float) +
           m_TexEnvs.size() * (node + sizeof(TexEnvs::value_type) + sizeof(TexEnv)) + m_ColorNames.size() * (node + sizeof(FastPropertyName)) +
           m_ComputeBuffers.size() * (node + sizeof(ComputeBuffers::value_type));
}

uint32_t GetComputeBufferForDrawing(const PropertySheet* sheet, FastPropertyName name, int* source)
{
    if (!name.IsValid())
    {
        Report(source, kPropertySourceNoName);
        return 0;
    }
    // Presence decides, not the handle's value: a 0 stored on the sheet hides a buffer of that
    // name on the global sheet. The sheet may be null, which leaves only the global one.
    if (sheet != nullptr && sheet->GetComputeBuffers().count(name))
    {
        Report(source, kPropertySourceSheet);
        return sheet->GetComputeBuffer(name);
    }
    if (GlobalPropertySheet != nullptr && GlobalPropertySheet->GetComputeBuffers().count(name))
    {
        Report(source, kPropertySourceGlobal);
        return GlobalPropertySheet->GetComputeBuffer(name);
    }
    Report(source, kPropertySourceDefault);
    return 0;
}
}
