#pragma once
// A bag of named shader property values: floats, vectors (colours are vectors), float arrays
// (matrices), textures with their scale-and-offset and texel-size companions, compute buffers.
// Lookups fall back from the sheet to the global property sheet, to the device's built-in
// parameters and last to a default, and say where the value came from. Main thread only but for
// the reference count.

#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Shaders/ShaderTextureDimension.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class TexEnvTexture;

namespace ShaderLang
{
class TexEnv;

// Where a looked-up value came from.
enum PropertySource
{
    kPropertySourceSheet = 0,
    kPropertySourceGlobal = 1,
    kPropertySourceBuiltin = 2,
    kPropertySourceNoName = 3,
    kPropertySourceDefault = 4
};

class PropertySheet : public ThreadSharedObject
{
public:
    // The texture environment of a property and where its two companion vectors live: in this
    // sheet's vectors or, for a built-in companion name, in the device's storage.
    struct TexEnvEntry
    {
        TexEnv* texEnv;
        Vector4f* scaleOffset;
        Vector4f* texelSize;
    };
    struct ArrayEntry
    {
        int start;
        int count;
    };
    typedef std::map<FastPropertyName, float> Floats;
    typedef std::map<FastPropertyName, Vector4f> Vectors;
    typedef std::map<FastPropertyName, ArrayEntry> Arrays;
    typedef std::map<FastPropertyName, TexEnvEntry> TexEnvs;
    typedef std::set<FastPropertyName> ColorNames;
    typedef std::map<FastPropertyName, uint32_t> ComputeBuffers;

    PropertySheet();
    // Copies every value; the texture environments are copies of their own.
    explicit PropertySheet(const PropertySheet& other);
    ~PropertySheet() override;

    void SetFloat(FastPropertyName name, float value) { m_Floats[name] = value; }
    void SetVector(FastPropertyName name, const Vector4f& value) { m_Vectors[name] = value; }
    void SetVectorComponents(FastPropertyName name, float x, float y, float z, float w) { m_Vectors[name] = Vector4f(x, y, z, w); }
    // Matrices are 16 floats. A longer array than the stored one moves to the buffer's end.
    void SetValueArray(FastPropertyName name, int count, const float* values);
    void SetTexture(FastPropertyName name, TexEnvTexture* texture);
    void SetTextureFromID(FastPropertyName name, int textureID, int width, int height, float texelWidth, float texelHeight,
                          float uvScaleX, float uvScaleY);
    void SetTextureWithScaleOffset(FastPropertyName name, TexEnvTexture* texture, float scaleX, float scaleY, float offsetX, float offsetY);
    void SetTextureScale(FastPropertyName name, float x, float y);
    void SetTextureOffset(FastPropertyName name, float x, float y);
    // 0 and 1 scale x and y, 2 and 3 offset x and y.
    void SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value);
    // A declared texture property of a shader's default sheet.
    TexEnv* AddTexEnv(FastPropertyName name, int dimension, const char* defaultTextureName, const char* matrixName, int texGenMode);
    void AddColorProperty(FastPropertyName name) { m_ColorNames.insert(name); }
    bool IsColorProperty(FastPropertyName name) const { return m_ColorNames.count(name) != 0; }
    void SetComputeBuffer(FastPropertyName name, uint32_t handle) { m_ComputeBuffers[name] = handle; }
    uint32_t GetComputeBuffer(FastPropertyName name) const;

    TexEnv* FindTexEnv(FastPropertyName name) const;
    const TexEnvEntry* FindTexEnvRecord(FastPropertyName name) const;
    bool HasProperty(FastPropertyName name) const;
    // Null when absent.
    const float* GetValueArray(FastPropertyName name, int* count) const;

    // The lookups of drawing; source receives a PropertySource.
    const float* FindValue(FastPropertyName name, int* source) const;
    const Vector4f* GetVectorValue(FastPropertyName name, int* source) const;
    // count: in, the floats wanted; out, the floats available.
    const float* GetArrayValue(FastPropertyName name, int& count, int* source) const;
    TexEnv* GetTextureValue(FastPropertyName name, int dimension, int* source) const;
    TexEnv* GetTexEnv(FastPropertyName name, int* source) const;
    // (-1, -1) when no sheet and no built-in texture has the name.
    void GetTextureIDAndTexGen(FastPropertyName name, int& textureID, int& texGenMode) const;

    // Floats and vectors of a blended toward b's by t (b's missing values count as 0).
    static void LerpProperties(PropertySheet& destination, const PropertySheet& a, const PropertySheet& b, float t);

    size_t GetMemoryEstimate() const;
    void MarkChanged() { ++m_ChangeCount; }
    unsigned GetChangeCount() const { return m_ChangeCount; }

    const Floats& GetFloats() const { return m_Floats; }
    const Vectors& GetVectors() const { return m_Vectors; }
    const Arrays& GetArrays() const { return m_Arrays; }
    const TexEnvs& GetTexEnvs() const { return m_TexEnvs; }
    const std::vector<float>& GetFloatBuffer() const { return m_FloatBuffer; }
    const ComputeBuffers& GetComputeBuffers() const { return m_ComputeBuffers; }

private:
    TexEnvEntry& GetOrCreateTexEnvEntry(FastPropertyName name);
    TexEnvEntry& RegisterTexEnv(FastPropertyName name, TexEnv* env);
    void ResolveCompanions(FastPropertyName name, TexEnvEntry& entry);
    void UpdateScaleOffset(TexEnvEntry& entry);

    Floats m_Floats;
    Vectors m_Vectors;
    Arrays m_Arrays;
    std::vector<float> m_FloatBuffer;
    TexEnvs m_TexEnvs;
    ColorNames m_ColorNames;
    ComputeBuffers m_ComputeBuffers;
    unsigned m_ChangeCount;
};

// The compute buffer a draw binds for a name: the sheet's, else the global sheet's, else none.
uint32_t GetComputeBufferForDrawing(const PropertySheet* sheet, FastPropertyName name, int* source);
}
