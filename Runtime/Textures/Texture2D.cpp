/*
 * Keeps a 2D texture's pixels in main memory, edits them there and sends them to the device.
 * InitTexture allocates or wraps storage; the pixel setters and ReadPixels change the memory copy
 * alone, and Apply or an update method uploads it. UploadTexture passes the pixels straight on
 * when the device can take their size, and otherwise builds a stretched copy and a padded one for
 * two device IDs. Textures read on loading threads wait in a mutex-guarded list until
 * ProcessPendingUploads uploads them. An unreadable texture loses its pixels after an upload, so a
 * re-upload goes back to its file.
 */
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Textures/ImageCodecs.h"
#include "Runtime/Textures/TextureUtility.h"

IMPLEMENT_OBJECT_CLASS(Texture2D)
IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

// A side past any device's largest texture overflowed the device size it rounds up to; put back to
// 0, the pixels that no longer match it are dropped with their own line.
const StoredFieldRange kTexture2DRanges[] = {
    StoredWhole("m_Width", 0, 1 << 15, 0),
    StoredWhole("m_Height", 0, 1 << 15, 0),
    StoredFinite("m_TextureSettings.m_MipBias", 0.0, 1e6),
    StoredChoice("m_TextureSettings.m_WrapMode", 2, 0),
};
REGISTER_STORED_FIELD_RANGES(Texture2D, kTexture2DRanges)

namespace
{
const char* const kUnsupportedFormat = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
const char* const kNoImageReference = "Unable to retrieve image reference";

// Guards the pending list. Loading threads push to it while the uploading thread swaps it out and
// destructors erase from it, so it must be held around any access to PendingTextureUploads.
Mutex& PendingUploadsMutex()
{
    static Mutex mutex;
    return mutex;
}

// Plain pointers that own nothing: a texture takes itself out of the list in its destructor.
std::vector<Texture2D*>& PendingTextureUploads()
{
    static std::vector<Texture2D*> list;
    return list;
}

bool IsPVRTC(TextureFormat format)
{
    return format >= kTexFormatPVRTC_2BPP_RGB && format <= kTexFormatPVRTC_4BPP_RGBA;
}

// The compressed formats whose mip chains cannot be rebuilt here, and which Apply uploads as they are.
bool IsDeviceCompressedFormat(TextureFormat format, int lastAlt)
{
    // The tests are ranges over the enum, so they rely on the order of the format values. lastAlt
    // sets where the last range ends: RebuildMipMap includes the ASTC formats, while Apply stops
    // at ETC2 and tests for ASTC itself.
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) || (format >= kTexFormatPVRTC_2BPP_RGB && format <= kTexFormatATC_RGBA) ||
           (format >= kTexFormat38 && format <= lastAlt);
}

int LevelSize(int size, int level)
{
    // A side stops at 1 while the other goes on halving: a 5-wide image has levels 5, 2, 1, and
    // then 1 again where the shift alone would give 0.
    return std::max(1, size >> level);
}

// A decompressed level: RGBA32 texels in a buffer whose sides are rounded up to the block size.
// PVRTC rows are as wide as the level, ETC2 rows as wide as the buffer.
struct DecodedLevel
{
    // image points into texels, so it is valid while this object lives and until the next Decode.
    // A copy of the struct would still have its image pointing at the first one's buffer.
    std::vector<uint8_t> texels;
    PixelImageRef image;
    bool Decode(TextureFormat format, const uint8_t* blocks, int width, int height, int blockSize)
    {
        // A block size of 0 would divide by zero in the rounding below, so it counts as 1.
        const int block = std::max(blockSize, 1);
        // Rounds up to whole blocks: width 10 with block 4 gives (10 + 3) / 4 * 4 = 12. The outer
        // max gives an empty side one full block.
        const int bufferWidth = std::max(block, (width + block - 1) / block * block);
        const int bufferHeight = std::max(block, (height + block - 1) / block * block);
        texels.assign(size_t(bufferWidth) * bufferHeight * 4, 0);
        if (!DecompressTextureData(format, width, height, blocks, bufferWidth, bufferHeight, texels.data()))
            return false;
        // The wrong row length would shear the picture. A 2-wide level in a 4-wide buffer has
        // 8-byte rows for PVRTC and 16-byte rows for the other formats.
        const int rowBytes = IsPVRTC(format) ? width * 4 : bufferWidth * 4;
        image.Init(width, height, rowBytes, kTexFormatRGBA32, texels.data());
        return true;
    }
};
} // namespace

bool HasNonPowerOfTwoSupport(bool mipMaps)
{
    // Support comes in steps: 0 is none, 1 covers textures without mips, and 2 covers mip chains
    // as well.
    return mipMaps ? g_GraphicsCaps.npotSupport == 2 : g_GraphicsCaps.npotSupport > 0;
}

int CalculateDeviceTextureSize(int size, bool mipMaps, TextureFormat format)
{
    const int alignment = GetTextureFormatSizeAlignment(format);
    // First up to the format's alignment, then to a power of two where the device needs one. With
    // an alignment of 4, size 10 becomes 12; a compressed format at support level 1 or below then
    // goes on to 16, even without mips.
    int result = (size + alignment - 1) / alignment * alignment;
    if (IsCompressedTextureFormat(format) && g_GraphicsCaps.npotSupport <= 1)
        result = int(NextPowerOfTwo(uint32_t(result)));
    if (!HasNonPowerOfTwoSupport(mipMaps))
        result = int(NextPowerOfTwo(uint32_t(result)));
    return result;
}

