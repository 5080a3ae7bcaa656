// The internal calls of VaravEngine.Sprite and VaravEngine.Sprites.DataUtility: sprites made from
// a texture rectangle, their rectangles, bounds and packing, and what sliced sprites need.

#include "Runtime/Textures/Scripting/SpriteBindings.h"

#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"

using BindingHelpers::Register;

namespace
{
// The packing queries refuse with the engine's exception when they do not apply.
VARAV_RAISES_MANAGED_EXCEPTION void RaiseRefusal(const char* refusal)
{
    // The refusal text is passed as an argument and not as the format string, so a percent sign
    // inside it is printed as it stands.
    RaiseVaravException("%s", refusal);
}

// Rect, pivot and border arrive by address and are dereferenced without a check, so the managed
// side has to pass real structs. The call is not marked as raising.
MonoObject* Sprite_INTERNAL_CALL_Create(MonoObject* textureObject, const Rectf* rect, const Vector2f* pivot, float pixelsToUnits, uint32_t extrude,
                                        int meshType, const Vector4f* border)
{
    Texture2D* texture = ResolveManagedObjectWrapper<Texture2D>(textureObject);
    // A missing texture gives the script a null sprite here, where the getters below raise for a
    // missing sprite.
    if (texture == nullptr)
        return nullptr;
    // The script receives the managed wrapper that belongs to the new native sprite, never the
    // native pointer.
    return ManagedWrapperOf(CreateSpriteForScript(texture, *rect, *pivot, pixelsToUnits, extrude, meshType, *border));
}

VARAV_RAISES_MANAGED_EXCEPTION AABB Sprite_get_bounds(MonoObject* self) { return ResolveManagedObjectWrapperOrRaise<Sprite>(self).GetBounds(); }
VARAV_RAISES_MANAGED_EXCEPTION Rectf Sprite_get_rect(MonoObject* self) { return ResolveManagedObjectWrapperOrRaise<Sprite>(self).GetRect(); }

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Sprite_get_texture(MonoObject* self)
{
    // The texture comes from the sprite's render data, the one used for drawing, and not from a
    // separate field of the sprite.
    return ManagedWrapperOf(ResolveManagedObjectWrapperOrRaise<Sprite>(self).GetRenderData().texture);
}

VARAV_RAISES_MANAGED_EXCEPTION Rectf Sprite_get_textureRect(MonoObject* self)
{
    // The rectangle starts without a value and counts on the checked getter to fill it.
    // RaiseRefusal does not come back, so the return below is reached only after success.
    Rectf rect;
    const char* refusal = nullptr;
    if (!ResolveManagedObjectWrapperOrRaise<Sprite>(self).GetTextureRectChecked(rect, refusal))
        RaiseRefusal(refusal);
    return rect;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Sprite_get_packed(MonoObject* self) { return BoolToManaged(ResolveManagedObjectWrapperOrRaise<Sprite>(self).GetPacked()); }

VARAV_RAISES_MANAGED_EXCEPTION int Sprite_get_packingMode(MonoObject* self)
{
    // Same pattern as the texture rectangle: the getter answers through mode or explains itself
    // through refusal, and the starting 0 never reaches a script as an answer when the query is
    // refused.
    int mode = 0;
    const char* refusal = nullptr;
    if (!ResolveManagedObjectWrapperOrRaise<Sprite>(self).GetPackingModeChecked(mode, refusal))
        RaiseRefusal(refusal);
    return mode;
}

VARAV_RAISES_MANAGED_EXCEPTION int Sprite_get_packingRotation(MonoObject* self)
{
    int rotation = 0;
    const char* refusal = nullptr;
    if (!ResolveManagedObjectWrapperOrRaise<Sprite>(self).GetPackingRotationChecked(rotation, refusal))
        RaiseRefusal(refusal);
    return rotation;
}

VARAV_RAISES_MANAGED_EXCEPTION void Sprite_Internal_GetTextureRectOffset(MonoObject* sprite, Vector2f* offset)
{
    // The getter writes straight into the caller's struct, so there is no result to return. On a
    // refusal the exception takes the place of the offset.
    const char* refusal = nullptr;
    if (!ResolveManagedObjectWrapperOrRaise<Sprite>(sprite).GetTextureRectOffsetChecked(*offset, refusal))
        RaiseRefusal(refusal);
}

VARAV_RAISES_MANAGED_EXCEPTION Vector4f Sprite_get_border(MonoObject* self) { return ResolveManagedObjectWrapperOrRaise<Sprite>(self).GetBorder(); }

VARAV_RAISES_MANAGED_EXCEPTION Vector4f DataUtility_GetInnerUV(MonoObject* sprite)
{
    // The UV calculation lives in SpriteDataUtility, which takes the resolved sprite. Padding and
    // minimum size below are asked of the sprite itself.
    return SpriteDataUtility::GetInnerUV(ResolveManagedObjectWrapperOrRaise<Sprite>(sprite));
}

VARAV_RAISES_MANAGED_EXCEPTION Vector4f DataUtility_GetOuterUV(MonoObject* sprite)
{
    return SpriteDataUtility::GetOuterUV(ResolveManagedObjectWrapperOrRaise<Sprite>(sprite));
}

VARAV_RAISES_MANAGED_EXCEPTION Vector4f DataUtility_GetPadding(MonoObject* sprite) { return ResolveManagedObjectWrapperOrRaise<Sprite>(sprite).GetPadding(); }

VARAV_RAISES_MANAGED_EXCEPTION void DataUtility_Internal_GetMinSize(MonoObject* sprite, Vector2f* size)
{
    *size = ResolveManagedObjectWrapperOrRaise<Sprite>(sprite).GetMinSize();
}

// The member name forms both the registered string and the function name: SPRITE_CALL(get_rect)
// registers "VaravEngine.Sprite::get_rect" with Sprite_get_rect. Renaming a function therefore
// also changes the name that managed code looks up.
#define SPRITE_CALL(member) Register("VaravEngine.Sprite::" #member, &Sprite_##member)
#define DATA_UTILITY_CALL(member) Register("VaravEngine.Sprites.DataUtility::" #member, &DataUtility_##member)
} // namespace

void RegisterSpriteBindings()
{
    // A function defined above stays out of reach of scripts until it has a line here.
    SPRITE_CALL(INTERNAL_CALL_Create);
    SPRITE_CALL(get_bounds);
    SPRITE_CALL(get_rect);
    SPRITE_CALL(get_texture);
    SPRITE_CALL(get_textureRect);
    SPRITE_CALL(get_packed);
    SPRITE_CALL(get_packingMode);
    SPRITE_CALL(get_packingRotation);
    SPRITE_CALL(Internal_GetTextureRectOffset);
    SPRITE_CALL(get_border);
    DATA_UTILITY_CALL(GetInnerUV);
    DATA_UTILITY_CALL(GetOuterUV);
    DATA_UTILITY_CALL(GetPadding);
    DATA_UTILITY_CALL(Internal_GetMinSize);
}
