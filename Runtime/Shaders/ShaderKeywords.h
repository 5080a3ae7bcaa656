#pragma once
// Shader keywords: names interned to bit indices below 64, and the 64-bit sets built from them.
// The first 19 indices are fixed (the light, shadow and lightmap keywords the render loops
// switch); further names take the next index in order of first use. Main thread only.

#include <cstdint>
#include <string>

enum
{
    kMaxShaderKeywords = 64,
    kBuiltinShaderKeywordCount = 19
};

class ShaderKeywordSet
{
public:
    ShaderKeywordSet() : m_Mask(0) {}
    explicit ShaderKeywordSet(uint64_t mask) : m_Mask(mask) {}

    // Indices of 64 or more address no bit: the set stays as it is.
    void Enable(int index)
    {
        if (index >= 0 && index < kMaxShaderKeywords)
            m_Mask |= uint64_t(1) << index;
    }
    void Disable(int index)
    {
        if (index >= 0 && index < kMaxShaderKeywords)
            m_Mask &= ~(uint64_t(1) << index);
    }
    bool IsEnabled(int index) const
    {
        return index >= 0 && index < kMaxShaderKeywords && (m_Mask >> index) & 1;
    }
    void Reset() { m_Mask = 0; }
    uint64_t GetMask() const { return m_Mask; }
    void SetMask(uint64_t mask) { m_Mask = mask; }
    ShaderKeywordSet& operator|=(const ShaderKeywordSet& other)
    {
        m_Mask |= other.m_Mask;
        return *this;
    }
    bool operator==(const ShaderKeywordSet& other) const { return m_Mask == other.m_Mask; }
    bool operator!=(const ShaderKeywordSet& other) const { return m_Mask != other.m_Mask; }

private:
    uint64_t m_Mask;
};

// The index of a keyword, registering it when new. With 64 names registered a new name gets 64
// and is not registered.
int GetShaderKeywordIndex(const std::string& name);
// The name registered under an index, or an empty text.
std::string GetShaderKeywordName(int index);
void CleanupShaderKeywords();

// The keywords enabled for every draw; materials add their own for the length of a pass.
extern ShaderKeywordSet GlobalShaderKeywords;
