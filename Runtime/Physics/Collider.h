#pragma once
// The abstract component that puts one kit shape into the main physics scene for its game object.
// A collider has a shape exactly while its game object is active, it is enabled and creation
// succeeded. The shape's user data is the collider; its actor's user data is the owning body, or
// null for the collider's own static actor. Concrete colliders supply the descriptor, sizes and
// poses. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Serialize/StoredValueCheck.h"
#include "Runtime/Serialize/StoredFileNote.h"

class PhysicMaterial;
class Rigidbody;
class Transform;
namespace Varav
{
class GameObject;
}

struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    uint32_t faceID;
    float distance;
    float u, v;
    class Collider* collider;
};
// Arrays of hits are copied into managed arrays of the scripting struct as they are.
static_assert(sizeof(RaycastHit) == 48 && offsetof(RaycastHit, collider) == 40, "the managed RaycastHit layout");

// Change-mask bit the colliders add when one of their own settings (centre, direction) moved the shape.
const int kColliderSettingChanged = int(0x80000000u);

class Collider : public Varav::Component
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Collider, Varav::Component, 56)
public:
    enum ShapeFlags
    {
        kShapeFlagTrigger = PhysicsKit::kShapeTriggerEnable,
        kShapeFlagNoRaycast = PhysicsKit::kShapeDisableRaycasting,
        kShapeFlagDynamicCCD = PhysicsKit::kShapeDynamicDynamicCCD
    };

    Collider(MemoryLabel label, ObjectCreationMode mode);
    ~Collider() override;

    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    // The static actor's group for the collision messages its game object wants (its
    // supported-messages mask).
    static uint16_t ActorGroupForMessages(uint32_t mask);
    void Deactivate(int operation) override { Cleanup(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    virtual bool SupportsMaterial() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    virtual AABB GetBounds();
    virtual void CreateShape(Rigidbody* ignore) = 0;
    virtual void ScaleChanged() = 0;
    virtual void Cleanup();
    virtual void Recreate();
    virtual bool GetRelativePose(Transform& own, Transform& body, Matrix4x4f& out);
    virtual void TransformChanged(int changeMask);
    virtual void SetGlobalPoseFromTransform();
    virtual PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) { return nullptr; }

    void CreateShapeCommon(PhysicsKit::ShapeDesc& desc, bool useMaterial, Rigidbody* ignore);
    Rigidbody* FindAttachedRigidbody(Rigidbody* ignore);
    Rigidbody* GetAttachedRigidbody() const;
    void CreateShapeIfNeeded();
    void ForceRecreate();
    bool GetRelativePoseWithCenter(Transform& own, Transform& body, const Vector3f& center, Matrix4x4f& out);
    void SetGlobalPoseFromCenter(const Vector3f& center);

    void SetMaterial(const PPtr<PhysicMaterial>& material);
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    uint16_t GetMaterialIndex() const;
    void UpdateAttachedRigidbodyMass();
    void RefreshCCDSkeleton();
    // On a body: the shape's pose within the body's actor from the transforms, and the body's mass
    // spread anew when the change can have moved it.
    void UpdatePoseOnBody(int changeMask);
    void UpdateLayer();
    void ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance);
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit);

    PhysicsKit::Shape* GetShape() const { return m_Shape; }
    // Whether the shape sits on the collider's own static actor.
    bool IsOnOwnStaticActor() const { return m_Shape != nullptr && m_Shape->getActor().userData == nullptr; }

protected:
    Transform& GetOwnTransform();
    // Where the shape sits in the world: the transform's position and rotation, or the
    // primitive's own placement.
    virtual void GetWorldPoseMatrix(Matrix4x4f& out);
    // For the classes whose stored form places the enabled flag among their own fields.
    bool& EnabledField() { return m_Enabled; }
    // " in '<file>'" for the file the collider was read from, for its lines.
    std::string InStoredFilePhrase() const { return m_StoredFile.InFilePhrase(); }
    // A centre read from a stored form: one that is no number goes back to the middle.
    void CheckStoredCenter(Vector3f& center);
    PhysicsKit::Shape* m_Shape;
    // What the stored form held out of range, told of once the collider wakes; the classes that
    // check values of their own take the file's note with them.
    StoredValueCheck m_StoredValues;

private:
    void ReleaseSkeleton(PhysicsKit::CCDSkeleton* skeleton);
    PPtr<PhysicMaterial> m_Material;
    bool m_IsTrigger;
    bool m_Enabled;
    // Named by the error of a shape the kit refuses.
    StoredFileNote m_StoredFile;
};

// Pose helpers shared by the colliders: the kit's rows and translation from a 4x4 matrix, and
// from a position and rotation.
PhysicsKit::Pose PoseFromMatrix(const Matrix4x4f& matrix);
PhysicsKit::Pose PoseFromPositionRotation(const Vector3f& position, const Quaternionf& rotation);
PhysicsKit::Vec3 ToKitVector(const Vector3f& v);
// False, with "Invalid parameter because it was infinity or nan." logged, for a pose with a
// non-finite element.
bool CheckPoseFinite(const Matrix4x4f& matrix);

// The bounds of a game object's renderer or mesh in its local space, for fitting colliders; the
// mesh module installs the function, and without one nothing fits.
typedef bool (*ColliderFitBoundsFunction)(Varav::GameObject& gameObject, AABB& bounds);
void SetColliderFitBoundsFunction(ColliderFitBoundsFunction function);
bool CalculateColliderFitBounds(Varav::GameObject& gameObject, AABB& bounds);
