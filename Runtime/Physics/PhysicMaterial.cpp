/*
 * Holds the friction and bounce settings of a surface and mirrors them into a material of the kit.
 * Loading fills the fields, and AwakeAfterLoad then creates the kit material or refreshes the one
 * at hand; the setters change the field first and pass it on only while a kit material exists.
 * Combine modes cross between script and kit numbering at the getters and setters. If the material
 * is the project's default, its kit state is also copied into the scene's material 0, so the kit
 * material has to be up to date before that copy.
 */
#include "Runtime/Physics/PhysicMaterial.h"

#include <cfloat>
#include <cstdio>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

using namespace PhysicsKit;

namespace
{
const TransferMetaFlags kMaterialSettingMetaFlags = 0x800;
// Script numbering to kit numbering; the table is its own inverse.
const int kCombineTable[4] = {kCombineAverage, kCombineMultiply, kCombineMin, kCombineMax};

// Serves both directions, setters from script to kit and getters back. Any value outside 0 to 3
// becomes average.
int MapCombine(int value)
{
    return value >= 0 && value <= 3 ? kCombineTable[value] : kCombineAverage;
}

float CheckedNonNegative(const PhysicMaterial& material, const char* field, float value)
{
    // A NaN fails this comparison too, so it is logged and replaced by 0 just like a negative
    // value.
    if (value >= 0)
        return value;
    char message[512];
    std::snprintf(message, sizeof message, "Physics material %s cannot have %s = %f", material.GetName(), field, value);
    ErrorStringObject(message, material.GetInstanceID());
    return 0;
}
}

IMPLEMENT_OBJECT_CLASS(PhysicMaterial)
// Its stored numbers are checked by the class itself, with one line for what it put back.
REGISTER_STORED_VALUES_CHECKED_BY(PhysicMaterial, "PhysicMaterial::Transfer")
IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)

PhysicMaterial::PhysicMaterial(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_FrictionDirection2(0, 0, 0), m_FrictionCombine(0), m_BounceCombine(0),
      m_DynamicFriction(0.4f), m_StaticFriction(0.4f), m_Bounciness(0), m_DynamicFriction2(0), m_StaticFriction2(0),
      m_MaterialIndex(-1), m_KitMaterial(nullptr), m_OwnerColliderID(0)
{
}

PhysicMaterial::~PhysicMaterial()
{
    ReleaseKitMaterial();
}

// Lets data stored under the old spelling still load into the field that Transfer now calls
// bounciness.
void PhysicMaterial::InitializeClass()
{
    RegisterAllowedFieldRename("PhysicMaterial", "bouncyness", "bounciness");
}

// Touches the fields alone. The kit material keeps its former values until AwakeAfterLoad passes
// the new ones on, and the owner collider and material index stay as they are.
void PhysicMaterial::Reset()
{
    m_FrictionDirection2 = Vector3f(0, 0, 0);
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_DynamicFriction = 0.4f;
    m_StaticFriction = 0.4f;
    m_Bounciness = 0;
    m_DynamicFriction2 = 0;
    m_StaticFriction2 = 0;
}

void PhysicMaterial::ReleaseKitMaterial()
{
    if (m_KitMaterial == nullptr)
        return;
    // The material can only be given back to a living scene; without one, just the pointer is
    // dropped.
    if (Scene* scene = GetPhysicsScene())
        scene->releaseMaterial(*m_KitMaterial);
    m_KitMaterial = nullptr;
}

// The order of these calls is the order of the fields in the stored data, so moving one changes
// the format. The combine modes are stored as the kit's numbers, not the script's.
template <class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DynamicFriction, "dynamicFriction", kMaterialSettingMetaFlags);
    transfer.Transfer(m_StaticFriction, "staticFriction", kMaterialSettingMetaFlags);
    transfer.Transfer(m_Bounciness, "bounciness", kMaterialSettingMetaFlags);
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
    TransferPhysicsVector3(transfer, m_FrictionDirection2, "frictionDirection2", 0);
    transfer.Transfer(m_DynamicFriction2, "dynamicFriction2");
    transfer.Transfer(m_StaticFriction2, "staticFriction2");
    // Compiled in only for transfers that read the stored form; writing and type tree transfers
    // leave the values untouched.
    if constexpr (IsStoredFormRead<TransferFunction>())
    {
        // A friction or bounciness that is no number reaches the kit's contacts as it stands.
        m_StoredValues.Range(m_DynamicFriction, "dynamic friction", 0, FLT_MAX, 0.4f);
        m_StoredValues.Range(m_StaticFriction, "static friction", 0, FLT_MAX, 0.4f);
        m_StoredValues.Range(m_Bounciness, "bounciness", 0, 1, 0);
        // Average, minimum, multiply or maximum, in the kit's numbering.
        m_StoredValues.Choice(m_FrictionCombine, "friction combine mode", 4, 0);
        m_StoredValues.Choice(m_BounceCombine, "bounce combine mode", 4, 0);
        m_StoredValues.Finite(m_FrictionDirection2, "second friction direction", Vector3f(0, 0, 0));
        m_StoredValues.Range(m_DynamicFriction2, "second dynamic friction", 0, FLT_MAX, 0);
        m_StoredValues.Range(m_StaticFriction2, "second static friction", 0, FLT_MAX, 0);
        m_StoredValues.TakeWhileRead(GetInstanceID());
    }
}