int CalculateMipLevelForSize(int width, int height, int targetWidth, int targetHeight)
{
    // The difference of the logarithms is how many halvings lead from the source to the target,
    // and the larger of the two axes wins. From 256 x 64 to 32 x 32 that is max(8 - 5, 6 - 5) = 3.
    // A target larger than the source gives a negative number, which becomes level 0. Sides below
    // 1 count as 1, as 0 has no logarithm.
    const int x = FloorLog2(uint32_t(std::max(width, 1))) - FloorLog2(uint32_t(std::max(targetWidth, 1)));
    const int y = FloorLog2(uint32_t(std::max(height, 1))) - FloorLog2(uint32_t(std::max(targetHeight, 1)));
    return std::max(0, std::max(x, y));
}

namespace
{
// " (in '<file>')" after a line whose words are given, for a texture read from a file.
std::string InFileAfterwards(const Texture2D& texture)
{
    // The phrase starts with the space that joins it to a texture's name in other messages; substr
    // drops it so that the bracket closes up to the words.
    const std::string inFile = texture.InFilePhrase();
    return inFile.empty() ? std::string() : " (" + inFile.substr(1) + ")";
}
} // namespace

void LogTextureNotReadable(const Texture2D& texture)
{
    ErrorStringObject(FormatString("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the "
                                   "texture readable in the Texture Import Settings.%s",
                                   texture.GetName(), InFileAfterwards(texture).c_str()),
                      texture.GetInstanceID());
}

void Texture2D::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
}

Texture2D::Texture2D(MemoryLabel label, ObjectCreationMode mode)
    : Texture(label, mode), m_Data(nullptr), m_AllocatedSize(0), m_Width(0), m_Height(0), m_TextureFormat(kTexFormatARGB32),
      m_ImageSize(0), m_UnscaledTextureID(GetGfxDeviceForResources().AllocateTextureID()), m_ImageCount(0), m_TextureDimension(0),
      m_DeviceWidth(0), m_DeviceHeight(0), m_InitFlags(0), m_MipMap(false), m_PowerOfTwo(true), m_Uploaded(false),
      m_UnscaledUploaded(false), m_IsReadable(true), m_ReadAllowed(true), m_IsUnreloadable(false)
{
}

Texture2D::~Texture2D()
{
    {
        // A texture read on a loading thread and destroyed before the next upload step (its level
        // or bundle unloaded first) must not be uploaded through a freed pointer.
        Mutex::AutoLock lock(PendingUploadsMutex());
        std::vector<Texture2D*>& pending = PendingTextureUploads();
        // AwakeAfterLoadThreaded adds without looking for duplicates, so a texture may be queued
        // more than once; remove and erase together clear every entry.
        pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
    }
    FreePixelData();
    // Has to run here, as the base destructor can no longer reach this class's override or its
    // second ID. ~Texture then calls the base version again and finds its ID already zero.
    Texture2D::ReleaseMainThreadResources();
}

Texture2D* Texture2D::Allocate(int awakeMode, MemoryLabel label)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(kClassID, 0, label, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    // A new texture has no pixels yet. Modes 0 and 4 accept that quietly, while other modes go on
    // to UploadTexture, which logs the missing pixels.
    texture->AwakeAfterLoad(awakeMode);
    return texture;
}

bool Texture2D::ReleaseMainThreadResources()
{
    // The device textures are deleted by ID, so this comes before either ID is given back. For the
    // same reason the base version, which frees the main ID, is called last.
    DestroyDeviceTextures();
    if (m_UnscaledTextureID != 0)
    {
        UnregisterID(m_UnscaledTextureID);
        if (GfxDevice* device = GetGfxDeviceUnchecked())
            device->FreeTextureID(m_UnscaledTextureID);
        m_UnscaledTextureID = 0;
    }
    return Texture::ReleaseMainThreadResources();
}

void Texture2D::ResetToDefaults()
{
    Texture::ResetToDefaults();
    m_TextureSettings.Reset();
}

MemoryLabel Texture2D::GetDataMemoryLabel() const
{
    // Blocks are allocated and freed under the label returned here, so the answer must not change
    // while the texture holds pixels.
    return GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
}

uint8_t* Texture2D::AllocateTextureData(size_t size, TextureFormat format, bool fill)
{
    // Uncompressed data gets room for one pixel past the end: 2 x 2 texels of four bytes take 16 +
    // 4 = 20 bytes. m_AllocatedSize includes that extra pixel, m_ImageSize does not. The caller
    // has to store the pointer; m_Data is not touched here.
    const size_t total = size + (IsCompressedTextureFormat(format) ? 0 : size_t(TextureFormatBytesPerPixel(format)));
    // Sizes come from files and downloads: a failure is an answer, not an abort.
    uint8_t* data = static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED_NULL(GetDataMemoryLabel(), total, 32));
    if (data != nullptr)
    {
        m_AllocatedSize = total;
        if (fill)
            std::memset(data, 0xCD, total);
    }
    return data;
}

void Texture2D::FreePixelData()
{
    if (m_Data != nullptr)
        VARAV_FREE(GetDataMemoryLabel(), m_Data);
    m_Data = nullptr;
    m_AllocatedSize = 0;
}

void Texture2D::DestroyDeviceTextures()
{
    // The IDs stay allocated, so a later upload goes to the same ones. If the device is already
    // gone nothing is deleted, but the flags are cleared all the same.
    GfxDevice* device = GetGfxDeviceUnchecked();
    if (m_Uploaded && device != nullptr)
        device->DeleteTextureGL(m_TextureID);
    if (m_UnscaledUploaded && device != nullptr)
        device->DeleteTextureGL(m_UnscaledTextureID);
    m_Uploaded = false;
    m_UnscaledUploaded = false;
}

