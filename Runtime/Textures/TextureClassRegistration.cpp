/*
 * Connects the texture classes to the rest of the engine, mostly by storing function addresses
 * that other systems call later. The small adapters in the unnamed namespace guard against a
 * missing pool or a wrong object type before they forward a call. Registration and record
 * installation are separate steps, and neither one calls the other here.
 */
#include "Runtime/Textures/TextureClassRegistration.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Misc/CursorManager.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTexturePool.h"
#include "Runtime/Textures/SparseTexture.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

namespace
{
void SetMasterLimitFromQuality(int limit, bool reload)
{
    Texture::SetMasterTextureLimit(limit, reload);
}

// A reference that does not resolve to a texture clears the default cursor.
void SetDefaultCursorFromSettings(int32_t instanceID, const Vector2f& hotspot)
{
    // An ID of 0 is not looked up at all, and the type is checked before the cast, since the ID
    // may name an object of another class.
    Object* object = instanceID != 0 ? DerefInstanceID(instanceID) : nullptr;
    Texture2D* texture = object != nullptr && object->IsDerivedFrom(Texture2D::kClassID) ? static_cast<Texture2D*>(object) : nullptr;
    if (texture == nullptr)
    {
        CursorManager::Get().SetDefaultCursor(nullptr, hotspot.x, hotspot.y);
        return;
    }
    // This record is a local, so its address is good only until the function returns.
    const CursorTexture record = {texture->GetInstanceID(), texture->GetTextureID()};
    CursorManager::Get().SetDefaultCursor(&record, hotspot.x, hotspot.y);
}

void ReleaseUnusedRenderTextures(int frames)
{
    if (RenderTexturePool* pool = GetTemporaryRenderTexturePool())
        pool->ReleaseUnused(frames);
}

void ReleaseAllRenderTextures()
{
    if (RenderTexturePool* pool = GetTemporaryRenderTexturePool())
        pool->ReleaseAll();
}

// A new rendering context holds none of the old one's textures: each goes up again.
void ReloadTexturesIntoNewContext()
{
    Texture::ReloadAll(true, true);
}

void BindBackBufferOfNewContext()
{
    // A null render texture stands for the back buffer.
    RenderTexture::SetActive(nullptr);
}
} // namespace

// These are the same six classes, in the same order, as in InstallTextureClassRecords, so a new
// texture class needs an entry in both.
void RegisterTextureClasses()
{
    Texture2D::RegisterCallbacks();
    Cubemap::RegisterCallbacks();
    Texture3D::RegisterCallbacks();
    SparseTexture::RegisterCallbacks();
    RenderTexture::RegisterCallbacks();
    RegisterSpriteClass();
}

void InstallTextureClassRecords()
{
    InstallTexture2DRecord();
    InstallCubemapRecord();
    InstallTexture3DRecord();
    InstallSparseTextureRecord();
    InstallRenderTextureRecord();
    InstallSpriteRecord();
}

void InstallTexturesIntoPlayer()
{
    GetPlayerLoopStages().releaseUnusedRenderTextures = &ReleaseUnusedRenderTextures;
    GetLevelLoadServices().releaseAllRenderTextures = &ReleaseAllRenderTextures;

    // The receivers are fetched, changed in two places and stored back, which keeps the ones other
    // systems have set. Storing a fresh structure would lose them.
    QualityReceivers receivers = QualitySettings::GetReceivers();
    receivers.setAnisotropicFilteringMode = &Texture::SetAnisotropicFilteringMode;
    receivers.setMasterTextureLimit = &SetMasterLimitFromQuality;
    QualitySettings::SetReceivers(receivers);
    GetPreloadQueueServices().processPendingTextureUploads = &Texture2D::ProcessPendingUploads;
    PlayerSettings::SetDefaultCursorSetter(&SetDefaultCursorFromSettings);
    // This is a reference to the shared hooks, so the assignments take effect without a call to
    // store them.
    GraphicsResourceReloadHooks& reload = GetGraphicsResourceReloadHooks();
    reload.reloadAllTextures = &ReloadTexturesIntoNewContext;
    reload.setBackBufferActive = &BindBackBufferOfNewContext;
}

// Creates textures at once, unlike InstallTexturesIntoPlayer, which just fills in hooks.
void InitializeTexturesForGraphics()
{
    CreateBuiltinTextures();
}
