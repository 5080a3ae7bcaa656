#pragma once
// The surface of colliders: frictions, bounciness, how two surfaces combine, and an optional
// second friction along a direction. Each material owns one kit material in the main scene, whose
// index its colliders hand to their shapes; the project's default material is copied into the
// kit's material 0. Combine modes are stored in the kit's numbering. Main thread only.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/NamedObject/NamedObject.h"
#include "Runtime/Serialize/StoredValueCheck.h"

class Collider;

class PhysicMaterial : public NamedObject
{
    DECLARE_OBJECT_CLASS(PhysicMaterial, NamedObject, 134)
public:
    PhysicMaterial(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicMaterial() override;

    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override { Reset(); }
    void Reset();
    void ReleaseKitMaterial();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float GetDynamicFriction() const { return m_DynamicFriction; }
    float GetStaticFriction() const { return m_StaticFriction; }
    float GetBounciness() const { return m_Bounciness; }
    const Vector3f& GetFrictionDirection2() const { return m_FrictionDirection2; }
    float GetDynamicFriction2() const { return m_DynamicFriction2; }
    float GetStaticFriction2() const { return m_StaticFriction2; }
    // Script values (0 average, 1 multiply, 2 minimum, 3 maximum).
    int GetFrictionCombine() const;
    int GetBounceCombine() const;

    void SetDynamicFriction(float value);
    void SetStaticFriction(float value);
    void SetBounciness(float value);
    void SetFrictionDirection2(const Vector3f& direction);
    void SetDynamicFriction2(float value);
    void SetStaticFriction2(float value);
    void SetFrictionCombine(int scriptValue);
    void SetBounceCombine(int scriptValue);

    // The stored kit modes, for the scene's reset and the tests.
    int GetKitFrictionCombine() const { return m_FrictionCombine; }
    int GetKitBounceCombine() const { return m_BounceCombine; }

    int GetMaterialIndex() const { return m_MaterialIndex; }
    PhysicsKit::Material* GetKitMaterial() const { return m_KitMaterial; }
    void SetKitMaterial(PhysicsKit::Material* material, int index)
    {
        m_KitMaterial = material;
        m_MaterialIndex = index;
    }
    int GetOwnerColliderID() const { return m_OwnerColliderID; }
    void SetOwnerColliderID(int id) { m_OwnerColliderID = id; }

    void UpdateAnisotropy();
    void CopyToDefaultMaterial();
    void UpdateDefaultMaterialIfDefault();
    PhysicsKit::MaterialDesc BuildDescriptor() const;

private:
    bool IsDefaultMaterial() const;

    Vector3f m_FrictionDirection2;
    int m_FrictionCombine;
    int m_BounceCombine;
    float m_DynamicFriction;
    float m_StaticFriction;
    float m_Bounciness;
    float m_DynamicFriction2;
    float m_StaticFriction2;
    int m_MaterialIndex;
    PhysicsKit::Material* m_KitMaterial;
    int m_OwnerColliderID;
    // What the stored form held out of range, told of once the material wakes.
    StoredValueCheck m_StoredValues;
};

// The collider's own copy of a shared material (or of the defaults), made once per collider.
PhysicMaterial* InstantiatePhysicMaterialForCollider(PhysicMaterial* shared, Collider& collider);
