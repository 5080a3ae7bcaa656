// UI renderers on game objects below canvases, made in memory: the render list a canvas rebuilds
// from its hierarchy (masks closed after their contents, one slot per nested canvas), the items the
// renderers keep up to date, and what a renderer leaves behind when it moves or goes away.
#include "Runtime/UI/UIRenderer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Player/ModuleHookTable.h"
#include "Runtime/UI/Canvas.h"
#include "Tests/Runtime/UI/UITestScope.h"

using UI::Canvas;
using UI::CanvasRenderItem;
using UI::CanvasVertex;
using UI::UIRenderer;

namespace
{
void ClearCanvasHooks()
{
    for (ModuleHookSlot slot : {kCanvasScreenUpdate, kCanvasCameraPass, kCanvasOverlayPass})
        GetModuleHookTable().slots[slot] = nullptr;
}

void RegisterListClasses()
{
    Canvas::RegisterClass();
    UIRenderer::RegisterClass();
}

void InitializeListClasses()
{
    Canvas::InitializeClass();
    UIRenderer::InitializeClass();
}

// A quad from (x, y) to (x + size, y + size), renderer-local.
std::vector<CanvasVertex> SquareQuad(float x, float y, float size, ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255))
{
    std::vector<CanvasVertex> quad(4);
    const float xs[4] = {x, x, x + size, x + size}, ys[4] = {y, y + size, y + size, y};
    for (int i = 0; i < 4; ++i)
        quad[size_t(i)] = CanvasVertex{Vector3f(xs[i], ys[i], 0), color, Vector2f(0, 0)};
    return quad;
}

class CanvasRenderListTest : public UITestScope
{
protected:
    CanvasRenderListTest()
        : UITestScope({{&RegisterListClasses}, {&InitializeListClasses}, {&Canvas::CleanupClass, &ClearCanvasHooks}})
    {
    }

    Canvas* MakeCanvas(const char* name, Transform* parent = nullptr)
    {
        Varav::GameObject& gameObject = MakeRecordedObject(name, parent);
        Canvas* canvas = Add<Canvas>(gameObject);
        gameObject.Activate();
        canvas->AwakeAfterLoad(0);
        return canvas;
    }
    // A renderer with a quad of its own, so that its items can be told apart by their vertices.
    UIRenderer* MakeRenderer(const char* name, Transform* parent, bool mask = false)
    {
        Varav::GameObject& gameObject = MakeRecordedObject(name, parent);
        UIRenderer* renderer = Add<UIRenderer>(gameObject);
        renderer->SetIsMask(mask);
        const std::vector<CanvasVertex> quad = SquareQuad(0, 0, 10);
        renderer->SetVertices(quad.data(), 4);
        gameObject.Activate();
        m_Names[renderer] = name;
        return renderer;
    }
    static Transform* TransformOf(Object* component)
    {
        return static_cast<Varav::Component*>(component)->GetGameObject().GetTransformPtr();
    }

    // The canvas's items as "name" for plain items, "name/1" and "name/2" for a mask's own and
    // closing item, "slot" for a nested canvas.
    std::string Describe(Canvas* canvas)
    {
        std::string out;
        for (const CanvasRenderItem& item : canvas->GetRenderList().items)
        {
            std::string name = "?";
            if (item.nestedCanvasSlot)
                name = "slot";
            else
                for (const auto& entry : m_Names)
                    if (entry.first->GetVertices() == item.vertices)
                        name = entry.second;
            if (item.variant != CanvasRenderItem::kPlain)
                name += "/" + std::to_string(item.variant);
            out += (out.empty() ? "" : " ") + name;
        }
        return out;
    }

    std::map<UIRenderer*, std::string> m_Names;
};

struct HierarchyCase
{
    const char* what;
    // Renderers in walk order: name, parent's name ("" for the canvas), mask.
    struct Node
    {
        const char* name;
        const char* parent;
        bool mask;
    };
    std::vector<Node> nodes;
    const char* items;
};