bool Texture2D::ReadImageDataIsConsistent(int64_t blobLength) const
{
    if (m_Width < 0 || m_Height < 0 || m_Width > 10000 || m_Height > 10000 || m_ImageCount < 0 || m_ImageCount > 6 ||
        !IsValidTextureFormat(m_TextureFormat))
        return false;
    // m_ImageSize covers one image with its mips, and the stored bytes must be exactly that times
    // the image count. A 4 x 4 texture of four-byte pixels without mips needs 64, and two such
    // images need a blob of 128. The product is taken in 64 bits so that a bad size from a file
    // cannot wrap round to a match.
    const int64_t expected = int64_t(m_MipMap ? CalculateImageMipMapSize(m_Width, m_Height, m_TextureFormat)
                                              : CalculateImageSize(m_Width, m_Height, m_TextureFormat));
    return int64_t(m_ImageSize) == expected && blobLength == int64_t(m_ImageSize) * m_ImageCount;
}

void Texture2D::LogDroppedImageData(int64_t blobLength) const
{
    ErrorStringObject(FormatString("Texture '%s'%s has image data that does not match its size and format (%d x %d of format %d, %d "
                                   "image(s) of %d bytes, %lld bytes stored); the pixels are dropped.",
                                   GetName(), m_StoredFile.InFilePhrase().c_str(), m_Width, m_Height, int(m_TextureFormat), m_ImageCount,
                                   m_ImageSize, (long long)blobLength),
                      GetInstanceID());
}

void Texture2D::LogNoPixelsToUpload() const
{
    // A texture already marked as having lost its pixels stays quiet, so one bad file does not log
    // on each upload.
    if (m_PixelsDropped)
        return;
    ErrorStringObject(FormatString("No Texture memory available to upload (texture '%s'%s)", GetName(), m_StoredFile.InFilePhrase().c_str()),
                      GetInstanceID());
}

void Texture2D::UpdatePowerOfTwo()
{
    m_PowerOfTwo = IsPowerOfTwo(uint32_t(m_Width)) && IsPowerOfTwo(uint32_t(m_Height));
    // At support level 1 an odd-sized texture can be sampled with clamping alone. This overwrites
    // the stored wrap mode, so GetWrapMode reports clamp too, and nothing here puts the earlier
    // mode back.
    if (!m_PowerOfTwo && !m_MipMap && g_GraphicsCaps.npotSupport == 1)
        m_TextureSettings.m_WrapMode = 1;
}

bool Texture2D::SupportsNonPowerOfTwo() const
{
    if (g_GraphicsCaps.npotSupport == 0)
        return false;
    if (IsCompressedTextureFormat(m_TextureFormat) && g_GraphicsCaps.npotSupport == 1 && g_GraphicsCaps.npotExcludesCompressedFormats)
        return false;
    return HasNonPowerOfTwoSupport(m_MipMap);
}

int Texture2D::CountMipmaps() const
{
    // Counted from the device size, which may exceed the texture's own, so the result can be
    // larger than GetMipmapCount. A 5-wide texture halves as 5, 2, 1, but its 8-wide device copy
    // as 8, 4, 2, 1.
    return m_MipMap ? ComputeMipLevelCount(m_DeviceWidth, m_DeviceHeight, 1) : 1;
}

int Texture2D::GetMipmapCount() const
{
    return m_MipMap ? ComputeMipLevelCount(m_Width, m_Height, 1) : 1;
}

int Texture2D::GetLevelOffset(int mipLevel) const
{
    // The size of the levels before mipLevel is where that level starts within one image. For 4 x
    // 4 texels of four bytes, level 2 starts at 64 + 16 = 80.
    return CalculateMipChainSize(m_Width, m_Height, m_TextureFormat, mipLevel);
}

namespace
{
bool gScreenReadAllowed = true;
}

bool IsScreenReadAllowed() { return gScreenReadAllowed; }
void SetScreenReadAllowed(bool allowed) { gScreenReadAllowed = allowed; }

bool Texture2D::InitTexture(int width, int height, TextureFormat format, int flags, int imageCount, intptr_t nativeTexture)
{
    // The cast turns a negative side into a huge number, so one comparison refuses both ends: -1
    // becomes 4294967295. Zero is accepted, and UploadTexture later skips such a texture.
    if (uint32_t(width) > 10000 || uint32_t(height) > 10000)
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorString("TextureFormat is invalid!");
        return false;
    }
    const bool mipMaps = (flags & kInitMipMaps) != 0;
    const int64_t imageSize = mipMaps ? CalculateImageMipMapSize(width, height, format) : CalculateImageSize(width, height, format);
    const int64_t total = imageSize * imageCount;
    // Sizes are kept in int, so one image and the total must both fit. One 10000 x 10000 image at
    // four bytes a pixel is 400,000,000 bytes and passes; six of them make 2,400,000,000 and are
    // refused, without a message.
    if (imageCount < 0 || imageSize > INT32_MAX || total > INT32_MAX)
        return false;

    uint8_t* data = nullptr;
    if (nativeTexture != 0)
    {
        GfxDevice& device = GetGfxDevice();
        // A wrapped native texture gets no memory copy: data stays null, so CheckReadable fails
        // and the pixel methods refuse it.
        const intptr_t name = device.RegisterNativeTexture(nativeTexture);
        device.UpdateExternalTexture(m_TextureID, name);
    }
    else
    {
        // The old pixels stay until the new ones exist: a failed allocation changes nothing.
        const size_t previousAllocated = m_AllocatedSize;
        data = AllocateTextureData(size_t(total), format, true);
        if (data == nullptr)
        {
            m_AllocatedSize = previousAllocated;
            return false;
        }
        const size_t allocated = m_AllocatedSize;
        // Ownership of the new block passes to m_Data here, and the previous block is freed
        // inside. Until then both exist, so a resize needs memory for the old and the new pixels
        // at once.
        InitTextureInternal(width, height, format, int(imageSize), data, flags, imageCount);
        m_AllocatedSize = allocated;
        return true;
    }
    return InitTextureInternal(width, height, format, int(imageSize), data, flags, imageCount);
}

