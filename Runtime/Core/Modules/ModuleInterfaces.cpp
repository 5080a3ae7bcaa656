/*
 * Keeps one process-wide slot per module interface, plus hooks for GUI nodes, animation bindings
 * and the colour space. A module stores its pointer through a setter and callers fetch it through
 * the matching getter; nothing here creates, deletes or checks what a slot holds. The two segment
 * helpers at the end work on their arguments alone and touch no slot.
 */
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Core/Modules/IAnimation.h"
#include "Runtime/Core/Modules/IAnimationBinding.h"
#include "Runtime/Core/Modules/IAnimationStateNetworkProvider.h"
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Core/Modules/IIMGUI.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/IPhysics2D.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Core/Modules/ITerrainManager.h"

#include "Runtime/Core/Geometry/Intersection.h"

#include <cmath>

// Written on the main thread while modules start and stop, read-only in between: no lock.
namespace
{
// Constant initialisers put null in the slots before any static object's constructor runs, so even
// a getter called that early answers null.
IPhysics* gPhysics = nullptr;
IPhysics2D* gPhysics2D = nullptr;
IRaycast* gRaycast = nullptr;
IAudio* gAudio = nullptr;
IIMGUI* gIMGUI = nullptr;
GUIObjectNodeResolver gGUIObjectNodeResolver = nullptr;
IAnimation* gAnimation = nullptr;
ITerrainManager* gTerrainManager = nullptr;
IAnimationStateNetworkProvider* gAnimationStateNetworkProvider = nullptr;
int (*gColorSpaceReader)() = nullptr;
GenericBindingCache::RegisterFunction gRegisterBinding = nullptr;
GenericBindingCache* gGenericBindingCache = nullptr;
}

IPhysics* GetIPhysics() { return gPhysics; }
void SetIPhysics(IPhysics* implementation) { gPhysics = implementation; }
IPhysics2D* GetIPhysics2D() { return gPhysics2D; }
void SetIPhysics2D(IPhysics2D* implementation) { gPhysics2D = implementation; }
IRaycast* GetIRaycast() { return gRaycast; }
void SetIRaycast(IRaycast* implementation) { gRaycast = implementation; }
IAudio* GetIAudio() { return gAudio; }
void SetIAudio(IAudio* implementation) { gAudio = implementation; }
IIMGUI* GetIIMGUI() { return gIMGUI; }
void SetIIMGUI(IIMGUI* implementation) { gIMGUI = implementation; }
GUIObjectNodeResolver GetGUIObjectNodeResolver() { return gGUIObjectNodeResolver; }
void SetGUIObjectNodeResolver(GUIObjectNodeResolver resolver) { gGUIObjectNodeResolver = resolver; }
void GenericBindingCache::SetRegisterFunction(RegisterFunction function) { gRegisterBinding = function; }
void GenericBindingCache::RegisterIAnimationBinding(int classID, int customBindingType, IAnimationBinding* binding)
{
    // A binding that arrives while no function is installed is dropped, not kept for later, so
    // SetRegisterFunction has to come first.
    if (gRegisterBinding != nullptr)
        gRegisterBinding(classID, customBindingType, binding);
}
GenericBindingCache* GetGenericBindingCache() { return gGenericBindingCache; }
void SetGenericBindingCache(GenericBindingCache* cache) { gGenericBindingCache = cache; }
IAnimation* GetIAnimation() { return gAnimation; }
void SetIAnimation(IAnimation* implementation) { gAnimation = implementation; }
ITerrainManager* GetITerrainManager() { return gTerrainManager; }
void SetITerrainManager(ITerrainManager* implementation) { gTerrainManager = implementation; }
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider() { return gAnimationStateNetworkProvider; }
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* implementation)
{
    gAnimationStateNetworkProvider = implementation;
}

int GetActiveColorSpace()
{
    return gColorSpaceReader == nullptr ? kActiveColorSpaceUnknown : gColorSpaceReader();
}

void SetActiveColorSpaceReader(int (*reader)())
{
    gColorSpaceReader = reader;
}

MinMaxAABB SegmentsBounds(const dynamic_array<RaycastSegment>& segments)
{
    // Relies on the default box being inverted, so that the first point sets both corners. One
    // segment from (1, 5, 0) to (3, 2, 0) gives minimum (1, 2, 0) and maximum (3, 5, 0).
    MinMaxAABB bounds;
    for (const RaycastSegment& segment : segments)
    {
        bounds.Encapsulate(segment.start);
        bounds.Encapsulate(segment.end);
    }
    return bounds;
}

// Tests boxes, not the line itself: a diagonal segment that passes beside a box can still answer
// true.
bool SegmentOverlapsAnyBox(const RaycastSegment& segment, const AABB* boxes, int count)
{
    // The sign is kept for the centre and dropped for the extents. From (4, 0, 0) to (0, 2, 0)
    // half is (-2, 1, 0), the centre (2, 1, 0) and the extents (2, 1, 0).
    const Vector3f half = (segment.end - segment.start) / 2.0f;
    const AABB own(segment.start + half, Vector3f(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)));
    for (int i = 0; i < count; ++i)
        if (IntersectAABBAABBInclusive(own, boxes[i]))
            return true;
    return false;
}
