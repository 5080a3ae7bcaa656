#pragma once
// The physics kit: the rigid-body world the 3D physics module talks to. The module sees only these
// interfaces; the kit behind them is our own layer over Bullet (PhysicsKitBullet*.cpp), or, in the
// tests, a recording stand-in. Descriptors start from the kit's own defaults, so callers set only
// the fields they care about. Flags and parameters are plain numbers, the values the module uses.
// Not thread-safe: one thread at a time per SDK.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PhysicsKit
{
struct Vec3
{
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
};

struct Quat
{
    float x = 0, y = 0, z = 0, w = 1;
    Quat() = default;
    Quat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
};

// A rigid placement: rotation rows m[row][column] and translation t.
struct Pose
{
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 t;
};

struct Bounds3
{
    Vec3 min, max;
};

struct Ray
{
    Vec3 orig, dir;
};

struct Sphere
{
    Vec3 center;
    float radius = 0;
};

struct Segment
{
    Vec3 p0, p1;
};

struct Capsule
{
    Segment segment;
    float radius = 0;
};

class Shape;
class Actor;
class Scene;
class Material;
class CCDSkeleton;
class ClothActor;
class ClothMesh;
struct ClothDesc;

struct RaycastHit
{
    Shape* shape = nullptr;
    Vec3 worldImpact;
    Vec3 worldNormal;
    uint32_t faceID = 0;
    float distance = 0;
    float u = 0, v = 0;
};

// One shape a sweep touches: t is the fraction of the motion at the time of impact.
struct SweepQueryHit
{
    float t = 0;
    Shape* hitShape = nullptr;
    Shape* sweepShape = nullptr;
    void* userData = nullptr;
    uint32_t internalFaceID = 0;
    uint32_t faceID = 0;
    Vec3 point;
    Vec3 normal;
};

// Which shapes a query looks at.
enum ShapesType
{
    kStaticShapes = 1,
    kDynamicShapes = 2,
    kAllShapes = 3
};

enum SweepFlags
{
    kSweepStatics = 1,
    kSweepDynamics = 2,
    kSweepAllHits = 8
};

// Every hit of raycastAllShapes; false stops the query.
class UserRaycastReport
{
public:
    virtual ~UserRaycastReport() {}
    virtual bool onHit(const RaycastHit& hit) = 0;
};

// The shapes an overlap query found, in batches; false stops the query.
class UserEntityReport
{
public:
    virtual ~UserEntityReport() {}
    virtual bool onEvent(uint32_t count, Shape** shapes) = 0;
};

// The byte stream the cooker writes and the SDK reads meshes back from. Values are in the
// machine's byte order; a read past the end gives zeros.
class Stream
{
public:
    virtual ~Stream() {}
    virtual uint8_t readByte() const = 0;
    virtual uint16_t readWord() const = 0;
    virtual uint32_t readDword() const = 0;
    virtual float readFloat() const = 0;
    virtual double readDouble() const = 0;
    virtual void readBuffer(void* buffer, uint32_t size) const = 0;
    virtual Stream& storeByte(uint8_t value) = 0;
    virtual Stream& storeWord(uint16_t value) = 0;
    virtual Stream& storeDword(uint32_t value) = 0;
    virtual Stream& storeFloat(float value) = 0;
    virtual Stream& storeDouble(double value) = 0;
    virtual Stream& storeBuffer(const void* buffer, uint32_t size) = 0;
    // The bytes a reader may still take: what a reader checks counts against before it trusts them.
    virtual uint32_t remainingBytes() const = 0;
};

// Kit memory: every allocation of the kit goes through here, 16-byte aligned.
class Allocator
{
public:
    virtual ~Allocator() {}
    virtual void* mallocDebug(size_t size, const char* fileName, int line) = 0;
    virtual void* mallocDebug(size_t size, const char* fileName, int line, const char* className, int type) = 0;
    virtual void* malloc(size_t size) = 0;
    virtual void* malloc(size_t size, int type) = 0;
    virtual void* realloc(void* memory, size_t size) = 0;
    virtual void free(void* memory) = 0;
    virtual void check() = 0;
};

// The kit's blocks. Each comes from the allocator of the SDK at work: the one the calling thread
// works for inside a kit call, else the newest SDK still alive, else the C library's heap when no
// SDK is. A block remembers where it came from and goes back there, whoever frees it.
void* AllocateKitMemory(size_t size, size_t alignment = 16);
void FreeKitMemory(void* memory);

// The kit's own containers take their memory the same way as Bullet's.
template <class T>
struct KitStlAllocator
{
    using value_type = T;
    KitStlAllocator() = default;
    template <class U>
    KitStlAllocator(const KitStlAllocator<U>&) {}
    T* allocate(size_t count)
    {
        return static_cast<T*>(AllocateKitMemory(count * sizeof(T), alignof(T) > 16 ? alignof(T) : 16));
    }
    void deallocate(T* memory, size_t) { FreeKitMemory(memory); }
    template <class U>
    bool operator==(const KitStlAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const KitStlAllocator<U>&) const { return false; }
};

template <class T>
using KitArray = std::vector<T, KitStlAllocator<T>>;

class OutputStream
{
public:
    virtual ~OutputStream() {}
    virtual void reportError(int code, const char* message, const char* file, int line) = 0;
    // 0 continues.
    virtual int reportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void print(const char* message) = 0;
};

enum
{
    kSDKVersion = 0x02080300,
    kErrorCodeDebugInfo = 206
};

// SDK parameters (setParameter / getParameter).
enum Parameter
{
    kParamPenaltyForce = 0,
    kParamSkinWidth = 1,
    kParamDefaultSleepLinVelSquared = 2,
    kParamDefaultSleepAngVelSquared = 3,
    kParamBounceThreshold = 4,
    kParamDynFrictScaling = 5,
    kParamStaFrictionScaling = 6,
    kParamMaxAngularVelocity = 7,
    kParamContinuousCD = 8,
    kParamCCDEpsilon = 73,
    kParamAsynchronousMeshCreation = 98,
    kParamCount = 99
};

// Seven words, in this order.
struct PhysicsSDKDesc
{
    uint32_t hwPageSize = 65536;
    uint32_t hwPageMax = 256;
    uint32_t hwConvexMax = 2048;
    uint32_t cookerThreadMask = 0;
    uint32_t flags = 0x80000000u;
    uint32_t gpuHeapSize = 128;
    uint32_t meshCacheSize = 0xFFFFFFFFu;
};

struct SceneDesc
{
    Vec3 gravity;
    void* userNotify = nullptr;
    void* fluidUserNotify = nullptr;
    void* userContactModify = nullptr;
    void* userTriggerReport = nullptr;
    void* userContactReport = nullptr;
    void* userActorPairFiltering = nullptr;
    float maxTimestep = 1.0f / 60.0f;
    uint32_t maxIter = 8;
    uint32_t timeStepMethod = 0;
    const Bounds3* maxBounds = nullptr;
    const void* limits = nullptr;
    uint32_t simType = 0;
    bool groundPlane = false;
    bool boundsPlanes = false;
    uint32_t flags = 64;
    void* customScheduler = nullptr;
    uint32_t simThreadStackSize = 0;
    uint32_t simThreadPriority = 2;
    uint32_t simThreadMask = 0;
    uint32_t internalThreadCount = 0;
    uint32_t workerThreadStackSize = 0;
    uint32_t workerThreadPriority = 2;
    uint32_t threadMask = 0;
    uint32_t backgroundThreadCount = 0;
    uint32_t backgroundThreadPriority = 2;
    uint32_t backgroundThreadMask = 0;
    uint32_t upAxis = 0;
    uint32_t subdivisionLevel = 5;
    uint32_t staticStructure = 4;
    uint32_t dynamicStructure = 0;
    uint32_t dynamicTreeRebuildRateHint = 100;
    void* userData = nullptr;
    uint32_t bpType = 0;
    uint32_t nbGridCellsX = 0;
    uint32_t nbGridCellsY = 0;
    uint32_t solverBatchSize = 0;
    float solverSleepThreshold = -0.2f;
    uint32_t reserved = 0;
    uint32_t maxActorGroups = 32;
};

enum CombineMode
{
    kCombineAverage = 0,
    kCombineMin = 1,
    kCombineMultiply = 2,
    kCombineMax = 3
};

enum MaterialFlag
{
    kMaterialAnisotropic = 1,
    kMaterialDisableFriction = 16
};

struct MaterialDesc
{
    float dynamicFriction = 0;
    float staticFriction = 0;
    float restitution = 0;
    float dynamicFrictionV = 0;
    float staticFrictionV = 0;
    Vec3 dirOfAnisotropy{1, 0, 0};
    uint32_t flags = 0;
    int frictionCombineMode = kCombineAverage;
    int restitutionCombineMode = kCombineAverage;
};

enum ShapeType
{
    kShapePlane = 0,
    kShapeSphere = 1,
    kShapeBox = 2,
    kShapeCapsule = 3,
    kShapeWheel = 4,
    kShapeConvex = 5,
    kShapeMesh = 6,
    kShapeHeightField = 7
};

enum ShapeFlag
{
    kShapeTriggerOnEnter = 1,
    kShapeTriggerOnLeave = 2,
    kShapeTriggerOnStay = 4,
    kShapeTriggerEnable = 7,
    kShapeDisableRaycasting = 0x40,
    kShapeDynamicDynamicCCD = 0x2000
};

enum PairFlag
{
    kIgnorePair = 1
};

struct ShapeDesc
{
    explicit ShapeDesc(ShapeType t) : type(t) {}
    virtual ~ShapeDesc() {}
    // Sizes positive and finite, a finite pose with a proper rotation.
    virtual bool isValid() const;

    ShapeType type;
    Pose localPose;
    uint32_t shapeFlags = 0;
    uint16_t group = 0;
    uint16_t materialIndex = 0;
    CCDSkeleton* ccdSkeleton = nullptr;
    void* userData = nullptr;
    float skinWidth = -1;
};

struct BoxShapeDesc : ShapeDesc
{
    BoxShapeDesc() : ShapeDesc(kShapeBox) {}
    bool isValid() const override;
    Vec3 dimensions;
};

struct SphereShapeDesc : ShapeDesc
{
    SphereShapeDesc() : ShapeDesc(kShapeSphere) {}
    bool isValid() const override;
    float radius = 1;
};

// Capsule flag: a swept shape, a probe along the capsule's axis rather than a solid.
enum CapsuleFlag
{
    kCapsuleSweptShape = 1
};

struct CapsuleShapeDesc : ShapeDesc
{
    CapsuleShapeDesc() : ShapeDesc(kShapeCapsule) {}
    bool isValid() const override;
    float radius = 1;
    float height = 1;
    uint32_t flags = 0;
};

enum MeshFlag
{
    kMeshFlipNormals = 1,
    kMesh16BitIndices = 2
};

enum ConvexFlag
{
    kConvexComputeConvex = 4
};

// Mesh shape flag: smooth sphere collisions.
enum MeshShapeFlag
{
    kMeshShapeSmoothSphereCollisions = 1
};

// Points and 16-bit index triples by address and stride, for the cooker.
struct TriangleMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 12;
    uint32_t triangleStrideBytes = 6;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
};

