#pragma once
// A resource image: the bulk data kept beside a serialized file ("resG", "res" and "resS"), whose
// arrays an object's data refers to by offset instead of holding them inline.

#include <cstddef>
#include <cstdint>

enum ResourceImageKind
{
    kResourceImageGPU = 0,
    kResourceImage = 1,
    kStreamingResourceImage = 2,
    kResourceImageKindCount = 3
};

class ResourceImage
{
public:
    ResourceImage(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    const uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
};

// The images of one serialized file, by extension "resG", "res" and "resS"; each may be null.
struct ResourceImageGroup
{
    ResourceImage* images[kResourceImageKindCount] = {nullptr, nullptr, nullptr};
};
