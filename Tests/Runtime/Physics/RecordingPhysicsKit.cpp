/*
 * Replaces the physics kit with fakes that write many of the calls they get as text into the list
 * behind Calls and answer getters from stored values, without simulating anything. Install resets
 * the shared state and sets the entry points, after which the engine gets a fake SDK, scenes from
 * the SDK, and actors, joints, cloths and materials from the scenes. Tests steer the fakes through
 * the free functions at the end; queued triggers, contacts and joint breaks are delivered by the
 * next fetchResults of the main scene. InstallCookingRecorder is a separate mode that records mesh
 * cooking and forwards it to the Bullet cookers.
 */
#include "Tests/Runtime/Physics/RecordingPhysicsKit.h"

#include "Platform/PhysicsKit/CookedMeshFormat.h"
#include "Platform/PhysicsKit/PhysicsKitCloth.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace RecordingPhysicsKit
{
// Inside the namespace, so the kit's names reach no file compiled after this one; the kit's own
// Ray and RaycastHit win over the engine's of the same name.
using namespace PhysicsKit;
using PhysicsKit::Ray;
using PhysicsKit::RaycastHit;

namespace
{
// Set by Install and read when the engine calls the entry points: SDK creation then returns null,
// or cooking start returns false. The call is recorded either way.
bool gFailSDK = false;
bool gFailCooking = false;

// The attribute makes the compiler check the arguments against the format string. It sits on a
// separate declaration because GCC does not accept it in this position on a definition.
std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed buffer, so a result longer than 511 characters is cut there. Text of open
// length, such as one entry per vertex, has to be joined from several calls.
std::string Text(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Cloth scenes are stepped on the job workers.
std::mutex gRecordMutex;

void Record(const std::string& call)
{
    // The lock covers the append alone. Calls hands out the list without it, so the list is to be
    // read when no stepping is under way.
    std::lock_guard<std::mutex> lock(gRecordMutex);
    Calls().push_back(call);
}

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class FakeScene;
// The second scene the SDK makes is the main one; the first, the inactive-actor scene.
const Scene* gInactiveScene = nullptr;

// The second triple is the direction and not an end point: a ray from the origin along z reads
// (0,0,0)->(0,0,1).
std::string RayText(const Ray& ray)
{
    return Text("(%g,%g,%g)->(%g,%g,%g)", ray.orig.x, ray.orig.y, ray.orig.z, ray.dir.x, ray.dir.y, ray.dir.z);
}

// Answers from a stored descriptor. Only a full loadFromDesc leaves a record; the single-value
// setters change the descriptor silently. The index is fixed at construction and equals the
// material's place in the scene's list.
class FakeMaterial final : public Material
{
public:
    FakeMaterial(uint16_t index, const MaterialDesc& desc) : m_Index(index), m_Desc(desc) {}
    uint16_t getMaterialIndex() override { return m_Index; }
    void loadFromDesc(const MaterialDesc& desc) override
    {
        Record(Text("loadFromDesc %u", m_Index));
        m_Desc = desc;
    }
    void saveToDesc(MaterialDesc& desc) const override { desc = m_Desc; }
    void setDynamicFriction(float v) override { m_Desc.dynamicFriction = v; }
    void setStaticFriction(float v) override { m_Desc.staticFriction = v; }
    void setRestitution(float v) override { m_Desc.restitution = v; }
    void setDynamicFrictionV(float v) override { m_Desc.dynamicFrictionV = v; }
    void setStaticFrictionV(float v) override { m_Desc.staticFrictionV = v; }
    void setDirOfAnisotropy(const Vec3& d) override { m_Desc.dirOfAnisotropy = d; }
    void setFlags(uint32_t flags) override { m_Desc.flags = flags; }
    uint32_t getFlags() const override { return m_Desc.flags; }
    void setFrictionCombineMode(int mode) override { m_Desc.frictionCombineMode = mode; }
    void setRestitutionCombineMode(int mode) override { m_Desc.restitutionCombineMode = mode; }

private:
    uint16_t m_Index;
    MaterialDesc m_Desc;
};

// Keeps its size and words; loads and region updates are recorded.
class FakeHeightField final : public HeightField
{
public:
    // Calls Load and not loadFromDesc, so creating a field adds no loadFromDesc line; the SDK
    // records the creation itself.
    explicit FakeHeightField(const HeightFieldDesc& desc) { Load(desc); }
    bool loadFromDesc(const HeightFieldDesc& desc) override
    {
        Record(Text("heightField loadFromDesc rows=%u columns=%u", desc.nbRows, desc.nbColumns));
        Load(desc);
        return true;
    }
    bool updateRegion(uint32_t row, uint32_t column, uint32_t rows, uint32_t columns, const void* samples,
                      uint32_t stride) override
    {
        Record(Text("heightField updateRegion at=%u,%u size=%ux%u stride=%u", row, column, rows, columns, stride));
        // The sum is taken in 64 bits so that it cannot wrap: row 4294967295 with 2 rows gives
        // 4294967297 and is rejected, where 32 bits would give 1. A rejected update is already
        // recorded, but the stored words stay as they were.
        if (uint64_t(row) + rows > m_Rows || uint64_t(column) + columns > m_Columns)
            return false;
        // Copies one row at a time because the two sides have different row lengths: source rows
        // lie stride bytes apart, stored rows m_Columns words apart. In a field of 10 columns an
        // update at row 2, column 3 starts at word 23.
        for (uint32_t r = 0; r < rows; ++r)
            std::memcpy(&m_Words[size_t(row + r) * m_Columns + column], static_cast<const uint8_t*>(samples) + size_t(r) * stride,
                        size_t(columns) * 4);
        return true;
    }
    uint32_t getNbRows() const override { return m_Rows; }
    uint32_t getNbColumns() const override { return m_Columns; }
    uint32_t getSample(uint32_t row, uint32_t column) const override
    {
        // A sample outside the field reads as 0, so a test cannot tell it from a stored 0 without
        // checking the size.
        return row < m_Rows && column < m_Columns ? m_Words[size_t(row) * m_Columns + column] : 0;
    }
    uint32_t getReferenceCount() const override { return 0; }

private:
    // Packs the samples into one row-major array of 4-byte words, dropping any padding between
    // them. With a sampleStride of 8, word 3 comes from byte 24. The caller's samples are not
    // needed after this.
    void Load(const HeightFieldDesc& desc)
    {
        m_Rows = desc.nbRows;
        m_Columns = desc.nbColumns;
        m_Words.assign(size_t(m_Rows) * m_Columns, 0);
        for (size_t k = 0; k < m_Words.size(); ++k)
            std::memcpy(&m_Words[k], static_cast<const uint8_t*>(desc.samples) + k * desc.sampleStride, 4);
    }
    uint32_t m_Rows = 0;
    uint32_t m_Columns = 0;
    std::vector<uint32_t> m_Words;
};

class FakeActor;

// Keeps the settings that shapes of different types share and drops the geometry, so its bounds
// shrink to the single point of its pose and queries against it miss. Local and global pose are
// one field: setting either changes what both getters return, and the actor's pose is not added.
class FakeShape final : public Shape
{
public:
    FakeShape(FakeActor& actor, const ShapeDesc& desc)
        : m_Actor(actor), m_Type(desc.type), m_Pose(desc.localPose), m_Flags(desc.shapeFlags), m_Group(desc.group),
          m_Material(desc.materialIndex), m_Skeleton(desc.ccdSkeleton)
    {
        userData = desc.userData;
    }
    Actor& getActor() const override;
    ShapeType getType() const override { return m_Type; }
    void setGroup(uint16_t group) override { m_Group = group; }
    uint16_t getGroup() const override { return m_Group; }
    // The flag is a mask, so several bits can be set or cleared at once: with flags 0x5, clearing
    // 0x1 leaves 0x4.
    void setFlag(uint32_t flag, bool value) override { m_Flags = value ? (m_Flags | flag) : (m_Flags & ~flag); }
    bool getFlag(uint32_t flag) const override { return (m_Flags & flag) != 0; }
    void setLocalPose(const Pose& pose) override { m_Pose = pose; }
    Pose getLocalPose() const override { return m_Pose; }
    void setGlobalPose(const Pose& pose) override { m_Pose = pose; }
    Pose getGlobalPose() const override { return m_Pose; }
    void setMaterial(uint16_t index) override { m_Material = index; }
    uint16_t getMaterial() const override { return m_Material; }
    void getWorldBounds(Bounds3& bounds) const override { bounds.min = bounds.max = m_Pose.t; }
    bool raycast(const Ray&, float, uint32_t, RaycastHit&, bool) const override { return false; }
    bool checkOverlapSphere(const Sphere&) const override { return false; }
    void setCCDSkeleton(CCDSkeleton* skeleton) override { m_Skeleton = skeleton; }
    CCDSkeleton* getCCDSkeleton() const override { return m_Skeleton; }

private:
    FakeActor& m_Actor;
    ShapeType m_Type;
    Pose m_Pose;
    uint32_t m_Flags;
    uint16_t m_Group;
    uint16_t m_Material;
    CCDSkeleton* m_Skeleton;
};

std::string VecText(const Vec3& v)
{
    return Text("%g,%g,%g", v.x, v.y, v.z);
}

// While set, any scene returns null for an actor with a body, which lets a test see how its caller
// copes. Static actors are not affected.
bool gRefuseBodies = false;
// The number, counted from 1, of the static actor to refuse. The running count is raised before it
// is compared, so 0 matches no actor and means that none is refused.
int gRefusedStaticActor = 0;
int gStaticActorsMade = 0;
uint32_t gSweepHits = 0;

// What a static actor's height-field and capsule descriptions carry.
void RecordStaticShape(const ShapeDesc& desc, const Pose& actorPose, uint16_t actorGroup)
{
    // The type tag picks the downcast, so it must agree with the real type of the descriptor.
    // Shapes of other types add no line.
    if (desc.type == kShapeHeightField)
    {
        const HeightFieldShapeDesc& h = static_cast<const HeightFieldShapeDesc&>(desc);
        // The scales are written with eight digits instead of the usual six, so that small
        // differences in how they were computed show up in the record.
        Record(Text("heightFieldShape scales=%.8g,%.8g,%.8g highBits=%u hole=%u meshFlags=%u flags=%u group=%u material=%u",
                    h.heightScale, h.rowScale, h.columnScale, unsigned(h.materialIndexHighBits), unsigned(h.holeMaterial),
                    h.meshFlags, h.shapeFlags, unsigned(h.group), unsigned(h.materialIndex)));
    }
    else if (desc.type == kShapeCapsule)
    {
        const CapsuleShapeDesc& c = static_cast<const CapsuleShapeDesc&>(desc);
        Record(Text("capsuleShape radius=%g height=%g flags=%u group=%u material=%u at=%s actorGroup=%u", c.radius, c.height,
                    c.shapeFlags, unsigned(c.group), unsigned(c.materialIndex), VecText(actorPose.t).c_str(), unsigned(actorGroup)));
    }
}

// Borrowed pointers: both shapes must still exist when the main scene's next fetch reports them.
struct InjectedTrigger
{
    Shape* trigger;
    Shape* other;
    uint32_t status;
};
// The joint must stay alive until the fetch that reports it. One that is still queued when Install
// runs next is deleted there.
struct InjectedBreak
{
    float impulse;
    Joint* joint;
};
// The three queues wait here until the main scene is fetched, which takes them all at once.
// Install empties them as well, so events left by one test do not reach the next.
std::vector<InjectedTrigger> gTriggers;
std::vector<InjectedContact> gContacts;
std::vector<InjectedBreak> gBreaks;

// A wheel keeps its settings and records what reaches them; its contact is what a test gives it.
class FakeWheelShape final : public WheelShape
{
public:
    // Copies the whole wheel descriptor, while pose, flags, group and material also get members of
    // their own. Later changes to those four go to the members, so their copies inside m_Desc keep
    // the values from creation.
    FakeWheelShape(FakeActor& actor, const WheelShapeDesc& desc)
        : m_Actor(actor), m_Pose(desc.localPose), m_Flags(desc.shapeFlags), m_Group(desc.group),
          m_Material(desc.materialIndex), m_Desc(desc)
    {
        userData = desc.userData;
    }
    Actor& getActor() const override;
    ShapeType getType() const override { return kShapeWheel; }
    void setGroup(uint16_t group) override { m_Group = group; }
    uint16_t getGroup() const override { return m_Group; }
    void setFlag(uint32_t flag, bool value) override { m_Flags = value ? (m_Flags | flag) : (m_Flags & ~flag); }
    bool getFlag(uint32_t flag) const override { return (m_Flags & flag) != 0; }
    // Recorded, unlike the same call on a plain shape, but with the translation alone; a changed
    // rotation does not show in the line. setGlobalPose writes the same field without a record.
    void setLocalPose(const Pose& pose) override
    {
        Record(Text("wheel setLocalPose %s", VecText(pose.t).c_str()));
        m_Pose = pose;
    }
    Pose getLocalPose() const override { return m_Pose; }
    void setGlobalPose(const Pose& pose) override { m_Pose = pose; }
    Pose getGlobalPose() const override { return m_Pose; }
    void setMaterial(uint16_t index) override { m_Material = index; }
    uint16_t getMaterial() const override { return m_Material; }
    void getWorldBounds(Bounds3& bounds) const override { bounds.min = bounds.max = m_Pose.t; }
    bool raycast(const Ray&, float, uint32_t, RaycastHit&, bool) const override { return false; }
    bool checkOverlapSphere(const Sphere&) const override { return false; }
    void setCCDSkeleton(CCDSkeleton*) override {}
    CCDSkeleton* getCCDSkeleton() const override { return nullptr; }

    // The recorded wheel setters add a line for each call, even when the value is the same as
    // before, so a test can tell whether a setting was sent again. setWheelFlags and setAxleSpeed
    // store their value without a line.
    void setRadius(float v) override { Record(Text("wheel setRadius %g", v)); m_Desc.radius = v; }
    float getRadius() const override { return m_Desc.radius; }
    void setSuspensionTravel(float v) override { Record(Text("wheel setSuspensionTravel %g", v)); m_Desc.suspensionTravel = v; }
    float getSuspensionTravel() const override { return m_Desc.suspensionTravel; }
    void setSuspension(const SpringDesc& v) override
    {
        Record(Text("wheel setSuspension %g,%g,%g", v.spring, v.damper, v.targetValue));
        m_Desc.suspension = v;
    }
    SpringDesc getSuspension() const override { return m_Desc.suspension; }
    void setLongitudalTireForceFunction(const TireFunctionDesc& v) override
    {
        Record("wheel setLongitudalTireForceFunction " + CurveText(v));
        m_Desc.longitudalTireForceFunction = v;
    }
    TireFunctionDesc getLongitudalTireForceFunction() const override { return m_Desc.longitudalTireForceFunction; }
    void setLateralTireForceFunction(const TireFunctionDesc& v) override
    {
        Record("wheel setLateralTireForceFunction " + CurveText(v));
        m_Desc.lateralTireForceFunction = v;
    }
    TireFunctionDesc getLateralTireForceFunction() const override { return m_Desc.lateralTireForceFunction; }
    void setInverseWheelMass(float v) override { Record(Text("wheel setInverseWheelMass %g", v)); m_Desc.inverseWheelMass = v; }
    float getInverseWheelMass() const override { return m_Desc.inverseWheelMass; }
    void setWheelFlags(uint32_t v) override { m_Desc.wheelFlags = v; }
    uint32_t getWheelFlags() const override { return m_Desc.wheelFlags; }
    void setMotorTorque(float v) override { Record(Text("wheel setMotorTorque %g", v)); m_Desc.motorTorque = v; }
    float getMotorTorque() const override { return m_Desc.motorTorque; }
    void setBrakeTorque(float v) override { Record(Text("wheel setBrakeTorque %g", v)); m_Desc.brakeTorque = v; }
    float getBrakeTorque() const override { return m_Desc.brakeTorque; }
    // Eight digits keep rounding differences in the angle visible that %g would hide.
    void setSteerAngle(float v) override { Record(Text("wheel setSteerAngle %.8g", v)); m_Desc.steerAngle = v; }
    float getSteerAngle() const override { return m_Desc.steerAngle; }
    void setAxleSpeed(float v) override { m_AxleSpeed = v; }
    float getAxleSpeed() const override { return m_AxleSpeed; }
    Shape* getContact(WheelContactData& contact) const override
    {
        // The output is filled only when there is a contact. With a null result the caller's
        // structure keeps whatever it held before the call.
        if (m_ContactShape != nullptr)
            contact = m_Contact;
        return m_ContactShape;
    }

    // Static and public because the actor also uses it to write the curves of a descriptor, before
    // any wheel exists. The order is extremum slip and value, asymptote slip and value, then
    // stiffness.
    static std::string CurveText(const TireFunctionDesc& c)
    {
        return Text("%g,%g,%g,%g,%g", c.extremumSlip, c.extremumValue, c.asymptoteSlip, c.asymptoteValue, c.stiffnessFactor);
    }

    // Null means the wheel is off the ground, which is how it starts. SetWheelContact sets this
    // and the contact data together.
    Shape* m_ContactShape = nullptr;
    WheelContactData m_Contact;

private:
    FakeActor& m_Actor;
    Pose m_Pose;
    uint32_t m_Flags;
    uint16_t m_Group;
    uint16_t m_Material;
    WheelShapeDesc m_Desc;
    float m_AxleSpeed = 0;
};

// Keeps what it is told and answers it back; the body's calls are recorded.
class FakeActor final : public Actor
{
public:
    // A body descriptor makes the actor dynamic for its whole life, and it is copied, so the
    // caller may drop it afterwards. Shapes listed in the actor descriptor are built directly, so
    // they leave no createShape line and their userData is carried over by the shape.
    FakeActor(Scene& scene, const ActorDesc& desc) : m_Scene(scene), m_Dynamic(desc.body != nullptr), m_Pose(desc.globalPose)
    {
        userData = desc.userData;
        if (desc.body != nullptr)
            m_Body = *desc.body;
        for (const ShapeDesc* shape : desc.shapes)
            m_Shapes.push_back(new FakeShape(*this, *shape));
    }
    // The actor owns its shapes, so pointers to them end with it.
    ~FakeActor() override
    {
        for (Shape* shape : m_Shapes)
            delete shape;
    }
    Scene& getScene() const override { return m_Scene; }
    Shape* createShape(const ShapeDesc& desc) override
    {
        // Only shapes added to a dynamic actor get this line. A wheel's two wheelDesc lines below
        // are written for static actors as well.
        if (m_Dynamic)
        {
            const Pose& p = desc.localPose;
            Record(Text("createShape type=%d at=%s flags=0x%X skeleton=%d", int(desc.type), VecText(p.t).c_str(),
                        desc.shapeFlags, int(desc.ccdSkeleton != nullptr)));
        }
        // Wheels need a fake of their own because their settings, contact and recorded setters go
        // beyond a plain shape. The settings are recorded in two lines: the numbers first, then
        // both tire curves.
        if (desc.type == kShapeWheel)
        {
            const WheelShapeDesc& w = static_cast<const WheelShapeDesc&>(desc);
            Record(Text("wheelDesc radius=%g travel=%g spring=%g,%g,%g invMass=%g flags=%u motor=%g brake=%g steer=%g "
                        "material=%u trigger=%d",
                        w.radius, w.suspensionTravel, w.suspension.spring, w.suspension.damper, w.suspension.targetValue,
                        w.inverseWheelMass, w.wheelFlags, w.motorTorque, w.brakeTorque, w.steerAngle,
                        unsigned(w.materialIndex), int((w.shapeFlags & kShapeTriggerEnable) != 0)));
            Record("wheelDesc long=" + FakeWheelShape::CurveText(w.longitudalTireForceFunction) +
                   " lat=" + FakeWheelShape::CurveText(w.lateralTireForceFunction));
            m_Shapes.push_back(new FakeWheelShape(*this, w));
            return m_Shapes.back();
        }
        m_Shapes.push_back(new FakeShape(*this, desc));
        return m_Shapes.back();
    }
    void releaseShape(Shape& shape) override
    {
        if (m_Dynamic)
            Record("releaseShape");
        // The shape must belong to this actor: otherwise the search yields the end of the list,
        // which must not be erased. The pointer leaves the list before the shape is deleted, and
        // the shapes after it move down by one place.
        m_Shapes.erase(std::find(m_Shapes.begin(), m_Shapes.end(), &shape));
        delete &shape;
    }
    uint32_t getNbShapes() const override { return uint32_t(m_Shapes.size()); }
    // Points into the actor's own list, so creating or releasing a shape can make the result
    // stale. A loop that releases shapes has to ask again or work on a copy.
    Shape* const* getShapes() const override { return m_Shapes.data(); }
    void setGroup(uint16_t group) override { m_Group = group; }
    uint16_t getGroup() const override { return m_Group; }
    bool isDynamic() const override { return m_Dynamic; }
    void wakeUp(float value) override { Record(Text("wakeUp %.8g", value)); }
    // A positive mass wins; otherwise a positive density is doubled, as if the shapes had a volume
    // of 2; with neither, the mass stays. So density 0 and mass 5 give 5, and density 3 and mass 0
    // give 6. The real shapes are not looked at, which keeps the expected number simple. The
    // result is false for a static actor.
    bool updateMassFromShapes(float density, float mass) override
    {
        Record(Text("updateMassFromShapes %g %g", density, mass));
        if (mass > 0)
            m_Body.mass = mass;
        else if (density > 0)
            m_Body.mass = density * 2;
        return m_Dynamic;
    }
    float getMass() const override { return m_Body.mass; }
    // Moves of a static actor take effect but leave no line; only those of a dynamic one are
    // recorded, and with the position alone.
    void setGlobalPose(const Pose& pose) override
    {
        if (m_Dynamic)
            Record(Text("setGlobalPose %s", VecText(pose.t).c_str()));
        m_Pose = pose;
    }
    Pose getGlobalPose() const override { return m_Pose; }
    void setGlobalPosition(const Vec3& position) override
    {
        if (m_Dynamic)
            Record(Text("setGlobalPosition %s", VecText(position).c_str()));
        m_Pose.t = position;
    }
    void setGlobalOrientationQuat(const Quat& q) override
    {
        if (m_Dynamic)
            Record(Text("setGlobalOrientationQuat %g,%g,%g,%g", q.x, q.y, q.z, q.w));
        // The rotation has a field of its own, which getGlobalOrientationQuat answers from.
        // Setting a whole pose does not change it, and setting it does not change the stored pose.
        m_Rotation = q;
    }
    bool saveBodyToDesc(BodyDesc& desc) const override
    {
        // Recorded although it only reads, so a test can see how often the engine fetches the body
        // back. The descriptor is filled for a static actor too, and the result tells whether it
        // means anything.
        Record("saveBodyToDesc");
        desc = m_Body;
        return m_Dynamic;
    }
    void setGlobalOrientation(const Mat33&) override { Record("setGlobalOrientation"); }
    Vec3 getGlobalPosition() const override { return m_Pose.t; }
    Quat getGlobalOrientationQuat() const override { return m_Rotation; }
    // The move calls record their target and nothing more. As no step carries the move out,
    // getGlobalPose and getGlobalPosition go on returning the old place until a set call changes
    // it.
    void moveGlobalPose(const Pose& pose) override { Record(Text("moveGlobalPose %s", VecText(pose.t).c_str())); }
    void moveGlobalPosition(const Vec3& p) override { Record(Text("moveGlobalPosition %s", VecText(p).c_str())); }
    void moveGlobalOrientation(const Mat33&) override { Record("moveGlobalOrientation"); }
    void moveGlobalOrientationQuat(const Quat& q) override
    {
        Record(Text("moveGlobalOrientationQuat %g,%g,%g,%g", q.x, q.y, q.z, q.w));
    }
    void raiseBodyFlag(uint32_t flags) override
    {
        Record(Text("raiseBodyFlag 0x%X", flags));
        // Adds bits to those already raised, so flags given at creation stay up. The record shows
        // just the bits passed in, not the resulting set.
        m_Body.flags |= flags;
    }
    void clearBodyFlag(uint32_t flags) override
    {
        Record(Text("clearBodyFlag 0x%X", flags));
        m_Body.flags &= ~flags;
    }
    // True only when each bit of the mask is raised: with flags 0x1, asking for 0x3 gives false. A
    // shape's getFlag differs, as there one matching bit is enough.
    bool readBodyFlag(uint32_t flags) const override { return (m_Body.flags & flags) == flags; }
    void raiseActorFlag(uint32_t flags) override { m_ActorFlags |= flags; }
    void clearActorFlag(uint32_t flags) override { m_ActorFlags &= ~flags; }
    bool readActorFlag(uint32_t flags) const override { return (m_ActorFlags & flags) == flags; }
    void setMass(float mass) override
    {
        Record(Text("setMass %g", mass));
        m_Body.mass = mass;
    }
    void setCMassOffsetLocalPosition(const Vec3& p) override
    {
        Record(Text("setCMassOffsetLocalPosition %s", VecText(p).c_str()));
        m_Body.massLocalPose.t = p;
    }
    void setCMassOffsetLocalOrientation(const Mat33&) override { Record("setCMassOffsetLocalOrientation"); }
    void setMassSpaceInertiaTensor(const Vec3& v) override
    {
        Record(Text("setMassSpaceInertiaTensor %s", VecText(v).c_str()));
        m_Body.massSpaceInertia = v;
    }
    Vec3 getCMassLocalPosition() const override { return m_Body.massLocalPose.t; }
    Mat33 getCMassLocalOrientation() const override { return Mat33(); }
    Vec3 getCMassGlobalPosition() const override
    {
        const Vec3& c = m_Body.massLocalPose.t;
        // The offset is added without turning it by the actor's rotation. A position of (1,2,3)
        // with an offset of (0,1,0) gives (1,3,3).
        return Vec3(m_Pose.t.x + c.x, m_Pose.t.y + c.y, m_Pose.t.z + c.z);
    }
    Vec3 getMassSpaceInertiaTensor() const override { return m_Body.massSpaceInertia; }
    void setLinearDamping(float d) override
    {
        Record(Text("setLinearDamping %g", d));
        m_Body.linearDamping = d;
    }
    float getLinearDamping() const override { return m_Body.linearDamping; }
    void setAngularDamping(float d) override
    {
        Record(Text("setAngularDamping %g", d));
        m_Body.angularDamping = d;
    }
    float getAngularDamping() const override { return m_Body.angularDamping; }
    void setLinearVelocity(const Vec3& v) override
    {
        Record(Text("setLinearVelocity %s", VecText(v).c_str()));
        m_Body.linearVelocity = v;
    }
    Vec3 getLinearVelocity() const override { return m_Body.linearVelocity; }
    void setAngularVelocity(const Vec3& v) override
    {
        Record(Text("setAngularVelocity %s", VecText(v).c_str()));
        m_Body.angularVelocity = v;
    }
    Vec3 getAngularVelocity() const override { return m_Body.angularVelocity; }
    // This setter and those down to the motion threshold store their value without a record, so a
    // test checks them through the getters.
    void setMaxAngularVelocity(float v) override { m_Body.maxAngularVelocity = v; }
    float getMaxAngularVelocity() const override { return m_Body.maxAngularVelocity; }
    void setSolverIterationCount(uint32_t n) override { m_Body.solverIterationCount = n; }
    uint32_t getSolverIterationCount() const override { return m_Body.solverIterationCount; }
    void setSleepLinearVelocity(float v) override { m_Body.sleepLinearVelocity = v; }
    float getSleepLinearVelocity() const override { return m_Body.sleepLinearVelocity; }
    void setSleepAngularVelocity(float v) override { m_Body.sleepAngularVelocity = v; }
    float getSleepAngularVelocity() const override { return m_Body.sleepAngularVelocity; }
    void setCCDMotionThreshold(float v) override { m_Body.CCDMotionThreshold = v; }
    float getCCDMotionThreshold() const override { return m_Body.CCDMotionThreshold; }
    bool isSleeping() const override { return m_Sleeping; }
    // Changed by SetSleeping alone. wakeUp and putToSleep on an actor add a line but leave this as
    // it is, so a test decides what isSleeping answers.
    bool m_Sleeping = false;
    void putToSleep() override { Record("putToSleep"); }
    // Force and torque calls are recorded but change no velocity, so reading the velocity after a
    // push still gives the last value that was set.
    void addForce(const Vec3& f, int mode, bool wake) override
    {
        Record(Text("addForce %s mode=%d wake=%d", VecText(f).c_str(), mode, int(wake)));
    }
    void addLocalForce(const Vec3& f, int mode, bool wake) override
    {
        Record(Text("addLocalForce %s mode=%d wake=%d", VecText(f).c_str(), mode, int(wake)));
    }
    void addTorque(const Vec3& t, int mode, bool wake) override
    {
        Record(Text("addTorque %s mode=%d wake=%d", VecText(t).c_str(), mode, int(wake)));
    }
    void addLocalTorque(const Vec3& t, int mode, bool wake) override
    {
        Record(Text("addLocalTorque %s mode=%d wake=%d", VecText(t).c_str(), mode, int(wake)));
    }
    void addForceAtPos(const Vec3& f, const Vec3& p, int mode, bool wake) override
    {
        Record(Text("addForceAtPos %s at %s mode=%d wake=%d", VecText(f).c_str(), VecText(p).c_str(), mode, int(wake)));
    }
    // The point is ignored and so is the angular velocity: each point of the body moves with the
    // linear velocity that was set.
    Vec3 getPointVelocity(const Vec3&) const override { return m_Body.linearVelocity; }
    Vec3 getLocalPointVelocity(const Vec3&) const override { return m_Body.linearVelocity; }
    // Reports the set number of hits on its first shape, as far as there is room, each at t 0.5.
    uint32_t linearSweep(const Vec3& motion, uint32_t flags, void* data, uint32_t room, SweepQueryHit* hits) override
    {
        Record(Text("linearSweep %s flags=%u user=%d room=%u", VecText(motion).c_str(), flags, int(data != nullptr), room));
        // Never writes past the caller's array: with room 4 and 10 hits asked for, 4 are written
        // and 4 is returned. The record above still shows the room that was offered.
        const uint32_t count = std::min(room, gSweepHits);
        for (uint32_t i = 0; i < count; ++i)
        {
            hits[i] = SweepQueryHit();
            hits[i].t = 0.5f;
            hits[i].hitShape = m_Shapes.empty() ? nullptr : m_Shapes[0];
            // The face number and the x coordinate both carry the index, so the hits can be told
            // apart and their order checked: three hits lie at x 0, 1 and 2.
            hits[i].faceID = i;
            hits[i].point = Vec3(float(i), 0, 0);
            hits[i].normal = Vec3(0, 1, 0);
        }
        return count;
    }

private:
    // The scene that made the actor and owns it, so the reference is valid for as long as the
    // actor is.
    Scene& m_Scene;
    bool m_Dynamic;
    Pose m_Pose;
    Quat m_Rotation;
    BodyDesc m_Body;
    uint32_t m_ActorFlags = 0;
    uint16_t m_Group = 0;
    // Owned by the actor: filled from the descriptor and by createShape, emptied by releaseShape
    // and the destructor.
    std::vector<Shape*> m_Shapes;
};

// Defined down here because turning a FakeActor reference into an Actor reference needs the
// complete class, which the shape classes above do not have yet.
Actor& FakeShape::getActor() const
{
    return m_Actor;
}

Actor& FakeWheelShape::getActor() const
{
    return m_Actor;
}


std::string VecArg(const Vec3& v)
{
    return Text("%g,%g,%g", v.x, v.y, v.z);
}

// Keeps its descriptor and answers it back; the setters are recorded.
#define RECORDING_JOINT_COMMON(DescType, Name)                                                                          \
public:                                                                                                                \
    explicit Recording##Name(const DescType& desc) : m_Desc(desc) { userData = desc.userData; }                      \
    JointType getType() const override { return m_Desc.type; }                                                        \
    int getState() const override { return m_State; }                                                                 \
    void setBreakable(float force, float torque) override                                                             \
    {                                                                                                                  \
        Record(Text("setBreakable %.9g %.9g", force, torque));                                                         \
        m_Desc.maxForce = force;                                                                                       \
        m_Desc.maxTorque = torque;                                                                                     \
    }                                                                                                                  \
    void getBreakable(float& force, float& torque) const override                                                     \
    {                                                                                                                  \
        force = m_Desc.maxForce;                                                                                       \
        torque = m_Desc.maxTorque;                                                                                     \
    }                                                                                                                  \
    void saveToDesc(DescType& desc) const override                                                                    \
    {                                                                                                                  \
        desc = m_Desc;                                                                                                 \
        desc.userData = userData;                                                                                      \
    }                                                                                                                  \
    void loadFromDesc(const DescType& desc) override                                                                  \
    {                                                                                                                  \
        Record("loadFromDesc " #Name);                                                                                 \
        m_Desc = desc;                                                                                                 \
        userData = desc.userData;                                                                                      \
    }                                                                                                                  \
    DescType m_Desc;                                                                                                   \
    int m_State = kJointSimulating;

// The macro supplies the descriptor, the state and the break limits; the setters here write into
// the same descriptor, so saveToDesc returns the latest values. userData is taken from the joint
// itself when saving, so a change made after creation is seen too.
class RecordingRevoluteJoint final : public RevoluteJoint
{
    RECORDING_JOINT_COMMON(RevoluteJointDesc, RevoluteJoint)
    void setLimits(const JointLimitPairDesc& l) override
    {
        // Lower limit first, then the upper one, each as value/restitution/hardness.
        Record(Text("setLimits %g/%g/%g %g/%g/%g", l.low.value, l.low.restitution, l.low.hardness, l.high.value,
                    l.high.restitution, l.high.hardness));
        m_Desc.limit = l;
    }
    void setMotor(const MotorDesc& motor) override
    {
        Record(Text("setMotor %g %g %d", motor.velTarget, motor.maxForce, int(motor.freeSpin)));
        m_Desc.motor = motor;
    }
    void setSpring(const SpringDesc& spring) override
    {
        Record(Text("setSpring %g %g %g", spring.spring, spring.damper, spring.targetValue));
        m_Desc.spring = spring;
    }
    // A quarter turn, turning at half a turn a second.
    float getAngle() const override { return 1.5707964f; }
    float getVelocity() const override { return 3.1415927f; }
    // Replaces the whole set of flags, unlike raiseBodyFlag on an actor, so the recorded number is
    // the complete new state.
    void setFlags(uint32_t flags) override
    {
        Record(Text("setFlags %u", flags));
        m_Desc.flags = flags;
    }
    uint32_t getFlags() const override { return m_Desc.flags; }
};

// Drive targets are stored and recorded but move nothing. Limits and motions have no setters here;
// they change through loadFromDesc, which swaps the whole descriptor.
class RecordingD6Joint final : public D6Joint
{
    RECORDING_JOINT_COMMON(D6JointDesc, D6Joint)
    void setDrivePosition(const Vec3& v) override
    {
        Record("setDrivePosition " + VecArg(v));
        m_Desc.drivePosition = v;
    }
    void setDriveOrientation(const Quat& q) override
    {
        Record(Text("setDriveOrientation %g,%g,%g,%g", q.x, q.y, q.z, q.w));
        m_Desc.driveOrientation = q;
    }
    void setDriveLinearVelocity(const Vec3& v) override
    {
        Record("setDriveLinearVelocity " + VecArg(v));
        m_Desc.driveLinearVelocity = v;
    }
    void setDriveAngularVelocity(const Vec3& v) override
    {
        Record("setDriveAngularVelocity " + VecArg(v));
        m_Desc.driveAngularVelocity = v;
    }
};

// Has no setters beyond the common ones, so a changed distance or spring arrives through
// loadFromDesc.
class RecordingDistanceJoint final : public DistanceJoint
{
    RECORDING_JOINT_COMMON(DistanceJointDesc, DistanceJoint)
};
#undef RECORDING_JOINT_COMMON

const char* JointTypeName(JointType type)
{
    // A type that is neither revolute nor D6 counts as a distance joint, which matches the last
    // branch of createJoint. A new joint type needs a change in both places.
    return type == kJointRevolute ? "revolute" : type == kJointD6 ? "D6" : "distance";
}
// Takes over the cooked data and does not change it, so the pointers it hands out last as long as
// the mesh. Triangles are a flat list of 16-bit indices, three to a triangle: 12 indices make 4
// triangles.
class FakeClothMesh final : public ClothMesh
{
public:
    explicit FakeClothMesh(CookedClothMeshData data) : m_Data(std::move(data)) {}
    uint32_t getNbVertices() const override { return uint32_t(m_Data.vertices.size()); }
    uint32_t getNbTriangles() const override { return uint32_t(m_Data.triangles.size() / 3); }
    const Vec3* getVertices() const override { return m_Data.vertices.data(); }
    const uint16_t* getTriangles() const override { return m_Data.triangles.data(); }
    bool isTearable() const override { return m_Data.tearable; }

private:
    CookedClothMeshData m_Data;
};

// Keeps the mesh it was made from and writes it back into the receive buffers at every fetch,
// with the vertices and triangles an injected tear adds.
class FakeCloth final : public ClothActor
{
public:
    // The mesh must not be null; createCloth checks that first. Vertices and indices are copied so
    // that tearing one cloth leaves the shared mesh and other cloths made from it alone.
    explicit FakeCloth(const ClothDesc& desc) : m_Desc(desc)
    {
        userData = desc.userData;
        const ClothMesh& mesh = *desc.clothMesh;
        m_Positions.assign(mesh.getVertices(), mesh.getVertices() + mesh.getNbVertices());
        m_Indices.assign(mesh.getTriangles(), mesh.getTriangles() + 3 * mesh.getNbTriangles());
        // At first each vertex is its own parent, so three vertices have parents 0, 1 and 2.
        // Vertices added by a tear name the vertex they were split from instead.
        m_Parents.resize(m_Positions.size());
        for (size_t i = 0; i < m_Parents.size(); ++i)
            m_Parents[i] = uint16_t(i);
    }
#define FAKE_CLOTH_VALUE(Name, field)                                                                                    \
    void set##Name(float value) override                                                                                 \
    {                                                                                                                    \
        Record(Text("cloth.set" #Name " %g", value));                                                                    \
        m_Desc.field = value;                                                                                            \
    }                                                                                                                    \
    float get##Name() const override { return m_Desc.field; }
    // Each of these lines makes a recorded setter and a getter for one descriptor field.
    // BendingStiffness set to 0.5 is recorded as "cloth.setBendingStiffness 0.5". Density is left
    // out because it has a getter but no setter.
    FAKE_CLOTH_VALUE(BendingStiffness, bendingStiffness)
    FAKE_CLOTH_VALUE(StretchingStiffness, stretchingStiffness)
    FAKE_CLOTH_VALUE(DampingCoefficient, dampingCoefficient)
    FAKE_CLOTH_VALUE(Thickness, thickness)
    FAKE_CLOTH_VALUE(SelfCollisionThickness, selfCollisionThickness)
    FAKE_CLOTH_VALUE(Friction, friction)
    FAKE_CLOTH_VALUE(Pressure, pressure)
    FAKE_CLOTH_VALUE(TearFactor, tearFactor)
    FAKE_CLOTH_VALUE(CollisionResponseCoefficient, collisionResponseCoefficient)
    FAKE_CLOTH_VALUE(AttachmentResponseCoefficient, attachmentResponseCoefficient)
    FAKE_CLOTH_VALUE(AttachmentTearFactor, attachmentTearFactor)
#undef FAKE_CLOTH_VALUE
    float getDensity() const override { return m_Desc.density; }
    void setFlags(uint32_t flags) override
    {
        Record(Text("cloth.setFlags 0x%X", flags));
        m_Desc.flags = flags;
    }
    uint32_t getFlags() const override { return m_Desc.flags; }
    void setExternalAcceleration(const Vec3& a) override
    {
        // Eight digits instead of six, so that a sum or product computed by the engine can be
        // compared closely.
        Record(Text("cloth.setExternalAcceleration %.8g %.8g %.8g", a.x, a.y, a.z));
        m_Desc.externalAcceleration = a;
    }
    Vec3 getExternalAcceleration() const override { return m_Desc.externalAcceleration; }
    void wakeUp(float value) override
    {
        // The wake time is written as its bit pattern, so that the exact constant can be checked.
        // Unlike an actor, a cloth really changes its sleep state here and in putToSleep.
        Record(Text("cloth.wakeUp 0x%08X", Bits(value)));
        m_Sleeping = false;
    }
    void putToSleep() override
    {
        Record("cloth.putToSleep");
        m_Sleeping = true;
    }
    bool isSleeping() const override { return m_Sleeping; }
    void attachToShape(const Shape* shape, uint32_t flags) override
    {
        // Attachments are recorded and then forgotten, so nothing is held in place and detaching a
        // shape that was not attached works the same way.
        Record(Text("cloth.attachToShape shape=%d flags=0x%X", int(shape != nullptr), flags));
    }
    void detachFromShape(const Shape* shape) override { Record(Text("cloth.detachFromShape shape=%d", int(shape != nullptr))); }
    void addDirectedForceAtPos(const Vec3& p, const Vec3& f, float radius, int mode) override
    {
        Record(Text("cloth.addDirectedForceAtPos at %g,%g,%g force %g,%g,%g radius %g mode %d", p.x, p.y, p.z, f.x, f.y,
                    f.z, radius, mode));
    }
    ClothMesh* getClothMesh() const override { return m_Desc.clothMesh; }
    uint32_t getNbParticles() const override { return uint32_t(m_Positions.size()); }
    // The coefficients as "maxDistance/bias" per vertex; positions and normals by their first.
    void setConstrainCoefficients(const void* values, uint32_t stride) override
    {
        // The line is joined from one piece per vertex, so the length limit of Text applies to
        // each piece and not to the whole.
        std::string text = Text("cloth.setConstrainCoefficients stride=%u", stride);
        for (size_t i = 0; i < m_Positions.size(); ++i)
        {
            ClothConstrainCoefficient c;
            // There must be one coefficient for each current particle, stride bytes apart,
            // including the particles that tears have added. memcpy makes the read valid for any
            // alignment of the caller's buffer.
            std::memcpy(&c, static_cast<const uint8_t*>(values) + i * stride, sizeof c);
            text += Text(" %g/%g", c.maxDistance, c.maxDistanceBias);
        }
        Record(text);
    }
    void setConstrainPositions(const void* values, uint32_t stride) override
    {
        Record(Text("cloth.setConstrainPositions stride=%u %s", stride, FirstVector(values, stride).c_str()));
    }
    void setConstrainNormals(const void* values, uint32_t stride) override
    {
        Record(Text("cloth.setConstrainNormals stride=%u %s", stride, FirstVector(values, stride).c_str()));
    }
    // The fake simulates nothing: the vertices stay where they are put.
    void setPositions(const void* values, uint32_t stride) override
    {
        Record(Text("cloth.setPositions stride=%u %s", stride, FirstVector(values, stride).c_str()));
        // Takes three floats, 12 bytes, from the start of each element. With a stride of 24 it
        // reads the position and steps over the 12 bytes that follow.
        for (size_t i = 0; i < m_Positions.size(); ++i)
            std::memcpy(&m_Positions[i], static_cast<const uint8_t*>(values) + i * stride, 12);
    }
    std::string FirstVector(const void* values, uint32_t stride) const
    {
        (void)stride;
        // A cloth without vertices may come with no data to read, so the buffer is not touched and
        // a dash is recorded.
        if (m_Positions.empty())
            return "-";
        float v[3];
        std::memcpy(v, values, sizeof v);
        return Text("%g,%g,%g", v[0], v[1], v[2]);
    }

    // Adds one copy of each named vertex and appends the new triangles; existing triangles keep
    // their indices. With 4 vertices, parents 1 and 3 add vertices 4 and 5 in the places of 1 and
    // 3, so newIndices can refer to 4 and 5. Each parent must name a vertex that exists by then.
    void Tear(const std::vector<uint16_t>& parents, const std::vector<uint16_t>& newIndices)
    {
        for (uint16_t parent : parents)
        {
            // Appending an element of the same vector is allowed: the library has to copy it
            // properly even when the storage moves.
            m_Positions.push_back(m_Positions[parent]);
            m_Parents.push_back(parent);
        }
        m_Indices.insert(m_Indices.end(), newIndices.begin(), newIndices.end());
    }
    // What the kit writes at a fetch: no more than each buffer holds.
    void WriteBack() const
    {
        const MeshData& d = m_Desc.meshData;
        // The counts reported back are the clamped ones: 5 particles with a maxVertices of 4 write
        // 4 vertices and report 4. A test can use this to tear a cloth beyond the room its owner
        // left.
        const uint32_t vertices = std::min<uint32_t>(uint32_t(m_Positions.size()), d.maxVertices);
        for (uint32_t i = 0; i < vertices; ++i)
        {
            std::memcpy(static_cast<uint8_t*>(d.verticesPosBegin) + size_t(i) * d.verticesPosByteStride, &m_Positions[i], 12);
            if (d.verticesNormalBegin != nullptr)
            {
                // No normals are computed, so each one points straight up. The buffer is optional,
                // and a null pointer skips it.
                const Vec3 up(0, 1, 0);
                std::memcpy(static_cast<uint8_t*>(d.verticesNormalBegin) + size_t(i) * d.verticesNormalByteStride, &up, 12);
            }
        }
        if (d.numVerticesPtr != nullptr)
            *d.numVerticesPtr = vertices;
        // This counts single indices and not triangles, so a limit that is no multiple of 3 can
        // cut a triangle short. Each index is two bytes.
        const uint32_t indices = std::min<uint32_t>(uint32_t(m_Indices.size()), d.maxIndices);
        for (uint32_t i = 0; i < indices; ++i)
            std::memcpy(static_cast<uint8_t*>(d.indicesBegin) + size_t(i) * d.indicesByteStride, &m_Indices[i], 2);
        if (d.numIndicesPtr != nullptr)
            *d.numIndicesPtr = indices;
        // The parent list is optional, and its count is written only along with it. After a tear
        // it lets the reader find which vertex an added one was split from.
        if (d.parentIndicesBegin != nullptr)
        {
            const uint32_t parents = std::min<uint32_t>(uint32_t(m_Parents.size()), d.maxParentIndices);
            for (uint32_t i = 0; i < parents; ++i)
                std::memcpy(static_cast<uint8_t*>(d.parentIndicesBegin) + size_t(i) * d.parentIndicesByteStride,
                            &m_Parents[i], 2);
            if (d.numParentIndicesPtr != nullptr)
                *d.numParentIndicesPtr = parents;
        }
    }

    ClothDesc m_Desc;
    bool m_Sleeping = false;

private:
    std::vector<Vec3> m_Positions;
    std::vector<uint16_t> m_Indices;
    std::vector<uint16_t> m_Parents;
};

bool gRefuseCloths = false;

class FakeScene final : public Scene
{
public:
    // Material 0 exists from the start with default settings, so the first one created through
    // createMaterial gets index 1.
    FakeScene() { m_Materials.emplace_back(new FakeMaterial(0, MaterialDesc())); }
    ~FakeScene() override
    {
        // Whatever was not released goes with the scene, joints before the actors they connect.
        // The materials are held by unique_ptr and go after this body.
        for (Joint* joint : m_Joints)
            delete joint;
        for (Actor* actor : m_Actors)
            delete actor;
        for (FakeCloth* cloth : m_Cloths)
            delete cloth;
    }
    ClothActor* createCloth(const ClothDesc& d) override
    {
        const MeshData& m = d.meshData;
        Record(Text("createCloth mesh=%d flags=0x%X group=%u thickness=%g,%g bending=%g stretching=%g damping=%g "
                    "density=%g pressure=%g friction=%g response=%g attachmentResponse=%g attachmentTear=%g tear=%g "
                    "vertices=%u indices=%u parents=%u normals=%d meshFlags=%u user=%d",
                    int(d.clothMesh != nullptr), d.flags, d.collisionGroup, d.thickness, d.selfCollisionThickness,
                    d.bendingStiffness, d.stretchingStiffness, d.dampingCoefficient, d.density, d.pressure, d.friction,
                    d.collisionResponseCoefficient, d.attachmentResponseCoefficient, d.attachmentTearFactor,
                    d.tearFactor, m.maxVertices, m.maxIndices, m.maxParentIndices, int(m.verticesNormalBegin != nullptr),
                    m.flags, int(d.userData != nullptr)));
        // The line above is written first, so a refused cloth still shows what it was asked to be.
        if (d.clothMesh == nullptr || gRefuseCloths)
            return nullptr;
        m_Cloths.push_back(new FakeCloth(d));
        return m_Cloths.back();
    }
    void releaseCloth(ClothActor& cloth) override
    {
        Record("releaseCloth");
        // The cloth must be one of this scene's, since erasing a pointer that is not found is not
        // allowed. Deleting it also ends any use of the reference passed in.
        m_Cloths.erase(std::find(m_Cloths.begin(), m_Cloths.end(), &cloth));
        delete &cloth;
    }
    uint32_t getNbCloths() const override { return uint32_t(m_Cloths.size()); }
    ClothActor** getCloths() override { return reinterpret_cast<ClothActor**>(m_Cloths.data()); }
    void setGravity(const Vec3& g) override
    {
        Record(Text("setGravity %g %g %g", g.x, g.y, g.z));
        m_Gravity = g;
    }
    Vec3 getGravity() const override { return m_Gravity; }
    void setTiming(float maxTimestep, uint32_t maxIter, uint32_t method) override
    {
        Record(Text("setTiming %g %u %u", maxTimestep, maxIter, method));
    }
    // The flags are recorded and not kept; getActorGroupPairFlags answers 0 whatever was set.
    // Checks have to go through the record.
    void setActorGroupPairFlags(uint16_t a, uint16_t b, uint32_t flags) override
    {
        Record(Text("setActorGroupPairFlags %u %u %u", a, b, flags));
    }
    uint32_t getActorGroupPairFlags(uint16_t, uint16_t) const override { return 0; }
    void setGroupCollisionFlag(uint16_t a, uint16_t b, bool enable) override
    {
        Record(Text("setGroupCollisionFlag %u %u %d", a, b, int(enable)));
        // A pair is erased in both orders before it may be added, so the setting does not depend
        // on order and at most one entry remains: disabling 3,5 and then enabling 5,3 lets the
        // groups collide again.
        m_Disabled.erase({a, b});
        m_Disabled.erase({b, a});
        if (!enable)
            m_Disabled.insert({a, b});
    }
    bool getGroupCollisionFlag(uint16_t a, uint16_t b) const override
    {
        // A pair collides unless it was disabled in either order, so groups that were never
        // mentioned collide.
        return m_Disabled.count({a, b}) == 0 && m_Disabled.count({b, a}) == 0;
    }
    void setShapePairFlags(Shape&, Shape&, uint32_t flags) override { Record(Text("setShapePairFlags %u", flags)); }
    uint32_t getShapePairFlags(Shape&, Shape&) const override { return 0; }
    Material* createMaterial(const MaterialDesc& desc) override
    {
        Record(Text("createMaterial flags=%u dir=%g,%g,%g", desc.flags, desc.dirOfAnisotropy.x, desc.dirOfAnisotropy.y,
                    desc.dirOfAnisotropy.z));
        // The index is the length of the list before the append, which keeps each material's index
        // equal to its place and makes getMaterialFromIndex a plain lookup.
        m_Materials.emplace_back(new FakeMaterial(uint16_t(m_Materials.size()), desc));
        return m_Materials.back().get();
    }
    // The material stays in the list, because erasing it would shift later ones away from their
    // indices. Its index is not handed out again, and looking it up still finds it.
    void releaseMaterial(Material& material) override { Record(Text("releaseMaterial %u", material.getMaterialIndex())); }
    Material* getMaterialFromIndex(uint16_t index) override
    {
        return index < m_Materials.size() ? m_Materials[index].get() : nullptr;
    }
    Actor* createActor(const ActorDesc& desc) override
    {
        if (desc.body != nullptr)
        {
            // The line says which scene was asked, so a test can check that a body moves between
            // the main and the inactive scene. It is written before the refusal, which it shows as
            // refused=1.
            const BodyDesc& b = *desc.body;
            Record(Text("createActor %s body mass=%g inertia=%s flags=0x%X damping=%g,%g iterations=%u refused=%d",
                        this == gInactiveScene ? "inactive" : "main", b.mass, VecText(b.massSpaceInertia).c_str(), b.flags,
                        b.linearDamping, b.angularDamping, b.solverIterationCount, int(gRefuseBodies)));
            if (gRefuseBodies)
                return nullptr;
        }
        else
        {
            // The count runs over the scenes together, from the last Install or RefuseStaticActor.
            // After RefuseStaticActor(2) the first static actor is made, the second is refused and
            // the third is made again.
            ++gStaticActorsMade;
            const bool refused = gStaticActorsMade == gRefusedStaticActor;
            Record(Text("createActor %s static%s", this == gInactiveScene ? "inactive" : "main", refused ? " refused" : ""));
            // The shapes are recorded even when the actor is refused, so their descriptions can be
            // compared with those of a later attempt.
            for (const ShapeDesc* shape : desc.shapes)
                RecordStaticShape(*shape, desc.globalPose, desc.group);
            if (refused)
                return nullptr;
        }
        m_Actors.push_back(new FakeActor(*this, desc));
        return m_Actors.back();
    }
    void releaseActor(Actor& actor) override
    {
        // Recorded first because the text reads the actor, which is deleted two lines further on
        // together with its shapes. The actor must belong to this scene.
        Record(Text("releaseActor %s", actor.isDynamic() ? "body" : "static"));
        m_Actors.erase(std::find(m_Actors.begin(), m_Actors.end(), &actor));
        delete &actor;
    }
    void setUserTriggerReport(UserTriggerReport* report) override { m_TriggerReport = report; }
    UserTriggerReport* getUserTriggerReport() const override { return m_TriggerReport; }
    void setUserContactReport(UserContactReport* report) override { m_ContactReport = report; }
    UserContactReport* getUserContactReport() const override { return m_ContactReport; }
    void setUserNotify(UserNotify* notify) override { m_Notify = notify; }
    UserNotify* getUserNotify() const override { return m_Notify; }
    // Records the step and moves nothing. The scene name is appended only for the inactive scene,
    // so a main scene line ends after the number.
    void simulate(float elapsed) override { Record(Text("simulate %g%s", elapsed, Which())); }
    void flushStream() override { Record(Text("flushStream%s", Which())); }
    void flushCaches() override { Record(Text("flushCaches%s", Which())); }
    bool fetchResults(uint32_t status, bool block) override
    {
        Record(Text("fetchResults %u %d%s", status, int(block), Which()));
        // The inactive scene stops here, leaving the queued events for the main scene. Without
        // this, whichever scene was fetched first would take them.
        if (this == gInactiveScene)
            return true;
        // Cloth buffers are filled before any report goes out, so a callback already sees the new
        // vertices and counts.
        for (FakeCloth* cloth : m_Cloths)
            cloth->WriteBack();
        // The queues are swapped into local lists before the callbacks run. A callback that
        // injects another event adds it for the next fetch and does not disturb the loop; the
        // order of delivery is triggers, contacts, breaks.
        std::vector<InjectedTrigger> triggers;
        triggers.swap(gTriggers);
        std::vector<InjectedContact> contacts;
        contacts.swap(gContacts);
        std::vector<InjectedBreak> breaks;
        breaks.swap(gBreaks);
        if (m_TriggerReport != nullptr)
            for (const InjectedTrigger& t : triggers)
                m_TriggerReport->onTrigger(*t.trigger, *t.other, t.status);
        if (m_ContactReport != nullptr)
            for (const InjectedContact& c : contacts)
            {
                // The pair points into the queued contact and not at copies, so a report that
                // wants to keep points or shape pairs has to copy them during the call.
                ContactPair pair;
                pair.actors[0] = c.actors[0];
                pair.actors[1] = c.actors[1];
                pair.sumNormalForce = c.normalForce;
                pair.sumFrictionForce = c.frictionForce;
                pair.shapePairs = c.shapePairs.data();
                pair.shapePairCount = uint32_t(c.shapePairs.size());
                pair.patches = c.patches.data();
                pair.points = c.points.data();
                m_ContactReport->onContactNotify(pair, c.events);
            }
        // The listener's answer decides who ends the joint: on true it is taken off the scene's
        // list and deleted here, so the listener must not use it afterwards; on false it is left
        // as it is.
        for (const InjectedBreak& b : breaks)
            if (m_Notify != nullptr && m_Notify->onJointBreak(b.impulse, *b.joint))
            {
                ForgetJoint(*b.joint);
                delete b.joint;
            }
        return true;
    }
    uint32_t getNbActors() const override { return uint32_t(m_Actors.size()); }
    Actor** getActors() override { return m_Actors.data(); }
    uint32_t getNbStaticShapes() const override { return 0; }
    Joint* createJoint(const JointDesc& desc) override
    {
        Record(Text("createJoint %s", JointTypeName(desc.type)));
        Joint* joint = nullptr;
        // The descriptor's type decides both the cast and the fake that is made, so it has to
        // match the object passed in. Any type other than the first two is read as a distance
        // joint.
        if (desc.type == kJointRevolute)
            joint = new RecordingRevoluteJoint(static_cast<const RevoluteJointDesc&>(desc));
        else if (desc.type == kJointD6)
            joint = new RecordingD6Joint(static_cast<const D6JointDesc&>(desc));
        else
            joint = new RecordingDistanceJoint(static_cast<const DistanceJointDesc&>(desc));
        m_Joints.push_back(joint);
        return joint;
    }
    void releaseJoint(Joint& joint) override
    {
        Record(Text("releaseJoint %s", JointTypeName(joint.getType())));
        ForgetJoint(joint);
        delete &joint;
    }
    // Accepts a joint that is not in the list, unlike the release calls for actors and cloths. A
    // joint from NewLooseJoint belongs to no scene, yet it can still be broken or released through
    // one.
    void ForgetJoint(Joint& joint)
    {
        auto found = std::find(m_Joints.begin(), m_Joints.end(), &joint);
        if (found != m_Joints.end())
            m_Joints.erase(found);
    }
    uint32_t getNbJoints() const override { return uint32_t(m_Joints.size()); }

    // Queries find nothing; what they were asked is what counts.
    Shape* raycastClosestShape(const Ray& ray, uint32_t shapes, RaycastHit&, uint32_t groups, float distance,
                               uint32_t hints) const override
    {
        // The distance is written as bits, so an infinite length shows as 0x7F800000 and no digits
        // are lost. The hit output is left untouched, as null already says there is none.
        Record(Text("raycastClosestShape %s shapes=%u groups=0x%X distance=0x%08X hints=0x%X", RayText(ray).c_str(), shapes,
                    groups, Bits(distance), hints));
        return nullptr;
    }
    bool raycastAnyShape(const Ray& ray, uint32_t shapes, uint32_t groups, float distance) const override
    {
        Record(Text("raycastAnyShape %s shapes=%u groups=0x%X distance=0x%08X", RayText(ray).c_str(), shapes, groups,
                    Bits(distance)));
        return false;
    }
    uint32_t raycastAllShapes(const Ray& ray, UserRaycastReport&, uint32_t shapes, uint32_t groups, float distance,
                              uint32_t hints) const override
    {
        // The report object is not called, so the caller's callback sees no hits and the count is
        // 0.
        Record(Text("raycastAllShapes %s shapes=%u groups=0x%X distance=0x%08X hints=0x%X", RayText(ray).c_str(), shapes,
                    groups, Bits(distance), hints));
        return 0;
    }
    uint32_t linearCapsuleSweep(const Capsule& c, const Vec3& motion, uint32_t flags, void* userData, uint32_t room,
                                SweepQueryHit*, uint32_t groups) const override
    {
        // Both segment ends, radius and motion are in the line, so the conversion from the
        // engine's capsule can be checked by numbers. The hit array is not written.
        Record(Text("linearCapsuleSweep (%g,%g,%g)-(%g,%g,%g) r=%g motion=%g,%g,%g flags=%u user=%d room=%u groups=0x%X",
                    c.segment.p0.x, c.segment.p0.y, c.segment.p0.z, c.segment.p1.x, c.segment.p1.y, c.segment.p1.z,
                    c.radius, motion.x, motion.y, motion.z, flags, int(userData != nullptr), room, groups));
        return 0;
    }
    uint32_t overlapSphereShapes(const Sphere& s, uint32_t shapes, uint32_t room, Shape** buffer, UserEntityReport* report,
                                 uint32_t groups, bool accurate) const override
    {
        // Whether a buffer or a report was given is recorded as 0 or 1, as addresses would differ
        // from run to run.
        Record(Text("overlapSphereShapes (%g,%g,%g) r=%g shapes=%u room=%u buffer=%d report=%d groups=0x%X accurate=%d",
                    s.center.x, s.center.y, s.center.z, s.radius, shapes, room, int(buffer != nullptr),
                    int(report != nullptr), groups, int(accurate)));
        return 0;
    }
    uint32_t overlapAABBShapes(const Bounds3&, uint32_t shapes, uint32_t room, Shape** buffer, UserEntityReport* report,
                               uint32_t groups, bool accurate) const override
    {
        // The box itself is not in the line, so a test can check the filters and the room here but
        // not the bounds.
        Record(Text("overlapAABBShapes shapes=%u room=%u buffer=%d report=%d groups=0x%X accurate=%d", shapes, room,
                    int(buffer != nullptr), int(report != nullptr), groups, int(accurate)));
        return 0;
    }
    bool checkOverlapSphere(const Sphere& s, uint32_t shapes, uint32_t groups) const override
    {
        Record(Text("checkOverlapSphere (%g,%g,%g) r=%g shapes=%u groups=0x%X", s.center.x, s.center.y, s.center.z,
                    s.radius, shapes, groups));
        return false;
    }
    bool checkOverlapCapsule(const Capsule& c, uint32_t shapes, uint32_t groups) const override
    {
        Record(Text("checkOverlapCapsule (%g,%g,%g)-(%g,%g,%g) r=%g shapes=%u groups=0x%X", c.segment.p0.x,
                    c.segment.p0.y, c.segment.p0.z, c.segment.p1.x, c.segment.p1.y, c.segment.p1.z, c.radius, shapes,
                    groups));
        return false;
    }

private:
    // The main scene adds nothing, and the other one adds a word with a leading space, so the text
    // can be appended directly to a format.
    const char* Which() const { return this == gInactiveScene ? " inactive" : ""; }
    UserTriggerReport* m_TriggerReport = nullptr;
    UserContactReport* m_ContactReport = nullptr;
    UserNotify* m_Notify = nullptr;
    Vec3 m_Gravity;
    // Holds the disabled pairs only, as collision is the default. A pair sits here in the order it
    // was given, which is why lookups try both.
    std::set<std::pair<uint16_t, uint16_t>> m_Disabled;
    // Held by pointer so that a material handed out earlier stays where it is when the list grows.
    std::vector<std::unique_ptr<FakeMaterial>> m_Materials;
    std::vector<Actor*> m_Actors;
    std::vector<Joint*> m_Joints;
    std::vector<FakeCloth*> m_Cloths;
};

class FakeSDK final : public PhysicsSDK
{
public:
    ~FakeSDK() override
    {
        // The scenes are deleted in the body, before the members: their cloths still point at the
        // cloth meshes held below.
        for (Scene* scene : m_Scenes)
            delete scene;
    }
    bool setParameter(int parameter, float value) override
    {
        Record(Text("setParameter %d %g", parameter, value));
        m_Parameters[parameter] = value;
        return true;
    }
    float getParameter(int parameter) const override
    {
        auto found = m_Parameters.find(parameter);
        // A parameter that was not set reads as 0, not as a default of the real kit.
        return found != m_Parameters.end() ? found->second : 0.0f;
    }
    Scene* createScene(const SceneDesc& d) override
    {
        // The scene descriptor goes into one line, with the time step as bits so that a constant
        // can be matched exactly. No field but the record uses these values: gravity has to be set
        // on the scene to be read back.
        Record(Text("createScene gravity=%g,%g,%g maxTimestep=0x%08X maxIter=%u method=%u flags=%u subdivision=%u "
                    "static=%u dynamic=%u rebuild=%u threads=%u,%u,%u priorities=%u,%u,%u tail=%u,%g,%u,%u",
                    d.gravity.x, d.gravity.y, d.gravity.z, Bits(d.maxTimestep), d.maxIter, d.timeStepMethod, d.flags,
                    d.subdivisionLevel, d.staticStructure, d.dynamicStructure, d.dynamicTreeRebuildRateHint,
                    d.internalThreadCount, d.backgroundThreadCount, d.simThreadMask, d.simThreadPriority,
                    d.workerThreadPriority, d.backgroundThreadPriority, d.solverBatchSize, d.solverSleepThreshold,
                    d.reserved, d.maxActorGroups));
        m_Scenes.push_back(new FakeScene());
        // Decided by the length of the list after the append, so a scene made while no other
        // exists takes this role. The order in which the engine creates its two scenes therefore
        // matters to each record that names a scene.
        if (m_Scenes.size() == 1)
            gInactiveScene = m_Scenes.back();
        return m_Scenes.back();
    }
    void releaseScene(Scene& scene) override
    {
        Record("releaseScene");
        m_Scenes.erase(std::find(m_Scenes.begin(), m_Scenes.end(), &scene));
        delete &scene;
    }
    // Skeletons, triangle meshes and convex meshes are not offered: creating one returns null
    // without a record, and the counts stay 0.
    CCDSkeleton* createCCDSkeleton(const SimpleTriangleMesh&) override { return nullptr; }
    void releaseCCDSkeleton(CCDSkeleton&) override {}
    TriangleMesh* createTriangleMesh(const Stream&) override { return nullptr; }
    void releaseTriangleMesh(TriangleMesh&) override {}
    ConvexMesh* createConvexMesh(const Stream&) override { return nullptr; }
    void releaseConvexMesh(ConvexMesh&) override {}
    uint32_t getNbTriangleMeshes() const override { return 0; }
    uint32_t getNbConvexMeshes() const override { return 0; }
    HeightField* createHeightField(const HeightFieldDesc& desc) override
    {
        Record(Text("createHeightField rows=%u columns=%u stride=%u", desc.nbRows, desc.nbColumns, desc.sampleStride));
        // The request is recorded before it is checked, so an invalid description leaves a line
        // and then gives null.
        if (!desc.isValid())
            return nullptr;
        m_HeightFields.emplace_back(new FakeHeightField(desc));
        return m_HeightFields.back().get();
    }
    void releaseHeightField(HeightField& field) override
    {
        Record("releaseHeightField");
        // Erasing the entry also deletes the field, as the list owns it. The field must come from
        // this SDK, since a failed search must not be erased.
        m_HeightFields.erase(std::find_if(m_HeightFields.begin(), m_HeightFields.end(),
                                          [&](const std::unique_ptr<FakeHeightField>& f) { return f.get() == &field; }));
    }
    uint32_t getNbHeightFields() const override { return uint32_t(m_HeightFields.size()); }
    ClothMesh* createClothMesh(const Stream& stream) override
    {
        CookedClothMeshData data;
        // The stream is read before the line is written, because the counts come from it. A failed
        // read still leaves a line, with whatever the data held by then, and returns null.
        const bool read = ReadCookedClothMesh(stream, data);
        Record(Text("createClothMesh vertices=%u triangles=%u tearable=%d", uint32_t(data.vertices.size()),
                    uint32_t(data.triangles.size() / 3), int(data.tearable)));
        if (!read)
            return nullptr;
        m_ClothMeshes.emplace_back(new FakeClothMesh(std::move(data)));
        return m_ClothMeshes.back().get();
    }
    // A cloth copies the vertices but keeps the pointer to its mesh, so the cloths made from a
    // mesh should be released before it for getClothMesh to stay valid.
    void releaseClothMesh(ClothMesh& mesh) override
    {
        Record("releaseClothMesh");
        m_ClothMeshes.erase(std::find_if(m_ClothMeshes.begin(), m_ClothMeshes.end(),
                                         [&](const std::unique_ptr<FakeClothMesh>& m) { return m.get() == &mesh; }));
    }
    // The SDK deletes itself along with its scenes and meshes, so the pointer must not be used
    // after this call. The line is written while the object still exists.
    void release() override
    {
        Record("release");
        delete this;
    }

private:
    std::map<int, float> m_Parameters;
    std::vector<Scene*> m_Scenes;
    std::vector<std::unique_ptr<FakeClothMesh>> m_ClothMeshes;
    std::vector<std::unique_ptr<FakeHeightField>> m_HeightFields;
};

class FakeGlobals final : public KitGlobals
{
public:
    void releaseResources() override { Record("releaseResources"); }
};

// The settings go into the record and are not used otherwise. Whether an allocator and a stream
// were passed is noted as 0 or 1. The error output is ignored, so a null result is the only sign
// of failure.
PhysicsSDK* CreateFakeSDK(uint32_t version, Allocator* allocator, OutputStream* stream, const PhysicsSDKDesc& d, int*)
{
    Record(Text("CreatePhysicsSDK 0x%08X %u %u %u %u 0x%08X %u 0x%08X allocator=%d stream=%d", version, d.hwPageSize,
                d.hwPageMax, d.hwConvexMax, d.cookerThreadMask, d.flags, d.gpuHeapSize, d.meshCacheSize,
                int(allocator != nullptr), int(stream != nullptr)));
    return gFailSDK ? nullptr : new FakeSDK();
}

bool FakeInitCooking(Allocator* allocator, OutputStream* stream)
{
    Record(Text("InitCooking allocator=%d stream=%d", int(allocator != nullptr), int(stream != nullptr)));
    return !gFailCooking;
}

KitGlobals* FakeGetKitGlobals()
{
    // One object for the whole run, separate from any SDK, so it can still be asked to release
    // resources after the SDK is gone.
    static FakeGlobals globals;
    return &globals;
}
}

// Returns the one list itself and not a copy. Install and InstallCookingRecorder empty it, so
// lines that have to be compared across two runs must be copied first; a test may also clear it to
// look at one step alone.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Counting starts anew at each call, so 1 means the next static actor to be created. Passing 0
// turns the refusal off.
void RefuseStaticActor(int n)
{
    gRefusedStaticActor = n;
    gStaticActorsMade = 0;
}

void RefuseBodies(bool refuse)
{
    gRefuseBodies = refuse;
}

// Stays in force for later sweeps until it is changed or Install sets it back to 0.
void SetSweepHits(uint32_t count)
{
    gSweepHits = count;
}

// Stores the addresses only, so neither shape may be released before the main scene is fetched.
// The report gets the trigger first, then the other shape, in the order given here.
void InjectTrigger(Shape& trigger, Shape& other, uint32_t status)
{
    gTriggers.push_back(InjectedTrigger{&trigger, &other, status});
}

// The contact is copied with its lists, so the caller's object may go at once. The actors it
// points to must live until the fetch.
void InjectContact(const InjectedContact& contact)
{
    gContacts.push_back(contact);
}

void InjectJointBreak(float impulse, Joint* joint)
{
    gBreaks.push_back(InjectedBreak{impulse, joint});
}

// Makes a joint that no scene lists, for breaks that concern a joint the engine did not create. It
// is freed by a break the listener accepts, by releaseJoint, or by the next Install while its
// break is still queued.
Joint* NewLooseJoint()
{
    return new RecordingD6Joint(D6JointDesc());
}

void SetJointState(Joint& joint, int state)
{
    // The casts are unchecked, so the joint must come from this kit; the kit's own type queries
    // only tell the three kinds apart. A joint starts out as simulating.
    if (RevoluteJoint* r = joint.isRevoluteJoint())
        static_cast<RecordingRevoluteJoint*>(r)->m_State = state;
    else if (D6Joint* d = joint.isD6Joint())
        static_cast<RecordingD6Joint*>(d)->m_State = state;
    else if (DistanceJoint* s = joint.isDistanceJoint())
        static_cast<RecordingDistanceJoint*>(s)->m_State = state;
}

std::string JointFramesText(const JointDesc& desc, const Actor* own)
{
    // Null is tested before own, so a missing actor reads as "world" even when own is null as
    // well. Names replace addresses, which makes the text the same in each run.
    auto who = [&](const Actor* actor) { return actor == nullptr ? "world" : actor == own ? "own" : "other"; };
    // Nine digits are enough to tell any two floats apart, so the break limits can be compared
    // exactly, while the vectors are rounded to six.
    return Text("actors=%s,%s anchors=(%s)(%s) axes=(%s)(%s) normals=(%s)(%s) force=%.9g torque=%.9g flags=%u",
                who(desc.actor[0]), who(desc.actor[1]), VecArg(desc.localAnchor[0]).c_str(),
                VecArg(desc.localAnchor[1]).c_str(), VecArg(desc.localAxis[0]).c_str(), VecArg(desc.localAxis[1]).c_str(),
                VecArg(desc.localNormal[0]).c_str(), VecArg(desc.localNormal[1]).c_str(), desc.maxForce, desc.maxTorque,
                desc.jointFlags);
}

void SetSleeping(Actor& actor, bool sleeping)
{
    // The cast is unchecked, so the actor must have been made by this kit.
    static_cast<FakeActor&>(actor).m_Sleeping = sleeping;
}

void SetClothSleeping(ClothActor& cloth, bool sleeping)
{
    static_cast<FakeCloth&>(cloth).m_Sleeping = sleeping;
}

// Changes the fake's own lists at once, but the receive buffers see the new vertices and triangles
// only at the next fetch of the main scene.
void TearCloth(ClothActor& cloth, const std::vector<uint16_t>& parents, const std::vector<uint16_t>& newIndices)
{
    static_cast<FakeCloth&>(cloth).Tear(parents, newIndices);
}

void RefuseCloths(bool refuse)
{
    gRefuseCloths = refuse;
}

// Starts from a known state, so refusals, queued events and sweep hits from an earlier test do not
// carry over. It must run before the engine creates its SDK, as the entry points are what lead it
// to the fakes.
void Install(bool failSDK, bool failCooking)
{
    gRefuseCloths = false;
    gTriggers.clear();
    gContacts.clear();
    // A joint in an undelivered break is deleted here, since no fetch will hand it over any more
    // and clearing the list would only drop the pointer.
    for (const InjectedBreak& b : gBreaks)
        delete b.joint;
    gBreaks.clear();
    gRefuseBodies = false;
    gRefusedStaticActor = 0;
    gStaticActorsMade = 0;
    gSweepHits = 0;
    // Reset so that a pointer from an earlier run cannot match a new scene that happens to get the
    // same address.
    gInactiveScene = nullptr;
    gFailSDK = failSDK;
    gFailCooking = failCooking;
    Calls().clear();
    KitEntryPoints entryPoints;
    entryPoints.createPhysicsSDK = &CreateFakeSDK;
    entryPoints.initCooking = &FakeInitCooking;
    // Closing has nothing to undo and is not recorded. Entry points not assigned here, among them
    // the two cook functions, keep the values a new KitEntryPoints has.
    entryPoints.closeCooking = [] {};
    entryPoints.getKitGlobals = &FakeGetKitGlobals;
    SetKitEntryPoints(entryPoints);
}

// Replaces just the two cook functions and leaves SDK creation as in a new KitEntryPoints, so no
// fakes are involved. The real cooker still fills the stream and its result is passed on.
void InstallCookingRecorder()
{
    Calls().clear();
    KitEntryPoints entryPoints;
    entryPoints.cookTriangleMesh = [](const TriangleMeshDesc& desc, Stream& stream) {
        Record(Text("CookTriangleMesh vertices=%u triangles=%u flags=%u", desc.numVertices, desc.numTriangles, desc.flags));
        return BulletCookTriangleMesh(desc, stream);
    };
    entryPoints.cookConvexMesh = [](const ConvexMeshDesc& desc, Stream& stream) {
        Record(Text("CookConvexMesh vertices=%u flags=%u", desc.numVertices, desc.flags));
        return BulletCookConvexMesh(desc, stream);
    };
    SetKitEntryPoints(entryPoints);
}

// Sets the entry points back to those of a new KitEntryPoints. The recorded calls are kept, so
// they can still be read after the engine has shut down.
void Uninstall()
{
    SetKitEntryPoints(KitEntryPoints());
}

std::vector<std::string> CallsStartingWith(const std::string& prefix)
{
    std::vector<std::string> found;
    // Keeps the order of the calls. Comparing only the first characters means that "setLinear"
    // finds both setLinearDamping and setLinearVelocity, and an empty prefix finds each line. A
    // call shorter than the prefix does not match.
    for (const std::string& call : Calls())
        if (call.compare(0, prefix.size(), prefix) == 0)
            found.push_back(call);
    return found;
}

// Stays in force until it is set again, so each later getContact gives the same answer. A null
// ground lifts the wheel off, and the contact data is then not read. The wheel must be one this
// kit made.
void SetWheelContact(PhysicsKit::WheelShape& wheel, PhysicsKit::Shape* ground, const PhysicsKit::WheelContactData& contact)
{
    FakeWheelShape& fake = static_cast<FakeWheelShape&>(wheel);
    fake.m_ContactShape = ground;
    fake.m_Contact = contact;
}
}
