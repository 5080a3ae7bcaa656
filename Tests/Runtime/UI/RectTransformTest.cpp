// Rect transforms on game objects made in memory: layout against the parent rectangle, the
// messages a change sends to the subtree, the silent recomputation of a zero rectangle, removal,
// re-parenting that keeps the placement, and the stored form.
#include "Runtime/UI/RectTransform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Mesh/SpriteRenderer.h"
#include "Runtime/Textures/Sprite.h"
#include "Tests/Runtime/UI/UITestScope.h"

using UI::RectTransform;

namespace
{
// Adds the two sprite classes to what the scope sets up, for the one test that fits a rect
// transform to a sprite. They bring no initialize or cleanup steps of their own.
class RectTransformTest : public UITestScope
{
protected:
    RectTransformTest() : UITestScope({{&SpriteRenderer::RegisterClass, &Sprite::RegisterClass}, {}, {}}) {}

    // A game object with a transform, a message recorder and (unless asked not to) a rect
    // transform, awoken as a loaded object would be.
    RectTransform* Make(const char* name, Transform* parent = nullptr, bool withRect = true, bool active = true)
    {
        // Activation comes before the awake call, and an object made with active false is still
        // awoken. With withRect false the result is null, so a caller can use such an object only
        // through the messages it records.
        Varav::GameObject& gameObject = MakeRecordedObject(name, parent);
        RectTransform* rect = withRect ? Add<RectTransform>(gameObject) : nullptr;
        if (active)
            gameObject.Activate();
        if (rect != nullptr)
            rect->AwakeAfterLoad(0);
        return rect;
    }
    static Transform& TransformOf(RectTransform* rect) { return *rect->GetGameObject().GetTransformPtr(); }
};

// Compares field by field, so that a failure names the field that differs and small rounding
// differences are accepted.
void ExpectRectEq(const Rectf& expected, const Rectf& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.width, actual.width);
    EXPECT_FLOAT_EQ(expected.height, actual.height);
}
} // namespace

TEST_F(RectTransformTest, WithoutAParentRectTheDefaultsLayOutAroundThePosition)
{
    RectTransform* rect = Make("root");
    // The default size delta is 100 by 100 and the pivot is in the middle, so the rectangle starts
    // at -0.5 * 100 = -50. It is measured from the object's own position, which is why the move
    // below changes the transform but not the rectangle.
    ExpectRectEq(Rectf(-50, -50, 100, 100), rect->GetRect());
    rect->SetPosition(Vector2f(7, -3));
    EXPECT_EQ(Vector3f(7, -3, 0), TransformOf(rect).GetLocalPosition());
    ExpectRectEq(Rectf(-50, -50, 100, 100), rect->GetRect());
}

TEST_F(RectTransformTest, StretchedAnchorsTakeTheParentSizeWhateverThePivot)
{
    RectTransform* parent = Make("parent");
    // Around its central pivot the parent spans (-150, -100) to (150, 100). These are the corners
    // that the checks below count from.
    parent->SetSizeDelta(Vector2f(300, 200));
    for (const Vector2f pivot : {Vector2f(0, 0), Vector2f(0.5f, 0.5f), Vector2f(1, 0.25f)})
    {
        RectTransform* child = Make("child", &TransformOf(parent));
        child->SetAnchorMin(Vector2f(0, 0));
        child->SetAnchorMax(Vector2f(1, 1));
        // The size delta is added to the distance between the anchors. With anchors at 0 and 1 and
        // a delta of 0, the child gets exactly the parent's 300 by 200.
        child->SetSizeDelta(Vector2f(0, 0));
        child->SetPosition(Vector2f(4, 6));
        child->SetPivot(pivot);
        const Rectf r = child->GetRect();
        EXPECT_FLOAT_EQ(300, r.width) << pivot.x;
        EXPECT_FLOAT_EQ(200, r.height) << pivot.x;
        // In the parent's space the rectangle starts at the parent's lower-left corner plus the position.
        const Rectf inParent = child->CalculateRect();
        // The position offsets the pivot from the matching point between the anchors, so the pivot
        // cancels out. With pivot x at 1 it sits at 150 + 4 and the rectangle starts 300 further
        // left, at -146; with pivot x at 0 it sits at -146 already.
        EXPECT_FLOAT_EQ(-150 + 4, inParent.x) << pivot.x;
        EXPECT_FLOAT_EQ(-100 + 6, inParent.y) << pivot.x;
    }
}

