/*
 * Looks beside a serialized file for three kinds of resource image and opens those that exist,
 * then offers them to readers as a group of views. The kind is the index into the extension table,
 * the file array and the group alike, so the three must keep the same order. A group only points
 * into the opened images, so it must not be used after Release.
 */
#include "Runtime/Serialize/ResourceImageFile.h"

#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"

const char* const kResourceImageExtensions[kResourceImageKindCount] = {"resG", "res", "resS"};

namespace
{
ResourceImage MakeView(const uint8_t* data, size_t size)
{
    return ResourceImage(data, size);
}
}

ResourceImageFile::ResourceImageFile(const std::string& path, bool pathOnly)
    : m_Data(nullptr), m_Size(0), m_Path(path), m_Image(nullptr, 0)
{
    if (pathOnly)
        return;
    const int64_t length = GetFileLength(path);
    m_Size = length > 0 ? static_cast<size_t>(length) : 0;
    // At least one byte is requested, so that an image of length 0 still asks for a real block.
    m_Data = static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED(kMemResource, m_Size > 0 ? m_Size : 1, 16));
    if (!ReadFileIntoBuffer(path, m_Data, static_cast<int64_t>(m_Size)))
        ErrorString("Resource image couldn't be loaded completely");
    m_Image = MakeView(m_Data, m_Size);
}

ResourceImageFile::~ResourceImageFile()
{
    if (m_Data != nullptr)
        VARAV_FREE(kMemResource, m_Data);
}

ResourceImageGroup ResourceImageFiles::MakeGroup() const
{
    ResourceImageGroup group;
    for (int i = 0; i < kResourceImageKindCount; ++i)
        group.images[i] = files[i] != nullptr ? &files[i]->GetImage() : nullptr;
    return group;
}

void ResourceImageFiles::Release()
{
    for (ResourceImageFile*& file : files)
        if (file != nullptr)
            VARAV_DELETE(file, kMemResource);
}

ResourceImageFiles OpenResourceImagesBeside(const std::string& absolutePath)
{
    ResourceImageFiles result;
    for (int i = 0; i < kResourceImageKindCount; ++i)
    {
        const std::string path = absolutePath + "." + kResourceImageExtensions[i];
        // A kind with no file leaves its slot null, which MakeGroup passes on as a null view.
        if (IsFileCreated(path))
            result.files[i] = VARAV_NEW(ResourceImageFile, kMemResource)(path, i == kStreamingResourceImage);
    }
    return result;
}