MaterialDesc PhysicMaterial::BuildDescriptor() const
{
    MaterialDesc desc;
    desc.dynamicFriction = m_DynamicFriction;
    desc.staticFriction = m_StaticFriction;
    // Keeps what reaches the kit within 0 to 1 whatever the field holds: 1.5 goes out as 1 and
    // -0.2 as 0.
    desc.restitution = m_Bounciness < 0 ? 0 : (m_Bounciness > 1 ? 1 : m_Bounciness);
    desc.dynamicFrictionV = m_DynamicFriction2;
    desc.staticFrictionV = m_StaticFriction2;
    // Placeholders: the real direction and the anisotropic flag come from UpdateAnisotropy, which
    // therefore has to run after this descriptor is loaded.
    desc.dirOfAnisotropy = Vec3(1, 0, 0);
    desc.flags = 0;
    desc.frictionCombineMode = m_FrictionCombine;
    desc.restitutionCombineMode = m_BounceCombine;
    return desc;
}

void PhysicMaterial::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_StoredValues.ReportAsset(GetClassName().c_str(), GetName(), GetInstanceID());
    Scene* scene = GetPhysicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;
    const MaterialDesc desc = BuildDescriptor();
    // An existing kit material is reloaded in place, so the index that shapes were given stays
    // valid; the index is read only when a material is created.
    if (m_KitMaterial != nullptr)
        m_KitMaterial->loadFromDesc(desc);
    else
    {
        m_KitMaterial = scene->createMaterial(desc);
        if (m_KitMaterial != nullptr)
            m_MaterialIndex = m_KitMaterial->getMaterialIndex();
    }
    // Has to come before the copy into material 0, which takes over the direction and flags as the
    // kit material holds them.
    UpdateAnisotropy();
    if (IsDefaultMaterial())
        CopyToDefaultMaterial();
}

void PhysicMaterial::UpdateAnisotropy()
{
    if (m_KitMaterial == nullptr)
        return;
    const float length = Magnitude(m_FrictionDirection2);
    // A direction shorter than 0.1 counts as none, which also keeps the division below away from
    // zero. (0, 0, 0.05) switches anisotropy off, while (0, 3, 4) has length 5 and goes to the kit
    // as (0, 0.6, 0.8).
    if (length < 0.1f)
    {
        m_KitMaterial->setDirOfAnisotropy(Vec3(0, 0, 0));
        // Clears or sets only the anisotropic bit; the other flags of the kit material survive.
        m_KitMaterial->setFlags(m_KitMaterial->getFlags() & ~uint32_t(kMaterialAnisotropic));
    }
    else
    {
        const Vector3f direction = m_FrictionDirection2 / length;
        m_KitMaterial->setDirOfAnisotropy(Vec3(direction.x, direction.y, direction.z));
        m_KitMaterial->setFlags(m_KitMaterial->getFlags() | kMaterialAnisotropic);
    }
}

// Compares instance IDs rather than pointers. An ID of 0 never counts as the default, even when
// the manager's reference answers 0 as well.
bool PhysicMaterial::IsDefaultMaterial() const
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->GetDefaultMaterialReference().GetInstanceID() == GetInstanceID() &&
           GetInstanceID() != 0;
}

void PhysicMaterial::CopyToDefaultMaterial()
{
    Scene* scene = GetPhysicsScene();
    if (m_KitMaterial == nullptr || scene == nullptr)
        return;
    MaterialDesc desc;
    // Copies the kit's own state, not the fields, so a change has to reach m_KitMaterial before
    // this runs.
    m_KitMaterial->saveToDesc(desc);
    if (Material* zero = scene->getMaterialFromIndex(0))
        zero->loadFromDesc(desc);
}

