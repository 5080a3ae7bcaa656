// The internal calls of VaravEngine.Rigidbody2D, the 2D colliders and PhysicsMaterial2D. Each
// resolves the object it is made on first (a null or destroyed one raises the null-reference
// exception), except CreatePrimitive, whose argument checks come before it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/GameObjectQueries.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Scripting/Physics2DBindings.h"

namespace physics2d_object_bindings
{
// Turns the managed object into the native one that the wrapper works on. It does not return when
// the resolve fails, so wrappers call a method on the result straight away. T must be the class
// that owns the method being called.
template <class T>
VARAV_RAISES_MANAGED_EXCEPTION T& Self(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<T>(self);
}

// The element class and the element size have to describe the same layout: kManagedVector2 names
// the managed type, sizeof(Vector2f) gives the native stride. A null pointer is passed only
// together with a count of 0, as Polygon_get_points does.
MonoArray* PointsToManaged(const Vector2f* points, size_t count)
{
    return NewManagedValueArray(kManagedVector2, points, count, sizeof(Vector2f));
}

// A managed Vector2[] read in place.
const Vector2f* ManagedPoints(MonoArray* array, size_t& count)
{
    // Sets the caller's count as well as returning the pointer, and the two belong together. The
    // pointer leads into the managed array itself, so callers use it within the same internal call
    // and must not keep it.
    count = size_t(ManagedArrayLengthOrZero(array));
    return static_cast<const Vector2f*>(ManagedArrayFirstElement(array, sizeof(Vector2f)));
}

// VaravEngine.Rigidbody2D

typedef Rigidbody2D Body;

// The functions of this class carry no class prefix because VARAV_2D_BODY_CALL uses one name both
// for the C++ function and for the managed method. Renaming one here therefore changes the name
// that scripts have to match.
VARAV_RAISES_MANAGED_EXCEPTION void INTERNAL_get_position(MonoObject* s, Vector2f* v) { *v = Self<Body>(s).GetPosition(); }
VARAV_RAISES_MANAGED_EXCEPTION void INTERNAL_set_position(MonoObject* s, const Vector2f* v) { Self<Body>(s).SetPosition(*v); }
VARAV_RAISES_MANAGED_EXCEPTION float get_rotation(MonoObject* s) { return Self<Body>(s).GetRotation(); }
VARAV_RAISES_MANAGED_EXCEPTION void set_rotation(MonoObject* s, float v) { Self<Body>(s).SetRotation(v); }
// Kept separate from INTERNAL_set_position: each goes to a different method of the body, so one
// cannot stand in for the other.
VARAV_RAISES_MANAGED_EXCEPTION void INTERNAL_CALL_MovePosition(MonoObject* s, const Vector2f* v) { Self<Body>(s).MovePosition(*v); }
VARAV_RAISES_MANAGED_EXCEPTION void INTERNAL_CALL_MoveRotation(MonoObject* s, float v) { Self<Body>(s).MoveRotation(v); }
VARAV_RAISES_MANAGED_EXCEPTION void INTERNAL_get_velocity(MonoObject* s, Vector2f* v) { *v = Self<Body>(s).GetVelocity2D(); }
VARAV_RAISES_MANAGED_EXCEPTION void INTERNAL_set_velocity(MonoObject* s, const Vector2f* v) { Self<Body>(s).SetVelocity(*v); }
// The unit is settled by asking the body for its degrees version; no conversion takes place here.
// The setter below likewise passes its number on unchanged.
VARAV_RAISES_MANAGED_EXCEPTION float get_angularVelocity(MonoObject* s) { return Self<Body>(s).GetAngularVelocityDegrees(); }
VARAV_RAISES_MANAGED_EXCEPTION void set_angularVelocity(MonoObject* s, float v) { Self<Body>(s).SetAngularVelocity(v); }
VARAV_RAISES_MANAGED_EXCEPTION float get_mass(MonoObject* s) { return Self<Body>(s).GetMass(); }
// The number reaches the body as given, without a range test, and so do inertia, drag, angular
// drag and gravity scale. A limit on these values belongs in Rigidbody2D.
VARAV_RAISES_MANAGED_EXCEPTION void set_mass(MonoObject* s, float v) { Self<Body>(s).SetMass(v); }
VARAV_RAISES_MANAGED_EXCEPTION void INTERNAL_get_centerOfMass(MonoObject* s, Vector2f* v) { *v = Self<Body>(s).GetCenterOfMass(); }
VARAV_RAISES_MANAGED_EXCEPTION void INTERNAL_set_centerOfMass(MonoObject* s, const Vector2f* v) { Self<Body>(s).SetCenterOfMass(*v); }
// Has no setter, unlike INTERNAL_get_centerOfMass, which is the one of the two that scripts can
// change.
VARAV_RAISES_MANAGED_EXCEPTION void INTERNAL_get_worldCenterOfMass(MonoObject* s, Vector2f* v) { *v = Self<Body>(s).GetWorldCenterOfMass(); }
VARAV_RAISES_MANAGED_EXCEPTION float get_inertia(MonoObject* s) { return Self<Body>(s).GetInertia(); }
VARAV_RAISES_MANAGED_EXCEPTION void set_inertia(MonoObject* s, float v) { Self<Body>(s).SetInertia(v); }
VARAV_RAISES_MANAGED_EXCEPTION float get_drag(MonoObject* s) { return Self<Body>(s).GetDrag(); }
VARAV_RAISES_MANAGED_EXCEPTION void set_drag(MonoObject* s, float v) { Self<Body>(s).SetDrag(v); }
VARAV_RAISES_MANAGED_EXCEPTION float get_angularDrag(MonoObject* s) { return Self<Body>(s).GetAngularDrag(); }
VARAV_RAISES_MANAGED_EXCEPTION void set_angularDrag(MonoObject* s, float v) { Self<Body>(s).SetAngularDrag(v); }
VARAV_RAISES_MANAGED_EXCEPTION float get_gravityScale(MonoObject* s) { return Self<Body>(s).GetGravityScale(); }
VARAV_RAISES_MANAGED_EXCEPTION void set_gravityScale(MonoObject* s, float v) { Self<Body>(s).SetGravityScale(v); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean get_isKinematic(MonoObject* s) { return BoolToManaged(Self<Body>(s).GetIsKinematic()); }
VARAV_RAISES_MANAGED_EXCEPTION void set_isKinematic(MonoObject* s, ManagedBool v) { Self<Body>(s).SetIsKinematic(BoolFromManaged(v)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean get_fixedAngle(MonoObject* s) { return BoolToManaged(Self<Body>(s).GetFixedAngle()); }
VARAV_RAISES_MANAGED_EXCEPTION void set_fixedAngle(MonoObject* s, ManagedBool v) { Self<Body>(s).SetFixedAngle(BoolFromManaged(v)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean IsSleeping(MonoObject* s) { return BoolToManaged(Self<Body>(s).IsSleeping()); }
// Derived from the same native question as IsSleeping, so for one state of the body the two
// answers are opposite.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean IsAwake(MonoObject* s) { return BoolToManaged(!Self<Body>(s).IsSleeping()); }
// Sleep and WakeUp are the two values of a single native switch. Neither function is static, so
// the namespace around them is what keeps such short names apart from functions of the same name
// elsewhere.
VARAV_RAISES_MANAGED_EXCEPTION void Sleep(MonoObject* s) { Self<Body>(s).SetAwake(false); }
VARAV_RAISES_MANAGED_EXCEPTION void WakeUp(MonoObject* s) { Self<Body>(s).SetAwake(true); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean get_simulated(MonoObject* s) { return BoolToManaged(Self<Body>(s).IsSimulatedBody()); }
VARAV_RAISES_MANAGED_EXCEPTION void set_simulated(MonoObject* s, ManagedBool v) { Self<Body>(s).SetSimulated(BoolFromManaged(v)); }
VARAV_RAISES_MANAGED_EXCEPTION int get_interpolation(MonoObject* s) { return Self<Body>(s).GetInterpolation(); }
// Interpolation, sleep mode and collision detection mode cross as bare ints and are passed on
// without a range test here, so the managed numbers must agree with those the body expects.
VARAV_RAISES_MANAGED_EXCEPTION void set_interpolation(MonoObject* s, int v) { Self<Body>(s).SetInterpolation(v); }
VARAV_RAISES_MANAGED_EXCEPTION int get_sleepMode(MonoObject* s) { return Self<Body>(s).GetSleepMode(); }
VARAV_RAISES_MANAGED_EXCEPTION void set_sleepMode(MonoObject* s, int v) { Self<Body>(s).SetSleepMode(v); }
VARAV_RAISES_MANAGED_EXCEPTION int get_collisionDetectionMode(MonoObject* s) { return Self<Body>(s).GetCollisionDetectionMode(); }
VARAV_RAISES_MANAGED_EXCEPTION void set_collisionDetectionMode(MonoObject* s, int v) { Self<Body>(s).SetCollisionDetectionMode(v); }
// The vector comes by pointer while the mode comes by value as an int, which is handed on
// unchanged to AddForce; the other force calls and AddTorque do the same.
VARAV_RAISES_MANAGED_EXCEPTION void INTERNAL_CALL_AddForce(MonoObject* s, const Vector2f* f, int mode) { Self<Body>(s).AddForce(*f, mode); }
VARAV_RAISES_MANAGED_EXCEPTION void INTERNAL_CALL_AddRelativeForce(MonoObject* s, const Vector2f* f, int mode)
{
    Self<Body>(s).AddRelativeForce(*f, mode);
}
// Force comes first and position second. Both are pointers to Vector2f, so swapping them would
// compile and push with the position as the force.
VARAV_RAISES_MANAGED_EXCEPTION void INTERNAL_CALL_AddForceAtPosition(MonoObject* s, const Vector2f* f, const Vector2f* p, int mode)
{
    Self<Body>(s).AddForceAtPosition(*f, *p, mode);
}
VARAV_RAISES_MANAGED_EXCEPTION void AddTorque(MonoObject* s, float torque, int mode) { Self<Body>(s).AddTorque(torque, mode); }

// Name is used twice: pasted onto the end of the function's name and called as the method of the
// body. GetPoint thus defines INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPoint, which stores
// GetPoint(*v) in result. The body is resolved before result is written, so a raise leaves the
// output as it was.
#define VARAV_BODY_CONVERSION(Name)                                                                                     \
    VARAV_RAISES_MANAGED_EXCEPTION void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_##Name(MonoObject* s, const Vector2f* v, \
                                                                                       Vector2f* result)               \
    {                                                                                                                   \
        *result = Self<Body>(s).Name(*v);                                                                               \
    }
// Each use defines one complete function and so needs no semicolon. A conversion added here also
// needs its full name in the registration table and a higher total there.
VARAV_BODY_CONVERSION(GetPoint)
VARAV_BODY_CONVERSION(GetRelativePoint)
VARAV_BODY_CONVERSION(GetVector)
VARAV_BODY_CONVERSION(GetRelativeVector)
VARAV_BODY_CONVERSION(GetPointVelocity)
VARAV_BODY_CONVERSION(GetRelativePointVelocity)
#undef VARAV_BODY_CONVERSION

// VaravEngine.Collider2D

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Collider_get_isTrigger(MonoObject* s) { return BoolToManaged(Self<Collider2D>(s).GetIsTrigger()); }
VARAV_RAISES_MANAGED_EXCEPTION void Collider_set_isTrigger(MonoObject* s, ManagedBool v) { Self<Collider2D>(s).SetIsTrigger(BoolFromManaged(v)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Collider_get_attachedRigidbody(MonoObject* s)
{
    // The cast yields a null pointer both when the collider has no body and when the attached one
    // is not a Rigidbody2D, so nothing of another class can reach the script as a Rigidbody2D.
    return ManagedWrapperOf(dynamic_cast<Rigidbody2D*>(Self<Collider2D>(s).GetAttachedRigidbody()));
}
VARAV_RAISES_MANAGED_EXCEPTION int Collider_get_shapeCount(MonoObject* s) { return Self<Collider2D>(s).GetShapeCount(); }
// The whole AABB is stored through the pointer, so the managed record has to match its size and
// field order.
VARAV_RAISES_MANAGED_EXCEPTION void Collider_INTERNAL_get_bounds(MonoObject* s, AABB* bounds) { *bounds = Self<Collider2D>(s).GetBounds(); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Collider_INTERNAL_CALL_OverlapPoint(MonoObject* s, const Vector2f* point)
{
    return BoolToManaged(Self<Collider2D>(s).OverlapPoint(*point));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Collider_get_sharedMaterial(MonoObject* s)
{
    return ManagedWrapperOf(Self<Collider2D>(s).GetMaterial());
}
VARAV_RAISES_MANAGED_EXCEPTION void Collider_set_sharedMaterial(MonoObject* s, MonoObject* material)
{
    // The material is converted to a PPtr and is not tested for null here; only the collider goes
    // through the raising resolve.
    Self<Collider2D>(s).SetMaterial(ScriptingObjectToPPtr<PhysicsMaterial2D>(material));
}

// VaravEngine.CircleCollider2D and BoxCollider2D

VARAV_RAISES_MANAGED_EXCEPTION void Circle_INTERNAL_get_center(MonoObject* s, Vector2f* v) { *v = Self<CircleCollider2D>(s).GetCenter(); }
// Circle and box both have a centre but need separate wrappers, since each resolves to its own
// native class and registers under its own class name.
VARAV_RAISES_MANAGED_EXCEPTION void Circle_INTERNAL_set_center(MonoObject* s, const Vector2f* v) { Self<CircleCollider2D>(s).SetCenter(*v); }
VARAV_RAISES_MANAGED_EXCEPTION float Circle_get_radius(MonoObject* s) { return Self<CircleCollider2D>(s).GetRadius(); }
// Passed on without a test here, unlike the scale in Polygon_INTERNAL_CALL_CreatePrimitive, which
// the binding checks itself.
VARAV_RAISES_MANAGED_EXCEPTION void Circle_set_radius(MonoObject* s, float v) { Self<CircleCollider2D>(s).SetRadius(v); }
VARAV_RAISES_MANAGED_EXCEPTION void Box_INTERNAL_get_center(MonoObject* s, Vector2f* v) { *v = Self<BoxCollider2D>(s).GetCenter(); }
VARAV_RAISES_MANAGED_EXCEPTION void Box_INTERNAL_set_center(MonoObject* s, const Vector2f* v) { Self<BoxCollider2D>(s).SetCenter(*v); }
VARAV_RAISES_MANAGED_EXCEPTION void Box_INTERNAL_get_size(MonoObject* s, Vector2f* v) { *v = Self<BoxCollider2D>(s).GetSize(); }
VARAV_RAISES_MANAGED_EXCEPTION void Box_INTERNAL_set_size(MonoObject* s, const Vector2f* v) { Self<BoxCollider2D>(s).SetSize(*v); }

// VaravEngine.EdgeCollider2D

// Back to the defaults; the fixtures keep their old shape until the next rebuild.
VARAV_RAISES_MANAGED_EXCEPTION void Edge_Reset(MonoObject* s) { Self<EdgeCollider2D>(s).ResetToDefaults(); }
VARAV_RAISES_MANAGED_EXCEPTION int Edge_get_edgeCount(MonoObject* s) { return Self<EdgeCollider2D>(s).GetEdgeCount(); }
VARAV_RAISES_MANAGED_EXCEPTION int Edge_get_pointCount(MonoObject* s) { return Self<EdgeCollider2D>(s).GetPointCount(); }
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Edge_get_points(MonoObject* s)
{
    // A reference to the collider's own list, not a copy, so it is used right away to build the
    // managed array and not held beyond this call.
    const std::vector<Vector2f>& points = Self<EdgeCollider2D>(s).GetPoints();
    return PointsToManaged(points.data(), points.size());
}
VARAV_RAISES_MANAGED_EXCEPTION void Edge_set_points(MonoObject* s, MonoArray* array)
{
    // Resolved before the array is touched, so a null or destroyed collider raises whatever the
    // array holds.
    EdgeCollider2D& edge = Self<EdgeCollider2D>(s);
    size_t count = 0;
    const Vector2f* points = ManagedPoints(array, count);
    // The collider decides whether the points are acceptable and answers with a bool. A refusal is
    // logged rather than raised, so the script carries on after the assignment.
    if (!edge.SetPoints(points, int(count)))
        ErrorString("Invalid points assigned to 2D edge collider.");
}

// VaravEngine.PolygonCollider2D

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Polygon_get_points(MonoObject* s)
{
    const Polygon2D& polygon = Self<PolygonCollider2D>(s).GetPolygonData();
    // A polygon without paths gives an empty array, not null, so a script can read its length
    // without a check. The test must come first, because path 0 does not exist in that case.
    if (polygon.GetPathCount() == 0)
        return PointsToManaged(nullptr, 0);
    // Only the first path is returned: for a polygon with three paths, the second and third are
    // reached through Polygon_GetPath with indices 1 and 2.
    const Polygon2D::TPath& path = polygon.GetPath(0);
    return PointsToManaged(path.data(), path.size());
}
// A null array changes nothing: it would otherwise empty the outline without a word.
VARAV_RAISES_MANAGED_EXCEPTION void Polygon_set_points(MonoObject* s, MonoArray* array)
{
    // Comes ahead of the null test on the array, so a destroyed collider raises even when the
    // array is null too.
    PolygonCollider2D& collider = Self<PolygonCollider2D>(s);
    if (array == nullptr)
    {
        ErrorString("Invalid points assigned to 2D polygon collider.");
        return;
    }
    size_t count = 0;
    const Vector2f* points = ManagedPoints(array, count);
    collider.SetPoints(points, count);
    // Has to follow the change to the points; run before it, the refresh would still see the old
    // outline. Polygon_SetPath and Polygon_set_pathCount keep the same order.
    collider.RefreshShapes();
}
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Polygon_GetPath(MonoObject* s, int index)
{
    const Polygon2D& polygon = Self<PolygonCollider2D>(s).GetPolygonData();
    // A negative index gets its own message, and raising ends the call, so the lookup below is
    // reached only with an index that exists.
    if (index < 0)
        RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
    // Valid indices run from 0 to the path count less one: with two paths, 0 and 1 pass and 2
    // raises. In an empty polygon even 0 raises, whereas Polygon_get_points returns an empty
    // array.
    if (index >= polygon.GetPathCount())
        RaiseArgumentException("Path %d does not exist.", index);
    const Polygon2D::TPath& path = polygon.GetPath(index);
    return PointsToManaged(path.data(), path.size());
}
// The checks run in the order collider, index, array. An index of -1 therefore raises even with a
// null array, while a null array with index 0 is logged and leaves the polygon unchanged.
VARAV_RAISES_MANAGED_EXCEPTION void Polygon_SetPath(MonoObject* s, int index, MonoArray* array)
{
    PolygonCollider2D& collider = Self<PolygonCollider2D>(s);
    if (index < 0)
        RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
    if (array == nullptr)
    {
        ErrorString("Invalid points assigned to 2D polygon collider.");
        return;
    }
    size_t count = 0;
    const Vector2f* points = ManagedPoints(array, count);
    // SetPath is given a native path, so the managed points are first copied one by one into a
    // list made under the kMemDynamicArray label. An empty array gives an empty path, since the
    // loop does not run.
    Polygon2D::TPath path(kMemDynamicArray);
    for (size_t i = 0; i < count; ++i)
        path.push_back(points[i]);
    // Writing goes through GetPolygon, whereas the read wrappers use GetPolygonData. The collider
    // does not get its refresh from this line, hence the explicit call after it.
    collider.GetPolygon().SetPath(index, path);
    collider.RefreshShapes();
}
VARAV_RAISES_MANAGED_EXCEPTION int Polygon_get_pathCount(MonoObject* s) { return Self<PolygonCollider2D>(s).GetPathCount(); }
VARAV_RAISES_MANAGED_EXCEPTION void Polygon_set_pathCount(MonoObject* s, int count)
{
    PolygonCollider2D& collider = Self<PolygonCollider2D>(s);
    // Changes the polygon data alone; the shapes follow with the refresh on the next line.
    collider.GetPolygon().SetPathCount(count);
    collider.RefreshShapes();
}
VARAV_RAISES_MANAGED_EXCEPTION int Polygon_GetTotalPointCount(MonoObject* s) { return Self<PolygonCollider2D>(s).GetTotalPointCount(); }
VARAV_RAISES_MANAGED_EXCEPTION void Polygon_INTERNAL_CALL_CreatePrimitive(MonoObject* s, int sides, const Vector2f* scale,
                                                                          const Vector2f* offset)
{
    // Three is the smallest count that passes. These checks come before the collider is resolved,
    // so a call with two sides on a destroyed collider logs this error and returns without
    // raising.
    if (sides <= 2)
    {
        ErrorString("Cannot create a 2D polygon primitive collider with less than two sides.");
        return;
    }
    // Written as a negated comparison so that NaN is refused as well: NaN > 0 is false, which
    // makes the test succeed, whereas x <= 0 would also be false and let it through. One bad axis
    // is enough, so a scale of 1 by 0 is refused.
    if (!(scale->x > 0) || !(scale->y > 0))
    {
        ErrorString("Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero.");
        return;
    }
    // The collider is resolved only here, so the null-reference exception can come only from a
    // call whose sides and scale were accepted.
    Self<PolygonCollider2D>(s).CreatePrimitive(sides, *scale, *offset);
}

// VaravEngine.PhysicsMaterial2D

// A material made by a script, awoken before its name and its managed object are given to it.
void Material_Internal_Create(MonoObject* self, MonoString* name)
{
    // The managed object has no native partner yet, so this function cannot start from Self as the
    // others do; it creates the partner and attaches it in the last step.
    PhysicsMaterial2D* material = ProduceObject<PhysicsMaterial2D>(kMemBaseObject, kCreateObjectDefault);
    // Done ahead of the awake step, so that the material already has its instance ID when it is
    // awoken.
    Object::AssignNewInstanceID(material);
    AwakeObjectCreatedFromScript(*material);
    // ToUTF8 gives a temporary string that lives until the end of this statement, so the pointer
    // from c_str is good for the SetName call and no longer.
    material->SetName(BindingHelpers::ToUTF8(name).c_str());
    // Ties the finished material to the script's object. The bounciness and friction calls resolve
    // their material from that object, so they depend on this step.
    AttachManagedWrapper(ToManagedWrapper(self), material);
}
VARAV_RAISES_MANAGED_EXCEPTION float Material_get_bounciness(MonoObject* s) { return Self<PhysicsMaterial2D>(s).GetBounciness(); }
// Bounciness and friction are handed to the material as given, with no clamping in this layer.
VARAV_RAISES_MANAGED_EXCEPTION void Material_set_bounciness(MonoObject* s, float v) { Self<PhysicsMaterial2D>(s).SetBounciness(v); }
VARAV_RAISES_MANAGED_EXCEPTION float Material_get_friction(MonoObject* s) { return Self<PhysicsMaterial2D>(s).GetFriction(); }
VARAV_RAISES_MANAGED_EXCEPTION void Material_set_friction(MonoObject* s, float v) { Self<PhysicsMaterial2D>(s).SetFriction(v); }

// Carries a call's name as a template argument, which a bare string literal cannot be. N includes
// the closing zero: "VaravEngine.Rigidbody2D::Sleep" has 30 characters, so N is 31.
template <size_t N>
struct ObjectCallName2D
{
    // Public by necessity, since a type with private members cannot serve as a template parameter.
    char text[N];
    // Copies the closing zero with the rest, so text can be handed on as a C string. Marking this
    // explicit would break the rows below, which rely on the literal converting by itself.
    constexpr ObjectCallName2D(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// Hides the signature of Function behind a void() function, which lets getters, setters and the
// material's creation share one table.
template <ObjectCallName2D Name, auto Function>
void RegisterObject2DCall()
{
    // The text belongs to a template parameter object with static storage, so the pointer does not
    // dangle once the registration has returned.
    BindingHelpers::Register(Name.text, Function);
}
} // namespace physics2d_object_bindings

namespace o2b = physics2d_object_bindings;

// Adds the ampersand and the o2b prefix itself, so rows give a bare function name from that
// namespace. VARAV_JOINT_CALL differs here: its rows pass the complete address expression.
#define VARAV_2D_OBJECT_CALL(Class, Name, Function) &o2b::RegisterObject2DCall<"VaravEngine." Class "::" #Name, &o2b::Function>
// Works only where the C++ function and the managed method are spelled alike, which holds for the
// Rigidbody2D calls. The prefixed functions, such as Collider_get_isTrigger, need the longer form
// with both names.
#define VARAV_2D_BODY_CALL(Name) VARAV_2D_OBJECT_CALL("Rigidbody2D", Name, Name)

// Runs between the query and joint registrations in RegisterPhysics2DBindings.
void RegisterPhysics2DObjectBindings()
{
    typedef void (*Registration)();
    // A row ties a managed name to a function without comparing their signatures, so a wrong
    // pairing, for instance a getter under a setter's name, still compiles.
    static const Registration kRegistrations[] = {
        VARAV_2D_BODY_CALL(INTERNAL_get_position),
        VARAV_2D_BODY_CALL(INTERNAL_set_position),
        VARAV_2D_BODY_CALL(get_rotation),
        VARAV_2D_BODY_CALL(set_rotation),
        VARAV_2D_BODY_CALL(INTERNAL_CALL_MovePosition),
        VARAV_2D_BODY_CALL(INTERNAL_CALL_MoveRotation),
        VARAV_2D_BODY_CALL(INTERNAL_get_velocity),
        VARAV_2D_BODY_CALL(INTERNAL_set_velocity),
        VARAV_2D_BODY_CALL(get_angularVelocity),
        VARAV_2D_BODY_CALL(set_angularVelocity),
        VARAV_2D_BODY_CALL(get_mass),
        VARAV_2D_BODY_CALL(set_mass),
        VARAV_2D_BODY_CALL(INTERNAL_get_centerOfMass),
        VARAV_2D_BODY_CALL(INTERNAL_set_centerOfMass),
        VARAV_2D_BODY_CALL(INTERNAL_get_worldCenterOfMass),
        VARAV_2D_BODY_CALL(get_inertia),
        VARAV_2D_BODY_CALL(set_inertia),
        VARAV_2D_BODY_CALL(get_drag),
        VARAV_2D_BODY_CALL(set_drag),
        VARAV_2D_BODY_CALL(get_angularDrag),
        VARAV_2D_BODY_CALL(set_angularDrag),
        VARAV_2D_BODY_CALL(get_gravityScale),
        VARAV_2D_BODY_CALL(set_gravityScale),
        VARAV_2D_BODY_CALL(get_isKinematic),
        VARAV_2D_BODY_CALL(set_isKinematic),
        VARAV_2D_BODY_CALL(get_fixedAngle),
        VARAV_2D_BODY_CALL(set_fixedAngle),
        VARAV_2D_BODY_CALL(IsSleeping),
        VARAV_2D_BODY_CALL(IsAwake),
        VARAV_2D_BODY_CALL(Sleep),
        VARAV_2D_BODY_CALL(WakeUp),
        VARAV_2D_BODY_CALL(get_simulated),
        VARAV_2D_BODY_CALL(set_simulated),
        VARAV_2D_BODY_CALL(get_interpolation),
        VARAV_2D_BODY_CALL(set_interpolation),
        VARAV_2D_BODY_CALL(get_sleepMode),
        VARAV_2D_BODY_CALL(set_sleepMode),
        VARAV_2D_BODY_CALL(get_collisionDetectionMode),
        VARAV_2D_BODY_CALL(set_collisionDetectionMode),
        VARAV_2D_BODY_CALL(INTERNAL_CALL_AddForce),
        VARAV_2D_BODY_CALL(INTERNAL_CALL_AddRelativeForce),
        VARAV_2D_BODY_CALL(INTERNAL_CALL_AddForceAtPosition),
        VARAV_2D_BODY_CALL(AddTorque),
        VARAV_2D_BODY_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPoint),
        VARAV_2D_BODY_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePoint),
        VARAV_2D_BODY_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetVector),
        VARAV_2D_BODY_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativeVector),
        VARAV_2D_BODY_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity),
        VARAV_2D_BODY_CALL(INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePointVelocity),
        VARAV_2D_OBJECT_CALL("Collider2D", get_isTrigger, Collider_get_isTrigger),
        VARAV_2D_OBJECT_CALL("Collider2D", set_isTrigger, Collider_set_isTrigger),
        VARAV_2D_OBJECT_CALL("Collider2D", get_attachedRigidbody, Collider_get_attachedRigidbody),
        VARAV_2D_OBJECT_CALL("Collider2D", get_shapeCount, Collider_get_shapeCount),
        VARAV_2D_OBJECT_CALL("Collider2D", INTERNAL_get_bounds, Collider_INTERNAL_get_bounds),
        VARAV_2D_OBJECT_CALL("Collider2D", INTERNAL_CALL_OverlapPoint, Collider_INTERNAL_CALL_OverlapPoint),
        VARAV_2D_OBJECT_CALL("Collider2D", get_sharedMaterial, Collider_get_sharedMaterial),
        VARAV_2D_OBJECT_CALL("Collider2D", set_sharedMaterial, Collider_set_sharedMaterial),
        VARAV_2D_OBJECT_CALL("CircleCollider2D", INTERNAL_get_center, Circle_INTERNAL_get_center),
        VARAV_2D_OBJECT_CALL("CircleCollider2D", INTERNAL_set_center, Circle_INTERNAL_set_center),
        VARAV_2D_OBJECT_CALL("CircleCollider2D", get_radius, Circle_get_radius),
        VARAV_2D_OBJECT_CALL("CircleCollider2D", set_radius, Circle_set_radius),
        VARAV_2D_OBJECT_CALL("BoxCollider2D", INTERNAL_get_center, Box_INTERNAL_get_center),
        VARAV_2D_OBJECT_CALL("BoxCollider2D", INTERNAL_set_center, Box_INTERNAL_set_center),
        VARAV_2D_OBJECT_CALL("BoxCollider2D", INTERNAL_get_size, Box_INTERNAL_get_size),
        VARAV_2D_OBJECT_CALL("BoxCollider2D", INTERNAL_set_size, Box_INTERNAL_set_size),
        VARAV_2D_OBJECT_CALL("EdgeCollider2D", Reset, Edge_Reset),
        VARAV_2D_OBJECT_CALL("EdgeCollider2D", get_edgeCount, Edge_get_edgeCount),
        VARAV_2D_OBJECT_CALL("EdgeCollider2D", get_pointCount, Edge_get_pointCount),
        VARAV_2D_OBJECT_CALL("EdgeCollider2D", get_points, Edge_get_points),
        VARAV_2D_OBJECT_CALL("EdgeCollider2D", set_points, Edge_set_points),
        VARAV_2D_OBJECT_CALL("PolygonCollider2D", get_points, Polygon_get_points),
        VARAV_2D_OBJECT_CALL("PolygonCollider2D", set_points, Polygon_set_points),
        VARAV_2D_OBJECT_CALL("PolygonCollider2D", GetPath, Polygon_GetPath),
        VARAV_2D_OBJECT_CALL("PolygonCollider2D", SetPath, Polygon_SetPath),
        VARAV_2D_OBJECT_CALL("PolygonCollider2D", get_pathCount, Polygon_get_pathCount),
        VARAV_2D_OBJECT_CALL("PolygonCollider2D", set_pathCount, Polygon_set_pathCount),
        VARAV_2D_OBJECT_CALL("PolygonCollider2D", GetTotalPointCount, Polygon_GetTotalPointCount),
        VARAV_2D_OBJECT_CALL("PolygonCollider2D", INTERNAL_CALL_CreatePrimitive, Polygon_INTERNAL_CALL_CreatePrimitive),
        VARAV_2D_OBJECT_CALL("PhysicsMaterial2D", Internal_Create, Material_Internal_Create),
        VARAV_2D_OBJECT_CALL("PhysicsMaterial2D", get_bounciness, Material_get_bounciness),
        VARAV_2D_OBJECT_CALL("PhysicsMaterial2D", set_bounciness, Material_set_bounciness),
        VARAV_2D_OBJECT_CALL("PhysicsMaterial2D", get_friction, Material_get_friction),
        VARAV_2D_OBJECT_CALL("PhysicsMaterial2D", set_friction, Material_set_friction),
    };
    // The total is 49 body, 8 Collider2D, 4 circle, 4 box, 5 edge, 8 polygon and 5 material calls.
    // It catches a row added or lost, but not one row written twice in place of another.
    static_assert(sizeof(kRegistrations) / sizeof(kRegistrations[0]) == 83, "every body, collider and material call");
    // Each entry registers one call, in table order, so the classes are registered from
    // Rigidbody2D through to PhysicsMaterial2D.
    for (Registration registration : kRegistrations)
        registration();
}
#undef VARAV_2D_BODY_CALL
#undef VARAV_2D_OBJECT_CALL
