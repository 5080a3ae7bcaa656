#include "Runtime/Physics2D/CollisionListener2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace
{
Collider2D* ColliderOfFixture2D(b2Fixture& fixture)
{
    return reinterpret_cast<Collider2D*>(fixture.GetUserData().pointer);
}
}

// No contact is recorded yet, so there is nothing to mark, forget or send.
void CollisionListener2D::InvalidateColliderContacts(Collider2D&, int)
{
}

void CollisionListener2D::RemoveColliderContacts(Collider2D&)
{
}

void CollisionListener2D::ReportCollisions()
{
}

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    if (fixtureA->GetBody()->GetType() != b2_dynamicBody && fixtureB->GetBody()->GetType() != b2_dynamicBody &&
        !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    Collider2D* a = ColliderOfFixture2D(*fixtureA);
    Collider2D* b = ColliderOfFixture2D(*fixtureB);
    // A fixture without a collider was left behind by a collider that could not remove it.
    if (a == nullptr || b == nullptr || !a->GetEnabled() || !b->GetEnabled())
        return false;
    Varav::GameObject* objectA = a->GetGameObjectPtr();
    Varav::GameObject* objectB = b->GetGameObjectPtr();
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    if (settings != nullptr && objectA != nullptr && objectB != nullptr &&
        settings->GetIgnoreLayerCollision(int(objectA->GetLayer()), int(objectB->GetLayer())))
        return false;
    const Physics2DManager* manager = GetPhysics2DManager();
    return manager == nullptr || !manager->GetIgnoreCollision(a, b);
}
