/*
 * Creates and caches the clip texture, the three GUI materials and the default skin. Each is
 * remembered as an instance id and resolved again on every request, so an object that has gone is
 * made or looked up anew instead of leaving a dangling pointer. Creating a material also makes
 * sure that the clip texture exists, and creating that texture binds it in the global property
 * sheet.
 */
#include "Runtime/IMGUI/GUIResources.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
const int kHiddenEngineObject = 13;
const int kClipTextureSize = 16;
const int kPointFilter = 0;
const int kClampWrap = 1;
const int kEyeLinearTexGen = 3;
const int kMonoBehaviourClassID = 114;
const int kBuiltinSkinCount = 3;

// Instance ids, 0 for not made yet.
int32_t gClipTexture = 0;
int32_t gBlitMaterial = 0;
int32_t gClipMaterial = 0;
int32_t gTextMaterial = 0;
int32_t gSkins[kBuiltinSkinCount] = {};

// With 16 x 16 texels, columns and rows 1 to 14 get 255, while 0 and 15 get 0.
void FillClipTexel(uint8_t* texel, int x, int y, int width, int height, void*)
{
    const bool inside = x >= 1 && x <= width - 2 && y >= 1 && y <= height - 2;
    *texel = inside ? 255 : 0;
}

// Without a global sheet nothing is bound. The texture is set before the lookup so that there is
// an entry to give the matrix and the tex-gen mode to.
void BindClipTexture(Texture2D& texture)
{
    ShaderLang::PropertySheet* sheet = GlobalPropertySheet;
    if (sheet == nullptr)
        return;
    const FastPropertyName name = MakePropertyName("_GUIClipTexture");
    sheet->SetTexture(name, &texture);
    if (ShaderLang::TexEnv* env = sheet->FindTexEnv(name))
    {
        env->SetMatrixProperty(MakePropertyName("_GUIClipTextureMatrix").index);
        env->SetTexGenMode(kEyeLinearTexGen);
    }
}

// The slot is the caller's cached id and is rewritten only when its material no longer resolves.
Varav::Material* MaterialFromBuiltinShader(int32_t& slot, const char* shaderName)
{
    if (Varav::Material* existing = PPtr<Varav::Material>(slot).Deref())
        return existing;
    Object* resource = GetBuiltinResourceTable().GetResource(Shader::kClassID, shaderName);
    // A resource of another class counts as missing; the material is then created with a null
    // shader.
    Shader* shader = resource != nullptr && resource->IsDerivedFrom(Shader::kClassID) ? static_cast<Shader*>(resource) : nullptr;
    Varav::Material* material = Varav::Material::CreateWithShader(shader, kHiddenEngineObject);
    // After a failure the slot is 0, so the next request tries again.
    slot = material != nullptr ? material->GetInstanceID() : 0;
    InitializeGUIClipTexture();
    return material;
}
}  // namespace

Texture2D* InitializeGUIClipTexture()
{
    if (Texture2D* existing = PPtr<Texture2D>(gClipTexture).Deref())
        return existing;
    gClipTexture = CreateBuiltinTexture(kClipTextureSize, kClipTextureSize, kTexFormatAlpha8, &FillClipTexel, nullptr, false);
    Texture2D* texture = PPtr<Texture2D>(gClipTexture).Deref();
    // The id just stored does not resolve in this case, so a later call starts the creation over.
    if (texture == nullptr)
        return nullptr;
    // Point filtering keeps the step from 255 to 0 sharp. Clamping makes coordinates beyond the
    // texture read its border, which is 0, so everything outside the rectangle is masked; with
    // wrapping the opaque middle would repeat there.
    texture->SetFilterMode(kPointFilter);
    texture->SetWrapMode(kClampWrap);
    BindClipTexture(*texture);
    return texture;
}

Varav::Material* GetGUIBlitMaterial() { return MaterialFromBuiltinShader(gBlitMaterial, "Internal-GUITextureBlit.shader"); }
Varav::Material* GetGUIClipMaterial() { return MaterialFromBuiltinShader(gClipMaterial, "Internal-GUITextureClip.shader"); }
Varav::Material* GetGUITextMaterial() { return MaterialFromBuiltinShader(gTextMaterial, "Internal-GUITextureClipText.shader"); }

int32_t GetBuiltinGUISkinInstanceID(int index)
{
    if (index < 0 || index >= kBuiltinSkinCount)
        return 0;
    // Entry 0 is refreshed whichever index is asked for. A failed lookup leaves 0 in it, so the
    // next call searches again.
    if (DerefInstanceID(gSkins[0]) == nullptr)
    {
        const Object* skin = GetBuiltinResourceTable().GetResource(kMonoBehaviourClassID, "GameSkin/GameSkin.guiskin");
        gSkins[0] = skin != nullptr && skin->IsDerivedFrom(kMonoBehaviourClassID) ? skin->GetInstanceID() : 0;
    }
    return gSkins[index];
}

Object* GetBuiltinGUISkin(int index)
{
    const int32_t id = GetBuiltinGUISkinInstanceID(index);
    return id != 0 ? DerefInstanceID(id) : nullptr;
}

Object* GetDefaultGUISkin() { return GetBuiltinGUISkin(0); }

Texture* DerefTextureByID(int32_t instanceID) { return PPtr<Texture>(instanceID).Deref(); }
Varav::Material* DerefMaterialByID(int32_t instanceID) { return PPtr<Varav::Material>(instanceID).Deref(); }

void ForgetGUIResources()
{
    // Only the ids are dropped and no object is destroyed here; the next getter call builds or
    // looks up anew.
    gClipTexture = gBlitMaterial = gClipMaterial = gTextMaterial = 0;
    for (int32_t& skin : gSkins)
        skin = 0;
}
