// The internal calls of VaravEngine.Physics2D: the 2D settings as properties, the collision
// ignoring calls and the scene queries in their first-hit, all-hits and caller's-array forms.
// Hits are gathered natively and copied into managed memory field by field with the collider as
// its wrapper, so a managed array never holds a native pointer while a wrapper is being made.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Scripting/Physics2DBindings.h"

namespace physics2d_bindings
{
// The engine's managed class table lists VaravEngine.RaycastHit2D at this entry.
const int kManagedRaycastHit2DEntry = 16;
const int kCollider2DClassID = 53;

struct ManagedHit2DLayout
{
    MonoClass* klass = nullptr;
    int elementSize = 0;
    int colliderOffset = -1;
};

const ManagedHit2DLayout& HitLayout2D()
{
    static ManagedHit2DLayout layout;
    MonoClass* klass = GetManagedClassFromTable(kManagedRaycastHit2DEntry);
    // A domain reload brings a new class.
    if (klass == layout.klass)
        return layout;
    layout = ManagedHit2DLayout();
    layout.klass = klass;
    if (klass == nullptr)
        return layout;
    layout.elementSize = mono_class_array_element_size(klass);
    if (MonoClassField* field = mono_class_get_field_from_name(klass, "m_Collider"))
        layout.colliderOffset = int(mono_field_get_offset(field)) - int(sizeof(MonoObject));
    return layout;
}

void StoreManagedHit2D(void* managed, const RaycastHit2D& hit)
{
    const ManagedHit2DLayout& layout = HitLayout2D();
    if (layout.colliderOffset < 0)
        return;
    const size_t before = std::min(size_t(layout.colliderOffset), offsetof(RaycastHit2D, collider));
    std::memcpy(managed, &hit, before);
    MonoObject** slot = reinterpret_cast<MonoObject**>(static_cast<char*>(managed) + layout.colliderOffset);
    mono_gc_wbarrier_generic_store(slot, ManagedWrapperOf(hit.collider));
}

MonoArray* HitsToManagedArray2D(const std::vector<RaycastHit2D>& hits)
{
    const ManagedHit2DLayout& layout = HitLayout2D();
    if (layout.klass == nullptr)
        return nullptr;
    MonoArray* array = NewManagedArray(layout.klass, hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
        StoreManagedHit2D(ManagedArrayElementAddress(array, i, layout.elementSize), hits[i]);
    return array;
}

// The first hits into the caller's array from index 0; elements past the count keep what they had.
int HitsIntoManagedArray2D(const std::vector<RaycastHit2D>& hits, MonoArray* results)
{
    const ManagedHit2DLayout& layout = HitLayout2D();
    const size_t count = std::min(hits.size(), size_t(ManagedArrayLengthOrZero(results)));
    for (size_t i = 0; i < count; ++i)
        StoreManagedHit2D(ManagedArrayElementAddress(results, i, layout.elementSize), hits[i]);
    return int(count);
}

MonoArray* CollidersToManagedArray2D(const std::vector<Collider2D*>& colliders)
{
    MonoClass* klass = GetManagedClassForClassID(kCollider2DClassID);
    if (klass == nullptr)
        return nullptr;
    MonoArray* array = NewManagedArray(klass, colliders.size());
    for (size_t i = 0; i < colliders.size(); ++i)
        ManagedArraySetObject(array, i, ManagedWrapperOf(colliders[i]));
    return array;
}

int CollidersIntoManagedArray2D(const std::vector<Collider2D*>& colliders, MonoArray* results)
{
    const size_t count = std::min(colliders.size(), size_t(ManagedArrayLengthOrZero(results)));
    for (size_t i = 0; i < count; ++i)
        ManagedArraySetObject(results, i, ManagedWrapperOf(colliders[i]));
    return int(count);
}

// The first hit into the caller's out value; a miss leaves it as the caller passed it.
void FirstHitOut2D(const std::vector<RaycastHit2D>& hits, void* out)
{
    if (!hits.empty() && out != nullptr)
        StoreManagedHit2D(out, hits.front());
}

MonoObject* FirstColliderOf2D(const std::vector<Collider2D*>& colliders)
{
    return colliders.empty() ? nullptr : ManagedWrapperOf(colliders.front());
}

Physics2DManager& Manager2D()
{
    return *GetPhysics2DManager();
}

Physics2DSettings& Settings2D()
{
    return *GetPhysics2DSettingsPtr();
}

Collider2D* ColliderFromManaged2D(MonoObject* object)
{
    return ResolveManagedObjectWrapper<Collider2D>(object);
}

template <size_t N>
struct CallName2D
{
    char text[N];
    constexpr CallName2D(const char (&name)[N]) { std::copy_n(name, N, text); }
};

template <CallName2D Name, auto Function>
void Register2DCall()
{
    BindingHelpers::Register(Name.text, Function);
}
} // namespace physics2d_bindings

namespace q2b = physics2d_bindings;

namespace physics2d_bindings
{
struct ManagedRay2D
{
    Vector3f origin;
    Vector3f direction;
};


int get_velocityIterations() { return Settings2D().GetVelocityIterations(); }
void set_velocityIterations(int value) { Settings2D().SetVelocityIterations(value); }
int get_positionIterations() { return Settings2D().GetPositionIterations(); }
void set_positionIterations(int value) { Settings2D().SetPositionIterations(value); }
void INTERNAL_get_gravity(Vector2f* value) { *value = Settings2D().GetGravity(); }
void INTERNAL_set_gravity(const Vector2f* value) { Settings2D().SetGravity(*value); }
MonoBoolean get_raycastsHitTriggers() { return Settings2D().GetRaycastsHitTriggers() ? 1 : 0; }
void set_raycastsHitTriggers(ManagedBool value) { Settings2D().SetRaycastsHitTriggers(BoolFromManaged(value)); }

#define VARAV_2D_FLOAT_SETTING(Name, Getter, Setter)                                                                \
    float get_##Name() { return Settings2D().Getter(); }                                                             \
    void set_##Name(float value) { Settings2D().Setter(value); }
VARAV_2D_FLOAT_SETTING(velocityThreshold, GetVelocityThreshold, SetVelocityThreshold)
VARAV_2D_FLOAT_SETTING(maxLinearCorrection, GetMaxLinearCorrection, SetMaxLinearCorrection)
VARAV_2D_FLOAT_SETTING(maxAngularCorrection, GetMaxAngularCorrection, SetMaxAngularCorrection)
VARAV_2D_FLOAT_SETTING(maxTranslationSpeed, GetMaxTranslationSpeed, SetMaxTranslationSpeed)
VARAV_2D_FLOAT_SETTING(maxRotationSpeed, GetMaxRotationSpeed, SetMaxRotationSpeed)
VARAV_2D_FLOAT_SETTING(baumgarteScale, GetBaumgarteScale, SetBaumgarteScale)
VARAV_2D_FLOAT_SETTING(baumgarteTOIScale, GetBaumgarteTimeOfImpactScale, SetBaumgarteTimeOfImpactScale)
VARAV_2D_FLOAT_SETTING(timeToSleep, GetTimeToSleep, SetTimeToSleep)
VARAV_2D_FLOAT_SETTING(linearSleepTolerance, GetLinearSleepTolerance, SetLinearSleepTolerance)
VARAV_2D_FLOAT_SETTING(angularSleepTolerance, GetAngularSleepTolerance, SetAngularSleepTolerance)
#undef VARAV_2D_FLOAT_SETTING

void IgnoreCollision(MonoObject* a, MonoObject* b, ManagedBool ignore)
{
    Manager2D().IgnoreCollision(ColliderFromManaged2D(a), ColliderFromManaged2D(b), BoolFromManaged(ignore));
}
MonoBoolean GetIgnoreCollision(MonoObject* a, MonoObject* b)
{
    return Manager2D().GetIgnoreCollision(ColliderFromManaged2D(a), ColliderFromManaged2D(b)) ? 1 : 0;
}
void IgnoreLayerCollision(int layer1, int layer2, ManagedBool ignore)
{
    Settings2D().IgnoreLayerCollision(layer1, layer2, BoolFromManaged(ignore));
}
MonoBoolean GetIgnoreLayerCollision(int layer1, int layer2)
{
    return Settings2D().GetIgnoreLayerCollision(layer1, layer2) ? 1 : 0;
}

// Each query kind: the hits of its array form, then the three shapes of answer.
std::vector<RaycastHit2D> LineHits(const Vector2f* start, const Vector2f* end, int mask, float minDepth, float maxDepth)
{
    std::vector<RaycastHit2D> hits;
    Manager2D().LinecastAll(*start, *end, mask, minDepth, maxDepth, hits);
    return hits;
}
void INTERNAL_CALL_Internal_Linecast(const Vector2f* start, const Vector2f* end, int mask, float minDepth,
                                     float maxDepth, void* hit)
{
    FirstHitOut2D(LineHits(start, end, mask, minDepth, maxDepth), hit);
}
MonoArray* INTERNAL_CALL_LinecastAll(const Vector2f* start, const Vector2f* end, int mask, float minDepth,
                                     float maxDepth)
{
    return HitsToManagedArray2D(LineHits(start, end, mask, minDepth, maxDepth));
}
int INTERNAL_CALL_LinecastNonAlloc(const Vector2f* start, const Vector2f* end, MonoArray* results, int mask,
                                   float minDepth, float maxDepth)
{
    if (ManagedArrayLengthOrZero(results) == 0)
        return 0;
    return HitsIntoManagedArray2D(LineHits(start, end, mask, minDepth, maxDepth), results);
}

std::vector<RaycastHit2D> RayHits(const Vector2f* origin, const Vector2f* direction, float distance, int mask,
                                  float minDepth, float maxDepth)
{
    std::vector<RaycastHit2D> hits;
    Manager2D().RaycastAll(*origin, *direction, distance, mask, minDepth, maxDepth, hits);
    return hits;
}
void INTERNAL_CALL_Internal_Raycast(const Vector2f* origin, const Vector2f* direction, float distance, int mask,
                                    float minDepth, float maxDepth, void* hit)
{
    FirstHitOut2D(RayHits(origin, direction, distance, mask, minDepth, maxDepth), hit);
}
MonoArray* INTERNAL_CALL_RaycastAll(const Vector2f* origin, const Vector2f* direction, float distance, int mask,
                                    float minDepth, float maxDepth)
{
    return HitsToManagedArray2D(RayHits(origin, direction, distance, mask, minDepth, maxDepth));
}
int INTERNAL_CALL_RaycastNonAlloc(const Vector2f* origin, const Vector2f* direction, MonoArray* results,
                                  float distance, int mask, float minDepth, float maxDepth)
{
    if (ManagedArrayLengthOrZero(results) == 0)
        return 0;
    return HitsIntoManagedArray2D(RayHits(origin, direction, distance, mask, minDepth, maxDepth), results);
}

std::vector<RaycastHit2D> CircleHits(const Vector2f* origin, float radius, const Vector2f* direction,
                                     float distance, int mask, float minDepth, float maxDepth)
{
    std::vector<RaycastHit2D> hits;
    Manager2D().CircleCastAll(*origin, radius, *direction, distance, mask, minDepth, maxDepth, hits);
    return hits;
}
void INTERNAL_CALL_Internal_CircleCast(const Vector2f* origin, float radius, const Vector2f* direction,
                                       float distance, int mask, float minDepth, float maxDepth, void* hit)
{
    FirstHitOut2D(CircleHits(origin, radius, direction, distance, mask, minDepth, maxDepth), hit);
}
MonoArray* INTERNAL_CALL_CircleCastAll(const Vector2f* origin, float radius, const Vector2f* direction,
                                       float distance, int mask, float minDepth, float maxDepth)
{
    return HitsToManagedArray2D(CircleHits(origin, radius, direction, distance, mask, minDepth, maxDepth));
}
int INTERNAL_CALL_CircleCastNonAlloc(const Vector2f* origin, float radius, const Vector2f* direction,
                                     MonoArray* results, float distance, int mask, float minDepth, float maxDepth)
{
    if (ManagedArrayLengthOrZero(results) == 0)
        return 0;
    return HitsIntoManagedArray2D(CircleHits(origin, radius, direction, distance, mask, minDepth, maxDepth),
                                  results);
}

std::vector<RaycastHit2D> BoxHits(const Vector2f* origin, const Vector2f* size, float angle,
                                  const Vector2f* direction, float distance, int mask, float minDepth, float maxDepth)
{
    std::vector<RaycastHit2D> hits;
    Manager2D().BoxCastAll(*origin, *size, angle, *direction, distance, mask, minDepth, maxDepth, hits);
    return hits;
}
void INTERNAL_CALL_Internal_BoxCast(const Vector2f* origin, const Vector2f* size, float angle,
                                    const Vector2f* direction, float distance, int mask, float minDepth,
                                    float maxDepth, void* hit)
{
    FirstHitOut2D(BoxHits(origin, size, angle, direction, distance, mask, minDepth, maxDepth), hit);
}
MonoArray* INTERNAL_CALL_BoxCastAll(const Vector2f* origin, const Vector2f* size, float angle,
                                    const Vector2f* direction, float distance, int mask, float minDepth,
                                    float maxDepth)
{
    return HitsToManagedArray2D(BoxHits(origin, size, angle, direction, distance, mask, minDepth, maxDepth));
}
int INTERNAL_CALL_BoxCastNonAlloc(const Vector2f* origin, const Vector2f* size, float angle,
                                  const Vector2f* direction, MonoArray* results, float distance, int mask,
                                  float minDepth, float maxDepth)
{
    if (ManagedArrayLengthOrZero(results) == 0)
        return 0;
    return HitsIntoManagedArray2D(BoxHits(origin, size, angle, direction, distance, mask, minDepth, maxDepth),
                                  results);
}

std::vector<RaycastHit2D> RayIntersectionHits(const ManagedRay2D* ray, float distance, int mask)
{
    std::vector<RaycastHit2D> hits;
    Manager2D().GetRayIntersectionAll(ray->origin, ray->direction, distance, mask, hits);
    return hits;
}
void INTERNAL_CALL_Internal_GetRayIntersection(const ManagedRay2D* ray, float distance, int mask, void* hit)
{
    FirstHitOut2D(RayIntersectionHits(ray, distance, mask), hit);
}
MonoArray* INTERNAL_CALL_GetRayIntersectionAll(const ManagedRay2D* ray, float distance, int mask)
{
    return HitsToManagedArray2D(RayIntersectionHits(ray, distance, mask));
}
int INTERNAL_CALL_GetRayIntersectionNonAlloc(const ManagedRay2D* ray, MonoArray* results, float distance, int mask)
{
    if (ManagedArrayLengthOrZero(results) == 0)
        return 0;
    return HitsIntoManagedArray2D(RayIntersectionHits(ray, distance, mask), results);
}

std::vector<Collider2D*> PointColliders(const Vector2f* point, int mask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> colliders;
    Manager2D().OverlapPointAll(*point, mask, minDepth, maxDepth, colliders);
    return colliders;
}
MonoObject* INTERNAL_CALL_OverlapPoint(const Vector2f* point, int mask, float minDepth, float maxDepth)
{
    return FirstColliderOf2D(PointColliders(point, mask, minDepth, maxDepth));
}
MonoArray* INTERNAL_CALL_OverlapPointAll(const Vector2f* point, int mask, float minDepth, float maxDepth)
{
    return CollidersToManagedArray2D(PointColliders(point, mask, minDepth, maxDepth));
}
int INTERNAL_CALL_OverlapPointNonAlloc(const Vector2f* point, MonoArray* results, int mask, float minDepth,
                                       float maxDepth)
{
    if (ManagedArrayLengthOrZero(results) == 0)
        return 0;
    return CollidersIntoManagedArray2D(PointColliders(point, mask, minDepth, maxDepth), results);
}

std::vector<Collider2D*> CircleColliders(const Vector2f* point, float radius, int mask, float minDepth,
                                         float maxDepth)
{
    std::vector<Collider2D*> colliders;
    Manager2D().OverlapCircleAll(*point, radius, mask, minDepth, maxDepth, colliders);
    return colliders;
}
MonoObject* INTERNAL_CALL_OverlapCircle(const Vector2f* point, float radius, int mask, float minDepth,
                                        float maxDepth)
{
    return FirstColliderOf2D(CircleColliders(point, radius, mask, minDepth, maxDepth));
}
MonoArray* INTERNAL_CALL_OverlapCircleAll(const Vector2f* point, float radius, int mask, float minDepth,
                                          float maxDepth)
{
    return CollidersToManagedArray2D(CircleColliders(point, radius, mask, minDepth, maxDepth));
}
int INTERNAL_CALL_OverlapCircleNonAlloc(const Vector2f* point, float radius, MonoArray* results, int mask,
                                        float minDepth, float maxDepth)
{
    if (ManagedArrayLengthOrZero(results) == 0)
        return 0;
    return CollidersIntoManagedArray2D(CircleColliders(point, radius, mask, minDepth, maxDepth), results);
}

std::vector<Collider2D*> AreaColliders(const Vector2f* a, const Vector2f* b, int mask, float minDepth,
                                       float maxDepth)
{
    std::vector<Collider2D*> colliders;
    Manager2D().OverlapAreaAll(*a, *b, mask, minDepth, maxDepth, colliders);
    return colliders;
}
MonoObject* INTERNAL_CALL_OverlapArea(const Vector2f* a, const Vector2f* b, int mask, float minDepth, float maxDepth)
{
    return FirstColliderOf2D(AreaColliders(a, b, mask, minDepth, maxDepth));
}
MonoArray* INTERNAL_CALL_OverlapAreaAll(const Vector2f* a, const Vector2f* b, int mask, float minDepth,
                                        float maxDepth)
{
    return CollidersToManagedArray2D(AreaColliders(a, b, mask, minDepth, maxDepth));
}
int INTERNAL_CALL_OverlapAreaNonAlloc(const Vector2f* a, const Vector2f* b, MonoArray* results, int mask,
                                      float minDepth, float maxDepth)
{
    if (ManagedArrayLengthOrZero(results) == 0)
        return 0;
    return CollidersIntoManagedArray2D(AreaColliders(a, b, mask, minDepth, maxDepth), results);
}
} // namespace physics2d_bindings

#define VARAV_2D_CALL(Name) &q2b::Register2DCall<"VaravEngine.Physics2D::" #Name, &q2b::Name>

void RegisterPhysics2DQueryBindings()
{
    static const InternalCallRegistration kRegistrations[] = {
        VARAV_2D_CALL(get_velocityIterations),
        VARAV_2D_CALL(set_velocityIterations),
        VARAV_2D_CALL(get_positionIterations),
        VARAV_2D_CALL(set_positionIterations),
        VARAV_2D_CALL(INTERNAL_get_gravity),
        VARAV_2D_CALL(INTERNAL_set_gravity),
        VARAV_2D_CALL(get_raycastsHitTriggers),
        VARAV_2D_CALL(set_raycastsHitTriggers),
        VARAV_2D_CALL(get_velocityThreshold),
        VARAV_2D_CALL(set_velocityThreshold),
        VARAV_2D_CALL(get_maxLinearCorrection),
        VARAV_2D_CALL(set_maxLinearCorrection),
        VARAV_2D_CALL(get_maxAngularCorrection),
        VARAV_2D_CALL(set_maxAngularCorrection),
        VARAV_2D_CALL(get_maxTranslationSpeed),
        VARAV_2D_CALL(set_maxTranslationSpeed),
        VARAV_2D_CALL(get_maxRotationSpeed),
        VARAV_2D_CALL(set_maxRotationSpeed),
        VARAV_2D_CALL(get_baumgarteScale),
        VARAV_2D_CALL(set_baumgarteScale),
        VARAV_2D_CALL(get_baumgarteTOIScale),
        VARAV_2D_CALL(set_baumgarteTOIScale),
        VARAV_2D_CALL(get_timeToSleep),
        VARAV_2D_CALL(set_timeToSleep),
        VARAV_2D_CALL(get_linearSleepTolerance),
        VARAV_2D_CALL(set_linearSleepTolerance),
        VARAV_2D_CALL(get_angularSleepTolerance),
        VARAV_2D_CALL(set_angularSleepTolerance),
        VARAV_2D_CALL(IgnoreCollision),
        VARAV_2D_CALL(GetIgnoreCollision),
        VARAV_2D_CALL(IgnoreLayerCollision),
        VARAV_2D_CALL(GetIgnoreLayerCollision),
        VARAV_2D_CALL(INTERNAL_CALL_Internal_Linecast),
        VARAV_2D_CALL(INTERNAL_CALL_LinecastAll),
        VARAV_2D_CALL(INTERNAL_CALL_LinecastNonAlloc),
        VARAV_2D_CALL(INTERNAL_CALL_Internal_Raycast),
        VARAV_2D_CALL(INTERNAL_CALL_RaycastAll),
        VARAV_2D_CALL(INTERNAL_CALL_RaycastNonAlloc),
        VARAV_2D_CALL(INTERNAL_CALL_Internal_CircleCast),
        VARAV_2D_CALL(INTERNAL_CALL_CircleCastAll),
        VARAV_2D_CALL(INTERNAL_CALL_CircleCastNonAlloc),
        VARAV_2D_CALL(INTERNAL_CALL_Internal_BoxCast),
        VARAV_2D_CALL(INTERNAL_CALL_BoxCastAll),
        VARAV_2D_CALL(INTERNAL_CALL_BoxCastNonAlloc),
        VARAV_2D_CALL(INTERNAL_CALL_Internal_GetRayIntersection),
        VARAV_2D_CALL(INTERNAL_CALL_GetRayIntersectionAll),
        VARAV_2D_CALL(INTERNAL_CALL_GetRayIntersectionNonAlloc),
        VARAV_2D_CALL(INTERNAL_CALL_OverlapPoint),
        VARAV_2D_CALL(INTERNAL_CALL_OverlapPointAll),
        VARAV_2D_CALL(INTERNAL_CALL_OverlapPointNonAlloc),
        VARAV_2D_CALL(INTERNAL_CALL_OverlapCircle),
        VARAV_2D_CALL(INTERNAL_CALL_OverlapCircleAll),
        VARAV_2D_CALL(INTERNAL_CALL_OverlapCircleNonAlloc),
        VARAV_2D_CALL(INTERNAL_CALL_OverlapArea),
        VARAV_2D_CALL(INTERNAL_CALL_OverlapAreaAll),
        VARAV_2D_CALL(INTERNAL_CALL_OverlapAreaNonAlloc),
    };
    for (InternalCallRegistration registration : kRegistrations)
        registration();
}
#undef VARAV_2D_CALL