TEST_F(RectTransformTest, MessagesGoToTheSubtreeOnlyOnARealChange)
{
    RectTransform* parent = Make("parent");
    RectTransform* child = Make("child", &TransformOf(parent));
    child->SetAnchorMin(Vector2f(0, 0));
    child->SetAnchorMax(Vector2f(1, 1));
    RectMessages().clear();

    // These are the values the parent already has by default, so both setters must end without
    // telling the subtree anything.
    parent->SetSizeDelta(Vector2f(100, 100));
    parent->SetPivot(Vector2f(0.5f, 0.5f));
    EXPECT_TRUE(RectMessages().empty());

    const Rectf childBefore = child->GetRect();
    const Vector3f childLocal = TransformOf(child).GetLocalPosition();
    TransformChanges().clear();
    // Moving the parent sends the dimensions message to the parent and then the child, although
    // the child's rectangle and local position stay the same, as the checks below confirm.
    parent->SetPosition(Vector2f(10, 20));
    EXPECT_EQ((std::vector<std::string>{"parent:dimensions", "child:dimensions"}), RectMessages());
    // The move is told as the rect transform's own, down to the child.
    const uint32_t byRect = kPositionChanged | kChangedByRectTransform;
    EXPECT_EQ((std::vector<std::pair<std::string, uint32_t>>{{"parent", byRect}, {"child", byRect}}), TransformChanges());
    ExpectRectEq(childBefore, child->GetRect());
    EXPECT_EQ(childLocal, TransformOf(child).GetLocalPosition());

    RectMessages().clear();
    parent->SetSizeDelta(Vector2f(200, 100));
    EXPECT_EQ((std::vector<std::string>{"parent:dimensions", "child:dimensions"}), RectMessages());
    // Stretched across the parent, the child is as wide as the parent plus its own default size
    // delta: 200 + 100 = 300.
    EXPECT_FLOAT_EQ(300, child->GetRect().width);
}

TEST_F(RectTransformTest, AnUnchangedChildStopsTheDescent)
{
    RectTransform* parent = Make("parent");
    RectTransform* fixed = Make("fixed", &TransformOf(parent));
    // With both anchors on the same corner nothing is taken from the parent's size, so this child
    // stays 100 by 100 however large the parent grows.
    fixed->SetAnchorMin(Vector2f(0, 0));
    fixed->SetAnchorMax(Vector2f(0, 0));
    RectTransform* grandchild = Make("grandchild", &TransformOf(fixed));
    // Moved behind the rect transform's back: only a recomputation would put it back.
    TransformOf(grandchild).SetLocalPosition(Vector3f(99, 99, 0));

    parent->SetSizeDelta(Vector2f(400, 400));
    ExpectRectEq(Rectf(-50, -50, 100, 100), fixed->GetRect());
    // The child itself does move, since its anchor corner is now at -400 / 2 = -200. What stops
    // the descent is its unchanged rectangle, not an unchanged place, and so the grandchild keeps
    // its 99.
    EXPECT_FLOAT_EQ(-200, TransformOf(fixed).GetLocalPosition().x);
    EXPECT_EQ(Vector3f(99, 99, 0), TransformOf(grandchild).GetLocalPosition());

    // A child whose size follows the parent is recomputed, and so is its own child.
    RectTransform* stretched = Make("stretched", &TransformOf(parent));
    stretched->SetAnchorMin(Vector2f(0, 0));
    stretched->SetAnchorMax(Vector2f(1, 1));
    RectTransform* inner = Make("inner", &TransformOf(stretched));
    // Anchored to the upper right corner with a position of 0, this object must lie exactly on
    // that corner once it is laid out again.
    inner->SetAnchorMin(Vector2f(1, 1));
    inner->SetAnchorMax(Vector2f(1, 1));
    TransformOf(inner).SetLocalPosition(Vector3f(99, 99, 0));
    parent->SetSizeDelta(Vector2f(500, 400));
    // The parent's 500 plus the default size delta of 100 gives 600. The right edge is then 300
    // from the central pivot, and that value replaces the 99 written to the inner object.
    EXPECT_FLOAT_EQ(600, stretched->GetRect().width);
    EXPECT_FLOAT_EQ(300, TransformOf(inner).GetLocalPosition().x);
}

