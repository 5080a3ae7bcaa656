/*
 * Builds the small hidden textures that shaders and lights fall back on and publishes them to the
 * device's parameter tables. CreateBuiltinTextures does its work once, running a fill function
 * over each texel of the 2D ones, and ends with AssignBuiltinTextureProperties, which binds names
 * and per-dimension defaults. The globals hold instance IDs, with 0 for a texture not created, so
 * each getter looks its object up anew and gives null or 0 when there is none.
 * ForgetBuiltinTextures resets that state and lets creation run again.
 */
#include "Runtime/Textures/BuiltinTextures.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLangDeviceServices.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

namespace
{
const int kHiddenEngineObject = 13;

bool gCreated = false;
int32_t gWhite = 0, gBlack = 0, gRed = 0, gGrey = 0, gGreyRamp = 0, gBump = 0, gRandomRotation = 0, gHalo = 0, gAttenuation = 0,
        gDefault2D = 0, gDefault3D = 0, gDefaultCube = 0, gDitherMasks = 0;

// Marsaglia's xorshift128, seeded with 0 and then each word the previous one x 1812433253 + 1.
struct BuiltinRandomState
{
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

typedef BuiltinTexelFill FillTexel;

// The object comes back without storage: each caller runs InitTexture on it next and returns ID 0
// if that fails.
template <class T>
T* MakeHidden()
{
    T* texture = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->SetHideFlags(kHiddenEngineObject);
    texture->GetSettingsForWriting().m_Aniso = 0;
    return texture;
}

// Declared ahead of its body because CreateBuiltinTexture compares the fill function with its
// address.
void FillConstant(uint8_t* texel, int, int, int, int, void* user);

} // namespace

// The fill function must write no more than one texel of the format, and user must fit what that
// function casts it to; it is needed only during the call. Returns 0 when the storage cannot be
// set up.
int32_t CreateBuiltinTexture(int width, int height, TextureFormat format, BuiltinTexelFill fill, void* user, bool mipMaps, int wrap)
{
    Texture2D* texture = MakeHidden<Texture2D>();
    if (!texture->InitTexture(width, height, format, mipMaps ? Texture2D::kInitMipMaps : 0, 1, 0))
        return 0;
    texture->GetSettingsForWriting().m_WrapMode = wrap;
    // A texture of one colour samples the same under any filter; point sampling is the cheapest,
    // which matters to a software rasteriser filling the screen with a surface that has no
    // texture of its own (a fill samples the white texture at every pixel).
    if (fill == &FillConstant)
        texture->GetSettingsForWriting().m_FilterMode = 0;
    const int bytes = TextureFormatBytesPerPixel(format);
    uint8_t* data = texture->GetRawImageData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            fill(data + (size_t(y) * width + x) * bytes, x, y, width, height, user);
    if (mipMaps)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmaps();
    return texture->GetInstanceID();
}

namespace
{
void FillConstant(uint8_t* texel, int, int, int, int, void* user)
{
    // Copies four bytes whatever the format, so it suits 4-byte formats only and user must point
    // at four bytes.
    std::memcpy(texel, user, 4);
}

uint8_t Unit(float v)
{
    // Clamping comes before the cast, since a float outside the byte's range has no defined
    // conversion. The added 0.5 rounds: 0.5 gives 127.5 + 0.5 = 128.
    const float clamped = v < 0 ? 0 : (v > 1 ? 1 : v);
    return uint8_t(clamped * 255 + 0.5f);
}

void FillRandomRotation(uint8_t* texel, int, int, int, int, void* user)
{
    BuiltinRandomState& random = *static_cast<BuiltinRandomState*>(user);
    // The low 23 bits divided by 2^23 give a fraction from 0 to just below 1, which is then scaled
    // to a full turn.
    const float angle = float(random.Next() & 0x7FFFFF) * (1.0f / 8388608.0f) * 6.2831855f;
    const float c = std::cos(angle), s = std::sin(angle);
    // The texel holds the 2x2 rotation matrix (c, -s, s, c) with -1..1 packed into 0..1, so a
    // reader has to unpack it. Angle 0 gives (255, 128, 128, 255).
    texel[0] = Unit(c * 0.5f + 0.5f);
    texel[1] = Unit(-s * 0.5f + 0.5f);
    texel[2] = Unit(s * 0.5f + 0.5f);
    texel[3] = Unit(c * 0.5f + 0.5f);
}

void FillGreyRamp(uint8_t* texel, int x, int, int, int, void*)
{
    // The column is the value itself, which needs a width of at most 256; beyond that the byte
    // would wrap.
    texel[0] = texel[1] = texel[2] = texel[3] = uint8_t(x);
}

// Brightness falls with the squared distance from the centre and is 0 from radius 1 outwards. At
// 64x64 the texel (32, 32) is 255, and (48, 32) has d = 0.25 and gets 191. Both sizes must be at
// least 2, as half of each is a divisor.
void FillHalo(uint8_t* texel, int x, int y, int width, int height, void*)
{
    const int hw = width / 2, hh = height / 2;
    const float dx = float(x - hw) / float(hw), dy = float(y - hh) / float(hh);
    const float d = dx * dx + dy * dy;
    texel[0] = uint8_t((1.0f - (d < 1.0f ? d : 1.0f)) * 255.0f + 0.5f);
}

void FillAttenuation(uint8_t* texel, int x, int, int width, int, void* user)
{
    // x / width stays below 1, so the last of 1024 texels is not quite zero: it is stored as 7 in
    // 16 bits and rounds to 0 in 8 bits.
    const float f = LightAttenuationFalloff(float(x) / float(width));
    // The flag must match the texture's format, since it decides whether one or two bytes are
    // written.
    if (*static_cast<bool*>(user))
    {
        const uint16_t value = uint16_t(f * 65535.0f + 0.5f);
        std::memcpy(texel, &value, 2);
    }
    else
        texel[0] = uint8_t(f * 255.0f + 0.5f);
}

// By the table itself: the name lookup maps may not be built yet when rendering starts.
int BuiltinTextureIndex(const char* name)
{
    for (int i = 0; i < kShaderTexCount; ++i)
        if (const char* builtin = GetBuiltinTextureParamName(i))
            if (std::strcmp(builtin, name) == 0)
                return i;
    return -1;
}

// The cast is unchecked, so only IDs of 2D textures belong here; IDOf casts to the base Texture
// and also takes the volume and the cube.
Texture2D* Resolve(int32_t instanceID)
{
    return instanceID != 0 ? static_cast<Texture2D*>(DerefInstanceID(instanceID)) : nullptr;
}

int IDOf(int32_t instanceID)
{
    Object* object = instanceID != 0 ? DerefInstanceID(instanceID) : nullptr;
    return object != nullptr ? static_cast<Texture*>(object)->GetTextureID() : 0;
}

int32_t CreateDefaultVolume()
{
    Texture3D* volume = MakeHidden<Texture3D>();
    if (!volume->InitTexture(1, 1, 1, kTexFormatRGBA32, false))
        return 0;
    std::memset(volume->GetImageData(), 128, 4);
    volume->UploadTexture(true);
    return volume->GetInstanceID();
}

int32_t CreateDefaultCube()
{
    Cubemap* cube = MakeHidden<Cubemap>();
    if (!cube->InitTexture(1, 1, kTexFormatRGBA32, 0))
        return 0;
    // The image size counts one face, hence the factor of six.
    std::memset(cube->GetRawImageData(), 128, size_t(cube->GetImageSize()) * 6);
    cube->GetSettingsForWriting().m_WrapMode = 1;
    cube->UpdateImageDataDontTouchMipmaps();
    return cube->GetInstanceID();
}

// Slice s < 8 is opaque where the dither value is below s, slice 15 - s is its complement.
int32_t CreateDitherMasks()
{
    // The values 0 to 7 occur once each and 9 fills the other half of the cells, never being below
    // s. Slice 3 thus has 3 opaque texels and its complement, slice 12, has 13; slice 0 is empty
    // and slice 15 full.
    static const int kDither[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    Texture3D* masks = MakeHidden<Texture3D>();
    if (!masks->InitTexture(4, 4, 16, kTexFormatAlpha8, false))
        return 0;
    uint8_t* data = masks->GetImageData();
    for (int s = 0; s < 8; ++s)
        for (int i = 0; i < 16; ++i)
        {
            data[s * 16 + i] = kDither[i] < s ? 255 : 0;
            data[(15 - s) * 16 + i] = kDither[i] < s ? 0 : 255;
        }
    masks->GetSettingsForWriting().m_FilterMode = 0;
    masks->UploadTexture(true);
    return masks->GetInstanceID();
}
} // namespace

// Gives 1 at x = 0 and falls steeply from there. The curve alone would still be 1/26 at x = 1, so
// a linear fade from 0.64 on brings it to exactly 0. At 0.82 the curve's 1/21.5 is halved to about
// 0.023. x is expected to be 0 or more.
float LightAttenuationFalloff(float x)
{
    float f = 1.0f / (25.0f * x + 1.0f);
    const float kFadeStart = 0.64f;
    if (x > kFadeStart)
        f *= x >= 1.0f ? 0.0f : (1.0f - x) / (1.0f - kFadeStart);
    return f;
}

void CreateBuiltinTextures()
{
    if (gCreated)
        return;
    // Set before the work, so a texture that fails to be created keeps ID 0 and is not tried again
    // on the next call.
    gCreated = true;
    uint8_t bump[4] = {127, 127, 255, 127}, white[4] = {255, 255, 255, 255}, black[4] = {0, 0, 0, 0}, red[4] = {255, 0, 0, 0},
            grey[4] = {127, 127, 127, 127}, mid[4] = {128, 128, 128, 128};
    gBump = CreateBuiltinTexture(4, 4, kTexFormatRGBA32, &FillConstant, bump, false);
    gWhite = CreateBuiltinTexture(4, 4, kTexFormatRGBA32, &FillConstant, white, false);
    gBlack = CreateBuiltinTexture(4, 4, kTexFormatRGBA32, &FillConstant, black, false);
    // One state serves all 256 texels in fill order, and its fixed seed makes the texture the same
    // on every run.
    BuiltinRandomState random;
    gRandomRotation = CreateBuiltinTexture(16, 16, kTexFormatRGBA32, &FillRandomRotation, &random, false);
    gRed = CreateBuiltinTexture(4, 4, kTexFormatRGBA32, &FillConstant, red, true);
    gGrey = CreateBuiltinTexture(4, 4, kTexFormatRGBA32, &FillConstant, grey, false);
    gGreyRamp = CreateBuiltinTexture(256, 2, kTexFormatRGBA32, &FillGreyRamp, nullptr, false, 1);
    gHalo = CreateBuiltinTexture(64, 64, kTexFormatAlpha8, &FillHalo, nullptr, false, 1);
    // The same flag picks the format and, passed by address, tells FillAttenuation how wide a
    // texel to write.
    bool sixteenBit = g_GraphicsCaps.supportsTextureFormat[kTexFormatLuminanceAlpha16];
    gAttenuation =
        CreateBuiltinTexture(1024, 1, sixteenBit ? kTexFormatLuminanceAlpha16 : kTexFormatAlpha8, &FillAttenuation, &sixteenBit, false, 1);
    gDefault2D = CreateBuiltinTexture(16, 16, kTexFormatRGBA32, &FillConstant, mid, false);
    // Without 3D support both IDs stay 0: the dither mask is left unbound and the default for
    // dimension 3 becomes 0.
    if (g_GraphicsCaps.supports3DTextures)
    {
        gDefault3D = CreateDefaultVolume();
        gDitherMasks = CreateDitherMasks();
    }
    gDefaultCube = CreateDefaultCube();
    AssignBuiltinTextureProperties();
}

void AssignBuiltinTextureProperties()
{
    struct Binding
    {
        const char* name;
        int32_t* texture;
    };
    const Binding bindings[] = {
        {"white", &gWhite},
        {"black", &gBlack},
        {"red", &gRed},
        {"gray", &gGrey},
        {"grey", &gGrey},
        {"grayscaleRamp", &gGreyRamp},
        {"greyscaleRamp", &gGreyRamp},
        {"bump", &gBump},
        {"lightmap", &gBlack},
        {"varav_Lightmap", &gBlack},
        {"varav_LightmapInd", &gBlack},
        {"varav_LightmapThird", &gBlack},
        {"_DitherMaskLOD", &gDitherMasks},
        {"varav_RandomRotation16", &gRandomRotation},
    };
    BuiltinShaderParamValues& values = GetShaderBuiltinParamValues();
    for (const Binding& binding : bindings)
    {
        Object* object = *binding.texture != 0 ? DerefInstanceID(*binding.texture) : nullptr;
        const int index = BuiltinTextureIndex(binding.name);
        // A missing texture or a name the parameter table lacks leaves that entry as it was.
        if (object == nullptr || index < 0)
            continue;
        Texture* texture = static_cast<Texture*>(object);
        BuiltinTextureEntry& entry = values.GetWritableTextureParam(index);
        // The entry stores the device's texture ID, a copy that does not follow later changes;
        // running this function again refreshes it.
        entry.textureID = texture->GetTextureID();
        entry.textureDimension = texture->GetDimension();
    }
    SetDefaultTextureIDForDimension(2, IDOf(gDefault2D));
    SetDefaultTextureIDForDimension(3, IDOf(gDefault3D));
    SetDefaultTextureIDForDimension(4, IDOf(gDefaultCube));
    SetDefaultTextureIDForDimension(5, IDOf(gDefault2D));
}

void ForgetBuiltinTextures()
{
    // Deletes no object and leaves the shader parameters alone; it only drops the IDs, so the next
    // CreateBuiltinTextures makes a new set and binds it.
    gCreated = false;
    gWhite = gBlack = gRed = gGrey = gGreyRamp = gBump = gRandomRotation = gHalo = gAttenuation = gDefault2D = gDefault3D = gDefaultCube =
        gDitherMasks = 0;
}

Texture2D* GetBuiltinWhiteTexture()
{
    return Resolve(gWhite);
}

Texture2D* GetBuiltinBlackTexture()
{
    return Resolve(gBlack);
}

Texture2D* GetBuiltinAttenuationTexture()
{
    return Resolve(gAttenuation);
}

Texture2D* GetBuiltinHaloTexture()
{
    return Resolve(gHalo);
}

int GetBuiltinBlackTextureID()
{
    return IDOf(gBlack);
}

// Mirrors the defaults set in AssignBuiltinTextureProperties, with 2 and 5 sharing one texture, so
// the two have to change together. Any other dimension gives 0.
int GetDefaultTextureIDForDimension(int dimension)
{
    switch (dimension)
    {
        case 2:
        case 5: return IDOf(gDefault2D);
        case 3: return IDOf(gDefault3D);
        case 4: return IDOf(gDefaultCube);
        default: return 0;
    }
}
