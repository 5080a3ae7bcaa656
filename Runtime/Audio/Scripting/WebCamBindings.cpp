// Pixel reads answer zeros (or the caller's array) with an error while no camera runs or the
// texture is not readable, as scripts poll them every frame from the first one on.

#include "Runtime/Audio/Scripting/WebCamBindings.h"

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Video/WebCamTexture.h"

using BindingHelpers::Register;

namespace
{
// The engine's managed class table lists VaravEngine.WebCamDevice at this entry.
const int kManagedWebCamDeviceEntry = 119;

// The two messages let a script's author tell a camera that has not started from a texture whose
// pixels cannot be read.
const char* const kWebCamNotRunning = "Cannot get pixels when webcam is not running";
const char* const kWebCamNonReadable = "Cannot get pixels when webcam is non-readable";

// Resolves the texture for each call made on an instance. The creating call does not use it, as
// its wrapper has no native texture yet, and neither does the static device list.
VARAV_RAISES_MANAGED_EXCEPTION WebCamTexture& WebCamSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<WebCamTexture>(self);
}

// Logs why the pixel buffer cannot be read; true when it can.
bool WebCamPixelsReadable(const WebCamTexture& texture)
{
    // The source is tested first, so a texture that is neither running nor readable reports only
    // that it is not running.
    if (!texture.IsSourceReady())
    {
        ErrorString(kWebCamNotRunning);
        return false;
    }
    // A missing buffer counts as non-readable. Callers rely on this: after a true result they pass
    // GetImageBuffer on without a null test of their own.
    if (!texture.IsReadable() || texture.GetImageBuffer() == nullptr)
    {
        ErrorString(kWebCamNonReadable);
        return false;
    }
    return true;
}