struct ConvexMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t pointStrideBytes = 12;
    const void* points = nullptr;
    uint32_t flags = 0;
};

// A cooked mesh that shapes share; it is released only once no shape uses it.
class TriangleMesh
{
public:
    virtual ~TriangleMesh() {}
    virtual uint32_t getNbVertices() const = 0;
    virtual uint32_t getNbTriangles() const = 0;
    virtual const Vec3* getVertices() const = 0;
    // Three 16-bit indices per triangle.
    virtual const uint16_t* getTriangles() const = 0;
    virtual uint32_t getReferenceCount() const = 0;
};

class ConvexMesh
{
public:
    virtual ~ConvexMesh() {}
    // The hull's points.
    virtual uint32_t getNbVertices() const = 0;
    virtual const Vec3* getVertices() const = 0;
    virtual uint32_t getReferenceCount() const = 0;
};

struct TriangleMeshShapeDesc : ShapeDesc
{
    TriangleMeshShapeDesc() : ShapeDesc(kShapeMesh) {}
    bool isValid() const override;
    TriangleMesh* meshData = nullptr;
    uint32_t meshFlags = 0;
};

struct ConvexShapeDesc : ShapeDesc
{
    ConvexShapeDesc() : ShapeDesc(kShapeConvex) {}
    bool isValid() const override;
    ConvexMesh* meshData = nullptr;
    uint32_t meshFlags = 0;
};

