#pragma once
// Cloth in the physics kit: cloth meshes cooked into our own format and read back by the SDK, and
// cloths that a scene simulates over such a mesh. The kit writes a cloth's simulated mesh into
// buffers the caller owns (MeshData) every time the scene's results are fetched.
// Not thread-safe: one thread at a time per scene.

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKit
{
// The cloth's flag word.
enum ClothFlag
{
    kClothPressure = 0x1,
    kClothStatic = 0x2,
    kClothDisableCollision = 0x4,
    kClothSelfCollision = 0x8,
    kClothGravity = 0x20,
    kClothBending = 0x40,
    kClothDamping = 0x100,
    kClothCollisionTwoWay = 0x200,
    kClothTearable = 0x1000
};

enum ClothAttachmentFlag
{
    kClothAttachmentTwoWay = 0x1,
    kClothAttachmentTearable = 0x2
};

enum ClothMeshFlag
{
    kClothMesh16BitIndices = 0x2,
    kClothMeshTearable = 0x100
};

enum MeshDataFlag
{
    kMeshData16BitIndices = 0x1
};

struct ClothMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 0;
    uint32_t triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
    float weldingDistance = 0;
};

// Where the kit writes a cloth's simulated mesh: positions, normals, 16-bit triangle indices and,
// for a tearable cloth, the parent of every vertex (a torn-off vertex names the one it came from).
// The counts are written through their pointers; nothing beyond a buffer's maximum is written.
struct MeshData
{
    void* verticesPosBegin = nullptr;
    void* verticesNormalBegin = nullptr;
    uint32_t verticesPosByteStride = 0;
    uint32_t verticesNormalByteStride = 0;
    uint32_t maxVertices = 0;
    uint32_t* numVerticesPtr = nullptr;
    void* indicesBegin = nullptr;
    uint32_t indicesByteStride = 0;
    uint32_t maxIndices = 0;
    uint32_t* numIndicesPtr = nullptr;
    void* parentIndicesBegin = nullptr;
    uint32_t parentIndicesByteStride = 0;
    uint32_t maxParentIndices = 0;
    uint32_t* numParentIndicesPtr = nullptr;
    uint32_t flags = 0;
};

// How far a cloth vertex may stray from its constrained position (ClothActor::setConstrainPositions):
// after every step it lies within maxDistance of the point maxDistanceBias along its constrained
// normal from that position. A maxDistance of 0 pins it there. The collision-sphere pair is kept
// for the caller's layout; the kit does not use it.
struct ClothConstrainCoefficient
{
    float maxDistance = 0;
    float maxDistanceBias = 0;
    float collisionSphereRadius = 0;
    float collisionSphereDistance = 0;
};

class ClothMesh
{
public:
    virtual ~ClothMesh() {}
    virtual uint32_t getNbVertices() const = 0;
    virtual uint32_t getNbTriangles() const = 0;
    virtual const Vec3* getVertices() const = 0;
    virtual const uint16_t* getTriangles() const = 0;
    virtual bool isTearable() const = 0;
};

// The kit's defaults; the caller sets what it cares about.
struct ClothDesc
{
    ClothMesh* clothMesh = nullptr;
    Pose globalPose;
    float thickness = 0.01f;
    float selfCollisionThickness = 0.01f;
    float density = 1;
    float bendingStiffness = 1;
    float stretchingStiffness = 1;
    float dampingCoefficient = 0.5f;
    float friction = 0.5f;
    float pressure = 1;
    float tearFactor = 1.5f;
    float collisionResponseCoefficient = 0.2f;
    float attachmentResponseCoefficient = 0.2f;
    float attachmentTearFactor = 1.5f;
    uint32_t solverIterations = 5;
    Vec3 externalAcceleration;
    float wakeUpCounter = 0.4f;
    float sleepLinearVelocity = -1;
    MeshData meshData;
    uint16_t collisionGroup = 0;
    uint32_t flags = kClothGravity;
    void* userData = nullptr;
};

class ClothActor
{
public:
    virtual ~ClothActor() {}
    virtual void setBendingStiffness(float value) = 0;
    virtual float getBendingStiffness() const = 0;
    virtual void setStretchingStiffness(float value) = 0;
    virtual float getStretchingStiffness() const = 0;
    virtual void setDampingCoefficient(float value) = 0;
    virtual float getDampingCoefficient() const = 0;
    virtual void setThickness(float value) = 0;
    virtual float getThickness() const = 0;
    virtual void setSelfCollisionThickness(float value) = 0;
    virtual float getSelfCollisionThickness() const = 0;
    virtual void setFriction(float value) = 0;
    virtual float getFriction() const = 0;
    virtual void setPressure(float value) = 0;
    virtual float getPressure() const = 0;
    virtual void setTearFactor(float value) = 0;
    virtual float getTearFactor() const = 0;
    virtual void setCollisionResponseCoefficient(float value) = 0;
    virtual float getCollisionResponseCoefficient() const = 0;
    virtual void setAttachmentResponseCoefficient(float value) = 0;
    virtual float getAttachmentResponseCoefficient() const = 0;
    virtual void setAttachmentTearFactor(float value) = 0;
    virtual float getAttachmentTearFactor() const = 0;
    virtual float getDensity() const = 0;
    virtual void setFlags(uint32_t flags) = 0;
    virtual uint32_t getFlags() const = 0;
    // Acts in every step until the next call.
    virtual void setExternalAcceleration(const Vec3& acceleration) = 0;
    virtual Vec3 getExternalAcceleration() const = 0;
    virtual void wakeUp(float wakeCounterValue) = 0;
    virtual void putToSleep() = 0;
    virtual bool isSleeping() const = 0;
    // The vertices inside the shape follow it from then on.
    virtual void attachToShape(const Shape* shape, uint32_t attachmentFlags) = 0;
    virtual void detachFromShape(const Shape* shape) = 0;
    // A force on the vertices within radius of the position, fading with the distance.
    virtual void addDirectedForceAtPos(const Vec3& position, const Vec3& force, float radius, int mode) = 0;
    virtual ClothMesh* getClothMesh() const = 0;
    virtual uint32_t getNbParticles() const = 0;
    // Arrays of getNbParticles() elements at the given stride, read at once (the caller keeps
    // nothing alive). A vertex is held only once it has both coefficients and a constrained
    // position; until normals are given the bias acts along no direction.
    virtual void setConstrainCoefficients(const void* /*coefficients*/, uint32_t /*byteStride*/) {}
    virtual void setConstrainPositions(const void* /*positions*/, uint32_t /*byteStride*/) {}
    virtual void setConstrainNormals(const void* /*normals*/, uint32_t /*byteStride*/) {}
    // Moves every vertex to the given position and stops it there.
    virtual void setPositions(const void* /*positions*/, uint32_t /*byteStride*/) {}

    void* userData = nullptr;
};

// Cloth meshes cooked by CookClothMesh and their sound-data check, shared by the SDKs that read them.
struct CookedClothMeshData
{
    KitArray<Vec3> vertices;
    KitArray<uint16_t> triangles;
    bool tearable = false;
};
// Our format: dword magic "VCKC", dword version, dword flags, dword vertex count, dword triangle
// count, vertex count x three floats, triangle count x three 16-bit indices. False for an
// unusable mesh (no points, no triangles, a non-finite point, an index naming no vertex).
bool CookClothMesh(const ClothMeshDesc& desc, Stream& stream);
// False, with data left empty, for anything but a whole, sound cooked cloth mesh.
bool ReadCookedClothMesh(const Stream& stream, CookedClothMeshData& data);
}
