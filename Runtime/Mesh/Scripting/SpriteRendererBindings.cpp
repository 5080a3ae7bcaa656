// The internal calls of VaravEngine.SpriteRenderer: its sprite and its colour.

#include "Runtime/Mesh/Scripting/SpriteRendererBindings.h"

#include "Runtime/Mesh/SpriteRenderer.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"

using BindingHelpers::Register;

namespace
{
// A receiver without a live SpriteRenderer raises, so the code after the resolve can use a
// reference and needs no null check.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* SpriteRenderer_GetSprite_INTERNAL(MonoObject* self)
{
    return ManagedWrapperOf(ResolveManagedObjectWrapperOrRaise<SpriteRenderer>(self).GetSprite());
}

VARAV_RAISES_MANAGED_EXCEPTION void SpriteRenderer_SetSprite_INTERNAL(MonoObject* self, MonoObject* sprite)
{
    ResolveManagedObjectWrapperOrRaise<SpriteRenderer>(self).SetSprite(ScriptingObjectToPPtr<Sprite>(sprite));
}

// The colour goes back through the caller's pointer. The store needs the resolved renderer first,
// so a raise leaves *color as it was.
VARAV_RAISES_MANAGED_EXCEPTION void SpriteRenderer_INTERNAL_get_color(MonoObject* self, ColorRGBAf* color)
{
    *color = ResolveManagedObjectWrapperOrRaise<SpriteRenderer>(self).GetColor();
}

VARAV_RAISES_MANAGED_EXCEPTION void SpriteRenderer_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* color)
{
    ResolveManagedObjectWrapperOrRaise<SpriteRenderer>(self).SetColor(*color);
}

// One token gives both names: GetSprite_INTERNAL registers
// "VaravEngine.SpriteRenderer::GetSprite_INTERNAL" with &SpriteRenderer_GetSprite_INTERNAL.
// Renaming a function here therefore changes the name that is registered too.
#define SPRITE_RENDERER_CALL(member) Register("VaravEngine.SpriteRenderer::" #member, &SpriteRenderer_##member)
} // namespace

void RegisterSpriteRendererBindings()
{
    SPRITE_RENDERER_CALL(GetSprite_INTERNAL);
    SPRITE_RENDERER_CALL(SetSprite_INTERNAL);
    SPRITE_RENDERER_CALL(INTERNAL_get_color);
    SPRITE_RENDERER_CALL(INTERNAL_set_color);
}