// Height fields: a grid of nbRows x nbColumns samples, row r lying at x = r * rowScale and column c
// at z = c * columnScale of the shape's own frame, from its origin. Each sample is one 32-bit word
// (format kHeightFieldS16TM): bits 0-15 the height (a signed 16-bit value, times the shape's
// height scale), bits 16-22 the material index of the quad's first triangle, bit 23 the
// tessellation flag, bits 24-30 the second triangle's material index. Words are read rowwise,
// sampleStride bytes apart. The first sample's tessellation flag splits every quad: set on its
// (r, c)-(r+1, c+1) diagonal, clear on the other one.
enum HeightFieldFormat
{
    kHeightFieldS16TM = 1
};

struct HeightFieldDesc
{
    uint32_t nbRows = 0;
    uint32_t nbColumns = 0;
    uint32_t format = kHeightFieldS16TM;
    uint32_t sampleStride = 4;
    const void* samples = nullptr;
    float verticalExtent = 0;
    float thickness = 0;
    float convexEdgeThreshold = 0;
    uint32_t flags = 0;
    // At least 2 x 2 samples of the one format, a stride of at least a word, and samples.
    bool isValid() const;
};

// A field that shapes share; releasing it while a shape still uses it frees it only when the last
// such shape goes.
class HeightField
{
public:
    virtual ~HeightField() {}
    // The whole field anew (its size may change); false leaves it as it was.
    virtual bool loadFromDesc(const HeightFieldDesc& desc) = 0;
    // Replaces rows firstRow.. and columns firstColumn.. of the field with rowCount x columnCount
    // words, rowStride bytes from one row to the next; false for a rectangle outside the field.
    virtual bool updateRegion(uint32_t firstRow, uint32_t firstColumn, uint32_t rowCount, uint32_t columnCount,
                              const void* samples, uint32_t rowStride) = 0;
    virtual uint32_t getNbRows() const = 0;
    virtual uint32_t getNbColumns() const = 0;
    // The word of a sample; 0 outside the field.
    virtual uint32_t getSample(uint32_t row, uint32_t column) const = 0;
    virtual uint32_t getReferenceCount() const = 0;
};

// The material of a triangle is (materialIndexHighBits << 7) | the sample's 7 bits. The hole
// material is kept with the shape; the Bullet kit makes no holes (the terrain has none).
struct HeightFieldShapeDesc : ShapeDesc
{
    HeightFieldShapeDesc() : ShapeDesc(kShapeHeightField) {}
    bool isValid() const override;
    HeightField* heightField = nullptr;
    float heightScale = 1;
    float rowScale = 1;
    float columnScale = 1;
    uint16_t materialIndexHighBits = 0;
    uint16_t holeMaterial = 0;
    uint32_t meshFlags = 0;
};

// A rotation as rows m[row][column].
struct Mat33
{
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

// Body flags (raiseBodyFlag / clearBodyFlag / readBodyFlag).
enum BodyFlag
{
    kBodyDisableGravity = 1,
    kBodyFrozenPosX = 2,
    kBodyFrozenPosY = 4,
    kBodyFrozenPosZ = 8,
    kBodyFrozenRotX = 16,
    kBodyFrozenRotY = 32,
    kBodyFrozenRotZ = 64,
    kBodyFrozen = 0x7e,
    kBodyKinematic = 128
};

// Actor flags (raiseActorFlag / clearActorFlag / readActorFlag).
enum ActorFlag
{
    kActorDisableCollision = 1,
    kActorForceConeFriction = 32
};

// How addForce and its kin act: the numbers of the managed force modes.
enum ForceMode
{
    kForceModeForce = 0,
    kForceModeImpulse = 1,
    kForceModeVelocityChange = 2,
    kForceModeSmoothImpulse = 3,
    kForceModeSmoothVelocityChange = 4,
    kForceModeAcceleration = 5
};

// The dynamic part of an actor. Values of -1 for the maximum angular velocity and the sleep
// velocities stand for the SDK's defaults.
struct BodyDesc
{
    Pose massLocalPose;
    Vec3 massSpaceInertia;
    float mass = 0;
    Vec3 linearVelocity;
    Vec3 angularVelocity;
    float wakeUpCounter = 0.39999998f;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    float maxAngularVelocity = -1;
    float CCDMotionThreshold = 0;
    uint32_t flags = 0x900;
    float sleepLinearVelocity = -1;
    float sleepAngularVelocity = -1;
    uint32_t solverIterationCount = 4;
    float sleepEnergyThreshold = -1;
    float sleepDamping = 0;
    float contactReportThreshold = 3.4028235e38f;
};

struct ActorDesc
{
    std::vector<const ShapeDesc*> shapes;
    Pose globalPose;
    // Null makes a static actor.
    const BodyDesc* body = nullptr;
    float density = 0;
    void* userData = nullptr;
    uint16_t group = 0;
};

// A triangle mesh handed over by address and stride.
struct SimpleTriangleMesh
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 0;
    uint32_t triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
};

// The kit keeps a continuous-collision skeleton as the mesh it was made from.
class CCDSkeleton
{
public:
    virtual ~CCDSkeleton() {}
    const KitArray<Vec3>& getVertices() const { return m_Vertices; }
    const KitArray<uint32_t>& getTriangles() const { return m_Triangles; }

protected:
    KitArray<Vec3> m_Vertices;
    KitArray<uint32_t> m_Triangles;
};

class Material
{
public:
    virtual ~Material() {}
    virtual uint16_t getMaterialIndex() = 0;
    virtual void loadFromDesc(const MaterialDesc& desc) = 0;
    virtual void saveToDesc(MaterialDesc& desc) const = 0;
    virtual void setDynamicFriction(float value) = 0;
    virtual void setStaticFriction(float value) = 0;
    virtual void setRestitution(float value) = 0;
    virtual void setDynamicFrictionV(float value) = 0;
    virtual void setStaticFrictionV(float value) = 0;
    virtual void setDirOfAnisotropy(const Vec3& direction) = 0;
    virtual void setFlags(uint32_t flags) = 0;
    virtual uint32_t getFlags() const = 0;
    virtual void setFrictionCombineMode(int mode) = 0;
    virtual void setRestitutionCombineMode(int mode) = 0;
};

class BoxShape;
class SphereShape;
class CapsuleShape;
class TriangleMeshShape;
class ConvexShape;
class WheelShape;
class HeightFieldShape;