TEST_F(CanvasRenderListTest, MasksCloseAfterEverythingDrawnInsideThem)
{
    const std::vector<HierarchyCase> cases = {
        {"a mask with a child, then a sibling", {{"A", "", true}, {"B", "A", false}, {"C", "", false}}, "A/1 B A/2 C"},
        {"nested masks close innermost first", {{"A", "", true}, {"B", "A", true}, {"D", "B", false}}, "A/1 B/1 D B/2 A/2"},
        {"a later sibling mask does not close the earlier one",
         {{"A", "", true}, {"E", "", true}, {"F", "E", false}},
         "A/1 E/1 F E/2 A/2"},
        {"plain renderers keep the walk order", {{"X", "", false}, {"Y", "X", false}, {"Z", "", false}}, "X Y Z"},
    };
    for (const HierarchyCase& c : cases)
    {
        Canvas* canvas = MakeCanvas("canvas");
        std::map<std::string, Transform*> transforms = {{"", TransformOf(canvas)}};
        for (const HierarchyCase::Node& node : c.nodes)
            transforms[node.name] = TransformOf(MakeRenderer(node.name, transforms[node.parent], node.mask));
        canvas->RebuildRenderList();
        EXPECT_EQ(c.items, Describe(canvas)) << c.what;
        EXPECT_TRUE(canvas->IsMeshDirty()) << c.what;
        EXPECT_FALSE(canvas->IsListDirty()) << c.what;
        m_Names.clear();
    }
}

TEST_F(CanvasRenderListTest, ANestedCanvasTakesOneSlotWhereItsFirstRendererIsWalked)
{
    Canvas* outer = MakeCanvas("outer");
    UIRenderer* x = MakeRenderer("X", TransformOf(outer));
    Canvas* nested = MakeCanvas("nested", TransformOf(outer));
    MakeRenderer("N1", TransformOf(nested));
    MakeRenderer("N2", TransformOf(nested));
    UIRenderer* y = MakeRenderer("Y", TransformOf(outer));
    ASSERT_EQ(outer, nested->GetParentCanvas());

    outer->RebuildRenderList();
    EXPECT_EQ("X slot Y", Describe(outer));
    EXPECT_FLOAT_EQ(0, nested->GetSortKey());
    nested->RebuildRenderList();
    EXPECT_EQ("N1 N2", Describe(nested));

    // The slot has no link, yet every later item still sits at its link's index.
    UI::CanvasRenderList& list = outer->GetRenderList();
    ASSERT_EQ(list.items.size(), list.links.size());
    EXPECT_EQ(nullptr, list.links[1]);
    EXPECT_EQ(2, y->GetMainLink().index);
    EXPECT_EQ(&y->GetMainLink(), list.links[2]);
    EXPECT_EQ(0, x->GetMainLink().index);

    // Detaching the renderer after the slot clears its own entry and nothing past the arrays.
    outer->ClearDirtyFlags();
    m_Names.erase(y);
    DestroyObjectImmediateUnderRules(y, true);
    EXPECT_EQ(nullptr, list.links[2]);
    EXPECT_TRUE(outer->IsListDirty());
    outer->RebuildRenderList();
    EXPECT_EQ("X slot", Describe(outer));
}