// Builds the native texture behind a wrapper that managed code has already allocated. The object
// is given its defaults, tied to the wrapper and awakened, and only then receives the requested
// settings, so the defaults cannot overwrite them.
void WebCamTexture_Internal_CreateWebCamTexture(MonoObject* wrapper, MonoString* device, int requestedWidth, int requestedHeight,
                                                int requestedFPS)
{
    WebCamTexture* texture =
        static_cast<WebCamTexture*>(Object::CreateByClassID(WebCamTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    // The wrapper is left unattached in this case, and no error is logged.
    if (texture == nullptr)
        return;
    texture->ResetToDefaults();
    AttachManagedWrapper(ToManagedWrapper(wrapper), texture);
    texture->AwakeAfterLoad(4);
    // The frame rate arrives as an int here but is kept as a float, which is also the type of the
    // requestedFPS property.
    texture->SetRequestedFPS(float(requestedFPS));
    texture->SetRequestedWidth(requestedWidth);
    texture->SetRequestedHeight(requestedHeight);
    // The converted string is a temporary that lives until the end of this statement, so the
    // pointer is good only during the call.
    texture->SetDevice(ManagedStringToEngineString(device).c_str());
}

VARAV_RAISES_MANAGED_EXCEPTION void WebCamTexture_INTERNAL_CALL_Play(MonoObject* self) { WebCamSelf(self).Play(); }
VARAV_RAISES_MANAGED_EXCEPTION void WebCamTexture_INTERNAL_CALL_Pause(MonoObject* self) { WebCamSelf(self).Pause(); }
VARAV_RAISES_MANAGED_EXCEPTION void WebCamTexture_INTERNAL_CALL_Stop(MonoObject* self) { WebCamSelf(self).Stop(); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean WebCamTexture_get_isPlaying(MonoObject* self) { return BoolToManaged(WebCamSelf(self).IsPlaying()); }
VARAV_RAISES_MANAGED_EXCEPTION MonoString* WebCamTexture_get_deviceName(MonoObject* self)
{
    return NewManagedString(WebCamSelf(self).GetDeviceName().c_str());
}
VARAV_RAISES_MANAGED_EXCEPTION void WebCamTexture_set_deviceName(MonoObject* self, MonoString* name)
{
    // The texture is resolved in a statement of its own, so a raise comes before the temporary
    // string below is built.
    WebCamTexture& texture = WebCamSelf(self);
    texture.SetDevice(ManagedStringToEngineString(name).c_str());
}
VARAV_RAISES_MANAGED_EXCEPTION float WebCamTexture_get_requestedFPS(MonoObject* self) { return WebCamSelf(self).GetRequestedFPS(); }
VARAV_RAISES_MANAGED_EXCEPTION void WebCamTexture_set_requestedFPS(MonoObject* self, float fps) { WebCamSelf(self).SetRequestedFPS(fps); }
VARAV_RAISES_MANAGED_EXCEPTION int WebCamTexture_get_requestedWidth(MonoObject* self) { return WebCamSelf(self).GetRequestedWidth(); }
VARAV_RAISES_MANAGED_EXCEPTION void WebCamTexture_set_requestedWidth(MonoObject* self, int width) { WebCamSelf(self).SetRequestedWidth(width); }
VARAV_RAISES_MANAGED_EXCEPTION int WebCamTexture_get_requestedHeight(MonoObject* self) { return WebCamSelf(self).GetRequestedHeight(); }
VARAV_RAISES_MANAGED_EXCEPTION void WebCamTexture_set_requestedHeight(MonoObject* self, int height)
{
    WebCamSelf(self).SetRequestedHeight(height);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean WebCamTexture_get_isReadable(MonoObject* self) { return BoolToManaged(WebCamSelf(self).IsReadable()); }
// This goes one way: no binding here sets the texture readable again.
VARAV_RAISES_MANAGED_EXCEPTION void WebCamTexture_MarkNonReadable(MonoObject* self) { WebCamSelf(self).SetReadable(false); }

// Builds a new managed array at each call. With no cameras it is an empty array; null comes back
// only when the device class is not in the table.
MonoArray* WebCamTexture_get_devices()
{
    const std::vector<WebCamDeviceRecord> records = EnumerateWebCamDevices();
    MonoClass* klass = GetManagedClassFromTable(kManagedWebCamDeviceEntry);
    if (klass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), klass, records.size());
    // The stride is asked of the array's own class, because the element is a managed struct whose
    // padding the runtime decides. With 8-byte pointers a reference and an int take 12 bytes,
    // padded to 16, so the third device starts at byte 32.
    const int elementSize = mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
    for (size_t i = 0; i < records.size(); ++i)
    {
        char* element = mono_array_addr_with_size(array, elementSize, i);
        // The name is the struct's first field and a managed reference, so it is stored through
        // the write barrier; a plain store could hide the string from a generational collector.
        mono_gc_wbarrier_generic_store(element, reinterpret_cast<MonoObject*>(NewManagedString(records[i].name.c_str())));
        const int32_t flags = records[i].isFrontFacing ? 1 : 0;
        // The flags follow directly after the reference, hence the offset of one pointer. They
        // hold no reference and need no barrier. The managed struct must keep this field order.
        std::memcpy(element + sizeof(void*), &flags, sizeof(flags));
    }
    return array;
}

VARAV_RAISES_MANAGED_EXCEPTION ColorRGBAf WebCamTexture_GetPixel(MonoObject* self, int x, int y)
{
    WebCamTexture& texture = WebCamSelf(self);
    if (!WebCamPixelsReadable(texture))
        return ColorRGBAf(0, 0, 0, 0);
    // The coordinates are passed on unchecked, together with whether the wrap mode is 1, so
    // positions outside the image are left to GetPixelFromImage.
    const ColorRGBA32 c = GetPixelFromImage(reinterpret_cast<const uint8_t*>(texture.GetImageBuffer()), texture.GetBufferWidth(),
                                            texture.GetBufferHeight(), texture.GetBufferTextureFormat(), texture.GetWrapMode() == 1, x, y);
    // Scales bytes to the 0 to 1 range: 255 gives 1 and 51 gives 0.2.
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* WebCamTexture_GetPixels(MonoObject* self, int x, int y, int blockWidth, int blockHeight)
{
    WebCamTexture& texture = WebCamSelf(self);
    // A negative size would make the array's length negative (or wrap it to a huge one).
    if (blockWidth < 0 || blockHeight < 0)
        RaiseArgumentException("GetPixels: the block size must not be negative (%d x %d)", blockWidth, blockHeight);
    // Each factor is widened before multiplying, since a block of 50000 by 50000 has 2.5 billion
    // pixels and would overflow an int.
    const uintptr_t count = uintptr_t(blockWidth) * uintptr_t(blockHeight);
    MonoArray* array = mono_array_new(mono_domain_get(), GetManagedClassFromTable(kManagedColor), count);
    // The array already exists and Mono zeroes new arrays, so a failed read still returns the
    // requested length. The count is tested first so that an empty block logs no error.
    if (count == 0 || !WebCamPixelsReadable(texture))
        return array;
    GetPixelsFromImage(reinterpret_cast<const uint8_t*>(texture.GetImageBuffer()), texture.GetBufferWidth(), texture.GetBufferHeight(),
                       texture.GetBufferTextureFormat(), x, y, blockWidth, blockHeight,
                       reinterpret_cast<ColorRGBAf*>(mono_array_addr_with_size(array, sizeof(ColorRGBAf), 0)));
    return array;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* WebCamTexture_GetPixels32(MonoObject* self, MonoArray* colors)
{
    WebCamTexture& texture = WebCamSelf(self);
    const int width = texture.GetDataWidth(), height = texture.GetDataHeight();
    // The count is 0 unless both sizes are positive, so a negative size is never cast to a huge
    // unsigned number.
    const uintptr_t count = width > 0 && height > 0 ? uintptr_t(width) * uintptr_t(height) : 0;
    if (colors != nullptr)
    {
        const uintptr_t length = mono_array_length(colors);
        // The length is checked before the camera's state, so an array of the wrong size gives
        // null even while no camera runs. A 640 by 480 picture needs exactly 307200 elements; a
        // longer array is refused too.
        if (length != count)
        {
            ErrorString(FormatString("Input color array length needs to match width * height, but %d != %d * %d", int(length), width,
                                     height)
                            .c_str());
            return nullptr;
        }
    }
    else
        colors = mono_array_new(mono_domain_get(), GetManagedClassFromTable(kManagedColor32), count);
    if (!WebCamPixelsReadable(texture))
        return colors;
    // The picture may be smaller than the buffer that holds it but never larger, or the copy would
    // read past the buffer's end.
    if (count == 0 || width > texture.GetBufferWidth() || height > texture.GetBufferHeight())
    {
        ErrorString("Buffer is too small to get image data");
        return colors;
    }
    // The source's row length comes from the buffer and the destination's from the picture. With a
    // picture 636 wide in a buffer 640 wide the rows are 2560 and 2544 bytes, so the blit steps
    // over 16 bytes per row. One shared row length would skew the image.
    PixelImageRef source(width, height, texture.GetBufferWidth() * 4, texture.GetBufferTextureFormat(), texture.GetImageBuffer());
    PixelImageRef destination(width, height, width * 4, kTexFormatRGBA32, mono_array_addr_with_size(colors, sizeof(ColorRGBA32), 0));
    destination.BlitFrom(source);
    return colors;
}

VARAV_RAISES_MANAGED_EXCEPTION int WebCamTexture_get_videoRotationAngle(MonoObject* self) { return WebCamSelf(self).GetVideoRotationAngle(); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean WebCamTexture_get_videoVerticallyMirrored(MonoObject* self)
{
    return BoolToManaged(WebCamSelf(self).IsVideoVerticallyMirrored());
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean WebCamTexture_get_didUpdateThisFrame(MonoObject* self)
{
    return BoolToManaged(WebCamSelf(self).DidUpdateThisFrame());
}
} // namespace

// Instance and static calls are registered in the same way. The names must match the managed
// methods letter for letter, including the INTERNAL_CALL_ prefix on Play, Pause and Stop.
void RegisterWebCamBindings()
{
    Register("VaravEngine.WebCamTexture::Internal_CreateWebCamTexture", &WebCamTexture_Internal_CreateWebCamTexture);
    Register("VaravEngine.WebCamTexture::INTERNAL_CALL_Play", &WebCamTexture_INTERNAL_CALL_Play);
    Register("VaravEngine.WebCamTexture::INTERNAL_CALL_Pause", &WebCamTexture_INTERNAL_CALL_Pause);
    Register("VaravEngine.WebCamTexture::INTERNAL_CALL_Stop", &WebCamTexture_INTERNAL_CALL_Stop);
    Register("VaravEngine.WebCamTexture::get_isPlaying", &WebCamTexture_get_isPlaying);
    Register("VaravEngine.WebCamTexture::get_deviceName", &WebCamTexture_get_deviceName);
    Register("VaravEngine.WebCamTexture::set_deviceName", &WebCamTexture_set_deviceName);
    Register("VaravEngine.WebCamTexture::get_requestedFPS", &WebCamTexture_get_requestedFPS);
    Register("VaravEngine.WebCamTexture::set_requestedFPS", &WebCamTexture_set_requestedFPS);
    Register("VaravEngine.WebCamTexture::get_requestedWidth", &WebCamTexture_get_requestedWidth);
    Register("VaravEngine.WebCamTexture::set_requestedWidth", &WebCamTexture_set_requestedWidth);
    Register("VaravEngine.WebCamTexture::get_requestedHeight", &WebCamTexture_get_requestedHeight);
    Register("VaravEngine.WebCamTexture::set_requestedHeight", &WebCamTexture_set_requestedHeight);
    Register("VaravEngine.WebCamTexture::get_isReadable", &WebCamTexture_get_isReadable);
    Register("VaravEngine.WebCamTexture::MarkNonReadable", &WebCamTexture_MarkNonReadable);
    Register("VaravEngine.WebCamTexture::get_devices", &WebCamTexture_get_devices);
    Register("VaravEngine.WebCamTexture::GetPixel", &WebCamTexture_GetPixel);
    Register("VaravEngine.WebCamTexture::GetPixels", &WebCamTexture_GetPixels);
    Register("VaravEngine.WebCamTexture::GetPixels32", &WebCamTexture_GetPixels32);
    Register("VaravEngine.WebCamTexture::get_videoRotationAngle", &WebCamTexture_get_videoRotationAngle);
    Register("VaravEngine.WebCamTexture::get_videoVerticallyMirrored", &WebCamTexture_get_videoVerticallyMirrored);
    Register("VaravEngine.WebCamTexture::get_didUpdateThisFrame", &WebCamTexture_get_didUpdateThisFrame);
}