class Shape
{
public:
    virtual ~Shape() {}
    virtual Actor& getActor() const = 0;
    virtual ShapeType getType() const = 0;
    virtual void setGroup(uint16_t group) = 0;
    virtual uint16_t getGroup() const = 0;
    virtual void setFlag(uint32_t flag, bool value) = 0;
    virtual bool getFlag(uint32_t flag) const = 0;
    virtual void setLocalPose(const Pose& pose) = 0;
    virtual Pose getLocalPose() const = 0;
    virtual void setGlobalPose(const Pose& pose) = 0;
    virtual Pose getGlobalPose() const = 0;
    virtual void setMaterial(uint16_t index) = 0;
    virtual uint16_t getMaterial() const = 0;
    virtual void getWorldBounds(Bounds3& bounds) const = 0;
    // A triangle-mesh hit carries its triangle as the face id and the barycentric u, v of the
    // impact on it (impact = (1 - u - v) a + u b + v c); other shapes give 0.
    virtual bool raycast(const Ray& ray, float maxDistance, uint32_t hintFlags, RaycastHit& hit, bool firstHit) const = 0;
    // Whether the shape and the sphere share a point.
    virtual bool checkOverlapSphere(const Sphere& sphere) const = 0;
    bool is(ShapeType type) const { return getType() == type; }
    virtual void setCCDSkeleton(CCDSkeleton* skeleton) = 0;
    virtual CCDSkeleton* getCCDSkeleton() const = 0;
    virtual BoxShape* isBox() { return nullptr; }
    virtual SphereShape* isSphere() { return nullptr; }
    virtual CapsuleShape* isCapsule() { return nullptr; }
    virtual TriangleMeshShape* isTriangleMesh() { return nullptr; }
    virtual ConvexShape* isConvexMesh() { return nullptr; }
    virtual WheelShape* isWheel() { return nullptr; }
    virtual HeightFieldShape* isHeightField() { return nullptr; }

    void* userData = nullptr;
};

class BoxShape : public Shape
{
public:
    virtual void setDimensions(const Vec3& halfExtents) = 0;
    virtual Vec3 getDimensions() const = 0;
    BoxShape* isBox() override { return this; }
};

class SphereShape : public Shape
{
public:
    virtual void setRadius(float radius) = 0;
    virtual float getRadius() const = 0;
    SphereShape* isSphere() override { return this; }
};

class CapsuleShape : public Shape
{
public:
    virtual void setRadius(float radius) = 0;
    virtual float getRadius() const = 0;
    virtual void setHeight(float height) = 0;
    virtual float getHeight() const = 0;
    CapsuleShape* isCapsule() override { return this; }
};

class TriangleMeshShape : public Shape
{
public:
    virtual TriangleMesh& getTriangleMesh() const = 0;
    virtual uint32_t getMeshFlags() const = 0;
    TriangleMeshShape* isTriangleMesh() override { return this; }
};

class ConvexShape : public Shape
{
public:
    virtual ConvexMesh& getConvexMesh() const = 0;
    virtual uint32_t getMeshFlags() const = 0;
    ConvexShape* isConvexMesh() override { return this; }
};

class HeightFieldShape : public Shape
{
public:
    virtual HeightField& getHeightField() const = 0;
    virtual float getHeightScale() const = 0;
    virtual float getRowScale() const = 0;
    virtual float getColumnScale() const = 0;
    virtual uint16_t getMaterialIndexHighBits() const = 0;
    virtual uint16_t getHoleMaterial() const = 0;
    HeightFieldShape* isHeightField() override { return this; }
};

class Actor
{
public:
    virtual ~Actor() {}
    virtual Scene& getScene() const = 0;
    virtual Shape* createShape(const ShapeDesc& desc) = 0;
    virtual void releaseShape(Shape& shape) = 0;
    virtual uint32_t getNbShapes() const = 0;
    virtual Shape* const* getShapes() const = 0;
    virtual void setGroup(uint16_t group) = 0;
    virtual uint16_t getGroup() const = 0;
    virtual bool isDynamic() const = 0;
    virtual void wakeUp(float wakeCounterValue) = 0;
    virtual bool updateMassFromShapes(float density, float totalMass) = 0;
    virtual float getMass() const = 0;
    virtual void setGlobalPose(const Pose& pose) = 0;
    virtual Pose getGlobalPose() const = 0;
    virtual void setGlobalPosition(const Vec3& position) = 0;
    virtual void setGlobalOrientationQuat(const Quat& rotation) = 0;

