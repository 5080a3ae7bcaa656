// Curve identities and their set, and the legacy curve binder on real transforms, game objects
// and components: what each identity binds to and what a float write does to its target.
#include "Runtime/Animation/LegacyCurveBinder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "Runtime/Animation/CurveID.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"

// A component with one field of each kind the type-tree rule tells apart.
class BoundFields : public Varav::Component
{
    // The tests address this component through BoundFields::kClassID, the class part of a curve
    // identity, so the lookup goes from path to game object to a component of this class and then
    // to a field.
    DECLARE_OBJECT_CLASS(BoundFields, Varav::Component, 229)
public:
    BoundFields(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}

    float speed = 0.0f;
    bool lit = false;
    uint8_t flagged = 0;
    uint8_t plainByte = 0;
    int32_t count = 0;
    // Neither counter is passed to Transfer, so neither has a name that a curve could bind to;
    // they only record calls for the tests.
    int awakes = 0;
    // Starts at -1 so that a mode of 0 could not be mistaken for no call at all.
    int lastAwakeMode = -1;

    void AwakeAfterLoad(int awakeMode) override
    {
        ++awakes;
        lastAwakeMode = awakeMode;
    }

    // The names given here are the attribute strings that curves bind by: the tests ask for
    // "m_Speed", not "speed". Renaming one here without its test case turns that case into an
    // unbound curve.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(speed, "m_Speed");
        transfer.Transfer(lit, "m_Lit");
        // The flag is what separates this byte from plainByte. Both are uint8_t, but the flagged
        // one binds as a bool and the plain one stays unbound.
        transfer.Transfer(flagged, "m_Flagged", 0x100);
        transfer.Transfer(plainByte, "m_PlainByte");
        // Three single-byte fields come before the four-byte count, so the stream is padded here
        // to bring count back to an aligned offset.
        transfer.Align();
        transfer.Transfer(count, "m_Count");
    }
};

IMPLEMENT_OBJECT_CLASS(BoundFields)
IMPLEMENT_OBJECT_SERIALIZE(BoundFields)

namespace
{
const char* kRotation = "m_LocalRotation";
const char* kPosition = "m_LocalPosition";
const char* kScale = "m_LocalScale";

// Builds a game object by hand with a transform as its component. The names matter, because curve
// paths are made of them: Hand under Arm under Root is reached from Root as "Arm/Hand", without
// the root's own name.
Varav::GameObject& NewNode(const char* name, Transform* parent = nullptr)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    // The ID has to be there before anything binds to the transform, since a bound curve records
    // its target's instance ID beside the pointer.
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    // FloatWritesByKind later expects a local x of exactly 0 after a refused write, and that
    // starting value comes from this reset.
    transform->ResetToDefaults();
    if (parent != nullptr)
        transform->SetParent(parent, kLinksOnly);
    return *gameObject;
}

// Attaching the component must leave awakes at 0: FieldChangesAwakeTheirObjectOnly expects exactly
// 1 after a single notification.
BoundFields& AddFields(Varav::GameObject& gameObject)
{
    BoundFields* fields = ProduceObject<BoundFields>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(fields);
    gameObject.AddComponentInternal(fields);
    return *fields;
}

// The constructor is given a hash of 0, so the hash is computed here before the identity is used.
// CurveIDSet compares the hash as well as the other parts, and a probe without it would miss its
// entry.
CurveID Identity(const char* path, int classID, const char* attribute, MonoScript* script = nullptr)
{
    CurveID id(path, classID, attribute, script, 0);
    id.CalculateHash();
    return id;
}

