// Canvases on game objects made in memory: the root list's drawing order and its sort keys, the
// nesting of canvases, the consistency check, and the fitting of a screen-overlay root to the
// screen.
#include "Runtime/UI/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Player/ModuleHookTable.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Runtime/UI/UITestScope.h"

using UI::Canvas;
using UI::RectTransform;

namespace
{
// The hook table is reached through a global accessor, so an entry left in it would outlast the
// fixture and still be callable once the canvas class has been cleaned up. The fixture lists this
// after Canvas::CleanupClass for that reason.
void ClearCanvasScreenHook()
{
    for (ModuleHookSlot slot : {kCanvasScreenUpdate, kCanvasCameraPass, kCanvasOverlayPass})
        GetModuleHookTable().slots[slot] = nullptr;
}

// Passes the scope three groups of steps: registering the class, initializing it and cleaning it
// up. Tests make their canvases with Make and read the messages that the recorders on those
// objects leave in RectMessages.
class CanvasTest : public UITestScope
{
protected:
    CanvasTest()
        : UITestScope({{&Canvas::RegisterClass},
                       {&Canvas::InitializeClass},
                       {&DestroyScreenManager, &Canvas::CleanupClass, &ClearCanvasScreenHook}})
    {
        CreateScreenManager();
        // The fitting tests depend on this size: 640 by 960 divided by a scale factor of 2 gives
        // the 320 by 480 they expect.
        GetScreenManager().SetSize(640, 960);
    }

    // Make names its objects "canvas", so this counts dimension messages from any of them since
    // the list was last cleared. Clear RectMessages just before the step under test, or messages
    // from the setup are counted too.
    static int DimensionMessages()
    {
        return static_cast<int>(std::count(RectMessages().begin(), RectMessages().end(), "canvas:dimensions"));
    }

    // A game object at z with a canvas of the mode (and a rect transform unless asked not to),
    // activated and awoken.
    Canvas* Make(float z, int mode, Transform* parent = nullptr, bool withRect = true, float scale = 1.0f)
    {
        Varav::GameObject& gameObject = MakeRecordedObject("canvas", parent);
        // The depth is set before the canvas exists because a root takes its sort key from z when
        // it joins the root list. Likewise the mode and scale below are set before activation, so
        // that the first fitting already uses them.
        gameObject.GetTransformPtr()->SetLocalPosition(Vector3f(0, 0, z));
        if (withRect)
            Add<RectTransform>(gameObject)->AwakeAfterLoad(0);
        Canvas* canvas = Add<Canvas>(gameObject);
        canvas->SetRenderMode(mode);
        canvas->SetScaleFactor(scale);
        gameObject.Activate();
        canvas->AwakeAfterLoad(0);
        return canvas;
    }
    static Transform& TransformOf(Canvas* canvas) { return *canvas->GetGameObject().GetTransformPtr(); }
    // Meant for canvases made with a rect transform. The bare canvas in
    // OnlyScreenOverlayRootsAreFitted is checked through its plain transform instead.
    static RectTransform* RectOf(Canvas* canvas)
    {
        return static_cast<RectTransform*>(canvas->GetGameObject().FindComponentDerived(RectTransform::kClassID));
    }
};
} // namespace

TEST_F(CanvasTest, TheFarthestRootDrawsFirst)
{
    // The nearer canvas is made first, so plain creation order would give the opposite list. Roots
    // are ordered by descending key: 5 comes before -2.
    Canvas* nearer = Make(-2, Canvas::kScreenOverlay);
    Canvas* farther = Make(5, Canvas::kScreenOverlay);
    ASSERT_EQ(2u, Canvas::GetRootCanvases()->size());
    EXPECT_EQ(farther, (*Canvas::GetRootCanvases())[0]);
    EXPECT_EQ(nearer, (*Canvas::GetRootCanvases())[1]);
    EXPECT_FLOAT_EQ(5, farther->GetSortKey());
}