bool Texture2D::InitTextureInternal(int width, int height, TextureFormat format, int imageSize, uint8_t* data, int flags, int imageCount)
{
    // The comparison lets a caller pass the current block back in; freeing it would leave m_Data
    // dangling.
    if (m_Data != nullptr && m_Data != data)
        VARAV_FREE(GetDataMemoryLabel(), m_Data);
    // With kInitKeepPrevious the device textures and their uploaded flags survive, so the next
    // upload knows that there is an old texture to replace.
    if ((flags & kInitKeepPrevious) == 0)
        DestroyDeviceTextures();
    m_Data = data;
    if (data == nullptr)
        m_AllocatedSize = 0;
    m_TextureDimension = kTexDimension2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    // The bytes of one image including its mips, not of all images together.
    m_ImageSize = imageSize;
    m_MipMap = (flags & kInitMipMaps) != 0;
    m_InitFlags = flags;
    m_ImageCount = imageCount;
    // Reads the size and the mip flag, so it must follow their assignment.
    UpdatePowerOfTwo();
    m_DeviceWidth = CalculateDeviceTextureSize(width, m_MipMap, format);
    m_DeviceHeight = CalculateDeviceTextureSize(height, m_MipMap, format);
    // Based on the device size for now; UploadTexture changes it to the texture's own size when
    // the pixels go up as they are. The max keeps an empty texture from dividing by zero.
    SetTexelSize(1.0f / float(std::max(m_DeviceWidth, 1)), 1.0f / float(std::max(m_DeviceHeight, 1)));
    return true;
}

bool Texture2D::GetImageView(PixelImageRef& image, int face, int mipLevel) const
{
    // Compressed blocks have no pixels that can be addressed one by one, so they get no view. A
    // view that is given out points into m_Data and is dead once the pixels are freed or replaced,
    // as by Resize.
    if (m_Data == nullptr || IsCompressedTextureFormat(m_TextureFormat) || face < 0 || face >= m_ImageCount)
        return false;
    if (mipLevel < 0 || mipLevel >= GetMipmapCount())
        return false;
    const int width = LevelSize(m_Width, mipLevel), height = LevelSize(m_Height, mipLevel);
    image.Init(width, height, TextureFormatRowBytes(width, m_TextureFormat), m_TextureFormat,
               GetRawImageData(face) + GetLevelOffset(mipLevel));
    return image.GetImageData() != nullptr;
}

bool Texture2D::ExtractMipImage(const PixelImageRef& destination, bool scale, int face) const
{
    if (m_Data == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    const int lastLevel = m_MipMap ? GetMipmapCount() - 1 : 0;
    // Starts from the mip level closest to the wanted size rather than from the full image: a 64 x
    // 64 texture asked for 16 x 16 reads level 2. Without mips the answer is held at level 0.
    const int level = std::min(lastLevel, CalculateMipLevelForSize(m_Width, m_Height, destination.GetWidth(), destination.GetHeight()));
    const int width = LevelSize(m_Width, level), height = LevelSize(m_Height, level);
    const uint8_t* levelData = GetRawImageData(face) + GetLevelOffset(level);

    // source is a view in either case: into m_Data, or into the texels that decoded owns. decoded
    // therefore sits at function scope, not inside the branch.
    PixelImageRef source;
    DecodedLevel decoded;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        if (!decoded.Decode(m_TextureFormat, levelData, width, height, 4))
            return false;
        source = decoded.image;
    }
    else
        source.Init(width, height, TextureFormatRowBytes(width, m_TextureFormat), m_TextureFormat, const_cast<uint8_t*>(levelData));

    // Scaling stretches the level over the whole destination. Without it the level lands at the
    // origin in its own size, and the rest of the destination is left to PadImageEdges, which is
    // told how much is already covered.
    if (scale)
        destination.BlitFrom(source, kBlitBilinear);
    else
    {
        destination.BlitAt(0, 0, source);
        PadImageEdges(destination, std::min(width, destination.GetWidth()), std::min(height, destination.GetHeight()));
    }
    return true;
}

void Texture2D::ExtractCompressedBlocks(uint8_t* destination, int width, int height, int face) const
{
    if (m_Data == nullptr)
    {
        ErrorStringObject("Texture data can not be accessed", GetInstanceID());
        return;
    }
    const int lastLevel = m_MipMap ? GetMipmapCount() - 1 : 0;
    // The same choice of level as in ExtractMipImage, so that the blocks and the decoded pixels
    // come from the same source level.
    const int level = std::min(lastLevel, CalculateMipLevelForSize(m_Width, m_Height, width, height));
    CopyCompressedBlocks(m_TextureFormat, GetRawImageData(face) + GetLevelOffset(level), LevelSize(m_Width, level),
                         LevelSize(m_Height, level), destination, width, height, true);
}

bool Texture2D::ExtractImage(ImageBuffer& image, int face) const
{
    return ExtractMipImage(image, true, face);
}

void Texture2D::ApplySettings()
{
    const int colorSpace = GetActiveTextureColorSpace();
    m_TextureSettings.Apply(m_TextureID, GetDimension(), HasMipMap(), colorSpace);
    // The second ID has nothing behind it until an unscaled upload has happened, so the settings
    // go there only after that.
    if (m_UnscaledUploaded)
        m_TextureSettings.Apply(m_UnscaledTextureID, GetDimension(), HasMipMap(), colorSpace);
    NotifyMipBiasChanged();
}

void Texture2D::UnloadFromGfxDevice(bool force)
{
    // UploadToGfxDevice does nothing for such a texture, so once unloaded it would not come back;
    // only a forced call may drop it.
    if (m_IsUnreloadable && !force)
        return;
    DestroyDeviceTextures();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_IsUnreloadable)
        return;
    if (m_Data != nullptr || m_IsReadable)
    {
        UploadTexture(true);
        return;
    }
    // The pixels were released after an earlier upload, so they are read from the file again. That
    // also reads the stored sampler settings, hence the copy: without it, changes made at run time
    // would be lost.
    const GLTextureSettings saved = m_TextureSettings;
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->ReloadObjectFromDisk(*this);
    m_TextureSettings = saved;
    ApplySettings();
}

