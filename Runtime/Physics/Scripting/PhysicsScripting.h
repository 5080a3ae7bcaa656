#pragma once
// The 3D physics module's side in the managed runtime: the managed Collision that collision
// messages hand to scripts. Installed once at start-up, beside the module's classes.

struct CollisionRecord;
struct _MonoObject;

void InstallPhysicsScripting();
// A new VaravEngine.Collision for the record, from the view of the side being delivered to; null
// while the engine assembly has no such class.
_MonoObject* ConvertCollisionToManaged(CollisionRecord& record);