    // The dynamic actor's body. On a static actor the setters do nothing and the getters answer
    // zeros, identities and false.
    virtual bool saveBodyToDesc(BodyDesc& desc) const = 0;
    virtual void setGlobalOrientation(const Mat33& rotation) = 0;
    virtual Vec3 getGlobalPosition() const = 0;
    virtual Quat getGlobalOrientationQuat() const = 0;
    // Kinematic targets: the body reaches them in the next simulation step.
    virtual void moveGlobalPose(const Pose& pose) = 0;
    virtual void moveGlobalPosition(const Vec3& position) = 0;
    virtual void moveGlobalOrientation(const Mat33& rotation) = 0;
    virtual void moveGlobalOrientationQuat(const Quat& rotation) = 0;
    virtual void raiseBodyFlag(uint32_t flags) = 0;
    virtual void clearBodyFlag(uint32_t flags) = 0;
    // Whether every given bit is set.
    virtual bool readBodyFlag(uint32_t flags) const = 0;
    virtual void raiseActorFlag(uint32_t flags) = 0;
    virtual void clearActorFlag(uint32_t flags) = 0;
    virtual bool readActorFlag(uint32_t flags) const = 0;
    virtual void setMass(float mass) = 0;
    virtual void setCMassOffsetLocalPosition(const Vec3& position) = 0;
    virtual void setCMassOffsetLocalOrientation(const Mat33& rotation) = 0;
    virtual void setMassSpaceInertiaTensor(const Vec3& inertia) = 0;
    virtual Vec3 getCMassLocalPosition() const = 0;
    virtual Mat33 getCMassLocalOrientation() const = 0;
    virtual Vec3 getCMassGlobalPosition() const = 0;
    virtual Vec3 getMassSpaceInertiaTensor() const = 0;
    virtual void setLinearDamping(float damping) = 0;
    virtual float getLinearDamping() const = 0;
    virtual void setAngularDamping(float damping) = 0;
    virtual float getAngularDamping() const = 0;
    virtual void setLinearVelocity(const Vec3& velocity) = 0;
    virtual Vec3 getLinearVelocity() const = 0;
    virtual void setAngularVelocity(const Vec3& velocity) = 0;
    virtual Vec3 getAngularVelocity() const = 0;
    virtual void setMaxAngularVelocity(float maximum) = 0;
    virtual float getMaxAngularVelocity() const = 0;
    virtual void setSolverIterationCount(uint32_t count) = 0;
    virtual uint32_t getSolverIterationCount() const = 0;
    virtual void setSleepLinearVelocity(float threshold) = 0;
    virtual float getSleepLinearVelocity() const = 0;
    virtual void setSleepAngularVelocity(float threshold) = 0;
    virtual float getSleepAngularVelocity() const = 0;
    virtual void setCCDMotionThreshold(float threshold) = 0;
    virtual float getCCDMotionThreshold() const = 0;
    virtual bool isSleeping() const = 0;
    virtual void putToSleep() = 0;
    // Forces in world or actor space with a ForceMode; none reach a kinematic body.
    virtual void addForce(const Vec3& force, int mode, bool wakeUp) = 0;
    virtual void addLocalForce(const Vec3& force, int mode, bool wakeUp) = 0;
    virtual void addTorque(const Vec3& torque, int mode, bool wakeUp) = 0;
    virtual void addLocalTorque(const Vec3& torque, int mode, bool wakeUp) = 0;
    virtual void addForceAtPos(const Vec3& force, const Vec3& position, int mode, bool wakeUp) = 0;
    virtual Vec3 getPointVelocity(const Vec3& worldPoint) const = 0;
    virtual Vec3 getLocalPointVelocity(const Vec3& localPoint) const = 0;
    // The actor's box, sphere and capsule shapes moved along motion through the scene (SweepFlags):
    // with kSweepAllHits every touched shape, else the first one; at most nbShapes written.
    virtual uint32_t linearSweep(const Vec3& motion, uint32_t flags, void* userData, uint32_t nbShapes,
                                 SweepQueryHit* shapes) = 0;

    void* userData = nullptr;
};

// Trigger status bits, as the trigger shapes' flags ask for them (kShapeTriggerOnEnter and its kin).
enum TriggerFlag
{
    kTriggerOnEnter = 1,
    kTriggerOnLeave = 2,
    kTriggerOnStay = 4
};

// A trigger shape that another shape entered, stays in or left during the step.
class UserTriggerReport
{
public:
    virtual ~UserTriggerReport() {}
    virtual void onTrigger(Shape& triggerShape, Shape& otherShape, uint32_t status) = 0;
};

// Pair events of touching actors; an actor group pair reports the events of its pair flags.
enum ContactPairFlag
{
    kNotifyOnStartTouch = 2,
    kNotifyOnEndTouch = 4,
    kNotifyOnTouch = 8
};

// A pair's contact stream: its shape pairs, each followed by its patches, each by its points.
struct ContactStreamPoint
{
    Vec3 point;
    float separation = 0;
};

struct ContactStreamPatch
{
    Vec3 normal;
    uint32_t pointCount = 0;
};

struct ContactStreamShapePair
{
    Shape* shapes[2] = {nullptr, nullptr};
    // Bit i set: shape i was released during the step and the pointer must not be used.
    uint32_t deletedShapes = 0;
    uint32_t patchCount = 0;
};

struct ContactPair
{
    Actor* actors[2] = {nullptr, nullptr};
    // The sums over the step of the forces at the pair's contacts.
    Vec3 sumNormalForce;
    Vec3 sumFrictionForce;
    const ContactStreamShapePair* shapePairs = nullptr;
    uint32_t shapePairCount = 0;
    const ContactStreamPatch* patches = nullptr;
    const ContactStreamPoint* points = nullptr;
};

// Walks a pair's stream: goNextPair, then within it goNextPatch, then within that goNextPoint.
class ContactStreamIterator
{
public:
    explicit ContactStreamIterator(const ContactPair& pair) : m_Pair(pair) {}
    bool goNextPair()
    {
        if (m_ShapePair + 1 >= int(m_Pair.shapePairCount))
            return false;
        if (m_ShapePair >= 0)
            SkipRestOfPair();
        ++m_ShapePair;
        m_PatchesLeft = m_Pair.shapePairs[m_ShapePair].patchCount;
        return true;
    }
    bool goNextPatch()
    {
        if (m_PatchesLeft == 0)
            return false;
        SkipRestOfPatch();
        --m_PatchesLeft;
        ++m_Patch;
        m_PointsLeft = m_Pair.patches[m_Patch].pointCount;
        return true;
    }
    bool goNextPoint()
    {
        if (m_PointsLeft == 0)
            return false;
        --m_PointsLeft;
        ++m_Point;
        return true;
    }
    Shape* getShape(int index) const { return m_Pair.shapePairs[m_ShapePair].shapes[index]; }
    bool isDeletedShape(int index) const { return (m_Pair.shapePairs[m_ShapePair].deletedShapes >> index) & 1u; }
    const Vec3& getPatchNormal() const { return m_Pair.patches[m_Patch].normal; }
    const Vec3& getPoint() const { return m_Pair.points[m_Point].point; }
    float getSeparation() const { return m_Pair.points[m_Point].separation; }

private:
    void SkipRestOfPatch()
    {
        m_Point += int(m_PointsLeft);
        m_PointsLeft = 0;
    }
    void SkipRestOfPair()
    {
        SkipRestOfPatch();
        while (m_PatchesLeft > 0)
        {
            --m_PatchesLeft;
            ++m_Patch;
            m_Point += int(m_Pair.patches[m_Patch].pointCount);
        }
    }
    const ContactPair& m_Pair;
    int m_ShapePair = -1;
    int m_Patch = -1;
    int m_Point = -1;
    uint32_t m_PatchesLeft = 0;
    uint32_t m_PointsLeft = 0;
};

class UserContactReport
{
public:
    virtual ~UserContactReport() {}
    virtual void onContactNotify(ContactPair& pair, uint32_t events) = 0;
};

// Joints. A joint ties actor 0 to actor 1 (null for the world); each actor's frame is given in
// that actor's own unscaled frame (the world's for a null actor): an anchor, an axis and a normal
// orthogonal to it.
enum JointType
{
    kJointRevolute = 0,
    kJointD6 = 1,
    kJointDistance = 2
};