TEST_F(CanvasTest, ACanvasBelowAnotherBecomesItsChild)
{
    Canvas* outer = Make(0, Canvas::kInScene);
    // Making the outer canvas dirties it as well. With the flags cleared here, the dirtiness
    // checked below can come only from the inner canvas joining.
    outer->ClearDirtyFlags();
    Canvas* inner = Make(0, Canvas::kInScene, &TransformOf(outer));
    EXPECT_EQ(outer, inner->GetParentCanvas());
    ASSERT_EQ(1u, outer->GetChildCanvases().size());
    EXPECT_EQ(inner, outer->GetChildCanvases()[0]);
    ASSERT_EQ(1u, Canvas::GetRootCanvases()->size());
    EXPECT_EQ(outer, (*Canvas::GetRootCanvases())[0]);
    EXPECT_TRUE(outer->IsMeshDirty() && outer->IsListDirty());
    EXPECT_TRUE(inner->IsMeshDirty() && inner->IsListDirty());

    // Disabled again, it leaves the child array and dirties its former parent.
    outer->ClearDirtyFlags();
    inner->SetEnabled(false);
    EXPECT_TRUE(outer->GetChildCanvases().empty());
    EXPECT_EQ(nullptr, inner->GetParentCanvas());
    EXPECT_TRUE(outer->IsListDirty());
    // Leaving the parent does not turn the disabled canvas into a root: it has no parent now, yet
    // the root list still holds just the outer one.
    EXPECT_EQ(1u, Canvas::GetRootCanvases()->size());
}

TEST_F(CanvasTest, TheRootKeyFollowsZOnlyBeyondTheTolerance)
{
    Canvas* a = Make(1, Canvas::kScreenOverlay);
    Canvas* b = Make(0.9995f, Canvas::kScreenOverlay);
    ASSERT_EQ(a, (*Canvas::GetRootCanvases())[0]);

    // A step of 0.00005 lies within the tolerance, so the stored key stays 0.9995. It is still far
    // larger than the rounding EXPECT_FLOAT_EQ allows, so a key that had followed the move would
    // fail the check.
    TransformOf(b).SetLocalPosition(Vector3f(0, 0, 0.9995f + 0.00005f));
    b->UpdateParentCanvas();
    EXPECT_FLOAT_EQ(0.9995f, b->GetSortKey());

    // Measured from the stored key 0.9995, this is a step of 0.001 and beyond the tolerance. The
    // key becomes 1.0005, which is above the other root's 1, so the root list has to be reordered
    // as well.
    TransformOf(b).SetLocalPosition(Vector3f(0, 0, 0.9995f + 0.001f));
    b->UpdateParentCanvas();
    EXPECT_FLOAT_EQ(1.0005f, b->GetSortKey());
    EXPECT_EQ(b, (*Canvas::GetRootCanvases())[0]);

    // A move along z alone is not looked at.
    TransformOf(b).SetLocalPosition(Vector3f(0, 0, -10));
    // The key is a stored copy of z. Both earlier moves were followed by UpdateParentCanvas, this
    // one is not, so the canvas keeps its old key and its place even at z -10.
    EXPECT_FLOAT_EQ(1.0005f, b->GetSortKey());
    EXPECT_EQ(b, (*Canvas::GetRootCanvases())[0]);
}

TEST_F(CanvasTest, TheConsistencyCheckClampsAlphaAndScale)
{
    // Alpha is held to the range 0 to 1, and the scale is raised to at least 0.001, so 0 and -3
    // both end there while 2 passes unchanged. The first case corrects both values, the others one
    // each.
    const struct
    {
        float alpha, scale, alphaAfter, scaleAfter;
    } cases[] = {{1.7f, 0.0f, 1.0f, 0.001f}, {-0.2f, 2.0f, 0.0f, 2.0f}, {0.5f, -3.0f, 0.5f, 0.001f}};
    for (const auto& c : cases)
    {
        Canvas* canvas = Make(0, Canvas::kInScene);
        canvas->SetAlpha(c.alpha);
        canvas->SetScaleFactor(c.scale);
        // Drops the messages from making and setting up the canvas, so that the count below covers
        // CheckConsistency alone. It expects one message per check, even in the first case, where
        // two values are corrected.
        RectMessages().clear();
        canvas->CheckConsistency();
        EXPECT_FLOAT_EQ(c.alphaAfter, canvas->GetAlpha()) << c.alpha;
        EXPECT_FLOAT_EQ(c.scaleAfter, canvas->GetScaleFactor()) << c.scale;
        EXPECT_EQ(1, DimensionMessages());
    }
}