// The string hash spelt out once more from its definition, to hold the table of values to it.
uint32_t ReferenceHash(const std::string& text)
{
    // Each step shifts the sum up four bits and adds a byte. For "ab" that is 0x61, then 0x610 +
    // 0x62 = 0x672. Empty text gives 0, so an empty path adds nothing to a combined hash.
    uint32_t h = 0;
    for (char c : text)
    {
        // The cast fixes the sign whatever plain char is on the platform. Byte 0xC3 counts as -61
        // and adds 0xFFFFFFC3; adding 195 instead would give another hash for non-ASCII paths.
        h = (h << 4) + uint32_t(int32_t(static_cast<signed char>(c)));
        // The top four bits are folded into bits 4 to 7 and then cleared, so h stays below 2^28
        // and the next shift by four loses nothing. Starting with byte 0xC3, 0xFFFFFFC3 becomes
        // 0xFFFFFF33 and then 0x0FFFFF33.
        uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

} // namespace

class CurveBinderTest : public testing::Test
{
protected:
    // Members are initialised in the order they are declared, not in the order of this list. That
    // order puts scope before the first NewNode call, and each parent before the child that takes
    // its transform.
    CurveBinderTest() : root(NewNode("Root")), arm(NewNode("Arm", root.GetTransformPtr())),
                        hand(NewNode("Hand", arm.GetTransformPtr())), leg(NewNode("Leg", root.GetTransformPtr()))
    {
        // Runs before any test body, so the class is registered and initialised by the time
        // AddFields produces a BoundFields.
        BoundFields::RegisterClass();
        Object::InitializeClasses();
    }

    Transform& Root() { return *root.GetTransformPtr(); }

    // Declared first, so it is built before the binder and the nodes and destroyed after the
    // binder. The four references below it own nothing.
    AnimationTestScope scope;
    LegacyCurveBinder binder;
    Varav::GameObject& root;
    Varav::GameObject& arm;
    Varav::GameObject& hand;
    Varav::GameObject& leg;
};

TEST(CurveIdentity, HashesOfTheTransformChannelsAtTheRoot)
{
    struct Case
    {
        const char* path;
        const char* attribute;
        uint32_t hash;
    };
    // The first two values are literals; the others are put together as path hash xor 4 xor
    // attribute hash. With an empty path the first term is 0, so the literals are the attribute's
    // hash xor 4.
    const Case cases[] = {
        {"", "m_LocalRotation", 0x05F1BE8Au},
        {"", "m_LocalScale", 0x012DA3B1u},
        {"Arm/Hand", "m_LocalPosition", (ReferenceHash("Arm/Hand") ^ 4u ^ ReferenceHash("m_LocalPosition"))},
        // High bytes hash as negative values.
        {"\xC3\xA9paule", "m_LocalPosition", (ReferenceHash("\xC3\xA9paule") ^ 4u ^ ReferenceHash("m_LocalPosition"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hash, CurveIDHash(c.path, c.attribute)) << c.path << " " << c.attribute;
}

TEST(CurveIdentity, HashesThatWouldMeanNotComputedBecomeTwo)
{
    // "" with "\x04" hashes to 4 ^ 4 = 0, and "" with "\x05" to 1.
    EXPECT_EQ(2u, CurveIDHash("", "\x04"));
    // Moving 0 and 1 to 2 makes them share a value with attributes that hash there anyway, such as
    // "\x06" at the root (4 ^ 6 = 2). Equal hashes therefore do not prove equal identities.
    EXPECT_EQ(2u, CurveIDHash("", "\x05"));
}

TEST(CurveIdentity, TheRecordKeepsTheHashOnceComputed)
{
    // Zero stands for not computed, so this call has to work the hash out and store it in both the
    // variable and the identity.
    uint32_t cached = 0;
    CurveID id("Arm", 4, "m_LocalScale", nullptr, 0);
    id.HashCached(cached);
    EXPECT_EQ(CurveIDHash("Arm", "m_LocalScale"), cached);
    EXPECT_EQ(cached, id.hash);
    // A cached value is taken as it is.
    uint32_t stale = 77;
    // 77 is not this identity's real hash. Reading it back shows that a non-zero cache is neither
    // recomputed nor checked, and that it replaces the hash the identity already had.
    id.HashCached(stale);
    EXPECT_EQ(77u, id.hash);
}

TEST(CurveIdentitySet, FindsAnIdentityOnlyWhenEveryPartMatches)
{
    // Made-up addresses with no object behind them: the set can compare these pointers but must
    // not read through them.
    MonoScript* scriptA = reinterpret_cast<MonoScript*>(0x1000);
    MonoScript* scriptB = reinterpret_cast<MonoScript*>(0x2000);
    CurveIDSet set(0);
    ASSERT_EQ(0, set.Insert(Identity("Arm", 114, "speed", scriptA)));
    ASSERT_EQ(1, set.Insert(Identity("Arm", 4, kRotation)));

    struct Case
    {
        const char* what;
        CurveID probe;
        int32_t index;
    };
    CurveID wrongHash = Identity("Arm", 4, kRotation);
    // The strings, class and script still equal entry 1, so a miss shows that Find goes by the
    // hash stored in the probe and does not work it out again.
    wrongHash.hash ^= 0x100;
    const Case cases[] = {
        {"all equal", Identity("Arm", 114, "speed", scriptA), 0},
        {"transform channel", Identity("Arm", 4, kRotation), 1},
        {"other script", Identity("Arm", 114, "speed", scriptB), -1},
        {"no script", Identity("Arm", 114, "speed"), -1},
        {"other class", Identity("Arm", 115, "speed", scriptA), -1},
        {"other path", Identity("Leg", 114, "speed", scriptA), -1},
        {"other attribute", Identity("Arm", 114, "speeds", scriptA), -1},
        {"other hash", wrongHash, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, set.Find(c.probe)) << c.what;
    // Inserting an identity already there answers its index and adds nothing.
    EXPECT_EQ(0, set.Insert(Identity("Arm", 114, "speed", scriptA)));
    EXPECT_EQ(2, set.GetCount());
}

TEST(CurveIdentitySet, GrowsAndKeepsEveryIndex)
{
    // Enough identities to double the table several times past its 32 buckets.
    std::vector<std::string> paths;
    // The list is complete before any c_str() is taken, so growth of the vector cannot invalidate
    // the pointers handed to the identities.
    for (int i = 0; i < 300; ++i)
        paths.push_back("bone" + std::to_string(i));
    CurveIDSet set(0);
    EXPECT_EQ(32, set.GetBucketCount());
    for (size_t i = 0; i < paths.size(); ++i)
        ASSERT_EQ(int32_t(i), set.Insert(Identity(paths[i].c_str(), 4, kPosition)));
    // Looks everything up again only after the last insertion, so an index lost or changed while
    // the table grew would show here.
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(int32_t(i), set.Find(Identity(paths[i].c_str(), 4, kPosition))) << paths[i];
    // The table stays less than half full. With 300 identities and doubling from 32, the first
    // size that fits is 1024, as 512 is below 600.
    EXPECT_LT(set.GetCount() * 2, set.GetBucketCount());
    // 1024 identities would fill 2048 buckets exactly to half, which the strict limit excludes, so
    // the size is 4096.
    EXPECT_EQ(4096, CurveIDSet(1024).GetBucketCount());
}

TEST_F(CurveBinderTest, TransformChannelsAndTheActiveFlag)
{
    struct Case
    {
        const char* path;
        int classID;
        const char* attribute;
        uint32_t kind;
        Object* target;
    };
    Transform& handTransform = *hand.GetTransformPtr();
    // The class decides the kind of target: transform channels bind to the Transform, while
    // "m_IsActive" binds to the game object itself.
    const Case cases[] = {
        {"", 4, kRotation, kBindTransformRotation, &Root()},
        {"Arm/Hand", 4, kPosition, kBindTransformPosition, &handTransform},
        {"Arm/Hand", 4, kScale, kBindTransformScale, &handTransform},
        {"Arm", 1, "m_IsActive", kBindGameObjectActive, &arm},
        // A path to no transform stays unbound.
        {"Arm/Foot", 4, kPosition, kUnbound, nullptr},
        // Not a transform channel and no such field.
        {"Arm", 4, "m_LocalEulerAngles", kUnbound, nullptr},
    };
    for (const Case& c : cases)
    {
        BoundCurve bound;
        const bool ok = binder.BindCurve(Identity(c.path, c.classID, c.attribute), Root(), bound);
        EXPECT_EQ(c.kind != kUnbound, ok) << c.path << " " << c.attribute;
        EXPECT_EQ(c.kind, bound.kind) << c.path << " " << c.attribute;
        EXPECT_EQ(c.target, bound.targetObject) << c.path << " " << c.attribute;
        if (c.target != nullptr)
        {
            EXPECT_EQ(c.target->GetInstanceID(), bound.targetInstanceID);
        }
    }
    BoundCurve position;
    ASSERT_TRUE(binder.BindCurve(Identity("Arm/Hand", 4, kPosition), Root(), position));
    // Compares addresses, so the binding must point at the position stored inside the transform
    // and not at a copy.
    EXPECT_EQ(static_cast<const void*>(&handTransform.GetLocalPosition()), position.targetPtr);
}

TEST_F(CurveBinderTest, FieldsBindByTheirTypeThroughTheTypeTree)
{
    BoundFields& fields = AddFields(leg);
    struct Case
    {
        const char* attribute;
        uint32_t kind;
        void* field;
    };
    const Case cases[] = {
        {"m_Speed", kBindFloatField, &fields.speed},
        {"m_Lit", kBindBoolField, &fields.lit},
        {"m_Flagged", kBindBoolField, &fields.flagged},
        // A byte without the bool flag and an int are no curve targets.
        {"m_PlainByte", kUnbound, nullptr},
        {"m_Count", kUnbound, nullptr},
        {"m_Missing", kUnbound, nullptr},
    };
    for (const Case& c : cases)
    {
        BoundCurve bound;
        // The result is not looked at, because half of these cases are meant to fail; the kind and
        // the pointer tell the outcome.
        binder.BindCurve(Identity("Leg", BoundFields::kClassID, c.attribute), Root(), bound);
        EXPECT_EQ(c.kind, bound.kind) << c.attribute;
        EXPECT_EQ(c.field, bound.targetPtr) << c.attribute;
    }
    // One tree for the class, kept.
    EXPECT_EQ(1u, binder.GetCachedTypeTreeCount());
    // A class no component of the game object has binds nothing.
    BoundCurve none;
    EXPECT_FALSE(binder.BindCurve(Identity("Arm", BoundFields::kClassID, "m_Speed"), Root(), none));
}

TEST_F(CurveBinderTest, FloatWritesByKind)
{
    BoundFields& fields = AddFields(leg);
    BoundCurve speed, lit;
    ASSERT_TRUE(binder.BindCurve(Identity("Leg", BoundFields::kClassID, "m_Speed"), Root(), speed));
    ASSERT_TRUE(binder.BindCurve(Identity("Leg", BoundFields::kClassID, "m_Lit"), Root(), lit));
    EXPECT_TRUE(binder.SetFloatValue(speed, 2.5f));
    EXPECT_EQ(2.5f, fields.speed);

    struct Case
    {
        float value;
        bool expected;
    };
    // A value counts as true when its magnitude is strictly above 0.001: -0.0011 turns the flag
    // on, while 0.001 itself leaves it off.
    const Case bools[] = {{0.0011f, true}, {0.001f, false}, {-0.0011f, true}, {-0.001f, false}, {0.0f, false}};
    for (const Case& c : bools)
    {
        // Set to the opposite first, so that the check passes only if the write really happened.
        fields.lit = !c.expected;
        EXPECT_TRUE(binder.SetFloatValue(lit, c.value));
        EXPECT_EQ(c.expected, fields.lit) << c.value;
    }

    // Transform channels are written by the sampler itself, not as floats.
    BoundCurve position;
    ASSERT_TRUE(binder.BindCurve(Identity("Arm", 4, kPosition), Root(), position));
    EXPECT_FALSE(binder.SetFloatValue(position, 1.0f));
    EXPECT_EQ(0.0f, arm.GetTransformPtr()->GetLocalPosition().x);

    BoundCurve active;
    ASSERT_TRUE(binder.BindCurve(Identity("Arm", 1, "m_IsActive"), Root(), active));
    // Switched on first so that the next write has something to turn off; 0.0005 lies under the
    // same threshold as for bool fields.
    arm.SetActive(true);
    EXPECT_TRUE(binder.SetFloatValue(active, 0.0005f));
    EXPECT_FALSE(arm.IsActiveFlagSet());
    EXPECT_TRUE(binder.SetFloatValue(active, 1.0f));
    EXPECT_TRUE(arm.IsActiveFlagSet());
}

TEST_F(CurveBinderTest, FieldChangesAwakeTheirObjectOnly)
{
    BoundFields& fields = AddFields(leg);
    BoundCurve speed, active;
    ASSERT_TRUE(binder.BindCurve(Identity("Leg", BoundFields::kClassID, "m_Speed"), Root(), speed));
    ASSERT_TRUE(binder.BindCurve(Identity("Leg", 1, "m_IsActive"), Root(), active));
    binder.NotifyFieldChanged(speed);
    EXPECT_EQ(1, fields.awakes);
    EXPECT_EQ(16, fields.lastAwakeMode);
    // This binding targets the game object that carries the component, yet the component's count
    // must stay at 1.
    binder.NotifyFieldChanged(active);
    EXPECT_EQ(1, fields.awakes);
}

TEST_F(CurveBinderTest, BindingASetFillsTheTableTheTransformsAndTheChannels)
{
    BoundFields& fields = AddFields(hand);
    // Insertion order gives the indices 0 to 4, and the bound table is read by those same indices
    // below.
    CurveIDSet set(16);
    set.Insert(Identity("Arm/Hand", 4, kRotation));
    set.Insert(Identity("Arm", 4, kPosition));
    set.Insert(Identity("Nowhere", 4, kScale));
    set.Insert(Identity("Leg", 4, kPosition));
    set.Insert(Identity("Arm/Hand", BoundFields::kClassID, "m_Speed"));

    // The three outputs start with wrong contents on purpose: a table of the wrong size, a
    // transform that is not animated and extra channel bits. BindCurves has to replace them, not
    // add to them.
    BoundCurves table(3);
    AnimatedTransforms transforms(1, &Root());
    uint32_t channels = 0xFF;
    binder.BindCurves(set, Root(), table, transforms, channels);

    ASSERT_EQ(5u, table.size());
    EXPECT_EQ(uint32_t(kBindTransformRotation), table[0].kind);
    EXPECT_EQ(uint32_t(kBindTransformPosition), table[1].kind);
    EXPECT_EQ(uint32_t(kUnbound), table[2].kind);
    EXPECT_EQ(nullptr, table[2].targetObject);
    EXPECT_EQ(uint32_t(kBindTransformPosition), table[3].kind);
    EXPECT_EQ(uint32_t(kBindFloatField), table[4].kind);
    EXPECT_EQ(&fields.speed, table[4].targetPtr);
    // The hand lies below the animated arm, so only the arm is listed; the scale curve found
    // nothing, so scale is no channel.
    ASSERT_EQ(2u, transforms.size());
    // The hand's curve has the lower index, yet its transform is missing here, so the list is not
    // simply one entry per bound curve.
    EXPECT_EQ(arm.GetTransformPtr(), transforms[0]);
    EXPECT_EQ(leg.GetTransformPtr(), transforms[1]);
    EXPECT_EQ(3u, channels);
}

TEST(CurveAttributes, CompareBytewiseWithTheShorterFirst)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // Bytes compare as unsigned: 0xE9 is 233 and sorts after 'e' at 101, where a signed comparison
    // would put it first.
    const Case cases[] = {
        {"walk", "walk", 0}, {"walk", "walking", -1}, {"walking", "walk", 1}, {"run", "walk", -1},
        {"\xE9t\xE9", "ete", 1}, {"", "", 0}, {"", "a", -1},
    };
    for (const Case& c : cases)
    {
        const int result = LegacyCurveBinder::CompareAttribute(c.a, c.b);
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before
        // comparing; a result of 5 would become 1.
        EXPECT_EQ(c.sign, (result > 0) - (result < 0)) << c.a << " " << c.b;
    }
}