TEST_F(RectTransformTest, AZeroRectIsRecomputedAtEveryRead)
{
    RectTransform* rect = Make("zero");
    // Without a parent rectangle the size is the size delta alone, so this gives an empty
    // rectangle at the origin.
    rect->SetSizeDelta(Vector2f(0, 0));
    ExpectRectEq(Rectf(0, 0, 0, 0), rect->GetRect());
    RectMessages().clear();
    // A parent appears under it silently; the next read lays out against it without a message.
    RectTransform* parent = Make("parent");
    TransformOf(rect).SetParent(&TransformOf(parent), 0);
    rect->SetAnchorMin(Vector2f(0, 0));
    rect->SetAnchorMax(Vector2f(1, 1));
    // The size delta is still 0, so the 100 by 100 can come only from the new parent. Around the
    // central pivot that starts at -50.
    ExpectRectEq(Rectf(-50, -50, 100, 100), rect->GetRect());
}

TEST_F(RectTransformTest, RemovalIsToldOnlyOnAnActiveObject)
{
    // The inactive case expects no messages at all and the active one expects exactly two, parent
    // before child.
    for (const bool active : {false, true})
    {
        RectMessages().clear();
        RectTransform* rect = Make(active ? "active" : "inactive", nullptr, true, active);
        // The child has a recorder but no rect transform. Its message shows that removal is told
        // to the objects below, whether or not they have a rect transform.
        Make("child", &TransformOf(rect), false, active);
        RectMessages().clear();
        // Destroys the rect transform component and not its game object, so the recorders remain
        // to hear of it.
        DestroyObjectImmediateUnderRules(rect, true);
        if (active)
            EXPECT_EQ((std::vector<std::string>{"active:removed", "child:removed"}), RectMessages());
        else
            EXPECT_TRUE(RectMessages().empty());
    }
}

TEST_F(RectTransformTest, ReparentingKeepsSizeAndPivotInTheWorld)
{
    RectTransform* left = Make("left");
    left->SetSizeDelta(Vector2f(400, 300));
    RectTransform* right = Make("right");
    right->SetSizeDelta(Vector2f(40, 60));
    right->SetPosition(Vector2f(500, 0));
    RectTransform* item = Make("item", &TransformOf(left));
    item->SetAnchorMin(Vector2f(0, 0));
    item->SetAnchorMax(Vector2f(1, 1));
    // Under the 400 by 300 parent this leaves the item 300 by 200, a size that depends on the
    // parent and would change if the stored values were simply kept.
    item->SetSizeDelta(Vector2f(-100, -100));
    item->SetPosition(Vector2f(30, 10));
    const Rectf before = item->GetRect();
    const Vector3f worldBefore = TransformOf(item).GetPosition();

    // Keeping the same values under the 40 by 60 parent would give -60 by -40. With anchors still
    // at 0 and 1, the size delta has to become 260 by 140 for the item to remain 300 by 200.
    ASSERT_TRUE(TransformOf(item).SetParent(&TransformOf(right), kWorldPositionStays));
    const Rectf after = item->GetRect();
    EXPECT_FLOAT_EQ(before.width, after.width);
    EXPECT_FLOAT_EQ(before.height, after.height);
    const Vector3f worldAfter = TransformOf(item).GetPosition();
    // The world position now goes through a parent at x 500, so the local x is about 30 - 500 =
    // -470. Adding the offset back may round, hence the tolerance.
    EXPECT_NEAR(worldBefore.x, worldAfter.x, 1e-3f);
    EXPECT_NEAR(worldBefore.y, worldAfter.y, 1e-3f);
}