TEST_F(CanvasTest, EffectiveAlphaMultipliesDownTheTree)
{
    Canvas* outer = Make(0, Canvas::kInScene);
    outer->SetAlpha(0.5f);
    Canvas* inner = Make(0, Canvas::kInScene, &TransformOf(outer));
    inner->SetAlpha(0.5f);
    // The inner canvas gets 0.5 * 0.5 = 0.25. Alpha is inherited downwards only, so the outer
    // canvas keeps its own 0.5.
    EXPECT_FLOAT_EQ(0.25f, inner->GetEffectiveAlpha());
    EXPECT_FLOAT_EQ(0.5f, outer->GetEffectiveAlpha());
}

TEST_F(CanvasTest, AScreenOverlayRootIsFittedToTheScreen)
{
    Canvas* canvas = Make(0, Canvas::kScreenOverlay, nullptr, true, 2.0f);
    // Fitting happened when it joined its managers; the hook does it again for every root.
    ASSERT_NE(nullptr, GetModuleHookTable().slots[kCanvasScreenUpdate]);
    CallModuleHook(kCanvasScreenUpdate);
    RectTransform* rect = RectOf(canvas);
    // The size is the screen divided by the scale: 640 / 2 by 960 / 2. Scaled by 2 around its
    // central pivot at (320, 480), the rectangle reaches from (0, 0) to (640, 960), which is the
    // whole screen.
    EXPECT_EQ(Vector2f(320, 480), rect->GetSizeDelta());
    EXPECT_EQ(Vector2f(320, 480), rect->GetPosition());
    EXPECT_EQ(Vector2f(0, 0), rect->GetAnchorMin());
    EXPECT_EQ(Vector2f(0, 0), rect->GetAnchorMax());
    EXPECT_EQ(Vector2f(0.5f, 0.5f), rect->GetPivot());
    EXPECT_EQ(Vector3f(2, 2, 2), TransformOf(canvas).GetLocalScale());

    // A second fitting to the same screen changes no value and so must send no message. Otherwise
    // each screen update would announce new dimensions to the whole subtree.
    RectMessages().clear();
    CallModuleHook(kCanvasScreenUpdate);
    EXPECT_EQ(0, DimensionMessages());
}

TEST_F(CanvasTest, OnlyScreenOverlayRootsAreFitted)
{
    // Without a rect transform there is nothing to size, but the scale factor still reaches the
    // transform.
    Canvas* bare = Make(0, Canvas::kScreenOverlay, nullptr, false, 3.0f);
    Canvas* inScene = Make(0, Canvas::kInScene);
    // The mode alone does not make a canvas fit the screen. This one is a screen overlay but sits
    // below another canvas, so it keeps the default 100 by 100 instead of taking 640 by 960.
    Canvas* nested = Make(0, Canvas::kScreenOverlay, &TransformOf(inScene));
    CallModuleHook(kCanvasScreenUpdate);
    EXPECT_EQ(Vector3f(3, 3, 3), TransformOf(bare).GetLocalScale());
    EXPECT_EQ(Vector2f(100, 100), RectOf(inScene)->GetSizeDelta());
    EXPECT_EQ(Vector2f(100, 100), RectOf(nested)->GetSizeDelta());
}

