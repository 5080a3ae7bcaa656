// The physics kit over Bullet. Every shape is a collision object of its own in the scene's world,
// placed at its actor's pose times its local pose, so that group filtering, ignored pairs and
// materials work per shape. The parameter table, the material index table with its combine
// modes, the 32x32 group matrix and the continuous-collision skeletons are ours; Bullet supplies
// the broadphase, the narrow phase and the ray tests.

#include "Platform/PhysicsKit/PhysicsKitBulletScene.h"

namespace PhysicsKit
{
namespace BulletKit
{
// Holds each scene, skeleton, mesh, height field and cloth mesh its create methods make on a list
// of raw pointers. The release methods take an object off its list before freeing it, and the
// destructor frees what is still listed. Calls that allocate or free open a KitMemoryScope on
// m_Allocator first.
class BulletSDK final : public PhysicsSDK, public KitAllocated
{
public:
    explicit BulletSDK(Allocator& allocator) : m_Allocator(allocator)
    {
        // Entries not set below start at 0. kParamContinuousCD is one of them, so the actors'
        // swept detection stays off until a caller sets it.
        std::fill(m_Parameters, m_Parameters + kParamCount, 0.0f);
        m_Parameters[kParamPenaltyForce] = 0.6f;
        m_Parameters[kParamSkinWidth] = 0.025f;
        // Stored as a square, here 0.0225; BulletActor takes the root before giving it to Bullet.
        m_Parameters[kParamDefaultSleepLinVelSquared] = 0.15f * 0.15f;
        m_Parameters[kParamDefaultSleepAngVelSquared] = 0.14f * 0.14f;
        m_Parameters[kParamBounceThreshold] = -2.0f;
        m_Parameters[kParamDynFrictScaling] = 1.0f;
        m_Parameters[kParamStaFrictionScaling] = 1.0f;
        m_Parameters[kParamMaxAngularVelocity] = 7.0f;
        m_Parameters[kParamCCDEpsilon] = 0.01f;
        m_Parameters[kParamAsynchronousMeshCreation] = 1.0f;
        // This pointer is a Bullet global shared by the whole process. Bullet calls it only for
        // contacts where an object carries CF_CUSTOM_MATERIAL_CALLBACK, which BulletActor sets on
        // its body.
        gContactAddedCallback = &ContactAdded;
    }
    ~BulletSDK() override
    {
        // The member arrays and the object's own memory go after this body ends and this scope has
        // closed; the scope in release() still spans them.
        KitMemoryScope memory(&m_Allocator);
        // Scenes go first, because the shapes of their actors point at the skeletons, meshes and
        // fields deleted below.
        for (BulletScene* scene : m_Scenes)
            delete scene;
        for (CCDSkeleton* skeleton : m_Skeletons)
            delete skeleton;
        for (BulletTriangleMesh* mesh : m_TriangleMeshes)
            delete mesh;
        for (BulletConvexMesh* mesh : m_ConvexMeshes)
            delete mesh;
        for (BulletHeightField* field : m_HeightFields)
            delete field;
        // The scenes' cloths went with the scenes; the meshes they were made from go now.
        for (ClothMesh* mesh : m_ClothMeshes)
            ReleaseBulletClothMesh(*mesh);
    }
    bool setParameter(int parameter, float value) override
    {
        // kParamCount itself is out of range. A refused index leaves the table untouched.
        if (parameter < 0 || parameter >= kParamCount)
            return false;
        m_Parameters[parameter] = value;
        return true;
    }
    float getParameter(int parameter) const override
    {
        // An index out of range reads 0, just like a parameter that was set to 0.
        return parameter >= 0 && parameter < kParamCount ? m_Parameters[parameter] : 0.0f;
    }
    Scene* createScene(const SceneDesc& desc) override
    {
        KitMemoryScope memory(&m_Allocator);
        BulletScene* scene = new BulletScene(m_Parameters, m_Allocator);
        scene->setGravity(desc.gravity);
        scene->setTiming(desc.maxTimestep, desc.maxIter, desc.timeStepMethod);
        m_Scenes.push_back(scene);
        return scene;
    }
    void releaseScene(Scene& scene) override
    {
        // Only the address is compared, so a scene that is not on the list is ignored.
        auto found = std::find(m_Scenes.begin(), m_Scenes.end(), &scene);
        if (found == m_Scenes.end())
            return;
        KitMemoryScope memory(&m_Allocator);
        m_Scenes.erase(found);
        delete &scene;
    }
    CCDSkeleton* createCCDSkeleton(const SimpleTriangleMesh& mesh) override
    {
        // Twelve bytes are three 4-byte values, the least one point or one triangle takes; with a
        // shorter stride neighbours would overlap.
        if (mesh.points == nullptr || mesh.triangles == nullptr || mesh.pointStrideBytes < 12 ||
            mesh.triangleStrideBytes < 12)
            return nullptr;
        KitMemoryScope memory(&m_Allocator);
        CCDSkeleton* skeleton = new BulletSkeleton(mesh);
        m_Skeletons.push_back(skeleton);
        return skeleton;
    }
    void releaseCCDSkeleton(CCDSkeleton& skeleton) override
    {
        KitMemoryScope memory(&m_Allocator);
        if (Disown(m_Skeletons, skeleton))
            delete &skeleton;
    }
    TriangleMesh* createTriangleMesh(const Stream& stream) override
    {
        KitMemoryScope memory(&m_Allocator);
        CookedMeshData data;
        // The stream is read before the mesh is allocated, so a failed read leaves nothing on the
        // list.
        if (!ReadCookedMesh(stream, kCookedTriangleMesh, data))
            return nullptr;
        m_TriangleMeshes.push_back(new BulletTriangleMesh(std::move(data)));
        return m_TriangleMeshes.back();
    }
    // A mesh that shapes still use stays until the SDK goes, rather than leave them dangling.
    void releaseTriangleMesh(TriangleMesh& mesh) override
    {
        KitMemoryScope memory(&m_Allocator);
        // The count is tested first on purpose: Disown has a side effect, and a mesh taken off the
        // list while in use would be missed by the destructor.
        if (mesh.getReferenceCount() == 0 && Disown(m_TriangleMeshes, mesh))
            delete &mesh;
    }
    ConvexMesh* createConvexMesh(const Stream& stream) override
    {
        KitMemoryScope memory(&m_Allocator);
        CookedMeshData data;
        if (!ReadCookedMesh(stream, kCookedConvexMesh, data))
            return nullptr;
        m_ConvexMeshes.push_back(new BulletConvexMesh(std::move(data)));
        return m_ConvexMeshes.back();
    }
    void releaseConvexMesh(ConvexMesh& mesh) override
    {
        KitMemoryScope memory(&m_Allocator);
        // A mesh still in use keeps its place on the list, so a later call can release it once its
        // count is 0.
        if (mesh.getReferenceCount() == 0 && Disown(m_ConvexMeshes, mesh))
            delete &mesh;
    }
    uint32_t getNbTriangleMeshes() const override { return uint32_t(m_TriangleMeshes.size()); }
    HeightField* createHeightField(const HeightFieldDesc& desc) override
    {
        if (!desc.isValid())
            return nullptr;
        KitMemoryScope memory(&m_Allocator);
        BulletHeightField* field = new BulletHeightField();
        field->loadFromDesc(desc);
        m_HeightFields.push_back(field);
        return field;
    }
    // A field that shapes still use goes with the last of them.
    void releaseHeightField(HeightField& field) override
    {
        KitMemoryScope memory(&m_Allocator);
        // The field leaves the list at once, so getNbHeightFields drops even while shapes hold it,
        // and a repeated call cannot drop the SDK's reference twice. Being on the list also proves
        // that the cast is right.
        if (Disown(m_HeightFields, field))
            static_cast<BulletHeightField&>(field).Release();
    }
    uint32_t getNbHeightFields() const override { return uint32_t(m_HeightFields.size()); }
    ClothMesh* createClothMesh(const Stream& stream) override
    {
        KitMemoryScope memory(&m_Allocator);
        ClothMesh* mesh = CreateBulletClothMesh(stream);
        // A null mesh is not listed, so the destructor never meets one.
        if (mesh != nullptr)
            m_ClothMeshes.push_back(mesh);
        return mesh;
    }
    void releaseClothMesh(ClothMesh& mesh) override
    {
        KitMemoryScope memory(&m_Allocator);
        if (Disown(m_ClothMeshes, mesh))
            ReleaseBulletClothMesh(mesh);
    }
    uint32_t getNbConvexMeshes() const override { return uint32_t(m_ConvexMeshes.size()); }
    void release() override
    {
        // The reference is copied to a local because m_Allocator is gone once `this` is deleted,
        // and two later steps still need the allocator.
        Allocator& allocator = m_Allocator;
        {
            KitMemoryScope memory(&allocator);
            delete this;
        }
        // Comes after the inner block, so the scope has closed and the SDK's memory is back before
        // the allocator is taken off the books.
        RemoveSDKAllocator(allocator);
    }

private:
    // Takes `object` off the SDK's list; false when the SDK never made it, so it must not be deleted.
    template <class Owned, class Object>
    static bool Disown(KitArray<Owned*>& owned, Object& object)
    {
        auto found = std::find(owned.begin(), owned.end(), &object);
        if (found == owned.end())
            return false;
        owned.erase(found);
        return true;
    }

