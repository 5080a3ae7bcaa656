// The internal call of VaravEngine.Cursor: the texture (or none) and hotspot go to the engine's
// cursor manager.
#include "Classes/Bindings/ShellBindings.h"

#include <mono/metadata/object.h>

#include "Runtime/Core/Misc/CursorManager.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
enum
{
    kTextureClassID = 28
};

struct ManagedVector2
{
    float x, y;
};

// A null or destroyed texture sets no texture, without an exception.
void Cursor_INTERNAL_CALL_SetCursor(MonoObject* managedTexture, const ManagedVector2* hotspot, int mode)
{
    Texture2D* texture = static_cast<Texture2D*>(GetEngineObjectOfManagedObject(managedTexture, kTextureClassID));
    CursorTexture cursor = {};
    if (texture != nullptr)
        cursor = CursorTexture{texture->GetInstanceID(), texture->GetTextureID()};
    CursorManager::Get().SetCursor(texture != nullptr ? &cursor : nullptr, hotspot->x, hotspot->y, mode);
}
}

void RegisterCursorBindings()
{
    BindingHelpers::Register("VaravEngine.Cursor::INTERNAL_CALL_SetCursor",
                             reinterpret_cast<const void*>(&Cursor_INTERNAL_CALL_SetCursor));
}
