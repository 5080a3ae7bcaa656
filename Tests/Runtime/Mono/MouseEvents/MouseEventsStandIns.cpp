/*
 * Answers the managed mouse dispatch's questions about cameras, GUI layers, colliders and input
 * from one shared MouseWorld. A test fills the world with objects and a pointer state; the
 * scripted calls read it, or the objects in it, at the moment they run, so a change takes effect
 * with the next call. Managed objects come in through Self, which resolves the native object, and
 * go out through WrapperOf. The 3D and 2D ray queries share one search, Along. The classes must be
 * registered before an object of theirs is created, and the internal calls before managed code
 * uses them.
 */
#include "Tests/Runtime/Mono/MouseEvents/MouseEventsStandIns.h"

#include <algorithm>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"

namespace mouse_events_test
{
// Each class the header declares needs its pair here. A new one also needs an entry in
// RegisterStandInClasses, or it cannot be created by class ID.
IMPLEMENT_OBJECT_CLASS(Camera)
IMPLEMENT_OBJECT_SERIALIZE(Camera)
IMPLEMENT_OBJECT_CLASS(GUIElement)
IMPLEMENT_OBJECT_SERIALIZE(GUIElement)
IMPLEMENT_OBJECT_CLASS(GUILayer)
IMPLEMENT_OBJECT_SERIALIZE(GUILayer)
IMPLEMENT_OBJECT_CLASS(Rigidbody)
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)
IMPLEMENT_OBJECT_CLASS(Collider)
IMPLEMENT_OBJECT_SERIALIZE(Collider)
IMPLEMENT_OBJECT_CLASS(Rigidbody2D)
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)
IMPLEMENT_OBJECT_CLASS(Collider2D)
IMPLEMENT_OBJECT_SERIALIZE(Collider2D)

MouseWorld& World()
{
    // The world holds plain pointers and owns none of its objects: assigning a fresh MouseWorld
    // makes the calls forget them but destroys nothing.
    static MouseWorld world;
    return world;
}

void RegisterStandInClasses()
{
    for (auto registration : {&Camera::RegisterClass, &GUIElement::RegisterClass, &GUILayer::RegisterClass,
                              &Rigidbody::RegisterClass, &Collider::RegisterClass, &Rigidbody2D::RegisterClass,
                              &Collider2D::RegisterClass})
        registration();
}

namespace
{
// The managed value types as the internal calls see them; the host checks these layouts against
// the engine assembly.
struct ManagedRay
{
    Vector3f origin;
    Vector3f direction;
};

// Resolves the native object behind a managed one and raises a managed null reference exception
// when there is none. The cast is unchecked, so the class ID passed in must be the one T is
// declared with, such as 20 for Camera or 92 for GUILayer.
template <class T>
T& Self(MonoObject* self, int classID)
{
    Object* object = GetEngineObjectOfManagedObject(self, classID);
    if (object == nullptr)
        RaiseNullReferenceException("");
    return static_cast<T&>(*object);
}

// Null stays null, which is how a collider without a body reports that it has none.
MonoObject* WrapperOf(Object* object) { return object != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(object)) : nullptr; }

// An object on layer 3 carries the mask 8, so a layer mask of ~(1 << 3) gives 0 and leaves it out.
// A component without a game object is on no layer and is never met.
bool OnLayers(Varav::Component& component, int layerMask)
{
    Varav::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr && (layerMask & static_cast<int>(gameObject->GetLayerMask())) != 0;
}

// The colliders the ray meets within the distance on the mask's layers, nearest first.
template <class C>
std::vector<C*> Along(const std::vector<C*>& colliders, const ManagedRay& ray, float distance, int layerMask)
{
    // Only the ray's origin counts, since the rays here run along +z. From depth 50, a collider at
    // 5 lies behind and is skipped, while one at 55 is met at distance 5. A collider exactly at
    // the origin's depth or exactly at the full distance is still met.
    std::vector<C*> met;
    for (C* collider : colliders)
        if (collider->area.Contains(ray.origin.x, ray.origin.y) && collider->z >= ray.origin.z &&
            collider->z - ray.origin.z <= distance && OnLayers(*collider, layerMask))
            met.push_back(collider);
    // The sort is not stable, so the order of two colliders at the same depth is unspecified; a
    // scene that depends on the order needs different depths.
    std::sort(met.begin(), met.end(), [](C* a, C* b) { return a->z < b->z; });
    return met;
}

