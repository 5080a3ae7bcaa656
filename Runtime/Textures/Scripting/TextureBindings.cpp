// The internal calls of VaravEngine.Texture, Texture2D, RenderTexture, Cubemap, Texture3D and
// SparseTexture. The calls that touch a 2D texture's or a cube map's pixel memory refuse a texture
// that is not readable with one exception; the render texture's configuration setters only
// forward, the native texture refusing changes once its surfaces exist.

#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Textures/Scripting/TextureBindings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTexturePool.h"
#include "Runtime/Textures/SparseTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

using BindingHelpers::Register;

namespace
{
// One row of a registration table. The functions have different signatures, so their addresses are
// stored as untyped pointers, and the compiler cannot compare a function's parameters with its
// managed declaration. Both sides must be changed together.
struct TextureBindingEntry
{
    // The full managed name, namespace and class included, with two colons before the member.
    const char* name;
    const void* function;
};

// Texture.

VARAV_RAISES_MANAGED_EXCEPTION Texture& TextureSelf(MonoObject* self)
{
    // Resolves to the base class, so the calls in this section can use only what Texture itself
    // declares. A wrapper that does not resolve raises here, which is why the callers use the
    // reference without a check of their own.
    return ResolveManagedObjectWrapperOrRaise<Texture>(self);
}

// The texture limit and the anisotropic settings are global: these calls take no self and change
// state shared by the textures as a group.
int Texture_get_masterTextureLimit() { return GetMasterTextureLimit(); }
void Texture_set_masterTextureLimit(int limit) { Texture::SetMasterTextureLimit(limit, true); }
int Texture_get_anisotropicFiltering() { return Texture::GetAnisotropicFiltering(); }
void Texture_set_anisotropicFiltering(int mode) { Texture::SetAnisotropicFilteringMode(mode); }
void Texture_SetGlobalAnisotropicFilteringLimits(int forcedMinimum, int globalMaximum)
{
    Texture::SetGlobalAnisotropicFilteringLimits(forcedMinimum, globalMaximum);
}
// Width and height are those of the texture data. The RenderTexture calls further down have their
// own size getters, which ask GetWidth and GetHeight instead.
VARAV_RAISES_MANAGED_EXCEPTION int Texture_Internal_GetWidth(MonoObject* texture) { return TextureSelf(texture).GetDataWidth(); }
VARAV_RAISES_MANAGED_EXCEPTION int Texture_Internal_GetHeight(MonoObject* texture) { return TextureSelf(texture).GetDataHeight(); }
VARAV_RAISES_MANAGED_EXCEPTION int Texture_get_filterMode(MonoObject* self) { return TextureSelf(self).GetFilterMode(); }
VARAV_RAISES_MANAGED_EXCEPTION void Texture_set_filterMode(MonoObject* self, int value) { TextureSelf(self).SetFilterMode(value); }
VARAV_RAISES_MANAGED_EXCEPTION int Texture_get_anisoLevel(MonoObject* self) { return TextureSelf(self).GetAnisoLevel(); }
VARAV_RAISES_MANAGED_EXCEPTION void Texture_set_anisoLevel(MonoObject* self, int value) { TextureSelf(self).SetAnisoLevel(value); }
VARAV_RAISES_MANAGED_EXCEPTION int Texture_get_wrapMode(MonoObject* self) { return TextureSelf(self).GetWrapMode(); }
VARAV_RAISES_MANAGED_EXCEPTION void Texture_set_wrapMode(MonoObject* self, int value) { TextureSelf(self).SetWrapMode(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Texture_get_mipMapBias(MonoObject* self) { return TextureSelf(self).GetMipMapBias(); }
VARAV_RAISES_MANAGED_EXCEPTION void Texture_set_mipMapBias(MonoObject* self, float value) { TextureSelf(self).SetMipMapBias(value); }
VARAV_RAISES_MANAGED_EXCEPTION void Texture_Internal_GetTexelSize(MonoObject* texture, Vector2f* result)
{
    // The size goes back through the result pointer, with both components written in one
    // assignment after the texture has resolved, so a raise leaves the caller's struct untouched.
    const Texture& resolved = TextureSelf(texture);
    *result = Vector2f(resolved.GetTexelSizeX(), resolved.GetTexelSizeY());
}
VARAV_RAISES_MANAGED_EXCEPTION intptr_t Texture_GetNativeTexturePtr(MonoObject* self)
{
    // The texture object holds only an engine texture ID. The device translates that ID into the
    // graphics API's own object, so the value depends on the device in use.
    return GetGfxDevice().GetNativeTexturePointer(TextureSelf(self).GetTextureID());
}
VARAV_RAISES_MANAGED_EXCEPTION int Texture_GetNativeTextureID(MonoObject* self)
{
    // The device's ID is cast to int to fit the managed return type, so a wider value would be
    // narrowed.
    return int(GetGfxDevice().GetNativeTextureID(TextureSelf(self).GetTextureID()));
}

// Builds a table row from the bare member name: TEXTURE_CALL(get_wrapMode) gives the name
// "VaravEngine.Texture::get_wrapMode" and the address of Texture_get_wrapMode. The cast drops the
// function's type.
#define TEXTURE_CALL(member) {"VaravEngine.Texture::" #member, reinterpret_cast<const void*>(&Texture_##member)}

// The rows are plain data, and nothing is registered until RegisterTextureBindings walks the
// table.
const TextureBindingEntry kTextureCalls[] = {
    TEXTURE_CALL(get_masterTextureLimit),
    TEXTURE_CALL(set_masterTextureLimit),
    TEXTURE_CALL(get_anisotropicFiltering),
    TEXTURE_CALL(set_anisotropicFiltering),
    TEXTURE_CALL(SetGlobalAnisotropicFilteringLimits),
    TEXTURE_CALL(Internal_GetWidth),
    TEXTURE_CALL(Internal_GetHeight),
    TEXTURE_CALL(get_filterMode),
    TEXTURE_CALL(set_filterMode),
    TEXTURE_CALL(get_anisoLevel),
    TEXTURE_CALL(set_anisoLevel),
    TEXTURE_CALL(get_wrapMode),
    TEXTURE_CALL(set_wrapMode),
    TEXTURE_CALL(get_mipMapBias),
    TEXTURE_CALL(set_mipMapBias),
    TEXTURE_CALL(Internal_GetTexelSize),
    TEXTURE_CALL(GetNativeTexturePtr),
    TEXTURE_CALL(GetNativeTextureID),
};
// Stops the build when a row is added or dropped without changing the number. It checks the count
// alone, so a row listed twice in place of another would still pass.
static_assert(sizeof(kTextureCalls) / sizeof(kTextureCalls[0]) == 18, "VaravEngine.Texture has 18 internal calls");

// Texture2D.

VARAV_RAISES_MANAGED_EXCEPTION Texture2D& Texture2DSelf(MonoObject* self)
{
    // Finds the texture without asking whether its pixels are readable. It serves calls such as
    // the format and mipmap count getters, which need no pixel memory.
    return ResolveManagedObjectWrapperOrRaise<Texture2D>(self);
}

// The entry point for calls that read or write pixels in main memory. It first raises for a
// wrapper that does not resolve, then for a texture whose readable flag is off, so a caller that
// gets a reference back may go on to the pixels.
VARAV_RAISES_MANAGED_EXCEPTION Texture2D& ReadableSelf(MonoObject* self)
{
    Texture2D& texture = Texture2DSelf(self);
    // The raise does not return, so the return below is reached only for a readable texture. The
    // name is put into the message to tell the script author which asset to change.
    if (!texture.GetIsReadable())
        RaiseVaravException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the "
                            "texture readable in the Texture Import Settings.",
                            texture.GetName());
    return texture;
}

VARAV_RAISES_MANAGED_EXCEPTION int Texture2D_get_mipmapCount(MonoObject* self) { return Texture2DSelf(self).GetMipmapCount(); }

// Fills in the native half of a texture whose managed wrapper already exists. The order is create,
// reset, initialise, attach, then upload; until the attach, the wrapper knows nothing of the
// native object, so a failure can delete it freely.
VARAV_RAISES_MANAGED_EXCEPTION void Texture2D_Internal_Create(MonoObject* wrapper, int width, int height, int format, ManagedBool mipmap,
                                                              ManagedBool linear, intptr_t nativeTexture)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->ResetToDefaults();
    // The flags hold either the mipmap bit or nothing. The 1 passed to InitTexture below asks for
    // a single image, where a cube map asks for six.
    const int flags = BoolFromManaged(mipmap) ? Texture2D::kInitMipMaps : 0;
    if (!texture->InitTexture(width, height, format, flags, 1, nativeTexture))
    {
        // The delete has to come before the raise: the raise leaves the function for good, and as
        // no wrapper is attached yet, nobody else could reach the object to free it.
        DeleteObject(texture);
        RaiseVaravException("Failed to create texture because of invalid parameters.");
    }
    // The stored colour space is the inverse of the script's linear flag: linear true stores 0,
    // linear false stores 1. It is set before AwakeAfterLoad, so it is in place when the texture
    // is uploaded.
    texture->SetStoredColorSpace(BoolFromManaged(linear) ? 0 : 1);
    // From here on the script owns a working pair of wrapper and texture. The attach comes before
    // AwakeAfterLoad, so the texture wakes with its wrapper already in place.
    AttachManagedWrapper(ToManagedWrapper(wrapper), texture);
    // A new texture's blocks hold nothing yet: in a compressed format the device lacks they would
    // be decompressed for nothing, and scripts make such a texture only to load a picture into it
    // (LoadImage replaces it and uploads). Apply uploads it otherwise.
    const bool deviceLacksFormat = IsCompressedTextureFormat(TextureFormat(format)) && format >= 0 &&
                                   format < GraphicsCaps::kTextureFormatSlots && !g_GraphicsCaps.supportsTextureFormat[format];
    // Formats that are not compressed, and compressed ones the device supports, are uploaded at
    // once. The range test above runs before the table lookup, so a format number outside the
    // table is never used as an index and counts as not lacking.
    if (!deviceLacksFormat)
        texture->AwakeAfterLoad(4);
}

VARAV_RAISES_MANAGED_EXCEPTION void Texture2D_UpdateExternalTexture(MonoObject* self, intptr_t nativeTexture)
{
    Texture2D& texture = Texture2DSelf(self);
    GfxDevice& device = GetGfxDevice();
    // The native texture is registered with the device first, and the resulting handle is then put
    // behind the texture's existing ID. The ID stays the same, so whatever refers to the texture
    // by ID sees the new external one.
    device.UpdateExternalTexture(texture.GetTextureID(), device.RegisterNativeTexture(nativeTexture));
}

VARAV_RAISES_MANAGED_EXCEPTION int Texture2D_get_format(MonoObject* self) { return Texture2DSelf(self).GetTextureFormat(); }

VARAV_RAISES_MANAGED_EXCEPTION void Texture2D_INTERNAL_CALL_SetPixel(MonoObject* self, int x, int y, const ColorRGBAf* color)
{
    // Writes image 0 in main memory. Nothing here uploads the change; a script calls Apply for
    // that.
    ReadableSelf(self).SetPixel(0, x, y, *color);
}

// A colour result is four floats, which the runtime's native calls take back in registers.
VARAV_RAISES_MANAGED_EXCEPTION ColorRGBAf Texture2D_GetPixel(MonoObject* self, int x, int y)
{
    return ReadableSelf(self).GetPixel(0, x, y);
}

VARAV_RAISES_MANAGED_EXCEPTION ColorRGBAf Texture2D_GetPixelBilinear(MonoObject* self, float u, float v)
{
    // The coordinates are passed on as given, so how values outside 0 to 1 are treated is left to
    // the texture, as is the filtering.
    return ReadableSelf(self).GetPixelBilinear(0, u, v);
}

VARAV_RAISES_MANAGED_EXCEPTION void Texture2D_SetPixels(MonoObject* self, int x, int y, int width, int height, MonoArray* colors, int mipLevel)
{
    // The readability check comes before the array is looked at, so an unreadable texture raises
    // whatever the colours are.
    Texture2D& texture = ReadableSelf(self);
    // The element count travels with the pointer, since width and height come from the script and
    // need not match the array: a 4 by 4 block needs 16 colours, and only this count tells the
    // texture how many there really are.
    const int count = int(ManagedArrayLengthOrZero(colors));
    texture.SetPixels(x, y, width, height, count, static_cast<const ColorRGBAf*>(ManagedArrayFirstElement(colors, sizeof(ColorRGBAf))),
                      mipLevel, 0);
}

VARAV_RAISES_MANAGED_EXCEPTION void Texture2D_SetPixels32(MonoObject* self, MonoArray* colors, int mipLevel)
{
    Texture2D& texture = ReadableSelf(self);
    const int mipCount = texture.GetMipmapCount();
    // Valid levels run from 0 to one less than the count: a texture with 9 levels accepts 8 and
    // refuses 9. A bad level logs an error and leaves the texture unchanged, and the script sees
    // no exception.
    if (mipLevel < 0 || mipLevel >= mipCount)
    {
        ErrorString(FormatString("SetPixels32 failed: invalid miplevel, must be between 0 and %d", mipCount).c_str());
        return;
    }
    // These colours have four bytes each, against four floats in SetPixels, so the element size
    // handed to the array helper must be that of ColorRGBA32.
    texture.SetPixels32(mipLevel, static_cast<const ColorRGBA32*>(ManagedArrayFirstElement(colors, sizeof(ColorRGBA32))),
                        int(ManagedArrayLengthOrZero(colors)));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Texture2D_LoadImage(MonoObject* self, MonoArray* data)
{
    Texture2D& texture = Texture2DSelf(self);
    // The format is read before loading because LoadImage replaces the texture's contents. A
    // texture that is in one of the three DXT formats asks for the loaded picture to be compressed
    // again; others do not.
    const int format = texture.GetTextureFormat();
    const bool compress = format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
    const size_t size = ManagedArrayLengthOrZero(data);
    // The data is an encoded picture file, so it is passed as bytes with an element size of 1. The
    // script gets the loader's success or failure as a boolean.
    return BoolToManaged(texture.LoadImage(static_cast<const uint8_t*>(ManagedArrayFirstElement(data, 1)), size, compress, false));
}

VARAV_RAISES_MANAGED_EXCEPTION void Texture2D_LoadRawTextureData(MonoObject* self, MonoArray* data)
{
    Texture2D& texture = ReadableSelf(self);
    // The size of the image decides how much is copied, not the length of the array. With an image
    // of 64 bytes, an array of 60 raises and an array of 100 has its first 64 bytes used.
    const size_t size = size_t(texture.GetImageSize());
    if (ManagedArrayLengthOrZero(data) < size)
        RaiseVaravException("LoadRawTextureData: not enough data provided (will result in overread).");
    uint8_t* pixels = texture.GetRawImageData(0);
    // Both tests guard the copy: there may be no pixel memory to write to, and with a size of 0
    // the array may be empty, so its first element must not be addressed.
    if (pixels != nullptr && size != 0)
        std::memcpy(pixels, ManagedArrayElementAddress(data, 0, 1), size);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Texture2D_GetPixels(MonoObject* self, int x, int y, int width, int height, int mipLevel)
{
    Texture2D& texture = ReadableSelf(self);
    // A width or height of zero or less gives an empty array. The factors are widened before they
    // are multiplied, so on a 64-bit build 70000 by 70000 gives 4,900,000,000 and does not
    // overflow an int.
    const uintptr_t count = width > 0 && height > 0 ? uintptr_t(width) * uintptr_t(height) : 0;
    MonoArray* array = NewManagedArray(GetManagedClassFromTable(kManagedColor), count);
    // The texture writes straight into the managed array, which saves a copy. An empty array has
    // no first element to take the address of, so the read is skipped.
    if (count != 0)
        texture.GetPixels(x, y, width, height, mipLevel, reinterpret_cast<ColorRGBAf*>(ManagedArrayElementAddress(array, 0, sizeof(ColorRGBAf))),
                          0);
    return array;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Texture2D_GetPixels32(MonoObject* self, int mipLevel)
{
    Texture2D& texture = ReadableSelf(self);
    const int mipCount = texture.GetMipmapCount();
    // Besides refusing levels the texture lacks, this keeps the shifts below within range, as
    // shifting by a negative amount is undefined. A refused level logs an error and gives the
    // script null.
    if (mipLevel < 0 || mipLevel >= mipCount)
    {
        ErrorString(FormatString("GetPixels32 failed: invalid miplevel, must be between 0 and %d", mipCount).c_str());
        return nullptr;
    }
    // Each level halves the side and stops at one texel: a 256 by 64 texture at level 7 is 2 wide,
    // while its height would shift to 0 and is raised to 1.
    const int width = std::max(1, texture.GetDataWidth() >> mipLevel);
    const int height = std::max(1, texture.GetDataHeight() >> mipLevel);
    std::vector<ColorRGBA32> pixels(size_t(width) * size_t(height));
    texture.GetPixels32(mipLevel, pixels);
    // Fixes the length at width times height whatever size the read left the vector in, so the
    // managed array always matches the level's dimensions.
    pixels.resize(size_t(width) * size_t(height));
    // Here the pixels pass through a local vector and the managed array is made last, where
    // GetPixels above makes the array first and fills it in place.
    return NewManagedValueArray(kManagedColor32, pixels.data(), pixels.size(), sizeof(ColorRGBA32));
}

VARAV_RAISES_MANAGED_EXCEPTION void Texture2D_Apply(MonoObject* self, ManagedBool updateMipmaps, ManagedBool makeNoLongerReadable)
{
    // Both flags go to the texture in one call, so the upload and the release of readability are
    // ordered by the texture's own Apply and not here.
    ReadableSelf(self).Apply(BoolFromManaged(updateMipmaps), BoolFromManaged(makeNoLongerReadable));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Texture2D_Resize(MonoObject* self, int width, int height, int format, ManagedBool mipmap)
{
    // Takes a new format and mipmap choice from the script. A failed resize comes back as false
    // and not as an exception.
    return BoolToManaged(Texture2DSelf(self).Resize(width, height, format, BoolFromManaged(mipmap)));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Texture2D_Internal_ResizeWH(MonoObject* self, int width, int height)
{
    Texture2D& texture = ReadableSelf(self);
    // The short form of Resize keeps the present format and mipmap setting. Both are read as
    // arguments, before the resize starts to change the texture.
    return BoolToManaged(texture.Resize(width, height, texture.GetTextureFormat(), texture.HasMipMap()));
}

VARAV_RAISES_MANAGED_EXCEPTION void Texture2D_INTERNAL_CALL_Compress(MonoObject* self, ManagedBool highQuality)
{
    Texture2DSelf(self).Compress(BoolFromManaged(highQuality));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Texture2D_PackTextures(MonoObject* self, MonoArray* textures, int padding, int maximumAtlasSize,
                                                                 ManagedBool makeNoLongerReadable)
{
    // The texture the script calls this on becomes the atlas; the array holds the pictures to
    // place in it.
    Texture2D& atlas = Texture2DSelf(self);
    const uintptr_t count = ManagedArrayLengthOrZero(textures);
    // Starts with null in each slot, and the loop keeps input i in slot i. Scripts match
    // rectangles to textures by index, so an unusable input must leave a gap and not shift the
    // rest.
    std::vector<Texture2D*> inputs(count, nullptr);
    for (uintptr_t i = 0; i < count; ++i)
    {
        Texture2D* input = ResolveManagedObjectWrapper<Texture2D>(ManagedArrayGetObject(textures, i));
        if (input != nullptr && !input->GetIsReadable())
        {
            // An unreadable input is logged and treated like a missing one, so one bad texture
            // does not stop the others from being packed. With inputs A, B and C and B unreadable,
            // the packer gets A, null, C.
            ErrorString("Texture atlas needs textures to have Readable flag set!");
            input = nullptr;
        }
        inputs[i] = input;
    }
    MonoArray* rects = NewManagedArray(GetManagedClassFromTable(kManagedRect), count);
    // The packer writes its rectangles directly into the managed array, one per input. With no
    // inputs there is no first element, so it gets null instead of an address.
    Rectf* output = count != 0 ? reinterpret_cast<Rectf*>(ManagedArrayElementAddress(rects, 0, sizeof(Rectf))) : nullptr;
    // On failure the rectangles are dropped and the script gets null, which it can tell from the
    // empty array that a successful call without inputs returns.
    if (!atlas.PackTextures(maximumAtlasSize, inputs.data(), int(count), output, padding, true, BoolFromManaged(makeNoLongerReadable)))
        return nullptr;
    return rects;
}

VARAV_RAISES_MANAGED_EXCEPTION void Texture2D_INTERNAL_CALL_ReadPixels(MonoObject* self, const Rectf* source, int destX, int destY,
                                                                       ManagedBool recalculateMipMaps)
{
    Texture2D& texture = ReadableSelf(self);
    // The permission is checked before any pixel is read, so a refused call leaves the texture as
    // it was. This raises a security exception, a different type from the readability one.
    if (!IsScreenReadAllowed())
        RaiseSecurityException("Reading from the screen is not allowed when you have used a downloaded texture without proper "
                               "crossdomain.xml authorization");
    // The rectangle's floats are cut off toward zero and not rounded: 10.9 becomes 10 and -0.5
    // becomes 0. The device says whether its picture is upside down, so that the copy can be
    // turned to match.
    texture.ReadPixels(0, int(source->x), int(source->y), int(source->width), int(source->height), destX, destY,
                       GetGfxDevice().GetProjectionYFlip(), BoolFromManaged(recalculateMipMaps));
}

// The encoder's bytes in a new managed array; null when it refused.
MonoArray* EncodedBytes(bool ok, const std::vector<uint8_t>& bytes)
{
    if (!ok)
        return nullptr;
    // The bytes have an element size of 1, so the vector's size is also the array's length.
    return NewManagedValueArray(kManagedByte, bytes.data(), bytes.size(), 1);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Texture2D_EncodeToPNG(MonoObject* self)
{
    // Called only for its checks; the returned reference is not used. It raises for a missing or
    // unreadable texture before any encoding work or buffer is started.
    ReadableSelf(self);
    Texture2D* texture = ResolveManagedObjectWrapper<Texture2D>(self);
    if (texture == nullptr)
        return nullptr;
    std::vector<uint8_t> bytes;
    // Encoding fills a native buffer first. The managed array is made afterwards, in EncodedBytes,
    // once the final size is known and only if encoding worked.
    const bool ok = texture->EncodeToPNG(bytes);
    return EncodedBytes(ok, bytes);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Texture2D_EncodeToJPG(MonoObject* self)
{
    // The same readability check as for PNG, made before the encoder touches the pixels.
    ReadableSelf(self);
    Texture2D* texture = ResolveManagedObjectWrapper<Texture2D>(self);
    if (texture == nullptr)
        return nullptr;
    std::vector<uint8_t> bytes;
    // No quality setting is passed from here, so the encoder uses its own default.
    const bool ok = texture->EncodeToJPG(bytes);
    return EncodedBytes(ok, bytes);
}

// Works as TEXTURE_CALL does, with the Texture2D class name and prefix.
#define TEXTURE2D_CALL(member) {"VaravEngine.Texture2D::" #member, reinterpret_cast<const void*>(&Texture2D_##member)}

const TextureBindingEntry kTexture2DCalls[] = {
    TEXTURE2D_CALL(get_mipmapCount),
    TEXTURE2D_CALL(Internal_Create),
    TEXTURE2D_CALL(UpdateExternalTexture),
    TEXTURE2D_CALL(get_format),
    TEXTURE2D_CALL(INTERNAL_CALL_SetPixel),
    TEXTURE2D_CALL(GetPixel),
    TEXTURE2D_CALL(GetPixelBilinear),
    TEXTURE2D_CALL(SetPixels),
    TEXTURE2D_CALL(SetPixels32),
    TEXTURE2D_CALL(LoadImage),
    TEXTURE2D_CALL(LoadRawTextureData),
    TEXTURE2D_CALL(GetPixels),
    TEXTURE2D_CALL(GetPixels32),
    TEXTURE2D_CALL(Apply),
    TEXTURE2D_CALL(Resize),
    TEXTURE2D_CALL(Internal_ResizeWH),
    TEXTURE2D_CALL(INTERNAL_CALL_Compress),
    TEXTURE2D_CALL(PackTextures),
    TEXTURE2D_CALL(INTERNAL_CALL_ReadPixels),
    TEXTURE2D_CALL(EncodeToPNG),
    TEXTURE2D_CALL(EncodeToJPG),
};
// Guards the number of Texture2D rows; change it together with the table.
static_assert(sizeof(kTexture2DCalls) / sizeof(kTexture2DCalls[0]) == 21, "VaravEngine.Texture2D has 21 internal calls");

// RenderTexture.

VARAV_RAISES_MANAGED_EXCEPTION RenderTexture& RenderTextureSelf(MonoObject* self)
{
    // Raises for a missing render texture. The calls that accept null, such as set_active and
    // GetBuffer, resolve the wrapper themselves.
    return ResolveManagedObjectWrapperOrRaise<RenderTexture>(self);
}

// Maps a script's depth bits to the engine's three depth formats: 0 or less gives 0, 1 to 16 gives
// 1, and anything above gives 2. A request is thus rounded to a format: 8 bits ends up as 16, and
// 32 ends up as 24.
int DepthFormatForBits(int bits)
{
    return bits <= 0 ? 0 : (bits <= 16 ? 1 : 2);
}

// The way back from format to bits. A script that sets depth 32 reads 24 afterwards, since the
// texture keeps the format and not the requested number.
int BitsForDepthFormat(int format)
{
    static const int kBits[] = {0, 16, 24};
    // The range test protects the table; an unknown format reads as 0 bits.
    return format >= 0 && format < 3 ? kBits[format] : 0;
}

bool IsPowerOfTwoOrZero(int value)
{
    // A power of two has one bit set, and subtracting 1 clears it and sets the bits below: 64 & 63
    // is 0, while 96 & 95 is 64. Zero passes too, as 0 & -1 is 0.
    return (value & (value - 1)) == 0;
}

// Takes no size or format: the script sets those afterwards through the setters below. With
// nothing to validate there is no failure path, unlike the other Create calls.
void RenderTexture_Internal_CreateRenderTexture(MonoObject* wrapper)
{
    RenderTexture* texture = static_cast<RenderTexture*>(Object::CreateByClassID(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->SetScriptCreated(true);
    texture->ResetToDefaults();
    // The wrapper is attached before the texture wakes, the same order as for the other texture
    // types.
    AttachManagedWrapper(ToManagedWrapper(wrapper), texture);
    texture->AwakeAfterLoad(4);
}

MonoObject* RenderTexture_GetTemporary(int width, int height, int depthBits, int format, int readWrite, int antiAliasing)
{
    RenderTexturePool* pool = GetTemporaryRenderTexturePool();
    // Without a pool the script gets null and no exception.
    if (pool == nullptr)
        return nullptr;
    // The depth arrives in bits and has to become a format before it reaches the pool. The other
    // script arguments are passed on unchanged.
    return ManagedWrapperOf(pool->GetTemporary(width, height, DepthFormatForBits(depthBits), format, 2, readWrite, antiAliasing));
}

void RenderTexture_ReleaseTemporary(MonoObject* texture)
{
    RenderTexturePool* pool = GetTemporaryRenderTexturePool();
    // Without a pool there is nothing to give the texture back to, and the call ends quietly.
    if (pool != nullptr)
        pool->ReleaseTemporary(ResolveManagedObjectWrapper<RenderTexture>(texture));
}

VARAV_RAISES_MANAGED_EXCEPTION int RenderTexture_Internal_GetWidth(MonoObject* texture) { return RenderTextureSelf(texture).GetWidth(); }
// Forwards the new width as given and has no result, so a script that wants to know whether it
// took effect has to read the width back.
VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_Internal_SetWidth(MonoObject* texture, int width) { RenderTextureSelf(texture).SetWidth(width); }
VARAV_RAISES_MANAGED_EXCEPTION int RenderTexture_Internal_GetHeight(MonoObject* texture) { return RenderTextureSelf(texture).GetHeight(); }
VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_Internal_SetHeight(MonoObject* texture, int height)
{
    RenderTextureSelf(texture).SetHeight(height);
}
VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_Internal_SetSRGBReadWrite(MonoObject* texture, ManagedBool srgb)
{
    RenderTextureSelf(texture).SetSRGBReadWrite(BoolFromManaged(srgb));
}
// Reports the bits of the stored format, so the values a script can see are 0, 16 and 24.
VARAV_RAISES_MANAGED_EXCEPTION int RenderTexture_get_depth(MonoObject* self) { return BitsForDepthFormat(RenderTextureSelf(self).GetDepthFormat()); }
VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_set_depth(MonoObject* self, int bits)
{
    RenderTextureSelf(self).SetDepthFormat(DepthFormatForBits(bits));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean RenderTexture_get_isPowerOfTwo(MonoObject* self)
{
    const RenderTexture& texture = RenderTextureSelf(self);
    // Worked out from the current size at each call and stored nowhere. Both sides must pass: 256
    // by 64 is true, 256 by 96 is false.
    return BoolToManaged(IsPowerOfTwoOrZero(texture.GetWidth()) && IsPowerOfTwoOrZero(texture.GetHeight()));
}
// Accepts the value and does nothing, because the getter derives its answer from the size. The
// entry keeps the managed setter bound to a native function.
void RenderTexture_set_isPowerOfTwo(MonoObject*, ManagedBool) {}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean RenderTexture_get_sRGB(MonoObject* self) { return BoolToManaged(RenderTextureSelf(self).GetSRGBReadWrite()); }
VARAV_RAISES_MANAGED_EXCEPTION int RenderTexture_get_format(MonoObject* self) { return RenderTextureSelf(self).GetColorFormat(); }
VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_set_format(MonoObject* self, int format) { RenderTextureSelf(self).SetColorFormat(format); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean RenderTexture_get_useMipMap(MonoObject* self) { return BoolToManaged(RenderTextureSelf(self).HasMipMap()); }
VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_set_useMipMap(MonoObject* self, ManagedBool value)
{
    RenderTextureSelf(self).SetMipMap(BoolFromManaged(value));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean RenderTexture_get_generateMips(MonoObject* self)
{
    return BoolToManaged(RenderTextureSelf(self).GetGenerateMips());
}
VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_set_generateMips(MonoObject* self, ManagedBool value)
{
    RenderTextureSelf(self).SetGenerateMips(BoolFromManaged(value));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean RenderTexture_get_isCubemap(MonoObject* self)
{
    // Cube and volume are two views of one dimension value, so at most one of isCubemap and
    // isVolume can be true.
    return BoolToManaged(RenderTextureSelf(self).GetDimension() == kTexDimensionCube);
}
VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_set_isCubemap(MonoObject* self, ManagedBool value)
{
    // Turning the flag off always asks for a plain 2D texture, and does so even for a texture that
    // was a volume. A script that switches from volume to cube should set only the flag it wants
    // to be true.
    RenderTextureSelf(self).SetDimension(BoolFromManaged(value) ? kTexDimensionCube : kTexDimension2D);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean RenderTexture_get_isVolume(MonoObject* self)
{
    return BoolToManaged(RenderTextureSelf(self).GetDimension() == kTexDimension3D);
}
VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_set_isVolume(MonoObject* self, ManagedBool value)
{
    // Replaces the shared dimension as set_isCubemap does: true asks for a volume and false for
    // 2D, whatever the dimension was before.
    RenderTextureSelf(self).SetDimension(BoolFromManaged(value) ? kTexDimension3D : kTexDimension2D);
}
VARAV_RAISES_MANAGED_EXCEPTION int RenderTexture_get_volumeDepth(MonoObject* self) { return RenderTextureSelf(self).GetVolumeDepth(); }
VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_set_volumeDepth(MonoObject* self, int value) { RenderTextureSelf(self).SetVolumeDepth(value); }
VARAV_RAISES_MANAGED_EXCEPTION int RenderTexture_get_antiAliasing(MonoObject* self) { return RenderTextureSelf(self).GetAntiAliasing(); }
VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_set_antiAliasing(MonoObject* self, int value) { RenderTextureSelf(self).SetAntiAliasing(value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean RenderTexture_get_enableRandomWrite(MonoObject* self)
{
    return BoolToManaged(RenderTextureSelf(self).GetEnableRandomWrite());
}
VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_set_enableRandomWrite(MonoObject* self, ManagedBool value)
{
    RenderTextureSelf(self).SetEnableRandomWrite(BoolFromManaged(value));
}
// Makes the surfaces explicitly and reports whether that worked. GetBuffer below does the same on
// demand.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean RenderTexture_INTERNAL_CALL_Create(MonoObject* self) { return BoolToManaged(RenderTextureSelf(self).Create()); }
VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_INTERNAL_CALL_Release(MonoObject* self) { RenderTextureSelf(self).Release(); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean RenderTexture_INTERNAL_CALL_IsCreated(MonoObject* self)
{
    return BoolToManaged(RenderTextureSelf(self).IsCreated());
}
VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_INTERNAL_CALL_DiscardContents(MonoObject* self) { RenderTextureSelf(self).DiscardContents(); }
// Lets a script choose colour and depth separately. The INTERNAL_CALL form above takes no choice
// and uses the native call without arguments.
VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_DiscardContents(MonoObject* self, ManagedBool color, ManagedBool depth)
{
    RenderTextureSelf(self).DiscardContents(BoolFromManaged(color), BoolFromManaged(depth));
}
VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_INTERNAL_CALL_MarkRestoreExpected(MonoObject* self) { RenderTextureSelf(self).MarkRestoreExpected(); }

// Asking for a buffer makes the surfaces of a texture that has none yet.
void GetBuffer(MonoObject* self, ScriptingRenderBuffer* result, bool depth)
{
    RenderTexture* texture = ResolveManagedObjectWrapper<RenderTexture>(self);
    if (texture == nullptr)
    {
        // A missing texture gives ID 0 and no surface. Both fields are written, so the caller
        // never sees what its struct held before.
        result->renderTextureID = 0;
        result->surface = nullptr;
        return;
    }
    result->renderTextureID = texture->GetInstanceID();
    // Creation has to come before the handle is read, as the surfaces do not exist until then. The
    // test keeps a texture that already has surfaces, and their contents, from being created
    // again.
    if (!texture->IsCreated())
        texture->Create();
    // Only the handle's raw object pointer is handed to managed code. The instance ID stored
    // beside it names the texture the surface belongs to.
    result->surface = (depth ? texture->GetDepthSurfaceHandle() : texture->GetColorSurfaceHandle()).object;
}

void RenderTexture_GetColorBuffer(MonoObject* self, ScriptingRenderBuffer* result) { GetBuffer(self, result, false); }
void RenderTexture_GetDepthBuffer(MonoObject* self, ScriptingRenderBuffer* result) { GetBuffer(self, result, true); }

VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_SetGlobalShaderProperty(MonoObject* self, MonoString* name)
{
    // The texture is resolved before the name is converted, so a missing texture raises without
    // the name being looked up.
    RenderTexture& texture = RenderTextureSelf(self);
    texture.SetGlobalShaderProperty(FastPropertyName(FastPropertyNameFromManagedString(name)));
}

// Asks the engine for the active target at each call, so a target set by native code is seen by
// scripts too.
MonoObject* RenderTexture_get_active() { return ManagedWrapperOf(RenderTexture::GetActive()); }

void RenderTexture_set_active(MonoObject* texture)
{
    // Resolves without raising, since null is a value a script may assign here. Both calls below
    // receive the same pointer, null included.
    RenderTexture* resolved = ResolveManagedObjectWrapper<RenderTexture>(texture);
    RenderTexture::SetActive(resolved, 0, -1, 0);
    // The sRGB write state follows the target, so it is set again after each change of target.
    // Without this, the new target would be drawn with the state left by the previous one.
    RenderTexture::SetSRGBWriteForTarget(resolved);
}

MonoBoolean RenderTexture_get_enabled() { return BoolToManaged(RenderTexture::IsEnabled()); }
void RenderTexture_set_enabled(ManagedBool value) { RenderTexture::SetEnabled(BoolFromManaged(value)); }

VARAV_RAISES_MANAGED_EXCEPTION void RenderTexture_Internal_GetTexelOffset(MonoObject* texture, Vector2f* result)
{
    // The device is asked first: where it needs no offset, the answer is zero and the texture is
    // not even resolved. Otherwise the offset is half a texel, so with a texel size of 1/256 the
    // result is 1/512 on that axis.
    if (!GetGfxDevice().UsesHalfTexelOffset())
    {
        *result = Vector2f(0.0f, 0.0f);
        return;
    }
    const RenderTexture& resolved = RenderTextureSelf(texture);
    *result = Vector2f(resolved.GetTexelSizeX() * 0.5f, resolved.GetTexelSizeY() * 0.5f);
}

MonoBoolean RenderTexture_SupportsStencil(MonoObject* texture)
{
    // Passes the resolved pointer on even when it is null and leaves that case to the native
    // function.
    return BoolToManaged(RenderTexture::SupportsStencil(ResolveManagedObjectWrapper<RenderTexture>(texture)));
}

// Works as TEXTURE_CALL does. DiscardContents and INTERNAL_CALL_DiscardContents are distinct
// names, so each has its own function and its own row.
#define RENDER_TEXTURE_CALL(member) {"VaravEngine.RenderTexture::" #member, reinterpret_cast<const void*>(&RenderTexture_##member)}

const TextureBindingEntry kRenderTextureCalls[] = {
    RENDER_TEXTURE_CALL(Internal_CreateRenderTexture),
    RENDER_TEXTURE_CALL(GetTemporary),
    RENDER_TEXTURE_CALL(ReleaseTemporary),
    RENDER_TEXTURE_CALL(Internal_GetWidth),
    RENDER_TEXTURE_CALL(Internal_SetWidth),
    RENDER_TEXTURE_CALL(Internal_GetHeight),
    RENDER_TEXTURE_CALL(Internal_SetHeight),
    RENDER_TEXTURE_CALL(Internal_SetSRGBReadWrite),
    RENDER_TEXTURE_CALL(get_depth),
    RENDER_TEXTURE_CALL(set_depth),
    RENDER_TEXTURE_CALL(get_isPowerOfTwo),
    RENDER_TEXTURE_CALL(set_isPowerOfTwo),
    RENDER_TEXTURE_CALL(get_sRGB),
    RENDER_TEXTURE_CALL(get_format),
    RENDER_TEXTURE_CALL(set_format),
    RENDER_TEXTURE_CALL(get_useMipMap),
    RENDER_TEXTURE_CALL(set_useMipMap),
    RENDER_TEXTURE_CALL(get_generateMips),
    RENDER_TEXTURE_CALL(set_generateMips),
    RENDER_TEXTURE_CALL(get_isCubemap),
    RENDER_TEXTURE_CALL(set_isCubemap),
    RENDER_TEXTURE_CALL(get_isVolume),
    RENDER_TEXTURE_CALL(set_isVolume),
    RENDER_TEXTURE_CALL(get_volumeDepth),
    RENDER_TEXTURE_CALL(set_volumeDepth),
    RENDER_TEXTURE_CALL(get_antiAliasing),
    RENDER_TEXTURE_CALL(set_antiAliasing),
    RENDER_TEXTURE_CALL(get_enableRandomWrite),
    RENDER_TEXTURE_CALL(set_enableRandomWrite),
    RENDER_TEXTURE_CALL(INTERNAL_CALL_Create),
    RENDER_TEXTURE_CALL(INTERNAL_CALL_Release),
    RENDER_TEXTURE_CALL(INTERNAL_CALL_IsCreated),
    RENDER_TEXTURE_CALL(INTERNAL_CALL_DiscardContents),
    RENDER_TEXTURE_CALL(DiscardContents),
    RENDER_TEXTURE_CALL(INTERNAL_CALL_MarkRestoreExpected),
    RENDER_TEXTURE_CALL(GetColorBuffer),
    RENDER_TEXTURE_CALL(GetDepthBuffer),
    RENDER_TEXTURE_CALL(SetGlobalShaderProperty),
    RENDER_TEXTURE_CALL(get_active),
    RENDER_TEXTURE_CALL(set_active),
    RENDER_TEXTURE_CALL(get_enabled),
    RENDER_TEXTURE_CALL(set_enabled),
    RENDER_TEXTURE_CALL(Internal_GetTexelOffset),
    RENDER_TEXTURE_CALL(SupportsStencil),
};
// Guards the number of RenderTexture rows; properties with a getter and a setter count twice.
static_assert(sizeof(kRenderTextureCalls) / sizeof(kRenderTextureCalls[0]) == 44, "VaravEngine.RenderTexture has 44 internal calls");

// Cubemap, Texture3D and SparseTexture.

// The side of a whole level: the level's low eight bits, capped at 31, shift the size, so a
// negative level reads one texel and the texture then reports the level as invalid.
int LevelSide(int size, int mipLevel)
{
    // A side of 128 at level 2 gives 32. Level -1 becomes 255 after the mask and 31 after the cap,
    // which shifts any size to 0, and the maximum makes that 1. The shift therefore stays in
    // range, and the arrays sized from this are never empty.
    return std::max(1, size >> std::min(mipLevel & 0xFF, 31));
}

enum
{
    // The value the calls below hand to AwakeAfterLoad for a texture made by a script. The 2D and
    // render texture calls above pass the same 4 as a plain number.
    kAwakeFromScript = 4
};

VARAV_RAISES_MANAGED_EXCEPTION Cubemap& CubemapSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<Cubemap>(self);
}

// The cube map's counterpart of ReadableSelf, with the same order of checks and the same message.
// The pixel calls below go through it.
VARAV_RAISES_MANAGED_EXCEPTION Cubemap& ReadableCubemap(MonoObject* self)
{
    Cubemap& texture = CubemapSelf(self);
    if (!texture.GetIsReadable())
        RaiseVaravException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the "
                            "texture readable in the Texture Import Settings.",
                            texture.GetName());
    return texture;
}

VARAV_RAISES_MANAGED_EXCEPTION void Cubemap_INTERNAL_CALL_SetPixel(MonoObject* self, int face, int x, int y, const ColorRGBAf* color)
{
    // The face takes the place of the image index that the 2D calls fix at 0. It is not checked
    // here and goes to the texture as given.
    ReadableCubemap(self).SetPixel(face, x, y, *color);
}

VARAV_RAISES_MANAGED_EXCEPTION ColorRGBAf Cubemap_GetPixel(MonoObject* self, int face, int x, int y)
{
    return ReadableCubemap(self).GetPixel(face, x, y);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Cubemap_GetPixels(MonoObject* self, int face, int mipLevel)
{
    Cubemap& texture = ReadableCubemap(self);
    // Faces are square, so the width alone gives the side of the level. One call covers one whole
    // face.
    const int side = LevelSide(texture.GetDataWidth(), mipLevel);
    // Side times side colours: a 128 texel face at level 2 needs 32 by 32, which is 1024. The
    // array is made before the texture judges the level, so LevelSide has to give a usable size
    // for any number.
    MonoArray* array = NewManagedArray(GetManagedClassFromTable(kManagedColor), uintptr_t(side) * uintptr_t(side));
    texture.GetPixels(0, 0, side, side, mipLevel, reinterpret_cast<ColorRGBAf*>(ManagedArrayElementAddress(array, 0, sizeof(ColorRGBAf))), face);
    return array;
}

VARAV_RAISES_MANAGED_EXCEPTION void Cubemap_SetPixels(MonoObject* self, MonoArray* colors, int face, int mipLevel)
{
    Cubemap& texture = ReadableCubemap(self);
    const int side = LevelSide(texture.GetDataWidth(), mipLevel);
    // The block is always the whole face at this level, and the array's real length goes along, so
    // the texture can compare it with side times side.
    texture.SetPixels(0, 0, side, side, int(ManagedArrayLengthOrZero(colors)),
                      static_cast<const ColorRGBAf*>(ManagedArrayFirstElement(colors, sizeof(ColorRGBAf))), mipLevel, face);
}

// Unlike a 2D texture's, the format does not decide whether the mips are rebuilt.
VARAV_RAISES_MANAGED_EXCEPTION void Cubemap_Apply(MonoObject* self, ManagedBool updateMipmaps, ManagedBool makeNoLongerReadable)
{
    Cubemap& texture = ReadableCubemap(self);
    // The release of readability comes before the upload, and the upload runs in either case. The
    // readability check above has already passed by then, so a second Apply after such a call is
    // the one that would raise.
    if (BoolFromManaged(makeNoLongerReadable))
        texture.MakeNoLongerReadable();
    if (BoolFromManaged(updateMipmaps))
        texture.UpdateImageData();
    else
        texture.UpdateImageDataDontTouchMipmaps();
}

VARAV_RAISES_MANAGED_EXCEPTION int Cubemap_get_format(MonoObject* self) { return CubemapSelf(self).GetTextureFormat(); }

VARAV_RAISES_MANAGED_EXCEPTION void Cubemap_Internal_Create(MonoObject* wrapper, int size, int format, ManagedBool mipmap)
{
    Cubemap* texture = static_cast<Cubemap*>(Object::CreateByClassID(Cubemap::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->ResetToDefaults();
    // One size serves as width and height, and 6 asks for one image per face. The last argument is
    // the native texture, which is 0 here because this call never wraps an external one.
    if (!texture->InitTexture(size, size, TextureFormat(format), BoolFromManaged(mipmap) ? Texture2D::kInitMipMaps : 0, 6, 0))
    {
        // As with a 2D texture, the object is deleted before the raise, since the raise does not
        // return and no wrapper refers to the object yet.
        DeleteObject(texture);
        RaiseVaravException("Failed to create texture because of invalid parameters.");
    }
    AttachManagedWrapper(ToManagedWrapper(wrapper), texture);
    // The cube map wakes whatever its format is; the test for formats the device lacks exists only
    // in the 2D version.
    texture->AwakeAfterLoad(kAwakeFromScript);
}

// The width is passed on as given, and the readable flag is not looked at here.
VARAV_RAISES_MANAGED_EXCEPTION void Cubemap_SmoothEdges(MonoObject* self, int width) { CubemapSelf(self).SmoothEdges(width); }

#define CUBEMAP_CALL(member) {"VaravEngine.Cubemap::" #member, reinterpret_cast<const void*>(&Cubemap_##member)}

const TextureBindingEntry kCubemapCalls[] = {
    CUBEMAP_CALL(INTERNAL_CALL_SetPixel),
    CUBEMAP_CALL(GetPixel),
    CUBEMAP_CALL(GetPixels),
    CUBEMAP_CALL(SetPixels),
    CUBEMAP_CALL(Apply),
    CUBEMAP_CALL(get_format),
    CUBEMAP_CALL(Internal_Create),
    CUBEMAP_CALL(SmoothEdges),
};
// Guards the number of Cubemap rows.
static_assert(sizeof(kCubemapCalls) / sizeof(kCubemapCalls[0]) == 8, "VaravEngine.Cubemap has 8 internal calls");

VARAV_RAISES_MANAGED_EXCEPTION Texture3D& Texture3DSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<Texture3D>(self);
}

// Depth is the third side of the volume in texels, not depth buffer bits as in
// RenderTexture_get_depth.
VARAV_RAISES_MANAGED_EXCEPTION int Texture3D_get_depth(MonoObject* self) { return Texture3DSelf(self).GetDepth(); }

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Texture3D_GetPixels(MonoObject* self, int mipLevel)
{
    Texture3D& texture = Texture3DSelf(self);
    // The depth shrinks with the level too: 64 by 64 by 32 at level 1 gives 32 by 32 by 16, which
    // is 16384 colours. Each side is widened before multiplying, so the product is not limited to
    // the range of an int.
    const uintptr_t count = uintptr_t(LevelSide(texture.GetDataWidth(), mipLevel)) * uintptr_t(LevelSide(texture.GetDataHeight(), mipLevel)) *
                            uintptr_t(LevelSide(texture.GetDepth(), mipLevel));
    MonoArray* array = NewManagedArray(GetManagedClassFromTable(kManagedColor), count);
    // Fills the new array in place. LevelSide never gives less than 1, so the array has a first
    // element to point to.
    texture.GetPixels(reinterpret_cast<ColorRGBAf*>(ManagedArrayElementAddress(array, 0, sizeof(ColorRGBAf))), mipLevel);
    return array;
}

VARAV_RAISES_MANAGED_EXCEPTION void Texture3D_SetPixels(MonoObject* self, MonoArray* colors, int mipLevel)
{
    // Takes no region, as the colours are meant for the whole level. The length goes along, so the
    // texture knows how many there are.
    Texture3DSelf(self).SetPixels(int(ManagedArrayLengthOrZero(colors)),
                                  static_cast<const ColorRGBAf*>(ManagedArrayFirstElement(colors, sizeof(ColorRGBAf))), mipLevel);
}

VARAV_RAISES_MANAGED_EXCEPTION void Texture3D_Apply(MonoObject* self, ManagedBool updateMipmaps)
{
    Texture3DSelf(self).Apply(BoolFromManaged(updateMipmaps));
}

VARAV_RAISES_MANAGED_EXCEPTION int Texture3D_get_format(MonoObject* self) { return Texture3DSelf(self).GetTextureFormat(); }

VARAV_RAISES_MANAGED_EXCEPTION void Texture3D_Internal_Create(MonoObject* wrapper, int width, int height, int depth, int format, ManagedBool mipmap)
{
    Texture3D* texture = static_cast<Texture3D*>(Object::CreateByClassID(Texture3D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->ResetToDefaults();
    // A volume has its own InitTexture with a depth and a plain mipmap boolean, where the 2D and
    // cube versions take flags and an image count.
    if (!texture->InitTexture(width, height, depth, TextureFormat(format), BoolFromManaged(mipmap)))
    {
        // Freed before the raise, while this function still holds the sole pointer to it.
        DeleteObject(texture);
        RaiseVaravException("Failed to create texture because of invalid parameters.");
    }
    AttachManagedWrapper(ToManagedWrapper(wrapper), texture);
    texture->AwakeAfterLoad(kAwakeFromScript);
}

#define TEXTURE3D_CALL(member) {"VaravEngine.Texture3D::" #member, reinterpret_cast<const void*>(&Texture3D_##member)}

const TextureBindingEntry kTexture3DCalls[] = {
    TEXTURE3D_CALL(get_depth), TEXTURE3D_CALL(GetPixels),  TEXTURE3D_CALL(SetPixels),
    TEXTURE3D_CALL(Apply),     TEXTURE3D_CALL(get_format), TEXTURE3D_CALL(Internal_Create),
};
// Guards the number of Texture3D rows.
static_assert(sizeof(kTexture3DCalls) / sizeof(kTexture3DCalls[0]) == 6, "VaravEngine.Texture3D has 6 internal calls");

VARAV_RAISES_MANAGED_EXCEPTION SparseTexture& SparseTextureSelf(MonoObject* self)
{
    // Raises for a missing texture, so the tile calls below need no check of their own.
    return ResolveManagedObjectWrapperOrRaise<SparseTexture>(self);
}

VARAV_RAISES_MANAGED_EXCEPTION int SparseTexture_get_tileWidth(MonoObject* self) { return SparseTextureSelf(self).GetTileWidth(); }
VARAV_RAISES_MANAGED_EXCEPTION int SparseTexture_get_tileHeight(MonoObject* self) { return SparseTextureSelf(self).GetTileHeight(); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean SparseTexture_get_isCreated(MonoObject* self)
{
    return BoolToManaged(SparseTextureSelf(self).IsCreated());
}

VARAV_RAISES_MANAGED_EXCEPTION void SparseTexture_Internal_Create(MonoObject* wrapper, int width, int height, int format, int mipCount,
                                                                  ManagedBool linear)
{
    SparseTexture* texture = static_cast<SparseTexture*>(Object::CreateByClassID(SparseTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->ResetToDefaults();
    // The mipmap count comes from the script as a number and the linear flag is passed straight
    // in, where the other Create calls take a yes or no for mipmaps.
    if (!texture->CreateImpl(width, height, TextureFormat(format), mipCount, BoolFromManaged(linear)))
    {
        // The failure path differs from the other types: the texture is also woken before it is
        // deleted. The raise still comes last, because nothing after it runs.
        texture->AwakeAfterLoad(kAwakeFromScript);
        DeleteObject(texture);
        RaiseVaravException("Failed to create sparse texture because of invalid parameters.");
    }
    // Attached only after CreateImpl has succeeded, so a failed call leaves the script's wrapper
    // without a native object.
    AttachManagedWrapper(ToManagedWrapper(wrapper), texture);
    texture->AwakeAfterLoad(kAwakeFromScript);
}

VARAV_RAISES_MANAGED_EXCEPTION void SparseTexture_UpdateTile(MonoObject* self, int tileX, int tileY, int mipLevel, MonoArray* data)
{
    // Takes colours, so the length counts pixels, four bytes each. The tile position is in tiles,
    // not texels: with tiles 128 wide, tileX 2 starts at texel 256 of the level.
    SparseTextureSelf(self).UpdateTileImpl(tileX, tileY, mipLevel, static_cast<const ColorRGBA32*>(ManagedArrayFirstElement(data, sizeof(ColorRGBA32))),
                                           int(ManagedArrayLengthOrZero(data)));
}

VARAV_RAISES_MANAGED_EXCEPTION void SparseTexture_UpdateTileRaw(MonoObject* self, int tileX, int tileY, int mipLevel, MonoArray* data)
{
    // Takes data as raw bytes, so here the length counts bytes. It calls a different native
    // function from the colour version, and the two lengths must not be mixed up.
    SparseTextureSelf(self).UpdateTile(tileX, tileY, mipLevel, static_cast<const uint8_t*>(ManagedArrayFirstElement(data, 1)),
                                       int(ManagedArrayLengthOrZero(data)));
}

VARAV_RAISES_MANAGED_EXCEPTION void SparseTexture_UnloadTile(MonoObject* self, int tileX, int tileY, int mipLevel)
{
    // Unloading is an update without data: the null pointer and zero length tell the native call
    // that there is nothing to put in the tile.
    SparseTextureSelf(self).UpdateTile(tileX, tileY, mipLevel, nullptr, 0);
}

#define SPARSE_TEXTURE_CALL(member) {"VaravEngine.SparseTexture::" #member, reinterpret_cast<const void*>(&SparseTexture_##member)}

const TextureBindingEntry kSparseTextureCalls[] = {
    SPARSE_TEXTURE_CALL(get_tileWidth),   SPARSE_TEXTURE_CALL(get_tileHeight), SPARSE_TEXTURE_CALL(get_isCreated),
    SPARSE_TEXTURE_CALL(Internal_Create), SPARSE_TEXTURE_CALL(UpdateTile),     SPARSE_TEXTURE_CALL(UpdateTileRaw),
    SPARSE_TEXTURE_CALL(UnloadTile),
};
// Guards the number of SparseTexture rows.
static_assert(sizeof(kSparseTextureCalls) / sizeof(kSparseTextureCalls[0]) == 7, "VaravEngine.SparseTexture has 7 internal calls");
} // namespace

// Walks the tables class by class and hands each name and address to the runtime. A function
// missing from its table would not be registered, and a new class needs its own table, its own
// assert and a loop here.
void RegisterTextureBindings()
{
    for (const TextureBindingEntry& entry : kTextureCalls)
        Register(entry.name, entry.function);
    for (const TextureBindingEntry& entry : kTexture2DCalls)
        Register(entry.name, entry.function);
    for (const TextureBindingEntry& entry : kRenderTextureCalls)
        Register(entry.name, entry.function);
    for (const TextureBindingEntry& entry : kCubemapCalls)
        Register(entry.name, entry.function);
    for (const TextureBindingEntry& entry : kTexture3DCalls)
        Register(entry.name, entry.function);
    for (const TextureBindingEntry& entry : kSparseTextureCalls)
        Register(entry.name, entry.function);
}