void Texture2D::ReleasePixelsIfUnreadable()
{
    if (m_IsReadable)
        return;
    // Width, height and format stay valid; only the pixels go. A zero image size also means that
    // the texture adds nothing to the byte count in ProcessPendingUploads.
    FreePixelData();
    m_ImageSize = 0;
}

void Texture2D::UploadTexture(bool fullUpload)
{
    if (m_Data == nullptr)
    {
        LogNoPixelsToUpload();
        return;
    }
    if (m_Width == 0 || m_Height == 0)
        return;
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDimension2D;

    const int alignment = GetTextureFormatSizeAlignment(m_TextureFormat);
    const int mipCount = CountMipmaps();
    const bool compressed = IsCompressedTextureFormat(m_TextureFormat);

    // The device image and the unscaled image: the texture's own pixels when the device takes
    // them as they are, else copies at the device size.
    const uint8_t* deviceData = m_Data;
    const uint8_t* unscaledData = m_Data;
    int deviceFaceBytes = m_ImageSize, unscaledFaceBytes = m_ImageSize;
    int deviceWidth = m_Width, deviceHeight = m_Height;
    TextureFormat deviceFormat = m_TextureFormat;
    // Besides holding the data, a non-null deviceCopy tells the code further down that the sizes
    // were changed.
    uint8_t* deviceCopy = nullptr;
    uint8_t* unscaledCopy = nullptr;
    // The pixels can go up untouched only if both sides are whole blocks and the device takes the
    // size. With an alignment of 4, a 10-wide texture fails the first test and goes through the
    // copies, even on a device that supports odd sizes.
    if (m_Width % alignment == 0 && m_Height % alignment == 0 && (m_PowerOfTwo || SupportsNonPowerOfTwo()))
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
    else
    {
        // Blocks cannot be stretched, so a compressed texture is decoded to RGBA32 for the device
        // image. The unscaled image keeps the original format.
        deviceFormat = compressed ? kTexFormatRGBA32 : m_TextureFormat;
        deviceWidth = CalculateDeviceTextureSize(m_Width, m_MipMap, deviceFormat);
        deviceHeight = CalculateDeviceTextureSize(m_Height, m_MipMap, deviceFormat);
        const int unscaledWidth = CalculateDeviceTextureSize(m_Width, m_MipMap, m_TextureFormat);
        const int unscaledHeight = CalculateDeviceTextureSize(m_Height, m_MipMap, m_TextureFormat);
        deviceFaceBytes = CalculateMipChainSize(deviceWidth, deviceHeight, deviceFormat, mipCount);
        unscaledFaceBytes = CalculateMipChainSize(unscaledWidth, unscaledHeight, m_TextureFormat, mipCount);
        const size_t pad = size_t(ImageAllocationPadding());
        deviceCopy = static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED_NULL(kMemTexture, size_t(deviceFaceBytes) * m_ImageCount + pad, 32));
        unscaledCopy = static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED_NULL(kMemTexture, size_t(unscaledFaceBytes) * m_ImageCount + pad, 32));
        // One allocation may have succeeded alone, so both are handed back. The texture keeps its
        // pixels and whatever was on the device before.
        if (deviceCopy == nullptr || unscaledCopy == nullptr)
        {
            VARAV_FREE(kMemTexture, deviceCopy);
            VARAV_FREE(kMemTexture, unscaledCopy);
            ErrorStringObject("No Texture memory available to upload", GetInstanceID());
            return;
        }
        for (int face = 0; face < m_ImageCount; ++face)
        {
            // Images lie one after another, each with its full mip chain, so a level is found by
            // the face's offset plus the size of the levels before it.
            uint8_t* deviceFace = deviceCopy + size_t(face) * deviceFaceBytes;
            uint8_t* unscaledFace = unscaledCopy + size_t(face) * unscaledFaceBytes;
            for (int level = 0; level < mipCount; ++level)
            {
                const int dw = LevelSize(deviceWidth, level), dh = LevelSize(deviceHeight, level);
                PixelImageRef deviceLevel(dw, dh, TextureFormatRowBytes(dw, deviceFormat), deviceFormat,
                                          deviceFace + CalculateMipChainSize(deviceWidth, deviceHeight, deviceFormat, level));
                // Stretched to the device level, whereas the unscaled level below is copied in its
                // own size and padded. For 5 x 5 pixels on an 8 x 8 device texture, the first
                // fills all 64 texels and the second holds the picture in a 5 x 5 corner. The 4 x
                // 4 level is again drawn from the full 5 x 5 image, the 2 x 2 level from mip 1.
                ExtractMipImage(deviceLevel, true, face);
                const int uw = LevelSize(unscaledWidth, level), uh = LevelSize(unscaledHeight, level);
                uint8_t* unscaledLevel = unscaledFace + CalculateMipChainSize(unscaledWidth, unscaledHeight, m_TextureFormat, level);
                if (compressed)
                    ExtractCompressedBlocks(unscaledLevel, uw, uh, face);
                else
                    ExtractMipImage(PixelImageRef(uw, uh, TextureFormatRowBytes(uw, m_TextureFormat), m_TextureFormat, unscaledLevel),
                                    false, face);
            }
        }
        deviceData = deviceCopy;
        unscaledData = unscaledCopy;
    }

    // At least the smallest level must remain: a limit of 3 on a texture with one level skips 0,
    // on a texture with three levels it skips 2.
    const int skipped = std::min(GetMasterTextureLimit(), mipCount - 1);
    const int colorSpace = GetActiveTextureColorSpace();
    GfxDevice& device = GetGfxDevice();
    // The low bit is set for a full upload, and also when this ID has no device texture yet. The
    // unscaled ID has its own uploaded flag and so works out its own mode below.
    uint32_t mode = (fullUpload || !m_Uploaded) ? 1u : 0u;
    if (m_InitFlags & kInitUploadFlag2)
        mode += 2;
    // New pixels for the storage of a GL texture that a frame still being drawn samples make the
    // driver wait for that frame first (llvmpipe finishes its rasteriser's scene), so a camera's
    // every picture would stall the main thread. The upload replaces every level, so a fresh GL
    // texture takes the pixels at once and the old one goes when that frame is done with it.
    if (m_Uploaded)
        device.DeleteTextureGL(m_TextureID);
    device.UploadTexture2D(m_TextureID, m_TextureDimension, deviceData, deviceFaceBytes, deviceWidth, deviceHeight, deviceFormat, mipCount,
                           mode, skipped, m_UsageMode, colorSpace);
    RegisterUploadedID(m_TextureID);
    // The storage is new after each upload, so the sampler settings have to be sent again.
    m_TextureSettings.Apply(m_TextureID, m_TextureDimension, m_MipMap, colorSpace);
    m_Uploaded = true;

    // If the device size equals the texture's own, one device texture is enough and the unscaled
    // ID is left alone.
    if (m_Width != m_DeviceWidth || m_Height != m_DeviceHeight)
    {
        // These must repeat the sizes used to build unscaledCopy above, or the byte count passed
        // with them would not fit the data.
        const int unscaledWidth = deviceCopy != nullptr ? CalculateDeviceTextureSize(m_Width, m_MipMap, m_TextureFormat) : m_Width;
        const int unscaledHeight = deviceCopy != nullptr ? CalculateDeviceTextureSize(m_Height, m_MipMap, m_TextureFormat) : m_Height;
        uint32_t unscaledMode = (fullUpload || !m_UnscaledUploaded) ? 1u : 0u;
        if (m_InitFlags & kInitUploadFlag2)
            unscaledMode += 2;
        if (m_UnscaledUploaded)
            device.DeleteTextureGL(m_UnscaledTextureID);
        device.UploadTexture2D(m_UnscaledTextureID, m_TextureDimension, unscaledData, unscaledFaceBytes, unscaledWidth, unscaledHeight,
                               m_TextureFormat, mipCount, unscaledMode, skipped, m_UsageMode, colorSpace);
        m_UnscaledUploaded = true;
        RegisterUploadedID(m_UnscaledTextureID);
        m_TextureSettings.Apply(m_UnscaledTextureID, m_TextureDimension, m_MipMap, colorSpace);
    }

    // Held until both uploads are done, because unscaledData may point into the second copy.
    if (deviceCopy != nullptr)
    {
        VARAV_FREE(kMemTexture, deviceCopy);
        VARAV_FREE(kMemTexture, unscaledCopy);
    }
    // Comes last because the device data may be m_Data itself. The early returns above skip it, so
    // a failed upload keeps the pixels for another try.
    ReleasePixelsIfUnreadable();
}

