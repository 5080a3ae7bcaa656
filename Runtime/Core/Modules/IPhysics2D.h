#pragma once
// How the core and the other modules reach the 2D physics module. The module installs its
// implementation at start-up and null at shutdown; callers read the slot and do nothing while it
// is empty.

struct ContactRecord2D;
struct _MonoObject;

class IPhysics2D
{
public:
    virtual ~IPhysics2D() {}

    // The managed Collision2D for a 2D contact record as the side being delivered to sees it;
    // null without the module's scripting side.
    virtual _MonoObject* ConvertCollision2DToManaged(ContactRecord2D& record) { return nullptr; }
};

IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* implementation);