int Camera_get_allCamerasCount() { return static_cast<int>(World().cameras.size()); }

VARAV_RAISES_MANAGED_EXCEPTION int Camera_GetAllCameras(MonoArray* cameras)
{
    if (cameras == nullptr)
        RaiseNullReferenceException("");
    const std::vector<Camera*>& all = World().cameras;
    // A longer array is accepted. Slots past the last camera keep what they held, so the caller
    // must go by the returned count.
    if (mono_array_length(cameras) < all.size())
        RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use "
                               "Camera.allCamerasCount to get the needed size.");
    // The references are stored with mono_array_setref so that the garbage collector learns of
    // them; a plain write into the array would go past its write barrier.
    for (size_t i = 0; i < all.size(); ++i)
        mono_array_setref(cameras, i, WrapperOf(all[i]));
    return static_cast<int>(all.size());
}

VARAV_RAISES_MANAGED_EXCEPTION float Camera_get_farClipPlane(MonoObject* self) { return Self<Camera>(self, 20).farClipPlane; }
VARAV_RAISES_MANAGED_EXCEPTION int Camera_get_cullingMask(MonoObject* self) { return Self<Camera>(self, 20).cullingMask; }
VARAV_RAISES_MANAGED_EXCEPTION int Camera_get_eventMask(MonoObject* self) { return Self<Camera>(self, 20).eventMask; }
VARAV_RAISES_MANAGED_EXCEPTION int Camera_get_clearFlags(MonoObject* self) { return Self<Camera>(self, 20).clearFlags; }
// Null tells the dispatch that the camera has no target texture.
MonoObject* Camera_get_targetTexture(MonoObject*) { return nullptr; }

VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_get_pixelRect(MonoObject* self, ScreenRect* value)
{
    *value = Self<Camera>(self, 20).pixelRect;
}