void Texture2D::UpdateImageData()
{
    // The lower levels are built from level 0 in memory, so this has to come before the upload
    // that sends them.
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::UpdateImageDataDontTouchMipmaps()
{
    UploadTexture(false);
}

void Texture2D::RebuildMipMap()
{
    if (m_Data == nullptr || !m_MipMap)
        return;
    if (IsDeviceCompressedFormat(m_TextureFormat, kTexFormatASTC_12x12_ALT))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // Each image has its own chain, so the mips are made one image at a time.
    for (int face = 0; face < m_ImageCount; ++face)
        CreateMipMaps(GetRawImageData(face), m_Width, m_Height, 1, m_TextureFormat);
}

void Texture2D::Apply(bool updateMipMaps, bool makeNoLongerReadable)
{
    // Done before the upload, whose last step releases the pixels of a texture that is no longer
    // readable. The other way round, the memory copy would stay until some later upload.
    if (makeNoLongerReadable)
        MakeNoLongerReadable();
    // Formats whose mips cannot be rebuilt are sent with the levels they have. ASTC is sorted out
    // in the next test, so Apply does not run into the error that RebuildMipMap logs for it.
    if (IsDeviceCompressedFormat(m_TextureFormat, kTexFormatETC2_RGBA8))
        UpdateImageDataDontTouchMipmaps();
    else if (updateMipMaps && !(m_TextureFormat >= kTexFormatASTC_4x4 && m_TextureFormat <= kTexFormatASTC_12x12_ALT))
        UpdateImageData();
    else
        UpdateImageDataDontTouchMipmaps();
}

void Texture2D::AwakeAfterLoad(int awakeMode)
{
    if ((awakeMode == 0 || awakeMode == 4) && m_Data == nullptr)
        return;
    // With this bit set, a texture that is already on the device, for instance through the pending
    // list, is not sent a second time.
    if ((awakeMode & 2) != 0 && m_Uploaded)
        return;
    UploadTexture(false);
}

void Texture2D::AwakeAfterLoadThreaded()
{
    {
        Mutex::AutoLock lock(PendingUploadsMutex());
        PendingTextureUploads().push_back(this);
    }
    // Outside the block that holds the lock, so other threads can take the mutex during the pause.
    Thread::Sleep(0.001);
}

void Texture2D::ProcessPendingUploads()
{
    Mutex& mutex = PendingUploadsMutex();
    // Locked by hand, not with AutoLock, because the release point depends on the size of the
    // batch.
    mutex.Lock();
    std::vector<Texture2D*> queued;
    // Taking the whole list at once leaves the shared one empty; textures queued while these
    // upload wait for the next call.
    queued.swap(PendingTextureUploads());
    // Adds up one image per texture. Above 524288 bytes the lock is kept through the uploads: a
    // single 512 x 512 image of four-byte pixels (1048576) does that, a 256 x 256 one (262144)
    // does not.
    int64_t bytes = 0;
    for (Texture2D* texture : queued)
        bytes += texture->m_ImageSize;
    // Large batches keep loading threads from queueing more until they are on the device.
    const bool holdLock = bytes > 0x80000;
    if (!holdLock)
        mutex.Unlock();
    for (Texture2D* texture : queued)
        if (texture->m_Data != nullptr)
            texture->UploadTexture(false);
    if (holdLock)
        mutex.Unlock();
}

bool Texture2D::CheckReadable() const
{
    // Three separate conditions: a readable texture still fails here when reading is disallowed or
    // when it holds no pixels, as after wrapping a native texture.
    return m_IsReadable && m_ReadAllowed && m_Data != nullptr;
}

void Texture2D::SetPixel(int face, int x, int y, const ColorRGBAf& colour)
{
    if (!CheckReadable())
    {
        LogTextureNotReadable(*this);
        return;
    }
    if (face < 0 || face >= m_ImageCount)
    {
        ErrorStringObject(FormatString("SetPixel called on an undefined image (valid values are 0 - %d", m_ImageCount - 1), GetInstanceID());
        return;
    }
    PixelImageRef image;
    // A view is refused for compressed formats too, so the format is checked again to choose the
    // message. The write changes memory only and shows on screen after Apply.
    if (!GetImageView(image, face, 0))
    {
        ErrorStringObject(IsCompressedTextureFormat(m_TextureFormat) ? kUnsupportedFormat : kNoImageReference, GetInstanceID());
        return;
    }
    SetImagePixel(image, x, y, m_TextureSettings.m_WrapMode == 1, colour);
}

ColorRGBAf Texture2D::GetPixel(int face, int x, int y) const
{
    // Failures are logged and answered with opaque white, so a caller cannot tell them from a
    // white pixel by the result.
    const ColorRGBAf white(1, 1, 1, 1);
    if (!CheckReadable())
    {
        LogTextureNotReadable(*this);
        return white;
    }
    if (face < 0 || face >= m_ImageCount)
    {
        ErrorStringObject(FormatString("GetPixel called on an undefined image (valid values are 0 - %d", m_ImageCount - 1), GetInstanceID());
        return white;
    }
    const ColorRGBA32 c =
        GetPixelFromImage(GetRawImageData(face), m_Width, m_Height, m_TextureFormat, m_TextureSettings.m_WrapMode == 1, x, y);
    // Bytes are mapped so that 255 becomes exactly 1; 51 gives 0.2.
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

ColorRGBAf Texture2D::GetPixelBilinear(int face, float u, float v) const
{
    const ColorRGBAf white(1, 1, 1, 1);
    if (!CheckReadable())
    {
        LogTextureNotReadable(*this);
        return white;
    }
    if (face < 0 || face >= m_ImageCount)
    {
        ErrorStringObject(FormatString("GetPixelBilinear called on an undefined image (valid values are 0 - %d", m_ImageCount - 1),
                          GetInstanceID());
        return white;
    }
    return GetPixelBilinearFromImage(GetRawImageData(face), m_Width, m_Height, m_TextureFormat, m_TextureSettings.m_WrapMode == 1, u, v);
}

void Texture2D::SetPixels(int x, int y, int width, int height, int colourCount, const ColorRGBAf* colours, int mipLevel, int face)
{
    // An empty rectangle is no error, so it returns before the checks and logs nothing, even on an
    // unreadable texture.
    if (width == 0 || height == 0)
        return;
    if (!CheckReadable())
    {
        LogTextureNotReadable(*this);
        return;
    }
    if (mipLevel < 0 || mipLevel >= CountMipmaps())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return;
    }
    if (face < 0 || face >= m_ImageCount)
    {
        ErrorStringObject(FormatString("SetPixels called on an undefined image (valid values are 0 - %d", m_ImageCount - 1), GetInstanceID());
        return;
    }
    SetPixelsToImage(GetRawImageData(face) + GetLevelOffset(mipLevel), LevelSize(m_Width, mipLevel), LevelSize(m_Height, mipLevel),
                     m_TextureFormat, x, y, width, height, colourCount, colours);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* output, int face) const
{
    // Nothing was asked for, so this counts as success, and output is not touched.
    if (width == 0 || height == 0)
        return true;
    if (!CheckReadable())
    {
        LogTextureNotReadable(*this);
        return false;
    }
    if (mipLevel < 0 || mipLevel >= CountMipmaps())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    if (face < 0 || face >= m_ImageCount)
    {
        ErrorStringObject(FormatString("GetPixels called on an undefined image (valid values are 0 - %d", m_ImageCount - 1), GetInstanceID());
        return false;
    }
    return GetPixelsFromImage(GetRawImageData(face) + GetLevelOffset(mipLevel), LevelSize(m_Width, mipLevel), LevelSize(m_Height, mipLevel),
                              m_TextureFormat, x, y, width, height, output);
}

void Texture2D::SetPixels32(int mipLevel, const ColorRGBA32* colours, int count)
{
    if (!CheckReadable())
    {
        LogTextureNotReadable(*this);
        return;
    }
    PixelImageRef image;
    // The count must match the level exactly: level 1 of an 8 x 8 texture takes 16 colours. Any
    // other count, a bad level or a compressed format ends the call without a message.
    if (!GetImageView(image, 0, mipLevel) || count != image.GetWidth() * image.GetHeight())
        return;
    // The cast is there because a view takes a writable pointer; as the source of a blit the
    // colours are just read.
    PixelImageRef source(image.GetWidth(), image.GetHeight(), image.GetWidth() * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colours));
    image.BlitFrom(source, kBlitCopy);
}