    // A reference only: the allocator belongs to the caller and must outlive the SDK.
    Allocator& m_Allocator;
    KitArray<BulletTriangleMesh*> m_TriangleMeshes;
    KitArray<BulletConvexMesh*> m_ConvexMeshes;
    KitArray<BulletHeightField*> m_HeightFields;
    KitArray<ClothMesh*> m_ClothMeshes;
    float m_Parameters[kParamCount];
    KitArray<BulletScene*> m_Scenes;
    KitArray<CCDSkeleton*> m_Skeletons;
};

class BulletKitGlobals final : public KitGlobals
{
public:
    void releaseResources() override {}
};

PhysicsSDK* BulletCreatePhysicsSDK(uint32_t sdkVersion, Allocator* allocator, OutputStream* outputStream,
                                   const PhysicsSDKDesc&, int* errorCode)
{
    // The version must match exactly. Failure comes before any hook or allocator is registered, so
    // there is nothing to undo, and both ways of reporting it are optional.
    if (sdkVersion != kSDKVersion || allocator == nullptr)
    {
        if (errorCode != nullptr)
            *errorCode = 1;
        if (outputStream != nullptr)
            outputStream->reportError(1, "Wrong version or no allocator", __FILE__, __LINE__);
        return nullptr;
    }
    // Hooks and allocator are in place before the scope opens and the SDK is allocated from it.
    InstallKitMemoryHooks();
    if (errorCode != nullptr)
        *errorCode = 0;
    AddSDKAllocator(*allocator);
    KitMemoryScope memory(allocator);
    return new BulletSDK(*allocator);
}

// Cooking over Bullet needs no setup, so null arguments succeed as well.
bool BulletInitCooking(Allocator*, OutputStream*)
{
    return true;
}

void BulletCloseCooking() {}

KitGlobals* BulletGetKitGlobals()
{
    // Built on the first call and shared by all callers, who must not delete it.
    static BulletKitGlobals globals;
    return &globals;
}

// Static storage starts the entries at null, which the functions below read as "use Bullet".
KitEntryPoints gEntryPoints;
} // namespace BulletKit
} // namespace PhysicsKit