enum JointState
{
    kJointUnbound = 0,
    kJointSimulating = 1,
    kJointBroken = 2
};

enum JointFlag
{
    kJointCollisionEnabled = 1
};

const float kLargestFloat = 3.4028235e38f;

struct JointDesc
{
    explicit JointDesc(JointType t) : type(t) {}
    virtual ~JointDesc() {}
    JointType type;
    Actor* actor[2] = {nullptr, nullptr};
    Vec3 localNormal[2] = {Vec3(1, 0, 0), Vec3(1, 0, 0)};
    Vec3 localAxis[2] = {Vec3(0, 0, 1), Vec3(0, 0, 1)};
    Vec3 localAnchor[2];
    // The force and torque beyond which the joint breaks.
    float maxForce = kLargestFloat;
    float maxTorque = kLargestFloat;
    void* userData = nullptr;
    uint32_t jointFlags = 0;
};

struct JointLimitDesc
{
    float value = 0;
    float restitution = 0;
    float hardness = 1;
};

struct JointLimitPairDesc
{
    JointLimitDesc low, high;
};

struct MotorDesc
{
    float velTarget = kLargestFloat;
    float maxForce = 0;
    bool freeSpin = false;
};

struct SpringDesc
{
    float spring = 0;
    float damper = 0;
    float targetValue = 0;
};

enum RevoluteFlag
{
    kRevoluteLimitEnabled = 1,
    kRevoluteMotorEnabled = 2,
    kRevoluteSpringEnabled = 4
};

struct RevoluteJointDesc : JointDesc
{
    RevoluteJointDesc() : JointDesc(kJointRevolute) {}
    JointLimitPairDesc limit;
    MotorDesc motor;
    SpringDesc spring;
    float projectionDistance = 1;
    float projectionAngle = 0.0872f;
    int projectionMode = 0;
    uint32_t flags = 0;
};

enum D6Motion
{
    kD6MotionLocked = 0,
    kD6MotionLimited = 1,
    kD6MotionFree = 2
};

enum D6Flag
{
    kD6SlerpDrive = 1
};

enum D6DriveType
{
    kD6DrivePosition = 1,
    kD6DriveVelocity = 2
};

struct JointLimitSoftDesc
{
    float value = 0;
    float restitution = 0;
    float spring = 0;
    float damping = 0;
};

struct JointLimitSoftPairDesc
{
    JointLimitSoftDesc low, high;
};

struct JointDriveDesc
{
    // D6DriveType bits: the position drive pulls with spring, the velocity drive with damping.
    uint32_t driveType = 0;
    float spring = 0;
    float damping = 0;
    float forceLimit = kLargestFloat;
};

// Twist turns about the frame's axis, swing 1 about its normal, swing 2 about axis x normal.
struct D6JointDesc : JointDesc
{
    D6JointDesc() : JointDesc(kJointD6) {}
    int xMotion = kD6MotionFree, yMotion = kD6MotionFree, zMotion = kD6MotionFree;
    int swing1Motion = kD6MotionFree, swing2Motion = kD6MotionFree, twistMotion = kD6MotionFree;
    JointLimitSoftDesc linearLimit;
    JointLimitSoftDesc swing1Limit;
    JointLimitSoftDesc swing2Limit;
    JointLimitSoftPairDesc twistLimit;
    JointDriveDesc xDrive, yDrive, zDrive;
    JointDriveDesc swingDrive, twistDrive, slerpDrive;
    Vec3 drivePosition;
    Quat driveOrientation;
    Vec3 driveLinearVelocity;
    Vec3 driveAngularVelocity;
    int projectionMode = 0;
    float projectionDistance = 0.1f;
    float projectionAngle = 0.0872f;
    uint32_t flags = 0;
};

enum DistanceFlag
{
    kDistanceMaxEnabled = 1,
    kDistanceMinEnabled = 2,
    kDistanceSpringEnabled = 4
};

// Keeps the two anchors between the minimum and maximum distance; the spring pulls them towards
// its target distance.
struct DistanceJointDesc : JointDesc
{
    DistanceJointDesc() : JointDesc(kJointDistance) {}
    float maxDistance = 0;
    float minDistance = 0;
    SpringDesc spring;
    uint32_t flags = 0;
};

class RevoluteJoint;
class D6Joint;
class DistanceJoint;

class Joint
{
public:
    virtual ~Joint() {}
    virtual JointType getType() const = 0;
    virtual int getState() const = 0;
    // Finite values; the kit breaks the joint when the step's force or torque goes beyond them.
    virtual void setBreakable(float maxForce, float maxTorque) = 0;
    virtual void getBreakable(float& maxForce, float& maxTorque) const = 0;
    virtual RevoluteJoint* isRevoluteJoint() { return nullptr; }
    virtual D6Joint* isD6Joint() { return nullptr; }
    virtual DistanceJoint* isDistanceJoint() { return nullptr; }
    void* userData = nullptr;
};

// saveToDesc answers every current setting; loadFromDesc applies a whole descriptor in place,
// actors and frames included.
class RevoluteJoint : public Joint
{
public:
    RevoluteJoint* isRevoluteJoint() override { return this; }
    virtual void saveToDesc(RevoluteJointDesc& desc) const = 0;
    virtual void loadFromDesc(const RevoluteJointDesc& desc) = 0;
    virtual void setLimits(const JointLimitPairDesc& limits) = 0;
    virtual void setMotor(const MotorDesc& motor) = 0;
    virtual void setSpring(const SpringDesc& spring) = 0;
    // Of actor 1 against actor 0, about the axis: radians and radians per second.
    virtual float getAngle() const = 0;
    virtual float getVelocity() const = 0;
    virtual void setFlags(uint32_t flags) = 0;
    virtual uint32_t getFlags() const = 0;
};

class D6Joint : public Joint
{
public:
    D6Joint* isD6Joint() override { return this; }
    virtual void saveToDesc(D6JointDesc& desc) const = 0;
    virtual void loadFromDesc(const D6JointDesc& desc) = 0;
    virtual void setDrivePosition(const Vec3& position) = 0;
    virtual void setDriveOrientation(const Quat& orientation) = 0;
    virtual void setDriveLinearVelocity(const Vec3& velocity) = 0;
    virtual void setDriveAngularVelocity(const Vec3& velocity) = 0;
};