bool Texture2D::GetPixels32(int mipLevel, std::vector<ColorRGBA32>& output) const
{
    if (!CheckReadable())
    {
        LogTextureNotReadable(*this);
        return false;
    }
    if (mipLevel < 0 || mipLevel >= GetMipmapCount())
        return false;
    const int width = LevelSize(m_Width, mipLevel), height = LevelSize(m_Height, mipLevel);
    // Resized before decoding, so after a failed decode the caller finds a full-sized array
    // without the texture's colours and has to go by the return value.
    output.assign(size_t(width) * height, ColorRGBA32());
    PixelImageRef result(width, height, width * 4, kTexFormatRGBA32, output.data());
    const uint8_t* levelData = GetRawImageData(0) + GetLevelOffset(mipLevel);
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        DecodedLevel decoded;
        if (!decoded.Decode(m_TextureFormat, levelData, width, height, GetTextureFormatBlockSize(m_TextureFormat)))
            return false;
        result.BlitFrom(PixelImageRef::SubImage(decoded.image, 0, 0, width, height), kBlitCopy);
        return true;
    }
    PixelImageRef source(width, height, TextureFormatRowBytes(width, m_TextureFormat), m_TextureFormat, const_cast<uint8_t*>(levelData));
    result.BlitFrom(source, kBlitCopy);
    return true;
}

