/*
 * Runs the three registration groups in turn: queries, then objects, then joints.
 */
#include "Runtime/Physics2D/Scripting/Physics2DBindings.h"

void RegisterPhysics2DBindings()
{
    RegisterPhysics2DQueryBindings();
    RegisterPhysics2DObjectBindings();
    RegisterJoint2DBindings();
}
