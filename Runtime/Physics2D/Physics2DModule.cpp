/*
 * Fills the 2D physics slot of the engine module table with two callbacks. The class callback
 * registers the 2D classes, installs their scripting side and hands the collider code two
 * functions, one fitting bounds to a renderer and one finding the sprite of a game object.
 */
#include "Runtime/Physics2D/Physics2DModule.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mesh/SpriteRenderer.h"
#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Runtime/Physics2D/Physics2DClassRegistration.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Scripting/Physics2DBindings.h"

namespace
{
const int kSpriteRendererClassIDFor2D = 212;

const Sprite* SpriteRendererSpriteOf2D(Varav::GameObject& gameObject)
{
    // The lookup goes by class id and the cast is unchecked, so the id must remain
    // SpriteRenderer's.
    Varav::Component* component = gameObject.FindComponentDerived(kSpriteRendererClassIDFor2D);
    return component != nullptr ? static_cast<SpriteRenderer*>(component)->GetSprite().Deref() : nullptr;
}

void RegisterPhysics2DModuleClasses()
{
    RegisterPhysics2DClasses();
    InstallPhysics2DScripting();
    SetCollider2DFitBoundsFunction(&CalculateRendererColliderFitBounds);
    SetPolygonCollider2DSpriteFunction(&SpriteRendererSpriteOf2D);
}
} // namespace

void RegisterPhysics2DModule()
{
    SetBuiltinEngineModule(kPhysics2DEngineModule, EngineModule{&RegisterPhysics2DModuleClasses, &RegisterPhysics2DBindings});
}