void Texture2D::ReadPixels(int face, int x, int y, int width, int height, int destX, int destY, bool flip, bool recalculateMipMaps)
{
    // The destination must start inside the texture. A rectangle that merely runs over the far
    // edges is allowed and is cut down further on.
    if (destX < 0 || destY < 0 || destX >= m_Width || destY >= m_Height)
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObject(width < 0 ? "Negative read pixels rectangle width" : "Negative read pixels rectangle height", GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    // This logs and goes on; it does not end the call.
    if (!device.IsInsideFrame() && device.GetActiveRenderTexture() == nullptr)
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.", GetInstanceID());
    if (face < 0 || face >= m_ImageCount)
    {
        ErrorStringObject(FormatString("ReadPixels called on undefined image %d (valid values are 0 - %d", face, m_ImageCount - 1),
                          GetInstanceID());
        return;
    }
    if (m_TextureFormat != kTexFormatRGB24 && m_TextureFormat != kTexFormatARGB32 && m_TextureFormat != kTexFormatAlpha8)
    {
        ErrorStringObject("Unsupported image format - the texture needs to be ARGB32 or RGB24", GetInstanceID());
        return;
    }
    PixelImageRef image;
    if (!GetImageView(image, face, 0))
    {
        ErrorStringObject(kNoImageReference, GetInstanceID());
        return;
    }
    // Cuts off what lies left of the source: x = -3 with width 10 becomes x = 0 with width 7. The
    // destination corner stays where it was.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // Cuts at the texture's far edges: in a 64-wide texture, 10 pixels written at 60 become 4.
    // Together with the cuts above this can leave zero or less, hence the test that follows.
    width = std::min(width, m_Width - destX);
    height = std::min(height, m_Height - destY);
    if (width <= 0 || height <= 0)
        return;
    // Fills the memory copy of level 0; the device texture stays as it is until the next upload,
    // even when the mips are rebuilt below.
    device.ReadbackImage(image, x, y, width, height, destX, destY);
    if (flip)
        PixelImageRef::SubImage(image, destX, destY, width, height).FlipVertically();
    if (recalculateMipMaps && m_MipMap)
        RebuildMipMap();
}

bool Texture2D::Resize(int width, int height, TextureFormat format, bool mipMaps)
{
    // Tests the flag and not CheckReadable, so a readable texture that holds no pixels can still
    // be given some.
    if (!m_IsReadable)
    {
        ErrorStringObject("Texture is not readable.", GetInstanceID());
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    // The old picture is not carried over: the new pixels hold a fill pattern until they are set.
    // The device textures are deleted as well, so the texture needs an Apply before it can be
    // drawn.
    return InitTexture(width, height, format, mipMaps ? kInitMipMaps : 0, 1, 0);
}

void Texture2D::Compress(bool)
{
    if (!m_IsReadable)
        ErrorStringObject(FormatString("Texture '%s' is not readable, Compress will not work. You can make the texture readable in the "
                                       "Texture Import Settings.%s",
                                       GetName(), InFileAfterwards(*this).c_str()),
                          GetInstanceID());
}

namespace
{
bool EncodeTexture(const Texture2D& texture, std::vector<uint8_t>& output, bool png)
{
    if (!texture.CheckReadable())
    {
        LogTextureNotReadable(texture);
        return false;
    }
    // Checked ahead of the view, which would also fail for compressed data but with a less helpful
    // message.
    if (IsCompressedTextureFormat(texture.GetTextureFormat()))
    {
        ErrorStringObject(kUnsupportedFormat, texture.GetInstanceID());
        return false;
    }
    PixelImageRef image;
    // Image 0 at full size; other images and mip levels are not written to the file.
    if (!texture.GetImageViewConst(image, 0, 0))
    {
        ErrorStringObject(kNoImageReference, texture.GetInstanceID());
        return false;
    }
    const bool encoded = png ? EncodeImageToPNG(image, output) : EncodeImageToJPEG(image, output);
    if (!encoded)
        ErrorStringObject(FormatString("Failed to encode to %s", png ? "PNG" : "JPG"), texture.GetInstanceID());
    return encoded;
}
} // namespace

bool Texture2D::EncodeToPNG(std::vector<uint8_t>& output) const
{
    return EncodeTexture(*this, output, true);
}

bool Texture2D::EncodeToJPG(std::vector<uint8_t>& output) const
{
    return EncodeTexture(*this, output, false);
}

void InstallTexture2DRecord()
{
    // Passes the function on without calling it, so the class itself is not registered by this
    // line.
    SetEngineClassRegistrationRecord(Texture2D::kClassID, &Texture2D::RegisterCallbacks);
}
