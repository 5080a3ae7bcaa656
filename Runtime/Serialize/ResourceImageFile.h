#pragma once
// The resource images that lie beside a serialized file at path P as P.resG, P.res and P.resS.
// The first two are read whole into memory; "resS" is streamed by its consumers, so only its path
// is kept. The serialized file that opened them owns them and releases them when it closes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Transfer/ResourceImage.h"

class ResourceImageFile
{
public:
    // With pathOnly nothing is read.
    ResourceImageFile(const std::string& path, bool pathOnly);
    ~ResourceImageFile();
    ResourceImageFile(const ResourceImageFile&) = delete;
    ResourceImageFile& operator=(const ResourceImageFile&) = delete;

    // The view handed to the readers; over no bytes for a path-only image.
    ResourceImage& GetImage() { return m_Image; }
    const uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    const std::string& GetPath() const { return m_Path; }

private:
    uint8_t* m_Data;
    size_t m_Size;
    std::string m_Path;
    ResourceImage m_Image;
};

// The images of one serialized file, in the order "resG", "res", "resS"; each may be null.
struct ResourceImageFiles
{
    ResourceImageFile* files[kResourceImageKindCount] = {nullptr, nullptr, nullptr};

    ResourceImageGroup MakeGroup() const;
    void Release();
};

extern const char* const kResourceImageExtensions[kResourceImageKindCount];

// Opens every image that exists beside the serialized file at the absolute path.
ResourceImageFiles OpenResourceImagesBeside(const std::string& absolutePath);
