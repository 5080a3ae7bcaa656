#pragma once
// The engine's growable array of trivially copyable values. Its storage comes from one memory
// label; the top bit of the capacity word marks storage the array does not own (for example a run
// inside a loaded resource), which is copied into owned storage on the first growth and never freed.

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

template <class T, int Alignment = (alignof(T) > 4 ? int(alignof(T)) : 4)>
class dynamic_array
{
    static_assert(std::is_trivially_copyable<T>::value, "elements are moved as bytes");

public:
    typedef T value_type;
    enum : uint32_t
    {
        kNotOwnedBit = 0x80000000u,
        kCapacityMask = 0x7FFFFFFFu
    };

    explicit dynamic_array(MemoryLabel label = kMemDynamicArray) : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0) {}
    ~dynamic_array() { release(); }
    dynamic_array(const dynamic_array&) = delete;
    dynamic_array& operator=(const dynamic_array&) = delete;

    // Points at count elements that stay owned by someone else.
    void assign_external(T* data, uint32_t count)
    {
        release();
        m_Data = data;
        m_Size = count;
        m_Capacity = count | kNotOwnedBit;
    }

    void reserve(uint32_t count)
    {
        if (capacity() >= count)
            return;
        if (!owns_data())
        {
            T* fresh = static_cast<T*>(LabelledAlloc(size_t(count) * sizeof(T), Alignment, m_Label, 0, "", __LINE__));
            if (m_Size != 0)
                std::memcpy(static_cast<void*>(fresh), m_Data, size_t(m_Size) * sizeof(T));
            m_Data = fresh;
        }
        else
            m_Data = static_cast<T*>(LabelledRealloc(m_Data, size_t(count) * sizeof(T), Alignment, m_Label, 0, "", __LINE__));
        m_Capacity = count;
    }

    // Appending to a full array doubles the capacity (1 from 0).
    T& push_back_uninitialized()
    {
        const uint32_t newSize = m_Size + 1;
        if (capacity() < newSize)
            reserve(capacity() == 0 ? 1 : capacity() * 2);
        m_Size = newSize;
        return m_Data[newSize - 1];
    }
    void push_back(const T& value) { push_back_uninitialized() = value; }

    // Grows to exactly count elements when the capacity is short; new elements are left as they are.
    void resize_uninitialized(uint32_t count)
    {
        if (capacity() < count)
            reserve(count);
        m_Size = count;
    }
    // New elements are zero bytes.
    void resize_zeroed(uint32_t count)
    {
        const uint32_t old = m_Size;
        resize_uninitialized(count);
        if (count > old)
            std::memset(static_cast<void*>(m_Data + old), 0, size_t(count - old) * sizeof(T));
    }
    void pop_back() { --m_Size; }
    void clear() { m_Size = 0; }

    void release()
    {
        if (m_Data != nullptr && owns_data())
            LabelledFree(m_Data, m_Label);
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    uint32_t size() const { return m_Size; }
    uint32_t capacity() const { return m_Capacity & kCapacityMask; }
    bool owns_data() const { return (m_Capacity & kNotOwnedBit) == 0; }
    bool empty() const { return m_Size == 0; }
    MemoryLabel label() const { return m_Label; }
    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    T& operator[](uint32_t i) { return m_Data[i]; }
    const T& operator[](uint32_t i) const { return m_Data[i]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }

private:
    T* m_Data;
    MemoryLabel m_Label;
    uint32_t m_Size;
    uint32_t m_Capacity;
};