void PhysicMaterial::UpdateDefaultMaterialIfDefault()
{
    if (IsDefaultMaterial())
        CopyToDefaultMaterial();
}

// Turns the stored kit mode back into the script's number: a stored 2, the kit's multiply, answers
// 1.
int PhysicMaterial::GetFrictionCombine() const
{
    return MapCombine(m_FrictionCombine);
}

int PhysicMaterial::GetBounceCombine() const
{
    return MapCombine(m_BounceCombine);
}

void PhysicMaterial::SetDynamicFriction(float value)
{
    m_DynamicFriction = CheckedNonNegative(*this, "dynamicFriction", value);
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setDynamicFriction(m_DynamicFriction);
}

void PhysicMaterial::SetStaticFriction(float value)
{
    m_StaticFriction = CheckedNonNegative(*this, "staticFriction", value);
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setStaticFriction(m_StaticFriction);
}

void PhysicMaterial::SetBounciness(float value)
{
    if (value < 0 || value > 1)
    {
        char message[512];
        std::snprintf(message, sizeof message, "Physics material %s cannot have bounciness = %f", GetName(), value);
        ErrorStringObject(message, GetInstanceID());
        // Out-of-range values go to the nearer end, so 1.5 becomes 1 and -1 becomes 0.
        value = value < 0 ? 0 : 1;
    }
    m_Bounciness = value;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setRestitution(value);
    UpdateDefaultMaterialIfDefault();
}

void PhysicMaterial::SetFrictionDirection2(const Vector3f& direction)
{
    // Kept at the length given, so the getter answers what was set; only the kit receives a unit
    // vector.
    m_FrictionDirection2 = direction;
    UpdateAnisotropy();
    UpdateDefaultMaterialIfDefault();
}

void PhysicMaterial::SetDynamicFriction2(float value)
{
    m_DynamicFriction2 = CheckedNonNegative(*this, "dynamicFriction2", value);
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setDynamicFrictionV(m_DynamicFriction2);
    // Last on purpose: the copy reads from the kit material updated just above.
    UpdateDefaultMaterialIfDefault();
}

void PhysicMaterial::SetStaticFriction2(float value)
{
    m_StaticFriction2 = CheckedNonNegative(*this, "staticFriction2", value);
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setStaticFrictionV(m_StaticFriction2);
    UpdateDefaultMaterialIfDefault();
}

void PhysicMaterial::SetFrictionCombine(int scriptValue)
{
    // Stored in the kit's numbering, so it can go straight into descriptors and to the kit
    // material.
    m_FrictionCombine = MapCombine(scriptValue);
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setFrictionCombineMode(m_FrictionCombine);
    UpdateDefaultMaterialIfDefault();
}

void PhysicMaterial::SetBounceCombine(int scriptValue)
{
    m_BounceCombine = MapCombine(scriptValue);
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setRestitutionCombineMode(m_BounceCombine);
    UpdateDefaultMaterialIfDefault();
}

PhysicMaterial* InstantiatePhysicMaterialForCollider(PhysicMaterial* shared, Collider& collider)
{
    // The collider already owns this material, so asking again makes no second copy.
    if (shared != nullptr && shared->GetOwnerColliderID() == collider.GetInstanceID())
        return shared;
    PhysicMaterial* copy = ProduceObject<PhysicMaterial>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(copy);
    copy->Reset();
    if (shared != nullptr)
    {
        // "Ice" becomes "Ice (Instance)"; an instance handed on to another collider is copied in
        // turn and gets the suffix twice.
        copy->SetName((std::string(shared->GetName()) + " (Instance)").c_str());
        // Getter and setter both speak script numbers, so the mode comes through unchanged. While
        // the copy has no kit material, these setters only fill its fields.
        copy->SetFrictionCombine(shared->GetFrictionCombine());
        copy->SetBounceCombine(shared->GetBounceCombine());
        copy->SetDynamicFriction(shared->GetDynamicFriction());
        copy->SetStaticFriction(shared->GetStaticFriction());
        copy->SetBounciness(shared->GetBounciness());
        copy->SetDynamicFriction2(shared->GetDynamicFriction2());
        copy->SetStaticFriction2(shared->GetStaticFriction2());
        copy->SetFrictionDirection2(shared->GetFrictionDirection2());
    }
    else
        copy->SetName("Default (Instance)");
    // Marks the copy as this collider's own, which is what the check at the top looks for next
    // time.
    copy->SetOwnerColliderID(collider.GetInstanceID());
    // Creates the kit material once, from the finished fields.
    copy->AwakeAfterLoad(0);
    return copy;
}
