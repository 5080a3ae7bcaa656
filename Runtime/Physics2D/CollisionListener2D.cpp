#include "Runtime/Physics2D/CollisionListener2D.h"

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