class DistanceJoint : public Joint
{
public:
    DistanceJoint* isDistanceJoint() override { return this; }
    virtual void saveToDesc(DistanceJointDesc& desc) const = 0;
    virtual void loadFromDesc(const DistanceJointDesc& desc) = 0;
};

// Wheels: a ray down the suspension from the wheel's place (the top of its travel) finds the
// ground; a spring-damper pushes the body up, and two tyre curves give the forces along and across
// the wheel from how much it slips. The wheel spins under motor and brake torque and the ground's
// pull, with the inertia of a disc of its mass. Wheels take no part in contacts or queries.

// The tyre curve: rising straight from (0, 0) to (extremumSlip, extremumValue), then straight on to
// (asymptoteSlip, asymptoteValue) and flat from there, all times stiffnessFactor.
struct TireFunctionDesc
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;
};
// The curve's force for a slip of either sign (the sign carries over).
float EvaluateTireFunction(const TireFunctionDesc& curve, float slip);

enum WheelShapeFlag
{
    kWheelAxisContactNormal = 1,
    kWheelInputLongitudalSlipVelocity = 2,
    kWheelInputLateralSlipVelocity = 4
};

struct WheelShapeDesc : ShapeDesc
{
    WheelShapeDesc() : ShapeDesc(kShapeWheel) {}
    bool isValid() const override;
    float radius = 1;
    float suspensionTravel = 1;
    SpringDesc suspension;
    TireFunctionDesc longitudalTireForceFunction;
    TireFunctionDesc lateralTireForceFunction;
    float inverseWheelMass = 1;
    uint32_t wheelFlags = 0;
    float motorTorque = 0;
    float brakeTorque = 0;
    // Radians about the wheel's up axis.
    float steerAngle = 0;
};

// The wheel's ground contact of the last step.
struct WheelContactData
{
    Vec3 contactPoint;
    Vec3 contactNormal;
    Vec3 longitudalDirection;
    Vec3 lateralDirection;
    float contactForce = 0;
    float longitudalSlip = 0;
    float lateralSlip = 0;
    float longitudalImpulse = 0;
    float lateralImpulse = 0;
    uint16_t otherShapeMaterialIndex = 0;
    // How far down the travel the wheel's centre is.
    float contactPosition = 0;
};

class WheelShape : public Shape
{
public:
    WheelShape* isWheel() override { return this; }
    virtual void setRadius(float radius) = 0;
    virtual float getRadius() const = 0;
    virtual void setSuspensionTravel(float travel) = 0;
    virtual float getSuspensionTravel() const = 0;
    virtual void setSuspension(const SpringDesc& spring) = 0;
    virtual SpringDesc getSuspension() const = 0;
    virtual void setLongitudalTireForceFunction(const TireFunctionDesc& curve) = 0;
    virtual TireFunctionDesc getLongitudalTireForceFunction() const = 0;
    virtual void setLateralTireForceFunction(const TireFunctionDesc& curve) = 0;
    virtual TireFunctionDesc getLateralTireForceFunction() const = 0;
    virtual void setInverseWheelMass(float inverseMass) = 0;
    virtual float getInverseWheelMass() const = 0;
    virtual void setWheelFlags(uint32_t flags) = 0;
    virtual uint32_t getWheelFlags() const = 0;
    virtual void setMotorTorque(float torque) = 0;
    virtual float getMotorTorque() const = 0;
    virtual void setBrakeTorque(float torque) = 0;
    virtual float getBrakeTorque() const = 0;
    virtual void setSteerAngle(float angle) = 0;
    virtual float getSteerAngle() const = 0;
    // Radians a second about the axle.
    virtual void setAxleSpeed(float speed) = 0;
    virtual float getAxleSpeed() const = 0;
    // The shape under the wheel after the last step, with the contact; null in the air.
    virtual Shape* getContact(WheelContactData& contact) const = 0;
};

class UserNotify
{
public:
    virtual ~UserNotify() {}
    // True lets the kit release the broken joint itself; a joint kept stays broken.
    virtual bool onJointBreak(float breakingImpulse, Joint& brokenJoint) = 0;
    virtual void onWake(Actor** actors, uint32_t count) = 0;
    virtual void onSleep(Actor** actors, uint32_t count) = 0;
};

class Scene
{
public:
    virtual ~Scene() {}
    virtual void setGravity(const Vec3& gravity) = 0;
    virtual Vec3 getGravity() const = 0;
    virtual void setTiming(float maxTimestep, uint32_t maxIter, uint32_t method) = 0;
    virtual void setActorGroupPairFlags(uint16_t group1, uint16_t group2, uint32_t flags) = 0;
    virtual uint32_t getActorGroupPairFlags(uint16_t group1, uint16_t group2) const = 0;
    virtual void setGroupCollisionFlag(uint16_t group1, uint16_t group2, bool enable) = 0;
    virtual bool getGroupCollisionFlag(uint16_t group1, uint16_t group2) const = 0;
    virtual void setShapePairFlags(Shape& shapeA, Shape& shapeB, uint32_t flags) = 0;
    virtual uint32_t getShapePairFlags(Shape& shapeA, Shape& shapeB) const = 0;
    virtual Material* createMaterial(const MaterialDesc& desc) = 0;
    virtual void releaseMaterial(Material& material) = 0;
    virtual Material* getMaterialFromIndex(uint16_t index) = 0;
    // Cloths (PhysicsKitCloth.h); a scene that simulates none refuses them.
    virtual ClothActor* createCloth(const ClothDesc&) { return nullptr; }
    virtual void releaseCloth(ClothActor&) {}
    virtual uint32_t getNbCloths() const { return 0; }
    virtual ClothActor** getCloths() { return nullptr; }
    virtual Actor* createActor(const ActorDesc& desc) = 0;
    virtual void releaseActor(Actor& actor) = 0;
    virtual uint32_t getNbActors() const = 0;
    virtual Actor** getActors() = 0;
    virtual uint32_t getNbStaticShapes() const = 0;
    // Null for a descriptor the kit cannot build: no body on either side, or one actor twice.
    virtual Joint* createJoint(const JointDesc& desc) = 0;
    virtual void releaseJoint(Joint& joint) = 0;
    virtual uint32_t getNbJoints() const = 0;

    // The reports of a step reach these from inside fetchResults; null reports nothing.
    virtual void setUserTriggerReport(UserTriggerReport* report) = 0;
    virtual UserTriggerReport* getUserTriggerReport() const = 0;
    virtual void setUserContactReport(UserContactReport* report) = 0;
    virtual UserContactReport* getUserContactReport() const = 0;
    virtual void setUserNotify(UserNotify* notify) = 0;
    virtual UserNotify* getUserNotify() const = 0;