VARAV_RAISES_MANAGED_EXCEPTION void Camera_INTERNAL_CALL_ScreenPointToRay(MonoObject* self, Vector3f* position, ManagedRay* value)
{
    const Camera& camera = Self<Camera>(self, 20);
    // The depth comes from the camera and the pointer's own z is ignored: a pointer at (10, 10)
    // with a camera at depth 50 gives a ray from (10, 10, 50).
    value->origin = Vector3f(position->x, position->y, camera.rayOriginZ);
    value->direction = Vector3f(0, 0, 1);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GUILayer_INTERNAL_CALL_HitTest(MonoObject* self, Vector3f* position)
{
    const GUILayer& layer = Self<GUILayer>(self, 92);
    // The first element in list order that contains the point wins; elements have no depth to
    // compare.
    for (GUIElement* element : layer.elements)
        if (element->screenRect.Contains(position->x, position->y))
            return WrapperOf(element);
    return nullptr;
}

mono_bool Physics_INTERNAL_CALL_Internal_Raycast(Vector3f* origin, Vector3f* direction, ManagedRaycastHit* hit,
                                                 float distance, int layerMask)
{
    // Cleared before the search, so that a miss does not leave the collider of an earlier hit in a
    // record the caller uses again.
    hit->collider = nullptr;
    const std::vector<Collider*> met = Along(World().colliders, ManagedRay{*origin, *direction}, distance, layerMask);
    if (met.empty())
        return 0;
    // The nearest collider alone is reported. From depth 0, a collider at 5 gives a point at z 5,
    // a distance of 5 and a normal facing back along the ray. The face ID and texture coordinates
    // are left as they were.
    hit->point = Vector3f(origin->x, origin->y, met[0]->z);
    hit->normal = Vector3f(0, 0, -1);
    hit->distance = met[0]->z - origin->z;
    hit->collider = WrapperOf(met[0]);
    return 1;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Collider_get_attachedRigidbody(MonoObject* self)
{
    return WrapperOf(Self<Collider>(self, 56).attachedRigidbody);
}

int Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc(ManagedRay* ray, MonoArray* results, float distance, int layerMask)
{
    const std::vector<Collider2D*> met = Along(World().colliders2D, *ray, distance, layerMask);
    // Hits beyond the array's length are dropped, and because they come sorted it is the farthest
    // that go. The count tells the caller how many entries are new.
    const size_t count = std::min<size_t>(met.size(), mono_array_length(results));
    for (size_t i = 0; i < count; ++i)
    {
        // The element size given here sets the stride through the managed array, so the native
        // struct must have exactly the size of the managed one.
        ManagedRaycastHit2D* hit = reinterpret_cast<ManagedRaycastHit2D*>(mono_array_addr_with_size(results, sizeof(ManagedRaycastHit2D), i));
        *hit = ManagedRaycastHit2D{};
        hit->point[0] = hit->centroid[0] = ray->origin.x;
        hit->point[1] = hit->centroid[1] = ray->origin.y;
        hit->normal[1] = 1;
        // Holds the plain depth difference: 5 for a collider at depth 5 and a ray from depth 0.
        hit->fraction = met[i]->z - ray->origin.z;
        hit->collider = WrapperOf(met[i]);
    }
    return static_cast<int>(count);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Collider2D_get_attachedRigidbody(MonoObject* self)
{
    return WrapperOf(Self<Collider2D>(self, 53).attachedRigidbody);
}

Vector3f Input_get_mousePosition() { return World().mousePosition; }
// Either flag makes the button count as held, so the frame of the press reports it as both down
// and held. Buttons other than 0 are never pressed.
mono_bool Input_GetMouseButton(int button) { return button == 0 && (World().buttonHeld || World().buttonDownThisFrame); }
mono_bool Input_GetMouseButtonDown(int button) { return button == 0 && World().buttonDownThisFrame; }
} // namespace

// Has to run before the dispatch first makes one of these calls, because Mono looks an internal
// call up by name when it is first needed and raises an exception if it finds none.
void RegisterScriptedInternalCalls()
{
    struct Call
    {
        const char* name;
        const void* function;
    };
    const Call calls[] = {
        {"VaravEngine.Camera::get_allCamerasCount", reinterpret_cast<const void*>(&Camera_get_allCamerasCount)},
        {"VaravEngine.Camera::GetAllCameras", reinterpret_cast<const void*>(&Camera_GetAllCameras)},
        {"VaravEngine.Camera::get_farClipPlane", reinterpret_cast<const void*>(&Camera_get_farClipPlane)},
        {"VaravEngine.Camera::get_cullingMask", reinterpret_cast<const void*>(&Camera_get_cullingMask)},
        {"VaravEngine.Camera::get_eventMask", reinterpret_cast<const void*>(&Camera_get_eventMask)},
        {"VaravEngine.Camera::get_clearFlags", reinterpret_cast<const void*>(&Camera_get_clearFlags)},
        {"VaravEngine.Camera::get_targetTexture", reinterpret_cast<const void*>(&Camera_get_targetTexture)},
        {"VaravEngine.Camera::INTERNAL_get_pixelRect", reinterpret_cast<const void*>(&Camera_INTERNAL_get_pixelRect)},
        {"VaravEngine.Camera::INTERNAL_CALL_ScreenPointToRay", reinterpret_cast<const void*>(&Camera_INTERNAL_CALL_ScreenPointToRay)},
        {"VaravEngine.GUILayer::INTERNAL_CALL_HitTest", reinterpret_cast<const void*>(&GUILayer_INTERNAL_CALL_HitTest)},
        {"VaravEngine.Physics::INTERNAL_CALL_Internal_Raycast", reinterpret_cast<const void*>(&Physics_INTERNAL_CALL_Internal_Raycast)},
        {"VaravEngine.Collider::get_attachedRigidbody", reinterpret_cast<const void*>(&Collider_get_attachedRigidbody)},
        {"VaravEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc",
         reinterpret_cast<const void*>(&Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc)},
        {"VaravEngine.Collider2D::get_attachedRigidbody", reinterpret_cast<const void*>(&Collider2D_get_attachedRigidbody)},
        {"VaravEngine.Input::get_mousePosition", reinterpret_cast<const void*>(&Input_get_mousePosition)},
        {"VaravEngine.Input::GetMouseButton", reinterpret_cast<const void*>(&Input_GetMouseButton)},
        {"VaravEngine.Input::GetMouseButtonDown", reinterpret_cast<const void*>(&Input_GetMouseButtonDown)},
    };
    for (const Call& call : calls)
        mono_add_internal_call(call.name, call.function);
    RegisterMouseEventsStage();
}
} // namespace mouse_events_test