TEST_F(RectTransformTest, AddedBesideASpriteRendererItFitsTheSprite)
{
    Sprite* sprite = ProduceObject<Sprite>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(sprite);
    sprite->ResetToDefaults();
    // The sprite covers 200 by 100 pixels at 100 pixels per unit, which makes the 2 by 1 size
    // expected below. Its off-centre pivot cannot be confused with the default one.
    sprite->Create(nullptr, Rectf(0, 0, 200, 100), Vector2f(0.25f, 0.75f), 100, 0, 0, Vector4f(0, 0, 0, 0));
    for (const bool withSprite : {true, false})
    {
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        Add<Transform>(*gameObject);
        // The renderer has to be on the object before ResetFromSurroundings runs, since that call
        // looks at what is already there. The object is never activated or awoken, so the reset
        // alone sets the values.
        SpriteRenderer* renderer = Add<SpriteRenderer>(*gameObject);
        if (withSprite)
            renderer->SetSprite(PPtr<Sprite>(sprite));
        RectTransform* rect = Add<RectTransform>(*gameObject);
        rect->ResetFromSurroundings();
        if (withSprite)
        {
            EXPECT_EQ(Vector2f(2, 1), rect->GetSizeDelta());
            EXPECT_FLOAT_EQ(0.25f, rect->GetPivot().x);
            EXPECT_FLOAT_EQ(0.75f, rect->GetPivot().y);
        }
        else
        {
            // A renderer without a sprite still makes a difference: the size becomes 1 by 1
            // instead of the usual 100 by 100, with the pivot in the middle.
            EXPECT_EQ(Vector2f(1, 1), rect->GetSizeDelta());
            EXPECT_EQ(Vector2f(0.5f, 0.5f), rect->GetPivot());
        }
    }
}

TEST_F(RectTransformTest, FreshObjectsTakeTheirPositionFromTheTransform)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    Transform* transform = Add<Transform>(*gameObject);
    transform->SetLocalPosition(Vector3f(12, 34, 5));
    RectTransform* rect = Add<RectTransform>(*gameObject);
    // Awake mode 4 takes x and y over from the transform, unlike the 0 that Make passes for a
    // loaded object. Layout writes the position into the transform, so starting from any other
    // position would move the object. The z of 5 has no counterpart in the rect transform and must
    // survive.
    rect->AwakeAfterLoad(4);
    EXPECT_EQ(Vector2f(12, 34), rect->GetPosition());
    EXPECT_EQ(Vector3f(12, 34, 5), transform->GetLocalPosition());
}

TEST_F(RectTransformTest, TheStoredFormIsTheComponentThenTenFloats)
{
    RectTransform* rect = Make("stored");
    // The ten numbers are all different, so two fields written or read in the wrong order cannot
    // go unnoticed.
    rect->SetAnchorMin(Vector2f(0.1f, 0.2f));
    rect->SetAnchorMax(Vector2f(0.3f, 0.4f));
    rect->SetPosition(Vector2f(5, 6));
    rect->SetSizeDelta(Vector2f(7, 8));
    rect->SetPivot(Vector2f(0.9f, 1.0f));

    std::vector<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(sink);
        rect->SerializeWrite(transfer);
        transfer.GetCachedWriter().EndWrite();
    }
    // The component's game object reference (file id and path id), then the ten floats.
    ASSERT_EQ(8u + 40, bytes.size());
    // The order is anchor minimum, anchor maximum, position, size delta and pivot, x before y.
    // They start at byte 8, right after the reference, and are compared bit for bit, so rounding
    // on the way out would fail here.
    const float expected[10] = {0.1f, 0.2f, 0.3f, 0.4f, 5, 6, 7, 8, 0.9f, 1.0f};
    EXPECT_EQ(0, std::memcmp(expected, bytes.data() + 8, sizeof(expected)));

    RectTransform* copy = ProduceObject<RectTransform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(copy);
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    copy->SerializeRead(transfer);
    // Asked before the read is ended: reading the copy must not need more than the 48 bytes that
    // were written.
    EXPECT_FALSE(transfer.GetCachedReader().IsOutOfBounds());
    transfer.GetCachedReader().EndRead();
    EXPECT_EQ(Vector2f(0.1f, 0.2f), copy->GetAnchorMin());
    EXPECT_EQ(Vector2f(0.3f, 0.4f), copy->GetAnchorMax());
    EXPECT_EQ(Vector2f(5, 6), copy->GetPosition());
    EXPECT_EQ(Vector2f(7, 8), copy->GetSizeDelta());
    EXPECT_EQ(Vector2f(0.9f, 1.0f), copy->GetPivot());
}
