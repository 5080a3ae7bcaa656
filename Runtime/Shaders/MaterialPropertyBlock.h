#pragma once
// A flat list of shader property values that overrides a material's for particular draws: entries
// (name, shape, texture dimension, offset) over one array of float slots. It is built per draw by
// terrain, sprites and scripts, so adding never searches; every lookup and replacement takes the
// earliest entry of the name. Colours enter in gamma space and are stored linear in a linear
// project. Main thread only, but for the reference count of blocks that scripts own.

#include <atomic>
#include <cstring>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/GfxDevice.h"

class MaterialPropertyBlock
{
public:
    explicit MaterialPropertyBlock(MemoryLabel label = kMemShader) : m_Entries(label), m_Values(label), m_RefCount(1) {}

    // Appends rows x columns x arrayCount values; no search for an entry of the same name.
    void AddProperty(int name, const float* values, int rows, int columns, int arrayCount);
    void AddFloat(int name, float value) { AddProperty(name, &value, 1, 1, 1); }
    void AddVector(int name, const float values[4]) { AddProperty(name, values, 1, 4, 1); }
    void AddColor(int name, const ColorRGBAf& color);
    void AddMatrix(int name, const Matrix4x4f& matrix) { AddProperty(name, matrix.GetPtr(), 4, 4, 1); }
    void AddTexture(int name, int dimension, uint32_t textureID);

    // The earliest entry of the name is overwritten when its shape fits, else the shape error is
    // logged; without one the value is appended.
    void ReplaceTexture(int name, int dimension, uint32_t textureID);
    void ReplaceVector(int name, const float values[4]);
    void SetValue(int name, float value, int columns, int component);
    void SetFloat(int name, float value) { SetValue(name, value, 1, 0); }
    void SetColorComponent(int name, float value, int columns, int component);

    // The values of the earliest entry of that name and shape; null when there is none.
    const float* FindValue(int name, int rows, int columns) const;
    const float* GetFloat(int name) const { return FindValue(name, 1, 1); }
    const float* GetVector(int name) const { return FindValue(name, 1, 4); }
    const float* GetMatrix(int name) const { return FindValue(name, 4, 4); }
    bool GetColor(int name, ColorRGBAf& color) const;
    // The texture id of the earliest texture entry of the name; 0 when none.
    uint32_t GetTexture(int name) const;

    // Keeps the storage.
    void Clear()
    {
        m_Entries.clear();
        m_Values.clear();
    }
    bool IsEmpty() const { return m_Entries.empty(); }
    void CopyFrom(const MaterialPropertyBlock& other);

    const MaterialPropertyEntry* GetEntries() const { return m_Entries.data(); }
    int GetEntryCount() const { return int(m_Entries.size()); }
    const float* GetValues() const { return m_Values.data(); }
    int GetValueCount() const { return int(m_Values.size()); }

    // The reference count of a block a script owns: 1 when made; the release that takes it to 0
    // destroys the block. Atomic with a full barrier.
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    // True when this was the last reference (the block is gone then).
    bool Release(MemoryLabel label);
    int GetRefCount() const { return m_RefCount.load(); }

private:
    MaterialPropertyEntry* FindEntry(int name);
    static void LogShapeError();

    dynamic_array<MaterialPropertyEntry> m_Entries;
    dynamic_array<float> m_Values;
    std::atomic<int32_t> m_RefCount;
};

// Gives the graphics device the entries and values of blocks it is handed.
void InstallMaterialPropertyBlockReader();