TEST_F(CanvasRenderListTest, ItemsFollowTheirRenderer)
{
    Canvas* canvas = MakeCanvas("canvas");
    TransformOf(canvas)->SetLocalPosition(Vector3f(100, 0, 0));
    canvas->UpdateWorldToLocal();
    UIRenderer* renderer = MakeRenderer("R", TransformOf(canvas));
    TransformOf(renderer)->SetLocalPosition(Vector3f(10, 20, 0));
    canvas->RebuildRenderList();
    ASSERT_EQ(1u, canvas->GetRenderList().items.size());
    const CanvasRenderItem& item = canvas->GetRenderList().items[0];
    // Renderer-local (0..10) lands in canvas-local space at the renderer's local offset.
    EXPECT_FLOAT_EQ(10, item.rect.x);
    EXPECT_FLOAT_EQ(20, item.rect.y);
    EXPECT_FLOAT_EQ(10, item.rect.width);
    EXPECT_FLOAT_EQ(10, item.rect.height);

    struct Step
    {
        const char* what;
        void (*change)(UIRenderer&);
        bool meshDirty;
    };
    const std::vector<Step> steps = {
        {"the same colour again", [](UIRenderer& r) { r.SetColor(ColorRGBA32(255, 255, 255, 255)); }, false},
        {"a new colour", [](UIRenderer& r) { r.SetColor(ColorRGBA32(10, 20, 30, 40)); }, true},
        {"that colour again", [](UIRenderer& r) { r.SetColor(ColorRGBA32(10, 20, 30, 40)); }, false},
        {"new vertices",
         [](UIRenderer& r) {
             const std::vector<CanvasVertex> quad = SquareQuad(0, 0, 30);
             r.SetVertices(quad.data(), 4);
         },
         true},
        {"a move", [](UIRenderer& r) { TransformOf(&r)->SetLocalPosition(Vector3f(-5, 0, 0)); }, true},
    };
    for (const Step& step : steps)
    {
        canvas->ClearDirtyFlags();
        step.change(*renderer);
        EXPECT_EQ(step.meshDirty, canvas->IsMeshDirty()) << step.what;
        EXPECT_FALSE(canvas->IsListDirty()) << step.what;
    }
    EXPECT_EQ(40, item.color.a);
    EXPECT_EQ(renderer->GetVertices(), item.vertices);
    EXPECT_FLOAT_EQ(-5, item.rect.x);
    EXPECT_FLOAT_EQ(30, item.rect.width);
    EXPECT_FLOAT_EQ(30, item.boundsMax.x);
}

TEST_F(CanvasRenderListTest, ARendererThatMovedToAnotherCanvasLeavesNothingBehind)
{
    Canvas* first = MakeCanvas("first");
    Canvas* second = MakeCanvas("second");
    UIRenderer* renderer = MakeRenderer("R", TransformOf(first));
    first->RebuildRenderList();
    ASSERT_EQ("R", Describe(first));

    // Moved below the second canvas: both lists are out of date.
    first->ClearDirtyFlags();
    TransformOf(renderer)->SetParent(TransformOf(second), 0);
    EXPECT_TRUE(first->IsListDirty());
    EXPECT_TRUE(second->IsListDirty());
    second->RebuildRenderList();
    EXPECT_EQ("R", Describe(second));
    EXPECT_EQ(&second->GetRenderList(), renderer->GetMainLink().list);
    // The first list no longer holds the renderer's link, which the destruction below frees.
    EXPECT_EQ(nullptr, first->GetRenderList().links[0]);

    m_Names.clear();
    DestroyObjectImmediateUnderRules(renderer, true);
    EXPECT_TRUE(second->IsListDirty());
    first->RebuildRenderList();
    second->RebuildRenderList();
    EXPECT_EQ("", Describe(first));
    EXPECT_EQ("", Describe(second));
}

TEST_F(CanvasRenderListTest, AwakeOutsideLoadingAsksTheCanvasForANewList)
{
    Canvas* canvas = MakeCanvas("canvas");
    UIRenderer* renderer = MakeRenderer("R", TransformOf(canvas));
    const std::vector<std::pair<int, bool>> modes = {{0, true}, {4, true}, {1, false}, {5, false}};
    for (const auto& mode : modes)
    {
        canvas->ClearDirtyFlags();
        renderer->AwakeAfterLoad(mode.first);
        EXPECT_EQ(mode.second, canvas->IsListDirty()) << "awake mode " << mode.first;
    }
    // Once attached, its own updates keep the item current.
    canvas->MarkDirty();
    canvas->RebuildRenderList();
    ASSERT_TRUE(renderer->GetMainLink().IsAttached());
    canvas->ClearDirtyFlags();
    renderer->AwakeAfterLoad(0);
    EXPECT_FALSE(canvas->IsListDirty());
}
} // namespace