TEST_F(CanvasTest, TheStoredFormIsPackedAfterTheBehaviour)
{
    Canvas* canvas = Make(0, Canvas::kScreenOverlay);
    canvas->SetAlpha(0.25f);
    std::vector<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(sink);
        canvas->SerializeWrite(transfer);
        transfer.GetCachedWriter().EndWrite();
    }
    // The behaviour's game object reference and enabled flag (aligned to 4), then 4 + 4 + 8 + 3.
    ASSERT_EQ(12u + 4 + 4 + 4 + 4 + 3, bytes.size());
    float alpha;
    int32_t mode;
    // The offsets follow from the layout: 8 bytes of reference and the flag padded to 4 put alpha
    // at 12, the mode at 16 and the camera reference at 20 to 27. The three flags at 28 to 30 have
    // no padding after them, which makes 31 bytes.
    std::memcpy(&alpha, bytes.data() + 12, 4);
    std::memcpy(&mode, bytes.data() + 16, 4);
    EXPECT_FLOAT_EQ(0.25f, alpha);
    EXPECT_EQ(0, mode);
    EXPECT_EQ(0, bytes[28]);
    EXPECT_EQ(0, bytes[29]);
    EXPECT_EQ(1, bytes[30]);

    // The copy belongs to no game object, so what it reports after the read comes from its own
    // defaults and the stored bytes. Alpha was set to 0.25 above to tell the two apart.
    Canvas* copy = ProduceObject<Canvas>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(copy);
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    copy->SerializeRead(transfer);
    EXPECT_FALSE(transfer.GetCachedReader().IsOutOfBounds());
    transfer.GetCachedReader().EndRead();
    EXPECT_FLOAT_EQ(0.25f, copy->GetAlpha());
    EXPECT_EQ(0, copy->GetRenderMode());
    EXPECT_TRUE(copy->GetPixelPerfect());
}

TEST_F(CanvasTest, TypeTreesNameTheStoredFields)
{
    Canvas* canvas = Make(0, Canvas::kInScene);
    TypeTree rectTree;
    TypeTree::CopyFrom(*RectOf(canvas), rectTree, 0);
    EXPECT_EQ("Base", rectTree.m_Name);
    EXPECT_EQ("RectTransform", rectTree.m_Type);
    const char* rectFields[] = {"m_GameObject", "m_AnchorMin", "m_AnchorMax", "m_Position", "m_SizeDelta", "m_Pivot"};
    ASSERT_EQ(6u, rectTree.m_Children.size());
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(rectFields[i], rectTree.m_Children[i]->m_Name);
        // The first child is the game object reference inherited from the component, not a vector,
        // so only its name is compared.
        if (i == 0)
            continue;
        EXPECT_EQ("Vector2f", rectTree.m_Children[i]->m_Type);
        ASSERT_EQ(2u, rectTree.m_Children[i]->m_Children.size());
        EXPECT_EQ("x", rectTree.m_Children[i]->m_Children[0]->m_Name);
        EXPECT_EQ("y", rectTree.m_Children[i]->m_Children[1]->m_Name);
    }

    TypeTree canvasTree;
    TypeTree::CopyFrom(*canvas, canvasTree, 0);
    EXPECT_EQ("Canvas", canvasTree.m_Type);
    // The order matters as much as the names, since it is the order in which the fields are
    // written: the behaviour's two fields first, then the canvas's own.
    const char* canvasFields[] = {"m_GameObject", "m_Enabled", "m_Alpha", "m_RenderMode", "m_Camera", "m_Normals", "m_PositionUVs",
                                  "m_PixelPerfect"};
    const char* canvasTypes[] = {"PPtr<GameObject>", "UInt8", "float", "int", "PPtr<Camera>", "bool", "bool", "bool"};
    ASSERT_EQ(8u, canvasTree.m_Children.size());
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(canvasFields[i], canvasTree.m_Children[i]->m_Name);
        EXPECT_EQ(canvasTypes[i], canvasTree.m_Children[i]->m_Type) << canvasFields[i];
    }
    const TypeTree& camera = *canvasTree.m_Children[4];
    // Each mask tests a single bit, so other flags may be set beside it: 2048 on the camera
    // reference itself and 1 on both of its children.
    EXPECT_EQ(2048u, camera.m_MetaFlag & 2048u);
    ASSERT_EQ(2u, camera.m_Children.size());
    EXPECT_EQ(1u, camera.m_Children[0]->m_MetaFlag & 1u);
    EXPECT_EQ(1u, camera.m_Children[1]->m_MetaFlag & 1u);
}