    // One step of the given length; the poses and reports are there once fetchResults answers
    // true. A step of length 0 moves nothing but still finds the contacts and triggers.
    virtual void simulate(float elapsedTime) = 0;
    virtual void flushStream() = 0;
    virtual void flushCaches() = 0;
    virtual bool fetchResults(uint32_t status, bool block) = 0;

    // Queries. A shape takes part when its group's bit is set in activeGroups and its actor is of
    // the asked kind; ray casts also skip shapes flagged kShapeDisableRaycasting.
    virtual Shape* raycastClosestShape(const Ray& ray, uint32_t shapesType, RaycastHit& hit, uint32_t activeGroups,
                                       float maxDistance, uint32_t hintFlags) const = 0;
    virtual bool raycastAnyShape(const Ray& ray, uint32_t shapesType, uint32_t activeGroups, float maxDistance) const = 0;
    // Hits in no particular order; the number reported.
    virtual uint32_t raycastAllShapes(const Ray& ray, UserRaycastReport& report, uint32_t shapesType,
                                      uint32_t activeGroups, float maxDistance, uint32_t hintFlags) const = 0;
    // The capsule moved along motion: with kSweepAllHits every touched shape (its first contact),
    // else the first one; at most nbShapes written, the number written returned.
    virtual uint32_t linearCapsuleSweep(const Capsule& capsule, const Vec3& motion, uint32_t flags, void* userData,
                                        uint32_t nbShapes, SweepQueryHit* shapes, uint32_t activeGroups) const = 0;
    // The same sweep, where the shapes of one actor need not be met (a controller's own capsule,
    // which the swept capsule starts inside of). A scene that cannot leave them out reports them.
    virtual uint32_t linearCapsuleSweepApartFrom(const Actor& actor, const Capsule& capsule, const Vec3& motion,
                                                 uint32_t flags, void* userData, uint32_t nbShapes, SweepQueryHit* shapes,
                                                 uint32_t activeGroups) const
    {
        (void)actor;
        return linearCapsuleSweep(capsule, motion, flags, userData, nbShapes, shapes, activeGroups);
    }
    // Shapes whose bounds touch the sphere (exactly touching ones only when accurate): written to
    // shapes (room for nbShapes) or handed to the report; the number found returned.
    virtual uint32_t overlapSphereShapes(const Sphere& sphere, uint32_t shapesType, uint32_t nbShapes, Shape** shapes,
                                         UserEntityReport* report, uint32_t activeGroups, bool accurate) const = 0;
    virtual uint32_t overlapAABBShapes(const Bounds3& bounds, uint32_t shapesType, uint32_t nbShapes, Shape** shapes,
                                       UserEntityReport* report, uint32_t activeGroups, bool accurate) const = 0;
    virtual bool checkOverlapSphere(const Sphere& sphere, uint32_t shapesType, uint32_t activeGroups) const = 0;
    virtual bool checkOverlapCapsule(const Capsule& capsule, uint32_t shapesType, uint32_t activeGroups) const = 0;
};

class PhysicsSDK
{
public:
    virtual ~PhysicsSDK() {}
    virtual bool setParameter(int parameter, float value) = 0;
    virtual float getParameter(int parameter) const = 0;
    virtual Scene* createScene(const SceneDesc& desc) = 0;
    virtual void releaseScene(Scene& scene) = 0;
    virtual CCDSkeleton* createCCDSkeleton(const SimpleTriangleMesh& mesh) = 0;
    virtual void releaseCCDSkeleton(CCDSkeleton& skeleton) = 0;
    // Meshes from cooked data; null for data that is not a whole, sound cooked mesh of the kind.
    virtual TriangleMesh* createTriangleMesh(const Stream& stream) = 0;
    virtual void releaseTriangleMesh(TriangleMesh& mesh) = 0;
    virtual ConvexMesh* createConvexMesh(const Stream& stream) = 0;
    virtual void releaseConvexMesh(ConvexMesh& mesh) = 0;
    virtual uint32_t getNbTriangleMeshes() const = 0;
    virtual uint32_t getNbConvexMeshes() const = 0;
    // Null for a description that is not valid.
    virtual HeightField* createHeightField(const HeightFieldDesc&) { return nullptr; }
    virtual void releaseHeightField(HeightField&) {}
    virtual uint32_t getNbHeightFields() const { return 0; }
    // Cloth meshes from data cooked by CookClothMesh; null for anything else.
    virtual ClothMesh* createClothMesh(const Stream&) { return nullptr; }
    virtual void releaseClothMesh(ClothMesh&) {}
    // Releases the SDK and everything it still holds.
    virtual void release() = 0;
};

// What the kit keeps beside its SDK factory; asked to let go of its resources once the SDK is
// released.
class KitGlobals
{
public:
    virtual ~KitGlobals() {}
    virtual void releaseResources() = 0;
};

// The kit's entry points. Null without memory or with a version other than kSDKVersion.
PhysicsSDK* CreatePhysicsSDK(uint32_t sdkVersion, Allocator* allocator, OutputStream* outputStream,
                             const PhysicsSDKDesc& desc, int* errorCode);
bool InitCooking(Allocator* allocator, OutputStream* outputStream);
void CloseCooking();
KitGlobals* GetKitGlobals();
// The cooker: our own cooked format into the stream (kMeshFlipNormals reverses the winding; a
// convex mesh keeps the points of the hull around its points). False for an unusable mesh.
bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream);
bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream);

// Lets the tests put a stand-in behind the entry points above; null entries go back to the
// Bullet kit.
struct KitEntryPoints
{
    PhysicsSDK* (*createPhysicsSDK)(uint32_t, Allocator*, OutputStream*, const PhysicsSDKDesc&, int*) = nullptr;
    bool (*initCooking)(Allocator*, OutputStream*) = nullptr;
    void (*closeCooking)() = nullptr;
    KitGlobals* (*getKitGlobals)() = nullptr;
    bool (*cookTriangleMesh)(const TriangleMeshDesc&, Stream&) = nullptr;
    bool (*cookConvexMesh)(const ConvexMeshDesc&, Stream&) = nullptr;
};
void SetKitEntryPoints(const KitEntryPoints& entryPoints);
}