namespace PhysicsKit
{
PhysicsSDK* CreatePhysicsSDK(uint32_t sdkVersion, Allocator* allocator, OutputStream* outputStream,
                             const PhysicsSDKDesc& desc, int* errorCode)
{
    // Each entry falls back by itself: a table with only cookConvexMesh filled in still creates
    // its SDK here through Bullet.
    auto create = BulletKit::gEntryPoints.createPhysicsSDK != nullptr ? BulletKit::gEntryPoints.createPhysicsSDK : &BulletKit::BulletCreatePhysicsSDK;
    return create(sdkVersion, allocator, outputStream, desc, errorCode);
}

bool InitCooking(Allocator* allocator, OutputStream* outputStream)
{
    auto init = BulletKit::gEntryPoints.initCooking != nullptr ? BulletKit::gEntryPoints.initCooking : &BulletKit::BulletInitCooking;
    return init(allocator, outputStream);
}

void CloseCooking()
{
    (BulletKit::gEntryPoints.closeCooking != nullptr ? BulletKit::gEntryPoints.closeCooking : &BulletKit::BulletCloseCooking)();
}

KitGlobals* GetKitGlobals()
{
    return (BulletKit::gEntryPoints.getKitGlobals != nullptr ? BulletKit::gEntryPoints.getKitGlobals : &BulletKit::BulletGetKitGlobals)();
}

bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream)
{
    return (BulletKit::gEntryPoints.cookTriangleMesh != nullptr ? BulletKit::gEntryPoints.cookTriangleMesh : &BulletCookTriangleMesh)(desc, stream);
}

bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream)
{
    return (BulletKit::gEntryPoints.cookConvexMesh != nullptr ? BulletKit::gEntryPoints.cookConvexMesh : &BulletCookConvexMesh)(desc, stream);
}

void SetKitEntryPoints(const KitEntryPoints& entryPoints)
{
    // Replaces the whole table, so a null entry brings Bullet's function back. An SDK that already
    // exists keeps its own methods; only later calls through the table change.
    BulletKit::gEntryPoints = entryPoints;
}
} // namespace PhysicsKit
